#pragma once
// The boards that greet the player after login with the gift of the day: the fortune cookie of
// snack medals, the attendance event's gift and the anniversary gift. The server has granted
// the goods already; each board only shows its push from the push cache, which the lobby's
// login sequence opens one after another and removes once the board is closed. None of them
// sends a request.

#include "game/ui/ui_base.h"

// "UI_Attendance": the daily fortune cookie.
class UIAttendance : public UIBaseOf<UIAttendance> {
public:
    static void Describe(engine::Type<UIAttendance>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void RefreshRewardObject();
    // For the cookie's clips: the luck's label onto its board, and the medals counted in.
    void LuckyTypePosition();
    void ShowMoneyEff();
};

// "UI_AttendanceDailyEvent": the attendance event's gift of the day.
class UIAttendanceDaily : public UIBaseOf<UIAttendanceDaily> {
public:
    static void Describe(engine::Type<UIAttendanceDaily>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

// "UI_AnniversaryAttendance": the anniversary gift, a bonus decoration or a badge.
class UIAnniversaryAttendance : public UIBaseOf<UIAnniversaryAttendance> {
public:
    static void Describe(engine::Type<UIAnniversaryAttendance>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};
