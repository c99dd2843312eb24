// The login screen: set-up, language check, start buttons, progress and reset.
#include "game/app/ui_login.h"

#include <cmath>

#include "engine/values/format.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/text/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/app/shell_screens.h"
#include "game/app/shell_widgets.h"
#include "game/app/sound_manager.h"
#include "game/app/ui_loading.h"
#include "game/app/vx_common.h"
#include "game/core/core_utils.h"
#include "game/core/user_data_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Color;
using engine::Vec2;

void UILogin::Awake() {
    s_instance = this;
    InitUI();
}

void UILogin::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

engine::Node* UILogin::Child(const std::string& name) const { return GetNode()->FindDeep(name); }

void UILogin::InitUI() {
    // Built here from the shell widgets rather than from a screen template.
    engine::Node* root = GetNode();
    shell::AddBackdrop(root, "Background", "bg_title", 0);
    engine::Node* logo = root->AddChild("Texture_Logo");
    logo->SetLocalPosition(Vec2(0, 175));  // clear of the house's roof, as the splash shows it
    _textureLogo = shell::AddGadgetSprite(logo, "mabrel_logo", 2);
    // The intro film's picture and its skip button stay hidden through the login.
    _objTexture = root->AddChild("VideoTexture");
    _objTexture->AddComponent<engine::UITexture>()->SetDepth(3);
    _objSkipButton = root->AddChild("Skip_Button");
    shell::AddGadgetButton(_objSkipButton, "Button", "Skip", Vec2(480, 260), Vec2(160, 64), "plain", 12, nullptr);

    _startButtons = root->AddChild("Start Buttons");
    shell::AddGadgetButton(_startButtons, "Start Button (Guest)", YUUtils::GetText("text_login_guest"),
                           Vec2(-170, -170), Vec2(300, 88), "primary", 10,
                           [this] { OnClicked("Start Button (Guest)"); });
    shell::AddGadgetButton(_startButtons, "Start Button", YUUtils::GetText("text_login_account"), Vec2(170, -170),
                           Vec2(300, 88), "blue", 10, [this] { OnClicked("Start Button"); });

    // The loading screen of the pipeline: its own backdrop, a tip and the bar.
    _progressGroup = root->AddChild("ProgressBar");
    shell::AddBackdrop(_progressGroup, "Loading Background", "bg_loading", 4);
    engine::Node* smallLogo = _progressGroup->AddChild("Loading Logo");
    smallLogo->SetLocalPosition(Vec2(0, 150));
    smallLogo->SetLocalScale(engine::Vec3(0.7f, 0.7f, 1));
    shell::AddGadgetSprite(smallLogo, "mabrel_logo", 5);
    engine::Node* bar = _progressGroup->AddChild("Bar");
    bar->SetLocalPosition(Vec2(0, -200));
    shell::AddGadgetSprite(bar->AddChild("Back"), "gadget_bar_back", 6, Vec2(660, 40));
    engine::Node* fill = bar->AddChild("Fill");
    _progressBar = bar->AddComponent<ShellBar>();
    _progressBar->fill = shell::AddGadgetSprite(fill, "gadget_bar_fill_price", 7, Vec2(648, 28));
    _progressBar->fill->SetPivot(engine::UIPivot::Left);
    _progressBar->width = 648;
    _progressBar->height = 28;
    _progressBar->minimumWidth = 26;
    _progressLabel = shell::AddLabel(bar, "Progress Label", "", Vec2(0, 2), 22, Color(1, 1, 1, 1), 9);
    _progressLabel->SetEffect(engine::TextEffect::Outline);
    _progressLabel->SetEffectColor(shell::GadgetLineColor("price"));
    _statusLabel = shell::AddLabel(bar, "Status Label", "", Vec2(0, 46), 26, Color(1, 1, 1, 1), 9);
    _statusLabel->SetEffect(engine::TextEffect::Outline);
    _statusLabel->SetEffectColor(shell::kInk);
    engine::Node* tip = _progressGroup->AddChild("Tip");
    tip->SetLocalPosition(Vec2(0, -60));
    shell::AddGadgetSprite(tip, "gadget_popup_card", 6, Vec2(780, 130));
    // The text to the right of the card, its pictures (placed by the tip's row) to the left.
    engine::UILabel* tipLabel = shell::AddLabel(tip, "Label_Tip", "", Vec2(135, 0), 28, shell::kInk, 8);
    tipLabel->SetOverflow(engine::TextOverflow::ShrinkContent);
    tipLabel->SetSize(Vec2(480, 100));
    for (const char* picture : {"Texture_TipImg_1", "Texture_TipImg_2"}) {
        engine::Node* node = tip->AddChild(picture);
        node->AddComponent<engine::UITexture>()->SetDepth(7);
    }
    engine::Node* arrow = tip->AddChild("Sprite_Arrow");
    shell::AddGadgetSprite(arrow, UILoading::kArrowSprite, 8, Vec2(UILoading::kArrowSize, UILoading::kArrowSize));
    arrow->SetActive(false);
    _progressGroup->AddComponent<UILoading>();
    // Both lines start empty through the screens' label setter; they keep their own white ink
    // and outline (the setter's colour names the player in a "$username" text only).
    setProgress(0);
    UIBase::SetLabelText(_progressLabel->GetNode(), std::string());
    UIBase::SetLabelText(_statusLabel->GetNode(), std::string());

    _startButtons->SetActive(false);
    _progressGroup->SetActive(false);
    LoadLogo();
    StartRoutine(CheckLanguage());
}

void UILogin::LoadLogo() {
    // The logo of the stored language, from the built-in title art; the first run has no
    // language yet and shows the device's. Korean has no logo of its own and shows the English one.
    std::string code = VXCommon::instance()->GetUserData()->GetLocalization();
    if (code.empty()) code = CoreUtils::DeviceLanguage();
    std::string resource;
    if (code == "EN" || code == "KR")
        resource = "Logo/img_logo_EN";
    else if (code == "TW")
        resource = "Logo/img_logo_TW";
    else if (code == "JP")
        resource = "Logo/img_logo_JP";
    if (!_textureLogo) return;
    // Another code keeps the template's logo; in every case the logo takes its picture's size.
    if (!resource.empty()) {
        std::string sprite = resource.substr(resource.find('/') + 1);
        if (auto atlas = engine::UIResources::AtlasOfSprite(sprite)) {
            _textureLogo->SetAtlas(atlas);
            _textureLogo->SetSpriteName(sprite);
        } else {
            engine::Log::Missing("sprite", sprite);
            _textureLogo->SetSpriteName("");
        }
    }
    _textureLogo->MakePixelPerfect();
}

engine::Routine UILogin::CheckLanguage() {
    if (_objSkipButton) _objSkipButton->SetActive(false);
    engine::Log::Info("CheckLanguage");
    auto* user = VXCommon::instance()->GetUserData();
    const std::string code = user->GetLocalization();
    if (!code.empty()) {
        std::string kept = code;
        if (kept != "EN" && kept != "JP" && kept != "TW" && kept != "KR") kept = CoreUtils::DeviceLanguage();
        user->SetLocalization(kept);
        co_await engine::NextFrame();
    } else if (!UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_SelectLanguagePopup")) {
        shell::OpenLanguagePopup();
        co_await UIManager::instance()->WaitForUIClose(E_UI_LAYER_POPUP, "UI_SelectLanguagePopup");
    }
    engine::Log::Info("CheckLanguage language = {}", code);
    PlatformManager::instance().SetupOrvaneConfiguration();
    PlatformManager::instance().SetUILanguage();
    ShowLoginButton();
}

void UILogin::ShowLoginButton() {
    // The language may have just been chosen: the start buttons read it now.
    if (auto* guest = Child("Start Button (Guest)"))
        if (auto* label = guest->Find("Label")) label->GetComponent<engine::UILabel>()->SetKey("text_login_guest");
    if (auto* account = Child("Start Button"))
        if (auto* label = account->Find("Label")) label->GetComponent<engine::UILabel>()->SetKey("text_login_account");
    // The start sound, at the effect-sound option's volume (the sound manager applies it).
    if (auto* sound = VXCommon::instance()->soundManager) sound->PlayEffSound(_audioStartSound);
    if (_objTexture) _objTexture->SetActive(false);
    if (_objSkipButton) _objSkipButton->SetActive(false);
    // A kit that never starts would leave the title without buttons: after the time-out they
    // are offered as for a player with no sign-in, and the kit's late answer is dropped.
    auto asked = std::make_shared<StepRecord>();
    StartRoutine(OfferStartWithoutKit(asked));
    engine::Ref<UILogin> self(this);
    PlatformManager::instance().IsExistLoginInfo([self, asked](bool exists) {
        UILogin* login = self.Get();
        if (!login || !asked->waiting) return;
        asked->waiting = false;
        if (!exists) {
            login->_startButtons->SetActive(true);
            login->_progressGroup->SetActive(false);
            return;
        }
        login->_authProvider = PlatformManager::instance().providerId();
        if (!login->_loginPipeline) login->StartPipeline();
    });
}

engine::Routine UILogin::OfferStartWithoutKit(std::shared_ptr<StepRecord> asked) {
    for (float waited = 0; asked->waiting; waited += PopupOpen() ? 0 : engine::Time::Delta()) {
        if (waited >= kKitTimeoutSeconds) {
            engine::Log::Warning("login: the platform kit has not started in {0} seconds", kKitTimeoutSeconds);
            asked->waiting = false;
            PlatformManager::instance().StopWaiting();
            _startButtons->SetActive(true);
            _progressGroup->SetActive(false);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void UILogin::StartPipeline() { _loginPipeline = StartRoutine(StartLoginPipeline()); }

engine::Routine UILogin::Waiting(float seconds) { co_await engine::Seconds(seconds); }

void UILogin::OnClicked(const std::string& name) {
    if (auto* sound = VXCommon::instance()->soundManager) sound->PlayEffSound("sfx_003-01");
    if (_loginPipeline) return;
    if (name == "Start Button (Guest)") {
        _loginPipeline = StartRoutine(Waiting(30));
        UIManager::instance()->RemoveUI(E_UI_LAYER_POPUP, "UI_MessagePopup");
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_setting_39"),
                                                     UIAction(this,
                                                              [this] {
                                                                  _authProvider = AuthProviderGuest;
                                                                  StopRoutine(_loginPipeline);
                                                                  StartPipeline();
                                                              }),
                                                     UIAction(this,
                                                              [this] {
                                                                  StopRoutine(_loginPipeline);
                                                                  _loginPipeline = {};
                                                              }),
                                                     "", "", false, E_MSG_POPUP_STATE_SMALL);
    } else if (name == "Start Button") {
        _authProvider = AuthProviderOVVO;
        StartPipeline();
    }
}

std::string UILogin::PercentText(float value) {
    // The percent sign follows the number at once in the cultures of every language the game
    // speaks; the formatter's own pattern (the neutral culture's) puts a space before it.
    std::string text = engine::Format("{0:P1}", value);
    if (text.ends_with(" %")) text.erase(text.size() - 2, 1);
    return text;
}

float UILogin::progress() const { return _progressBar ? _progressBar->Value() : 0; }

void UILogin::setProgress(float value) {
    value = std::min(value, 1.0f);
    if (_progressBar) _progressBar->SetValue(value);
    if (!_progressLabel) return;
    if (std::isnan(value) || std::isinf(value))
        _progressLabel->SetText("0%");
    else
        _progressLabel->SetText(PercentText(value));
}

std::string UILogin::StatusText() const { return _statusLabel ? _statusLabel->Text() : ""; }

void UILogin::SetStatus(const std::string& text, float value) {
    _statusLabel->SetText(text);
    setProgress(value);
}

void UILogin::Refresh() {
    StopAllRoutines();
    _loginPipeline = {};
    _step.reset();
    _startButtons->SetActive(true);
    _progressGroup->SetActive(false);
    if (_objTexture) _objTexture->SetActive(false);
    if (_objSkipButton) _objSkipButton->SetActive(false);
}
