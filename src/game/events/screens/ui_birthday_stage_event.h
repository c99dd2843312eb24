#pragma once
// The birthday event's screen: six stages opened one after another, the medals their clears
// earn against a target, the event's rewards and the bonus claimed once the target is met.
// The stages start on the own-stage road (EventScreen::RequestSeriesReady); after a birthday
// clear only the way home is offered, and the town reopens this screen.

#include <memory>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

class UIBirthdayStageEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::BirthdayStageEvent_EnterRes;

    static void Describe(engine::Type<UIBirthdayStageEvent>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // ---- rules, apart from the drawing ---------------------------------------------------------
    static constexpr int kStageCount = 6;
    static constexpr int kRewardSlots = 3;
    // The medals of every stage at three stars: the play button then names the last stage.
    static constexpr int kAllMedals = 18;
    // 1 + the highest cleared stage, at most the last.
    static int NextStage(const EnterRes& res);
    // The bar's fill: the medals against the target, full at the target, empty without one.
    static float Progress(int medals, int target);
    bool CanClaim() const;
    // The period ran at the answer and has not run out since.
    bool PeriodRunning() const;

    int curStageNo = 1;
    int starTotalCount = 0;
    int maxCount = 1000;

private:
    void CreateSpineCharacter();
    void UpdateStageList(engine::Node* go, int stage, bool free, bool clear);
    void SetBonusButton(bool enabled);
    void RequestGameStartPopup(int stageNo);
    void RequestBonusReward();

    std::shared_ptr<EnterRes> _res;
};
