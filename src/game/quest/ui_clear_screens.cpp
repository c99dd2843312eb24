/*
 * Builds the milestone screens of the quest story. A clear screen's InitUI runs InitClearScreen,
 * which turns the cached completion reply into reward rows, lays them out and picks picture clips
 * or clapping characters by world. Confirm starts GainRewards, which locks input, flies the
 * rewards, then unlocks and closes; flags remember what was switched off, so OnDestroy can undo
 * it. The episode banner, the clear screens and the stone popup read their subject from static
 * members, which must be set before InitUI runs. The other popups fill labels and close on their
 * buttons.
 */
#include "game/quest/ui_clear_screens.h"

#include "content/Mission.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/quest/quest_clips.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_utils.h"
#include "game/ui/screens.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_object_data.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;

namespace {

// A marker, not a count: AddReward shows the heart-maximum text for an amount of -1 and tests the
// amount alone, whatever the price type.
constexpr int kHeartMaxAmount = -1;
constexpr int kHeartMaxFontSize = 28;
constexpr float kCharacterScaleY = 1.2f;

// No flow of the game opens the produced-stones and all-quests popups; a quest step or a
// tester opens them by their template names.
const bool kNoticeOpeners = [] {
    // The opener copies just the pointer, which is enough because a string literal lives as long
    // as the program.
    for (const char* name : {"UI_PopupStoneProduced", "UI_PopupAllQuestComplete"})
        Screens::Register(name, [name](const Screens::Request&) {
            if (UIManager* ui = UIManager::instance())
                ui->CreateUINow(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE);
        });
    return true;
}();

// Looked up afresh on each call, since the bar can be removed while a screen is open; null without
// a manager or a bar.
UIBase* StatusBar() {
    UIManager* ui = UIManager::instance();
    return ui ? ui->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus") : nullptr;
}
// A picture of the quest sheet by its resource's base name; false when the sheet lacks it.
bool SetPicture(engine::Node* root, std::string_view name, const std::string& path) {
    const std::string frame = QuestTables::SheetPicture(path);
    return !frame.empty() && UIBase::SetSprite(root, name, frame) != nullptr;
}

}  // namespace

// ---- the two clear screens ------------------------------------------------------------------

void UIClearScreen::InitClearScreen(const char* firstSound) {
    UIBase::InitUI();
    Sound::Play(firstSound);
    if (auto& decoBells = QuestHooks::Get().showDecoBells) decoBells();
    Sound::Play("sfx_012");
    objRewardGroup = GetControl("RewardGroup");
    if (objRewardGroup) {
        objRewardSprite = objRewardGroup->FindDeep("Reward_Sprite", true);
        objRewardTexture = objRewardGroup->FindDeep("Reward_Texture", true);
    }
    // Both nodes are patterns, not rows: they stay hidden while AddReward clones one of them per
    // reward and activates the clone.
    if (objRewardSprite) objRewardSprite->SetActive(false);
    if (objRewardTexture) objRewardTexture->SetActive(false);
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
    if (auto res = NetworkControl::GetCachedMessage<Velmor::Mission::CompleteQuestRes>()) {
        for (const auto& reward : res->rewards())
            AddReward(ItemUtil::ToPriceType(reward.itemtype()), 0, reward.itemqty());
        // Taken out of the cache once read, so the next clear screen does not show these rewards
        // again.
        NetworkControl::RemoveCachedMessage<Velmor::Mission::CompleteQuestRes>();
    }
    // World type 1 or lower shows the clip pictures, a higher one the characters. Both calls are
    // made, so the group that is not wanted gets hidden.
    const bool secondWorld = WorldControl::worldType() > 1;
    UpdateClip(!secondWorld);
    UpdateCharacter(secondWorld);
    SetActive("Button_SnsEvent", false);
    // Comes after the last AddReward, because centring the line needs the total width of the rows.
    RefreshRewards();
    if (UIBase* bar = StatusBar()) {
        bar->SetClickable(false);
        // Set when there really was a bar to switch off, so OnDestroy gives back no more than was
        // taken.
        _holdsStatusBar = true;
    }
}

// Clones one reward row, fills it and adds its width to the running total; RefreshRewards does the
// placing. An icon 60 wide with a label 40 wide adds 60 + 40 + 10 + 15 = 125.
void UIClearScreen::AddReward(E_PRICE_TYPE reward_type, int id, int64_t nAmount) {
    if (reward_type == E_PRICE_TYPE_NONE) return;
    ClearHouseRewardInfo info;
    info.ePriceType = reward_type;
    engine::Node* parent = objRewardSprite ? objRewardSprite->Parent() : nullptr;
    const bool picture = reward_type == E_PRICE_TYPE_INGAME_ITEM || reward_type == E_PRICE_TYPE_BUILDING;
    engine::Node* source = picture ? objRewardTexture.Get() : objRewardSprite.Get();
    // The parent comes from the sprite pattern even for a picture row, so without that pattern no
    // reward gets a row.
    if (!source || !parent) return;
    engine::Node* row = YUUtils::MakeCloneObject(source, parent, true);
    row->SetActive(true);
    info.objReward = row;
    engine::UILabel* label = YUUtils::FindComponent<engine::UILabel>(row, "Label_Reward");
    if (picture) {
        std::string sprite;
        if (WorldObjectDataManager* data = WorldObjectDataManager::instance())
            sprite = data->GetSpriteNameByVariationId(id);
        auto* texture = SetSprite(row, "Texture_Reward", sprite);
        // The node's scale is multiplied in so that the layout works with the width as drawn, cut
        // to whole units.
        if (texture) info.nSprWidth = static_cast<int>(texture->Width() * texture->GetNode()->LocalScale().x);
        if (label) label->SetText(GetText("TEXT_CLEARHOUSE_1"));
    } else {
        info.nPriceValue = nAmount;
        info.sprReward = SetPriceTypeSprite(row, "Sprite_Reward", reward_type);
        if (info.sprReward)
            info.nSprWidth = static_cast<int>(info.sprReward->Width() * info.sprReward->GetNode()->LocalScale().x);
        if (label) {
            if (nAmount == kHeartMaxAmount) {
                // Bold in the current font; the markup carries the weight.
                label->SetText("[b]" + GetText("TEXT_USERLEVELUP_HEART_MAX") + "[/b]");
                label->SetFontSize(kHeartMaxFontSize);
            } else {
                label->SetText(std::to_string(nAmount));
            }
        }
    }
    // Measured after the text and font size are set, since both change the printed width.
    if (label) info.nLabelWidth = static_cast<int>(label->PrintedSize().x);
    nCurRewardWidth += info.nLabelWidth + info.nSprWidth + nRewardInnerSpace + nRewardOutterSpace;
    rewardInfoList.push_back(std::move(info));
}

// Centres the rows as one line around x = 0. Two rows of 125 make 250, less the last outer gap
// 235, so the line starts at -117.5: the first icon stands there, its label at -47.5, the second
// icon at 7.5, and the last label ends at 117.5.
void UIClearScreen::RefreshRewards() {
    if (rewardInfoList.empty()) return;
    // Drops the gap after the last row. This changes the running total itself, so the layout is
    // meant to run once per filled list; a second run would take off another 15.
    nCurRewardWidth -= nRewardOutterSpace;
    const float start = -nCurRewardWidth * 0.5f;
    nRemainRewardWidth = 0;
    for (const auto& info : rewardInfoList) {
        engine::Node* row = info.objReward.Get();
        if (!row) continue;
        const bool picture = info.ePriceType == E_PRICE_TYPE_INGAME_ITEM || info.ePriceType == E_PRICE_TYPE_BUILDING;
        engine::Vec3 base = row->LocalPosition();
        // The row goes to the origin and hands its y and z to the icon and label, so their x
        // values count from the parent's centre while the height is kept.
        row->SetLocalPosition(engine::Vec3(0, 0, 0));
        if (engine::Node* icon = YUUtils::FindGameObject(row, picture ? "Texture_Reward" : "Sprite_Reward")) {
            // A picture is placed by its middle, an icon by its left edge: with 80 units of width
            // starting at -50, the picture goes to -10 and the icon to -50.
            float x = start + nRemainRewardWidth + (picture ? info.nSprWidth * 0.5f : 0.0f);
            icon->SetLocalPosition(engine::Vec3(x, base.y, base.z));
        }
        nRemainRewardWidth += info.nSprWidth + nRewardInnerSpace;
        if (engine::Node* label = YUUtils::FindGameObject(row, "Label_Reward"))
            label->SetLocalPosition(engine::Vec3(start + nRemainRewardWidth, base.y, base.z));
        nRemainRewardWidth += info.nLabelWidth + nRewardOutterSpace;
    }
}

void UIClearScreen::UpdateCharacter(bool showCharacter) {
    SetActive("SpineGroup", showCharacter);
    if (!showCharacter) return;
    static const char* const kCharacters[] = {"Normal_Character1", "Normal_Character2", "Normal_Character3",
                                              "Normal_Character5", "Normal_Character4"};
    // Read with the same slot - 1 index as the names, so the two tables must keep the same order.
    // Slot 4 takes Normal_Character5 at 1.2, while slots 1 to 3 are mirrored by the minus sign.
    static const float kScaleX[] = {-1.2f, -1.2f, -1.2f, 1.2f, 1.2f};
    engine::Node* group = GetControl("SpineGroup");
    for (int slot = 1; slot <= 5 && group; ++slot) {
        engine::Node* node = YUUtils::FindGameObject(group, engine::Format("CharacterSlot ({0})", slot));
        if (!node) continue;
        auto* render = SetSpineCharacterRenderTexture(node, "Texture_Char", kCharacters[slot - 1], 0.7f, true);
        engine::Node* player = render ? render->Player() : nullptr;
        if (!player) continue;
        // The table's scale works on the picture's own: the render stands the character at
        // its portrait scale, and the table mirrors and enlarges it from there.
        const float portrait = player->LocalScale().y;
        // With a portrait scale of 0.5, slot 1 becomes -0.6 wide and 0.6 high.
        player->SetLocalScale(engine::Vec3(portrait * kScaleX[slot - 1], portrait * kCharacterScaleY, 1));
        if (auto* figure = player->GetComponentInChildren<WorldCharacter>(true)) {
            figure->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
            _clappers.emplace_back(player);
        }
    }
    if (!_clappers.empty()) StartRoutine(ClapNextFrame());
}

Routine UIClearScreen::ClapNextFrame() {
    co_await NextFrame();
    // The players are tested and their figures looked up again, since either may have gone during
    // the frame's wait.
    for (const auto& player : _clappers)
        if (auto* figure = player ? player->GetComponentInChildren<WorldCharacter>(true) : nullptr)
            figure->SetPlayerState(E_WORLDPLAYER_STATE_CLAP_LOOP, false);
}

void UIClearScreen::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (!obj || obj->Name() != "Button_Confirm") return;
    // Switched off before the routine starts, so a second tap cannot start another GainRewards and
    // fly the rewards twice.
    if (auto* collider = obj->GetComponent<engine::Collider>()) collider->SetEnabled(false);
    Sound::Play("sfx_029");
    StartRoutine(GainRewards());
}

Routine UIClearScreen::GainRewards() {
    if (VXCommon* common = VXCommon::Existing()) {
        common->SetInputEnable(false);
        _holdsInputLock = true;
    }
    co_await Seconds(0.1f);
    // Counts the flights still in the air. The flights belong to the manager and can outlast this
    // screen, so their callbacks share ownership of the counter instead of pointing into the
    // routine.
    auto count = std::make_shared<int>(0);
    UIManager* ui = UIManager::instance();
    for (const auto& info : rewardInfoList) {
        // Pictures have no flight; they just stay on the screen until it closes.
        if (!info.objReward || info.ePriceType == E_PRICE_TYPE_INGAME_ITEM || info.ePriceType == E_PRICE_TYPE_BUILDING)
            continue;
        engine::Node* icon = YUUtils::FindGameObject(info.objReward.Get(), "Sprite_Reward");
        if (!ui || !icon) continue;
        // Raised before the flight starts, so a flight that ends at once still finds its own count
        // to take off.
        ++*count;
        ui->StartRoutine(ui->MoveMoneyEffect(info.ePriceType, icon->Position(), ui->GetPricePos(info.ePriceType), 0,
                                             0.35f, {}, UIAction([count] { --*count; }), {}, true));
    }
    // Gives up after 600 frames, about ten seconds at 60 frames a second, so a flight that does
    // not report back cannot keep input locked for good.
    for (int guard = 0; *count > 0 && guard < 60 * 10; ++guard) co_await NextFrame();
    // The report froze the bar's counts for these flights; with none to fly (an episode that
    // gives nothing the bar counts) the counts come back here.
    if (UserDataManager* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    // Fetched again because the manager may have gone during the waits.
    if ((ui = UIManager::instance())) ui->ChangeCommonUIState(UIManager::kCommonHide);
    co_await Seconds(0.5f);
    // Unlocked before the close, so input does not depend on when the closed screen is destroyed.
    ReleaseInput();
    OnCloseUI();
}

// Gives the lock back once: the flag is cleared first, so the later call from OnDestroy does
// nothing after GainRewards has already released it, and a lock this screen does not hold is left
// alone.
void UIClearScreen::ReleaseInput() {
    if (!_holdsInputLock) return;
    _holdsInputLock = false;
    if (VXCommon* common = VXCommon::Existing()) common->SetInputEnable(true);
}

void UIClearScreen::OnDestroy() {
    // A screen taken away without its close (a scene change) leaves nothing switched off.
    ReleaseInput();
    // False after a normal close, which has already dealt with the bar.
    if (_holdsStatusBar)
        if (UIBase* bar = StatusBar()) bar->SetClickable(true);
    _holdsStatusBar = false;
    UIBase::OnDestroy();
}

void UIClearScreen::OnCloseUI() {
    UIBase::OnCloseUI();
    UIManager* ui = UIManager::instance();
    UIBase* bar = StatusBar();
    // A bar that came with this screen is removed; a bar that was there before is just hidden and
    // gets its taps back.
    if (m_bMadeCommonStatus) {
        if (ui && bar) ui->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
    } else if (bar) {
        // The bar goes with the screen; the quest's end brings it back with the lobby's menu.
        if (ui) ui->ChangeCommonUIState(UIManager::kCommonHide);
        bar->SetClickable(true);
    }
    // Cleared in either case, so OnDestroy does not touch the bar a second time.
    _holdsStatusBar = false;
}

void UIClearEpisode::InitUI() { InitClearScreen("kob_33"); }

void UIClearEpisode::UpdateClip(bool showClip) {
    SetActive("ClipGroup", showClip);
    if (!showClip) return;
    auto* master = SQLiteDataManager::instance().GetMasterData<ClearepisodedataMaster>();
    auto row = master ? master->Find(ClearedEpisodeIndex) : nullptr;
    // Without a row the group stays visible with whatever the template holds.
    if (!row) return;
    SetPicture(GetNode(), "Texture_Clip", row->pic_1);
    SetLabelText("Label_ClipText", GetText(row->text_1));
}

void UIClearHouse::InitUI() {
    // The shared set-up runs first; the title below is particular to the town screen.
    InitClearScreen("kob_17");
    if (auto* title = YUUtils::FindComponent<engine::UISprite>(GetNode(), "Sprite_Complete")) {
        title->SetSpriteName("imgTxt_clear_park");
        title->MakePixelPerfect();
    }
    SetLabelText("Label_Complete", GetText("text_clearhouse_title"));
}

void UIClearHouse::UpdateClip(bool showClip) {
    SetActive("ClipGroup", showClip);
    if (!showClip) return;
    auto* master = SQLiteDataManager::instance().GetMasterData<ClearhousedataMaster>();
    auto row = master ? master->Find(ClearedCharacterIndex) : nullptr;
    if (!row) return;
    const std::string pics[] = {row->pic_1, row->pic_2, row->pic_3};
    const std::string texts[] = {row->text_1, row->text_2, row->text_3};
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        // The folder is added here, while the episode screen uses its row's path as it stands. For
        // i = 1, pic_2 goes to Texture_Clip2.
        SetPicture(GetNode(), "Texture_Clip" + n, "episodepic/" + pics[i]);
        // An empty text leaves the template's label as it is.
        if (!texts[i].empty()) SetLabelText("Label_ClipText" + n, GetText(texts[i]));
    }
}

// ---- the episode banner -------------------------------------------------------------------------

void UIStartEpisode::InitUI() {
    UIBase::InitUI();
    // The row is optional: without it the banner still plays, with the template's texts and
    // picture.
    if (sqlData) {
        SetLabelText("Label_Episode", YUUtils::GetTextFormat("TEXT_QUEST_TITLE", sqlData->episodenum));
        SetLabelText("Label_EpisodeDesc", GetText(sqlData->text_1));
        SetPicture(GetNode(), "Texture_Episode", sqlData->pic_1);
    }
    engine::Node* root = GetControl("AnimRoot");
    animRoot = root ? root->GetComponent<engine::ClipPlayer>() : nullptr;
    if (!animRoot) return;
    // Must come before Play and Length, which ask for the clip by name.
    QuestClips::Register(*animRoot);
    animRoot->Play(QuestClips::kStartEpisode);
    // The delayed call holds a reference instead of a bare this, because the banner may be gone
    // before the clip's length has passed.
    engine::Ref<UIStartEpisode> self(this);
    Extension::DelayInvoke(
        [self] {
            if (self) self->OnCloseUINow();
        },
        animRoot->Length(QuestClips::kStartEpisode));
}

// ---- the notice popups -----------------------------------------------------------------------------------

void UIPopupAllClear::SetData(bool isTown) {
    (void)isTown;  // the system only shows the town form
    SetLabelText("LabelMessage (1)", GetText("text_fin_park_popup_1"));
    SetLabelText("LabelMessage (2)", GetText("text_fin_park_popup_2"));
    SetLabelText("LabelConfirm", GetText("cm_bt_ok"));
}

void UIPopupAllClear::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && obj->Name() == "ButtonConfirm") OnCloseUI();
}

void UIPopupAllQuestComplete::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Message", GetText("TEXT_UPDATE_NOTICE_1"));
    SetLabelText("Label_MessageDesc", GetText("TEXT_UPDATE_NOTICE_2"));
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
}

void UIPopupAllQuestComplete::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && (obj->Name() == "Close_Button" || obj->Name() == "Confirm_Button")) OnCloseUI();
}

void UIPopupAllStageComplete::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Message", GetText("text_update_notice_6"));
    SetLabelText("Label_MessageDesc", GetText("text_update_notice_7"));
    SetLabelText("Label_Recommend", GetText("TEXT_UPDATE_NOTICE_4"));
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
}

void UIPopupAllStageComplete::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (!obj) return;
    const std::string& name = obj->Name();
    // The recommend button does the same as the other two: it closes the popup.
    if (name == "Close_Button" || name == "Confirm_Button" || name == "Recommend_Button") OnCloseUI();
}

void UIPopupAllStageComplete::OnCloseUI() {
    UIBase::OnCloseUI();
    VXCommon* common = VXCommon::Existing();
    // Only a popup closed in the stage scene leads back to the town; in another scene the close is
    // all that happens.
    if (!common || common->currentScene() != "VXGame") return;
    common->MoveScene("VXWorld", engine::LoadMode::Single, [] {
        // Runs as the scene move's callback, so the manager is looked up then and not captured
        // beforehand.
        if (UIManager* ui = UIManager::instance()) ui->SetVisibleUI(E_UI_LAYER_COMMON, 0, true);
    });
}

void UIPopupStoneProduced::InitUI() {
    UIBase::InitUI();
    // The count is read here once, so a change made while the popup is open does not show.
    SetLabelText("Label_StoneCount", engine::Format("x {0}", m_nProducedStoneCount));
    SetLabelText("Label_Message", YUUtils::GetTextFormat("TEXT_STONE_SHOP_12", m_nProducedStoneCount));
}

void UIPopupStoneProduced::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && obj->Name() == "Confirm_Button") OnCloseUI();
}

MABREL_COMPONENT(UIClearScreen)
MABREL_COMPONENT(UIClearEpisode)
MABREL_COMPONENT(UIClearHouse)
MABREL_COMPONENT(UIStartEpisode)
MABREL_COMPONENT(UIPopupAllClear)
MABREL_COMPONENT(UIPopupAllQuestComplete)
MABREL_COMPONENT(UIPopupAllStageComplete)
MABREL_COMPONENT(UIPopupStoneProduced)
