#pragma once
// The stage's characters on the bottom board: the puzzle characters with their skill gauges
// and the mini character with its tickets and its timed skill. Both are components of the
// puzzle scene, shared as `instance`; the head-up display draws what they hold.
//
// Puzzle characters. Every stage mode but the successive-victories challenge shows one
// slot, number 6, with the character of the puzzle slot; the challenge shows slots 1-5. Each
// broken block adds a point to every slot whose main skill is an active skill; a full gauge
// lets the player press the slot, and the turn controller plays the skill. The used count
// raises the combo step at the challenge's goals.
//
// Mini character. In normal and star stages every broken block counts towards a ticket
// (100 blocks unless the server says otherwise; doubled while the golden ticket runs); its
// skill, once its cool-down has run out, chooses one of the four board items for free.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/puzzle/stage_items.h"

namespace game::puzzle {

// The character-state numbers the panels set (E_WORLDPLAYER_STATE).
namespace WorldPlayerState {
constexpr int Idle1 = 0, Smile = 6, Happy = 7, Clap = 8, Sad = 11;
}

// One slot of the puzzle-character panel.
class PuzzleCharacterInfo {
public:
    void InitCharacter(int index, const PuzzleCostume& info);
    int curPoint() const { return _curPoint; }
    void SetCurPoint(int value);
    int goalPoint() const { return _goalPoint; }
    int SkillID() const { return _skillID; }
    const PuzzleCostume& costumeInfo() const { return _costume; }
    // The gauge's fill: points / goal (an empty slot shows empty).
    float fill() const { return _goalPoint > 0 ? static_cast<float>(_curPoint) / static_cast<float>(_goalPoint) : 0; }
    bool bFullGauge = false;
    int fullEffects = 0;  // the full-gauge show played
    int state = WorldPlayerState::Idle1;
    std::string lastVoice;
    void Reset();
    // True when the slot holds a character with a full gauge: the turn controller is asked.
    bool UseSkill();
    void SetPuzzleCharacterState(int newState);
    // The voice of a state for a character type ("kob_7" ...), empty for none.
    static std::string Voice(int charType, int state);

private:
    PuzzleCostume _costume;
    int _index = 0, _goalPoint = 0, _curPoint = 0, _skillID = 0;
};

class IngamePuzzleCharacterManager : public engine::Component {
public:
    static inline IngamePuzzleCharacterManager* instance = nullptr;
    static constexpr int kSingleSlot = 6;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // Fills the slots for the stage: slot 6 from the puzzle slot, or 1-5 in the challenge
    // (`challengeSlots`, by slot number; `goals` the used-count goals).
    void InitCharacter(const PuzzleCostume& puzzle);
    void InitChallenge(const std::map<int, PuzzleCostume>& challengeSlots, std::vector<int> goals);
    void ShowPuzzleCharacter() { isShown = true; }
    void AddPoint(int slot);
    int GetPoint(int slot) const;
    void SetPuzzleCharacterState(int state, int slot);
    PuzzleCharacterInfo* GetSelectedPuzzleCharacterInfo();
    const PuzzleCostume* GetSelectedCostumeInfo();
    int GetSelectedSkillID();
    void Reset();
    void ResetAll();
    void SetDepth(int add) { depth = 1 + add; }
    void ResetDepth() { depth = 1; }
    // The skill buttons of slots 1-6.
    void OnClickedPuzzleSkill(int slot);
    void OnClickedPuzzleSkillA() { OnClickedPuzzleSkill(1); }
    void OnClickedPuzzleSkillF() { OnClickedPuzzleSkill(6); }

    int usedCount() const { return _usedCount; }
    void SetUsedCount(int value);
    int combostep() const { return _combostep; }
    void SetCombostep(int v) { _combostep = v; }
    // "{0}/{1}": the used count against the next goal.
    std::string UsedCountText() const;
    const std::map<int, PuzzleCharacterInfo>& slots() const { return dicCharacter; }

    bool bUsingSkill = false;
    int selectedSlot = 0;
    bool bShowComboLevelSkill = false;
    bool isShown = false;
    int depth = 1;
    std::vector<int> lstGoal;

private:
    std::map<int, PuzzleCharacterInfo> dicCharacter;
    int _combostep = 0, _usedCount = 0, _goalCount = 0;
};

class IngameMiniCharacterManager : public engine::Component {
public:
    static inline IngameMiniCharacterManager* instance = nullptr;
    static constexpr int kDefaultTicketGoal = 100;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // Set-up for a stage mode; `ticketGoal` from the server's configuration (0 or above),
    // `boost` while the golden ticket runs.
    void InitUI(bool ticketMode, int ticketGoal, bool boost);
    void InitCharacter(const PuzzleCostume& mini);
    void ShowMiniCharacter() { isShown = true; }
    void AddPoint() { SetBurstCount(_burstCount + 1); }
    int burstCount() const { return _burstCount; }
    void SetBurstCount(int value);
    int ticketGoalCount() const { return _ticketGoalCount; }
    // Tickets earned, doubled while boosted (the stage-end requests' "MINI_TICKET").
    int GetTicket() const { return isBoost ? _ticketCount * 2 : _ticketCount; }
    int ticketCount() const { return _ticketCount; }
    float destAmount = 0;
    float fill = 0;       // the ticket gauge's fill, moving towards destAmount
    int ticketShows = 0;  // "MiniCharacter_GetTicket" played

    // The cool-down in milliseconds; the label reads "h:mm:ss".
    void SetRemainTime(double remainMills, double totalMills, std::function<void()> next);
    double remainTime() const { return _remainTime; }
    double totalTime = 0;
    std::string remainTimeText;
    float skillFill() const;
    static std::string FormatRemain(double mills);

    void OnClickedMiniSkill();
    void OnHammerButtonClicked() { ChooseItem(StageGameItemSId::Hammer); }
    void OnColorStickButtonClicked() { ChooseItem(StageGameItemSId::Bat); }
    void OnRefreshButtonClicked() { ChooseItem(StageGameItemSId::Shuffle); }
    void OnCrawButtonClicked() { ChooseItem(StageGameItemSId::Claw); }
    void OnRandomButtonClicked();
    static StageGameItemSId RandomItem(int value);
    // The chosen item was used: the server is told and the cool-down waits for its push.
    void RequestUseSkill();
    void CancelSkill();
    void Reset() { depth = 1; }
    void ResetAll() {
        Reset();
        _burstCount = 0;
        isShown = false;
    }

    int SkillID() const { return _costume.present ? _costume.mainSkill.skillID : 0; }
    bool hasCharacter() const { return _costume.present; }
    bool useSkill = false;
    int randomValue = 0;
    bool isBoost = false, isShown = false, ticketMode = false;
    int depth = 1;
    // Sends UseMiniCharacterActiveSkillReq with the costume's id.
    std::function<void(int64_t charUUID)> requestUseSkill;

private:
    void ChooseItem(StageGameItemSId item);
    engine::Routine _ticketGauge();
    engine::Routine _countdown(double remainMills, std::function<void()> next);
    PuzzleCostume _costume;
    int _ticketGoalCount = kDefaultTicketGoal, _ticketCount = 0, _burstCount = 0;
    double _remainTime = 0;
    engine::RoutineHandle coTicket, coRemainSkillTime;
};

}  // namespace game::puzzle
