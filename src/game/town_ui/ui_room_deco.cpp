/*
 * Runs the screen on which a player fills the places of two rooms with stickers, starts event
 * stages and opens a photo mode. The server's enter answer creates the screen; SetInfo turns it
 * into rooms and places, and InitRoom builds widgets for them. A tapped place becomes
 * _selectedDecoInfo, which stays set while its sticker strip is open and decides what later taps
 * and answers act on. Browsing the strip only previews; the model changes when the server answers
 * a put, after which the place is redrawn and the totals are counted anew. Waits run as routines,
 * which look nodes up again or hold them weakly, since the screen may go meanwhile.
 */
#include "game/town_ui/ui_room_deco.h"

#include <algorithm>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "game/app/event_state_manager.h"
#include "game/app/my_application.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/content/clip_files.h"
#include "game/content/item_util.h"
#include "game/content/resource_manager.h"
#include "game/core/data_control.h"
#include "game/core/date_time.h"
#include "game/core/josa.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "game/net/network_manager.h"
#include "game/platform/screen_shot.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/town_ui/town_ui_hooks.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/town_ui/ui_room_deco_reward.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Node;

namespace {

// Keeps the owned-count toggle between openings; InitRoom reads it with a default of 1, so the
// counts show until the player turns them off.
constexpr const char* kPurchasedOnKey = "UIRoomDecoPurchasedOn";
// Stays 0 until the tutorial hook has returned true once.
constexpr const char* kGuideKey = "UIRoomDecoGuide";
// A place's selection, change and sparkle clips.
constexpr const char* kClipFile = "Assets/AssetBundles/Board_Atlas/roomdeco.clips.json";
// A count of stickers, owned of all, on the dark count pills of the balloons and the top bar.
constexpr const char* kCountFormat = "[FFF12E]{0}[FFFFFF]/{1}";
// Tint of a cell's "owned" word at rest; the next one is for the raised cell.
constexpr const char* kBlueText = "055AA5";
constexpr const char* kSelectedText = "DED54D";

// Accepts a null root and returns null for it, so lookups can be chained without a check at each
// step.
Node* Part(Node* root, std::string_view name) { return root ? root->FindDeep(name, true) : nullptr; }

// A part the prefab lacks is skipped silently, which lets one fill routine serve differing
// layouts.
void Show(Node* root, std::string_view name, bool on) {
    if (Node* n = Part(root, name)) n->SetActive(on);
}

// Does nothing when the node is absent or carries no label.
void Text(Node* root, std::string_view name, const std::string& text) {
    if (Node* n = Part(root, name))
        if (auto* label = n->GetComponent<engine::UILabel>()) label->SetText(text);
}

void PlaySound(const std::string& name) {
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayEffSound(name);
}

// RequestCamera takes this lock and has to give it back on each path its permission answers can
// take.
void LockInput(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(!locked);
}

// Without user data the balance reads 0, so anything with a price counts as too dear.
int64_t Money(int costType) {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GetMoney(static_cast<Velmor::Enum::ItemType>(costType)) : 0;
}

// Splits the time into days, hours and minutes and drops the seconds: 90,061,000 ms is 90,061 s,
// which gives 1 day, 1 hour, 1 minute. Negative time is held at zero, and the last minute reads as
// all zeros.
std::string Remaining(int64_t millis) {
    int64_t s = std::max<int64_t>(0, millis / 1000);
    return YUUtils::GetTextFormat("text_event_date_4", s / 86400, s / 3600 % 24, s / 60 % 60);
}

// Without sharing the photo component sends the standing room screen back out of camera mode.
const bool kCameraLeaveWired = [] {
    // Wired while the program's static objects are set up, so the hook captures no screen and
    // looks the current one up at each call.
    PhotoHooks::Get().leaveRoomCamera = [] {
        UIRoomDeco* room = UIRoomDeco::instance;
        // False tells the caller that no room stood to take the call.
        if (!room) return false;
        room->set_showCamera(false);
        return true;
    };
    // The value itself carries nothing; the constant exists so that its initializer runs.
    return true;
}();

}  // namespace

void UIRoomDeco::Describe(engine::Type<UIRoomDeco>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIRoomDeco)

// ---- opening ---------------------------------------------------------------------------------

void UIRoomDeco::RequestEnter() {
    // Checked here and again in the answer, because the manager can go while the request is out.
    if (!UIManager::Exists()) return;
    Velmor::Mission::StickerDeco_EnterReq req;
    // Theme 0 is sent, and the theme the server names in its answer is kept in ThemeNo, which
    // later goes out with each put.
    req.set_themeno(0);
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::StickerDeco_EnterRes>(
        req, {UIManager::instance(), [](const Velmor::Mission::StickerDeco_EnterRes& res) {
                  ThemeNo = res.themeno();
                  if (!UIManager::Exists()) return;
                  auto* screen = dynamic_cast<UIRoomDeco*>(UIManager::instance()->CreateUINow(
                      E_UI_LAYER_POPUP, "UI_RoomDeco", E_UI_CREATE_MODE_ADDITIVE, true));
                  // The screen is filled in the same callback, while the answer is still at hand.
                  if (screen) screen->SetInfo(res);
              }});
}

void UIRoomDeco::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Unlocked", GetText("TEXT_BUILDING_SETTING_8"));
    SetLabelText("Label_Apply", GetText("TEXT_DECO_SETTING_10"));
    SetLabelText("LabeL_Deco_Search", GetText("text_kobroom_main_6"));
    SetLabelText("LabeL_Deco_Count_Title", GetText("text_kobroom_main_5"));
    SetLabelText("Label_Stage_Desc", GetText("text_kobroom_main_1"));
    SetLabelText("Label_Camera_On", GetText("text_kobroom_main_2"));
    SetLabelText("LabeL_Info", GetText("text_kobroom_main_3"));
    SetLabelText("Label_Title", GetText("text_kobroom_name"));
    // The three selection fields are set and cleared as a group: the place, the sticker looked at
    // in its strip, and the cell that shows it.
    _selectedDecoInfo = nullptr;
    _selectedListInfo = nullptr;
    _selectedVariObject.Reset();
    _isInputEnabled = true;

    _listView->uiRoot = this;
    _listView->ListOriName = "ListViewOri";
    _listView->BtnName = "Variation";
    _listView->ListGridName = "Grid";
    _listView->ScrollViewName = "ListView";
    _listView->MaxObjectInPage = 10;
    // The list hands over the base type; UpdateListItem casts it back to VariListInfo and ignores
    // anything else.
    _listView->setInfo = [this](Node* cell, UIListBaseInfo& info) { UpdateListItem(cell, info); };
    // Where a cell's tap target stands in the cell: a highlighted cell rises from there.
    if (Node* ori = GetControl("ListViewOri"))
        if (Node* target = ori->FindDeep("SelectBuildingAnimRoot", true)) _cellRestY = target->LocalPosition().y;
    _listView->Init(GetControl("ListViewRoot"), 20);
    // The strip's bar follows its list and moves it.
    if (auto* view = _listView->GetScrollView())
        if (Node* bar = GetControl("ScrollBar"))
            if (auto* progress = bar->GetComponent<engine::UIProgressBar>()) view->SetScrollBars(progress, nullptr);
    // The strip stays hidden until ShowRoomDecoInventory opens it for a place.
    SetActive("Variation", false);
    // The room list clips at the window's width (never narrower than the base layout) and
    // leaves the rooms their full height.
    if (Node* box = GetControl("RoomListBox"))
        if (auto* panel = box->GetComponent<engine::UIPanel>()) {
            const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
            // A missing root counts as width 0, so the minimum width applies then too.
            const float width = std::max(root ? root->ActiveWidth() : 0.0f, kRoomClipMinWidth);
            const engine::Vec4 region(0, 0, width, kRoomClipHeight);
            if (panel->BaseClipRegion() != region) panel->SetBaseClipRegion(region);
        }

    set_showCamera(false);
    // The camera stays closed until UpdateRoomCount finds each room complete.
    set_canShowCamera(false);
    if (!DataControl::IsInstanceNull()) {
        DataControl* known = DataControl::instance();
        // The seen list is keyed by the app's version, so a version not yet in it counts as
        // unseen; a known one is not added twice.
        std::string version = MyApplication::version();
        if (!known->ContainData(DataControl::kRoomDeco, version)) known->AddData(DataControl::kRoomDeco, version);
    }
    if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(UIManager::kCommonShow, true);
    // Showing the bar set it back to plain bells; the room counts silver ones.
    StartRoutine(InitCommonStatus());
    // The hook is called only while the flag is 0, and the flag is stored only when the hook
    // reports success. A lesson that could not start is therefore tried again at the next opening.
    if (PlayerPrefsSecure::GetInt(kGuideKey, 0) == 0 && TownUiHooks::roomDecoTutorial &&
        TownUiHooks::roomDecoTutorial())
        PlayerPrefsSecure::SetInt(kGuideKey, 1);
    // Draws the reward mark from the push already cached, instead of waiting for the next one to
    // arrive.
    UpdateRoomDeco();
}

void UIRoomDeco::Start() {
    UIBase::Start();
    // OnDestroy removes this observer with the same message name, object and method; change both
    // places together, or the removal no longer matches.
    NetworkControl::AddMessageObserver(Velmor::Mission::StickerDecoIconPush::descriptor()->full_name(),
                                       engine::Callback<>(this, &UIRoomDeco::UpdateRoomDeco));
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayBGMSound("bgm_kobroom");
}

// A put holds the common root's UI input lock (the camera's permissions hold the normal one).
void UIRoomDeco::HoldPutInput(bool hold) {
    // The put's answer, its end callback and OnDestroy can each release the lock. Only the first
    // release passes this check, so the later ones cannot undo a lock that someone else has taken
    // since.
    if (hold == _putHoldsInput) return;
    _putHoldsInput = hold;
    if (VXCommon* root = VXCommon::Existing()) root->SetUIInputEnable(!hold);
}

void UIRoomDeco::OnDestroy() {
    // The typed base forgets the published instance: the lobby's room button reopens the room
    // only when none is left.
    UIBaseOf::OnDestroy();
    // A put still out when the screen goes: its callbacks are skipped, so the lock goes now.
    HoldPutInput(false);
    // Mirrors the registration in Start.
    NetworkControl::RemoveMessageObserver(Velmor::Mission::StickerDecoIconPush::descriptor()->full_name(),
                                          engine::Callback<>(this, &UIRoomDeco::UpdateRoomDeco));
    // Writes out the version that InitUI may have added to the seen list.
    if (!DataControl::IsInstanceNull()) DataControl::instance()->SaveAll();
    // However the room goes, the lobby's new-deco mark is redrawn from the seen list: the
    // room's opening put this version in it.
    if (UIMainMenu* menu = UIMainMenu::instance) menu->UpdateNewDeco();
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayBGMSound(Sound::TownMusic());
    // However the room goes (its close button, the back key, a lesson or the town closing
    // every screen), the town's status bar counts its usual bells again, not the room's
    // silver ones; a room stage's own screens put the silver back.
    if (UIMainStatus* status = UIMainStatus::instance; status && status->bellType() == E_MAIN_BELL_TYPE::SILVER)
        status->set_bellType(E_MAIN_BELL_TYPE::NORMAL);
}

// Gives the status bar its silver bells, creating the bar first if it is not there yet.
engine::Routine UIRoomDeco::InitCommonStatus() {
    if (!UIMainStatus::instance && UIManager::Exists())
        co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE, true,
                                                      false);
    // The instance is read afresh here because the wait above may have created it, or it may still
    // be missing.
    if (UIMainStatus* status = UIMainStatus::instance) status->set_bellType(E_MAIN_BELL_TYPE::SILVER);
}

// ---- filling ------------------------------------------------------------------------------------

void UIRoomDeco::SetInfo(const Velmor::Mission::StickerDeco_EnterRes& res) {
    // The two callback lists are emptied along with the rooms: their entries share ownership of
    // the old places and would go on switching widgets of the former fill.
    lstRoom.clear();
    _actionSetPurchasedInfoOnOff.clear();
    _actionSetButtonOnOff.clear();
    // Holds pointers into the answer, not copies, so it must not be used once res is gone.
    std::vector<const Velmor::Struct::StickerDecoPosition*> positions;
    for (const auto& p : res.stickerdecopositions()) positions.push_back(&p);
    // Both rooms get the whole list of positions along with their own number, 1 or 2.
    lstRoom.emplace_back(1, &positions);
    lstRoom.emplace_back(2, &positions);
    set_stageNo(res.stageno());
    set_silverNo(res.rewardsilverbellqty());
    // Gates RequestGameStartPopup; a later push can overwrite it in UpdateRoomDeco.
    isActivated = res.active();
    ThemeNo = res.themeno();
    for (auto& room : lstRoom)
        for (auto& [id, deco] : room.dicDeco) {
            // A shared copy keeps the place alive for as long as the two callbacks below exist.
            std::shared_ptr<ListRoomDecoInfo> held = deco;
            _actionSetPurchasedInfoOnOff.push_back([held](bool on) { held->ShowPurchasedInfo(on); });
            _actionSetButtonOnOff.push_back([held](bool on) { held->ShowDecoButton(on); });
        }
    // Without a period from the server the countdown falls back to the fixed phase lengths: twoDay
    // while the event is active, fiveDay while it is not. With a period it runs to the end of the
    // phase, or to the start of the next one.
    if (!res.has_period())
        UpdateTime(res.active(), res.active() ? twoDay : fiveDay);
    else
        UpdateTime(res.active(), res.active() ? res.period().remainmills() : res.period().startremainmills());
    SetPlayLabel(res.existtrystage());
    // On the first fill this sets only the numbers and the camera state: the rooms have no root
    // yet, so no friend can be made. InitRoom calls it again once the roots stand.
    UpdateRoomCount(false);
    // Has to come before InitRoom, whose UpdateRoomInfo takes the sprite names from this map.
    InitTexture();
    InitRoom();
}

// Collects the sprite name of each variation under its id, so that SetDecoTexture can draw a
// sticker without knowing its room or place. Should an id occur twice, the later entry wins.
void UIRoomDeco::InitTexture() {
    dicTexture.clear();
    for (auto& room : lstRoom)
        for (auto& [id, deco] : room.dicDeco)
            for (auto& v : deco->lstVariInfo) dicTexture[v.id] = v.strDecoSprite;
}

// Builds each room from its prefab and puts a copy of the place template into its numbered
// markers, then lays the rooms out and applies the saved toggle.
void UIRoomDeco::InitRoom() {
    ClipFiles::LoadOnce(kClipFile);
    Node* grid = GetControl("RoomGrid");
    Node* position = GetControl("goOrgDeco");
    // The template itself stays hidden; its copies are switched on one by one below.
    if (position) position->SetActive(false);
    auto* list = GetControl("RoomListBox") ? GetControl("RoomListBox")->GetComponent<engine::UIScrollView>() : nullptr;
    if (!grid || !position) return;
    if (grid->ChildCount() == 0) {
        for (size_t i = 0; i < lstRoom.size(); ++i) {
            ListRoomInfo& room = lstRoom[i];
            // The prefabs count from 1, so lstRoom[0] loads DecoRoom_1.
            const Node* source =
                ResourceManager::LoadTemplate(engine::Format("Assets/AssetBundles/UI_Deco/DecoRoom_{0}.prefab", i + 1));
            // A room whose prefab does not load keeps no root; the helpers that take a root accept
            // null, and the other rooms are still built.
            if (!source) continue;
            Node* made = engine::Instantiate(*source, grid);
            made->SetLocalScale(engine::Vec3(1));
            room.SetRoot(made);
            // The slot is the room's index from 0, which OnClicked checks against lstRoom before
            // use.
            if (Node* character = made->FindDeep("Button_Character")) BindButton(character, static_cast<int>(i));
            // A drag that begins on the room's picture is passed to the list, so the rooms can be
            // scrolled from there.
            if (Node* picture = made->FindDeep("Sprite_Room"))
                if (auto* drag = picture->GetComponent<engine::UIDragScrollView>()) drag->SetScrollView(list);
            // Markers are matched by order: the first entry of dicDeco goes to Deco_1, the second
            // to Deco_2. The number also advances past a missing marker, so the places after it
            // keep their own.
            int n = 1;
            for (auto& [id, deco] : room.dicDeco) {
                if (Node* marker = made->FindDeep(engine::Format("Deco_{0}", n))) {
                    Node* widget = engine::Instantiate(*position, marker);
                    widget->SetActive(true);
                    widget->SetLocalScale(engine::Vec3(1));
                    // The copy sits at the marker's origin, so the prefab's marker alone decides
                    // where the place stands.
                    widget->SetLocalPosition(engine::Vec3(0));
                    // The root must be set before UpdateRoomInfo, which returns at once without
                    // one.
                    deco->SetRoot(widget);
                    UpdateRoomInfo(*deco);
                }
                ++n;
            }
        }
    }
    // The grid first sets the rooms side by side in its own units; LayoutRooms then scales and
    // moves it as a whole.
    if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
    LayoutRooms();
    // Now that the roots exist, a first room that is already complete gets its friend, standing
    // idle without the entrance.
    UpdateRoomCount(false);
    // Comes last because the setter runs the callbacks of the places, whose widgets have to be
    // there to be switched.
    set_isDecoPurchasedOn(PlayerPrefsSecure::GetInt(kPurchasedOnKey, 1) > 0);
}

// Redraws one place from the model: its count, the balloon's direction and either the sticker or
// the empty mark. It runs when the place is built and again whenever its strip closes.
void UIRoomDeco::UpdateRoomInfo(ListRoomDecoInfo& deco) {
    Node* widget = deco.root();
    if (!widget) return;
    Text(widget, "Label_Balloon_Count", engine::Format(kCountFormat, deco.ownedCount(), deco.roomDecoTotalCount()));
    // The height is read from the marker, because the widget itself stands at zero inside it.
    if (widget->Parent() && widget->Parent()->LocalPosition().y > kBalloonTurnY) {
        if (Node* balloon = Part(widget, "Anchor_Deco_Balloon")) {
            balloon->SetLocalRotation(-90);
            balloon->SetLocalPosition(engine::Vec3(0, 20, 0));
        }
        // The count and its pill stay upright.
        for (const char* upright : {"Label_Balloon_Count", "Sprite_Balloon_CountBack"})
            if (Node* count = Part(widget, upright)) count->SetLocalRotation(90);
    }
    // A place that owns a sticker shows the one installed there; when the server names none
    // (or one not in the table), the first owned sticker by id stands there and counts as it.
    if (deco.ownedCount() > 0) {
        Show(widget, "Sprite_Bg", false);
        Show(widget, "Texture_Deco", true);
        ListRoomVariInfo* selected = deco.GetSelelcted();
        if (!selected)
            for (auto& v : deco.lstVariInfo)
                if (v.isPurchased) {
                    deco.SetSelected(v.id);
                    selected = &v;
                    break;
                }
        // A maximum of 0 keeps the sticker at its natural size in the room.
        if (selected) SetDecoTexture(widget, "Texture_Deco", selected->id, 0);
    } else {
        Show(widget, "Sprite_Bg", true);
        Show(widget, "Texture_Deco", false);
        // An empty place can glow, judged by the player's money against the cost of its first
        // variation; a place without variations never does.
        bool glow =
            !deco.lstVariInfo.empty() && Glows(Money(deco.lstVariInfo[0].costType), deco.lstVariInfo[0].costCount);
        Show(widget, "Sprite_Bg_Eff", glow);
    }
    // The slot carries the place's id, which SelectRoomDeco looks up after a tap.
    if (Node* button = Part(widget, "Button_Deco")) BindButton(button, deco.decoId());
}

// Counts both totals from zero, so it can be called after any change. A first room found complete
// gets its friend here, and playAppear chooses between the entrance and plain idling.
void UIRoomDeco::UpdateRoomCount(bool playAppear) {
    purchasedDecoCount = 0;
    roomDecoTotalCount = 0;
    bool all = true;
    for (size_t i = 0; i < lstRoom.size(); ++i) {
        ListRoomInfo& room = lstRoom[i];
        purchasedDecoCount += room.ownedCount();
        roomDecoTotalCount += room.roomDecoTotalCount();
        if (!room.hasAllDeco())
            all = false;
        else if (i == 0)
            CreateSpineCharacter(room, true, playAppear);  // only the first room has a friend
    }
    // The flag starts out true, so with no rooms at all it would still be true; the second test
    // keeps the camera closed in that case.
    set_canShowCamera(all && !lstRoom.empty());
    SetLabelText("LabeL_Deco_Count", engine::Format(kCountFormat, purchasedDecoCount, roomDecoTotalCount));
}

// Draws a variation's sprite on a child. An id missing from dicTexture leaves the old picture in
// place, and a positive maximum fits the sprite into a square of that side.
void UIRoomDeco::SetDecoTexture(Node* widget, std::string_view child, int variationId, float maximum) {
    auto found = dicTexture.find(variationId);
    if (found == dicTexture.end()) return;
    Node* target = Part(widget, child);
    auto* sprite = target ? target->GetComponent<engine::UISprite>() : nullptr;
    if (!sprite) return;
    sprite->SetSpriteName(found->second);
    // Takes the new sprite's natural size first, since the fit below is worked out from Size.
    sprite->MakePixelPerfect();
    if (maximum > 0) {
        engine::Vec2 size = sprite->Size();
        // The larger ratio decides. With a maximum of 100, a 200 by 100 sprite gives 2 and is
        // halved, while a 50 by 25 one gives 0.5 and is doubled. A sprite of size zero is left
        // unscaled.
        float over = std::max(size.x / maximum, size.y / maximum);
        if (over > 0) target->SetLocalScale(engine::Vec3(1 / over, 1 / over, 1));
    }
}

// Returns a plain pointer into the shared entry that the room owns, or null for an unknown id; it
// is good only while lstRoom keeps that entry.
ListRoomDecoInfo* UIRoomDeco::FindRoomDeco(int positionId) {
    for (auto& room : lstRoom)
        if (auto* found = room.dicDeco.Find(positionId)) return found->get();
    return nullptr;
}

// ---- the inventory strip ------------------------------------------------------------------------

bool UIRoomDeco::SelectRoomDeco(int positionId) {
    // While one place is open a tap on another is refused, and false keeps OnClicked from filling
    // the strip again. HideDecoInventory clears the selection and lifts the refusal.
    if (_selectedDecoInfo) return false;
    _selectedDecoInfo = FindRoomDeco(positionId);
    // Null when nothing is installed at the place; the strip then opens without a chosen cell.
    _selectedListInfo = _selectedDecoInfo ? _selectedDecoInfo->GetSelelcted() : nullptr;
    if (_selectedDecoInfo) _selectedDecoInfo->PlaySelectedAnim(true);
    return _selectedDecoInfo != nullptr;
}

// Turns the chosen cell's key into a scroll bar value from 0 to 1. With 10 cells, keys 0 to 2 give
// 0, keys 7 and up give 1, and key 4 gives (4 - 2) / (10 - 5) = 0.4.
float UIRoomDeco::ScrollValueOf(int key, int count) {
    if (count <= kStripCells) return 0.5f;
    if (key <= 2) return 0;
    if (key >= count - 3) return 1;
    // Reaching this line takes a key of at least 3 that is below count - 3, so count is at least 7
    // and the divisor at least 2.
    return std::max(static_cast<float>(key - 2) / static_cast<float>(count - 5), 0.0f);
}

// Fills the strip with the open place's variations, scrolls to the installed one, raises the rooms
// clear of the strip and slides it in. Needs a place chosen by SelectRoomDeco.
void UIRoomDeco::ShowRoomDecoInventory() {
    if (!_selectedDecoInfo) return;
    // HideDecoInventory turns the collider off for the slide out, so it has to be turned on again
    // at each opening.
    SetCollider(true);
    SetActive("Variation", true);
    _listView->Clear();
    int key = 0, chosen = 0;
    for (auto& v : _selectedDecoInfo->lstVariInfo) {
        auto info = std::make_shared<VariListInfo>();
        // The entry points into lstVariInfo, so that vector must not grow or shrink while the
        // strip is filled.
        info->vari = &v;
        // Has to be known before Refresh, because UpdateListItem compares each cell with
        // _selectedListInfo to find the chosen one.
        if (v.isSelected) {
            _selectedListInfo = &v;
            chosen = key;
        }
        _listView->AddInfo(key++, info);
    }
    _listView->Refresh(true);
    int count = key;
    if (Node* strip = GetControl("Variation"))
        if (Node* grid = Part(strip, "Grid")) {
            // Centring example: four cells 100 wide put the first cell's middle at -0.5 * 100 * 3
            // = -150, and the last then stands at +150.
            auto* layout = grid->GetComponent<engine::UIGrid>();
            // Up to six cells stand centred; more start at the strip's left edge.
            float centred = layout ? -0.5f * layout->cellWidth * static_cast<float>(count - 1) : 0.0f;
            grid->SetLocalPosition(
                engine::Vec3(count > kStripCells ? kStripLeft : centred, grid->LocalPosition().y, 0));
            if (layout) layout->Reposition();
        }
    // The strip's view keeps a long list at its left edge and a short one in its middle, where
    // a tap or a drag leaves it.
    if (auto* view = _listView->GetScrollView()) view->contentPivot.x = count > kStripCells ? 0.0f : 0.5f;
    if (Node* bar = GetControl("ScrollBar")) {
        // A strip whose stickers all stand in view has nothing to scroll: no bar under it.
        bar->SetActive(count > kStripCells);
        // The bar moves the list once the cells just filled are laid out, on the next frame.
        StartRoutine(ScrollStripTo(ScrollValueOf(chosen, count)));
    }
    // UpdateListItem has recorded the chosen cell by now, if there is one; it is shown raised with
    // its confirm button from the start.
    if (Node* cell = _selectedVariObject.Get()) SetButtonState(cell, true);
    // The rise is measured against the strip's anchor, not the strip itself, so it comes out right
    // although the strip has yet to slide in.
    LiftRooms(RoomLift());
    PlaceStripRibbon();
    if (Node* strip = GetControl("Variation"))
        if (auto* anim = strip->GetComponent<engine::ClipPlayer>()) anim->Play("UIRoomDeco_Up");
}

// Scales the rooms up on windows taller than the design and sets the grid's x so that the rooms
// stand centred, or start at the left edge when they do not fit.
void UIRoomDeco::LayoutRooms() {
    Node* grid = GetControl("RoomGrid");
    const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    if (!grid || !root) return;
    // The share by which the window is taller than the design: 1.2 times the height gives 0.2. A
    // shorter window gives a negative value, and the clamp below then keeps the growth at 1.
    const float taller = root->ActiveHeight() / engine::UIRoot::kDesignHeight - 1;
    const float grow = std::clamp(1 + taller * kRoomsGrowRate, 1.0f, kRoomsMaxGrow);
    const float scale = kRoomScale * grow;
    grid->SetLocalScale(engine::Vec3(scale, scale, 1));
    const float cell = kRoomCellWidth * scale;
    // Uses the same lower limit as the clip region set in InitUI, so the fit is judged by the
    // width that is really visible.
    const float clip = std::max(root->ActiveWidth(), kRoomClipMinWidth);
    // Width of the rooms together. Two cells of 500 make 1000; if that fits with both edges, the
    // first room's middle goes to (500 - 1000) / 2 = -250 and the second's to +250.
    const float pair = cell * static_cast<float>(grid->ChildCount());
    // The first room's middle: the pair centred while it fits, else the first room at the
    // list's left end.
    const float x = pair + 2 * kRoomsEdge <= clip ? (cell - pair) * 0.5f : -clip * 0.5f + kRoomsEdge + cell * 0.5f;
    const engine::Vec3 at = grid->LocalPosition();
    grid->SetLocalPosition(engine::Vec3(x, at.y, at.z));
    // The list returns to its start after the grid has moved.
    if (Node* box = GetControl("RoomListBox"))
        if (auto* list = box->GetComponent<engine::UIScrollView>()) list->ResetPosition();
}

// Works out how far the rooms must rise so that the open place clears the strip, limited so that
// their tops stay below the bar at the top of the screen. It moves nothing itself; LiftRooms does
// that.
float UIRoomDeco::RoomLift() {
    Node* place = _selectedDecoInfo ? _selectedDecoInfo->root() : nullptr;
    Node* anchor = GetControl("Anchor_Variation_Deco");
    Node* rooms = GetControl("Anchor_Rooms");
    Node* space = rooms ? rooms->Parent() : nullptr;
    if (!place || !anchor || !space) return 0;
    // Heights in the rooms' parent, as the rooms stand without any rise.
    auto height = [space](const Node& node, float y) { return space->WorldToLocal(node.LocalToWorld({0, y})).y; };
    const float stripTop = height(*anchor, kStripTop);
    // Subtracting _roomsLift makes the result independent of a rise already under way. With the
    // strip's top at -200, a margin of 20 and the place's foot at -260, the need is 80; once
    // raised by 80 the foot measures -180, less 80 is -260 again, and the need stays 80.
    float need = stripTop + kLiftMargin - (height(*place, -kPlaceHalf) - _roomsLift);
    // Start values far outside any layout; the tests against 1e8 below use them to tell that no
    // picture was measured.
    float roomsTop = -1e9f, roomsFoot = 1e9f;
    for (const auto& room : lstRoom)
        if (Node* picture = Part(room._goRoot.Get(), "Sprite_Room"))
            if (auto* widget = picture->GetComponent<engine::UIWidget>())
                for (engine::Vec2 corner : widget->WorldCorners()) {
                    roomsTop = std::max(roomsTop, space->WorldToLocal(corner).y - _roomsLift);
                    roomsFoot = std::min(roomsFoot, space->WorldToLocal(corner).y - _roomsLift);
                }
    // Where the window leaves a band above the rooms (a squarer one), the rooms' floor clears
    // the strip and its title ribbon as well, so that the strip covers neither. The strip may
    // still be sliding in: the ribbon is measured where it stands on the strip at rest.
    float coverTop = stripTop;
    if (Node* strip = GetControl("Variation"))
        if (Node* ribbon = Part(strip, "Ribbon_Strip"))
            if (auto* widget = ribbon->GetComponent<engine::UIWidget>())
                coverTop = std::max(coverTop, height(*anchor, ribbon->LocalPosition().y + widget->Height() * 0.5f));
    // The greater of the two needs wins: the place above the strip, or the rooms' floor above
    // strip and ribbon.
    if (roomsFoot < 1e8f) need = std::max(need, coverTop + kLiftMargin - roomsFoot);
    if (need <= 0) return 0;
    // Finds the lowest corner among the three top parts, the line the rooms must not cross.
    float barFoot = 1e9f;
    for (const char* name : {"Sprite_TimeBG", "Ribbon", "Button_Deco_Count"})
        if (Node* part = GetControl(name))
            if (auto* widget = part->GetComponent<engine::UIWidget>())
                for (engine::Vec2 corner : widget->WorldCorners())
                    barFoot = std::min(barFoot, space->WorldToLocal(corner).y);
    // Without both measurements there is no upper limit to hold to, so the rooms stay where they
    // are.
    if (roomsTop < -1e8f || barFoot > 1e8f) return 0;
    // With the bar's foot at 500, a margin of 20 and the rooms' top at 420, the rise ends at 60
    // even if 80 was needed. Rooms already too high get a limit of 0, and the inner max keeps the
    // clamp's bounds in order.
    return std::clamp(need, 0.0f, std::max(0.0f, barFoot - kLiftMargin - roomsTop));
}

// The strip's title ribbon stands at its top corner away from the place being chosen for, so
// that it never hides the place's preview.
void UIRoomDeco::PlaceStripRibbon() {
    Node* place = _selectedDecoInfo ? _selectedDecoInfo->root() : nullptr;
    Node* strip = GetControl("Variation");
    if (!place || !strip) return;
    // A place left of the strip's middle gives a negative x and puts the ribbon at +kRibbonX; any
    // other place puts it at -kRibbonX.
    const float side = strip->WorldToLocal(place->LocalToWorld({0, 0})).x < 0 ? 1.0f : -1.0f;
    for (const char* name : {"Ribbon_Strip", "Label_Unlocked"})
        if (Node* part = Part(strip, name)) {
            const engine::Vec3 at = part->LocalPosition();
            part->SetLocalPosition(engine::Vec3(side * kRibbonX, at.y, at.z));
        }
}

// Stops a move still running before starting the next, because two routines would both write
// _roomsLift. The new move sets out from wherever the rooms stand now.
void UIRoomDeco::LiftRooms(float lift) {
    if (_roomsMove) StopRoutine(*_roomsMove);
    _roomsMove = std::make_shared<engine::RoutineHandle>(StartRoutine(MoveRooms(lift)));
}

// Slides the rooms to the given rise, fast at first and slower towards the end.
engine::Routine UIRoomDeco::MoveRooms(float lift) {
    Node* rooms = GetControl("Anchor_Rooms");
    if (!rooms) co_return;
    engine::Ref<Node> held(rooms);
    const float from = _roomsLift;
    // The weak reference is tested on each frame, as the node can be destroyed during the wait.
    for (float t = 0; t < kLiftSeconds && held; t += engine::Time::Delta()) {
        const float k = t / kLiftSeconds;
        // Ease-out: at half the time k is 0.5 and the factor 1 - 0.25 = 0.75, so three quarters of
        // the way are already done.
        _roomsLift = from + (lift - from) * (1 - (1 - k) * (1 - k));
        held->SetLocalPosition(engine::Vec2(0, _roomsLift));
        co_await engine::NextFrame();
    }
    // The loop ends without a step at k = 1, so the exact target is set here.
    _roomsLift = lift;
    if (held) held->SetLocalPosition(engine::Vec2(0, lift));
}

engine::Routine UIRoomDeco::ScrollStripTo(float value) {
    co_await engine::NextFrame();
    // Looked up only after the wait, so no node pointer is carried across the frame.
    if (Node* bar = GetControl("ScrollBar"))
        if (auto* progress = bar->GetComponent<engine::UIProgressBar>()) progress->SetValue(value);
}

// Fills one cell for one of three cases: priced and owned, priced and not owned, or free. Both
// outer branches write the same parts, so whatever an earlier fill left in the cell is replaced.
void UIRoomDeco::UpdateListItem(Node* cell, UIListBaseInfo& base) {
    auto* info = dynamic_cast<VariListInfo*>(&base);
    if (!cell || !info || !info->vari) return;
    ListRoomVariInfo& v = *info->vari;
    if (Node* pic = Part(cell, "BuildingPic")) pic->SetLocalPosition(engine::Vec3(0, 5, 0));
    SetDecoTexture(cell, "BuildingPic", v.id, kPictureFit);
    // Compared by id; the match also records the cell, which SetButtonState and SelectVariation
    // need later.
    bool chosen = _selectedListInfo && _selectedListInfo->id == v.id;
    if (chosen) {
        _selectedVariObject = cell;
        Show(cell, "Sprite_Selected", true);
        Show(cell, "Sprite_NewBG", false);
    } else {
        Show(cell, "Sprite_Selected", false);
        Show(cell, "Sprite_NewBG", v.isNew());
    }
    // The confirm button starts hidden and is shown by SetButtonState on the raised cell only.
    Show(cell, "Button_BuyConfirm", false);
    SetLabelTint(cell, "Sprite_InStorage", ColorHex::ToColor(kBlueText));
    if (v.costCount > 0) {
        if (v.isPurchased) {
            Show(cell, "Sprite_PriceType", false);
            Text(cell, "Label_Price", "");
            Text(cell, "Sprite_InStorage", GetText("text_deco_setting_6"));
        } else {
            Show(cell, "Sprite_PriceType", true);
            SetSprite(cell, "Sprite_PriceType",
                      ItemUtil::GetSpriteName(static_cast<Velmor::Enum::ItemType>(v.costType), 0));
            Text(cell, "Label_Price", std::to_string(v.costCount));
            Text(cell, "Sprite_InStorage", "");
        }
        Show(cell, "Button_Buy", true);
        Show(cell, "Sprite_DotLine", true);
    } else {
        if (Node* pic = Part(cell, "BuildingPic")) pic->SetLocalPosition(engine::Vec3(0, -20, 0));
        Show(cell, "Sprite_PriceType", false);
        Text(cell, "Label_Price", "");
        // A free look is never bought: its cell carries no price and no "owned" word either.
        Text(cell, "Sprite_InStorage", "");
        Show(cell, "Button_Buy", false);
        Show(cell, "Sprite_DotLine", false);
    }
    // The slot is the variation's own index, which RequestChangeVariation searches for, and not
    // its key in the list.
    if (Node* confirm = Part(cell, "Button_BuyConfirm")) BindButton(confirm, v.index);
}

// Previews the tapped variation in the room and raises its cell. Nothing is bought or stored: if
// the strip is closed without a put, HideDecoInventory redraws the place from the model.
void UIRoomDeco::SelectVariation(Node* cell, int key) {
    if (!_selectedDecoInfo) return;
    auto* info = dynamic_cast<VariListInfo*>(_listView->GetInfo(key));
    // A second tap on the chosen cell changes nothing, so its raise is not played again.
    if (info && info->vari == _selectedListInfo) return;
    // Must run before _selectedVariObject changes: SetButtonState restores the frame sprites only
    // for the cell that is still recorded there.
    if (Node* previous = _selectedVariObject.Get(); previous && _selectedListInfo) SetButtonState(previous, false);
    _selectedVariObject = cell;
    _selectedListInfo = info ? info->vari : nullptr;
    if (info && info->vari) {
        Node* widget = _selectedDecoInfo->root();
        Show(widget, "Sprite_Bg", false);
        Show(widget, "Texture_Deco", true);
        SetDecoTexture(widget, "Texture_Deco", info->vari->id, 0);
    }
    SetButtonState(cell, true);
}

// Raises or lowers a cell and switches its confirm button and text tint. The frame sprites change
// only on the recorded cell, so the caller has to record a cell before raising it.
void UIRoomDeco::SetButtonState(Node* cell, bool on) {
    if (!cell) return;
    UIBuildingSetting::PlayCardMove(cell, on, _cellRestY);
    if (cell == _selectedVariObject.Get()) {
        SetSprite(cell, "Sprite_DotLine", on ? "frm_objectSelect_cell_line_02" : "frm_objectSelect_cell_line_01");
        SetSprite(cell, "Sprite_BuildingSelectBG", on ? "frm_objectSelect_cell_02" : "frm_objectSelect_cell_01");
    }
    Show(cell, "Button_BuyConfirm", on);
    SetLabelTint(cell, "Sprite_InStorage", ColorHex::ToColor(on ? kSelectedText : kBlueText));
}

// Handles the confirm button: refuses what the player cannot pay for, puts an owned sticker at
// once, and asks first with the price when the sticker has to be bought.
void UIRoomDeco::RequestChangeVariation(int index) {
    if (!_selectedDecoInfo) return;
    ListRoomVariInfo* v = nullptr;
    for (auto& candidate : _selectedDecoInfo->lstVariInfo)
        if (candidate.index == index) v = &candidate;
    if (!v) return;
    // ApplyVariation installs whatever this field holds, so it has to follow the button that was
    // pressed.
    _selectedListInfo = v;
    // Only a sticker not yet owned is checked: with 20 held and a price of 30 the message appears
    // and no request goes out.
    if (!v->isPurchased && Money(v->costType) < v->costCount) {
        MessagePopupManager::instance()->MessageBox(GetText("text_kobroom_poopup_4"));
        return;
    }
    // The question and the answer can both outlast the screen, hence the weak reference.
    engine::Ref<UIRoomDeco> self(this);
    // The ids are copied as plain numbers because the selection may have changed by the time put
    // or its answer runs.
    int positionId = _selectedDecoInfo->decoId();
    int decoId = v->id;
    auto put = [self, positionId, decoId] {
        if (!self) return;
        Velmor::Mission::StickerDeco_PutReq req;
        req.set_themeno(ThemeNo);
        req.set_stickerpositionid(positionId);
        req.set_stickerdecoid(decoId);
        self->HoldPutInput(true);
        Velmor::NetworkManager::Instance().Request<Velmor::Mission::StickerDeco_PutRes>(
            req,
            {self.Get(),
             [self, positionId, decoId](const Velmor::Mission::StickerDeco_PutRes&) {
                 if (self) self->HoldPutInput(false);
                 // An answer that arrives after the strip was closed, or after another place was
                 // opened, must not be applied to the present selection.
                 if (!self || !self->_selectedDecoInfo || self->_selectedDecoInfo->decoId() != positionId) return;
                 // Ownership is entered first, because ApplyVariation redraws the place by its
                 // owned count. The recount follows with the entrance on, for the case that this
                 // sticker completes the first room.
                 self->_selectedDecoInfo->SetPurchased(decoId);
                 self->ApplyVariation();
                 self->UpdateRoomCount(true);
             }},
            {self.Get(), [self](Velmor::RequestEnd) {
                 // Releases the lock when the request ends by this way instead; a release after
                 // the answer's own has no effect.
                 if (self) self->HoldPutInput(false);
             }});
    };
    if (v->isPurchased) return put();
    MessagePopupManager::instance()->PushMessage(YUUtils::GetTextFormat("text_kobroom_poopup_5", v->costCount),
                                                 UIAction(this, put));
}

// Installs the chosen variation in the model and closes the strip. It needs an open place: input
// goes off here, and only OpenGate, started by HideDecoInventory, turns it on again.
void UIRoomDeco::ApplyVariation() {
    _isInputEnabled = false;
    // Only a real change of the installed sticker plays the change animation; otherwise the place
    // is just deselected.
    bool changed = _selectedDecoInfo && _selectedListInfo && _selectedDecoInfo->SetSelected(_selectedListInfo->id);
    HideDecoInventory(changed);
}

// Closes the strip, with or without a put before it, and leaves no place selected.
void UIRoomDeco::HideDecoInventory(bool changed) {
    if (!_selectedDecoInfo) return;
    SetCollider(false);
    // Kept in a local because the selection is cleared further down.
    ListRoomDecoInfo* deco = _selectedDecoInfo;
    deco->SetKnown();
    // Redrawing from the model also takes back a preview that was never put.
    UpdateRoomInfo(*deco);
    if (changed)
        StartRoutine(deco->PlayChanged());
    else
        deco->PlaySelectedAnim(false);
    // Cleared before OpenGate starts, which reads an empty selection as leave to hide the strip.
    _selectedDecoInfo = nullptr;
    _selectedListInfo = nullptr;
    _selectedVariObject.Reset();
    SetActive("Anchor_Bottom_Deco", true);
    // Brings the rooms back down while the strip slides out.
    LiftRooms(0);
    StartRoutine(OpenGate());
}

engine::Routine UIRoomDeco::OpenGate() {
    if (Node* strip = GetControl("Variation")) {
        if (auto* anim = strip->GetComponent<engine::ClipPlayer>()) anim->Play("UIRoomDeco_Down");
    }
    co_await engine::Seconds(kCloseDelay);
    // A place tapped again during the slide has the strip open anew: it stays.
    if (!_selectedDecoInfo)
        if (Node* strip = GetControl("Variation")) strip->SetActive(false);
    // Ends the input stop that ApplyVariation began.
    _isInputEnabled = true;
}

void UIRoomDeco::SetCollider(bool enabled) { SetColliderEnabled("Variation", enabled); }

// Makes a node report its taps to OnClicked with the given slot. Components already there are
// reused, so redrawing a place or a cell can bind it again without adding a second set.
void UIRoomDeco::BindButton(Node* node, int slot) {
    if (!node) return;
    if (!node->GetComponent<engine::UIButton>()) node->AddComponent<engine::UIButton>();
    auto* relay = node->GetComponent<UIButtonBase>();
    if (!relay) relay = node->AddComponent<UIButtonBase>();
    relay->Manager = engine::Ref<Node>(GetNode());
    relay->SlotNumber = slot;
    // The node may outlive the screen, so the relay holds it weakly and drops taps once it is
    // gone.
    engine::Ref<UIBase> self(this);
    relay->onClicked = [self](Node* obj, int s) {
        if (UIBase* screen = self.Get()) screen->OnClicked(obj, s);
    };
    relay->Listen(*node->GetComponent<engine::UIButton>());
}

// Shows or hides the owned counts of the places. It does not save the choice; the button's handler
// in OnClicked does.
void UIRoomDeco::set_isDecoPurchasedOn(bool on) {
    _isDecoPurchasedOn = on;
    SetButtonSprite(&node(), "Button_OnOff", on ? "btn_200_decoRoom_decoFind_on" : "btn_200_decoRoom_decoFind_off");
    for (auto& show : _actionSetPurchasedInfoOnOff) show(on);
}

// ---- phase, countdown and stages ----------------------------------------------------------------

void UIRoomDeco::set_silverNo(int count) {
    _silverNo = count;
    // Redraws through the published instance, so nothing is drawn while there is none.
    if (instance) instance->UpdateSilver();
}

void UIRoomDeco::UpdateSilver() {
    // With no silver bells to win, the balloon is hidden and its text left as it was.
    if (_silverNo < 1) {
        SetActive("Anchor_Balloon", false);
        return;
    }
    SetActive("Anchor_Balloon", true);
    SetLabelText("Label_Play_Balloon_Count", engine::Format("x{0}", _silverNo));
    if (Node* table = GetControl("CustomTable"))
        if (auto* layout = table->GetComponent<engine::UIGrid>()) layout->Reposition();
}

void UIRoomDeco::set_stageNo(int stage) {
    _stageNo = stage;
    SetLabelText("Label_PlayStage", YUUtils::GetTextFormat("1.1.0_event_common_03", stage));
}

// Runs at opening and again on each icon push, and takes the event phase and the reward mark from
// the cached message. Without one the mark is hidden and the phase from SetInfo stands.
void UIRoomDeco::UpdateRoomDeco() {
    SetActive("Anchor_Eff", false);
    auto push = NetworkControl::GetCachedMessage<Velmor::Mission::StickerDecoIconPush>();
    if (!push) {
        SetActive("Sprite_Deco_Reward", false);
        return;
    }
    isActivated = push->active();
    SetActive("Sprite_Deco_Reward", push->existreward());
}

void UIRoomDeco::UpdateTime(bool active, int64_t remainMillis) {
    SetLabelText("Label_RemainTime_Desc", GetText(active ? "text_kobroom_popup_13" : "text_kobroom_popup_12"));
    // Stops the former countdown first, so that only one routine writes the time label.
    if (_countdown) StopRoutine(*_countdown);
    _countdown = std::make_shared<engine::RoutineHandle>(StartRoutine(CountDown(remainMillis, active)));
}

engine::Routine UIRoomDeco::CountDown(int64_t remainMillis, bool active) {
    // The end is fixed as a point in time and the rest computed anew each second, so late wake-ups
    // do not add up. A remainder of zero or less ends the loop at once.
    int64_t target = EpochMillis(TimeManager::UtcNow()) + remainMillis;
    while (true) {
        int64_t now = EpochMillis(TimeManager::UtcNow());
        if (now >= target) break;
        SetLabelText("Label_RemainTime", Remaining(target - now));
        co_await engine::Seconds(1);
    }
    // Moves the label on to the other phase with its fixed length: fiveDay after an active phase,
    // twoDay after a pause. UpdateTime stops this very routine, so the call has to stay last.
    // isActivated is not touched here.
    UpdateTime(!active, active ? fiveDay : twoDay);
}

// With a stage left to try, the play button names it; otherwise it shows the all-clear text, and
// OnClicked answers with a message instead of a stage.
void UIRoomDeco::SetPlayLabel(bool existTryStage) {
    _existTryStage = existTryStage;
    SetActive("Label_PlayStage", existTryStage);
    SetLabelText("Label_Play", GetText(existTryStage ? "text_game_play" : "text_minikob_allclear_1"));
    // The text moves down when the stage line shows with it and stands near the middle when alone.
    if (Node* play = GetControl("Label_Play"))
        play->SetLocalPosition(engine::Vec3(0, existTryStage ? -18.3f : 1.8f, 0));
}

void UIRoomDeco::RequestGameStartPopup(int stage) {
    // Outside the active phase no request is sent, only the message shown.
    if (!isActivated) {
        MessagePopupManager::instance()->MessageBox(GetText("text_kobroom_poopup_2"));
        return;
    }
    if (VXCommon* root = VXCommon::Existing()) root->setSelectMode(ZELT_StageType::ROOMDECO_STAGE);
    Velmor::Mission::StickerDeco_ReadyStageReq req;
    req.set_stageno(stage);
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::StickerDeco_ReadyStageRes>(
        req, {this, [this](const Velmor::Mission::StickerDeco_ReadyStageRes& res) {
                  // Any other result leaves the room as it is, without opening the start popup.
                  if (res.result() != Velmor::Mission::StickerDeco_ReadyStageRes::OK) return;
                  if (UserDataManager* user = UserDataManager::instance()) {
                      user->SetGameStartTime();
                      user->SetSelectStage(res.stageno());
                  }
                  PlaySound("sfx_004");
                  // "ui_gamestart" with UIGameStartRoomDeco set up for the event's stage.
                  UIGameStartRoomDeco::Open(_stageNo);
              }});
}

// ---- the room's friend ------------------------------------------------------------------------------

namespace {

// The skeleton the room's friend is drawn with: the main friend's rig for a plain character
// ("Normal_Character1".."5"), else the costume's own rig.
std::string RoomCharacterRig(const std::string& prefab) {
    return prefab.starts_with("Normal_Character") ? std::string(UIRoomDeco::kKobbleRig) : prefab;
}

// Null as long as the room has no friend.
engine::SkeletonAnimation* SkeletonOf(const ListRoomInfo& room) {
    return dynamic_cast<engine::SkeletonAnimation*>(room._anim.Get());
}

void SetRenderDepth(Node* root, int depth) {
    if (Node* texture = Part(root, "CharacterRenderTexture"))
        if (auto* widget = texture->GetComponent<engine::UIWidget>()) widget->SetDepth(depth);
}

}  // namespace

void UIRoomDeco::CreateSpineCharacter(ListRoomInfo& room, bool left, bool playAppear) {
    (void)left;  // the friend faces its own way
    Node* root = room._goRoot.Get();
    // UpdateRoomCount calls this on each recount, so an existing friend ends it here, as does a
    // room without a root.
    if (room._anim || !Part(root, "CharacterRenderTexture")) return;
    const std::string prefab = YUUtils::GetEquipFriendsPrefab(E_FRIENDS_INDEX_1);
    if (prefab.empty()) return;
    auto* portrait =
        SetSpineCharacterRenderTexture(root, "CharacterRenderTexture", RoomCharacterRig(prefab), kCharacterScale, true);
    Node* player = portrait ? portrait->Player() : nullptr;
    auto* skeleton = player ? player->GetComponentInChildren<engine::SkeletonAnimation>(true) : nullptr;
    if (!skeleton) return;
    // Stored only once a skeleton was found; after an earlier return the field stays empty and the
    // next recount tries again.
    room._anim = engine::Ref<engine::Object>(skeleton);
    // On opening the room the friend is simply there; the entrance is for the moment the room is
    // completed.
    if (!playAppear) return PlaySkeletonAnimation(room, "IDLE_1", {}, true);
    // The callback keeps the index, not the reference, because lstRoom may be refilled before the
    // clip ends. The subtraction requires room to be an element of lstRoom.
    size_t index = static_cast<size_t>(&room - lstRoom.data());
    engine::Ref<UIRoomDeco> self(this);
    if (Node* balloon = Part(root, "Popup_Balloon")) Text(balloon, "LabeL_Info", GetText("text_kobroom_main_7"));
    // The friend is drawn at another depth during its entrance and goes to kIdleDepth when the
    // clip is done.
    SetRenderDepth(root, kAppearDepth);
    PlaySkeletonAnimation(
        room, "APPEAR",
        [self, index] {
            if (!self || index >= self->lstRoom.size()) return;
            SetRenderDepth(self->lstRoom[index]._goRoot.Get(), kIdleDepth);
            self->PlaySkeletonAnimation(self->lstRoom[index], "IDLE_1", {}, true);
            self->StartRoutine(self->ShowBalloon(index));
        },
        false);
}

// Opens the friend's speech balloon, leaves it up for kBalloonSeconds and closes it, by clip where
// it has a player and by hiding it otherwise.
engine::Routine UIRoomDeco::ShowBalloon(size_t index) {
    Node* balloon = index < lstRoom.size() ? Part(lstRoom[index]._goRoot.Get(), "Popup_Balloon") : nullptr;
    engine::Ref<Node> held(balloon);
    if (!balloon) co_return;
    balloon->SetActive(true);
    auto* anim = balloon->GetComponent<engine::ClipPlayer>();
    if (anim) anim->Play("UIRazorivInfoPopupOpen");
    co_await engine::Seconds(kBalloonSeconds);
    // The balloon may have been destroyed during the wait.
    if (!held) co_return;
    if (auto* closing = held->GetComponent<engine::ClipPlayer>())
        closing->Play("UIRazorivInfoPopupClose");
    else
        held->SetActive(false);
}

void UIRoomDeco::PlaySkeletonAnimation(ListRoomInfo& room, const std::string& clip, std::function<void()> done,
                                       bool loop) {
    // A room runs one clip at a time. Stopping the former routine also drops its done callback, so
    // an interrupted clip starts no follow-up.
    if (room._coroutine) {
        StopRoutine(*room._coroutine);
        room._coroutine.reset();
    }
    if (!room._anim) return;
    size_t index = static_cast<size_t>(&room - lstRoom.data());
    room._coroutine =
        std::make_shared<engine::RoutineHandle>(StartRoutine(RunClip(index, clip, std::move(done), loop)));
}

engine::Routine UIRoomDeco::RunClip(size_t index, std::string clip, std::function<void()> done, bool loop) {
    engine::SkeletonAnimation* skeleton = index < lstRoom.size() ? SkeletonOf(lstRoom[index]) : nullptr;
    // Without a usable skeleton there is nothing to wait for, and done runs straight away.
    if (skeleton && skeleton->State() && !clip.empty()) {
        engine::TrackEntryPtr entry = skeleton->SetAnimation(0, clip, loop);
        engine::Ref<engine::SkeletonAnimation> held(skeleton);
        // A looping clip completes its first pass, as a single one its only one.
        while (entry && !entry->complete && entry->passes == 0 && held) co_await engine::NextFrame();
    }
    // The handle goes before done is called: done may start the next clip, which would otherwise
    // stop this routine while it runs, and a later reset would throw away the new clip's handle.
    if (index < lstRoom.size()) lstRoom[index]._coroutine.reset();
    if (done) done();
}

// Plays the tapped friend's voice and its happy clip, then returns it to idling. A room without a
// friend ignores the tap.
void UIRoomDeco::PlayHappy(ListRoomInfo& room) {
    if (!room._anim) return;
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayEffSound("kob_4", false, false, true);  // the friend's voice
    size_t index = static_cast<size_t>(&room - lstRoom.data());
    engine::Ref<UIRoomDeco> self(this);
    PlaySkeletonAnimation(
        room, "HAPPY",
        [self, index] {
            if (self && index < self->lstRoom.size())
                self->PlaySkeletonAnimation(self->lstRoom[index], "IDLE_1", {}, true);
        },
        false);
}

void UIRoomDeco::PlayAnimateInfoPopup(bool open) {
    if (Node* popup = GetControl("Popup_Info")) {
        // Switched on for closing too, so that the closing clip has something to play on.
        popup->SetActive(true);
        auto* clips = popup->GetComponent<engine::ClipPlayer>();
        // Without a player, or when the clip does not start, the popup is shown or hidden
        // directly.
        if (!clips || !clips->Play(open ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose")) popup->SetActive(open);
    }
    isInfoPopupOpen = open;
    // While the popup is open this touch area takes the closing tap and the info button takes
    // none.
    SetActive("Button_FullTouch", open);
    SetColliderEnabled("Button_Info", !open);
    PlaySound(open ? "sfx_001" : "sfx_002");
}

// The hint text and the camera button exclude each other: one of the two shows, depending on
// whether the rooms are complete.
void UIRoomDeco::set_canShowCamera(bool can) {
    _canShowCamera = can;
    SetActive("Label_Stage_Desc", !can);
    SetActive("CustomTable_Camera", can);
}

ScreenShot* UIRoomDeco::RoomPhoto() {
    Node* node = GetNode()->FindDeep("ScreenShot");
    return node ? node->GetComponent<ScreenShot>() : nullptr;
}

// Switches between the room's controls and the photo controls. The places' buttons go through the
// callbacks gathered in SetInfo, which are still empty when InitUI calls this.
void UIRoomDeco::set_showCamera(bool show) {
    _showCamera = show;
    for (auto& f : _actionSetButtonOnOff) f(!show);
    for (const char* name :
         {"Anchor_TopRight_Deco", "Anchor_Bottom_Deco", "Anchor_FullTouch_Deco", "Anchor_Variation_Deco"})
        SetActive(name, !show);
    SetActive("Anchor_ScreenShot_Deco", show);
    // Without a status bar the common bar is left alone; InitCommonStatus sets the bells once the
    // bar exists.
    if (!UIMainStatus::instance || !UIManager::Exists()) return;
    if (show) {
        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, false);
    } else {
        UIManager::instance()->SetCommonUIState(UIManager::kCommonShow, true);
        if (UIMainStatus* status = UIMainStatus::instance) status->set_bellType(E_MAIN_BELL_TYPE::SILVER);
    }
}

// Asks for the write permission, then the read one, and enters photo mode only when both are
// granted. Input stays locked from the first question to the last answer.
void UIRoomDeco::RequestCamera() {
    static constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* kRead = "android.permission.READ_EXTERNAL_STORAGE";
    LockInput(true);
    engine::Ref<UIRoomDeco> self(this);
    // The answers come whether or not the screen still stands: the lock goes with the last.
    YUUtils::CheckPermission(kWrite, [self](bool writable) {
        // A refusal here ends the chain, so the lock is released on this path as well.
        if (!writable) return LockInput(false);
        YUUtils::CheckPermission(kRead, [self](bool readable) {
            if (readable && self) {
                // The photo component is looked up and wired once; later visits to photo mode
                // reuse it.
                if (!self->screenshot)
                    if (ScreenShot* photo = self->RoomPhoto()) {
                        self->screenshot = engine::Ref<ScreenShot>(photo);
                        photo->SetComplete([self] {
                            if (self) self->set_showCamera(false);
                        });
                    }
                self->set_showCamera(true);
            }
            LockInput(false);
        });
    });
}

// ---- clicks ---------------------------------------------------------------------------------------

void UIRoomDeco::OnBackButtonClicked() {
    // Left by the key, the room is not reopened by the next return to the town (the bells
    // go back to the town's as the screen goes, see OnDestroy).
    EventStateManager::instance().customEventType.clear();
    UIBaseOf::OnBackButtonClicked();
}

// Routes taps by the node's name, so renaming a button in a prefab cuts it off from its action.
// What SlotNum means depends on the name: a place's id, a room's index, a key in the strip or a
// variation's index.
void UIRoomDeco::OnClicked(Node* obj, int SlotNum) {
    // Drops taps while the strip slides out after a put.
    if (!obj || !_isInputEnabled) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Deco_Count") {
        UIRoomDecoRewardPopup::RequestEnter();
    } else if (name == "Button_Info") {
        if (TownUiHooks::roomDecoTutorial) TownUiHooks::roomDecoTutorial();
    } else if (name == "Button_Setting_Close") {
        // Closes without a put, so the place falls back to its installed sticker.
        HideDecoInventory(false);
    } else if (name == "Button_Play") {
        if (!_existTryStage)
            MessagePopupManager::instance()->PushMessage(GetText("text_minikob_allclear_2"));
        else
            RequestGameStartPopup(_stageNo);
    } else if (name == "Button_Deco") {
        // The strip is filled only when the tap really chose a place; with one already open
        // nothing happens.
        if (SelectRoomDeco(SlotNum)) ShowRoomDecoInventory();
    } else if (name == "Button_Character") {
        if (SlotNum >= 0 && SlotNum < static_cast<int>(lstRoom.size())) PlayHappy(lstRoom[SlotNum]);
    } else if (name == "Button_Close") {
        // The town forgets the event return and the status bar counts its usual bells again.
        EventStateManager::instance().customEventType.clear();
        if (UIMainStatus* status = UIMainStatus::instance) status->set_bellType(E_MAIN_BELL_TYPE::NORMAL);
        OnCloseUI();
    } else if (name == "Button_OnOff") {
        set_isDecoPurchasedOn(!_isDecoPurchasedOn);
        // Stored after the setter has run, so the saved value is the new one that InitRoom reads
        // next time.
        PlayerPrefsSecure::SetInt(kPurchasedOnKey, _isDecoPurchasedOn ? 1 : 0);
        PlaySound(_isDecoPurchasedOn ? "sfx_001" : "sfx_002");
    } else if (name == "SelectBuildingAnimRoot") {
        SelectVariation(obj, SlotNum);
    } else if (name == "Button_Camera_On") {
        RequestCamera();
    } else if (name == "Button_BuyConfirm") {
        RequestChangeVariation(SlotNum);
    } else if (name == "Button_FullTouch") {
        if (isInfoPopupOpen) PlayAnimateInfoPopup(false);
    } else if (ScreenShot* photo = screenshot.Get()) {
        // Once stored, the photo component hears the names the room leaves (its buttons show
        // in camera mode).
        photo->OnClicked(obj);
    }
}
