/*
 * Declares an event clear screen on the shared clear-event base: the reward and medal counts come
 * in through the Set calls, while overridden hooks handle setup, taps and the move onward.
 */
#pragma once
// The event-stage clear screen: the stage or floor cleared, the event's own reward and the
// medals won, then the town or the family's next stage.

#include "common/Struct.pb.h"
#include "game/screens/stage/ui_result_clear_event.h"

class UIResultClearEventStage : public UIResultClearEventBase {
public:
    static void Describe(engine::Type<UIResultClearEventStage>& type);
    static inline UIResultClearEventStage* instance = nullptr;
    void Awake() override;
    void OnDestroy() override;

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // Back takes the same exit as a home button, without asking for the next stage.
    void OnBackButtonClicked() override { Leave(false); }

    // The all-int overloads are told apart by argument count alone: in a three-number call the
    // first number is the reward count, not the stage.
    void SetEventRewardInfo(int curStage, int eventRewardCount, int rewardPankoroMedalQty,
                            int rewardSkillBonusPankoroMedalQty);
    void SetEventRewardInfo(int eventRewardCount, int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty);
    void SetEventRewardInfo(int curStage, const Velmor::Struct::Reward& reward, int rewardPankoroMedalQty,
                            int rewardSkillBonusPankoroMedalQty);
    void SetEndContentsInfo(int rewardTrophyQty, int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty);
    void PlayNextLevel() override;
    // Reads 0 until rewardCount is filled.
    int SilverBellCount() const override { return rewardCount; }
    void OnMoveNextStage() { PlayNextLevel(); }

    int rewardCount = 0;
    // Empty until assigned, so test it before dereferencing.
    std::shared_ptr<Velmor::Struct::Reward> eventReward;

private:
    void EnableInfo();
    void ShowRewardInfo();
};
