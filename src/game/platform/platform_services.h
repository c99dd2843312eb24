#pragma once
// The platform facade as the shell calls it: kit start-up, sign-in, tokens, server
// addresses, notices and analytics.
//
// TODO(game/platform): PlatformManager over the kit bindings, BQNManager, MetrovaManager,
// OAManager, FenwaPromotion and URLScheme replace this stand-in. Until they land, the kit
// offers guest sign-in only: the user key is made once and kept in the preferences, the
// notice check lets the player go on, and analytics steps are logged.

#include <functional>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/preferences.h"

enum AuthProvider { AuthProviderNone = 0, AuthProviderGuest = 1, AuthProviderOVVO = 3 };

class PlatformExtension {
public:
    static inline std::string errorMessage;
};

class PlatformManager {
public:
    static PlatformManager& instance() {
        static PlatformManager manager;
        return manager;
    }
    // The restart to login destroys the facade; the next login makes it again.
    static void DestroyInstance() { instance() = PlatformManager(); }

    static constexpr const char* kUserKeyPref = "kit.userKey";
    static constexpr const char* kProviderPref = "kit.provider";

    std::string GameServerUrl;
    std::string CdnServerUrl;
    // Set by tests and the playtest driver: the kit fails sign-in with this text.
    static inline std::string s_forcedAuthError;

    void Initialize(std::function<void(bool)> onCompleted) {
        _initialised = true;
        onCompleted(true);
    }
    void IsExistLoginInfo(std::function<void(bool)> onCompleted) {
        onCompleted(!Preferences::GetString(kUserKeyPref).empty() && providerId() != AuthProviderNone);
    }
    void Auth(AuthProvider provider, std::function<void(bool)> onCompleted) {
        if (!s_forcedAuthError.empty()) {
            PlatformExtension::errorMessage = s_forcedAuthError;
            onCompleted(false);
            return;
        }
        if (provider != AuthProviderGuest) {
            PlatformExtension::errorMessage = "auth is null";
            onCompleted(false);
            return;
        }
        if (Preferences::GetString(kUserKeyPref).empty()) {
            Preferences::SetString(kUserKeyPref, MakeKey());
        }
        Preferences::SetInt(kProviderPref, provider);
        Preferences::Save();
        onCompleted(true);
    }
    void Signout(bool showMessage) {
        (void)showMessage;
        Preferences::DeleteKey(kProviderPref);
        Preferences::Save();
    }
    AuthProvider providerId() const { return static_cast<AuthProvider>(Preferences::GetInt(kProviderPref, 0)); }
    std::string userKey() const { return Preferences::GetString(kUserKeyPref); }
    std::string accessToken() const { return providerId() == AuthProviderNone ? "" : "guest:" + userKey(); }
    std::string playerId() const { return userKey(); }
    void SetupOrvaneConfiguration() {}
    void SetUILanguage() {}
    void RegisterPushDeviceToken() {}
    void IABInitialize(std::function<void()> next) { (void)next; }
    void GetMyProfile(std::function<void(bool)> onSuccess) { (void)onSuccess; }

private:
    static std::string MakeKey() {
        std::random_device device;
        std::string key = "guest_";
        const char* digits = "0123456789abcdef";
        for (int i = 0; i < 16; ++i) key += digits[device() % 16];
        return key;
    }
    bool _initialised = false;
};

class MetrovaManager {
public:
    static void SendMetrovaEvent(const std::string& key) { engine::Log::Debug("funnel {}", key); }
    static void UpdateUserState() {}
};

class BQNManager {
public:
    static void UpdateNotice(std::function<void(bool)> onCompleted) { onCompleted(true); }
};
