#pragma once
// The lobby's heads-up screen over the town: the play button, the star map, the side menu
// that expands with more shortcuts, the event button bar, the marks on its buttons and the
// town navigation bar. Its anchored groups slide in and out with the HUD state: a group
// whose name holds "MyTown" is the navigation bar, "Bottom" the bottom bar, "Left" the left
// column, any other a right-hand group. When it first runs it plays the post-login popup
// sequence, during which its clicks are held off.
//
// Sources by topic: ui_main_menu.cpp (state, clicks, play), ui_main_menu_events.cpp (the
// event bar), ui_main_menu_login.cpp (the post-login sequence), ui_main_menu_marks.cpp
// (marks and counters).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "engine/core/callback.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace engine {
class ClipPlayer;
class TweenAnchorOffset;
class UIGrid;
}  // namespace engine
namespace Velmor::Struct {
class EventIcon;
}
namespace Velmor::Event {
class TripleVictoriesEvent_EnterRes;
}
class UIMainNavigation;

enum E_MAIN_UI_STATE : int {
    E_MAIN_UI_STATE_NONE = 0,
    E_MAIN_UI_STATE_IDLE = 1,
    E_MAIN_UI_STATE_HIDE = 2,
    E_MAIN_UI_STATE_SHOW = 3,
    E_MAIN_UI_STATE_MYTOWN = 4,
    E_MAIN_UI_STATE_RETURN_MYTOWN = 5,
};

class UIMainMenu : public UIBaseOf<UIMainMenu> {
public:
    // Whether the login sequence ends with the quest board: up to stage 20 unless every house
    // is cleared, and past it only once seven games have been played since the start.
    static bool ShowsQuestBoard();
    static constexpr int kQuestBoardLastStage = 20;
    static constexpr int kQuestBoardEarlyPlays = 7;
    // Back from a stage replayed from the star map, the map opens again over the town and
    // cheers the stage (the common root's move into the town runs it).
    static engine::Routine ReopenStarMap();
    static void Describe(engine::Type<UIMainMenu>& type);

    // ---- life cycle ----------------------------------------------------------------------------
    void InitUI() override;
    void Start() override;  // the first run: observers and the post-login sequence
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The lobby is the bottom of the town: the back key asks to quit, never closes it.
    void OnBackButtonClicked() override {}

    // ---- HUD state -------------------------------------------------------------------------------
    void SetState(E_MAIN_UI_STATE state);
    E_MAIN_UI_STATE GetState() const { return _uiState; }
    // The status bar's state first (once the bar exists), then the menu's.
    engine::Routine WaitAndChangeAllState(E_MAIN_UI_STATE state, int commonState);
    engine::Routine WaitAndChangeCommonUIState(int commonState);
    // The town entry's show, once the post-login sequence has put the HUD idle.
    engine::Routine ShowAfterIdle();
    // Hidden offset of a group by its name; `screenHeight` for the navigation group.
    static engine::Vec2 HiddenOffset(const std::string& groupName, float screenHeight);

    // ---- side menu ---------------------------------------------------------------------------------
    bool isOpenMenu() const { return _isOpenMenu; }
    void set_isOpenMenu(bool open);
    // After `delay` seconds: confirms the new-world notice when the menu is open, then closes it.
    static void CloseOpendMenu(float delay);
    void RequestConfirmNewWorld();

    // ---- the play button and the town ------------------------------------------------------------------
    void OnClickedGameStart();
    void OnClickedStarMap();
    // The town photo, once both storage permissions are granted.
    void OpenCamera();
    engine::Routine OpenStarMap();
    engine::Routine OpenQuestBoard(int menu);
    // The medal tab of the store; the button takes no taps until the server has answered.
    void OpenMedalShop();
    // The character room and the character gacha: the server's answer, then the screen behind
    // the circle fade. Input stays shut from the tap to the end of the fade, or to the answer
    // when the screen is not in this build.
    void OpenCharacterRoom();
    void OpenCharacterGacha();
    // A package's screen from its lobby button, with its event icon's period.
    engine::Routine OpenPackage(std::string name, Velmor::Enum::EventType icon);
    // The triple-victories event: its enter request, then its popup filled from the reply.
    void OpenTripleVictories();
    engine::Routine OpenTripleVictoriesPopup(std::shared_ptr<Velmor::Event::TripleVictoriesEvent_EnterRes> res);
    void GoToTown(int town);
    void UpdateNavigation();
    void UpdateAllRewards();
    UIMainNavigation* Navigation() const;
    void RefreshUI() {}

    // ---- event bar ---------------------------------------------------------------------------------------
    void InitEventButtons();
    // Rebuilds the bar from the player's event icons (and the new-user mission push).
    void UpdateEventButtons();
    void ClearEventIcons();
    // Every icon of the player state, by `order`; equal orders as they arrived.
    static std::vector<std::shared_ptr<Velmor::Struct::EventIcon>> GetSortedEventIcons();
    // A button of the bar named `name`; with no action it runs this menu's click handler.
    engine::Node* CreateEventButton(const Velmor::Struct::EventIcon& icon, const std::string& sprite,
                                    const std::string& name, std::function<void()> action);
    // A web-link button from the icon's JSON ("iconImgUrl", "linkUrl", "inGameWebView").
    engine::Node* CreateWebViewButton(const Velmor::Struct::EventIcon& icon);
    void SetEvnetIconSprite(engine::Node* button, const std::string& sprite);
    void SetEventIconUrl(engine::Node* button, const std::string& url);
    // The sprite of a deep link; a link not known keeps the template's.
    void SetEventIcon(engine::Node* button, const std::string& link);
    void SetEventPeriod(int eventType, engine::Node* button, int64_t endEpochMillis);
    // A web address opens the web view; a deep link runs what it stands for.
    void OnClickEventButtons(const std::string& link);
    void OnFinishTimer(int eventType, engine::Node* button) {}
    // After a purchase: the package's button goes, and its icon from the player state.
    void RemoveEventIcon(int eventType);
    void RemoveFirstPurchaseIcon();
    // An event's own widget goes with its icon.
    void RemoveCustomEventIcon(int eventType);
    void UpdateIntroduceCartoonEvent();
    void UpdateOpenStage();
    void HideOpenStageAlert();
    // Centres the alert's words and number on its ribbon, widening it when they need more room.
    void FitOpenStageAlert();
    // The notes of the running stage-clear events under the right-hand column, each once.
    void InitEventInfoes();
    void InitMainStageClearStampEvent();
    void InitMainStageClearRazorivEvent();
    void InitStageClearPointNRoyalPassRewardEvent();
    // A copy of a note template placed under the left column; null when either is missing.
    engine::Node* CreateEventNote(const std::string& templateName);
    // The notes share their place: with more than one, each shows for this long in turn.
    static constexpr float kNoteTurnSeconds = 4;
    const std::vector<engine::Ref<engine::Node>>& EventButtons() const { return _eventIcons; }

    // ---- marks and counters ---------------------------------------------------------------------------------
    void UpdateMailCount();
    void UpdateFriendsState();
    void UpdateSpecialDeco();
    void SetSpecialDecoAlret(bool on);
    // An equipped character's production skill has its product ready.
    static bool IsAvailableFriendsSkill();
    void UpdateShareReward();
    void UpdateEventIcons();
    void UpdateGachaEvent();
    void UpdatePankoroSaleEvent();
    void UpdateInviteEvent(bool on);
    bool IsInviteEvent() const;
    void UpdateRoomDeco();
    void UpdateNewDeco();
    void UpdateNewWorld();
    void UpdateEventEffect();
    void UnlockPankoroButton();
    void UpdateAdvertisement();
    void UpdateAdvertisementTime(int64_t remainMillis);
    // A span in a time-span pattern ("hh\:mm\:ss": two-digit hours of the day, minutes, seconds).
    static std::string FormatTimeSpan(std::chrono::milliseconds span, std::string_view pattern);
    void OnClickedAdvertisement();

    // ---- post-login sequence -----------------------------------------------------------------------------------
    engine::Routine LoginProcess();
    bool IsLoginProcess() const { return _isLoginProcess; }
    // A first-lesson start that the server refused leaves the player in the lobby: the menu,
    // whose routines the start stopped, takes clicks again with its login sequence over.
    void ResumeAfterRefusedStart();
    // A press of one of the menu's buttons by another screen: at once, or, while the post-login
    // sequence holds the taps, once it is over.
    void PressWhenFree(const std::string& button);
    // How long a step waits for a screen that may never come (a refused enter request, a
    // guest's official-account popup) before it goes on, in seconds.
    static constexpr double kScreenComeSeconds = 3;

    // The winter decorations, shown exactly while the place wears its winter dressing.
    void ShowXmasDecoration();
    bool IsXmasDressed() const { return _xmasDressed; }
    static inline bool isOpenStage = false;

    // True, with the player told it opens soon, when this build has no such screen.
    static bool ScreenMissing(const std::string& name, const char* soonKey);
    // The owner of a reply that must come back whatever happens to this screen meanwhile.
    engine::Object* LastingOwner();

private:
    void AddObservers(bool add);
    // Runs a button name through the click handler as if it had been tapped.
    void ClickByName(const std::string& name);
    // Opens a screen when its template exists; a screen not built yet is skipped quietly.
    UIBase* OpenPopupNow(const std::string& name, E_UI_CREATE_MODE mode = E_UI_CREATE_MODE_ADDITIVE,
                         bool popupAni = true);
    // The same for a button the player pressed: a screen not built yet tells the player it
    // opens soon, as every such button does, so that no button is silent.
    UIBase* OpenFromButton(const std::string& name, E_UI_CREATE_MODE mode = E_UI_CREATE_MODE_ADDITIVE,
                           bool popupAni = true);
    // A shown copy of the bar's template button under the grid.
    engine::Node* CopyEventButton();
    engine::Routine WaitScreenOpenedAndClosed(std::string name);
    // One post-login row: its feature's step, or its template when the push's data is not
    // needed; the push goes once the screen has closed. `open` is the row's way of opening.
    engine::Routine RunLoginRow(std::string push, std::string screen, int open, bool data);
    // The game clock's month (1 to 12, Korea time).
    static int KrMonth();
    static constexpr double kQuestBoardDelay = 0.5;

    engine::Routine CloseMenuLater(float delay);
    // Shows one live note at a time, the next after each turn; one note left stays shown.
    engine::Routine TakeNoteTurns();

    engine::Ref<engine::Node> _objPankoroGacha;
    engine::Ref<engine::Node> _objFriendsGacha;
    bool _xmasDressed = false;                         // the post-login sequence has passed its dressing step
    engine::Ref<engine::ClipPlayer> _expandAnimation;  // the side menu's expand clip
    engine::Ref<UIMainNavigation> navigation;
    bool _isOpenMenu = false;
    float _openAlertWidth = 0;  // the stage-open ribbon's template width, its least
    bool _isLoginProcess = false;
    std::string _pressAfterLogin;  // the button PressWhenFree holds for the sequence's end
    bool _readyInFlight = false;
    bool _idleSet = false;  // the post-login sequence has put the HUD idle
    E_MAIN_UI_STATE _uiState = E_MAIN_UI_STATE_NONE;
    std::vector<engine::Ref<engine::TweenAnchorOffset>> _tweenAnchorOffsets;
    engine::RoutineHandle _adRamainTimer;
    engine::Ref<engine::UIGrid> _grid;
    engine::Ref<engine::Node> _originEventButton;
    std::vector<engine::Ref<engine::Node>> _eventIcons;
    std::vector<engine::Ref<engine::Node>> _eventNotes;  // the stage-clear notes, in the order made
    std::optional<engine::RoutineHandle> _noteTurns;
    std::vector<engine::Callback<>> _observers;
};
