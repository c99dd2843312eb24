#pragma once
// The successive-victories challenge: the squad of up to five characters the player takes
// into the challenge's stages, the best streak and the current one, and the reward steps the
// best streak unlocks. A best streak of 20 ends the challenge for the player. The squad and
// the streaks are EventStageState::Victories, which the start popup, the board and the results
// read while this screen is gone.

#include <map>
#include <memory>
#include <vector>

#include "content/Event.pb.h"
#include "engine/core/object.h"
#include "game/core/character_info.h"
#include "game/events/screens/event_screen.h"

class UIChallengeSuccessiveVictoriesEvent : public EventScreen {
public:
    using RewardInfo = Velmor::Event::ChallengeSuccessiveVictoriesEvent_EnterRes::RewardInfo;
    static void Describe(engine::Type<UIChallengeSuccessiveVictoriesEvent>& type);
    const EventRow& Row() const override;

    static constexpr int kPositions = 5;
    // Shown once ever, when the best streak first reaches the end.
    static constexpr const char* kEndShownKey = "UIChallengeSuccessiveVictoriesEvent Rewardable";

    static bool RequestEnter();

    // A step's look: claimed, not reached by the best streak, or ready to claim.
    enum class StepState { Claimed, Locked, Claimable };
    static StepState StateOf(const RewardInfo& step, int best);
    static bool PlayOpen(int best);

    void InitUI() override;
    void Start() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    void SetInfo(const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EnterRes& res);
    // Places a character (null: empties the position) and redraws the squad.
    void SetEquip(int slot, CharacterRef info);
    void UpdateEquippedFriends();
    void UpdatePlayButton();
    void UpdateReward();
    void OnClickGameStart();
    void RequestGetReward(int index);

private:
    engine::Routine DrawRewardsLater();
    // Puts each slot's skill mark above its character, a frame after the squad is drawn.
    engine::Routine PlaceSkillMarks();

    std::shared_ptr<Velmor::Event::ChallengeSuccessiveVictoriesEvent_EnterRes> _res;
    std::vector<RewardInfo> lstReward;
    std::map<int, engine::Ref<engine::Node>> dicEquippedFriendsObj;
    std::map<int, engine::Ref<engine::Node>> dicRewardObj;
};
