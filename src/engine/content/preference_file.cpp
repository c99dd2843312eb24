#include "engine/content/preference_file.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/content/file_util.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kFormat = 1;

}  // namespace

PreferenceFile::PreferenceFile(std::filesystem::path path) : _path(std::move(path)) {}

PreferenceFile::LoadResult PreferenceFile::Load() {
    _values.clear();
    std::error_code ec;
    std::filesystem::path temp = _path;
    temp += std::string(kTempSuffix);
    // A save cut short: the file beside it is the last whole one.
    std::filesystem::remove(temp, ec);

    auto bytes = ReadFileBytes(_path);
    if (!bytes) return LoadResult::Missing;

    std::map<std::string, Value, std::less<>> values;
    auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    bool ok = !json.is_discarded() && json.is_object() && json.value("format", 0) == kFormat;
    for (const char* section : {"int", "float", "string"}) {
        if (!ok) break;
        if (!json.contains(section)) continue;
        const auto& map = json[section];
        if (!map.is_object()) {
            ok = false;
            break;
        }
        for (const auto& [key, value] : map.items()) {
            if (section[0] == 'i' && value.is_number_integer() &&
                value.get<long long>() >= std::numeric_limits<int>::min() &&
                value.get<long long>() <= std::numeric_limits<int>::max())
                values[key] = value.get<int>();
            else if (section[0] == 'f' && value.is_number())
                values[key] = value.get<float>();
            else if (section[0] == 's' && value.is_string())
                values[key] = value.get<std::string>();
            else
                ok = false;
        }
    }
    if (!ok) {
        std::filesystem::path aside = _path;
        aside += ".corrupt";
        std::filesystem::rename(_path, aside, ec);
        Log::Warning("preference file {} is damaged; set aside as {}, defaults used", _path.string(), aside.string());
        return LoadResult::Corrupt;
    }
    _values = std::move(values);
    return LoadResult::Loaded;
}

bool PreferenceFile::Save() const {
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
    if (!_path.parent_path().empty()) std::filesystem::create_directories(_path.parent_path(), ec);
    if (!WriteFileAtomically(_path, json.dump(1) + "\n")) {
        Log::Error("cannot save preferences to {}", _path.string());
        return false;
    }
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

void PreferenceFile::SetInt(std::string_view key, int value) { _values[std::string(key)] = value; }
void PreferenceFile::SetFloat(std::string_view key, float value) { _values[std::string(key)] = value; }
void PreferenceFile::SetString(std::string_view key, std::string_view value) {
    _values[std::string(key)] = std::string(value);
}
bool PreferenceFile::HasKey(std::string_view key) const { return _values.contains(key); }
void PreferenceFile::DeleteKey(std::string_view key) {
    auto found = _values.find(key);
    if (found != _values.end()) _values.erase(found);
}
void PreferenceFile::DeleteAll() { _values.clear(); }

}  // namespace engine
