#pragma once
// The sunrise race: a group of players climbs a fixed run of main stages toward a goal. Every
// stage of the run has a reward; those who pass the last stage finish, and their finishing
// ranks carry rewards. The server keeps places, ranks and rewards; this screen draws the climb
// as eighteen steps (the goal, the run's fifteen stages and a hidden step at each end), who
// stands on each step, the reward tiers and the player's expected reward, and opens a player's
// profile card from a step's pictures.
//
// A step with several players fans its pictures out on a tap; at most one step is fanned out
// at a time, and the full-screen catcher closes it (and the explanation panel).

#include <memory>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "game/events/screens/event_screen.h"
#include "game/ui/vx_scroll_view.h"

namespace Velmor::Event {
class RazorivEvent_EnterRes;
}

class UIRazorivEvent : public EventScreen {
public:
    static void Describe(engine::Type<UIRazorivEvent>& type);
    const EventRow& Row() const override;

    static constexpr int kStepCount = 18;
    static constexpr int kProfilePlaces = 3;

    // One step of the climb: the stage it stands for (0 for a hidden step), who stands on it
    // and what clearing it gives.
    struct UIRazorivEventStageInfo {
        engine::Ref<engine::Node> gameObject;
        bool isAnimationOpen = false;
        int stage = 0;
        std::vector<Velmor::Struct::UserProfile> profiles;
        engine::Ref<engine::Node> rootCollider;
        std::vector<engine::Ref<engine::Node>> childColliders;
        Velmor::Struct::Reward reward;
    };

    // The run's first and last stage, and the first not cleared (one past the last when all are).
    struct Run {
        int fromStageNo = 0, toStageNo = 0, currentStageNo = 0;
    };
    static Run RunOf(const Velmor::Event::RazorivEvent_EnterRes& res);
    // The stage a leaderboard score stands on: the one after the last cleared, else the first.
    static int PositionOf(int score, int fromStageNo) { return score != 0 ? score + 1 : fromStageNo; }
    // The stage number of step i (0 at the top, above the goal).
    static int StepStage(int toStageNo, int i) { return toStageNo - i + 2; }
    // Where profile place k stands with n pictures shown, 10 units apart around the centre.
    static float ProfileX(int n, int k) { return static_cast<float>(5 - 5 * n + 10 * k); }
    // A tier's rank text: one rank, or "from ~\nto".
    static std::string TierText(const Velmor::Struct::RewardRange& tier);

    static bool RequestEnter();

    void OnDestroy() override;
    void SetInfo(const Velmor::Event::RazorivEvent_EnterRes& res);
    void UpdateStage(engine::Node* step, UIRazorivEventStageInfo& info);
    void UpdateRewardListItem(VXUIListItem* item, int index);
    void SetProfileCollider(bool open, UIRazorivEventStageInfo& info);
    void PlayAnimateProfiles(bool open, UIRazorivEventStageInfo* info);
    void RequestUserProfilePopup(int index);
    void PlayAnimateKobble(bool appear);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    const Run& CurrentRun() const { return _run; }
    const std::vector<UIRazorivEventStageInfo>& Steps() const { return _stageInfoes; }
    const UIRazorivEventStageInfo* OpenStep() const;

private:
    bool Finished(const Velmor::Struct::Ranking& entry) const { return entry.score() > _run.toStageNo; }
    void CloseFan();
    engine::Routine KobbleIdleAfter(float seconds);
    void UpdateFullTouch();

    std::shared_ptr<Velmor::Event::RazorivEvent_EnterRes> _res;
    Run _run;
    std::vector<Velmor::Struct::Ranking> _leaderboard;  // scores turned into places on the run
    std::vector<Velmor::Struct::RewardRange> _tiers;
    std::vector<UIRazorivEventStageInfo> _stageInfoes;
    int _opendStageInfo = -1;  // the index in _stageInfoes of the fanned-out step
    engine::Ref<VXUIScrollView> _scrollView;
};
