/*
 * Lets the player switch the profile between public and private and shows the result. The switch
 * draws the state that the server reports; a click asks for the opposite, and the answer updates
 * the drawing, sets the static `isPrivate` and opens the popup. The popup reads `isPrivate` in
 * InitUI to choose its message, picture and name, so the flag has to be set before the popup is
 * created.
 */
#include "game/app/ui_private_setting_popup.h"

#include "content/System.pb.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/text.h"
#include "game/app/profile_picture.h"
#include "game/app/setting_services.h"
#include "game/app/ui_setting.h"
#include "game/app/user_profile_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// ---- the popup ------------------------------------------------------------------------------

void UIPrivateSettingPopup::InitUI() {
    UIBase::InitUI();
    // Without an own profile an empty record stands in, with decoration 0 and an empty name, so
    // the code below needs no null checks.
    auto* own = UserProfileManager::instance().GetMyProfile();
    Velmor::Struct::UserProfile profile = own ? *own : Velmor::Struct::UserProfile();
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    engine::Node* place = GetControl("Profile");
    if (isPrivate) {
        SetLabelText("Label_Message", YUUtils::GetText("text_setting_27"));
        ShowThumbnail(0, UserProfileUtility::PRIVATE_IMAGE_URL());
        SetLabelText("Label_Username", UserProfileUtility::PrivateName(&profile).value_or(""));
        SetLabelText("Label_Alret", YUUtils::GetText("text_setting_46"));
        if (place) place->SetLocalPosition(engine::Vec3(0, 20, 0));
    } else {
        SetLabelText("Label_Message", YUUtils::GetText("text_setting_28"));
        // A decoration without a row leaves the thumbnail as it stands.
        const int deco = profile.profilephotodecoid();
        // 0 stands for no decoration and passes without a path, so the profile's own picture can
        // be shown.
        if (deco == 0 || !ProfilePicture::DecoThumbnailPath(deco).empty())
            ShowThumbnail(deco, UserProfileUtility::LargeImageUrl(&profile));
        SetLabelText("Label_Username", UserProfileUtility::ToLimitedName(profile.displayname(), kNameLength));
        SetLabelText("Label_Alret", "");
        if (place) place->SetLocalPosition(engine::Vec3(0, 10, 0));
    }
}

void UIPrivateSettingPopup::ShowThumbnail(int profilePhotoDecoId, const std::string& url) {
    engine::Node* node = GetControl("Texture_Thumbnail");
    ProfilePicture::Show(node ? node->GetComponent<engine::UITexture>() : nullptr, profilePhotoDecoId, url);
}

void UIPrivateSettingPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // No names are compared: a click on any control that reaches this handler closes the popup.
    OnCloseUI();
}

// ---- the switch on profile screens ------------------------------------------------------------

void UIProfilePrivateSetting::Describe(engine::Type<UIProfilePrivateSetting>& type) { (void)type; }

void UIProfilePrivateSetting::setEnable(bool value) {
    // Without the sprite the flag stays as it was too, so state and drawing change together.
    if (!_enableSprite) return;
    _isEnable = value;
    _enableSprite->SetSpriteName(value ? "btn_setting_on" : "btn_setting_off");
}

void UIProfilePrivateSetting::Start() {
    engine::Node* self = GetNode();
    if (engine::Node* n = self->FindDeep("LabeL_ProfileSetting"))
        if (auto* label = n->GetComponent<engine::UILabel>()) label->SetKey("1.1.0_endcontent_21");
    auto buttons = self->GetComponentsInChildren<engine::UIButton>();
    if (!buttons.empty()) {
        // The callback keeps a Ref to the button's node and not the raw pointer, as the click can
        // come long after Start.
        engine::Ref<engine::Node> button(buttons.front()->GetNode());
        buttons.front()->onClick.Add(engine::Callback<>(this, [this, button] { OnClicked(button.Get(), 0); }));
    }
    if (engine::Node* s = self->FindDeep("Sprite_Profile_Setting")) {
        _enableSprite = engine::Ref<engine::UISprite>(s->GetComponent<engine::UISprite>());
        // Hidden until the state is known, so the switch does not show a guess; ShowSwitch brings
        // it back on the answer or the fallback.
        s->SetActive(false);
    }
    Velmor::NetworkManager::Instance().Request<Velmor::System::GetAllOptionRes>(
        Velmor::System::GetAllOptionReq(),
        Velmor::Response<Velmor::System::GetAllOptionRes>::Dispatch(
            this, [this](const Velmor::System::GetAllOptionRes& res) { ShowSwitch(res.isprofilepublic()); }),
        // A request that ends without its answer shows the switch with the choice stored last,
        // rather than leaving the card without one.
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { ShowSwitch(UISetting::isProfilePublic()); }));
}

void UIProfilePrivateSetting::ShowSwitch(bool isPublic) {
    if (_enableSprite) _enableSprite->GetNode()->SetActive(true);
    setEnable(isPublic);
}

void UIProfilePrivateSetting::OnClicked(engine::Node* go, int index) {
    (void)go;
    (void)index;
    if (SettingServices::IsGuestLogin(true)) return;
    Velmor::System::SetProfilePublicOptionReq req;
    // A switch that is on sends false. Nothing is redrawn yet: if no answer comes, the switch
    // keeps showing the old state.
    req.set_isprofilepublic(!_isEnable);
    Velmor::NetworkManager::Instance().Request<Velmor::System::SetProfilePublicOptionRes>(
        req, Velmor::Response<Velmor::System::SetProfilePublicOptionRes>::Dispatch(
                 this, [this](const Velmor::System::SetProfilePublicOptionRes& res) {
                     setEnable(res.isprofilepublic());
                     // Set before CreateUI, because InitUI reads it: an answer of false gives
                     // `isPrivate` true and the private variant.
                     UIPrivateSettingPopup::isPrivate = !res.isprofilepublic();
                     UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_PrivateSettingPopup",
                                                     E_UI_CREATE_MODE_ADDITIVE);
                 }));
}

MABREL_COMPONENT(UIPrivateSettingPopup)
MABREL_COMPONENT(UIProfilePrivateSetting)
