// The promotion service: facade, the bridge's implementation and the callback router.
#include "game/platform/promotion_service.h"

#include <typeinfo>

#include "engine/core/json_numbers.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/platform/device.h"

namespace OvvoCorp::Fenwa::Promotion {

MABREL_COMPONENT(CallbackRouter)

const char* PhaseName(Phase phase) {
    switch (phase) {
        case Phase::ALPHA: return "ALPHA";
        case Phase::BETA: return "BETA";
        case Phase::STAGING: return "STAGING";
        case Phase::SANDBOX: return "SANDBOX";
        case Phase::RELEASE: return "RELEASE";
    }
    return "RELEASE";
}

// ---- the base: does nothing -------------------------------------------------------------------------------

void Promotion::initialize(const std::string&, const std::string&, const std::string&, Phase,
                           std::shared_ptr<InitializeCallback>) {}
void Promotion::initialize(const std::string&, const std::string&, const std::string&, Phase,
                           std::shared_ptr<InitializeCallback>, std::shared_ptr<DeeplinkCallback>) {}
void Promotion::triggerChannel(const std::string&, const std::string&, std::shared_ptr<TriggerCallback>) {}
void Promotion::getPromotionStatus(const std::string&, const std::string&, std::shared_ptr<PromotionStatusCallback>) {}
void Promotion::sendTrackingToken(const std::string&) {}
void Promotion::sendTrackingDeeplink(const std::string&) {}
std::optional<Result> Promotion::registerUIConfigurationFile(const std::string&) { return std::nullopt; }
std::optional<Result> Promotion::registerUIConfiguration(const std::string&) { return std::nullopt; }
std::optional<Result> Promotion::registerWebUIEventHandlerClass(const std::string&) { return std::nullopt; }

// ---- the bridge's implementation -----------------------------------------------------------------------------

Promotion_Android::Promotion_Android() : _bridge(device::Get().promotion) {}

void Promotion_Android::initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                                   Phase phase, std::shared_ptr<InitializeCallback> initializeCallback,
                                   std::shared_ptr<DeeplinkCallback> deeplinkCallback) {
    int32_t initializeKey = CallbackRouter::registerCallback(std::move(initializeCallback));
    int32_t deeplinkKey = CallbackRouter::registerCallback(std::move(deeplinkCallback));
    if (_bridge) _bridge->initialize(appId, appVersion, userKey, PhaseName(phase), initializeKey, deeplinkKey);
}

void Promotion_Android::triggerChannel(const std::string& placement, const std::string& language,
                                       std::shared_ptr<TriggerCallback> callback) {
    int32_t key = CallbackRouter::registerCallback(std::move(callback));
    if (_bridge) _bridge->triggerChannel(placement, language, key);
}

void Promotion_Android::getPromotionStatus(const std::string& placement, const std::string& language,
                                           std::shared_ptr<PromotionStatusCallback> callback) {
    int32_t key = CallbackRouter::registerCallback(std::move(callback));
    if (_bridge) _bridge->getPromotionStatus(placement, language, key);
}

void Promotion_Android::sendTrackingToken(const std::string& token) {
    if (_bridge) _bridge->sendTrackingToken(token);
}

void Promotion_Android::sendTrackingDeeplink(const std::string& deeplink) {
    if (_bridge) _bridge->sendTrackingDeeplink(deeplink);
}

std::optional<Result> Promotion_Android::ReadResult(const std::string& answer) {
    Json json = Json::parse(answer, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    auto success = json.find("success");
    auto message = json.find("message");
    return Result(success != json.end() && success->is_boolean() && success->get<bool>(),
                  message != json.end() && message->is_string() ? message->get<std::string>() : std::string());
}

std::optional<Result> Promotion_Android::registerUIConfigurationFile(const std::string& filename) {
    return _bridge ? ReadResult(_bridge->registerUIConfigurationFile(filename)) : std::nullopt;
}
std::optional<Result> Promotion_Android::registerUIConfiguration(const std::string& json) {
    return _bridge ? ReadResult(_bridge->registerUIConfiguration(json)) : std::nullopt;
}
std::optional<Result> Promotion_Android::registerWebUIEventHandlerClass(const std::string& className) {
    return _bridge ? ReadResult(_bridge->registerWebUIEventHandlerClass(className)) : std::nullopt;
}

// ---- the facade ----------------------------------------------------------------------------------------------

Promotion& PromotionManager::sharedInstance() {
    if (!mPromotion) mPromotion = std::make_unique<Promotion_Android>();
    return *mPromotion;
}

void PromotionManager::initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                                  Phase phase, std::shared_ptr<InitializeCallback> callback) {
    sharedInstance().initialize(appId, appVersion, userKey, phase, std::move(callback), nullptr);
}
void PromotionManager::initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                                  Phase phase, std::shared_ptr<InitializeCallback> callback,
                                  std::shared_ptr<DeeplinkCallback> deeplinkCallback) {
    sharedInstance().initialize(appId, appVersion, userKey, phase, std::move(callback), std::move(deeplinkCallback));
}
void PromotionManager::triggerChannel(const std::string& placement, const std::string& language,
                                      std::shared_ptr<TriggerCallback> callback) {
    sharedInstance().triggerChannel(placement, language, std::move(callback));
}
void PromotionManager::getPromotionStatus(const std::string& placement, const std::string& language,
                                          std::shared_ptr<PromotionStatusCallback> callback) {
    if (!callback) {
        engine::Log::Info("callback is required for calling 'getPromotionStatus'");
        return;
    }
    sharedInstance().getPromotionStatus(placement, language, std::move(callback));
}
void PromotionManager::sendTrackingToken(const std::string& token) { sharedInstance().sendTrackingToken(token); }
void PromotionManager::sendTrackingDeeplink(const std::string& deeplink) {
    sharedInstance().sendTrackingDeeplink(deeplink);
}
std::optional<Result> PromotionManager::registerUIConfigurationFile(const std::string& filename) {
    return sharedInstance().registerUIConfigurationFile(filename);
}
std::optional<Result> PromotionManager::registerUIConfiguration(const std::string& json) {
    return sharedInstance().registerUIConfiguration(json);
}
std::optional<Result> PromotionManager::registerAndroidWebUIEventHandlerClass(const std::string& className) {
    return sharedInstance().registerWebUIEventHandlerClass(className);
}
Result PromotionManager::registeriOSWebUIEventHandlerClass(const std::string&) {
    return Result(false, "Method registeriOSWebUIEventHandlerClass is for iOS env");
}
std::string PromotionManager::getVersion() { return SDKVersion::Build(); }

// ---- the router ------------------------------------------------------------------------------------------------

// The bridge's messages name the operations of Deliver's table.
void CallbackRouter::Describe(engine::Type<CallbackRouter>& type) { (void)type; }

int32_t CallbackRouter::registerCallback(CallbackPtr callback) {
    if (!s_object) {
        engine::Scene* scene = engine::Scenes::Active();
        if (!scene) scene = &engine::Scenes::Persistent();
        engine::Node* node = scene->CreateRoot(kObjectName);
        node->AddComponent<CallbackRouter>();
        s_object = engine::Ref<engine::Node>(node);
    }
    if (!callback) return -1;
    int32_t registered = key++;
    callbacks[registered] = std::move(callback);
    for (const auto& [k, value] : callbacks)
        engine::Log::Info("registerCallback Key: {}, value: {}", k, value ? value->ToString() : std::string("null"));
    return registered;
}

bool CallbackRouter::Deliver(const std::string& operation, const std::string& text) {
    auto* router = s_object ? s_object->GetComponent<CallbackRouter>() : nullptr;
    if (!router || s_object->IsDestroying()) return false;
    using Handler = void (CallbackRouter::*)(const std::string&);
    static const std::map<std::string, Handler, std::less<>> kOperations = {
        {"sendInitializeSuccessMessage", &CallbackRouter::sendInitializeSuccessMessage},
        {"sendInitializeErrorMessage", &CallbackRouter::sendInitializeErrorMessage},
        {"sendTriggerMessageMessage", &CallbackRouter::sendTriggerMessageMessage},
        {"sendTriggerErrorMessage", &CallbackRouter::sendTriggerErrorMessage},
        {"sendPromotionStatusSuccessMessage", &CallbackRouter::sendPromotionStatusSuccessMessage},
        {"sendPromotionStatusErrorMessage", &CallbackRouter::sendPromotionStatusErrorMessage},
        {"deeplinkSuccessMessage", &CallbackRouter::deeplinkSuccessMessage},
        {"deeplinkErrorMessage", &CallbackRouter::deeplinkErrorMessage},
        {"sendRemoveCallbackMessage", &CallbackRouter::sendRemoveCallbackMessage}};
    auto it = kOperations.find(operation);
    if (it == kOperations.end()) return false;
    (router->*it->second)(text);
    return true;
}

void CallbackRouter::Install() {
    device::SetMessageSink([](const std::string& object, const std::string& operation, const std::string& text) {
        if (object != kObjectName) return;
        try {
            Deliver(operation, text);
        } catch (const std::exception& e) {  // a message of the wrong kind ends here
            engine::Log::Error("promotion message {} not delivered: {}", operation, e.what());
        }
    });
}

Json CallbackRouter::Parse(const std::string& text) { return Json::parse(text, nullptr, false); }

std::optional<int32_t> CallbackRouter::Int32(const Json& value) {
    // A fraction is dropped, as the bridge's own reader does; a number no int32_t holds is none.
    if (!value.is_number() || !engine::NumbersWithin(value, 2147483648.0)) return std::nullopt;
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number <= INT32_MAX ? std::optional<int32_t>(static_cast<int32_t>(number)) : std::nullopt;
    }
    const int64_t number = value.is_number_integer() ? value.get<int64_t>() : static_cast<int64_t>(value.get<double>());
    return number >= INT32_MIN && number <= INT32_MAX ? std::optional<int32_t>(static_cast<int32_t>(number))
                                                      : std::nullopt;
}

int32_t CallbackRouter::Code(const Json& message) {
    auto it = message.find("code");
    return it != message.end() ? Int32(*it).value_or(0) : 0;
}

std::string CallbackRouter::Message(const Json& message) {
    auto it = message.find("message");
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <class T>
std::shared_ptr<T> CallbackRouter::Lookup(const Json& message) {
    if (!message.is_object()) return nullptr;
    auto k = message.find("key");
    const std::optional<int32_t> key = k == message.end() ? std::nullopt : Int32(*k);
    if (!key) return nullptr;
    auto it = callbacks.find(*key);
    if (it == callbacks.end() || !it->second) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(it->second);
    if (!typed) throw std::bad_cast();
    return typed;
}

void CallbackRouter::sendInitializeSuccessMessage(const std::string& text) {
    if (auto callback = Lookup<InitializeCallback>(Parse(text))) callback->onInitializeSuccess();
}
void CallbackRouter::sendInitializeErrorMessage(const std::string& text) {
    Json message = Parse(text);
    if (auto callback = Lookup<InitializeCallback>(message))
        callback->onInitializeError(Code(message), Message(message));
}
void CallbackRouter::sendTriggerMessageMessage(const std::string& text) {
    Json message = Parse(text);
    if (auto callback = Lookup<TriggerCallback>(message)) callback->onTriggerMessage(Code(message), Message(message));
}
void CallbackRouter::sendTriggerErrorMessage(const std::string& text) {
    Json message = Parse(text);
    if (auto callback = Lookup<TriggerCallback>(message)) callback->onTriggerError(Code(message), Message(message));
}
void CallbackRouter::sendPromotionStatusSuccessMessage(const std::string& text) {
    Json message = Parse(text);
    auto callback = Lookup<PromotionStatusCallback>(message);
    if (!callback) return;
    PromotionStatus status;
    auto value = message.find("value");
    // A list that is JSON null is as missing as one left out.
    if (value != message.end() && value->is_object() && value->contains("newsIndex") &&
        !(*value)["newsIndex"].is_null()) {
        status.newsIndex.emplace();
        const Json& list = (*value)["newsIndex"];
        if (list.is_array())
            for (const Json& element : list) {
                if (element.is_null()) continue;
                // An element that is no object has none of the fields: it reads as empty.
                NewsIndexStatus news;
                auto text = [&](const char* name) {
                    if (!element.is_object()) return std::string();
                    auto it = element.find(name);
                    return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
                };
                auto number = [&](const char* name) {
                    if (!element.is_object()) return 0;
                    auto it = element.find(name);
                    return it != element.end() ? Int32(*it).value_or(0) : 0;
                };
                news.templateId = text("templateId");
                news.name = text("name");
                news.contentCountOfTotal = number("contentCountOfTotal");
                news.contentCountOfNew = number("contentCountOfNew");
                news.contentCountOfUnreadNew = number("contentCountOfUnreadNew");
                status.newsIndex->push_back(std::move(news));
            }
    }
    callback->onSuccess(status);
}
void CallbackRouter::sendPromotionStatusErrorMessage(const std::string& text) {
    Json message = Parse(text);
    if (auto callback = Lookup<PromotionStatusCallback>(message)) callback->onError(Code(message), Message(message));
}
void CallbackRouter::deeplinkSuccessMessage(const std::string& text) {
    Json message = Parse(text);
    if (auto callback = Lookup<DeeplinkCallback>(message)) {
        auto result = message.find("result");
        callback->onDeeplinkReceived(result != message.end() ? *result : Json());
    }
}
void CallbackRouter::deeplinkErrorMessage(const std::string& text) {
    Json message = Parse(text);
    if (auto callback = Lookup<DeeplinkCallback>(message)) callback->onDeeplinkError(Code(message), Message(message));
}
void CallbackRouter::sendRemoveCallbackMessage(const std::string& text) {
    Json message = Parse(text);
    if (!message.is_object()) return;
    auto k = message.find("key");
    const std::optional<int32_t> key = k == message.end() ? std::nullopt : Int32(*k);
    if (key) callbacks.erase(*key);
}

}  // namespace OvvoCorp::Fenwa::Promotion
