// The login screen: set-up, language check, start buttons, progress and reset.
#include "game/app/ui_login.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/shell_screens.h"
#include "game/app/shell_widgets.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"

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
    // TODO(engine/ui): the screen template "LoginScene"; built here from the shell widgets.
    engine::Node* root = GetNode();
    engine::Node* background = root->AddChild("Background");
    shell::AddBox(background, Vec2(2400, 1400), Color(0.55f, 0.8f, 0.95f, 1), 0);
    engine::Node* meadow = root->AddChild("Meadow");
    meadow->SetLocalPosition(Vec2(0, -420));
    shell::AddBox(meadow, Vec2(2400, 500), Color(0.5f, 0.78f, 0.42f, 1), 1);
    engine::Node* logo = root->AddChild("Texture_Logo");
    logo->SetLocalPosition(Vec2(0, 110));
    shell::AddBootSprite(logo, "logo", 2, 1.4f);

    _startButtons = root->AddChild("Start Buttons");
    shell::AddButton(_startButtons, "Start Button (Guest)", YUUtils::GetText("text_login_guest"), Vec2(-150, -170),
                     Vec2(260, 72), shell::kButtonWarm, 10, [this] { OnClicked("Start Button (Guest)"); });
    shell::AddButton(_startButtons, "Start Button", YUUtils::GetText("text_login_account"), Vec2(150, -170),
                     Vec2(260, 72), Color(0.55f, 0.85f, 0.5f, 1), 10, [this] { OnClicked("Start Button"); });

    _progressGroup = root->AddChild("ProgressBar");
    _progressGroup->SetLocalPosition(Vec2(0, -200));
    engine::Node* frame = _progressGroup->AddChild("Frame");
    shell::AddBox(frame, Vec2(632, 40), Color(0.29f, 0.19f, 0.12f, 1), 5);
    engine::Node* track = _progressGroup->AddChild("Track");
    shell::AddBox(track, Vec2(620, 28), Color(0.93f, 0.88f, 0.78f, 1), 6);
    engine::Node* fill = _progressGroup->AddChild("Fill");
    _progressBar = _progressGroup->AddComponent<ShellBar>();
    _progressBar->fill = shell::AddBox(fill, Vec2(1, 28), Color(1.0f, 0.72f, 0.2f, 1), 7);
    _progressBar->fill->SetPivot(engine::UIPivot::Left);
    _progressBar->width = 620;
    _progressBar->height = 28;
    _progressLabel = shell::AddLabel(_progressGroup, "Progress Label", "", Vec2(0, 0), 22, shell::kInk, 8);
    _statusLabel = shell::AddLabel(_progressGroup, "Status Label", "", Vec2(0, 44), 26, shell::kInk, 8);
    setProgress(0);

    _startButtons->SetActive(false);
    _progressGroup->SetActive(false);
    StartRoutine(CheckLanguage());
}

engine::Routine UILogin::CheckLanguage() {
    engine::Log::Info("CheckLanguage");
    auto* user = VXCommon::instance()->GetUserData();
    std::string code = user->GetLocalization();
    if (!code.empty()) {
        if (code != "EN" && code != "JP" && code != "TW") code = "JP";
        user->SetLocalization(code);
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
    if (auto* sound = VXCommon::instance()->soundManager) sound->PlayEffSound("sfx_login_start");
    PlatformManager::instance().IsExistLoginInfo([this](bool exists) {
        if (!exists) {
            _startButtons->SetActive(true);
            _progressGroup->SetActive(false);
            return;
        }
        _authProvider = PlatformManager::instance().providerId();
        if (!_loginPipeline) StartPipeline();
    });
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

float UILogin::progress() const { return _progressBar ? _progressBar->Value() : 0; }

void UILogin::setProgress(float value) {
    value = std::min(value, 1.0f);
    if (_progressBar) _progressBar->SetValue(value);
    if (!_progressLabel) return;
    if (std::isnan(value) || std::isinf(value))
        _progressLabel->SetText("0%");
    else
        _progressLabel->SetText(fmt::format("{:.1f}%", value * 100));
}

std::string UILogin::StatusText() const { return _statusLabel ? _statusLabel->Text() : ""; }

void UILogin::SetStatus(const std::string& text, float value) {
    _statusLabel->SetText(text);
    setProgress(value);
}

void UILogin::Refresh() {
    StopAllRoutines();
    _loginPipeline = {};
    _startButtons->SetActive(true);
    _progressGroup->SetActive(false);
}
