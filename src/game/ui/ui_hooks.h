#pragma once
// What the screen framework asks of the rest of the game. The owner of each hook fills it
// when it starts (the common root, the town, the puzzle, the tutorial, the sound manager);
// an empty hook means that part is idle, and the framework goes on without it. The
// framework includes none of their headers.

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
}

struct UIHooks {
    // ---- input locks of the common root --------------------------------------------------
    // The normal lock; while no common root answers, the framework keeps its own flag.
    std::function<void(bool)> setInputEnable;
    std::function<bool()> isInputEnable;             // false while any lock of the common root holds
    std::function<void(bool)> setPacketInputEnable;  // the request-in-flight lock
    std::function<void(bool)> setUIInputEnable;      // the UI lock
    std::function<bool()> commonRootExists;

    // ---- sound ---------------------------------------------------------------------------
    std::function<void(const std::string&)> playEffSound;
    // Stops an effect sound started by playEffSound (the dialog's typing loop).
    std::function<void(const std::string&)> stopEffSound;

    // ---- master data -------------------------------------------------------------------
    // A "game_constants" value as text; empty when the row is missing.
    std::function<std::string(const std::string&)> getConstantValue;

    // ---- the town and the puzzle ---------------------------------------------------------
    std::function<bool()> townExists;
    std::function<void(bool)> setTownInputEnabled;
    std::function<void(bool)> setTownSoundMute;
    std::function<bool()> questEditorRunning;
    std::function<bool()> puzzleExists;
    std::function<void(bool)> setPuzzleInputEnabled;
    std::function<bool()> puzzleBoardExists;  // the board control; the back key pauses it
    std::function<bool()> gamePauseOpen;
    std::function<void()> resumeGamePause;
    std::function<void()> openGamePause;

    // ---- the back key ----------------------------------------------------------------------
    std::function<bool()> toolEditorExists;
    std::function<bool()> tutorialBlocksBackKey;
    // A screen that handles the key itself is open (the shops, the gacha, ...).
    std::function<bool()> screenTakesBackKey;
    // The common-popup anchor: false when it took the key.
    std::function<bool()> popupAnchorBackButton;
    std::function<void()> quitGame;

    // ---- screens of other subsystems -------------------------------------------------------
    std::function<bool()> stageResultOpen;
    std::function<bool()> questScreenOpen;
    std::function<void(bool)> setGNBDisplayUpdate;
    // The status bar pulses the counter of a currency (E_PRICE_TYPE) that an icon reached.
    std::function<void(int)> showAddMoney;
    // The icon sprite of a currency (E_PRICE_TYPE); the framework's own names when unset.
    std::function<std::string(int)> priceTypeSpriteName;
    // Resets the full-screen fade overlay when it is left visible.
    std::function<void()> clearFadeOverlay;
    // Started on every screen after its set-up (the tutorial's look at new screens).
    std::function<void(class UIBase*)> onInitUI;

    // ---- templates ---------------------------------------------------------------------------
    // A screen template from the content bundles by file name ("ui_heartshop.prefab").
    std::function<std::shared_ptr<const engine::Node>(const std::string&)> loadBundleTemplate;
    // A screen template of the built-in resources ("Prefabs_UI/UI_MessagePopup").
    std::function<std::shared_ptr<const engine::Node>(const std::string&)> loadBuiltInTemplate;

    static UIHooks& Get();
};
