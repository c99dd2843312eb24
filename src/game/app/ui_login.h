#pragma once
// The login screen of "LoginScene": the logo, the first-run language choice, the two ways
// to start, the progress of the login pipeline, and the reset every login failure calls.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/platform/platform_manager.h"

class ShellBar;
namespace Velmor {
class ReplyHold;
}  // namespace Velmor
namespace engine {
class Node;
class UILabel;
class UISprite;
}  // namespace engine

class UILogin : public engine::Component {
public:
    // The sanction check after the game-server login: a cached warning is shown until it is
    // acknowledged, a cached sanction stops the login for good; `complete` runs only when the
    // player may go on.
    static engine::Routine CheckAbuse(std::function<void()> complete);
    static UILogin* instance() { return s_instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

    float progress() const;
    void setProgress(float value);
    // A fraction as the percentage label shows it, with one decimal place: 0.5 gives "50.0%".
    static std::string PercentText(float value);
    void Refresh();
    void OnClicked(const std::string& name);
    std::string StatusText() const;

    // How long a login step waits for a kit answer that never comes (a kit that does not
    // start, or a service that does not call back) before it shows the sign-in error. The
    // kit's own time-outs (notices, messenger, network) are 30 seconds: a slow kit reports
    // its own error first. Time spent answering a popup does not count.
    static constexpr float kKitTimeoutSeconds = 45;

private:
    struct StepRecord {
        bool waiting = true;
        int answers = 0;  // kit answers so far: each one starts the time-out again
    };
    // The world entry asked ahead of the bundles' loading and the masters' reload: its reply
    // is held for the step that reads it, and let go with this record.
    struct WorldEntry {
        bool waiting = true;
        std::shared_ptr<Velmor::ReplyHold> hold;
    };

    void InitUI();
    engine::Routine CheckLanguage();
    void ShowLoginButton();
    // Offers the start buttons when the kit has not said within the time-out whether it
    // holds a sign-in.
    engine::Routine OfferStartWithoutKit(std::shared_ptr<StepRecord> asked);
    void LoadLogo();
    engine::Routine StartLoginPipeline();
    engine::Routine Waiting(float seconds);
    engine::Routine IsAvailableNetworkState();
    // Waits for a kit answer; after the time-out shows the sign-in error and waits no more.
    // With a step record, each of its answers starts the time-out again.
    engine::Routine WaitKit(std::function<bool()> answered, std::shared_ptr<StepRecord> step = nullptr);
    // Whether a popup asks something of the player, who then has a way on of its own.
    static bool PopupOpen();
    engine::Routine LoginPlatform();
    engine::Routine LoginGameServer();
    engine::Routine LoadCommonScene();
    engine::Routine InitAssetBundle();
    engine::Routine DownloadAssetBundle();
    engine::Routine WaitPopup();
    std::shared_ptr<WorldEntry> AskWorldAhead();
    engine::Routine EnterWorld(std::shared_ptr<WorldEntry> entry);
    engine::Routine WaitFirstDownloadCompletedPopup();
    engine::Routine MoveScene();
    // OK on the download question: on a local network the download starts, on mobile data the
    // player is asked once more.
    void OnAgreeDownload(std::shared_ptr<StepRecord> step);
    void OnCancelAssetBundle();
    void ShowSignInError();
    void StartPipeline();
    void SetStatus(const std::string& text, float value);
    engine::Node* Child(const std::string& name) const;

    static inline engine::Ref<UILogin> s_instance;

    engine::RoutineHandle _loginPipeline;
    AuthProvider _authProvider = AuthProviderGuest;
    bool _hasDowndloadAsset = false;
    ShellBar* _progressBar = nullptr;
    engine::UILabel* _progressLabel = nullptr;
    engine::UILabel* _statusLabel = nullptr;
    engine::UISprite* _textureLogo = nullptr;
    std::string _audioStartSound = "sfx_login_start";
    engine::Node* _objTexture = nullptr;     // "VideoTexture"
    engine::Node* _objSkipButton = nullptr;  // "Skip_Button"
    engine::Node* _startButtons = nullptr;
    engine::Node* _progressGroup = nullptr;
    // The sign-in step that is running: a kit answer for an abandoned one is dropped.
    std::shared_ptr<StepRecord> _step;
};
