#pragma once
// What the screen framework asks of the rest of the game. The owner of each hook fills it
// when it starts (the common root, the town, the puzzle, the tutorial, the sound manager);
// an empty hook means that part is idle, and the framework goes on without it. The
// framework includes none of their headers.

#include <functional>
#include <memory>
#include <string>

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
    // The quest input lock of the town and of the common root (their quest markers and
    // characters take no taps): the framework's automatic quest board holds it while it
    // opens. The quests library fills it; unset, there is no quest input to lock.
    std::function<void(bool)> setQuestInputEnable;
    // The full-screen colour fade over every screen: what it still covers when a scene
    // change's fade is over clears at once (a script that faded out and moved the scene).
    // The quests' fade fills it when it first covers; unset, nothing covers.
    std::function<void()> clearLeftoverScreenFade;

    // ---- the town and the puzzle ---------------------------------------------------------
    // The town's input switch (its taps and drags), the one every layer turns: the screen
    // manager, the scene moves and the photo screens. The town fills it; unset, no town.
    std::function<void(bool)> setTownInputEnabled;
    std::function<void(bool)> setTownSoundMute;
    // The board's input switch (its turn controller's), which the screen manager turns after
    // every change of its lists: on exactly while no screen is listed, so that no swipe behind
    // a popup moves a block. The stage screens fill it; without a turn controller (outside a
    // stage) it does nothing.
    std::function<void(bool)> setPuzzleInputEnabled;
    // The common root's isInGameScene: the puzzle scene is the current one. Unset (no common
    // root), the framework asks whether the puzzle scene is loaded.
    std::function<bool()> isInGameScene;
    // Switches the renderer of a town object (a WorldSpriteObject or WorldSimpleObject
    // component) on or off.
    // The town fills it (WorldObject::SetRendererEnable); unset, the object keeps drawing.
    std::function<void(engine::Component*, bool)> setWorldObjectRendererEnable;
    // The town's 2D camera and its zoom (1 without a town), for pictures that follow
    // characters of the town.
    std::function<engine::Camera*()> worldCamera;
    std::function<float()> worldScale;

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

    // ---- links -------------------------------------------------------------------------------
    // Opens a link marked in a message ("[url=...]") in the device's browser. The common root
    // fills it; unset, a marked link shows but opens nothing.
    std::function<void(const std::string& url)> openLink;

    // ---- the back key ----------------------------------------------------------------------
    std::function<void()> quitGame;

    // ---- the lobby ----------------------------------------------------------------------------
    // Rebuilds the town buttons of the bar on show (the visit bar's while visiting, else the
    // lobby menu's); the lobby fills it (UIMainNavigation.UpdateNavigation).
    std::function<void()> updateNavigation;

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
