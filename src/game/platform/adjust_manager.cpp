// Attribution and analytics over the device's attribution service and the kit.
#include "game/platform/adjust_manager.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/app/my_application.h"
#include "game/core/user_data_manager.h"
#include "game/platform/kit_library.h"
#include "local/device/device.h"

MABREL_COMPONENT(AdjustManager)

namespace {
// Tokens issued by the attribution service, one per game event name; configuration.
constexpr std::pair<const char*, const char*> kEventTokens[] = {
    {"open", "q7h2ka"},
    {"registration_guest", "m3xv8d"},
    {"registration_ovvo", "t5pe1w"},
    {"registration_all", "c9ry4n"},
    {"purchase", "b2lu6s"},
    {"stage3_clear", "h8dz3q"},
    {"stage5_clear", "w1fk7m"},
    {"stage10_clear", "e6nt2v"},
    {"stage15_clear", "y4gc9p"},
    {"stage20_clear", "k0sj5x"},
    {"stage30_clear", "r7mb1e"},
    {"stage40_clear", "u3wq8h"},
    {"stage50_clear", "z5ad0t"},
    {"invite_5", "n2ov6k"},
    {"invite_10", "f9ei3c"},
};
constexpr const char* kAppToken = "m4bre1x9v2q7";
}  // namespace

// Looks the name up by exact match. A name missing from the table comes back unchanged, so
// trackEvent also accepts a raw token.
std::string AdjustManager::TokenOf(const std::string& eventId) {
    for (const auto& [name, token] : kEventTokens)
        if (eventId == name) return token;
    return eventId;
}

// Without an attribution service this returns early, and not even the "open" event is logged. A
// standard exception ends in the log and does not reach the caller.
void AdjustManager::Start() {
    try {
        auto& attribution = device::Get().attribution;
        if (!attribution) return;
        // The release build reports to production with the service's own log silenced.
        attribution->Start(kAppToken, MyApplication::phase != ApplicationPhase::RELEASE);
        // Has to follow the service's Start, since it reports through the same service.
        trackEvent("open");
    } catch (const std::exception& e) {
        engine::Log::Error("attribution start: {}", e.what());
    }
}

// The token is logged even when there is no attribution service to send it to.
void AdjustManager::trackEvent(const std::string& eventId) {
    try {
        std::string token = TokenOf(eventId);
        engine::Log::Info("trackEvent : {}", token);
        if (auto& attribution = device::Get().attribution) attribution->TrackEvent(token);
    } catch (const std::exception& e) {
        engine::Log::Error("trackEvent: {}", e.what());
    }
}

// Price and currency are passed on as given, with no conversion or range check here; the event is
// the table's "purchase" entry.
void AdjustManager::trackRevenue(double price, const std::string& currency) {
    try {
        engine::Log::Info("trackRevenue : ");
        if (auto& attribution = device::Get().attribution)
            attribution->TrackRevenue(TokenOf("purchase"), price, currency);
    } catch (const std::exception& e) {
        engine::Log::Error("trackRevenue: {}", e.what());
    }
}

// "SPLASH" may come before the kit has started: the entries answer whatever the state.
void MetrovaManager::SendMetrovaEvent(const std::string& step) {
    engine::Log::Debug("funnel {}", step);
    // With no service the step is only logged and not kept for later.
    if (auto metrova = Orvane::KitLibrary::Service<Orvane::MetrovaService>())
        Orvane::KitLibrary::Try([&] { metrova->trackSequentialEvent(step, std::string("login")); });
}

void MetrovaManager::SendCustomEvent(const std::string& json, const std::string& name) {
    if (auto metrova = Orvane::KitLibrary::Service<Orvane::MetrovaService>())
        Orvane::KitLibrary::Try([&] {
            // Both calls share one lambda, so the flush is not reached if tracking throws.
            metrova->trackCustomizedEvent(json, name);
            metrova->flushSequentialEvents();
        });
}

// Builds one JSON event and sends it under the name "SPECIFIC". The tag and location must be valid
// UTF-8, because dump() throws otherwise and nothing here catches it.
void MetrovaManager::SendMetrovaAddOA(const std::string& tag, const std::string& location, int seconds) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Exactly fits a four-digit year: 8 date digits, a space, 6 time digits and the terminator
    // make 16, as in "20300102 030405". The time is the device's local time, not UTC.
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &local);
    // There may be no user data yet, in which case the stage is sent as "0". L_ULV is a string,
    // while L_NUM1 stays a number.
    auto* user = UserDataManager::instance();
    nlohmann::ordered_json event = {
        {"L_LOGTYPE", "ADD_OA"}, {"L_TAG", tag},       {"L_ULV", std::to_string(user ? user->GetCurStage() : 0)},
        {"L_CDT", stamp},        {"L_STR1", location}, {"L_NUM1", seconds}};
    // Stored before the service check, so it holds the last event built whether or not it was
    // sent; each call overwrites it. The ordered JSON type keeps the keys in the order written
    // above.
    s_lastCustomEvent = event.dump();
    engine::Log::Info("Metrova trackCustomizedEvent, eventKey = SPECIFIC eventJson = {}", s_lastCustomEvent);
    // SendCustomEvent would skip a null service silently; checking here first puts the unsent
    // event in the error log.
    if (!Orvane::KitLibrary::Service<Orvane::MetrovaService>()) {
        engine::Log::Error("Metrova is null, eventKey = SPECIFIC eventJson = {}", s_lastCustomEvent);
        return;
    }
    SendCustomEvent(s_lastCustomEvent, "SPECIFIC");
}

void MetrovaManager::UpdateUserState() {}
