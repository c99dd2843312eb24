#pragma once
// The stand-in library's side of the boundary: its modules' registered routines, how an
// entry reports an error or returns a text, and the plain records behind the pointers.
//
// One library serves every module of the kit. Each module keeps the error and text
// routines the game registered with it, so an error raised by a graph entry reaches only
// the graph layer's checks. Objects live on this library's one heap, so an Error or a
// StringList made by one module may be read by another.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/kit/abi.h"
#include "game/kit/entries_core.h"
#include "game/kit/entries_graph.h"
#include "game/kit/entries_metrova.h"
#include "game/kit/entries_push.h"
#include "game/kit/entries_sharing.h"

#define ORVANE_EXPORT __attribute__((visibility("default")))

namespace kit {

enum class Mod { Core, Graph, Push, Metrova, Sharing };

// The error kinds, in the order of their registration: the message kinds, then the argument kinds.
enum class Kind { ORVANE_REPORTED_ERROR_KINDS(ORVANE_ERROR_KIND_ENUMERATOR) };

// Thrown inside an entry; the entry's guard reports it through the module's routine.
struct Raised {
    Kind kind;
    std::string message;
    std::string paramName;
};

void Report(Mod module, const Raised& error);
// A text result, made through the module's registered text routine (null for none).
char* MakeText(Mod module, const std::optional<std::string>& text);

// Runs an entry's body: no exception leaves an entry.
template <class R, class F>
R Guard(Mod module, F&& body) {
    try {
        if constexpr (std::is_void_v<R>)
            body();
        else
            return body();
    } catch (const Raised& error) {
        Report(module, error);
    } catch (const std::exception& e) {
        Report(module, {Kind::Application, e.what(), ""});
    } catch (...) {
        Report(module, {Kind::Application, "unknown failure", ""});
    }
    if constexpr (!std::is_void_v<R>) return R{};
}

template <class T>
T* Obj(void* self, const char* param = "self") {
    if (!self) throw Raised{Kind::ArgumentNull, "Attempt to dereference null " + std::string(param), param};
    return static_cast<T*>(self);
}

// ---- plain records ---------------------------------------------------------------------------------------------
using Text = std::optional<std::string>;

struct StringStringMap {
    std::map<std::string, std::string> items;
    bool operator==(const StringStringMap&) const = default;
};

template <class T>
struct Vector {
    std::vector<T> items;
    size_t reserved = 0;
    bool operator==(const Vector&) const = default;
};
using IntList = Vector<int32_t>;
using StringList = Vector<std::string>;

struct RGBA_8888 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const RGBA_8888&) const = default;
};

#define KIT_STORE_Text(P) Text
#define KIT_STORE_I32(P) int32_t
#define KIT_STORE_I64(P) int64_t
#define KIT_STORE_Bool(P) bool
#define KIT_STORE_U8(P) uint8_t
#define KIT_STORE_Part(P) P
#define KIT_MEMBER(X, C, F, K, P) KIT_STORE_##K(P) f_##F{};

struct NotificationBannerButtonInfo {
    ORVANE_NOTIFICATION_BANNER_BUTTON_INFO_FIELDS(KIT_MEMBER, _)
    bool operator==(const NotificationBannerButtonInfo&) const = default;
};
struct NotificationInfo {
    ORVANE_NOTIFICATION_INFO_FIELDS(KIT_MEMBER, _)
    ORVANE_NOTIFICATION_INFO_INNER_FIELDS(KIT_MEMBER, _)
    bool operator==(const NotificationInfo&) const = default;
};
struct NotificationBannerInfo : NotificationInfo {
    ORVANE_NOTIFICATION_BANNER_INFO_FIELDS(KIT_MEMBER, _)
    bool operator==(const NotificationBannerInfo&) const = default;
};
using NotificationInfoList = Vector<NotificationInfo>;
using NotificationBannerInfoList = Vector<NotificationBannerInfo>;
struct NotificationAppInfo {
    ORVANE_NOTIFICATION_APP_INFO_FIELDS(KIT_MEMBER, _)
    bool operator==(const NotificationAppInfo&) const = default;
};
struct NotificationPayload {
    ORVANE_NOTIFICATION_PAYLOAD_FIELDS(KIT_MEMBER, _)
    bool operator==(const NotificationPayload&) const = default;
};
struct BillingProductInfo {
    ORVANE_BILLING_PRODUCT_INFO_FIELDS(KIT_MEMBER, _)
    bool operator==(const BillingProductInfo&) const = default;
};
using BillingProductInfoVector = Vector<BillingProductInfo>;
struct BillingProductInfoList {
    BillingProductInfoVector productList;
    bool operator==(const BillingProductInfoList&) const = default;
};
struct UserProfile {
    ORVANE_USER_PROFILE_FIELDS(KIT_MEMBER, _)
    bool operator==(const UserProfile&) const = default;
};
using UserProfileList = Vector<UserProfile>;
struct GraphProfileResponse {
    int32_t offset = 0, limit = 0, count = 0, total = 0;
    UserProfileList userProfiles;
};
struct GraphKeyResponse {
    int32_t offset = 0, limit = 0, count = 0, total = 0;
    StringList userKeys;
};
struct Error {
    int32_t code = 0;
    Text message;
};

struct NetworkConfiguration {
    uint16_t maxOperations = 4;
    int64_t cacheBytes = 5 * 1024 * 1024;
    int32_t timeoutSeconds = 30;
    bool operator==(const NetworkConfiguration&) const = default;
};
struct LogvikConfiguration {
    Text projectName, serverDomain, stabilityKey;
    int32_t serverPort = 0;
    int32_t phase = 2;
    bool operator==(const LogvikConfiguration&) const = default;
};
struct GoogleAdapterConfiguration {
    Text serverClientID;
    bool null = false;
    bool operator==(const GoogleAdapterConfiguration&) const = default;
};
struct PalvoAdapterConfiguration {
    Text consumerKey, consumerSecret;
    bool null = false;
    bool operator==(const PalvoAdapterConfiguration&) const = default;
};
struct OrvaneConfiguration {
    Text appId, gcmProjectNumber, languageCode = std::string("ja");
    int32_t phase = 0, debugLevel = 6, language = 2;
    bool offLineMode = false, allowInternalStorage = false;
    NetworkConfiguration network;
    LogvikConfiguration logvik;
    GoogleAdapterConfiguration google;
    PalvoAdapterConfiguration palvo;
    int32_t noticeTimeout = 30, ovvoTimeout = 30, guestResetHours = 0, authTermOption = 0;
    StringList validHosts;
    bool operator==(const OrvaneConfiguration&) const = default;
};

struct DeviceTokenExtra {
    StringList texts;
    IntList values;
    bool null = false;
    bool operator==(const DeviceTokenExtra&) const = default;
};

// Services: the common base at offset 0, so a service's pointer is its base's pointer.
struct Service {
    int32_t type = 0;
};

}  // namespace kit
