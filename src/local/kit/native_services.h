#pragma once
// What the desktop's service entries share: the services' records behind the pointers the
// game holds, their one instance each, and the small helpers of the entries. Every
// asynchronous entry queues its work for the kit's worker thread through `Later` and
// returns at once; the answer comes from there, never inside the call.

#include <chrono>
#include <filesystem>
#include <fstream>

#include "local/kit/kit_state.h"
#include "local/kit/kit_token.h"
#include "local/kit/native.h"

#define ORVANE_PROTOTYPE(name, R, params, args, tests) extern "C" ORVANE_EXPORT R Orvane_##name params;
ORVANE_CORE_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_DESKTOP_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_GRAPH_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_PUSH_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_METROVA_ENTRIES(ORVANE_PROTOTYPE)
#undef ORVANE_PROTOTYPE

// The graph service's record (native_graph.cpp).
void* GraphServiceInstance();

namespace kit {

constexpr int32_t kServiceBQN = 3, kServiceBilling = 4, kServiceGraph = 5, kServiceMetrova = 6, kServicePush = 8,
                  kServiceLogvik = 9;
constexpr int32_t kProviderGuest = 1, kProviderOvvo = 3;
constexpr int64_t kTokenLifeMillis = 24LL * 3600 * 1000;

struct Sdk {};
struct Auth {};
struct Registry {};
struct DeviceDetails {};
struct TelephonyDetails {};
struct BillingService : Service {};
struct MZNoticeService : Service {};
struct LogvikService : Service {};
struct PushService : Service {};
struct MetrovaService : Service {};

inline Sdk g_sdk;
inline Auth g_auth;
inline Registry g_registry;
inline DeviceDetails g_device;
inline TelephonyDetails g_telephony;
inline BillingService g_billing{{kServiceBilling}};
inline MZNoticeService g_notice{{kServiceBQN}};
inline LogvikService g_logvik{{kServiceLogvik}};
inline PushService g_push{{kServicePush}};
inline MetrovaService g_metrova{{kServiceMetrova}};

inline int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

inline Kit& K() { return Kit::Get(); }

// Queues `work` for the worker; an exception inside it is logged away (the answer the
// work owes is its own business).
template <class F>
void Later(F work) {
    K().Post([work = std::move(work)]() mutable {
        try {
            work();
        } catch (...) {
        }
    });
}

inline std::string Str(const char* text) { return text ? text : ""; }

// Called with the kit's lock held.
inline void Mint(Account& account) {
    account.accessToken = MintToken(K().tokenKey, account.userKey);
    account.providerToken = account.provider == kProviderOvvo ? RandomHex(20) : "";
    account.createTime = NowMillis();
}

// Appends one line to a file of the kit's folder.
inline void AppendLine(const std::string& file, const std::string& line) {
    std::lock_guard lock(K().mutex);
    if (K().home.empty()) return;
    std::error_code ec;  // the folder may not exist yet: nothing was saved so far
    std::filesystem::create_directories(K().home, ec);
    std::ofstream(K().home + "/" + file, std::ios::app) << line << "\n";
}

}  // namespace kit
