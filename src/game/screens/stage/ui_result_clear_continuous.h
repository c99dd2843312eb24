#pragma once
// The clear screen of a continuous-clear stage: the stage reached, the event's rewards, the
// medals, and the next stage of the ladder (back to its start screen) or the town.

#include <vector>

#include "common/Struct.pb.h"
#include "game/screens/stage/ui_result_clear_event.h"

class UIResultClearStageContinuousClearEvent : public UIResultClearEventBase {
public:
    static void Describe(engine::Type<UIResultClearStageContinuousClearEvent>& type);
    static inline UIResultClearStageContinuousClearEvent* instance = nullptr;
    void Awake() override;
    void OnDestroy() override;

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override { Leave(false); }

    void SetEventRewardInfo(int curStage, const std::vector<Velmor::Struct::Reward>& lstReward,
                            int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty, bool isBonusStage);
    void PlayNextLevel() override;
    void OnMoveNextStage() { PlayNextLevel(); }

    // The ladder's last regular stage: only the way home is left.
    static constexpr int kLastStage = 4;
    std::vector<Velmor::Struct::Reward> lstEventReward;
};
