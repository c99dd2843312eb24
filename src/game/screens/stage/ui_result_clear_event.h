#pragma once
// The clear screens of event stages that award no stars of the main map: the event-stage
// clear screen (the stage or floor cleared, the event's own reward and the medals won) and
// the reward-list clear screen of the birthday event (up to three rewards and the stars).
// Both fly the medals (and the room-deco silver bells) to the status bar, then go to the town
// or, where the event has a next stage, ask for it and give way to the start popup over the
// board. Each is left once, however often its buttons are tapped.

#include <array>
#include <functional>
#include <vector>

#include "common/Struct.pb.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

// Shared by the two screens: the medal group, the flights, the way out.
namespace engine {
class SkeletonAnimation;
class SpriteAnimator;
}  // namespace engine

class UIResultClearEventBase : public UIBase {
public:
    static void Describe(engine::Type<UIResultClearEventBase>& type);
    void OnCloseUI() override;
    void GotoLobby();
    // The card's opening (its clip's events call these): the four cheering rigs, a shown copy
    // of the confetti under the screen.
    void ShowSpineEff();
    void OnMakeParticlePrefab();
    // The flight of what was won, then `complete`, the screen staying.
    void ShowMoneyProcess(std::function<void()> complete);
    bool completeMoneyEff = false;
    int stageNo = 0;
    int rewardPankoro = 0;
    int rewardBonusPankoro = 0;

protected:
    // The set-up the event clear screens share: texts, status bar, sounds, the particle group
    // and the rigs (under `leftHolder` and `rightHolder`, the garlands under their own).
    void InitCommon(const char* leftHolder, const char* rightHolder);
    // "Reward2": the medals and their character-skill bonus.
    void ShowMedalGroup();
    // Flies what was won, then `complete`, or (none) leaves for the town.
    engine::Routine MoveMoneyProcess(std::function<void()> complete, bool silverBells, int silverCount);
    // `hideWide` hides the wide home button too while the screen leaves for the town.
    void Leave(bool next, bool hideWide = true);
    virtual void PlayNextLevel() {}
    bool _leaving = false;
    engine::Ref<engine::Node> objParticle;
    engine::Ref<engine::Node> objClear;
    engine::Ref<engine::SkeletonAnimation> _effCharacterLeft, _effCharacterRight, _effGarlandLeft, _effGarlandRight;
};

class UIResultClearEventStage : public UIResultClearEventBase {
public:
    static void Describe(engine::Type<UIResultClearEventStage>& type);
    static inline UIResultClearEventStage* instance = nullptr;
    void Awake() override;
    void OnDestroy() override;

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override { Leave(false); }

    void SetEventRewardInfo(int curStage, int eventRewardCount, int rewardPankoroMedalQty,
                            int rewardSkillBonusPankoroMedalQty);
    void SetEventRewardInfo(int eventRewardCount, int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty);
    void SetEventRewardInfo(int curStage, const Velmor::Struct::Reward& reward, int rewardPankoroMedalQty,
                            int rewardSkillBonusPankoroMedalQty);
    void SetEndContentsInfo(int rewardTrophyQty, int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty);
    void PlayNextLevel() override;
    void OnMoveNextStage() { PlayNextLevel(); }

    int rewardCount = 0;
    std::shared_ptr<Velmor::Struct::Reward> eventReward;

private:
    void EnableInfo();
    void ShowRewardInfo();
};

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

    void EnableInfo();
    void ShowRewardInfo();
    engine::Routine _showStarEff();
};

// The clear screen of a continuous-clear stage: the stage reached, the event's rewards, the
// medals, and the next stage of the ladder (back to its start screen) or the town.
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

// The speech-balloon notes the pause screen and the continue offer place on themselves during
// a continuous-clear or a successive-victories stage.
class StageContinuousClearEventAlert : public UIBase {
public:
    static void Describe(engine::Type<StageContinuousClearEventAlert>& type);
    void InitUI() override;
    void SetInfo(bool bTopArrow);
};

class SuccessVictoryEventAlert : public UIBase {
public:
    static void Describe(engine::Type<SuccessVictoryEventAlert>& type);
    void InitUI() override;
    void SetInfo(bool bTopArrow);
};
