#pragma once
// The room-decoration event: two themed rooms with numbered sticker positions. Tapping a
// position opens an inventory strip with its stickers; choosing one previews it, and its
// confirm button buys it with silver bells (after a question) or installs an owned one. The
// screen also counts what is owned, leads to the reward popup, shows the event's phase with
// a countdown and starts the event's stages. Opened by RequestEnter, made anew each time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Mission.pb.h"
#include "engine/core/callback.h"
#include "game/town_ui/room_deco_rows.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

class ScreenShot;

class UIRoomDeco : public UIBaseOf<UIRoomDeco> {
public:
    static void Describe(engine::Type<UIRoomDeco>& type);

    // One cell of the inventory strip.
    struct VariListInfo : UIListBaseInfo {
        ListRoomVariInfo* vari = nullptr;  // owned by the selected position
    };

    static constexpr int64_t twoDay = 172800000;
    static constexpr int64_t fiveDay = 432000000;
    static constexpr int kStripCells = 6;
    static constexpr float kStripLeft = -379;
    static constexpr float kPictureFit = 100;
    static constexpr float kBalloonTurnY = 170;
    static constexpr float kCloseDelay = 0.3f;
    static constexpr float kRoomClipMinWidth = 1136;
    static constexpr float kRoomClipHeight = 900;
    // The rooms' drawn size at the design's height (the grid's cells are a room's full size),
    // how fast they grow with a taller window (a window a third taller makes them half as big
    // again, taking two thirds of its extra height) and how far, and the room kept at the
    // list's ends.
    static constexpr float kRoomScale = 0.8f;
    static constexpr float kRoomCellWidth = 680;
    static constexpr float kRoomsGrowRate = 1.5f;
    static constexpr float kRoomsMaxGrow = 1.5f;
    static constexpr float kRoomsEdge = 18;
    // The strip's top edge above its anchor, the room between a place and the strip, a
    // place's half height and the rooms' rise in seconds.
    static constexpr float kStripTop = 140;
    static constexpr float kLiftMargin = 6;
    static constexpr float kPlaceHalf = 48;
    static constexpr float kLiftSeconds = 0.25f;
    // The strip's title ribbon stands this far from the strip's middle, left or right.
    static constexpr float kRibbonX = 300;
    // The rigs stand about 150 units tall: the friend fills a good part of its corner.
    static constexpr float kCharacterScale = 0.75f;
    // The rig of the main friend, whom a plain (costume-less) friend in the room stands for.
    static constexpr const char* kKobbleRig = "chara_bear";
    static constexpr int kAppearDepth = 22;
    static constexpr int kIdleDepth = 18;
    static constexpr float kBalloonSeconds = 3;

    // The theme of the last enter reply, sent back by the put, reward and stage requests.
    static inline int ThemeNo = 0;
    static inline int purchasedDecoCount = 0;
    static inline int roomDecoTotalCount = 0;

    static void RequestEnter();

    void InitUI() override;
    void Start() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The device's back key leaves the room as its close button does.
    void OnBackButtonClicked() override;
    // The status bar, counting silver bells, stands over the room.
    bool KeepsCommonUIOnTop() const override { return true; }

    void SetInfo(const Velmor::Mission::StickerDeco_EnterRes& res);
    void UpdateRoomCount(bool playAppear);
    void InitTexture();
    void InitRoom();
    void UpdateRoomInfo(ListRoomDecoInfo& deco);
    void SetDecoTexture(engine::Node* widget, std::string_view child, int variationId, float maximum);
    ListRoomDecoInfo* FindRoomDeco(int positionId);
    bool SelectRoomDeco(int positionId);
    void ShowRoomDecoInventory();
    void UpdateListItem(engine::Node* cell, UIListBaseInfo& info);
    void SelectVariation(engine::Node* cell, int key);
    void SetButtonState(engine::Node* cell, bool on);
    void RequestChangeVariation(int index);
    void ApplyVariation();
    void HideDecoInventory(bool changed);
    void SetCollider(bool enabled);

    // The strip's scroll position for the installed sticker at `key` of `count` cells.
    static float ScrollValueOf(int key, int count);
    // Whether an empty position glows: the first sticker is affordable with bells to spare.
    static bool Glows(int64_t money, int price) { return money > price; }

    // Phase, countdown and stage entry.
    static int silverNo() { return _silverNo; }
    static void set_silverNo(int count);
    void UpdateSilver();
    int stageNo() const { return _stageNo; }
    void set_stageNo(int stage);
    void UpdateRoomDeco();
    // Opens the status bar when it is not open and has it count silver bells.
    engine::Routine InitCommonStatus();
    void UpdateTime(bool active, int64_t remainMillis);
    void RequestGameStartPopup(int stage);
    void PlayHappy(ListRoomInfo& room);
    // The explanation over the room ("Popup_Info", when the template has one): its clip, the
    // full-screen catcher that closes it, and the info button's touch while it is open.
    void PlayAnimateInfoPopup(bool open);
    void CreateSpineCharacter(ListRoomInfo& room, bool left, bool playAppear);
    void PlaySkeletonAnimation(ListRoomInfo& room, const std::string& clip, std::function<void()> done, bool loop);
    bool canShowCamera() const { return _canShowCamera; }
    void set_canShowCamera(bool can);
    bool showCamera() const { return _showCamera; }
    // The room photo component of camera mode (the child "ScreenShot").
    ScreenShot* RoomPhoto();
    void set_showCamera(bool show);
    // Camera mode after the storage permissions are granted; the normal input lock covers
    // the questions.
    void RequestCamera();
    bool isDecoPurchasedOn() const { return _isDecoPurchasedOn; }
    void set_isDecoPurchasedOn(bool on);

    bool isActivated = false;
    bool isInfoPopupOpen = false;
    // The room photo component, stored at the first camera mode.
    engine::Ref<ScreenShot> screenshot;
    const std::vector<ListRoomInfo>& rooms() const { return lstRoom; }

private:
    // The input lock of a put: given back by its reply, its failure or the screen's end.
    void HoldPutInput(bool hold);
    engine::Routine CountDown(int64_t remainMillis, bool active);
    engine::Routine RunClip(size_t index, std::string clip, std::function<void()> done, bool loop);
    engine::Routine ShowBalloon(size_t index);
    engine::Routine OpenGate();
    engine::Routine ScrollStripTo(float value);
    // How far the rooms rise for the selected place: enough to bring it above the strip, never
    // past the top bar's foot; 0 when it stands clear already (a tall window).
    float RoomLift();
    void LiftRooms(float lift);
    // A window taller than the design's has room over and under the rooms: they grow with its
    // height, and a pair wider than the window starts at the first room and scrolls.
    void LayoutRooms();
    void PlaceStripRibbon();
    engine::Routine MoveRooms(float lift);
    void BindButton(engine::Node* node, int slot);
    void SetPlayLabel(bool existTryStage);

    std::map<int, std::string> dicTexture;  // sticker pictures (sprite names) by variation id
    std::vector<ListRoomInfo> lstRoom;
    std::unique_ptr<UIListBase> _listView = std::make_unique<UIListBase>();
    engine::Ref<engine::Node> _selectedVariObject;
    ListRoomDecoInfo* _selectedDecoInfo = nullptr;
    ListRoomVariInfo* _selectedListInfo = nullptr;
    bool _isInputEnabled = true;
    bool _putHoldsInput = false;  // a put is out, with the common input lock taken for it
    std::vector<std::function<void(bool)>> _actionSetPurchasedInfoOnOff;
    std::vector<std::function<void(bool)>> _actionSetButtonOnOff;
    bool _isDecoPurchasedOn = true;
    int _stageNo = 0;
    bool _existTryStage = false;
    bool _canShowCamera = false;
    bool _showCamera = false;
    std::shared_ptr<engine::RoutineHandle> _countdown;
    std::shared_ptr<engine::RoutineHandle> _roomsMove;
    float _roomsLift = 0;  // the rooms' current rise above their place in the layout
    float _cellRestY = 0;  // a strip cell's tap target's place in its cell
    static inline int _silverNo = 0;
};
