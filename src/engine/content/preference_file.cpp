/*
 * Keeps typed settings in a map in memory and moves them to and from one JSON file. The
 * constructor only stores the path, so the getters answer with fallbacks until Load or a setter
 * fills the map. Load and Save are the two places that touch the disk; setters and deletions
 * change the map alone and raise `_unsaved`, which a full load or a successful save lowers.
 */
#include "engine/content/preference_file.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/content/file_notices.h"
#include "engine/content/file_util.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Save writes this number and Load demands it, so raising it makes every file saved before load as
// Corrupt.
constexpr int kFormat = 1;

}  // namespace

PreferenceFile::PreferenceFile(std::filesystem::path path) : _path(std::move(path)) {}

PreferenceFile::LoadResult PreferenceFile::Load() {
    _values.clear();
    // Only a file read whole holds what memory holds; anything else is written at the next save.
    _unsaved = true;
    std::error_code ec;
    std::filesystem::path temp = _path;
    temp += std::string(kTempSuffix);
    // A save cut short: the file beside it is the last whole one.
    std::filesystem::remove(temp, ec);

    // The link itself is examined, not its target, so a dangling link counts as present and goes
    // on to the read below instead of passing for a first run.
    if (!std::filesystem::exists(std::filesystem::symlink_status(_path, ec))) return LoadResult::Missing;
    auto bytes = ReadFileBytes(_path);
    // The last argument turns off exceptions: bad text gives a discarded value, which the next
    // test catches.
    auto json = bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false) : nlohmann::json();
    if (!bytes || json.is_discarded() || !json.is_object() || !json.contains("format") || json["format"] != kFormat) {
        // Nothing of it can be read (or it is no file at all): the defaults answer, and the
        // next save writes a sound file in its place.
        SetAsideDamaged(_path);
        return LoadResult::Corrupt;
    }
    // Each value stands alone: one that does not read costs itself, not the others.
    bool dropped = false;
    // A key found in two sections ends with the later one's value, since each assignment replaces
    // the last: under both "int" and "string", the string stays.
    for (const char* section : {"int", "float", "string"}) {
        if (!json.contains(section)) continue;
        const auto& map = json[section];
        if (!map.is_object()) {
            dropped = true;
            continue;
        }
        for (const auto& [key, value] : map.items()) {
            // The range is tested on the JSON number before narrowing, so 2147483648 is dropped
            // rather than wrapped. The float section also takes whole numbers (1 reads as 1.0),
            // but 1e39 becomes infinity as a float and is dropped.
            if (section[0] == 'i' && value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
                value <= std::numeric_limits<int>::max())
                _values[key] = value.get<int>();
            else if (section[0] == 'f' && value.is_number() && std::isfinite(value.get<float>()))
                _values[key] = value.get<float>();
            else if (section[0] == 's' && value.is_string())
                _values[key] = value.get<std::string>();
            else
                dropped = true;
        }
    }
    // `_unsaved` stays true on this path, so the next save writes the values that were kept.
    if (dropped) {
        SetAsideDamaged(_path, true);
        return LoadResult::Repaired;
    }
    _unsaved = false;
    return LoadResult::Loaded;
}

bool PreferenceFile::Save() {
    // The ordered type keeps "format" first and the sections as inserted; the keys inside follow
    // the map's sorted order.
    nlohmann::ordered_json json;
    json["format"] = kFormat;
    json["int"] = nlohmann::ordered_json::object();
    json["float"] = nlohmann::ordered_json::object();
    json["string"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : _values) {
        if (auto* i = std::get_if<int>(&value))
            json["int"][key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            json["float"][key] = *f;
        else
            json["string"][key] = std::get<std::string>(value);
    }
    std::error_code ec;
    // A bare file name has no parent to create. A failure here is not reported by itself; it shows
    // when the write fails.
    if (!_path.parent_path().empty()) std::filesystem::create_directories(_path.parent_path(), ec);
    WriteFault fault = WriteFault::None;
    if (!WriteFileAtomically(_path, json.dump(1) + "\n", &fault)) {
        Log::Error("cannot save preferences to {}", _path.string());
        if (fault == WriteFault::DiskFull) PostFileNotice({FileNoticeKind::DiskFull, _path, {}});
        if (fault == WriteFault::NotWritable) PostFileNotice({FileNoticeKind::NotWritable, _path, {}});
        return false;
    }
    // Reached only after the write succeeded.
    _unsaved = false;
    return true;
}

int PreferenceFile::GetInt(std::string_view key, int fallback) const {
    auto found = _values.find(key);
    if (found == _values.end()) return fallback;
    auto* value = std::get_if<int>(&found->second);
    return value ? *value : fallback;
}

float PreferenceFile::GetFloat(std::string_view key, float fallback) const {
    auto found = _values.find(key);
    if (found == _values.end()) return fallback;
    auto* value = std::get_if<float>(&found->second);
    return value ? *value : fallback;
}

std::string PreferenceFile::GetString(std::string_view key, std::string_view fallback) const {
    auto found = _values.find(key);
    if (found == _values.end()) return std::string(fallback);
    auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(fallback);
}

void PreferenceFile::Put(std::string_view key, Value value) {
    auto found = _values.find(key);
    if (found == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        // The variant compares type as well as value, so int 1 replaced by float 1.0 is a change.
        if (found->second == value) return;
        found->second = std::move(value);
    }
    _unsaved = true;
}

void PreferenceFile::SetInt(std::string_view key, int value) { Put(key, value); }
void PreferenceFile::SetFloat(std::string_view key, float value) { Put(key, value); }
void PreferenceFile::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }
bool PreferenceFile::HasKey(std::string_view key) const { return _values.contains(key); }
void PreferenceFile::DeleteKey(std::string_view key) {
    auto found = _values.find(key);
    if (found == _values.end()) return;
    // Erased by iterator, because the lookup accepts a string_view where erasing by key would need
    // a std::string.
    _values.erase(found);
    _unsaved = true;
}
void PreferenceFile::DeleteAll() {
    // The flag is left as it was: after a Corrupt load the map is empty, yet a save is still due.
    if (_values.empty()) return;
    _values.clear();
    _unsaved = true;
}

}  // namespace engine
