#pragma once
// The birthday event's clear screen: up to three rewards, the stars won and the medals.

#include <array>
#include <optional>
#include <vector>

#include "common/Struct.pb.h"
#include "game/screens/stage/ui_result_clear_event.h"

class UIResultClearRewardList : public UIResultClearEventBase {
public:
    static void Describe(engine::Type<UIResultClearRewardList>& type);
    static inline UIResultClearRewardList* instance = nullptr;
    void Awake() override;
    void OnDestroy() override;

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override { Leave(false); }

    void SetEventRewardInfo(int curStage, int rewardStarQty, const std::vector<Velmor::Struct::Reward>& lstReward,
                            int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty, int lastStage);
    void PlayNextLevel() override;
    void OnMoveNextStage() { PlayNextLevel(); }
    void ShowStarEff();

    static constexpr int kMaxRewards = 3;
    int lastStageNo = 0;
    int rewardStar = 0;
    std::vector<Velmor::Struct::Reward> lstEventReward;

private:
    engine::Ref<engine::Node> objLevel;
    std::array<engine::Ref<engine::Node>, 3> objStars;
    std::array<engine::Ref<engine::SpriteAnimator>, 3> objStarsEff, objStarsShine;
    std::optional<engine::Vec2> _cardSize;  // the card as its template draws it
    float _screenY = 0;                     // the screen's height as its template places it

    // Closes the card's top down to the banner where the star row is hidden.
    void FitCardToBanner();

    void EnableInfo();
    void ShowRewardInfo();
    engine::Routine _showStarEff();
};
