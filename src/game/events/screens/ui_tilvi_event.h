#pragma once
// Tilvi's event: its stages played in order, each paying melon buns, and a row of rewards the
// buns buy strictly in order (UITilviEvent); its help popup (UITilviEventInfo); and the seven
// days of its attendance board, which the lobby's login sequence opens while the board's push
// is cached (UITilviEventAttendance). The stages start on the own-stage road; the town reopens
// the event screen after one of them.

#include <memory>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

namespace Velmor::Struct {
class EventProduct;
class Period;
}  // namespace Velmor::Struct

class UITilviEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::TilviStageEvent_EnterRes;

    static void Describe(engine::Type<UITilviEvent>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    static constexpr int kMaxStageCells = 10;
    // The first reward not bought yet, or -1.
    static int CurrentReward(const EnterRes& res);
    static bool AllCleared(const EnterRes& res) { return res.stagemelonbreadcnts_size() == res.clearstageno(); }

private:
    void UpdateStageList(engine::Node* cell, int stage, int currentStage, int rewardCount);
    void UpdateRewardList(engine::Node* cell, const Velmor::Struct::EventProduct& product, bool current);
    void RequestGameStartPopup();
    void RequestGetReward(int index);
    void Refill();

    std::shared_ptr<EnterRes> _res;
};

class UITilviEventInfo : public EventScreen {
public:
    static void Describe(engine::Type<UITilviEventInfo>& type);
    const EventRow& Row() const override;
    void SetInfo(const Velmor::Struct::Period& period);
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

class UITilviEventAttendance : public EventScreen {
public:
    static void Describe(engine::Type<UITilviEventAttendance>& type);
    const EventRow& Row() const override;
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // Where day d (1 to 6) stands: two rows of three.
    static engine::Vec3 DayPosition(int index);
};
