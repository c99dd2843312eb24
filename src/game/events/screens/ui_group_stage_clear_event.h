#pragma once
// The group clear event's screen: a band of five characters, each with one stage. A cleared
// stage rests for a while (its character dances, its countdown runs) and plays again after;
// every time the whole band has cleared, a set is complete and the next of seven reward steps
// opens, each claimed once. A newly completed set is celebrated when the screen opens.

#include <memory>
#include <string>
#include <vector>

#include "content/Event.pb.h"
#include "engine/core/routine.h"
#include "game/events/screens/event_screen.h"

class WorldCharacter;

class UIGroupStageClearEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::GroupStageClearEvent_EnterRes;

    static void Describe(engine::Type<UIGroupStageClearEvent>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

    // ---- rules, apart from the drawing ---------------------------------------------------------
    static constexpr int kMembers = 5, kSteps = 7;
    // The costume of the character of stage record `i`; 0 past the five members.
    static int CharacterOf(int i);
    // A slot's look: closed (the steps done or the period over), resting, or playable.
    enum class Slot { Closed, Resting, Playable };
    static Slot SlotState(int curRewardSeq, bool periodRunning, int64_t remainMillis);
    // The rest countdown: "hh:mm:ss" while time is left (hours beyond a day kept), else "mm:ss".
    static std::string RestText(int64_t remainMillis);
    // A step's claim button: reached and not yet claimed.
    static bool Claimable(int seq, int curRewardSeq, bool isRewarded) { return seq < curRewardSeq && !isRewarded; }
    // The voice of the stage just played, by its number mod 5.
    static const char* ClearVoice(int stageNo);
    // The sound of a member's play button, by its slot.
    static std::string TapSound(int slotNum);

    std::vector<int> lstCharacterId;

private:
    void FillCharacter(int i, const Velmor::Event::GroupStageClearEvent::StageInfo& info, bool running);
    void FillReward(int j, const Velmor::Event::GroupStageClearEvent::RewardInfo& info);
    void ShowClaimed(engine::Node* row);
    void ShowSetClearAni();
    void ResetCharacter();
    void ClearCharacterSound();
    void RequestGameStartPopup(int slotNum);
    void RequestGetReward(int slotNum);
    engine::Routine CountRest(engine::Ref<engine::Node> slot, engine::Ref<WorldCharacter> character,
                              int64_t remainMillis);
    engine::Routine SetClearAni();
    engine::Routine VoiceLater();

    std::shared_ptr<EnterRes> _res;
    std::vector<engine::Ref<engine::Node>> lstObjReward;
    std::vector<engine::Ref<engine::Node>> lstCharacters;
    std::vector<engine::Ref<WorldCharacter>> lstSpineCharacter;
};
