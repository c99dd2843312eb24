#pragma once
// What the screen framework asks of the rest of the game. The owner of each hook fills it
// when it starts (the common root, the town, the puzzle, the tutorial, the sound manager);
// an empty hook means that part is idle, and the framework goes on without it. The
// framework includes none of their headers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"

namespace engine {
class Camera;
class Component;
class Node;
class Texture;
class UITexture;
}  // namespace engine

struct UIHooks {
    // ---- input locks of the common root --------------------------------------------------
    // The normal lock; while no common root answers, the framework keeps its own flag.
    std::function<void(bool)> setInputEnable;
    std::function<bool()> isInputEnable;             // false while any lock of the common root holds
    std::function<void(bool)> setPacketInputEnable;  // the request-in-flight lock
    std::function<void(bool)> setUIInputEnable;      // the UI lock
    // The common root's loading mark goes: an error's popup must take its answer, and the
    // mark lies above every popup (a refused visit left it over its own error).
    std::function<void()> hideLoading;
    std::function<bool()> commonRootExists;

    // ---- the town and the puzzle ---------------------------------------------------------
    // The town's input switch (its taps and drags), the one every layer turns: the screen
    // manager, the scene moves and the photo screens. The town fills it; unset, no town.
    std::function<void(bool)> setTownInputEnabled;
    std::function<void(bool)> setTownSoundMute;
    // The quest-event editor runs; the tool scenes fill it. Unset, it does not.
    std::function<bool()> questEditorRunning;
    // The common root's isInGameScene: the puzzle scene is the current one. Unset (no common
    // root), the framework asks whether the puzzle scene is loaded.
    std::function<bool()> isInGameScene;
    // The board's side of its effect clips' events: the running-effect count one lower (kept
    // at 0 or above) and the stage-clear effect's star 0..4 (A..E).
    // The puzzle scene fills both while its board lives; unset, those events change nothing.
    std::function<void()> minusBoardEffCount;
    std::function<void(int star)> showClearStarEffect;
    // Switches the renderer of a town object (a WorldSpriteObject or WorldSimpleObject
    // component) on or off.
    // The town fills it (WorldObject::SetRendererEnable); unset, the object keeps drawing.
    std::function<void(engine::Component*, bool)> setWorldObjectRendererEnable;
    // The town's 2D camera and its zoom (1 without a town), for pictures that follow
    // characters of the town.
    std::function<engine::Camera*()> worldCamera;
    std::function<float()> worldScale;

    // ---- the town the player is in -------------------------------------------------------------
    std::function<bool()> isChangingWorld;
    // Replaces the guide book's pages before it opens.
    // The quests library fills it with the guide book's page list; unset, the book shows nothing.
    std::function<void(const std::vector<std::string>&)> setGuideBookPages;

    // ---- pictures from addresses ---------------------------------------------------------------
    // Puts the picture downloaded from an address on a texture widget (the image cache).
    // The common root fills it with its image cache; unset, the widget keeps its picture.
    std::function<void(engine::UITexture*, const std::string&)> setTextureFromUrl;
    // Fetches a picture at a size and answers once (null on failure).
    // The common root fills it with its image cache; unset, notices keep no picture.
    std::function<void(const std::string& url, int width, int height,
                       std::function<void(std::shared_ptr<engine::Texture>)>)>
        downloadTexture;

    // ---- the stage's pause -------------------------------------------------------------------
    // While a board stands, the back key resumes its open pause screen, else leaves its open
    // result screen, else presses the board's pause button, and answers true; false without
    // a board. Back from the application's pause only the pause button is pressed, and the
    // board decides whether its pause may open. The stage screens fill both; unset, no board.
    std::function<bool()> stageBackKey;
    std::function<void()> pressStagePause;

    // ---- the back key ----------------------------------------------------------------------
    // The stage or town editor is open; the tool scenes fill it. Unset, none is.
    std::function<bool()> toolEditorExists;
    // A screen that handles the key itself, or ignores it, is open (the shops, the gacha, ...).
    // Each owner chains its own question to the one before it; unset, none is open.
    std::function<bool()> screenTakesBackKey;
    std::function<void()> quitGame;

    // ---- screens of other subsystems -------------------------------------------------------
    std::function<bool()> stageResultOpen;
    // The lobby's HUD and status bar slide in at a town entry (the menu's show state).
    std::function<void()> showMainUI;
    // Quest input of the town and of the common root (the automatic quest screen locks both).
    std::function<void(bool)> setQuestInputEnable;

    // ---- town objects on screens ----------------------------------------------------------------
    // Switches on the pick highlight of a town object's component; false when it has none.
    // The town fills it (WorldObject.SetSpritePikaCustom); unset, nothing lights up.
    std::function<bool(engine::Node*)> setTownObjectPika;
    // The sprite name of a building variation (the world object master).
    // The town fills it (WorldObjectDataManager.GetSpriteNameByVariationId); empty without one.
    std::function<std::string(int variationId)> variationSpriteName;
    // Puts a building picture of `spriteName` on a texture widget at `size`, replacing any
    // loader it had (the town's WorldObjectPicLoader); unset, the widget stays.
    std::function<void(engine::UITexture*, float width, float height, const std::string& spriteName)>
        setBuildingPicture;
    // The skeleton of the visited player's character in an equip slot while in a friend's
    // town (WorldVisitInfo.GetEquippedCharacterTable, filled by the town).
    std::function<std::string(int friendsType)> visitedEquippedSpinePath;

    static UIHooks& Get();
};
