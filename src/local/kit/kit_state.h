#pragma once
// The desktop platform kit: what the publisher's kit does on a phone, standing in on a
// desktop. It keeps the player's accounts (never a token) in its home folder, answers
// from a worker thread of its own and reads what it offers from a settings record:
//
//   {"gameServer": "http://127.0.0.1:8080/game", "cdnServer": "http://127.0.0.1:8080/cdn",
//    "messenger": {"userKey": "...", "providerKey": "...", "name": "...", "picture": "",
//                  "hasGameData": false},
//    "friends": [{"userKey": "...", "providerKey": "...", "name": "...", "picture": ""}],
//    "notices": [{"noticeId": 1, "revision": 1, "type": 1, "status": 0, "content": "...",
//                 "link": ""}],   ("title" and "content" a text, or texts by the UI language's
//                                  code: {"en": "...", "ja": "...", "ko": "...", "zh-Hant": "..."})
//    "tokenKey": "...",   (none: the key made for the home folder, kept in its "token.key")
//    "whitelist": false, "marketBrowserLink": "https://...", "resetGuest": false,
//    "products": [{"productId": "...", "price": "1.99", "currency": "USD",   (none: the gem packs)
//                  "displayPrice": "$1.99"}],
//    "purchase": "pay" | "cancel" | "fail",
//    "nonGameFriends": [...], "missingServices": [4],
//    "deviceDetails": true, "telephony": true,   (false: a device that tells neither)
//    "errors": {"initialize": -163, "signIn": -1, "getNotice": -63746, ...}}
//
// Names under "errors" name the operation ("initialize", "signIn", "refresh", "getNotice",
// "getProductInfo", "getProfile", "getGameFriendUserKeys", "getGameFriends",
// "registerDeviceToken", "setPushStatus"): it then answers with the error code given.
// "missingServices" lists service types the registry does not offer.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace kit {

using Json = nlohmann::ordered_json;

// The UI languages the kit answers in, by number and by code: English 0, Japanese 2, Korean 3
// and traditional Chinese 6; any other number reads as Japanese, any other code as Japanese.
inline std::string LanguageCode(int language) {
    return language == 0 ? "en" : language == 3 ? "ko" : language == 6 ? "zh-Hant" : "ja";
}
inline int LanguageNumber(const std::string& code) {
    return code == "en" ? 0 : code == "ko" ? 3 : code == "zh-Hant" ? 6 : 2;
}

// A text of the settings in the kit's UI language: a plain text stands for every language; an
// object by language code gives the language's own, else the English one, else none.
inline std::string InLanguage(const Json& text, int language) {
    if (text.is_string()) return text.get<std::string>();
    if (!text.is_object()) return "";
    for (const std::string& code : {LanguageCode(language), std::string("en")}) {
        auto it = text.find(code);
        if (it != text.end() && it->is_string()) return it->get<std::string>();
    }
    return "";
}

struct Account {
    std::string userKey;
    int provider = 0;  // 1 guest, 3 messenger
    std::string providerKey;
    std::string accessToken;    // minted at start-up, never stored
    std::string providerToken;  // likewise
    int64_t createTime = 0;
};

class Kit {
public:
    static Kit& Get();
    // The library's static instance ends at process exit: its worker must be gone by then.
    ~Kit() { Shutdown(); }

    void Configure(const std::string& home, const std::string& settingsJson);
    void Shutdown();

    // Work for the worker thread. In manual mode nothing runs until Pump.
    void Post(std::function<void()> job);
    void SetManual(bool manual);
    bool PumpOne();

    // ---- state, under the lock -------------------------------------------------------------
    std::mutex mutex;
    Json settings = Json::object();
    std::string home;
    std::string tokenKey;  // what the access tokens are signed with
    bool initialized = false;
    bool initializing = false;
    bool signingIn = false;
    Account current;       // provider 0: signed out
    std::string guestKey;  // the device's guest account, kept across sign-outs
    std::string pushToken;
    static constexpr int32_t kPushOn = 1, kPushOff = 2;
    int32_t pushStatus = kPushOn, nightStatus = kPushOff;
    int language = 2;
    int64_t accessTokenCreated = 0;
    // The game's standing handlers, and the migration question waiting for its answer.
    void (*credentialsChanged)(int32_t, const char*, int32_t, const char*, const char*) = nullptr;
    void (*migrationHandler)(const char*) = nullptr;
    void (*resetGuestHandler)() = nullptr;
    std::function<void(int32_t)> pendingMigration;
    std::function<void(bool)> pendingGuestReset;
    int32_t userState = 0;

    int32_t ForcedError(const std::string& entry) const;
    void Save();  // the accounts and the push switches
    void Load();
    void RaiseCredentials();  // calls the credentials handler (worker thread, lock not held)

private:
    void Run();
    std::thread _worker;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stop = false;
    bool _manual = false;
    bool _started = false;
};

std::string RandomHex(int bytes);

}  // namespace kit
