#pragma once
// What the board's cells, blocks and bursts need of the rest of the game, as small slots
// that default to "absent": the running events' in-game flags and counters, the happiness
// gauge. Its sounds go through `Sound::Play` (game/core/sound.h). Their owners fill the slots when they exist.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Node;
}

namespace game::puzzle {

class Block;

struct PuzzleHooks {
    // The skill's sprite name by skill id (the skill table; "_small" icons), and the
    // character drawn into a panel's "Texture_Char" (true when it drew one).
    static inline std::function<std::string(int skillId)> skillSprite;
    // The costume's id picks the rig's costume skin.
    static inline std::function<bool(engine::Node* texture, const std::string& spinePath, int slot, int costumeID)>
        renderCharacter;
    // The background shows an activated skill's character (by costume id) while its window
    // is up, and lets it go when the start sequence is over. The start sequence waits for both.
    static inline std::function<engine::Routine(int costumeId)> showFriendsSkill;
    static inline std::function<engine::Routine()> hideFriendsSkill;
    // Each game the turn control prepares starts the background afresh: no skill character,
    // no flash.
    static inline std::function<void()> initBackground;
    // The flash of a block just made striped or a ribbon, played on its "PopCreate_Ani"
    // effect (kinds and colours as FeatureCategory and Category numbers).
    static inline std::function<void(engine::Node* effect, int feature, int category)> setStripeAni;
    // The bomb's warning glow pulses on the shared sine clock of the scene: set up once,
    // started when the count reaches the warning, stopped when it leaves it or the bomb goes.
    // Unset, the bomb breathes the glow with its own routine.
    enum class WarningPulse { Init, Start, Stop };
    static inline std::function<void(engine::Node* warning, WarningPulse step)> warningPulse;
    // The state (E_WORLDPLAYER_STATE) of the character drawn into a panel's texture.
    static inline std::function<void(engine::Node* texture, int state)> characterState;

    // The in-game flags and counters of the running events: the start popup's flags are
    // copied in when the board is set up, and the clear request reads the counters.
    static inline bool cakeCollectOpen = false;  // point-block collect
    static inline int cakeEventBlockCount = 0;
    static inline bool blockCollectOpen = false;  // event-block collect
    static inline int blockCollectCount = 0;
    static inline bool blockCollectRoyalPassOpen = false;  // with royal-pass rewards
    static inline int blockCollectRoyalPassCount = 0;
    static inline bool christmasOpen = false;
    static inline int christmasEventBizCount = 0;
    static inline bool cloverOpen = false;
    static inline int cloverEventBlockCount = 0;
    static inline bool stampOpen = false, razorivOpen = false;  // stamp card, sunrise
    static inline bool specialBlockBattleOpen = false;
    static inline int specialBlockFromTargetStageNo = 0;  // the battle's first ranked stage
    // The point boards: the stage-clear-point event and its reward point; the successive
    // victories so far; the new-year lottery's flag and start point, read from the cached push
    // when the board is set up.
    static inline bool stageClearPointOpen = false;
    static inline int stageClearRewardPoint = 0;
    static inline int successiveVictories = 0;
    static inline bool newYearLotteryOpen = false;
    static inline int newYearLotteryRewardPoint = 0;
    static inline int specialBlockCount = 0;
    // Every event's count of broken blocks back to 0: they belong to one play (a tower run
    // keeps them from floor to floor), whichever event's panel the board shows.
    static void ResetEventBlockCounts();

    // The tutorial manager, when it exists: the lesson of a loaded stage, the one swap a
    // lesson lets through, and the end of a stage; whether any lesson runs is asked of
    // `TutorialHooks`.
    static inline std::function<void()> tutorialEnterGame;
    static inline std::function<bool()> inGameTutorialOnProgress;
    static inline std::function<bool(const Block*)> canSwapBlockInTutorial;
    static inline std::function<void(const Block*, const Block*)> tutorialBlockMatched;
    static inline std::function<void()> tutorialEndGame;
    static bool InGameTutorial() { return inGameTutorialOnProgress && inGameTutorialOnProgress(); }
    // Any lesson runs (the tutorials' own answer, which the shell asks as well).
    static bool LessonRunning();
    // The goal popup "ui_gamemission" of the stage screens: open (true when it shows) and close.
    static inline std::function<bool()> openMissionPopup;
    static inline std::function<void()> closeMissionPopup;

    // The board's happiness gauge takes the amount, flying from `position`.
    static void AddHappiness(engine::Vec3 position, bool bonus, int amount);
};

}  // namespace game::puzzle
