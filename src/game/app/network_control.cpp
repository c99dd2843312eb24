// Set-up, server URL, delay indicator, error popups, cache observers and town accessors.
#include "game/app/network_control.h"

#include <algorithm>

#include "content/World.pb.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/my_application.h"
#include "game/app/server_address.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr int32_t INVALID_AUTH = 17825794, INVALID_SESSION = 17825797, INVALID_PROVIDER_AUTH = 17825799;
// The development game server, for the in-house and development phases.
constexpr const char* kDevServerHost = "127.0.0.1";
}  // namespace

void NetworkControl::Awake() {
    if (GetNode()->Parent() == nullptr) engine::Scenes::KeepAlive(GetNode());
    s_created = true;
    RegistCommonHandler();
    RegistPushHandler();
}

void NetworkControl::RegistCommonHandler() {
    auto& client = Velmor::NetworkManager::Instance();
    client.RegisterOnRetryableError(Velmor::Error::OnRetryableError(this, &NetworkControl::OnRetryableError));
    client.RegisterOnError(Velmor::Error::OnError(this, &NetworkControl::OnError));
    client.RegisterOnFatalError(Velmor::Error::OnFatalError(this, &NetworkControl::OnFatalError));
    client.RegisterOnStartDelay(Velmor::Error::OnStartDelay(this, &NetworkControl::OnStartDelay));
    client.RegisterOnEndDelay(Velmor::Error::OnEndDelay(this, &NetworkControl::OnEndDelay));
}

void NetworkControl::RegistPushHandler() {
    RegistAppliedPushes();
    RegistCachedPushes();
}

void NetworkControl::Initialize() {
    auto& client = Velmor::NetworkManager::Instance();
    client.SetURL(url());
    client.SetDupMsgIgnoreSec(static_cast<float>(dupMsgIgnoreSec));
    client.SetRequestTimeoutSec(requestTimeoutSec);
    client.SetWaitBarTimeoutSec(static_cast<float>(waitBarTimeoutSec));
    client.RegisterOnInputEnable(engine::Callback<bool>(this, [](bool on) {
        if (auto* root = VXCommon::Existing()) root->SetPacketInputEnable(on);
    }));
}

std::string NetworkControl::serverVersion() { return server_address::VersionOf(MyApplication::version()); }

std::string server_address::VersionOf(const std::string& version) {
    auto parts = engine::Split(version, '.');
    if (parts.size() >= 2) return engine::Format("v{0}_{1}", parts[0], parts[1]);
    return "v1_0";
}

std::string NetworkControl::url() {
    return server_address::UrlOf(MyApplication::phase, serverVersion(),
                                 [] { return PlatformManager::instance().GameServerUrl(); });
}

std::string server_address::UrlOf(ApplicationPhase phase, const std::string& version,
                                  const std::function<std::string()>& kitUrl) {
    switch (phase) {
        case ApplicationPhase::STAGING:
        case ApplicationPhase::RELEASE: return engine::Format("{0}/{1}", kitUrl ? kitUrl() : std::string(), version);
        case ApplicationPhase::INHOUSE: return std::string("http://") + kDevServerHost + ":10000/velmor/" + version;
        default: return std::string("http://") + kDevServerHost + ":10001/velmor/" + version;
    }
}

// ---- delay indicator ----------------------------------------------------------------------

void NetworkControl::OnStartDelay(float elapseSec, float /*reqestTimeoutSec*/) {
    engine::Log::Info("network delay start - elapseSec:{0}, requestTimeoutSec:{1}", elapseSec, requestTimeoutSec);
    if (auto* root = VXCommon::Existing()) root->ShowLoadingIcon(true);
}
void NetworkControl::OnEndDelay(float elapseSec, float /*reqestTimeoutSec*/) {
    engine::Log::Info("network delay end - elapseSec:{0}, requestTimeoutSec:{1}", elapseSec, requestTimeoutSec);
    if (auto* root = VXCommon::Existing()) root->ShowLoadingIcon(false);
}

// ---- error popups ---------------------------------------------------------------------------
// The popup framework closes a popup without an action on the back key, refuses a second
// high-priority popup and drops popups on a scene move. So that the client never waits for
// ever, each answer is made to run at most once and is also the popup's cancel action:
// a popup closed any way still answers (plain: Answer; fatal: answer and restart;
// retryable: give up).

namespace {
// A reply without a text key, or with one the text table lacks (a newer server's, or one
// damaged on the way), still gets a readable message.
std::string ErrorText(const std::string& key) {
    return YUUtils::GetText(!key.empty() && YUUtils::HasText(key) ? key : "err_etc");
}

// The server's word that a saved game was put aside: news of the player's save, told on the
// notice ribbon, not a refusal. It follows a login that went through, or leads back to the
// title when a request found the record unreadable.
MessageTone ToneOf(const std::string& key) {
    return key == "text_save_set_aside_new" || key == "text_save_set_aside_kept" ? MessageTone::Notice
                                                                                 : MessageTone::Error;
}

// Wraps an answer so that only its first call has an effect.
std::function<void()> Once(std::function<void()> f) {
    auto done = std::make_shared<bool>(false);
    return [done, f] {
        if (*done) return;
        *done = true;
        if (f) f();
    };
}
}  // namespace

void NetworkControl::OnRetryableError(int32_t errorCode, const std::string& key, const std::string& systemMsg,
                                      std::function<void(bool)> answer) {
    engine::Log::Warning("retryable error popup - errCode:{0}, errorMsgKey:{1}, systemErrorMsg:{2}", errorCode, key,
                         systemMsg);
    // One answer per popup: whichever runs first (retry, or the give-up of a popup closed
    // any other way) decides.
    auto answered = std::make_shared<bool>(false);
    auto retry = [answered, answer] {
        if (*answered) return;
        *answered = true;
        Extension::SafeInvoke(answer, true);
    };
    auto giveUp = [answered, answer] {
        if (*answered) return;
        *answered = true;
        Extension::SafeInvoke(answer, false);
        if (auto* root = VXCommon::Existing()) root->GotoIntroScene();
    };
    // One button, the retry; a popup closed any other way (the back key) gives up, so a
    // player with no network can still leave for the title screen.
    std::string message = ErrorText(key) + "\n[" + systemMsg + "]";
    MessagePopupManager::instance()->PushErrorMessage(message, UIAction(retry), UIAction(giveUp),
                                                      YUUtils::GetText("err_timeout_retry"), "", true,
                                                      E_MSG_POPUP_STATE_OKCANCEL);
}

void NetworkControl::OnError(int32_t errorCode, const std::string& key, const std::string& systemMsg,
                             std::function<void()> answer) {
    engine::Log::Warning("error popup - errCode:{0}, errorMsgKey:{1}, systemErrorMsg:{2}", errorCode, key, systemMsg);
    auto once = Once(answer);
    MessagePopupManager::instance()->PushErrorMessage(ErrorText(key), UIAction(once), UIAction(once), "", "", true,
                                                      E_MSG_POPUP_STATE_OKCANCEL, ToneOf(key));
}

void NetworkControl::OnFatalError(int32_t errorCode, const std::string& key, const std::string& systemMsg,
                                  std::function<void()> answer) {
    engine::Log::Warning("fatal error popup - errCode:{0}, errorMsgKey:{1}, systemErrorMsg:{2}", errorCode, key,
                         systemMsg);
    if (errorCode == INVALID_AUTH || errorCode == INVALID_SESSION || errorCode == INVALID_PROVIDER_AUTH)
        PlatformManager::instance().Signout(false);
    auto once = Once([answer] {
        Extension::SafeInvoke(answer);
        if (auto* root = VXCommon::Existing()) root->GotoIntroScene();
    });
    MessagePopupManager::instance()->PushErrorMessage(ErrorText(key), UIAction(once), UIAction(once), "", "", true,
                                                      E_MSG_POPUP_STATE_OKCANCEL, ToneOf(key));
}

// ---- observers ------------------------------------------------------------------------------

void NetworkControl::AddMessageObserver(const std::string& type, engine::Callback<> observer) {
    if (!s_created) return;
    auto& list = messageObserver[type];
    if (list.empty()) list.push_back(engine::Callback<>([] {}));
    list.push_back(std::move(observer));
}

void NetworkControl::RemoveMessageObserver(const std::string& type, const engine::Callback<>& observer) {
    if (!s_created) return;
    auto it = messageObserver.find(type);
    if (it == messageObserver.end()) return;
    auto& list = it->second;
    for (auto i = list.rbegin(); i != list.rend(); ++i)
        if (*i == observer) {
            list.erase(std::next(i).base());
            return;
        }
}

void NetworkControl::DispathObserver(const std::string& type) {
    auto it = messageObserver.find(type);
    if (it == messageObserver.end()) return;
    auto list = it->second;  // observers may add or remove themselves
    try {
        for (auto& observer : list)
            if (observer) observer();
    } catch (const std::exception& e) {
        engine::Log::Error("observer of {} failed: {}", type, e.what());
    }
}

void NetworkControl::Clear() {
    PushCache::Clear();
    messageObserver.clear();
}

// ---- town accessors ---------------------------------------------------------------------------

int NetworkControl::worldTown() {
    auto world = GetCachedMessage<Velmor::World::WorldSyncPush>();
    return world ? static_cast<int>(world->world().worldtype()) : 1;
}
int NetworkControl::CurrentTown() {
    auto world = GetCachedMessage<Velmor::World::WorldSyncPush>();
    if (!world) return 1;
    int highest = 1;
    for (const auto& town : world->world().towns()) highest = std::max(highest, static_cast<int>(town.towntype()));
    return std::max(1, Extension::ToFriendsIndex(static_cast<int>(world->world().worldtype()), highest));
}
std::shared_ptr<const google::protobuf::RepeatedPtrField<Velmor::Struct::Town>> NetworkControl::Towns() {
    auto world = GetCachedMessage<Velmor::World::WorldSyncPush>();
    if (!world) return nullptr;
    return {world, &world->world().towns()};
}
int NetworkControl::openWorld() {
    auto world = GetCachedMessage<Velmor::World::WorldSyncPush>();
    return world ? static_cast<int>(world->openedworldtype()) : 1;
}
int NetworkControl::openTown() {
    auto world = GetCachedMessage<Velmor::World::WorldSyncPush>();
    return world ? static_cast<int>(world->openedtowntype()) : 3;
}
int NetworkControl::openTownType() {
    auto world = GetCachedMessage<Velmor::World::WorldSyncPush>();
    if (!world) return 1;
    return Extension::ToFriendsIndex(static_cast<int>(world->openedworldtype()),
                                     static_cast<int>(world->openedtowntype()));
}
