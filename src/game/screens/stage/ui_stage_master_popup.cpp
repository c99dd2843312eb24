#include "game/screens/stage/ui_stage_master_popup.h"

#include <algorithm>
#include "content/Social.pb.h"

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/user_profile_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"

namespace {
// The balloon's size in the template, and the room it keeps from the window's edges.
constexpr engine::Vec2 kBalloonSize{320, 120};
constexpr float kMargin = 12;

// The camera that draws a node: one kept to its own subtree first (the screens' camera).
engine::Camera* CameraOf(const engine::Node& node) {
    for (engine::Camera* camera : engine::Camera::All())
        if (camera->Subtree() && camera->Sees(node)) return camera;
    return engine::Camera::ForNode(node);
}
}  // namespace

void UISkillInfo::Describe(engine::Type<UISkillInfo>& type) { type.Base<UIBase>(); }

void UISkillInfo::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Desc", YUUtils::GetText("text_straight_challenge_desc_17"));
}

void UISkillInfo::Start() {
    UIBase::Start();
    // The board's HUD and the popups have their own cameras: the puzzle's balloon anchor is
    // carried over through the screen, and the balloon is kept whole inside the window.
    engine::Node* balloon = GetControl("Anchor_Desc");
    auto* board = game::puzzle::GameUIControl::instance;
    engine::Node* anchor = board ? board->SkillInfoAnchor() : nullptr;
    engine::Camera* hud = anchor ? CameraOf(*anchor) : nullptr;
    engine::Camera* own = balloon ? CameraOf(*balloon) : nullptr;
    const engine::UIRoot* root = balloon ? engine::UIRoot::Find(balloon) : nullptr;
    if (!hud || !own || !root) return;
    // Placed in the screen's own units (the popup's opening scale is not yet its own).
    const engine::Vec2 size(root->ActiveWidth(), root->ActiveHeight());
    const engine::Vec2 viewport = own->ScreenToViewport(hud->WorldToScreen(engine::Vec2(board->GetSKillInfoPos())));
    engine::Vec2 at = (viewport - engine::Vec2(0.5f)) * size;
    const float top = size.y * 0.5f - kBalloonSize.y * 0.5f - kMargin;
    const float side = size.x * 0.5f - kBalloonSize.x * 0.5f - kMargin;
    at.y = std::min(at.y, top);
    at.x = std::clamp(at.x, -side, side);
    balloon->SetLocalPosition(engine::Vec3(at.x, at.y, balloon->LocalPosition().z));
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

void UIStageMasterPopup::SetInfo(int stageNo) {
    // The stage line reads the same in every language, as the road's other stage words do.
    SetLabelText("Label_UserStage", engine::Format("Stage {0}", stageNo));
}

void UIStageMasterPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close") OnCloseUI();
}

MABREL_COMPONENT(UISkillInfo)
MABREL_COMPONENT(UIStageMasterPopup)
