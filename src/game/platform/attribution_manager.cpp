// Attribution and analytics over the device's attribution service and the kit.
#include "game/platform/attribution_manager.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/core/application_phase.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/platform/device.h"
#include "game/platform/kit_library.h"

// Passes game events on to two services: installs, registrations and purchases to the device's
// attribution service, funnel steps and custom events to the kit's Metrova service.
// AttributionManager::Start configures and starts the first and then tracks "open"; event names
// are turned into the service's tokens on the way. MetrovaManager looks its service up on each
// call and flushes after each event it sends. A missing service ends the call, at most with a log
// line, and the attribution calls catch standard exceptions, so callers learn nothing of a
// failure.
MABREL_COMPONENT(AttributionManager)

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
constexpr int kLogInfo = 3, kLogSuppress = 7;
}  // namespace

// A name missing from the table comes back unchanged and is sent as if it were a token, so a
// caller may also pass a token directly.
std::string AttributionManager::TokenOf(const std::string& eventId) {
    for (const auto& [name, token] : kEventTokens)
        if (eventId == name) return token;
    return eventId;
}

// Depends on its two arguments alone; Start supplies the build phase and the environment setting.
// A null secret is allowed and means unsigned.
device::AttributionConfig AttributionManager::Config(bool release, const char* secret) {
    device::AttributionConfig config;
    config.appToken = kAppToken;
    // The release build reports to production with the service's own log silenced.
    config.sandbox = !release;
    config.logLevel = release ? kLogSuppress : kLogInfo;
    // The app secret is a setting ("id:n1:n2:n3:n4", decimal), never part of the program;
    // without one (or a malformed one) the requests go unsigned.
    if (secret && *secret) {
        // "7:1:2:3:4" gives the id 7 and the numbers 1 to 4. "7:1:2" runs out with i at 3 and is
        // ignored as a whole, so a partly read secret never reaches the config.
        uint32_t values[5] = {};
        std::string_view rest(secret);
        size_t i = 0;
        for (; i < 5 && !rest.empty(); ++i) {
            size_t colon = rest.find(':');
            std::string_view part = rest.substr(0, colon);
            // from_chars takes no sign or space for an unsigned number and reports one too large
            // for 32 bits. The comparison with the end of the part also rejects trailing
            // characters, as in "12x".
            auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
            if (ec != std::errc() || end != part.data() + part.size()) break;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
        // Text left over after five numbers, such as a sixth one, makes the setting invalid.
        if (i == 5 && rest.empty()) {
            config.secretId = values[0];
            std::copy(values + 1, values + 5, config.secretInfo);
        } else {
            engine::Log::Error("attribution secret ignored: not id and four numbers");
        }
    }
    config.sendInBackground = false;
    config.eventBuffering = false;
    config.launchDeferredDeeplink = true;
    return config;
}

void AttributionManager::Start() {
    try {
        auto& attribution = device::Get().attribution;
        // Without the service "open" is not tracked either.
        if (!attribution) return;
        attribution->RequestTrackingAuthorization([](int) {});  // the answer changes nothing here
        attribution->Start(
            Config(kApplicationPhase == ApplicationPhase::RELEASE, std::getenv("MABREL_ATTRIBUTION_SECRET")));
        // Comes after Start, so the service has its configuration when the first event reaches it.
        trackEvent("open");
    } catch (const std::exception& e) {
        engine::Log::Error("attribution start: {}", e.what());
    }
}

void AttributionManager::trackEvent(const std::string& eventId) {
    try {
        std::string token = TokenOf(eventId);
        engine::Log::Info("trackEvent : {}", token);
        if (auto& attribution = device::Get().attribution) attribution->TrackEvent(token);
    } catch (const std::exception& e) {
        engine::Log::Error("trackEvent: {}", e.what());
    }
}

// Revenue is booked under the token of "purchase"; price and currency go on unchanged.
void AttributionManager::trackRevenue(double price, const std::string& currency) {
    try {
        engine::Log::Info("trackRevenue : ");
        if (auto& attribution = device::Get().attribution)
            attribution->TrackRevenue(TokenOf("purchase"), price, currency);
    } catch (const std::exception& e) {
        engine::Log::Error("trackRevenue: {}", e.what());
    }
}

namespace {
constexpr const char* kFunnel = "INFLOW_SEQUENTIAL";
constexpr const char* kCustomEvent = "SPECIFIC";
constexpr const char* kRegisteredDayKey = "Metrova_Account_Registed_Day";

// The device's local date and time, from the engine's clock (which tests and the playtest
// driver set).
std::tm LocalNow() {
    // Adds the zone's offset and then lets gmtime_r split the sum as if it were UTC, which gives
    // local fields without using the system's own time zone. 20:00 UTC with an offset of 540
    // minutes becomes 05:00 on the next day.
    const int64_t seconds = engine::Time::WallMillisUtc() / 1000 + int64_t{engine::Time::TimeZoneMinutes()} * 60;
    const auto at = static_cast<std::time_t>(seconds);
    std::tm local{};
    gmtime_r(&at, &local);
    return local;
}

// "yyyyMMdd HHmmss" in the device's local time.
std::string LocalStamp() {
    std::tm local = LocalNow();
    // Exactly large enough: eight digits of date, a space, six digits of time and the terminating
    // null. A longer format needs a larger buffer, or strftime returns 0 and leaves the content
    // unspecified.
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &local);
    return stamp;
}

// Gives "0" while there is no user data. The events carry the stage as a string, not as a number.
std::string CurrentStage() {
    auto* user = UserDataManager::instance();
    return std::to_string(user ? user->GetCurStage() : 0);
}
}  // namespace

// "SPLASH" may come before the kit has started: the entries answer whatever the state.
void MetrovaManager::SendMetrovaEvent(const std::string& eventKey) {
    engine::Log::Info("Metrova SendMetrovaEvent eventKey = {}", eventKey);
    auto metrova = Orvane::KitLibrary::Service<Orvane::MetrovaService>();
    if (!metrova) {
        engine::Log::Error("Metrova is null, eventKey = {}", eventKey);
        return;
    }
    Orvane::KitLibrary::Try([&] {
        metrova->trackSequentialEvent(eventKey, std::string(kFunnel));
        // Flushed after each step, so that steps do not gather until a later call.
        metrova->flushSequentialEvents();
    });
}

void MetrovaManager::SendCustomEvent(const std::string& json) {
    // Recorded before the service is looked up, so it holds the last event even when that could
    // not be sent.
    s_lastCustomEvent = json;
    engine::Log::Info("Metrova trackCustomizedEvent, eventKey = {} eventJson = {}", kCustomEvent, json);
    auto metrova = Orvane::KitLibrary::Service<Orvane::MetrovaService>();
    if (!metrova) {
        engine::Log::Error("Metrova is null, eventKey = {} eventJson = {}", kCustomEvent, json);
        return;
    }
    Orvane::KitLibrary::Try([&] {
        metrova->trackCustomizedEvent(json, std::string(kCustomEvent));
        metrova->flushSequentialEvents();
    });
}

void MetrovaManager::SendMetrovaShowCartoon(const std::string& toolStrId) {
    // ordered_json writes the keys in the order given here; the plain json type would sort them.
    nlohmann::ordered_json event = {{"L_LOGTYPE", "SPECIFIC_STORY"}, {"L_TAG", "PLAY"},    {"L_ULV", CurrentStage()},
                                    {"L_CDT", LocalStamp()},         {"L_STR1", "KOBBLE"}, {"L_STR2", toolStrId}};
    SendCustomEvent(event.dump());
}

void MetrovaManager::SendMetrovaAddOA(const std::string& l_tag, const std::string& l_str1, int l_num1) {
    // L_NUM1 is written as a JSON number, unlike the stage in L_ULV, which is a string.
    nlohmann::ordered_json event = {{"L_LOGTYPE", "ADD_OA"}, {"L_TAG", l_tag},   {"L_ULV", CurrentStage()},
                                    {"L_CDT", LocalStamp()}, {"L_STR1", l_str1}, {"L_NUM1", l_num1}};
    SendCustomEvent(event.dump());
}

// A player first seen on one day of the month and back on another becomes a returning one;
// only the day of the month counts.
void MetrovaManager::UpdateUserState() {
    if (!Orvane::KitLibrary::Available()) return;
    auto metrova = Orvane::KitLibrary::Service<Orvane::MetrovaService>();
    if (!metrova) return;
    Orvane::KitLibrary::Try([&] {
        // A state other than 0 is left as it is.
        if (metrova->getUserState() != 0) return;
        int today = LocalNow().tm_mday;
        // With no day stored yet the default is today, so the first call takes the storing branch.
        // First seen on the 14th stores 14; another call on the 14th writes 14 again; on the 15th
        // the two differ and the state becomes 1.
        int registered = Preferences::GetInt(kRegisteredDayKey, today);
        if (registered == today) {
            Preferences::SetInt(kRegisteredDayKey, today);
            Preferences::Save();
        } else {
            // The stored day stays as it was; from here on the service's own state is what counts.
            metrova->setUserState(1);
        }
    });
}
