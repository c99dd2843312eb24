/*
 * Shows seven on/off settings with the game's version, the user key and buttons to other screens.
 * InitUI builds the toggles from `kToggleRows` and draws them with stored values; RequestInfo then
 * hides them, replaces the values with those of the sound manager, the device services and the
 * server, and shows them again. OnClicked routes by the control's name: sound and local
 * notifications change at once, while push, message and profile settings change when the service
 * or server has answered. A toggle changes through Toggle::setEnable, which also stores it under
 * its node's name.
 */
#include "game/app/ui_setting.h"

#include "content/System.pb.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/color_blindness.h"
#include "game/app/my_application.h"
#include "game/app/setting_services.h"
#include "game/app/sound_manager.h"
#include "game/app/ui_private_setting_popup.h"
#include "game/app/vx_common.h"
#include "game/core/game_option_manager.h"
#include "game/core/preferences.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// The two sprite names of a row have to differ, because Toggle::enable reads the state back from
// the sprite's name.
struct ToggleRow {
    const char* labelKey;
    const char* spriteOn;
    const char* spriteOff;
};
// Toggle N is row N - 1. The sprite names map onto the kit's switch drawings.
constexpr ToggleRow kToggleRows[UISetting::kToggleCount] = {
    {"TEXT_SETTING_1", "btn_setting_sound_on", "btn_setting_sound_off"},
    {"TEXT_SETTING_2", "btn_setting_effectSound_on", "btn_setting_effectSound_off"},
    {"TEXT_SETTING_3", "btn_setting_on", "btn_setting_off"},
    {"TEXT_SETTING_4", "btn_setting_on", "btn_setting_off"},
    {"TEXT_SETTING_5", "btn_setting_on", "btn_setting_off"},
    {"TEXT_SETTING_6", "btn_setting_on", "btn_setting_off"},
    {"TEXT_SETTING_26", "btn_setting_on", "btn_setting_off"},
};

// The same text names the control on the screen and the preference that stores its state, so a
// change here loses the stored choices. 7 gives "Toggle (7)".
std::string ToggleName(int n) { return engine::Format("Toggle ({0})", n); }

const char* PhaseName() {
    switch (MyApplication::phase) {
        case ApplicationPhase::DEV: return "dev";
        case ApplicationPhase::INHOUSE: return "inhouse";
        case ApplicationPhase::STAGING: return "staging";
        case ApplicationPhase::RELEASE: return "release";
    }
    return "release";
}

// A label under `root` with a text key, so that it follows a language change.
void SetKey(engine::Node* root, const char* child, const std::string& key) {
    engine::Node* node = root ? root->FindDeep(child) : nullptr;
    // Keys are turned to lower case here: "TEXT_SETTING_16" becomes "text_setting_16". Nothing
    // happens when the child or its label is missing.
    if (auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr) label->SetKey(engine::ToLowerAscii(key));
}
}  // namespace

void UISetting::Describe(engine::Type<UISetting>& type) { type.Base<UIBase>(); }

// ---- Toggle ---------------------------------------------------------------------------------

bool UISetting::Toggle::enable() const { return sprite && sprite->SpriteName() == spriteNameOn; }

void UISetting::Toggle::setEnable(bool value) {
    // A control missing from the screen stores nothing, since the preference is named after it.
    // With a missing sprite the value is still stored.
    if (!root) return;
    Preferences::SetInt(root->Name(), value ? 1 : 0);
    Preferences::Save();
    if (sprite) sprite->SetSpriteName(value ? spriteNameOn : spriteNameOff);
}

void UISetting::Toggle::Init() {
    // A setting with no stored value reads as 0, and setEnable writes that 0 back while it picks
    // the drawing.
    if (root) setEnable(Preferences::GetInt(root->Name(), 0) == 1);
}

// ---- statics --------------------------------------------------------------------------------

void UISetting::Open() {
    if (instance) return;
    UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_Setting", E_UI_CREATE_MODE_ADDITIVE);
}

// Reads the preference of toggle 7, so the profile switch can ask for the choice with no settings
// screen open.
bool UISetting::isProfilePublic() { return Preferences::GetInt(ToggleName(7), 0) == 1; }

void UISetting::setProfilePublic(bool value) {
    Preferences::SetInt(ToggleName(7), value ? 1 : 0);
    Preferences::Save();
}

// ---- set-up ---------------------------------------------------------------------------------

void UISetting::InitUI() {
    UIBase::InitUI();
    toggles.clear();
    toggles.reserve(kToggleCount);
    for (int n = 1; n <= kToggleCount; ++n) {
        Toggle toggle;
        engine::Node* root = GetControl(ToggleName(n));
        toggle.root = engine::Ref<engine::Node>(root);
        if (engine::Node* s = root ? root->FindDeep("Sprite") : nullptr)
            toggle.sprite = engine::Ref<engine::UISprite>(s->GetComponent<engine::UISprite>());
        toggle.spriteNameOn = kToggleRows[n - 1].spriteOn;
        toggle.spriteNameOff = kToggleRows[n - 1].spriteOff;
        toggle.Init();
        toggles.push_back(toggle);
        SetKey(root, "Label_Toggle", kToggleRows[n - 1].labelKey);
    }
    // These point into the vector, so they are taken after the last push_back; anything added to
    // it later could move the toggles and leave them dangling.
    toggleBGM = &toggles[0];
    toggleEFM = &toggles[1];
    toggleOvvoMessage = &toggles[2];
    toggleLocalNotification = &toggles[3];
    togglePushNotification = &toggles[4];
    togglePushNightNitification = &toggles[5];
    toggleProfile = &toggles[6];

    engine::Node* self = GetNode();
    SetKey(self, "LabelTitle", "TEXT_SETTING_16");
    SetKey(self, "LabelNotice", "TEXT_SETTING_7");
    SetKey(self, "LabelGameHelp", "TEXT_SETTING_8");
    SetKey(self, "LabelCoupon", "TEXT_SETTING_10");
    SetKey(self, "LabelCopy", "TEXT_SETTING_13");
    SetKey(self, "LabelPurchaseInfo", "text_setting_43");
    SetKey(self, "LabelLanguage", "text_gamestart_popup_4");
    // The build's phase and revision under the version, so that a report names the build.
    SetLabelText("LabelRevision", std::string(PhaseName()) + "." + MyApplication::revision());
    // This text has a value built in, so it is set as finished text and not through a key like the
    // labels above.
    SetLabelText("LabelGameVersion", YUUtils::GetTextFormat("TEXT_SETTING_12", MyApplication::version()));
    bool guest = SettingServices::IsGuestLogin(false);
    SetKey(self, "LabelOvvo", guest ? "text_setting_30" : "text_setting_15");
    SetLabelText("LabelUserKey", YUUtils::GetTextFormat("TEXT_SETTING_11", PlatformManager::instance().userKey()));

    // The copy button sits just after the key: its left edge a small gap past the key's end,
    // whatever the width of its face.
    if (auto* key = GetLabel("LabelUserKey"))
        if (engine::Node* copy = GetControl("Button_Copy")) {
            // Measured after the key's text is set above. With a key 200 wide and a face 60 wide,
            // the button goes to 100 + kCopyButtonGap + 30. A button without a widget counts as
            // width 0.
            const float half = key->PrintedSize().x * 0.5f;
            const auto* face = copy->GetComponent<engine::UIWidget>();
            const float faceHalf = face ? face->Width() * 0.5f : 0.0f;
            copy->SetLocalPosition(engine::Vec3(half + kCopyButtonGap + faceHalf, 0, 0));
        }
    StartRoutine(RequestInfo());
}

// Brings the toggles up to date while they are hidden. The wait is for the server's answer; the
// two push states come by callbacks of their own and may still change a toggle after it is shown.
engine::Routine UISetting::RequestInfo() {
    SetActive("Toggles", false);
    co_await engine::EndOfFrame();
    auto* sound = SoundManager::instance();
    // The real volume decides here and not the stored preference; without a sound manager both
    // sounds show as off.
    toggleBGM->setEnable(sound && sound->GetBGMVolume() > 0);
    toggleEFM->setEnable(sound && sound->m_fEffVolume > 0);
    toggleLocalNotification->setEnable(SettingServices::NotificationEnabled());
    // The push answers can come after the screen has been closed, so they check a Ref before they
    // touch a toggle.
    engine::Ref<UISetting> self(this);
    SettingServices::GetPushStatus([self](bool on) {
        if (self) self->togglePushNotification->setEnable(on);
    });
    SettingServices::GetNightPushStatus([self](bool on) {
        if (self) self->togglePushNightNitification->setEnable(on);
    });
    // Raised before the request is sent. If an answer came during the call and the flag were set
    // afterwards, the loop below would wait with nothing left to end it.
    _waitingForOptions = true;
    using Options = Velmor::System::GetAllOptionRes;
    auto answered = [this](const Options& res) {
        toggleOvvoMessage->setEnable(res.isovvomessagerecv());
        toggleProfile->setEnable(res.isprofilepublic());
        _waitingForOptions = false;
    };
    // A request that ends without its answer (an error, a give-up, a cleared queue) brings
    // the toggles back with what was stored, rather than hiding them for the screen's life.
    Velmor::NetworkManager::Instance().Request<Options>(
        Velmor::System::GetAllOptionReq(), Velmor::Response<Options>::Dispatch(this, answered),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { _waitingForOptions = false; }));
    while (_waitingForOptions) co_await engine::EndOfFrame();
    SetActive("Toggles", true);
}

// ---- clicks ---------------------------------------------------------------------------------

void UISetting::ShowChangeMessage(const std::string& optionKey, bool nowOn) {
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat(nowOn ? "text_setting_24" : "text_setting_25", YUUtils::GetText(optionKey)));
}

void UISetting::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    auto* root = VXCommon::Existing();
    // Takes the options when there is no root or no option manager, so the branches below need no
    // null check. It lives for this click.
    GameOptionManager fallback;
    GameOptionManager* options = root && root->gameOptionManager ? root->gameOptionManager.get() : &fallback;
    auto* sound = SoundManager::instance();
    if (name == "ToggleButton (1)") {
        // The new state goes to the preference, the option and the volume alike, because
        // RequestInfo reads the volume the next time the screen opens.
        bool on = !toggleBGM->enable();
        toggleBGM->setEnable(on);
        options->SetOption(E_GAMEOPTION_BGM_SOUND, on ? 1 : 0);
        Preferences::Save();
        if (sound) sound->SetBGMVolume(on ? 1.0f : 0.0f);
        // Called after the volume is set, so that a listener reads the new one.
        if (s_onMusicVolumeChanged) s_onMusicVolumeChanged();
    } else if (name == "ToggleButton (2)") {
        bool on = !toggleEFM->enable();
        toggleEFM->setEnable(on);
        options->SetOption(E_GAMEOPTION_EFFECT_SOUND, on ? 1 : 0);
        Preferences::Save();
        if (sound) sound->m_fEffVolume = on ? 1.0f : 0.0f;
    } else if (name == "ToggleButton (3)") {
        RequestOvvoMessage();
    } else if (name == "ToggleButton (4)") {
        bool on = !toggleLocalNotification->enable();
        toggleLocalNotification->setEnable(on);
        SettingServices::SetNotificationEnabled(on);
        // Switching off also cancels what is already scheduled; switching on again does not put it
        // back here.
        if (!on) SettingServices::CancelAllNotification();
        ShowChangeMessage("text_setting_4", on);
    } else if (name == "ToggleButton (5)") {
        FlipPush();
    } else if (name == "ToggleButton (6)") {
        FlipNightPush();
    } else if (name == "ToggleButton (7)") {
        if (SettingServices::IsGuestLogin(true)) return;
        RequestProfilePublic();
    } else if (name == "Button_Copy") {
        // The key is copied into the action, so OK works without reaching back to this screen.
        std::string key = PlatformManager::instance().userKey();
        // The small question with its one OK and the close button: only OK copies.
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_setting_17"),
                                                     UIAction([key] { SettingServices::CopyToClipboard(key); }), {}, "",
                                                     "", false, E_MSG_POPUP_STATE_SMALL);
    } else if (name == "Button_Ovvo") {
        if (SettingServices::IsGuestLogin(true)) return;
        MessagePopupManager::instance()->PushMessage(
            // The kit's report of the sign-out shows the signed-out message and restarts.
            YUUtils::GetText("text_setting_18"), UIAction([] { PlatformManager::instance().Signout(true); }), {},
            YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
    } else if (name == "LabelGameVersion") {
        // Taps add up while the screen is open, and other clicks in between do not reset them. The
        // tap that reaches kDevMenuTaps opens the menu and starts the count again.
        if (++_versionTaps >= kDevMenuTaps) {
            _versionTaps = 0;
            UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_DevMenu", E_UI_CREATE_MODE_ADDITIVE);
        }
    } else if (name == "Button_Notice") {
        SettingServices::ShowBoardWindow(MZNoticeBoardNotice, "", "");
    } else if (name == "Button_GameHelp") {
        SettingServices::ShowBoardWindow(MZNoticeBoardHelp, "", "");
    } else if (name == "Button_PurchaseInfo") {
        UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_PurchaseInfoPopup", E_UI_CREATE_MODE_ADDITIVE);
    } else if (name == "Button_Language") {
        UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_SelectLanguagePopup", E_UI_CREATE_MODE_ADDITIVE);
    } else if (name == "Button_ColorBlind") {
        ColorBlindnessPopup::Open();
    } else if (name == "Button_Close") {
        OnCloseUI();
    }
}

void UISetting::FlipPush() {
    // The state is noted before the request, and the answer works from this note: with push on,
    // false is sent, and on success the toggle goes off. A failure shows the service's message and
    // leaves the toggle as it was.
    bool wasOn = togglePushNotification->enable();
    engine::Ref<UISetting> self(this);
    SettingServices::SetPushStatus(!wasOn, [self, wasOn](bool ok) {
        if (!self) return;
        if (!ok) {
            MessagePopupManager::instance()->AlertBox(PlatformExtension::errorMessage, MessageTone::Error);
            return;
        }
        self->togglePushNotification->setEnable(!wasOn);
        // Night notices are a kind of push notice: they go off with it.
        if (wasOn) self->togglePushNightNitification->setEnable(false);
        ShowChangeMessage("text_setting_5", !wasOn);
    });
}

void UISetting::FlipNightPush() {
    // As in FlipPush, the drawing waits for the result, so a refused change needs no undoing. The
    // push toggle is left alone.
    bool wasOn = togglePushNightNitification->enable();
    engine::Ref<UISetting> self(this);
    SettingServices::SetNightPushStatus(!wasOn, [self, wasOn](bool ok) {
        if (!self) return;
        if (!ok) {
            MessagePopupManager::instance()->AlertBox(PlatformExtension::errorMessage, MessageTone::Error);
            return;
        }
        self->togglePushNightNitification->setEnable(!wasOn);
        ShowChangeMessage("text_setting_6", !wasOn);
    });
}

void UISetting::RequestOvvoMessage() {
    Velmor::System::SetOvvoMessageOptionReq req;
    // Asks for the opposite of what is shown. The toggle and the message then follow the value in
    // the answer, so if the server keeps the old one, both say so.
    req.set_isovvomessagerecv(!toggleOvvoMessage->enable());
    Velmor::NetworkManager::Instance().Request<Velmor::System::SetOvvoMessageOptionRes>(
        req, Velmor::Response<Velmor::System::SetOvvoMessageOptionRes>::Dispatch(
                 this, [this](const Velmor::System::SetOvvoMessageOptionRes& res) {
                     toggleOvvoMessage->setEnable(res.isovvomessagerecv());
                     ShowChangeMessage("text_setting_3", res.isovvomessagerecv());
                 }));
}

void UISetting::RequestProfilePublic() {
    Velmor::System::SetProfilePublicOptionReq req;
    req.set_isprofilepublic(!toggleProfile->enable());
    Velmor::NetworkManager::Instance().Request<Velmor::System::SetProfilePublicOptionRes>(
        req, Velmor::Response<Velmor::System::SetProfilePublicOptionRes>::Dispatch(
                 this, [this](const Velmor::System::SetProfilePublicOptionRes& res) {
                     toggleProfile->setEnable(res.isprofilepublic());
                     // The popup's InitUI reads this flag, so it is set before the popup is
                     // created.
                     UIPrivateSettingPopup::isPrivate = !res.isprofilepublic();
                     UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_PrivateSettingPopup",
                                                     E_UI_CREATE_MODE_ADDITIVE);
                 }));
}

MABREL_COMPONENT(UISetting)
