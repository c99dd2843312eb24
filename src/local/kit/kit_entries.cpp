// The kit's C entries. Every asynchronous entry queues its work for the worker thread and
// returns at once; the answer is given from there. No exception leaves an entry.
#include <httplib.h>

#include <chrono>
#include <fstream>

#include "game/platform/orvane_entries.h"
#include "local/kit/kit_state.h"

#define ORVANE_EXPORT __attribute__((visibility("default")))
#define ORVANE_PROTOTYPE(name, result, params, args) extern "C" ORVANE_EXPORT result name params;
ORVANE_ENTRIES(ORVANE_PROTOTYPE)
#undef ORVANE_PROTOTYPE

namespace {

using kit::Json;
using kit::Kit;

constexpr int32_t kMigrationCancelledError = -1283;
constexpr int32_t kNotSignedInError = -1282;
constexpr int32_t kBillingCancelError = -62273;
constexpr int32_t kBillingPurchaseError = -62305;
constexpr int32_t kBillingServerError = -62309;
constexpr int32_t kGraphNoDataError = -1041;

int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Answer(OrvaneCompletion done, uint32_t context, bool ok, const Json& result, int32_t code = 0,
            const std::string& message = {}) {
    if (!done) return;
    std::string text = result.is_null() ? std::string() : result.dump();
    done(context, ok ? 1 : 0, result.is_null() ? nullptr : text.c_str(), code, message.c_str());
}

void Fail(OrvaneCompletion done, uint32_t context, int32_t code, const std::string& message, const Json& result = {}) {
    Answer(done, context, false, result, code, message);
}

// Queues `work`; an exception inside it becomes a failed answer.
template <class F>
void Async(OrvaneCompletion done, uint32_t context, F work) {
    try {
        Kit::Get().Post([done, context, work = std::move(work)]() mutable {
            try {
                work();
            } catch (const std::exception& e) {
                Fail(done, context, -1, e.what());
            }
        });
    } catch (...) {
    }
}

void Mint(kit::Account& account) {
    account.accessToken = kit::RandomHex(20);
    account.providerToken = account.provider == 3 ? kit::RandomHex(20) : "";
    account.createTime = NowMillis();
}

Json Profile(const Json& person) {
    return {{"userKey", person.value("userKey", "")},
            {"providerKey", person.value("providerKey", "")},
            {"displayName", person.value("name", "")},
            {"pictureUrl", person.value("picture", "")}};
}

void AppendLine(const std::string& file, const std::string& line) {
    std::lock_guard lock(Kit::Get().mutex);
    if (Kit::Get().home.empty()) return;
    std::ofstream(Kit::Get().home + "/" + file, std::ios::app) << line << "\n";
}

// Only the loopback host is ever contacted: the kit spends no real money.
bool IsLoopback(const std::string& url, std::string& base, std::string& path) {
    for (const char* prefix : {"http://127.0.0.1", "http://localhost"}) {
        std::string p = prefix;
        if (url.rfind(p, 0) == 0 && url.size() > p.size() && (url[p.size()] == ':' || url[p.size()] == '/')) {
            size_t slash = url.find('/', p.size());
            base = url.substr(0, slash);
            path = slash == std::string::npos ? "/" : url.substr(slash);
            return true;
        }
    }
    return false;
}

void FinishSignIn(OrvaneCompletion done, uint32_t context, kit::Account account) {
    Kit& k = Kit::Get();
    {
        std::lock_guard lock(k.mutex);
        Mint(account);
        k.current = account;
        k.signingIn = false;
        k.Save();
    }
    Answer(done, context, true, Json::object());
    k.RaiseCredentials();
}

}  // namespace

extern "C" {

void Orvane_configure(const char* homeDir, const char* settingsJson) {
    try {
        Kit::Get().Configure(homeDir ? homeDir : "", settingsJson ? settingsJson : "");
    } catch (...) {
    }
}

void Orvane_shutdown() { Kit::Get().Shutdown(); }
void Orvane_setManualPump(int32_t manual) { Kit::Get().SetManual(manual != 0); }
int32_t Orvane_pump() { return Kit::Get().PumpOne() ? 1 : 0; }

void Orvane_initialize(const char* configJson, OrvaneCompletion done, uint32_t context) {
    (void)configJson;
    {
        std::lock_guard lock(Kit::Get().mutex);
        Kit::Get().initializing = true;
    }
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        int32_t forced = 0;
        {
            std::lock_guard lock(k.mutex);
            forced = k.ForcedError("initialize");
            k.initializing = false;
            if (!forced) {
                k.initialized = true;
                if (k.current.provider != 0) Mint(k.current);
            }
        }
        if (forced) return Fail(done, context, forced, "start-up failed");
        Answer(done, context, true, Json{{"addedNoticesCount", 0}});
    });
}

int32_t Orvane_isInitialized() {
    std::lock_guard lock(Kit::Get().mutex);
    return Kit::Get().initialized ? 1 : 0;
}

int32_t Orvane_isInitializing() {
    std::lock_guard lock(Kit::Get().mutex);
    return Kit::Get().initializing ? 1 : 0;
}

int32_t Orvane_hasService(int32_t serviceType) {
    std::lock_guard lock(Kit::Get().mutex);
    auto missing = Kit::Get().settings.find("missingServices");
    if (missing != Kit::Get().settings.end() && missing->is_array())
        for (const auto& s : *missing)
            if (s.is_number_integer() && s.get<int32_t>() == serviceType) return 0;
    return 1;
}

const char* Orvane_getText(const char* name) {
    thread_local std::string out;
    try {
        Kit& k = Kit::Get();
        std::lock_guard lock(k.mutex);
        std::string n = name ? name : "";
        const Json& s = k.settings;
        if (n == "gameServerUrl" || n == "secureGameServerUrl")
            out = s.value("gameServer", "");
        else if (n == "cdnServerUrl")
            out = s.value("cdnServer", "");
        else if (n == "userKey")
            out = k.current.userKey;
        else if (n == "accessToken")
            out = k.initialized ? k.current.accessToken : "";
        else if (n == "providerKey")
            out = k.current.providerKey;
        else if (n == "providerToken")
            out = k.current.providerToken;
        else if (n == "deviceToken")
            out = k.pushToken;
        else if (n == "uuid")
            out = "desktop-" + (k.guestKey.empty() ? std::string("device") : k.guestKey.substr(0, 8));
        else if (n == "sdkVersion")
            out = "4.2.0-desktop";
        else if (n == "metrovaVersion")
            out = "1.3.0-desktop";
        else if (n == "appId")
            out = "QZMVTA";
        else if (n == "osVersion")
            out = "Desktop 1.0";
        else if (n == "deviceName")
            out = "desktop";
        else if (n == "country")
            out = s.value("country", "JP");
        else if (n == "localeLanguage")
            out = s.value("localeLanguage", "ja");
        else if (n == "languageCode")
            out = k.language == 0 ? "en" : k.language == 6 ? "zh-Hant" : "ja";
        else if (n == "telephony")
            out = s.value("telephony", "440/10");
        else if (n == "proxyServer")
            out = "";
        else
            out.clear();
    } catch (...) {
        out.clear();
    }
    return out.c_str();
}

int32_t Orvane_getInt(const char* name) {
    Kit& k = Kit::Get();
    std::lock_guard lock(k.mutex);
    std::string n = name ? name : "";
    if (n == "providerId") return k.current.provider;
    if (n == "isAuthorized") return k.initialized && !k.current.accessToken.empty() ? 1 : 0;
    if (n == "isSigningIn") return k.signingIn ? 1 : 0;
    if (n == "language") return k.language;
    if (n == "phase") return 2;
    if (n == "cacheBytes") return 0;
    if (n == "maxCacheBytes") return 5 * 1024 * 1024;
    return 0;
}

void Orvane_setUILanguage(int32_t language) {
    std::lock_guard lock(Kit::Get().mutex);
    Kit::Get().language = language;
}

void Orvane_setEventHandler(OrvaneEvent handler) {
    std::lock_guard lock(Kit::Get().mutex);
    Kit::Get().eventHandler = handler;
}

void Orvane_answerMigration(uint32_t ask, int32_t option) {
    try {
        Kit::Get().Post([ask, option] {
            std::function<void(int32_t)> answer;
            {
                std::lock_guard lock(Kit::Get().mutex);
                auto it = Kit::Get().migrationQuestions.find(ask);
                if (it == Kit::Get().migrationQuestions.end()) return;
                answer = std::move(it->second);
                Kit::Get().migrationQuestions.erase(it);
            }
            answer(option);
        });
    } catch (...) {
    }
}

void Orvane_signIn(int32_t provider, OrvaneCompletion done, uint32_t context) {
    {
        std::lock_guard lock(Kit::Get().mutex);
        Kit::Get().signingIn = true;
    }
    Async(done, context, [provider, done, context] {
        Kit& k = Kit::Get();
        std::unique_lock lock(k.mutex);
        auto fail = [&](int32_t code, const std::string& message) {
            k.signingIn = false;
            lock.unlock();
            Fail(done, context, code, message);
        };
        if (int32_t forced = k.ForcedError("signIn")) return fail(forced, "sign-in failed");
        if (provider == 1) {
            if (k.guestKey.empty()) k.guestKey = "g" + kit::RandomHex(8);
            kit::Account guest{k.guestKey, 1, k.guestKey};
            lock.unlock();
            return FinishSignIn(done, context, guest);
        }
        if (provider != 3) return fail(-1025, "unsupported provider");
        const Json messenger = k.settings.value("messenger", Json::object());
        kit::Account account{messenger.value("userKey", "m_desktop_player"), 3,
                             messenger.value("providerKey", "ovvo_desktop_player")};
        bool fromGuest = k.current.provider == 1 && !k.current.userKey.empty();
        if (!fromGuest || !messenger.value("hasGameData", false)) {
            // A guest linking an account without game data keeps the guest's key.
            if (fromGuest) account.userKey = k.current.userKey;
            lock.unlock();
            return FinishSignIn(done, context, account);
        }
        // The messenger account already has a game: the player chooses which data to keep.
        uint32_t ask = k.nextAsk++;
        std::string guestKey = k.current.userKey;
        k.migrationQuestions[ask] = [done, context, account, guestKey](int32_t option) mutable {
            if (option == 2) {
                {
                    std::lock_guard relock(Kit::Get().mutex);
                    Kit::Get().signingIn = false;
                }
                return Fail(done, context, kMigrationCancelledError, "migration cancelled");
            }
            if (option == 1) account.userKey = guestKey;
            FinishSignIn(done, context, account);
        };
        auto handler = k.eventHandler;
        lock.unlock();
        Json question{{"existingUserKey", account.userKey}};
        if (handler) handler("migration", question.dump().c_str(), ask);
    });
}

void Orvane_refresh(OrvaneCompletion done, uint32_t context) {
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        std::unique_lock lock(k.mutex);
        if (int32_t forced = k.ForcedError("refresh")) {
            lock.unlock();
            return Fail(done, context, forced, "refresh failed");
        }
        if (k.current.provider == 0) {
            lock.unlock();
            return Fail(done, context, kNotSignedInError, "not signed in");
        }
        Mint(k.current);
        lock.unlock();
        Answer(done, context, true, Json::object());
    });
}

void Orvane_signOut(OrvaneCompletion done, uint32_t context) {
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        {
            std::lock_guard lock(k.mutex);
            k.current = {};
            k.Save();
        }
        Answer(done, context, true, Json::object());
        k.RaiseCredentials();
    });
}

void Orvane_getNotice(int32_t requestToServer, OrvaneCompletion done, uint32_t context) {
    (void)requestToServer;
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        std::unique_lock lock(k.mutex);
        if (int32_t forced = k.ForcedError("getNotice")) {
            lock.unlock();
            return Fail(done, context, forced, "notice service failed");
        }
        Json notices = k.settings.value("notices", Json::array());
        Json payload{{"addedNoticesCount", notices.size()},
                     {"isWhiteList", k.settings.value("whitelist", false)},
                     {"appInfo",
                      {{"version", "1.0.0"},
                       {"marketAppLink", "market://details?id=com.mabrel.game"},
                       {"marketBrowserLink", k.settings.value("marketBrowserLink", "https://mabrel.invalid/store")},
                       {"extras", Json::object()}}},
                     {"notices", notices}};
        lock.unlock();
        Answer(done, context, true, payload);
    });
}

void Orvane_getProductInfo(const char* productIdsJson, OrvaneCompletion done, uint32_t context) {
    std::string ids = productIdsJson ? productIdsJson : "[]";
    Async(done, context, [ids, done, context] {
        Kit& k = Kit::Get();
        std::unique_lock lock(k.mutex);
        if (int32_t forced = k.ForcedError("getProductInfo")) {
            lock.unlock();
            return Fail(done, context, forced, "store unavailable");
        }
        Json wanted = Json::parse(ids, nullptr, false);
        Json found = Json::array();
        for (const auto& product : k.settings.value("products", Json::array()))
            if (wanted.is_array())
                for (const auto& id : wanted)
                    if (id == product.value("productId", "")) found.push_back(product);
        lock.unlock();
        Answer(done, context, true, found);
    });
}

void Orvane_doPurchase(const char* productId, const char* cpId, const char* serviceUrl, const char* returnParam,
                       const char* shopOrderId, const char* comment, OrvaneCompletion done, uint32_t context) {
    (void)comment;
    std::string product = productId ? productId : "", cp = cpId ? cpId : "", url = serviceUrl ? serviceUrl : "",
                param = returnParam ? returnParam : "", order = shopOrderId ? shopOrderId : "";
    Async(done, context, [=] {
        Kit& k = Kit::Get();
        Json result{{"result", ""}, {"returnParam", param}};
        std::string outcome, userKey;
        {
            std::lock_guard lock(k.mutex);
            outcome = k.settings.value("purchase", "pay");
            userKey = k.current.userKey;
        }
        if (outcome == "cancel") return Fail(done, context, kBillingCancelError, "cancelled by the player", result);
        if (outcome != "pay") return Fail(done, context, kBillingPurchaseError, "the store refused", result);
        std::string base, path;
        if (!IsLoopback(url, base, path)) return Fail(done, context, kBillingServerError, "bad service URL", result);
        httplib::Client client(base);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        Json order_{{"orderId", order}, {"productId", product}, {"cpId", cp}, {"returnParam", param}};
        httplib::Headers headers{{"UserKey", userKey}};
        auto res = client.Post(path, headers, order_.dump(), "application/json");
        if (!res || res->status != 200) return Fail(done, context, kBillingServerError, "verification failed", result);
        result["result"] = "paid";
        Answer(done, context, true, result);
    });
}

void Orvane_getProfile(OrvaneCompletion done, uint32_t context) {
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        std::unique_lock lock(k.mutex);
        if (int32_t forced = k.ForcedError("getProfile")) {
            lock.unlock();
            return Fail(done, context, forced, "profile failed");
        }
        if (k.current.provider != 3) {
            lock.unlock();
            return Fail(done, context, kGraphNoDataError, "no messenger account");
        }
        Json me = Profile(k.settings.value("messenger", Json::object()));
        me["userKey"] = k.current.userKey;
        me["providerKey"] = k.current.providerKey;
        lock.unlock();
        Answer(done, context, true, me);
    });
}

void Orvane_getGameFriendUserKeys(OrvaneCompletion done, uint32_t context) {
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        std::unique_lock lock(k.mutex);
        if (int32_t forced = k.ForcedError("getGameFriendUserKeys")) {
            lock.unlock();
            return Fail(done, context, forced, "friends failed");
        }
        Json keys = Json::array();
        for (const auto& f : k.settings.value("friends", Json::array())) keys.push_back(f.value("userKey", ""));
        lock.unlock();
        Answer(done, context, true, keys);
    });
}

void Orvane_getGameFriends(const char* userKeysJson, OrvaneCompletion done, uint32_t context) {
    std::string keys = userKeysJson ? userKeysJson : "[]";
    Async(done, context, [keys, done, context] {
        Kit& k = Kit::Get();
        std::unique_lock lock(k.mutex);
        Json wanted = Json::parse(keys, nullptr, false);
        Json profiles = Json::array();
        for (const auto& f : k.settings.value("friends", Json::array()))
            if (wanted.is_array())
                for (const auto& key : wanted)
                    if (key == f.value("userKey", "")) profiles.push_back(Profile(f));
        lock.unlock();
        Answer(done, context, true, profiles);
    });
}

void Orvane_registerDeviceToken(OrvaneCompletion done, uint32_t context) {
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        {
            std::lock_guard lock(k.mutex);
            if (k.pushToken.empty()) k.pushToken = kit::RandomHex(32);
        }
        Answer(done, context, true, Json::object());
    });
}

void Orvane_setPushStatus(int32_t night, int32_t status, OrvaneCompletion done, uint32_t context) {
    Async(done, context, [night, status, done, context] {
        Kit& k = Kit::Get();
        {
            std::lock_guard lock(k.mutex);
            (night ? k.nightStatus : k.pushStatus) = status;
        }
        Answer(done, context, true, Json::object());
    });
}

void Orvane_getPushStatus(OrvaneCompletion done, uint32_t context) {
    Async(done, context, [done, context] {
        Kit& k = Kit::Get();
        Json status;
        {
            std::lock_guard lock(k.mutex);
            status = {{"status", k.pushStatus}, {"nightStatus", k.nightStatus}};
        }
        Answer(done, context, true, status);
    });
}

void Orvane_trackSequentialEvent(const char* value, const char* sequence) {
    AppendLine("analytics.log", std::string("step ") + (sequence ? sequence : "") + " " + (value ? value : ""));
}

void Orvane_trackCustomizedEvent(const char* json, const char* name) {
    AppendLine("analytics.log", std::string("event ") + (name ? name : "") + " " + (json ? json : ""));
}

void Orvane_flushSequentialEvents() { AppendLine("analytics.log", "flush"); }

void Orvane_sendLog(int32_t level, const char* stability, const char* code, const char* message, const char* location) {
    Json record{{"level", level},
                {"stability", stability ? stability : ""},
                {"code", code ? code : ""},
                {"message", message ? message : ""},
                {"location", location ? location : ""}};
    AppendLine("collected.log", record.dump());
}

}  // extern "C"
