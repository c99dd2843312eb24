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
//
// Widgets. The bottom board's "PuzzleCharacterPanel" holds the slot template
// "CharacterSlotOrg" and one anchor per slot ("Anchor_1".."Anchor_6"); each slot copies the
// template: "Texture_Char" (the character), "Anchor_Skill" with the skill's grey icon
// "Sprite_PuzzleSkill_Disable" under its coloured icon "Sprite_PuzzleSkill" that fills as the
// gauge, the flash "Sprite_GaugeUpEff" and "SkillButton" (the full-gauge show) around
// "PuzzleSkillButton". "MiniCharacterPanel" is the mini character's: "Sprite_MiniSkill" (its
// cool-down over the grey "Sprite_MiniSkill_Disable"), the ticket gauge
// "Sprite_MiniSkill_Front", "TicketSlot" and "MiniSkillButton". Without widgets (tests) the
// panels count and decide all the same.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/stage/stage_items.h"

namespace engine {
class Node;
class UISprite;
class UILabel;
}  // namespace engine

namespace game::puzzle {

class IngamePuzzleCharacterManager;
class IngameMiniCharacterManager;

// The clips of the skill panels' gauges.
namespace SkillClips {
constexpr const char* GaugeUp = "PuzzleSkillGaugeUpEff";
constexpr const char* FullA = "PuzzleSkillGaugeFullEff_01";
constexpr const char* FullB = "PuzzleSkillGaugeFullEff_02";
constexpr const char* GetTicket = "MiniCharacter_GetTicket";
}  // namespace SkillClips
// A skill sprite name with "_small" replaced ("_big", "_off", "_big_dim").
std::string SkillSpriteAs(std::string name, const char* suffix);

// The character-state numbers the panels set (E_WORLDPLAYER_STATE).
namespace WorldPlayerState {
constexpr int Idle1 = 0, Smile = 6, Happy = 7, Clap = 8, Sad = 11;
}

// One slot of the puzzle-character panel.
class PuzzleCharacterInfo {
public:
    // Copies the slot template `org` under `parent` (the slot's anchor), mirrored, named
    // "EquippedFriends_<slot>", and binds its button to the panel's handler of that slot.
    void Init(int slot, engine::Node* parent, const engine::Node& org, IngamePuzzleCharacterManager* manager);
    void InitCharacter(int index, const PuzzleCostume& info);
    int curPoint() const { return _curPoint; }
    void SetCurPoint(int value);
    // The gauge's fill and its flash.
    void UpdateGauge();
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
    // Where skill effects start: the gauge's transform (null without widgets).
    engine::Node* GetPuzzleSkillAnchor() const;
    // The voice of a state for a character type ("kob_7" ...), empty for none.
    static std::string Voice(int charType, int state);

    // The slot's widgets (empty without a panel).
    engine::Ref<engine::Node> gameObject;
    engine::Ref<engine::UISprite> spritePuzzleSkill;
    engine::Ref<engine::Node> spriteGaugeEff;
    engine::Ref<engine::Node> spineChar;  // "Texture_Char": the character shown in the slot
    engine::Ref<engine::Node> animationFullEff;
    engine::Ref<engine::Node> buttonPuzzleSkill;

private:
    void PlayFullGauge();
    void StopFullGauge();
    PuzzleCostume _costume;
    IngamePuzzleCharacterManager* _manager = nullptr;
    int _index = 0, _goalPoint = 0, _curPoint = 0, _skillID = 0;
    bool _rendered = false;
};

class IngamePuzzleCharacterManager : public engine::Component {
public:
    static inline IngamePuzzleCharacterManager* instance = nullptr;
    static constexpr int kSingleSlot = 6;
    static constexpr float kHiddenY = -350;  // the panel's place until it appears
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // Binds the panel's widgets ("PuzzleCharacterPanel" of the bottom board) and builds the
    // slots: 1-5 in the challenge (`challenge`, `goals` the used-count goals), else 6.
    void InitUI(engine::Node* panel, bool challenge, std::vector<int> goals);
    // Fills the slots for the stage: slot 6 from the puzzle slot, or 1-5 in the challenge
    // (`challengeSlots`, by slot number; `goals` the used-count goals).
    void InitCharacter(const PuzzleCostume& puzzle);
    void InitChallenge(const std::map<int, PuzzleCostume>& challengeSlots, std::vector<int> goals);
    void ShowPuzzleCharacter();
    engine::Node* GetPuzzleSkillAnchor();
    void AddPoint(int slot);
    int GetPoint(int slot) const;
    void SetPuzzleCharacterState(int state, int slot);
    PuzzleCharacterInfo* GetSelectedPuzzleCharacterInfo();
    const PuzzleCostume* GetSelectedCostumeInfo();
    int GetSelectedSkillID();
    void Reset();
    void ResetAll();
    void SetDepth(int add);
    void ResetDepth() { SetDepth(0); }
    // The skill buttons of slots 1-6.
    void OnClickedPuzzleSkill(int slot);
    void OnClickedPuzzleSkillA() { OnClickedPuzzleSkill(1); }
    void OnClickedPuzzleSkillB() { OnClickedPuzzleSkill(2); }
    void OnClickedPuzzleSkillC() { OnClickedPuzzleSkill(3); }
    void OnClickedPuzzleSkillD() { OnClickedPuzzleSkill(4); }
    void OnClickedPuzzleSkillE() { OnClickedPuzzleSkill(5); }
    void OnClickedPuzzleSkillF() { OnClickedPuzzleSkill(6); }
    // A press at a world point on a slot's skill button; true when one took it.
    bool PressSkillButton(engine::Vec2 world);

    int usedCount() const { return _usedCount; }
    void SetUsedCount(int value);
    int combostep() const { return _combostep; }
    void SetCombostep(int v) { _combostep = v; }
    // "{0}/{1}": the used count against the next goal.
    std::string UsedCountText() const;
    const std::map<int, PuzzleCharacterInfo>& slots() const { return dicCharacter; }

    bool UsingSkill() const { return bUsingSkill; }
    bool bUsingSkill = false;
    int selectedSlot = 0;
    bool bShowComboLevelSkill = false;
    bool isShown = false;
    int depth = 1;
    std::vector<int> lstGoal;
    engine::Ref<engine::Node> puzzleCharacterPanel;
    engine::Ref<engine::Node> animationWindow;

private:
    friend class PuzzleCharacterInfo;
    void ShowUsedCount();
    engine::Routine _fullGauge(PuzzleCharacterInfo* info, int slot);
    engine::Routine _hideAfter(engine::Ref<engine::Node> node, float seconds);
    std::map<int, PuzzleCharacterInfo> dicCharacter;
    engine::Ref<engine::Node> _org;
    bool _challenge = false;
    int _combostep = 0, _usedCount = 0, _goalCount = 0;
};

// The mini character of the panel: its skill's cool-down and ready show.
class MiniCharacterInfo {
public:
    // Binds the panel's object and its children.
    void Init(engine::Node* panel);
    void InitCharacter(const PuzzleCostume& info, IngameMiniCharacterManager* manager);
    double remainTime() const { return _remainTime; }
    // Milliseconds left; 0 or less starts the ready show once; the gauge follows.
    void SetRemainTime(double value);
    void UpdateGauge();
    // The cool-down gauge's fill: (total - left) / total, or 1 without a total.
    float fill() const;
    void Reset();
    // True when the cool-down is over: the skill's item is chosen.
    bool UseSkill();
    engine::Node* GetMiniSkillAnchor() const;
    int SkillID() const { return _skillID; }
    const PuzzleCostume& costumeInfo() const { return _costume; }

    engine::Ref<engine::Node> gameObject;
    double totalTime = 0;  // milliseconds
    bool bFullGauge = false;
    engine::Ref<engine::UISprite> spriteMiniSkill;
    engine::Ref<engine::Node> spriteGaugeEff;
    engine::Ref<engine::Node> animationFullEff;
    engine::Ref<engine::Node> buttonMiniSkill;

private:
    PuzzleCostume _costume;
    IngameMiniCharacterManager* _manager = nullptr;
    double _remainTime = 0;
    int _skillID = 0;
};

class IngameMiniCharacterManager : public engine::Component {
public:
    static inline IngameMiniCharacterManager* instance = nullptr;
    static constexpr int kDefaultTicketGoal = 100;
    static constexpr float kHiddenY = -350;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // Binds the panel's widgets ("MiniCharacterPanel" of the bottom board; none in tests).
    void BindPanel(engine::Node* panel);
    // Set-up for a stage mode; `ticketGoal` from the server's configuration (0 or above),
    // `boost` while the golden ticket runs.
    void InitUI(bool ticketMode, int ticketGoal, bool boost);
    void InitCharacter(const PuzzleCostume& mini);
    void ShowMiniCharacter();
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

    // The cool-down from the character store (whole milliseconds left and in all).
    void UpdateSKillRemainTime(double remainMills, double totalMills);
    // The cool-down in milliseconds; the label reads "h:mm:ss".
    void SetRemainTime(double remainMills, double totalMills, std::function<void()> next);
    double remainTime() const { return characterInfo.remainTime(); }
    std::string remainTimeText;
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
    void Reset();
    void ResetAll();
    void SetDepth(int add);
    void ResetDepth() { SetDepth(0); }
    engine::Node* GetMiniSkillAnchor() const { return characterInfo.GetMiniSkillAnchor(); }

    int SkillID() const { return characterInfo.SkillID(); }
    bool hasCharacter() const { return characterInfo.costumeInfo().present; }
    bool useSkill = false;
    int randomValue = 0;
    bool isBoost = false, isShown = false, ticketMode = false;
    int depth = 1;
    // Sends UseMiniCharacterActiveSkillReq with the costume's id.
    std::function<void(int64_t charUUID)> requestUseSkill;

    MiniCharacterInfo characterInfo;
    engine::Ref<engine::UISprite> spriteMiniTicket;
    engine::Ref<engine::Node> animationWindow;
    engine::Ref<engine::Node> miniSkillPanel;
    engine::Ref<engine::Node> animGetTicket;

private:
    friend class MiniCharacterInfo;
    void ChooseItem(StageGameItemSId item);
    void ShowTickets();
    engine::Routine _ticketGauge();
    engine::Routine _countdown(double remainMills, std::function<void()> next);
    engine::Routine _readyShow();
    int _ticketGoalCount = kDefaultTicketGoal, _ticketCount = 0, _burstCount = 0;
    engine::RoutineHandle coTicket, coRemainSkillTime;
};

}  // namespace game::puzzle
