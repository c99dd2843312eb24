#include "game/screens/stage/ui_stage_master_popup.h"

#include "content/Social.pb.h"
#include "engine/core/node.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/user_profile_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"

void UISkillInfo::Describe(engine::Type<UISkillInfo>& type) { type.Base<UIBase>(); }

void UISkillInfo::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Desc", YUUtils::GetText("text_straight_challenge_desc_17"));
    // The anchor's world place is taken as the balloon's local place, as the layouts expect.
    if (engine::Node* anchor = GetControl("Anchor_Desc"))
        if (auto* board = game::puzzle::GameUIControl::instance) anchor->SetLocalPosition(board->GetSKillInfoPos());
}

void UISkillInfo::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Background") OnCloseUI();
}

void UIStageMasterPopup::Describe(engine::Type<UIStageMasterPopup>& type) { type.Base<UIBase>(); }

void UIStageMasterPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_allclear_main_5"));
    SetLabelText("Label_SubTitle", YUUtils::GetText("text_allclear_main_2"));
    SetLabelText("Label_Period", YUUtils::GetText("text_allclear_main_3"));
    SetLabelText("Label_Desc", YUUtils::GetText("text_allclear_main_4"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    if (auto* me = UserProfileManager::instance().GetMyProfile()) {
        if (auto name = UserProfileUtility::DisplayName(me))
            SetLabelText("Label_UserName", UserProfileUtility::ToLimitedName(*name, kNameLength));
        SetPortrait(*me);
    }
    NetworkControl::RemoveCachedMessage<Velmor::Social::StageMasterPush>();
}

void UIStageMasterPopup::SetPortrait(const Velmor::Struct::UserProfile& profile) {
    auto* texture = YUUtils::FindComponent<engine::UITexture>(GetNode(), "Texture_Portrait");
    if (!texture) return;
    if (profile.profilephotodecoid() != 0) {
        // A decoration frame chosen as the photo: its thumbnail, when its row exists.
        if (auto picture = StageFlow::ProfileDecoThumbnail(profile.profilephotodecoid())) texture->SetTexture(picture);
        return;
    }
    auto me = profile;
    if (auto& download = UIHooks::Get().setTextureFromUrl) download(texture, UserProfileUtility::LargeImageUrl(&me));
}

void UIStageMasterPopup::SetInfo(int stageNo) { SetLabelText("Label_UserStage", engine::Format("Stage {0}", stageNo)); }

void UIStageMasterPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close") OnCloseUI();
}

MABREL_COMPONENT(UISkillInfo)
MABREL_COMPONENT(UIStageMasterPopup)
