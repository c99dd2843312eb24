#pragma once
// The items and skills of a stage as the board sees them: the protocol's item and skill
// numbers, the continue packages, the player's item counts, and the slots through which
// the board reaches the shell's stage session, the item requests and the item shop above
// it. The puzzle scene fills the slots; each defaults to "absent" (nothing equipped,
// nothing sent), so the board plays alone in tests and tools.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace game::puzzle {

// In-stage items; buttons, marks and counts follow this order (index 0 hammer ... 3 claw).
enum class StageGameItemSId : int { Unused = 0, Hammer = 201, Bat = 202, Shuffle = 203, Claw = 204 };
constexpr StageGameItemSId kStageGameItems[] = {StageGameItemSId::Hammer, StageGameItemSId::Bat,
                                                StageGameItemSId::Shuffle, StageGameItemSId::Claw};
std::string_view Name(StageGameItemSId item);
constexpr int ItemIndex(StageGameItemSId item) {
    return static_cast<int>(item) >= 201 && static_cast<int>(item) <= 204 ? static_cast<int>(item) - 201 : -1;
}
// The player's owned count of an in-stage item (none without a player), and its change by
// the client ahead of the server's inventory push.
int OwnedCount(StageGameItemSId item);
void SetOwnedCount(StageGameItemSId item, int count);

// Boosts chosen on the stage-entry screen.
enum class StageBuffItemSId : int { Move3 = 101, Rainbow = 102, Random = 103, Mirror = 104 };

// The character skill numbers the board acts on.
namespace CharacterSkillId {
constexpr int Move2Puzzle = 20001, RainbowPuzzle = 20002, LinePuzzle = 20003, TwinklePuzzle = 20004;
constexpr int Line1Active = 50011, Line2Active = 50021, Twinkle1Active = 50012, Twinkle2Active = 50022;
constexpr int Rainbow1Active = 50013, Rainbow2Active = 50023, Bat4Active = 50044, Bat5Active = 50054;
constexpr int Line1MoreSubActive = 60011, Line2MoreSubActive = 60021, Twinkle1MoreSubActive = 60012,
              Twinkle2MoreSubActive = 60022, Rainbow1MoreSubActive = 60013, Rainbow2MoreSubActive = 60023,
              Bat2MoreSubActive = 60024, Bat3MoreSubActive = 60034;
constexpr int Shuffle1Active = 70011, Bat1Active = 70021, Hammer1Active = 70031, Random1Active = 70041;
}  // namespace CharacterSkillId

// Skill kinds (the protocol's CharacterSkillType).
namespace CharacterSkillType {
constexpr int ActiveSkill = 5, ActiveSubSkill = 6;
}

// One skill of a character as the board reads it.
struct CharacterSkillInfo {
    int skillType = 0;
    int skillID = 0;
    double skillValue = 0;  // the gauge goal of a main skill; the chance (1.0 = always) of a sub skill
};

// The equipped puzzle character of the stage (none when `present` is false).
struct PuzzleCostume {
    bool present = false;
    int64_t charUUID = 0;
    int costumeID = 0;  // the character table's row: its costume and its look
    int charType = 0;
    int charGrade = 0;  // CardRarity: 1 C .. 4 S, 0 none
    bool isSpecial = false, isMini = false;
    std::string spinePath;
    CharacterSkillInfo mainSkill, subSkill;
};

// A character skill the server activated for the stage.
struct ActivatedCharacterSkill {
    int charItemUId = 0;
    int charSkillId = 0;
};

// Continue packages (StageContinueType): moves, bomb turns, a rainbow, three random specials.
struct ContinuePackage {
    bool moves = false, bombs = false, rainbow = false, random = false;
    static ContinuePackage Of(int continueType);
};

// Why a stage was lost, for the continue offer (StageFailType).
enum class StageFailType : int { None = 0, MoveStageFail = 1, BombStageFail = 2, MoveBombStageFail = 3 };
// From the moves left and the smallest bomb timer (-1 without bombs).
StageFailType FailTypeOf(int movesLeft, int smallestBomb);

// The panels of the events that ride on play, in the bottom board's table order.
enum class IngameInfoKind : int {
    CakeCollect,
    EventBlockCollectNRoyalPass,
    Christmas,
    SpecialBlock,
    Clover,
    Stamp,
    Razoriv,
    EventBlockCollect,
    EndContents,
    Tilvi,
    Cartoon,
    Concept,
    Dessert,
    SecretTool,
    RoomDeco,
    PankoroTower,
};
constexpr int kIngameInfoKinds = 16;

struct ItemHooks {
    // The boosts and activated skills the server granted for this stage (the stage
    // session's lists), read once when the board first shows them; `clearEquiped` empties
    // the session's lists once they are applied.
    std::function<std::vector<int>()> equipedItems;
    std::function<std::vector<ActivatedCharacterSkill>()> equipedSkills;
    std::function<void()> clearEquiped;
    // Tells the server an item was used (UseStageGameItemReq); the reply refreshes counts.
    std::function<void(StageGameItemSId)> requestUseItem;
    // Opens the purchase offer of an item the player has none of.
    std::function<void(StageGameItemSId)> requestItemInfo;
    // True while a popup's input blocker or the loading overlay stands over the board.
    std::function<bool()> inputBlocked;
    // The bottom board's set-up of the puzzle and mini characters.
    std::function<void()> initCharacters;
    // A copy of a content template under `parent`, or none when it is missing.
    std::function<engine::Node*(const std::string& path, engine::Node* parent)> instantiate;

    static ItemHooks& Get() {
        static ItemHooks hooks;
        return hooks;
    }
};

}  // namespace game::puzzle
