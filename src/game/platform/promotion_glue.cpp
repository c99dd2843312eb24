// Launch links and the game's use of the promotion service.
#include "game/platform/promotion_glue.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/core/application_phase.h"
#include "game/core/extension.h"
#include "game/net/network_manager.h"
#include "game/platform/app_identity.h"
#include "game/platform/device.h"
#include "game/platform/platform_manager.h"

MABREL_COMPONENT(URLScheme)
MABREL_COMPONENT(FenwaPromotion)

namespace Promo = OvvoCorp::Fenwa::Promotion;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes back to their bytes (UTF-8); a broken escape stays as it is.
std::string UrlUnescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The signed-in user's key: the kit's, else the network client's player key.
std::string UserKey() {
    if (auto* kit = PlatformManager::Existing(); kit && kit->isLogined()) return kit->userKey();
    return Velmor::NetworkManager::Instance().UserKey();
}

std::string LanguageCode() {
    auto* kit = PlatformManager::Existing();
    return kit ? kit->languageCode() : std::string();
}

}  // namespace

// ---- launch links ------------------------------------------------------------------------------------

void URLScheme::Start() {
    // Kept across scene loads.
    if (GetNode()->Parent() == nullptr && GetNode()->GetScene() != &engine::Scenes::Persistent())
        engine::Scenes::KeepAlive(GetNode());
    AddURLScheme();
}

void URLScheme::OnApplicationPause(bool paused) {
    if (!paused) AddURLScheme();
}

std::optional<std::string> URLScheme::GetAndroidURLString() {
    // The static "GetURLString" of the activity class (kActivityClass) on a phone.
    auto& activity = device::Get().activity;
    if (!activity) return std::nullopt;
    try {
        return activity->GetURLString();
    } catch (const std::exception& e) {
        engine::Log::Error("GetURLString failed: {}", e.what());
        return std::nullopt;
    }
}

void URLScheme::AddURLScheme() {
    std::optional<std::string> link = GetAndroidURLString();
    engine::Log::Info("Add URL Scheme : {}", link.value_or(std::string()));
    if (!link || link->empty()) return;
    urlSchemes.Insert(*link);
    auto* kit = PlatformManager::Existing();
    if (kit && kit->isLogined()) FenwaPromotion::instance()->SendTrackingDeeplink();
}

// ---- the promotion glue --------------------------------------------------------------------------------------

Promo::Phase FenwaPromotion::PhaseOf(int buildPhase) {
    switch (buildPhase) {
        case 0: return Promo::Phase::SANDBOX;
        case 2: return Promo::Phase::STAGING;
        default: return Promo::Phase::RELEASE;
    }
}

void FenwaPromotion::Init(std::function<void()> onCompleted) {
    Promo::Phase phase = PhaseOf(static_cast<int>(kApplicationPhase));
    auto callback = std::make_shared<InitializeCallbackImpl>(std::move(onCompleted));
    std::string version = s_appVersion ? s_appVersion() : std::string("1.0.0");
    Promo::PromotionManager::initialize(app_identity::kAppCode, version, UserKey(), phase, callback);
}

void FenwaPromotion::CheckInit(std::function<void()> next) {
    if (initialize) {
        Extension::SafeInvoke(next);
        return;
    }
    Init([next] { Extension::SafeInvoke(next); });
}

void FenwaPromotion::ShowPromotionWebview() {
    std::shared_ptr<TriggerCallbackImpl> trigger = _triggerCallbackImpl;
    CheckInit([trigger] { Promo::PromotionManager::triggerChannel(kPlacement, LanguageCode(), trigger); });
}

void FenwaPromotion::SendTrackingDeeplink() {
    if (!_sendDeeplinks)
        _sendDeeplinks = [] {
            auto* links = URLScheme::instance();
            for (const std::string& entry : links->GetURLSchemes()) {
                if (entry.empty()) continue;
                std::string decoded = UrlUnescape(entry);
                engine::Log::Info("SendTrackingDeeplink : {}", entry);
                engine::Log::Info("SendTrackingDeeplink(decode) : {}", decoded);
                Promo::PromotionManager::sendTrackingDeeplink(decoded);
            }
            links->Clear();
        };
    CheckInit(_sendDeeplinks);
}

void FenwaPromotion::InitializeCallbackImpl::onInitializeSuccess() {
    FenwaPromotion::instance()->initialize = true;
    if (callback) callback();
    engine::Log::Info("PromotionSDK initialize success");
}

void FenwaPromotion::InitializeCallbackImpl::onInitializeError(int32_t code, const std::string& message) {
    engine::Log::Info("PromotionSDK initialize error with code: {}, message: {}", code, message);
}

void FenwaPromotion::TriggerCallbackImpl::onTriggerMessage(int32_t code, const std::string& message) {
    engine::Log::Info("PromotionSDK onTriggerMessage with code: {}, message: {}", code, message);
}

void FenwaPromotion::TriggerCallbackImpl::onTriggerError(int32_t code, const std::string& message) {
    engine::Log::Info("PromotionSDK onTriggerError with code: {}, message: {}", code, message);
}
