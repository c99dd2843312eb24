// The facade's social side: the player's messenger profile, the friends who play, the
// push token and the push switches.
#include "engine/core/log.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"

namespace {

void PushAnswer(const std::function<void(bool)>& done, bool ok, const Orvane::Ptr<Orvane::Error>& error) {
    PlatformExtension::Log(error);
    if (done) done(ok);
}

}  // namespace

ClientProfile::ClientProfile(Orvane::UserProfile& p)
    : userKey(Orvane::OrEmpty(p.getUserKey())),
      displayName(Orvane::OrEmpty(p.getDisplayName())),
      pictureUrl(Orvane::OrEmpty(p.getPictureUrl())),
      providerId(p.getProviderId()),
      providerKey(Orvane::OrEmpty(p.getProviderKey())) {}

// Without the graph service the answer is none, so the login shows its error and never waits.
void PlatformManager::GetMyProfile(std::function<void(const std::optional<ClientProfile>&)> onSuccess) {
    engine::Log::Info("GraphService getProfile");
    auto graph = Orvane::KitLibrary::Service<Orvane::GraphService>();
    Orvane::Ptr<Orvane::ProfileGraphInterface> profiles;
    if (graph) Orvane::KitLibrary::Try([&] { profiles = graph->getProfileInterface(); });
    if (!profiles) return onSuccess(std::nullopt);
    bool started = Orvane::KitLibrary::Try([&] {
        profiles->getProfile(
            [onSuccess](bool isSuccess, bool, Orvane::Ptr<Orvane::UserProfile> profile,
                        Orvane::Ptr<Orvane::Error> error) {
                if (!isSuccess || !profile) {
                    PlatformExtension::Log(error);
                    return onSuccess(std::nullopt);
                }
                onSuccess(ClientProfile(*profile));
            },
            false, Orvane::PreferNetwork, true);
    });
    if (!started) onSuccess(std::nullopt);
}

void PlatformManager::GetGameFriends(std::function<void(const std::optional<std::vector<std::string>>&)> onSuccess) {
    auto graph = Orvane::KitLibrary::Service<Orvane::GraphService>();
    Orvane::Ptr<Orvane::GameFriendsGraphInterface> friends;
    if (graph) Orvane::KitLibrary::Try([&] { friends = graph->getGameFriendsInterface(); });
    if (!friends) return onSuccess(std::nullopt);
    engine::Ref<PlatformManager> self(this);
    bool started = Orvane::KitLibrary::Try([&] {
        friends->getGameFriendUserKeys([self, friends, onSuccess](bool isSuccess, bool,
                                                                  Orvane::Ptr<Orvane::GraphKeyResponse> response,
                                                                  Orvane::Ptr<Orvane::Error> error) {
            if (!isSuccess || !response) {
                PlatformExtension::Log(error);
                return onSuccess(std::nullopt);
            }
            // An answer without its list names no friend.
            auto keys = response->userKeys();
            std::vector<std::string> plain;
            if (keys)
                for (const auto& k : keys->ToVector()) plain.push_back(Orvane::OrEmpty(k));
            onSuccess(plain);
            if (!keys) return;
            Orvane::KitLibrary::Try([&] {
                auto wanted = std::make_shared<Orvane::StringList>(*keys);
                // The interface and the asked keys live until the answer is read.
                friends->getGameFriends(
                    wanted, [self, friends, wanted](bool ok, bool, Orvane::Ptr<Orvane::UserProfileList> list,
                                                    Orvane::Ptr<Orvane::Error> error) {
                        // The caller has had its keys: a failure here is no failure of the
                        // login and leaves the error it may show as it was.
                        if (!ok || !list) return;
                        auto* facade = self.Get();
                        if (!facade) return;
                        facade->_gameFriends.clear();
                        for (const auto& p : list->ToVector())
                            if (p) facade->_gameFriends.emplace_back(*p);
                        UserProfileManager::instance().InitOrvaneGameFriends(facade->_gameFriends);
                    });
            });
        });
    });
    if (!started) onSuccess(std::nullopt);
}

// One page of the friends who do not play, for the invitation list; none when the kit has
// no such interface or the answer failed.
void PlatformManager::GetNonGameFriends(
    std::function<void(const std::optional<std::vector<ClientProfile>>&)> onSuccess) {
    constexpr int32_t kPageLimit = 500;
    auto graph = Orvane::KitLibrary::Service<Orvane::GraphService>();
    Orvane::Ptr<Orvane::NonGameFriendsGraphInterface> others;
    if (graph)
        Orvane::KitLibrary::Try([&] { others = graph->getGraphInterface<Orvane::NonGameFriendsGraphInterface>(); });
    if (!others) return onSuccess(std::nullopt);
    bool started = Orvane::KitLibrary::Try([&] {
        others->getNonGameFriends(
            [onSuccess](bool isSuccess, bool, Orvane::Ptr<Orvane::GraphProfileResponse> page,
                        Orvane::Ptr<Orvane::Error> error) {
                if (!isSuccess || !page) {
                    PlatformExtension::Log(error);
                    return onSuccess(std::nullopt);
                }
                std::vector<ClientProfile> profiles;
                if (auto list = page->userProfiles())
                    for (const auto& p : list->ToVector())
                        if (p) profiles.emplace_back(*p);
                onSuccess(profiles);
            },
            0, kPageLimit, Orvane::PreferNetwork, true);
    });
    if (!started) onSuccess(std::nullopt);
}

void PlatformManager::ShowBoardWindow(Orvane::MZNoticeService::MZNoticeServiceBoardCategory category,
                                      const std::string& documentId, const std::string& title) {
    auto notices = Orvane::KitLibrary::Service<Orvane::MZNoticeService>();
    if (!notices) return;
    Orvane::KitLibrary::Try([&] { notices->showBoard(category, documentId, title); });
}

void PlatformManager::RegisterPushDeviceToken() {
    auto push = Orvane::KitLibrary::Service<Orvane::PushService>();
    if (!push) return;
    Orvane::KitLibrary::Try([&] {
        push->registerDeviceToken([](bool isSuccess, Orvane::Ptr<Orvane::Error> error) {
            if (!isSuccess) return PlatformExtension::Log(error);
            // The device token identifies this phone to the push service: never in clear.
            Orvane::Text token;
            if (auto service = Orvane::KitLibrary::Service<Orvane::PushService>())
                Orvane::KitLibrary::Try([&] { token = service->getDeviceToken(); });
            engine::Log::Info("RegisterDeviceToken : {}", Mask(Orvane::OrEmpty(token)));
        });
    });
}

void PlatformManager::SetPushStatus(bool enable, std::function<void(bool)> isCompledted) {
    auto push = Orvane::KitLibrary::Service<Orvane::PushService>();
    if (!push) return;  // a kit without push answers nothing
    auto status = enable ? Orvane::PushStatusOn : Orvane::PushStatusOff;
    bool started = Orvane::KitLibrary::Try([&] {
        push->setPushStatus(status,
                            [isCompledted](bool ok, Orvane::Ptr<Orvane::Error> e) { PushAnswer(isCompledted, ok, e); });
    });
    if (!started && isCompledted) isCompledted(false);
}

void PlatformManager::SetNightPushStatus(bool enable, std::function<void(bool)> isCompledted) {
    auto push = Orvane::KitLibrary::Service<Orvane::PushService>();
    if (!push) return;  // a kit without push answers nothing
    auto status = enable ? Orvane::PushStatusOn : Orvane::PushStatusOff;
    bool started = Orvane::KitLibrary::Try([&] {
        push->setPushNightStatus(
            status, [isCompledted](bool ok, Orvane::Ptr<Orvane::Error> e) { PushAnswer(isCompledted, ok, e); });
    });
    if (!started && isCompledted) isCompledted(false);
}

void PlatformManager::GetPushStatus(std::function<void(bool)> isEnable) {
    auto push = Orvane::KitLibrary::Service<Orvane::PushService>();
    if (!push) return;  // a kit without push answers nothing
    bool started = Orvane::KitLibrary::Try([&] {
        push->getPushStatus([isEnable](bool ok, Orvane::PushStatus status, Orvane::Ptr<Orvane::Error> error) {
            PlatformExtension::Log(error);
            if (isEnable) isEnable(ok && status == Orvane::PushStatusOn);
        });
    });
    if (!started && isEnable) isEnable(false);
}

void PlatformManager::GetNightPushStatus(std::function<void(bool)> isEnable) {
    auto push = Orvane::KitLibrary::Service<Orvane::PushService>();
    if (!push) return;  // a kit without push answers nothing
    bool started = Orvane::KitLibrary::Try([&] {
        push->getPushExtendedStatus(
            [isEnable](bool ok, Orvane::PushStatus, Orvane::PushStatus night, Orvane::Ptr<Orvane::Error> error) {
                PlatformExtension::Log(error);
                if (isEnable) isEnable(ok && night == Orvane::PushStatusOn);
            });
    });
    if (!started && isEnable) isEnable(false);
}
