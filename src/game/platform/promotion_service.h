#pragma once
// The promotion service's front end on the game's side: a static facade over the platform's
// implementation, which calls the phone's promotion bridge, and a callback router that takes
// the bridge's answers (JSON text messages to the router's named object) to the callback
// registered for them. Everything runs on the main thread; nothing here is locked.
//
// A registration lives until the bridge sends its removal: one key may receive several
// answers. The router's object is made in the current scene on the first registration and
// made again after a scene change destroyed it; the keys and callbacks outlive it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace device {
class PromotionBridge;
}

namespace OvvoCorp::Fenwa::Promotion {

using Json = nlohmann::ordered_json;

// The service's environments; they cross to the bridge by name.
enum class Phase : int32_t { ALPHA = 0, BETA = 1, STAGING = 2, SANDBOX = 3, RELEASE = 4 };
const char* PhaseName(Phase phase);

class Result {
public:
    Result() = default;
    Result(bool success, std::string message) : _success(success), _message(std::move(message)) {}
    bool success() const { return _success; }
    const std::string& message() const { return _message; }

private:
    bool _success = true;
    std::string _message;
};

struct NewsIndexStatus {
    std::string templateId;
    std::string name;
    int32_t contentCountOfTotal = 0;
    int32_t contentCountOfNew = 0;
    int32_t contentCountOfUnreadNew = 0;
};

struct PromotionStatus {
    // In the answer's order; none when the answer carried no list.
    std::optional<std::vector<NewsIndexStatus>> newsIndex;
};

// ---- callbacks -------------------------------------------------------------------------------------------
class PromotionCallback {
public:
    virtual ~PromotionCallback() = default;
    // The text form used in the router's log.
    virtual std::string ToString() const { return "PromotionCallback"; }
};

class InitializeCallback : public virtual PromotionCallback {
public:
    virtual void onInitializeSuccess() = 0;
    virtual void onInitializeError(int32_t errorCode, const std::string& errorMessage) = 0;
};
class DeeplinkCallback : public virtual PromotionCallback {
public:
    virtual void onDeeplinkReceived(const Json& result) = 0;
    virtual void onDeeplinkError(int32_t errorCode, const std::string& errorMessage) = 0;
};
class TriggerCallback : public virtual PromotionCallback {
public:
    virtual void onTriggerMessage(int32_t code, const std::string& message) = 0;
    virtual void onTriggerError(int32_t errorCode, const std::string& errorMessage) = 0;
};
class PromotionStatusCallback : public virtual PromotionCallback {
public:
    virtual void onSuccess(const PromotionStatus& promotionStatus) = 0;
    virtual void onError(int32_t errorCode, const std::string& errorMessage) = 0;
};
using CallbackPtr = std::shared_ptr<PromotionCallback>;

// The shapes of the bridge's answers (the router reads the JSON text directly).
struct CallbackRequest {
    int32_t key = 0;
};
struct InitializeSuccessCallbackRequest : CallbackRequest {};
struct InitializeErrorCallbackRequest : CallbackRequest {
    int32_t code = 0;
    std::string message;
};
struct TriggerMessageCallbackRequest : CallbackRequest {
    int32_t code = 0;
    std::string message;
};
struct TriggerErrorCallbackRequest : CallbackRequest {
    int32_t code = 0;
    std::string message;
};

// ---- implementations -----------------------------------------------------------------------------------------
class Promotion {
public:
    virtual ~Promotion() = default;
    virtual void initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                            Phase phase, std::shared_ptr<InitializeCallback> callback);
    virtual void initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                            Phase phase, std::shared_ptr<InitializeCallback> initializeCallback,
                            std::shared_ptr<DeeplinkCallback> deeplinkCallback);
    virtual void triggerChannel(const std::string& placement, const std::string& language,
                                std::shared_ptr<TriggerCallback> callback);
    virtual void getPromotionStatus(const std::string& placement, const std::string& language,
                                    std::shared_ptr<PromotionStatusCallback> callback);
    virtual void sendTrackingToken(const std::string& token);
    virtual void sendTrackingDeeplink(const std::string& deeplink);
    virtual std::optional<Result> registerUIConfigurationFile(const std::string& filename);
    virtual std::optional<Result> registerUIConfiguration(const std::string& json);
    virtual std::optional<Result> registerWebUIEventHandlerClass(const std::string& className);
};

class Promotion_Android : public Promotion {
public:
    Promotion_Android();
    using Promotion::initialize;
    void initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey, Phase phase,
                    std::shared_ptr<InitializeCallback> initializeCallback,
                    std::shared_ptr<DeeplinkCallback> deeplinkCallback) override;
    void triggerChannel(const std::string& placement, const std::string& language,
                        std::shared_ptr<TriggerCallback> callback) override;
    void getPromotionStatus(const std::string& placement, const std::string& language,
                            std::shared_ptr<PromotionStatusCallback> callback) override;
    void sendTrackingToken(const std::string& token) override;
    void sendTrackingDeeplink(const std::string& deeplink) override;
    std::optional<Result> registerUIConfigurationFile(const std::string& filename) override;
    std::optional<Result> registerUIConfiguration(const std::string& json) override;
    std::optional<Result> registerWebUIEventHandlerClass(const std::string& className) override;

    static constexpr const char* kBridgeClass = "com.ovvocorp.fenwa.promotion.tarvel.PromotionBridge";

private:
    static std::optional<Result> ReadResult(const std::string& answer);
    // The bridge class's handle: the installed bridge's slot, so a bridge installed later is the one called.
    const std::unique_ptr<device::PromotionBridge>& _bridge;
};

class PromotionManager {
public:
    static Promotion& sharedInstance();
    static void initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                           Phase phase, std::shared_ptr<InitializeCallback> callback);
    static void initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                           Phase phase, std::shared_ptr<InitializeCallback> callback,
                           std::shared_ptr<DeeplinkCallback> deeplinkCallback);
    static void triggerChannel(const std::string& placement, const std::string& language,
                               std::shared_ptr<TriggerCallback> callback);
    static void getPromotionStatus(const std::string& placement, const std::string& language,
                                   std::shared_ptr<PromotionStatusCallback> callback);
    static void sendTrackingToken(const std::string& token);
    static void sendTrackingDeeplink(const std::string& deeplink);
    static std::optional<Result> registerUIConfigurationFile(const std::string& filename);
    static std::optional<Result> registerUIConfiguration(const std::string& json);
    static std::optional<Result> registerAndroidWebUIEventHandlerClass(const std::string& className);
    static Result registeriOSWebUIEventHandlerClass(const std::string& className);
    static std::string getVersion();
    static std::string TrackingTokenKey() { return "QZPT"; }

private:
    static inline std::unique_ptr<Promotion> mPromotion;
};

struct SDKVersion {
    static std::string Build() { return "2.0.1"; }
};

// ---- the router -----------------------------------------------------------------------------------------------
class CallbackRouter : public engine::Component {
public:
    static void Describe(engine::Type<CallbackRouter>& type);
    static constexpr const char* kObjectName = "OvvoCorpFenwaPromotionTarvelSDK";

    // The key of a new registration (-1 for none); makes the router's object when missing.
    static int32_t registerCallback(CallbackPtr callback);
    // Hands a bridge message to the router's object; false when that object does not exist.
    static bool Deliver(const std::string& operation, const std::string& text);
    static size_t CallbackCount() { return callbacks.size(); }
    // Installs the device's message sink (once, at start-up).
    static void Install();

    void sendInitializeSuccessMessage(const std::string& text);
    void sendInitializeErrorMessage(const std::string& text);
    void sendTriggerMessageMessage(const std::string& text);
    void sendTriggerErrorMessage(const std::string& text);
    void sendPromotionStatusSuccessMessage(const std::string& text);
    void sendPromotionStatusErrorMessage(const std::string& text);
    void deeplinkSuccessMessage(const std::string& text);
    void deeplinkErrorMessage(const std::string& text);
    void sendRemoveCallbackMessage(const std::string& text);

private:
    // The registration of a message's key as T: none when the key is missing, null or not
    // registered; a registration of another kind raises an invalid-cast error.
    template <class T>
    static std::shared_ptr<T> Lookup(const Json& message);
    static Json Parse(const std::string& text);
    static int32_t Code(const Json& message);
    // The int32_t a number stands for; none for another value or one beyond an int32_t.
    static std::optional<int32_t> Int32(const Json& value);
    static std::string Message(const Json& message);

    static inline engine::Ref<engine::Node> s_object;
    static inline int32_t key = 0;
    static inline std::map<int32_t, CallbackPtr> callbacks;
};

}  // namespace OvvoCorp::Fenwa::Promotion
