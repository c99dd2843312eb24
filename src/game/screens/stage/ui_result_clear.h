#pragma once
// The clear screen of a main stage (normal or star) and of the cartoon and concept stage
// events, over the finished puzzle. It shows the stage, the row of three stars (stars held
// before light at once, new ones land one after another with a burst and a shine), the
// earned medals with their leader-skill bonus, bells, mini-character tickets and the counter
// of one running event, and opens the follow-up popups of the pushes that came with the
// clear. The ways on are the next stage, a retry, or the town; each first flies the earned
// currencies to the status bar. Two cheering characters, two garlands and falling confetti
// appear as the card opens.
//
// The common mechanics (status bar, currency flight, skeletons, stars, particles) live in
// ui_result_common.cpp; the fail screen carries its own copy where it differs.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Game {
class ClearMainStageRes;
class ReadyMainStageRes;
}  // namespace Velmor::Game
namespace Velmor::Struct {
class Reward;
}
namespace engine {
class SkeletonAnimation;
class SpriteAnimator;
}  // namespace engine

class UIResultClear : public UIBaseOf<UIResultClear> {
public:
    static void Describe(engine::Type<UIResultClear>& type);
    // The puzzle's hand-off: opens the screen over the board and fills it from the reply.
    static UIResultClear* Open(const Velmor::Game::ClearMainStageRes& res);
    // The cartoon and concept stage events' clear (their reply's reward in the event slot).
    static UIResultClear* OpenEvent(int stageNo, int rewardStarQty, int medals, int bonusMedals,
                                    const Velmor::Struct::Reward* reward);

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // The back key leaves as the home button does (once).
    void OnBackButtonClicked() override;

    void SetInfo(int curStage, int rewardStarQty, int preStarQty, int rewardBellQty, int rewardPankoroQty,
                 int rewardSkillBonusPankoroQty, const Velmor::Struct::Reward* reward);
    void EnableButtons(bool enable);
    void ShowEventPopup();
    // The confetti draws above every screen's band: a popup that comes over the clear sweeps it
    // away rather than have it fall across the popup's words, and no more falls on this clear.
    void SweepConfetti();
    void PlayNextLevel();
    void RetryStage();
    void OnMoveNextStage();
    void OnRetryStage();
    void GotoLobby();
    void PlayLevel(int stageNo);

    // ---- common mechanics (ui_result_common.cpp) ----------------------------------------------
    engine::Routine InitCommonStatus();
    engine::Routine MoveMoneyProcess(std::function<void()> complete);
    void ShowMoneyProcess(std::function<void()> complete);
    void ShowSpineEff();
    engine::Routine ShowSpineAnim(engine::Ref<engine::SkeletonAnimation> anim);
    void ShowStarEff();
    engine::Routine _showStarEff();
    void OnMakeParticlePrefab();
    bool IsLeaving() const { return _leaving; }

    engine::Ref<engine::Node> objParticle;
    std::array<engine::Ref<engine::Node>, 3> objStars;
    std::array<engine::Ref<engine::SpriteAnimator>, 3> objStarsEff;
    std::array<engine::Ref<engine::SpriteAnimator>, 3> objStarsShine;
    engine::Ref<engine::Node> objClear;
    engine::Ref<engine::Node> objLevel;
    int m_nStage = 0;
    int rewardStar = 0;
    int rewardBell = 0;
    int rewardPankoro = 0;
    int rewardBonusPankoro = 0;
    int rewardEventCount = 0;
    int rewardMiniTicketCount = 0;
    std::shared_ptr<Velmor::Struct::Reward> rewardEvent;
    bool eventBoost = false;
    int preStar = 0;
    bool completeMoneyEff = false;
    // The stage-clear point event has a reward ready; the lobby clears it when it opens that
    // event's screen. Confirm-only buttons while set.
    static inline bool hasStageClearReward = false;
    int eventType = 0;
    engine::Ref<engine::SkeletonAnimation> _effCharacterLeft, _effCharacterRight, _effGarlandLeft, _effGarlandRight;

private:
    void ApplyEventCounters();
    void BuildRewardRow();
    engine::Node* AddRewardSlot(engine::Node* orgReward, int count);
    void SetStarIdle();
    void ShowComebackGauge();
    engine::Routine TripleVictoryRoutine();
    engine::Routine OpenTripleVictoryReward(int curRewardCnt, int maxRewardCnt);
    void SendEventReady(int stageNo);
    // A ready request for the next (`retry` false) or the same main stage that was not
    // answered OK.
    void OnReadyRefused(const Velmor::Game::ReadyMainStageRes& res, bool retry);
    // The start popup of the stage just played, over the board; this screen goes.
    void OpenRetry();
    void TrackAttribution();
    // A way off the screen was chosen: the buttons are spent, a second tap does nothing.
    bool BeginLeave();
    void CancelLeave();

    bool _leaving = false;
    bool _confettiSwept = false;
    std::vector<std::string> _hiddenButtons;
};
