/*
 * Builds the home choice from the friends table, one cloned entry per row, and carries a pick from
 * the tap to the town. InitUI loads the rows and the video surface; Start then clones the entries
 * and fills the id-keyed maps that the highlight, balloon and clip code look up later. Taps come
 * in through relays on the entries' buttons and are told apart in OnClicked by node name, with the
 * row id as slot. m_nSelectedCharacter is the shared state: -1 means no pick, and RefreshEffect
 * redraws the start button and the entries from it. Confirm holds input until a cancel, the move
 * to the town or OnDestroy gives it back.
 */
#include "game/characters/screens/ui_friends_select.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/video_player.h"
#include "game/characters/world_character.h"
#include "game/content/clip_files.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"

void UIFriendsSelect::Describe(engine::Type<UIFriendsSelect>& type) {
    type.Base<UIBase>()
        .Field("ambientSound", &UIFriendsSelect::ambientSound)
        .Field("videoPlayer", &UIFriendsSelect::videoPlayer)
        .Field("uiRoot", &UIFriendsSelect::uiRoot)
        .Method("OnMakeLetterCharacters", &UIFriendsSelect::OnMakeLetterCharacters);
}
MABREL_COMPONENT(UIFriendsSelect)

namespace {

constexpr int kQuestionId = 9;
// The first scale goes into the set-up of the live view, the second onto the "Character" node
// inside it, so an entry's friend is sized by both. The letter's friends share the first and use
// kLetterNodeScale for the second.
constexpr float kCharacterScale = 0.7f, kCharacterNodeScale = 1.2f;
constexpr float kLetterNodeScale = 1.8f, kLetterLift = 25;
constexpr int kLetterTextureSize = 256;
constexpr double kVideoStartDelay = 0.1;

// Without a VXCommon this is 0, which reads as a first visit: the first title, the first question
// and only the rows that allow a first choice.
int ClearedHouses() {
    VXCommon* root = VXCommon::Existing();
    return root ? root->GetClearedHouseCount() : 0;
}

// Empty parts are kept, so the result has at least one element: "a;b" gives two parts, "a;" gives
// "a" and an empty one, and an empty text gives one empty part. ShowMsgBalloon counts on that when
// it draws an index.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// std::stof throws when the text starts with no number or the number is out of range; both end as
// false with out unchanged. Text after the number is accepted, so "12px" reads as 12.
bool ReadFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The entry's own button is tapped to pick it.
void EntryTappable(engine::Node* entry, bool tappable) {
    if (auto* collider = entry->GetComponent<engine::Collider>()) collider->SetEnabled(tappable);
}

// Null at any step (no view, no player node, no WorldCharacter on it) comes back as null, so
// callers test only the result.
WorldCharacter* DisplayOf(UICharacterRenderTexture* view) {
    engine::Node* player = view ? view->Player() : nullptr;
    return player ? player->GetComponent<WorldCharacter>() : nullptr;
}

}  // namespace

// The entries' pick and idle clips come with the content: read once, then handed to the
// template's clip players.
void UIFriendsSelect::BindClips() {
    // The load has to come before the Awake calls, which hand the clips over. InitUI runs this
    // ahead of the cloning in MakeCharacterList.
    ClipFiles::LoadOnce("Assets/AssetBundles/Board_Atlas/friends_select.clips.json");
    for (auto* player : GetNode()->GetComponentsInChildren<engine::ClipPlayer>(true)) player->Awake();
}

// ---- rules ---------------------------------------------------------------------------------------

bool UIFriendsSelect::IsOpen(const FriendsdataSQLData& row, int clearedHouses) {
    // With no house cleared a row needs available_firsttime and a complete_house_num of 0 at most.
    // With one house cleared available_firsttime no longer matters, but a row that asks for 2
    // houses stays closed.
    return row.open != 0 && (row.available_firsttime != 0 || clearedHouses >= 1) &&
           clearedHouses >= row.complete_house_num;
}

std::string UIFriendsSelect::LockedSprite(int id) {
    // The number is padded to two digits: id 3 gives "img_friendsHomeSelect_locked_03".
    return id == kQuestionId ? "img_friendsHomeSelect_locked_question"
                             : engine::Format("img_friendsHomeSelect_locked_{0:00}", id);
}

// -1 marks an id without a timer, such as a closed entry; 0 is an open entry whose balloon is at
// rest.
float UIFriendsSelect::BalloonTimer(int id) const {
    auto it = m_dicMsgBalloonCounter.find(id);
    return it == m_dicMsgBalloonCounter.end() ? -1 : it->second;
}

// ---- creation -----------------------------------------------------------------------------------

void UIFriendsSelect::InitUI() {
    if (auto* friends = SQLiteDataManager::instance().GetMasterData<FriendsdataMaster>()) {
        // The local table is read only while the list is empty; rows that are already there are
        // reused.
        if (friends->GetDataList().Size() == 0) friends->GetDataAllFromLDB();
        for (const auto& [key, row] : friends->GetDataList())
            if (auto data = std::dynamic_pointer_cast<const FriendsdataSQLData>(row)) m_dicFriendsData[data->id] = data;
    }
    // The status bar would sit over the title: the choice is made without it, and a flow that
    // brings the bar back meanwhile (the farewell's quest ending under this screen) sees it
    // hidden again on the next frame.
    if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, false);
    // The listener only raises a flag and leaves the hiding to Update, so the bar's state is not
    // changed again from inside its own notification. The hide itself raises no new flag, because
    // only kCommonShow counts.
    UIManager::s_onCommonUIState.Add(engine::Callback<int>(this, [this](int state) {
        if (state == UIManager::kCommonShow) _statusBarShown = true;
    }));
    BindClips();
    const int cleared = ClearedHouses();
    SetLabelText("Label_SelectFriends",
                 GetText(cleared >= 1 ? "TEXT_FRIENDSSELECT_TITLE_2" : "TEXT_FRIENDSSELECT_TITLE"));
    SetLabelText("Label_MsgBalloon", GetText("TEXT_FRIENDSSELECT_GUIDE"));
    if (cleared == 0) SetActive("LeftBotAnchor", false);
    SetActive("VideoGroup", true);

    // The clip's surface fills the screen's active height at the window's aspect: the root the
    // template names, else the one the screen stands under.
    if (!uiRoot) uiRoot = engine::Ref<engine::UIRoot>(engine::UIRoot::Find(GetNode()));
    const float activeHeight = uiRoot ? uiRoot->ActiveHeight() : engine::UIRoot::kDesignHeight;
    const engine::Vec2 screen = engine::Renderer::ScreenSize();
    // The width follows the window's aspect: an active height of 540 in a 1920 by 1080 window
    // gives 540 / 1080 * 1920 = 960. A window height of 0 gives width 0, and then no target is
    // created.
    const int width = screen.y > 0 ? static_cast<int>(activeHeight / screen.y * screen.x) : 0;
    const int height = static_cast<int>(activeHeight);
    if (width > 0 && height > 0) videoTarget = engine::RenderTexture::Create(width, height);
    if (engine::Node* surface = GetControl("Texture_Video")) {
        if (auto* texture = surface->GetComponent<engine::UITexture>(); texture && videoTarget) {
            texture->SetRenderTexture(videoTarget);
            texture->SetSize({static_cast<float>(width), static_cast<float>(height)});
        }
        // The surface stays hidden until PlayPreparedVideo shows it, so no empty rectangle covers
        // the entries before a clip runs.
        surface->SetActive(false);
    }
    // A player named by the template is kept; only without one is the component on "VideoGroup"
    // taken. With neither, taps on the clip buttons do nothing.
    if (!videoPlayer)
        if (engine::Node* group = GetControl("VideoGroup"))
            videoPlayer = engine::Ref<VideoPlayer>(group->GetComponent<VideoPlayer>());
    if (videoPlayer) {
        videoPlayer->playbackSpeed = 1;
        videoPlayer->targetTexture = videoTarget;
        videoPlayer->prepareCompleted = {this, &UIFriendsSelect::OnPreparedVideo};
        // The end of a clip takes the same way out as the skip button, so a clip runs once and the
        // entries come back.
        videoPlayer->loopPointReached = {this, [this] {
                                             engine::Log::Info("EndReached!");
                                             StopVideo();
                                         }};
        // A clip that cannot be prepared leaves the buttons as they were.
        videoPlayer->errorReceived = {this, [this] { SetVideoButtonsTappable(true); }};
    }
}

void UIFriendsSelect::Start() {
    // Placed in a scene, the screen joins the main layer itself; made by the manager, it is
    // listed already. No opening animation: the entries are the screen's own entrance.
    if (UIManager::Exists() && UIManager::instance()->GetUIBase(E_UI_LAYER_MAIN, Name()) != this)
        UIManager::instance()->AddUI(E_UI_LAYER_MAIN, GetNode(), false);
    // These nodes have to be found before MakeCharacterList, which returns at once when the grid
    // node or the entry template is missing. A missing UIGrid only skips the final layout.
    CharacterGroup = engine::Ref<engine::Node>(GetControl("CharacterGrid"));
    if (CharacterGroup)
        gridCharacterGroup = engine::Ref<engine::UIGrid>(CharacterGroup->GetComponent<engine::UIGrid>());
    objCharacterOri = engine::Ref<engine::Node>(GetControl("CharacterOri"));
    // The template itself is hidden; each clone is switched on at the end of its own set-up.
    if (objCharacterOri) objCharacterOri->SetActive(false);
    if (!ambientSound.empty()) Sound::Loop(ambientSound);
    // The list comes first because RefreshEffect walks the created entries to put them in their
    // idle look and to set the start button.
    MakeCharacterList();
    RefreshEffect();
}

// Clones in ascending id order, as the map iterates by key. Start calls it once; another call
// would add a second set of clones under the grid and point the maps at those.
void UIFriendsSelect::MakeCharacterList() {
    if (!CharacterGroup || !objCharacterOri) return;
    auto* user = UserDataManager::instance();
    const int cleared = ClearedHouses();
    for (const auto& [id, row] : m_dicFriendsData) {
        engine::Node* entry = engine::Instantiate(*objCharacterOri, CharacterGroup.Get(), false);
        if (!entry) continue;
        entry->SetLocalScale({1, 1, 1});
        // The prefix is part of the click handling: OnClicked recognises a pick by "Friends_", so
        // both places must change together.
        entry->SetName("Friends_" + std::to_string(id));
        // The balloon is made invisible through its alpha and not switched off, which lets
        // ShowMsgBalloon fade it in with a tween.
        if (engine::Node* balloon = YUUtils::FindGameObject(entry, "MsgBalloon"))
            if (auto* widget = balloon->GetComponent<engine::UIWidget>()) widget->SetAlpha(0);

        // Closed rows get a view too; their "Texture_Char" is switched off further down. A row
        // without a view is left out of the map, and RefreshEffect then skips its character.
        if (auto* view = SetSpineCharacterRenderTexture(entry, "Texture_Char", row->spinepath, kCharacterScale, true)) {
            m_dicRenderTexCharacter[id] = engine::Ref<UICharacterRenderTexture>(view);
            if (auto* texture = YUUtils::FindComponent<engine::UITexture>(entry, "Texture_Char")) {
                texture->SetSize({static_cast<float>(row->char_size), static_cast<float>(row->char_size)});
                texture->SetDepth(row->tex_depth);
            }
            if (engine::Node* player = view->Player())
                if (engine::Node* character = player->FindDeep("Character", true))
                    character->SetLocalScale({kCharacterNodeScale, kCharacterNodeScale, 1});
        }

        // The row id is used directly as the town type, so the table's ids have to match that
        // enum. Without user data no home counts as completed.
        const bool completed = user && user->GetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(id));
        const bool open = IsOpen(*row, cleared);
        if (open) {
            SetEnableSpr(entry, "Sprite_Locked", false);
            for (const char* shown : {"Texture_Char", "EffectPos", "Sprite_Opened"}) SetEnable(entry, shown, true);
            // The clip's button wherever the row names a clip; one that cannot be played gives
            // the buttons back (errorReceived).
            SetEnable(entry, "Button_VideoClip", !row->movie_url.empty());
            SetEnable(entry, "Sprite_LockedChar", false);
            SetEnable(entry, "Sprite_CompleteFlag", completed);
            if (auto* land = SetSprite(entry, "Sprite_Opened", engine::Format("img_friendsHomeSelect_land_{0:00}", id)))
                land->MakePixelPerfect();
            // The position is written as "x;y": "-40;120" puts the balloon at x -40, y 120.
            // Anything but two readable numbers keeps the template's place.
            const std::vector<std::string> at = Split(row->msgballoon_pos, ';');
            float x = 0, y = 0;
            if (at.size() == 2 && ReadFloat(at[0], x) && ReadFloat(at[1], y))
                if (engine::Node* balloon = YUUtils::FindGameObject(entry, "MsgBalloon"))
                    balloon->SetLocalPosition({x, y, 0});
            // A completed home is not picked again; its clip still plays.
            if (completed) EntryTappable(entry, false);
            // This gives the id a timer at rest. ShowMsgBalloon starts only timers that exist, and
            // Update leaves one at 0 alone.
            m_dicMsgBalloonCounter[id] = 0;
        } else {
            SetEnable(entry, "Texture_Char", false);
            SetEnable(entry, "Sprite_LockedChar", true);
            if (auto* locked = SetSprite(entry, "Sprite_LockedChar", LockedSprite(id))) locked->MakePixelPerfect();
            for (const char* hidden : {"EffectPos", "Sprite_CompleteFlag", "Sprite_Opened", "Button_VideoClip"})
                SetEnable(entry, hidden, false);
            EntryTappable(entry, false);
        }
        SetEnable(entry, "SelectedEffect", false);
        ReportClicks(entry, id);
        entry->SetActive(true);
        // Both maps hold the same node: the clip buttons are switched through the first, the
        // highlight and balloons work through the second, so an entry has to be in both.
        m_dicFriendsObj[id] = engine::Ref<engine::Node>(entry);
        m_dicCreatedCharacter[id] = engine::Ref<engine::Node>(entry);
    }
    // The layout runs once, after every clone has been added and switched on.
    if (gridCharacterGroup) gridCharacterGroup->Reposition();
}

// The entry's button and its clip button report to the screen with the row id as slot.
void UIFriendsSelect::ReportClicks(engine::Node* entry, int id) {
    // The relays call back through this reference and test it first, so a tap does not depend on a
    // bare pointer to the screen.
    engine::Ref<UIBase> screen(this);
    for (engine::UIButton* button : entry->GetComponentsInChildren<engine::UIButton>(true)) {
        engine::Node* node = button->GetNode();
        auto* relay = node->GetComponent<UIButtonBase>();
        // A relay that is already on the button is reused, so one tap is not reported by two of
        // them.
        if (!relay) relay = node->AddComponent<UIButtonBase>();
        relay->Manager = engine::Ref<engine::Node>(GetNode());
        // Both buttons of an entry carry the same slot: the slot tells the row, the node's name
        // tells the action.
        relay->SlotNumber = id;
        relay->onClicked = [screen](engine::Node* obj, int slot) {
            if (screen) screen->OnClicked(obj, slot);
        };
        relay->Listen(*button);
    }
}

// ---- highlight and balloons ----------------------------------------------------------------------

void UIFriendsSelect::RefreshEffect() {
    VXCommon* root = VXCommon::Existing();
    // These are the two cases in which Confirm goes on: a pick, or no pick with everything
    // cleared. The rule here and the one there have to agree, or the button would look live and do
    // nothing.
    const bool canStart = m_nSelectedCharacter != -1 || (root && root->IsAllCleared(0));
    SetButtonSprite(GetNode(), "Button_Start", canStart ? "btn_friendsHomeSelect_on" : "btn_friendsHomeSelect_dim");
    SetEnableCollider(GetNode(), "Button_Start", canStart);
    // Every entry is set again on each call, so the entry picked before falls back to idle without
    // having to be remembered.
    for (const auto& [id, entry] : m_dicCreatedCharacter) {
        if (!entry) continue;
        const bool picked = id == m_nSelectedCharacter;
        if (engine::Node* anim = YUUtils::FindGameObject(entry.Get(), "SelectAnimRoot"))
            PlayAnimation(anim, picked ? "UI_FriendsSelect_friends_selected" : "UI_FriendsSelect_friends_idle");
        SetEnable(entry.Get(), "SelectedEffect", picked);
        auto view = m_dicRenderTexCharacter.find(id);
        // An entry without a live view still gets its clip and effect above; only the character's
        // state is skipped.
        if (view == m_dicRenderTexCharacter.end()) continue;
        if (WorldCharacter* display = DisplayOf(view->second.Get())) {
            display->SetPlayerState(picked ? E_WORLDPLAYER_STATE_HAPPY : E_WORLDPLAYER_STATE_IDLE_1, false);
            if (picked)
                engine::Log::Info("SetPlayerState HAPPY PlayerID = {}", id);
            else
                engine::Log::Info("SetPlayerState IDLE PlayerID = {}", id);
        }
    }
}

// Fades a balloon in or out. Showing it also draws a line of text and starts the timer; hiding
// leaves the timer alone, since Update has already run it down to 0.
void UIFriendsSelect::ShowMsgBalloon(int id, bool show) {
    auto entry = m_dicCreatedCharacter.find(id);
    if (entry == m_dicCreatedCharacter.end() || !entry->second) return;
    engine::Node* balloon = YUUtils::FindGameObject(entry->second.Get(), "MsgBalloon");
    if (!balloon) return;
    auto* tween = balloon->GetComponent<engine::TweenAlpha>();
    // The tween is added once and then reused. Its range is set before the reset, so the fade
    // starts from the new value.
    if (!tween) tween = balloon->AddComponent<engine::TweenAlpha>();
    tween->duration = kBalloonFade;
    tween->from = show ? 0.0f : 1.0f;
    tween->to = show ? 1.0f : 0.0f;
    tween->ResetToBeginning();
    tween->PlayForward();
    if (!show) return;
    if (auto row = m_dicFriendsData.find(id); row != m_dicFriendsData.end()) {
        const std::vector<std::string> lines = Split(row->second->msgballoon_vari, ';');
        // The number of lines is not a valid index, so the draw relies on an excluded upper bound:
        // three lines give index 0, 1 or 2. Split returns at least one part, which keeps the range
        // from being empty.
        const std::string& key = lines[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lines.size())))];
        SetLabelText(balloon, "Label_Balloon", GetText(key));
    }
    // A repeated pick starts the full time again. The loop below shortens only timers that still
    // run: one at 0 belongs to a hidden balloon, and a fade-out starts at alpha 1, so it would
    // flash up.
    if (auto timer = m_dicMsgBalloonCounter.find(id); timer != m_dicMsgBalloonCounter.end())
        timer->second = kBalloonSeconds;
    // Only one balloon stays: the others fade out shortly.
    for (int other = 0; other <= kBalloonIds; ++other)
        if (auto it = m_dicMsgBalloonCounter.find(other); other != id && it != m_dicMsgBalloonCounter.end())
            if (it->second > 0) it->second = kBalloonHandover;
}

void UIFriendsSelect::Update() {
    if (_statusBarShown && UIManager::Exists()) {
        // The flag is cleared before the bar is hidden, so a show that comes in during or after
        // the call is still noticed on a later frame.
        _statusBarShown = false;
        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, false);
    }
    const float delta = engine::Time::Delta();
    for (int id = 0; id <= kBalloonIds; ++id) {
        auto it = m_dicMsgBalloonCounter.find(id);
        if (it == m_dicMsgBalloonCounter.end()) continue;
        const float before = it->second;
        it->second = std::max(0.0f, before - delta);
        // This fires only on the frame the timer reaches 0. With 0.01 left and a frame of 0.016
        // the value becomes 0 and the balloon fades; on the next frame 0 stays 0 and nothing
        // happens.
        if (before != it->second && it->second == 0) ShowMsgBalloon(id, false);
    }
}

// ---- clicks --------------------------------------------------------------------------------------

void UIFriendsSelect::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Start") return Confirm();
    if (name.rfind("Friends_", 0) == 0) {
        // The slot is the row id that ReportClicks stored. It has to be set before RefreshEffect
        // below, which reads it.
        m_nSelectedCharacter = SlotNum;
        if (auto row = m_dicFriendsData.find(SlotNum); row != m_dicFriendsData.end()) {
            // The ambient loop ends with the first pick and is started only in Start, so it stays
            // off after a cancelled question.
            if (!ambientSound.empty()) Sound::Stop(ambientSound);
            Sound::Play(row->second->sound_selected);
            ShowMsgBalloon(SlotNum, true);
        }
        return RefreshEffect();
    }
    if (name == "Button_StartSelection") {
        SetLabelText("Label_SelectFriends", GetText("TEXT_FRIENDSSELECT_TITLE"));
        return;
    }
    if (name == "Button_VideoClip") {
        auto row = m_dicFriendsData.find(SlotNum);
        // An entry without a clip has nothing to play: the buttons stay as they are.
        if (!videoPlayer || row == m_dicFriendsData.end() || row->second->movie_url.empty()) return;
        // The buttons go off before the clip is prepared, so no second clip can be asked for while
        // one loads or plays. StopVideo or the error callback turns them on again.
        SetVideoButtonsTappable(false);
        videoPlayer->source = VideoPlayer::Source::Url;
        videoPlayer->url = row->second->movie_url;
        videoPlayer->Prepare();
        return;
    }
    if (name == "Button_Skip") return StopVideo();
}

// The question with the row's words; OK leaves for the town, cancel clears the pick. With
// every opened home cleared and nothing picked, the start goes straight to the town.
void UIFriendsSelect::Confirm() {
    VXCommon* root = VXCommon::Existing();
    auto row = m_dicFriendsData.find(m_nSelectedCharacter);
    // -1 has no row, so this branch also takes the start without a pick. If homes are still left
    // to clear, the tap is ignored.
    if (row == m_dicFriendsData.end()) {
        if (m_nSelectedCharacter == -1 && root && root->IsAllCleared(0)) {
            HoldInput(true);
            MoveOn();
        }
        return;
    }
    HoldInput(true);
    const std::string& key = ClearedHouses() == 0 ? row->second->text_selected : row->second->text_selected_again;
    // Without a popup no callback could end the hold, so it is given back at once.
    if (!MessagePopupManager::Exists()) return HoldInput(false);
    // The OK callback comes first and the cancel callback second, while the button texts are
    // passed cancel first. OK leaves input held; MoveOn or the routine it starts releases it.
    MessagePopupManager::instance()->PushMessage(GetText(key), {this, [this] { MoveOn(); }},
                                                 {this,
                                                  [this] {
                                                      HoldInput(false);
                                                      // The pick is cleared before the refresh, which
                                                      // reads it to drop the highlight and, unless
                                                      // everything is cleared, dim the start button.
                                                      m_nSelectedCharacter = -1;
                                                      RefreshEffect();
                                                  }},
                                                 GetText("cm_bt_cancel"), GetText("cm_bt_ok"), false,
                                                 E_MSG_POPUP_STATE_OKCANCEL);
}

// Over a standing town (a town's ending quest opened the screen) the screen only closes: the
// town's ending flow waits for it and goes on to the next town's door and opening. Elsewhere
// the town scene is loaded.
void UIFriendsSelect::MoveOn() {
    if (WorldControl::instance() && UIManager::Exists()) {
        HoldInput(false);
        // This must be set before RemoveUI: OnDestroy reads it to decide whether the status bar
        // stays hidden.
        _toStandingTown = true;
        UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, GetNode(), false);
        return;
    }
    StartRoutine(PreloadWorldScene());
}

engine::Routine UIFriendsSelect::PreloadWorldScene() {
    VXCommon* root = VXCommon::Existing();
    if (!root) co_return;
    root->ShowLoadingAni();
    // One frame passes between showing the loading animation and the scene move, so the animation
    // can appear first. The root is looked up again after the wait.
    co_await engine::NextFrame();
    HoldInput(false);
    if (VXCommon* common = VXCommon::Existing()) common->MoveScene("VXWorld", engine::LoadMode::Single);
}

void UIFriendsSelect::OnCloseUI() { UIBase::OnCloseUI(); }

void UIFriendsSelect::OnDestroy() {
    HoldInput(false);
    // The screen's breeze goes with it, also when it closes before a friend was picked.
    if (!ambientSound.empty()) Sound::Stop(ambientSound);
    // Handed back to a standing town, the bar stays away through the next town's door and
    // opening (the ending flow shows it with the lobby); it takes taps again either way.
    if (UIManager::Exists())
        UIManager::instance()->SetCommonUIState(_toStandingTown ? UIManager::kCommonHide : UIManager::kCommonShow,
                                                true);
    UIBaseOf<UIFriendsSelect>::OnDestroy();
}

void UIFriendsSelect::HoldInput(bool hold) {
    // Only a change is passed on. Repeated releases from MoveOn, the preload and OnDestroy
    // therefore do not switch on input that this screen did not hold.
    if (hold == _inputHeld) return;
    _inputHeld = hold;
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(!hold);
}

// ---- clips ---------------------------------------------------------------------------------------

void UIFriendsSelect::SetVideoButtonsTappable(bool tappable) {
    for (const auto& [id, entry] : m_dicFriendsObj)
        if (entry) SetEnableCollider(entry.Get(), "Button_VideoClip", tappable);
}

void UIFriendsSelect::OnPreparedVideo() {
    engine::Log::Info("OnPreparedVideo!");
    StartRoutine(PlayPreparedVideo());
}

engine::Routine UIFriendsSelect::PlayPreparedVideo() {
    // The surface is shown only after this short delay, right before playing. The player is tested
    // again because it may have gone during the wait.
    co_await engine::Seconds(kVideoStartDelay);
    SetActive("Texture_Video", true);
    if (videoPlayer) videoPlayer->Play();
}

// This is the common end for the skip button and the clip's own end. Without a player it still
// hides the surface and gives the clip buttons back.
void UIFriendsSelect::StopVideo() {
    if (videoPlayer) {
        videoPlayer->Stop();
        videoPlayer->ReleaseTarget();
    }
    SetActive("Texture_Video", false);
    SetVideoButtonsTappable(true);
}

// ---- the letter's three friends ------------------------------------------------------------------

void UIFriendsSelect::OnMakeLetterCharacters() {
    struct Letter {
        const char* texture;
        const char* character;
        E_WORLDPLAYER_STATE state;
    };
    static constexpr Letter kLetters[] = {
        {"Texture_LetterChar_L", "Travel_Zorri_Sunglass", E_WORLDPLAYER_STATE_TALK_LOOP},
        {"Texture_LetterChar_L2", "Normal_Vix", E_WORLDPLAYER_STATE_IDLE_1_LOOP},
        {"Texture_LetterChar_R", "Travel_Tobbo_suitcase", E_WORLDPLAYER_STATE_IDLE_3_LOOP},
    };
    // A missing texture node skips only its own friend; the others are still made.
    for (const Letter& letter : kLetters) {
        engine::Node* node = GetControl(letter.texture);
        if (!node) continue;
        node->SetActive(true);
        auto* view = SetSpineCharacterRenderTexture(GetNode(), letter.texture, letter.character, kCharacterScale, true);
        if (auto* texture = node->GetComponent<engine::UITexture>())
            texture->SetSize({static_cast<float>(kLetterTextureSize), static_cast<float>(kLetterTextureSize)});
        if (!view) continue;
        if (engine::Node* player = view->Player())
            if (engine::Node* character = player->FindDeep("Character", true)) {
                engine::Vec3 p = character->LocalPosition();
                // The lift is added to the character's present height: one at y 10 ends at 35.
                character->SetLocalPosition({p.x, p.y + kLetterLift, p.z});
                character->SetLocalScale({kLetterNodeScale, kLetterNodeScale, 1});
            }
        if (WorldCharacter* display = DisplayOf(view)) {
            display->SetSkin(FriendsSkinType::SHADOW);
            display->SetPlayerState(letter.state, false);
        }
    }
}
