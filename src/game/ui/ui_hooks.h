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

class UIBase;
namespace Velmor::Store {
class EnterIntegratedStoreRes;
}

struct UIHooks {
    // ---- input locks of the common root --------------------------------------------------
    // The normal lock; while no common root answers, the framework keeps its own flag.
    std::function<void(bool)> setInputEnable;
    std::function<bool()> isInputEnable;             // false while any lock of the common root holds
    std::function<void(bool)> setPacketInputEnable;  // the request-in-flight lock
    std::function<void(bool)> setUIInputEnable;      // the UI lock
    std::function<bool()> commonRootExists;

    // ---- master data -------------------------------------------------------------------
    // A "game_constants" value as text; empty when the row is missing.
    std::function<std::string(const std::string&)> getConstantValue;

    // ---- the town and the puzzle ---------------------------------------------------------
    std::function<bool()> townExists;
    std::function<void(bool)> setTownInputEnabled;
    std::function<void(bool)> setTownSoundMute;
    std::function<bool()> questEditorRunning;
    // The common root's isInGameScene: the puzzle scene is the current one. Unset, the
    // framework asks whether the puzzle scene is loaded.
    std::function<bool()> isInGameScene;
    std::function<void(bool)> setPuzzleInputEnabled;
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

    // ---- the lobby's main menu and status bar (states as the lobby's E_MAIN_UI_STATE and
    // E_COMMONUI_STATE numbers) ----------------------------------------------------------------
    // False when the main menu is not open.
    std::function<bool(int)> mainMenuSetState;
    // The menu's delayed status-bar change, started on the manager.
    std::function<engine::Routine(int)> mainMenuWaitAndChangeCommonUIState;
    std::function<bool()> mainMenuBlocksTownMove;  // open and not clickable
    // The lobby's winter dressing is on (the menu's isXmas); unset, it is off.
    std::function<bool()> lobbyChristmas;
    // The status bar's object after taking the state; null when it is not open.
    std::function<engine::Node*(int)> mainStatusSetState;
    std::function<bool()> isFriendWorld;
    std::function<bool()> screenShotOpen;
    std::function<void()> updateNavigation;
    std::function<bool()> isChangingWorld;
    // The store screens take the answer of their enter request once the manager opened them.
    // The heart shop fills its SetHeartShopInfo; unset, a screen opens with what its template
    // shows. TODO(game/store): the integrated store's SetInfo and SetTab answer here.
    std::function<void(UIBase* store, const Velmor::Store::EnterIntegratedStoreRes&, int storeTab)>
        integratedStoreSetInfo;
    std::function<void(UIBase* shop, int hpCnt, int costGem, const std::string& storeId)> heartShopSetInfo;
    // The open heart shop redraws itself from the player's heart state (its RefreshStatus).
    std::function<void(UIBase* shop)> heartShopRefreshStatus;
    // The heart shop shortcut of screens that cannot reach the manager's header; the manager
    // fills it with its own OnPopupHeartShop unless the game set another.
    std::function<void()> openHeartShop;
    // Replaces the guide book's pages before it opens.
    // TODO(game/quest): the guide book screen takes its page list here.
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
    // The lobby's HUD and status bar slide in at a town entry (the menu's show state).
    std::function<void()> showMainUI;
    std::function<bool()> questScreenOpen;
    // Quest input of the town and of the common root (the automatic quest screen locks both).
    std::function<void(bool)> setQuestInputEnable;
    std::function<bool()> tutorialInputLocked;
    std::function<bool()> allTownsCleared;  // every house of the towns is cleared
    std::function<void(bool)> setGNBDisplayUpdate;
    // The status bar pulses the counter of a currency (E_PRICE_TYPE) that an icon reached.
    std::function<void(int)> showAddMoney;
    // The icon sprite of a currency (E_PRICE_TYPE); the framework's own names when unset.
    std::function<std::string(int)> priceTypeSpriteName;
    // Resets the full-screen fade overlay when it is left visible.
    std::function<void()> clearFadeOverlay;
    // Started on every screen after its set-up (the tutorial's look at new screens).
    std::function<void(UIBase*)> onInitUI;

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
