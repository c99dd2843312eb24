#pragma once
// The game's side of the server connection: it configures the request client, answers
// its error and delay callbacks with popups and the busy icon, registers one handler per
// push type, and keeps the push cache with its observers.
//
// The cache itself is the core's PushCache (the player state reads and merges it);
// observers are kept here by message type.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>
#include <google/protobuf/repeated_ptr_field.h>

#include "engine/core/callback.h"
#include "game/core/push_cache.h"
#include "game/core/singleton.h"
#include "game/net/network_manager.h"

namespace Velmor {
namespace Struct {
class SecretTool;
class Town;
}  // namespace Struct
#define MABREL_PUSH(ns, name, handler) \
    namespace ns {                     \
    class name;                        \
    }
#include "game/app/network_control_applied.inc"
#undef MABREL_PUSH
}  // namespace Velmor

class NetworkControl : public MonoSingleton<NetworkControl> {
public:
    int32_t dupMsgIgnoreSec = 2;
    int32_t requestTimeoutSec = 8;
    int32_t waitBarTimeoutSec = 2;

    void Awake() override;
    void Initialize();
    static std::string url();
    static std::string serverVersion();

    // ---- cache and observers -------------------------------------------------------------
    template <class T>
    void SetCache(const T& message) {
        PushCache::Set(std::make_shared<T>(message));
        DispathObserver(T::descriptor()->full_name());
    }
    template <class T>
    static std::shared_ptr<T> GetCachedMessage() {
        return PushCache::Get<T>();
    }
    template <class T>
    static bool IsCachedMessage() {
        return PushCache::Get<T>() != nullptr;
    }
    template <class T>
    static void RemoveCachedMessage() {
        PushCache::Remove<T>();
    }
    // Observers by the push's full type name ("Velmor.World.HeartTreeSyncPush"), called each
    // time a push of that type reaches the cache; the typed forms spell the name right.
    static void AddMessageObserver(const std::string& type, engine::Callback<> observer);
    static void RemoveMessageObserver(const std::string& type, const engine::Callback<>& observer);
    template <class T>
    static void AddMessageObserver(engine::Callback<> observer) {
        AddMessageObserver(T::descriptor()->full_name(), std::move(observer));
    }
    template <class T>
    static void RemoveMessageObserver(const engine::Callback<>& observer) {
        RemoveMessageObserver(T::descriptor()->full_name(), observer);
    }
    void DispathObserver(const std::string& type);
    void DispathObserver(const google::protobuf::Message& message) {
        DispathObserver(message.GetDescriptor()->full_name());
    }
    void Clear();

    // ---- town accessors of the cached world --------------------------------------------
    static int openWorld();
    static int openTown();
    static int openTownType();
    static int worldTown();
    // The town index of the cached world's highest reached town (at least 1): towns 1-9 are
    // world 1, 10-18 world 2; 1 without a cached world.
    static int CurrentTown();
    // The cached world's towns, sharing the cached push; none without a cached world.
    static std::shared_ptr<const google::protobuf::RepeatedPtrField<Velmor::Struct::Town>> Towns();

    // ---- client callbacks --------------------------------------------------------------------
    void OnRetryableError(int32_t errorCode, const std::string& key, const std::string& systemMsg,
                          std::function<void(bool)> answer);
    void OnError(int32_t errorCode, const std::string& key, const std::string& systemMsg, std::function<void()> answer);
    void OnFatalError(int32_t errorCode, const std::string& key, const std::string& systemMsg,
                      std::function<void()> answer);
    // The client passes its own time-out; the log shows this component's.
    void OnStartDelay(float elapseSec, float reqestTimeoutSec);
    void OnEndDelay(float elapseSec, float reqestTimeoutSec);

    // The quests' acquisition banner for a secret tool (the quests install it).
    static inline std::function<void(const Velmor::Struct::SecretTool&)> s_onSecretToolAcquired;

    // The town's bonus decorations take the server's equipped list (the town sets it).
    static inline std::function<void(const Velmor::World::HeartTreeDecoPush&)> s_onHeartTreeDecoPush;

    // The successive-victories challenge takes the squad the server announces (the events set it).
    static inline std::function<void(
        const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush&)>
        s_onSuccessiveVictoriesSquadPush;

private:
    template <class T>
    void RegisterCache() {
        ++_registered;
        Velmor::NetworkManager::Instance().RegisterPushDispatcher<T>(
            typename Velmor::Push<T>::Dispatch(this, [this](const T& push) { SetCache(push); }));
    }
    template <class T>
    void RegisterApply(void (NetworkControl::*handler)(const T&)) {
        ++_registered;
        Velmor::NetworkManager::Instance().RegisterPushDispatcher<T>(
            typename Velmor::Push<T>::Dispatch(this, [this, handler](const T& push) { Apply(push, handler); }));
    }
    // A push that does not hold together (a short list, a repeated key) is the server's fault,
    // not the client's: it is logged as the send loop logs a failed message, and the reply's
    // next message is handled.
    template <class T>
    void Apply(const T& push, void (NetworkControl::*handler)(const T&)) {
        try {
            (this->*handler)(push);
        } catch (const std::exception& e) {
            LogFailedPush(push.GetDescriptor()->full_name(), e.what());
        }
    }
    static void LogFailedPush(const std::string& name, const char* what);
    void RegistCommonHandler();
    void RegistPushHandler();
    void RegistCachedPushes();
    void RegistAppliedPushes();

    size_t _registered = 0;
    // Observers of cached types, by message type; the cache itself (cachedMessage) is the
    // core's PushCache, which the player state reads too.
    static inline std::map<std::string, std::vector<engine::Callback<>>> messageObserver;
    static inline bool s_created = false;

public:
    // Handlers that apply a push (network_control_pushes.cpp); public for tests.
#define MABREL_PUSH(ns, name, handler) void handler(const Velmor::ns::name& push);
#include "game/app/network_control_applied.inc"
#undef MABREL_PUSH
};
