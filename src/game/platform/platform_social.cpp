// The facade's social side: the player's messenger profile, the friends who play, the
// push token and the push switches.
#include "engine/core/log.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"

namespace {
constexpr int32_t kPushStatusOn = 1;
constexpr int32_t kPushStatusOff = 2;

KitProfile ProfileOf(const Orvane::Json& j) {
    return {j.value("userKey", ""), j.value("providerKey", ""), j.value("displayName", ""), j.value("pictureUrl", "")};
}
}  // namespace

// Without the graph service the answer is none, so the login shows its error and never waits.
void PlatformManager::GetMyProfile(std::function<void(const std::optional<KitProfile>&)> onSuccess) {
    engine::Log::Info("GraphService getProfile");
    Orvane::CallAsync(
        "Orvane_getProfile", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_getProfile(d, c); },
        [onSuccess](const Orvane::Answer& answer) {
            if (!answer.isSuccess || !answer.result) {
                PlatformExtension::Log(&answer.error);
                return onSuccess(std::nullopt);
            }
            onSuccess(ProfileOf(*answer.result));
        });
}

void PlatformManager::GetGameFriends(std::function<void(const std::optional<std::vector<std::string>>&)> onSuccess) {
    engine::Ref<PlatformManager> self(this);
    Orvane::CallAsync(
        "Orvane_getGameFriendUserKeys",
        [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_getGameFriendUserKeys(d, c); },
        [self, onSuccess](const Orvane::Answer& answer) {
            if (!answer.isSuccess || !answer.result || !answer.result->is_array()) {
                PlatformExtension::Log(&answer.error);
                return onSuccess(std::nullopt);
            }
            std::vector<std::string> keys;
            for (const auto& k : *answer.result)
                if (k.is_string()) keys.push_back(k.get<std::string>());
            onSuccess(keys);
            std::string wanted = Orvane::Json(keys).dump();
            Orvane::CallAsync(
                "Orvane_getGameFriends",
                [wanted](OrvaneCompletion d, uint32_t c) {
                    Orvane::Native::Orvane_getGameFriends(wanted.c_str(), d, c);
                },
                [self](const Orvane::Answer& profiles) {
                    auto* facade = self.Get();
                    if (!facade || !profiles.isSuccess || !profiles.result) return;
                    facade->_gameFriends.clear();
                    for (const auto& p : *profiles.result) facade->_gameFriends.push_back(ProfileOf(p));
                    UserProfileManager::instance().InitOrvaneGameFriends(facade->_gameFriends);
                });
        });
}

void PlatformManager::RegisterPushDeviceToken() {
    Orvane::CallAsync(
        "Orvane_registerDeviceToken",
        [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_registerDeviceToken(d, c); },
        [](const Orvane::Answer& answer) {
            if (!answer.isSuccess) return PlatformExtension::Log(&answer.error);
            // The device token identifies this phone to the push service: never in clear.
            engine::Log::Info("RegisterDeviceToken : {}", Mask(Orvane::Text("deviceToken")));
        });
}

void PlatformManager::SetPushStatus(bool enable, std::function<void(bool)> isCompledted) {
    int32_t status = enable ? kPushStatusOn : kPushStatusOff;
    Orvane::CallAsync(
        "Orvane_setPushStatus",
        [status](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_setPushStatus(0, status, d, c); },
        [isCompledted](const Orvane::Answer& answer) {
            PlatformExtension::Log(&answer.error);
            if (isCompledted) isCompledted(answer.isSuccess);
        });
}

void PlatformManager::SetNightPushStatus(bool enable, std::function<void(bool)> isCompledted) {
    int32_t status = enable ? kPushStatusOn : kPushStatusOff;
    Orvane::CallAsync(
        "Orvane_setPushStatus",
        [status](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_setPushStatus(1, status, d, c); },
        [isCompledted](const Orvane::Answer& answer) {
            PlatformExtension::Log(&answer.error);
            if (isCompledted) isCompledted(answer.isSuccess);
        });
}

void PlatformManager::GetPushStatus(std::function<void(bool)> isEnable) {
    Orvane::CallAsync(
        "Orvane_getPushStatus", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_getPushStatus(d, c); },
        [isEnable](const Orvane::Answer& answer) {
            PlatformExtension::Log(&answer.error);
            if (isEnable)
                isEnable(answer.isSuccess && answer.result && answer.result->value("status", 0) == kPushStatusOn);
        });
}

void PlatformManager::GetNightPushStatus(std::function<void(bool)> isEnable) {
    Orvane::CallAsync(
        "Orvane_getPushStatus", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_getPushStatus(d, c); },
        [isEnable](const Orvane::Answer& answer) {
            PlatformExtension::Log(&answer.error);
            if (isEnable)
                isEnable(answer.isSuccess && answer.result && answer.result->value("nightStatus", 0) == kPushStatusOn);
        });
}
