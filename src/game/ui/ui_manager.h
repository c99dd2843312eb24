#pragma once
// The single owner of every open screen. Screens live in five layers (NONE, MAIN, COMMON,
// QUEST, POPUP); each gets its panel depth from its layer and its place in it, an input
// blocker and the shared dimming veil when its create mode asks for them, and the shared
// popup clips when it is a popup. The town's and the board's input follow the number of
// open screens. Further services of the same manager: the message-popup queue, the back
// key with its back-button stack, and the screen queue.
//
// The manager lives for the whole process, on its own node that survives scene loads. It
// reaches the rest of the game only through UIHooks.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/core/user_types.h"
#include "game/ui/ui_types.h"

namespace google::protobuf {
class Message;
}

class UIBase;
namespace engine {
class Texture;
class UIPanel;
class UIWidget;
}  // namespace engine

// One notice of the server's notice push: a banner image with a link.
struct NoticeInfo {
    int64_t seq = 0;
    std::string strImgUrl;
    std::string strLinkUrl;
    std::shared_ptr<engine::Texture> tex;  // null until the image arrives
};

class UIManager : public engine::Component {
public:
    static void Describe(engine::Type<UIManager>& type);

    // The registered manager; made on first use while no common root exists, else null
    // until the common root makes it.
    static UIManager* instance();
    static bool Exists() { return static_cast<bool>(_instance); }

    void Awake() override;
    void Update() override;  // the back key
    void OnDestroy() override;

    // ---- creating and removing screens -------------------------------------------------------
    // Loads and opens a screen in this frame; its screen base, or null.
    UIBase* CreateUINow(E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode,
                        bool bIsPopupAni = true, bool bForcedToPopup = false);
    // Places an already loaded template (the common tail of every creation).
    UIBase* CreateUI(const engine::Node& objUI, E_UI_LAYER layer, const std::string& resName,
                     E_UI_CREATE_MODE createMode, bool bIsPopupAni = true, bool bForcedToPopup = false);
    // Loads (a frame per built-in load) and places; run under the caller's routine or started.
    engine::Routine CreateUIAsync(E_UI_LAYER layer, std::string resName, E_UI_CREATE_MODE createMode,
                                  bool bIsPopupAni = true, bool bForcedToPopup = false);
    // Sets a screen up ahead, over the frames a covering fade leaves idle before it shows:
    // its template copied in the next frame, its own set-up (InitUI) in the one after, then
    // the first glyphs of its text rasterised kPreparedGlyphsPerFrame a frame. Meanwhile it
    // is held back: live, but drawn and tapped by no one, in no layer. The CreateUINow that
    // then asks for the name places that very screen, finishing at once whatever is left;
    // one not asked for within kPreparedLifetime frames is dropped.
    void PrepareUI(const std::string& resName);
    // Whether a screen set up ahead waits to be placed.
    bool HasPreparedUI() const { return _prepared.routine.IsRunning(); }
    static constexpr int kPreparedGlyphsPerFrame = 12;
    static constexpr int kPreparedLifetime = 180;
    // Starts CreateUIAsync on the manager and returns at once.
    void CreateUI(E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode, bool bIsPopupAni = true);
    // Adds a screen that lives in a scene rather than a template.
    void AddUI(E_UI_LAYER layer, engine::Node* objAdd, bool bForcedToPopup = false);
    void RemoveUI(E_UI_LAYER layer, engine::Node* objRemove, bool bRemoveNow = false);
    void RemoveUI(E_UI_LAYER layer, const std::string& resName);
    void RemoveUIAll(E_UI_LAYER layer);
    // Every popup at once, without close clips.
    void CloseUIAll();
    void CloseUINow(E_UI_LAYER layer, const std::string& name);
    // Every screen of every layer at once: no clips, no depth or dimming refresh.
    void RemoveUIAllForce();
    // Scene-change clean-up, after the fade.
    void OnSceneMove();

    // ---- queries -----------------------------------------------------------------------------------
    engine::Node* GetUIObject(E_UI_LAYER layer, int layerNum);
    // The highest live screen of that name (ignoring case); purges destroyed entries.
    engine::Node* GetUIObject(E_UI_LAYER layer, const std::string& resName);
    UIBase* GetUIBase(E_UI_LAYER layer, const std::string& resName);
    int GetUICount(E_UI_LAYER layer) const;
    // The common layer over the others while an open screen keeps it on top, else under them;
    // the common screens' own inner panels under a main-layer screen that holds the input. A
    // common screen that makes an inner panel later calls it again.
    void RefreshCommonOrder();
    // Whether a darkening popup other than the bar's own shops stands above the highest screen
    // keeping the bar on top (of that stacking rank).
    bool CoversStatusBar(int keeperRank);
    int GetUICountAll() const;
    int GetPopupUICount() const;
    // A queued message popup is being made.
    bool IsPopupOpening() const { return isPopupOpening; }
    void SetUseSuperPopup(bool use) { m_bUseSuperPopup = use; }
    bool IsUIReserved(E_UI_LAYER layer, const std::string& resName) const;
    void SetVisibleUI(E_UI_LAYER layer, int layerNum, bool bVisible);
    void SetVisibleUIAll(E_UI_LAYER layer, bool bVisible);

    // ---- stacking -----------------------------------------------------------------------------------
    void MoveToTop(UIBase* uiBase);
    void OnPopupButtonClicked(UIBase* uiBase) { MoveToTop(uiBase); }
    void MoveLayer(E_UI_LAYER eTargetLayer, UIBase* uiBase);
    engine::Routine ChangeLayerWhenReady(E_UI_LAYER oriLayer, std::string strUIName, std::string strLayerName);
    void RefreshDimming();
    engine::UIPanel* GetSuperPanel() const;
    // Hands a message to every screen of every layer, in layer and stacking order.
    void OnReceivePacket(const google::protobuf::Message& msg);

    // ---- message popups ---------------------------------------------------------------------------------
    engine::Routine PushPopupMessage(std::string message = {}, UIAction confirmAction = {}, UIAction cancelAction = {},
                                     std::string cancelText = {}, std::string okText = {}, bool isHighPriority = false,
                                     E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_SMALL);
    void AddPopupData(std::shared_ptr<PopupData> data) { m_PopupDataQueue.push_back(std::move(data)); }
    std::shared_ptr<PopupData> GetPopupData();
    bool IsExistHighPriorityPopup() const;
    engine::Routine MakePopupUI();
    // Queues a prepared message (PushPopupMessage's body); errors set `mustAnswer`.
    engine::Routine PushPopupData(std::shared_ptr<PopupData> data);
    // Puts an unanswered message back at the head of the queue and opens a popup for it.
    void RequeueUnanswered(std::shared_ptr<PopupData> data);

    // ---- back key, back-button stack, screen queue --------------------------------------------------------
    void AddBackButtonList(UIBase* uiBase, UIAction completeAction = {});
    void RemoveUIFromButtonList(UIBase* uiBase);
    void OnBackButtonClicked(UIBase* uiBase);
    void QueueUI(E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode, bool bIsPopupAni = true,
                 bool bForcedToPopup = false, std::function<void(UIBase*)> next = {});
    engine::Routine WaitForUIClose(E_UI_LAYER layer, std::string name);
    engine::Routine WaitForUIClose(engine::Ref<UIBase> uiBase, UIAction onClose);
    void WaitForUIQuestClose(UIAction next);
    // Whether the quest screen ("UI_Quest", on the POPUP layer) stands.
    bool IsQuestScreenOpen();
    static constexpr const char* kQuestScreen = "UI_Quest";
    // The back key's action.
    void RemoveTop();
    // A screen that handles the back key itself, or ignores it: while `isOpen` answers true
    // the key closes nothing. Each owner adds its question once, for the whole process.
    static void LeaveBackKeyTo(std::function<bool()> isOpen) { s_backKeyOwners.push_back(std::move(isOpen)); }
    static bool ScreenTakesBackKey() {
        return std::any_of(s_backKeyOwners.begin(), s_backKeyOwners.end(), [](const auto& open) { return open(); });
    }
    void QuitGame();
    void OnCancelQuit() {}
    // A quit question still open when a lesson begins would stand under the lesson's blocker,
    // neither its buttons nor the key answering it: it is withdrawn, as if cancelled.
    void WithdrawQuitQuestion();
    const std::vector<BackButtonUIInfo>& BackButtonList() const { return m_backButtonUIList; }
    bool IsQueueRunning() const { return coReserved.IsRunning(); }

    // ---- the lobby's menu and status bar --------------------------------------------------------------------
    // States are the lobby's E_MAIN_UI_STATE and E_COMMONUI_STATE numbers (the lobby's headers
    // include this one). The status bar's IDLE (2) leaves it where it is.
    static constexpr int kMainIdle = 1, kMainHide = 2, kMainShow = 3, kMainMyTown = 4;
    static constexpr int kCommonShow = 0, kCommonHide = 1, kCommonIdle = 2;
    void SetMainUIState(int eState, int eCommonUIState = kCommonIdle, bool bForce = false);
    // The states as they change: the main menu takes the main state, the status bar the
    // common one, each listening while it lives. A currency's icon that reached the status
    // bar tells its E_PRICE_TYPE, for the bar to pulse that counter.
    static inline engine::CallbackList<int> s_onMainUIState;
    // A main state's status-bar state other than IDLE, for the main menu to apply once the
    // status bar stands (it may not have opened yet).
    static inline engine::CallbackList<int> s_onDelayedCommonUIState;
    static inline engine::CallbackList<int> s_onCommonUIState;
    static inline engine::CallbackList<int> s_onMoneyArrived;
    int GetMainUIState() const { return eMainUIState; }
    engine::Node* ChangeCommonUIState(int eState);
    void SetCommonUIState(int eCommonUIState, bool bClickable);
    // Enters or leaves the town-move view; a new entry within 0.4 s of leaving is ignored.
    void UpdateMoveTownIcon(bool isShow);
    // The tabs of the integrated store.
    enum E_STORE_TAB { E_STORE_TAB_PACKAGE = 0, E_STORE_TAB_GEM = 1, E_STORE_TAB_PANKORO = 2 };
    void ShowFriendsGuide();
    // Opens the quest screen by itself for a player still new to the game (up to the stage
    // of "popup_auto_show_off_stage", or with bells after a first clear).
    engine::Routine ShowQuestPopupIfAvailable(bool bWait = true);
    void OnPopupJewelShop(UIAction onClose = {});
    // Opens "UI_IntegratedStore" on the tab through the store's registered opening; `onClose`
    // runs once the store has left, or once the player was told it opens soon.
    // `onOpened` runs once the store stands filled on its tab.
    void OpenIntegratedStore(int storeTab, UIAction onClose, UIAction onOpened = {});
    void OnPopupPackageShop(UIAction onClose = {});
    // Sends the heart shop's enter request and opens "UI_HeartShop" on its answer.
    void OnPopupHeartShop();
    // A store screen on top of the POPUP layer. Without its template (this build carries no
    // store screens yet) a message tells the player the shop opens soon, its answer runs
    // `onAbsent`, and the result is null. Without `bringToTop` the caller puts it on top once
    // it has filled it.
    UIBase* OpenStoreScreen(const std::string& resName, bool bForcedToPopup, UIAction onAbsent = {},
                            bool bringToTop = true);
    // Opens a page of the application's own (its store page) in the device's browser, then
    // runs `onClose`, which closes the screen that asked. Without a browser (the common root
    // not up) nothing opens and the screen stays.
    void OpenDeepLink(const std::string& deepLinkUrl, UIAction onClose = {});
    static constexpr float kMoveTownReentrySeconds = 0.4f;

    // ---- notices ----------------------------------------------------------------------------------------------
    // Empties the list and puts the cursor back to its start (before a notice push adds its notices).
    void ClearNoticeInfoList();
    // Appends a notice and fetches its image at 642 x 466; the image lands on this notice
    // while it is still listed, wherever it stands by then.
    void AddNoticeInfo(int64_t seq, std::string imgUrl, std::string linkUrl);
    // The next notice with an image that is not hidden today, from the cursor on; null at the end.
    std::shared_ptr<NoticeInfo> GetNotice();
    const std::vector<std::shared_ptr<NoticeInfo>>& NoticeList() const { return m_NoticeList; }
    // The key of a notice's hidden-today flag in the plain preferences: "year-month-day-seq" of
    // the local date of `localMillis` (local wall-clock milliseconds since the epoch).
    static std::string NoticeHideKey(int64_t seq, int64_t localMillis);
    static std::string NoticeHideKey(int64_t seq) { return NoticeHideKey(seq, NoticeLocalMillis()); }
    // The local wall clock the hidden-today flags are dated by; replaceable in tests.
    static int64_t NoticeLocalMillis();
    static inline int64_t (*s_noticeClock)() = nullptr;
    // The notice popup's cursor.
    static inline int NoticeListIndex = 0;
    // Told when a notice's image has arrived (the notice popup shows it if that notice is up).
    static inline std::function<void(const std::shared_ptr<NoticeInfo>&)> onNoticePicture;
    // ---- currency flight -----------------------------------------------------------------------------------
    // (Re)builds the hidden template of the flying icon ("MoneyEffectParticle"); after every login.
    void Init();
    // The first registered position of a currency's counter wins.
    void SetPricePos(E_PRICE_TYPE ePriceType, engine::Vec3 vecPos);
    // The registered position, else the status bar's counter, else zero.
    engine::Vec3 GetPricePos(E_PRICE_TYPE ePriceType);
    // Flies the currency's icon from its counter to `vecDest`.
    engine::Routine MoveMoneyEffect(E_PRICE_TYPE ePriceType, engine::Vec3 vecDest, int64_t nPrice, float fSpeed = 3.0f,
                                    UIAction onPlayAni = {}, UIAction onComplete = {},
                                    std::function<void(engine::Node*)> onCreated = {}, bool bAddMoneyEff = true);
    engine::Routine MoveMoneyEffect(E_PRICE_TYPE ePriceType, engine::Vec3 vecStart, engine::Vec3 vecDest,
                                    int64_t nPrice, float fSpeed = 3.0f, UIAction onPlayAni = {},
                                    UIAction onComplete = {}, std::function<void(engine::Node*)> onCreated = {},
                                    bool bAddMoneyEff = true);
    // Sizes are UI pixels; zero flies at half the icon's own size. Positions are world
    // positions; the flight time counts the distance in units of the UI root (half the
    // design height, 320 pixels), so that a flight takes as long at any window size.
    engine::Routine MoveMoneyEffect(E_PRICE_TYPE ePriceType, engine::Vec3 vecStart, engine::Vec3 vecDest,
                                    engine::Vec2 startSize, engine::Vec2 endSize, int64_t nPrice, float fSpeed = 3.0f,
                                    UIAction onPlayAni = {}, UIAction onComplete = {},
                                    std::function<void(engine::Node*)> onCreated = {}, bool bAddMoneyEff = true);
    // The flight time of a distance in UI pixels (kPixelsPerRootUnit to a root unit).
    static float MoneyFlightSeconds(float pixels, float fSpeed);
    engine::Node* MoneyEffectTemplate() const { return MoneyEffectParticleObj.Get(); }
    // The status bar screen's object on the COMMON layer; null when it is not open.
    engine::Node* StatusBarObject();
    static constexpr float kPixelsPerRootUnit = 320.0f;

    // ---- the normal input lock, while no common root answers ------------------------------------------------
    static void SetInputEnable(bool enable);
    static bool IsInputEnable();
    // Whether the puzzle scene is the current one (the board rather than the town).
    static bool IsInGameScene();
    static constexpr const char* kPuzzleScene = "VXGame";

    // ---- shared objects -------------------------------------------------------------------------------------
    engine::Node* DimmingPanelNode() const { return _dimmingPanel.Get(); }
    engine::UIPanel* DimmingPanel() const;
    // The veil itself: a full-screen dark widget under the top dimmed screen.
    engine::UIWidget* DimmingSprite() const;

    // Opens or closes the town's and the board's input by the screens standing now (also run
    // after every change of a layer).
    void RefreshInputGates();

    static constexpr int kSuperPanelDepth = 999;
    static constexpr float kBackWaitSeconds = 0.1f;

private:
    friend class UIBase;
    struct LayerList {
        std::vector<engine::Ref<engine::Node>> objects;
    };

    std::shared_ptr<const engine::Node> LoadTemplate(const std::string& resName, bool* fromBuiltIn);
    // The tail of every creation: a live screen node given its layer, blocker and clip.
    UIBase* PlaceUI(engine::Node* obj, E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode,
                    bool bIsPopupAni, bool bForcedToPopup);
    struct PreparedUI {
        std::string name;
        std::unique_ptr<engine::Node> copy;  // copied, not yet set up
        engine::Ref<engine::Node> live;      // set up, held back
        engine::RoutineHandle routine;
    };
    engine::Routine RunPreparation();
    // The prepared screen of that name taken out of its preparation, live; null when none.
    engine::Node* TakePrepared(const std::string& resName);
    void DropPrepared();
    PreparedUI _prepared;
    void MoveBackEntryToTop(const std::string& resName);
    // Placing's first step on every path: the empty back entries go, the name's own comes to the top.
    void TidyBackEntries(const std::string& resName);
    engine::Node* MakeInputBlocker(engine::Node* screen);
    void RefreshDepth(E_UI_LAYER layer);
    // An error message popup still waiting for the player's answer (its sender waits for it).
    static bool WaitsForAnswer(const engine::Node* screen);
    // The screen of a layer that takes the back key: a waiting error, else the last opened.
    engine::Node* TopOf(E_UI_LAYER layer);
    void Reserve(E_UI_LAYER layer, const std::string& resName);
    void Unreserve(E_UI_LAYER layer, const std::string& resName);
    engine::Routine CloseWithClip(engine::Ref<engine::Node> screen, float length);
    engine::Routine RunQueue();
    engine::Routine QuestCloseWaiter(UIAction next);
    bool CloseTopUI(E_UI_LAYER layer, int minCount);
    void BuildSharedObjects();
    std::vector<engine::Ref<engine::Node>>* List(E_UI_LAYER layer);
    const std::vector<engine::Ref<engine::Node>>* List(E_UI_LAYER layer) const;

    static inline engine::Ref<UIManager> _instance;
    static inline bool s_inputEnabled = true;
    static inline std::vector<std::function<bool()>> s_backKeyOwners;

    std::map<int, std::vector<engine::Ref<engine::Node>>> m_dicUIObj;
    std::map<int, std::vector<std::string>> m_dicUIReserved;
    engine::Ref<engine::Node> _superPanel;
    engine::Ref<engine::Node> _dimmingPanel;
    engine::Ref<engine::Node> _dimmingSprite;

    // message popups
    std::deque<std::shared_ptr<PopupData>> m_PopupDataQueue;
    bool isPopupOpening = false;
    bool m_bUseSuperPopup = false;

    // notices
    std::vector<std::shared_ptr<NoticeInfo>> m_NoticeList;

    // lobby states
    int eMainUIState = kMainIdle;
    double MoveTownUICloseTime = 0;
    // currency flight
    std::map<int, engine::Vec3> m_dicPricePos;
    engine::Ref<engine::Node> MoneyEffectParticleObj;

    // back-button stack and screen queue
    std::vector<BackButtonUIInfo> m_backButtonUIList;
    std::deque<ReservedUI> m_reservedUI;
    engine::RoutineHandle coReserved;
};
