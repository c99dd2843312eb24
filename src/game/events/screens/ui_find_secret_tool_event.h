#pragma once
// The secret-tool hunt's screen: twelve stages, each finding a tool of its own kind, and a
// mission of one to four kinds exchanged for the event's reward while exchanges remain.

#include <array>
#include <memory>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

class UIFindSecretToolEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::FindSecretToolEvent_EnterRes;

    static void Describe(engine::Type<UIFindSecretToolEvent>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // ---- rules, apart from the drawing ---------------------------------------------------------
    static constexpr int kMissionSlots = 4;
    static constexpr int kStageSlots = 12;  // the event's stages, one row each
    // How many of a kind the player holds; a kind outside the list (UNKNOWN, or past its end)
    // counts as none.
    static int HeldOf(const EnterRes& res, int kind);
    // The mission's kinds the player holds at least one of.
    static int CollectedKinds(const EnterRes& res);
    // Where mission slot `slot` (1-based) stands for `m` kinds; false: the template's place.
    static bool MissionSlotPosition(int m, int slot, float* x, float* y);

private:
    void RequestGameStartPopup(int stageNo);
    void RequestChangeSecretTool();
    void RequestRefreshInfo();

    std::shared_ptr<EnterRes> _res;
    // Where the template stands each mission slot.
    std::array<engine::Vec3, kMissionSlots> _missionHome{};
};
