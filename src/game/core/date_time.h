#pragma once
// Instants and spans of the game. An instant is milliseconds since 1 January 1970 UTC
// (or, for the game clock's Korea time, the same count shifted by 9 hours); spans are
// milliseconds. Texts of instants, as countdown components pass them, are always UTC
// "yyyy-MM-dd HH:mm:ss", so that writer and parser agree whatever the device's zone.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using DateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;
using TimeSpan = std::chrono::milliseconds;

inline constexpr DateTime kDateTimeMin{};  // the "minimum" of unset instants
inline constexpr TimeSpan kKoreaOffset = std::chrono::hours(9);

inline DateTime DateTimeFromEpochMillis(int64_t millis) { return DateTime(TimeSpan(millis)); }
inline int64_t EpochMillis(DateTime t) { return t.time_since_epoch().count(); }
inline double TotalSeconds(TimeSpan span) { return static_cast<double>(span.count()) / 1000.0; }
// The device's own UTC clock (hearts and production instants run on it).
DateTime DeviceUtcNow();

std::string FormatDateTime(DateTime t);
// Parses what FormatDateTime writes; none for anything else.
std::optional<DateTime> ParseDateTime(std::string_view text);
