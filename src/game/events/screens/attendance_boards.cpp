/*
 * Fills three gift boards from pushes in the push cache and closes them on their confirm buttons.
 * Each InitUI writes the fixed texts first and then looks up its push, so a board without one
 * still opens with its texts. The cookie board adds a second stage: it idles until its open button
 * starts the opening clip, the burst effect and the medal count in the status bar. The other two
 * boards choose between a sprite and a character texture by the type of the reward.
 */
#include "game/events/screens/attendance_boards.h"

#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/World.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/events/screens/event_clips.h"
#include "game/lobby/ui_main_status.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

std::string Count(int qty) { return engine::Format("x{0}", qty); }

// Does nothing when the node or its ClipPlayer is missing, so a template without the animation
// still works as a board.
void Play(engine::Node* root, const char* clip) {
    if (auto* clips = root ? root->GetComponent<engine::ClipPlayer>() : nullptr) clips->Play(clip);
}

}  // namespace

// ---- the fortune cookie ----------------------------------------------------------------------------

void UIAttendance::Describe(engine::Type<UIAttendance>& type) {
    // The two methods are registered under these strings so that the cookie's clips can reach them
    // by name; the strings have to stay in step with the clips.
    type.Base<UIBase>()
        .Method("LuckyTypePosition", &UIAttendance::LuckyTypePosition)
        .Method("ShowMoneyEff", &UIAttendance::ShowMoneyEff);
}

void UIAttendance::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Desc", YUUtils::GetText("text_post_attendance_disc_1"));
    SetLabelText("Label_DescLuckyDay", YUUtils::GetText("text_post_attendance_title_1"));
    SetLabelText("Button_Label_Open", YUUtils::GetText("text_post_attendance_btn"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    RefreshRewardObject();
    EventClips::Bind(GetNode());
    Play(GetControl("CookieRoot"), "UI_FortuneCookie_Idle");
}

void UIAttendance::RefreshRewardObject() {
    // Without the push the label keeps the text it has, and the row is still laid out below.
    if (auto push = PushCache::Get<Velmor::World::TodayKobbleGiftBoxPush>())
        SetLabelText("Label_RewardCount", Count(push->rewardpankoromedalqty()));
    // The row of the medal and its count is laid out at once, with the count's new width.
    if (engine::UILabel* count = GetLabel("Label_RewardCount")) count->PrintedSize();
    // Reposition has to come after the PrintedSize call above, whose result is dropped: it is made
    // only so that the label has measured its new text.
    engine::Node* table = GetControl("LuckyTable");
    if (auto* layout = table ? table->GetComponent<engine::UILayoutBase>() : nullptr) layout->Reposition();
}

void UIAttendance::LuckyTypePosition() {
    engine::Node* label = GetControl("Label_LuckyType");
    engine::Node* board = GetControl("Sprite_LuckyTypeBG");
    if (!label || !board) return;
    // The parent changes first, because the local position and scale that follow are relative to
    // it. Zero and one then put the label on the board's origin at the board's own scale.
    label->SetParent(board);
    label->SetLocalPosition(engine::Vec3(0, 0, 0));
    label->SetLocalScale(engine::Vec3(1));
}

void UIAttendance::ShowMoneyEff() {
    // The displayed count is set to the real count, not added to, so a call from a clip and one
    // from the click cannot count the medals twice. It is set before the bar is told to update.
    if (auto* user = UserDataManager::instance()) user->SetDisplayPankoroMedalCount(user->GetPankoroMedalCount());
    if (UIMainStatus::instance) {
        UIMainStatus::instance->UpdatePankoroMedal();
        UIMainStatus::instance->ShowAddMoney(E_PRICE_TYPE_PANKOROMEDAL);
    }
}

void UIAttendance::OnClicked(engine::Node* obj, int SlotNum) {
    // The base handler runs first; after it the name of the clicked node picks the action, so obj
    // must not be null.
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Open") {
        Play(GetControl("CookieRoot"), "UI_FortuneCookie_Open");
        if (engine::Node* eff = GetControl("Sprite_CookieOpenEff")) {
            // The effect node is switched on before its animator is started, and the completion
            // handler switches it off again, ready for another run.
            eff->SetActive(true);
            if (auto* burst = eff->GetComponent<engine::SpriteAnimator>()) {
                // The handler is set before Play, so that even a very short effect finds it in
                // place. It holds a Ref and tests it, because the node may be gone by the time the
                // effect ends.
                burst->SetCompletionHandler(engine::Callback<const std::string&>(
                    eff, [node = engine::Ref<engine::Node>(eff)](const std::string&) {
                        if (node) node->SetActive(false);
                    }));
                burst->Play("UI_FortuneCookie_OpenEff");
            }
        }
        // The medals the server granted count into the status bar as the cookie opens.
        ShowMoneyEff();
    } else if (name == "Button_Confirm") {
        OnCloseUI();
    }
}

// ---- the attendance event --------------------------------------------------------------------------

void UIAttendanceDaily::Describe(engine::Type<UIAttendanceDaily>& type) { type.Base<UIBase>(); }

void UIAttendanceDaily::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Desc", YUUtils::GetText("TEXT_EVENT_ATTENDANCE_1"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("text_attendance_1"));
    // Without its push the board shows its texts and no picture.
    SetActive("Sprite_Reward", false);
    SetActive("Texture_Char", false);
    auto push = PushCache::Get<Velmor::Event::Attendance_NotiPush>();
    if (!push) return;
    // This refers into the push, so the local push has to stay alive until the reward's last use
    // below.
    const auto& reward = push->reward();
    SetLabelText("Label_RewardCount", Count(reward.itemqty()));
    // Exactly one of the two pictures is shown: the texture for a character, the sprite for every
    // other item type.
    const bool character = reward.itemtype() == Velmor::Enum::CHARACTER_ITEM;
    SetActive("Sprite_Reward", !character);
    SetActive("Texture_Char", character);
    if (character)
        YUUtils::SetReward(GetNode(), reward.itemtype(), reward.itemsid(), reward.itemqty(), "Texture_Char", "", "",
                           true);
    else
        SetPriceTypeSprite(GetNode(), "Sprite_Reward", reward.itemtype(), reward.itemsid(), true);
    // The gift came with the town entry's answer, and the status bar has counted it since the
    // lobby came up: the board leaves the bar as it is, for a count taken back now would be
    // seen to fall and rise again.
}

void UIAttendanceDaily::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm") OnCloseUI();
}

// ---- the anniversary gift --------------------------------------------------------------------------

void UIAnniversaryAttendance::Describe(engine::Type<UIAnniversaryAttendance>& type) { type.Base<UIBase>(); }

void UIAnniversaryAttendance::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Desc", YUUtils::GetText("text_updatereward_2"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("text_updatereward_title"));
    SetLabelText("Label_RewardName", YUUtils::GetText("text_updatereward_1"));
    SetActive("Sprite_Reward", false);
    SetActive("Texture_Char", false);
    auto push = PushCache::Get<Velmor::Event::AnniversaryAttendance_NotiPush>();
    if (!push) return;
    const auto& reward = push->reward();
    // Only these two item types have a picture here. With any other type both nodes stay hidden,
    // as set above, and the board shows its texts alone.
    if (reward.itemtype() == Velmor::Enum::HEART_TREE_DECO_ITEM) {
        SetActive("Texture_Char", true);
        YUUtils::SetReward(GetNode(), reward.itemtype(), reward.itemsid(), 0, "Texture_Char", "", "", true);
    } else if (reward.itemtype() == Velmor::Enum::BADGE_DECO_ITEM) {
        SetActive("Sprite_Reward", true);
        SetSpriteName("Sprite_Reward", ItemUtil::GetBigSpriteName(&reward));
    }
}

void UIAnniversaryAttendance::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Confirm" || name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Info" && UIManager::Exists()) {
        // The guide opens additively on the popup layer, and this board is not closed for it.
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GuideBookBonusDeco", E_UI_CREATE_MODE_ADDITIVE);
    }
}

MABREL_COMPONENT(UIAttendance)
MABREL_COMPONENT(UIAttendanceDaily)
MABREL_COMPONENT(UIAnniversaryAttendance)
