// Small shared services of the core: hooks, master source, engine preferences, instants.
#include <cxxabi.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/values/text.h"
#include "game/core/core_hooks.h"
#include "game/core/date_time.h"
#include "game/core/master_source.h"
#include "game/core/player_changes.h"
#include "game/core/preferences.h"
#include "game/core/singleton.h"

// Falls back to the mangled name when demangling fails. Each "::" is replaced, those of namespaces
// too, so Extension::Host reads "Extension+Host".
std::string SingletonTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle hands over a malloc'd buffer, hence std::free as the deleter instead of
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // A nested type reads "Outer+Inner", as the game's object names expect.
    return engine::ReplaceAll(name, "::", "+");
}

// Built on the first call, so subsystems can fill hooks during start-up whatever the order of
// static initialisation. The returned object is the shared one, not a copy.
CoreHooks& CoreHooks::Get() {
    static CoreHooks hooks;
    return hooks;
}

PlayerChanges& PlayerChanges::Get() {
    static PlayerChanges changes;
    return changes;
}

// ---- master source --------------------------------------------------------------------

namespace {
// Holds the pointer by reference so that Install can swap it. It is never null: it starts with a
// plain MasterSource, and Install replaces null with another.
std::shared_ptr<MasterSource>& InstalledSource() {
    static std::shared_ptr<MasterSource> source = std::make_shared<MasterSource>();
    return source;
}
}  // namespace

// Null puts a plain MasterSource back. The replaced source dies here unless someone else shares
// it, so don't keep a reference from Get across an Install.
void MasterSource::Install(std::shared_ptr<MasterSource> source) {
    InstalledSource() = source ? std::move(source) : std::make_shared<MasterSource>();
}

MasterSource& MasterSource::Get() { return *InstalledSource(); }

// A linear scan in which the first matching row wins. The comparison is exact, so the caller
// lower-cases the key, as CoreUtils::GetText does. Null means either that the table is not loaded
// or that it has no such key.
std::shared_ptr<const TextRow> MasterSource::Text(std::string_view lowerKey) const {
    if (const auto* table = Texts())
        for (const auto& row : table->rows)
            if (row->keyname == lowerKey) return row;
    return nullptr;
}

std::shared_ptr<const CharacterRow> MasterSource::Character(int id) const {
    if (const auto* table = Characters())
        for (const auto& row : table->rows)
            if (row->id == id) return row;
    return nullptr;
}

std::shared_ptr<const EpisodeQuestRow> MasterSource::EpisodeQuest(int id) const {
    if (const auto* table = EpisodeQuests())
        for (const auto& row : table->rows)
            if (row->id == id) return row;
    return nullptr;
}

// ---- engine preferences ---------------------------------------------------------------

std::optional<std::string> MemoryPreferences::Get(std::string_view key) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    return it->second;
}
void MemoryPreferences::Set(std::string_view key, std::string_view value) { _entries[std::string(key)] = value; }
void MemoryPreferences::Delete(std::string_view key) {
    auto it = _entries.find(key);
    if (it != _entries.end()) _entries.erase(it);
}

namespace {
std::shared_ptr<PreferenceBackend>& Backend() {
    static std::shared_ptr<PreferenceBackend> backend = std::make_shared<MemoryPreferences>();
    return backend;
}
}  // namespace

// Values already stored stay in the old backend; nothing is copied to the new one.
void Preferences::Install(std::shared_ptr<PreferenceBackend> backend) {
    ::Backend() = backend ? std::move(backend) : std::make_shared<MemoryPreferences>();
}
// The leading "::" picks the file-local holder; a plain Backend() would name this method itself.
PreferenceBackend& Preferences::Backend() { return *::Backend(); }
bool Preferences::HasKey(std::string_view key) { return Backend().Get(key).has_value(); }
// The fallback stands in only for a missing key; a stored empty text is returned as it is.
std::string Preferences::GetString(std::string_view key, std::string_view fallback) {
    auto v = Backend().Get(key);
    return v ? *v : std::string(fallback);
}
void Preferences::SetString(std::string_view key, std::string_view value) { Backend().Set(key, value); }
// Values are kept as text, so the fallback serves both a missing key and a text that does not
// parse.
int Preferences::GetInt(std::string_view key, int fallback) {
    auto v = Backend().Get(key);
    if (!v) return fallback;
    return engine::ParseInt(*v).value_or(fallback);
}
void Preferences::SetInt(std::string_view key, int value) { Backend().Set(key, std::to_string(value)); }
float Preferences::GetFloat(std::string_view key, float fallback) {
    auto v = Backend().Get(key);
    if (!v) return fallback;
    return static_cast<float>(engine::ParseDouble(*v).value_or(fallback));
}
// "{}" writes the shortest decimal that reads back as the same float: 0.1f is stored as "0.1",
// where std::to_string would give "0.100000".
void Preferences::SetFloat(std::string_view key, float value) { Backend().Set(key, fmt::format("{}", value)); }
void Preferences::DeleteKey(std::string_view key) { Backend().Delete(key); }
void Preferences::Save() { Backend().Flush(); }

// ---- instants -------------------------------------------------------------------------

DateTime DeviceUtcNow() { return DateTimeFromEpochMillis(engine::Time::WallMillisUtc()); }

std::string FormatDateTime(DateTime t) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is never negative: one millisecond before
    // 1970 gives 1969-12-31 23:59:59. Milliseconds are dropped from the text.
    auto day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss hms{t - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                       hms.minutes().count(), hms.seconds().count());
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    using namespace std::chrono;
    int y, mo, d, h, mi, s;
    char tail = 0;
    std::string copy(engine::Trim(text));
    // The extra %c detects trailing text: "10:20:30x" fills seven fields and is refused, as is a
    // text with fewer than six. Trimming comes first because %c would also take a trailing blank.
    if (std::sscanf(copy.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses days the calendar lacks, such as 2023-02-30.
    if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return time_point_cast<milliseconds>(sys_days{ymd} + hours{h} + minutes{mi} + seconds{s});
}
