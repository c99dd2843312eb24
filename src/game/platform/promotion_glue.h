#pragma once
// The game over the promotion service, and the launch links it is told about.
//
// `URLScheme` gathers the link that opened the app (or brought it back) from the app's own
// activity, each link once, until the promotion service has been told: the login sends them
// after the game-server login, and a link that arrives while signed in goes at once.
// `FenwaPromotion` starts the promotion service the first time it is needed, opens the
// promotion pages of the placement "RELEASE_CP_SHOW" and forwards the gathered links.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/values/ordered_map.h"
#include "game/core/singleton.h"
#include "game/platform/promotion_service.h"

class URLScheme : public MonoSingleton<URLScheme> {
public:
    static void Describe(engine::Type<URLScheme>& type) { (void)type; }
    static constexpr const char* kActivityClass = "com.ovvocorp.QZMVTA.MyMainActivity";

    void Start() override;
    void OnApplicationPause(bool paused) override;

    void AddURLScheme();
    // The activity's "GetURLString"; none when that call fails.
    std::optional<std::string> GetAndroidURLString();
    const engine::OrderedSet<std::string>& GetURLSchemes() const { return urlSchemes; }
    void Clear() { urlSchemes.Clear(); }

private:
    engine::OrderedSet<std::string> urlSchemes;
};

class FenwaPromotion : public MonoSingleton<FenwaPromotion> {
public:
    static void Describe(engine::Type<FenwaPromotion>& type) { (void)type; }
    static constexpr const char* kPlacement = "RELEASE_CP_SHOW";
    // The application's version as the platform reports it (the shell sets it).
    static inline std::function<std::string()> s_appVersion;

    class InitializeCallbackImpl : public OvvoCorp::Fenwa::Promotion::InitializeCallback {
    public:
        explicit InitializeCallbackImpl(std::function<void()> onCompleted) : callback(std::move(onCompleted)) {}
        void onInitializeSuccess() override;
        void onInitializeError(int32_t code, const std::string& message) override;
        std::string ToString() const override { return "FenwaPromotion.InitializeCallbackImpl"; }
        std::function<void()> callback;
    };
    class TriggerCallbackImpl : public OvvoCorp::Fenwa::Promotion::TriggerCallback {
    public:
        void onTriggerMessage(int32_t code, const std::string& message) override;
        void onTriggerError(int32_t code, const std::string& message) override;
        std::string ToString() const override { return "FenwaPromotion.TriggerCallbackImpl"; }
    };

    // The kit's environment for a build phase (0 development, 1 in-house, 2 staging, 3 release).
    static OvvoCorp::Fenwa::Promotion::Phase PhaseOf(int buildPhase);

    void Init(std::function<void()> onCompleted);
    void CheckInit(std::function<void()> next);
    void ShowPromotionWebview();
    void SendTrackingDeeplink();
    bool initialized() const { return initialize; }

private:
    bool initialize = false;
    std::shared_ptr<TriggerCallbackImpl> _triggerCallbackImpl = std::make_shared<TriggerCallbackImpl>();
    std::function<void()> _sendDeeplinks;  // made once, reused
};
