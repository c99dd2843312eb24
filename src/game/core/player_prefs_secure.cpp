/*
 * Keeps two maps that together mirror one stored JSON entry: text members in m_localDataDic, the
 * rest in s_foreign, with a key in only one of them. The getters and SetString call LoadGameData
 * first, which fills the maps through SetJsonData while both are empty. Writes change the maps,
 * and Save turns both back into one JSON text for Preferences.
 */
#include "game/core/player_prefs_secure.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/values/text.h"
#include "game/core/preferences.h"

namespace {
constexpr const char* kEmptyEntry = "{ }";
}

void PlayerPrefsSecure::LoadGameData() {
    // Members of either kind count as loaded, so unsaved changes are not read over. While both
    // maps are empty each access reads the entry again, which is why the error is held to one
    // report.
    if (!m_localDataDic.empty() || !s_foreign.empty()) return;
    std::string text = Preferences::GetString(kEntryKey, kEmptyEntry);
    if (!SetJsonData(text) && !s_toldUnreadable) {
        s_toldUnreadable = true;
        engine::Log::Error("PlayerPrefsSecure: \"{}\" is not a JSON object; running on defaults", kEntryKey);
    }
}

bool PlayerPrefsSecure::SetJsonData(std::string_view json) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw. The new
    // maps are built aside, so a refusal leaves the current ones untouched.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return false;
    std::map<std::string, std::string, std::less<>> data;
    std::map<std::string, std::string, std::less<>> foreign;
    for (auto& [key, value] : parsed.items()) {
        // A non-text member (only in an entry written by something else) reads as none but
        // is kept as it stands, so that saving writes it back.
        if (value.is_string())
            data[key] = value.get<std::string>();
        else
            foreign[key] = value.dump();
    }
    m_localDataDic = std::move(data);
    s_foreign = std::move(foreign);
    return true;
}

std::string PlayerPrefsSecure::GetJsonData() {
    LoadGameData();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto& [key, value] : m_localDataDic) out[key] = value;
    for (auto& [key, value] : s_foreign) out[key] = nlohmann::ordered_json::parse(value);
    return out.dump();
}

int PlayerPrefsSecure::GetInt(std::string_view key, int defaultValue) {
    LoadGameData();
    auto it = m_localDataDic.find(key);
    if (it == m_localDataDic.end()) return defaultValue;
    // A value that is not a decimal integer (edited outside the game) reads as the default.
    return engine::ParseInt(it->second).value_or(defaultValue);
}

std::string PlayerPrefsSecure::GetString(std::string_view key, std::string_view defaultValue) {
    LoadGameData();
    // A non-text member exists for HasKey but reads here as an empty string, not as defaultValue;
    // GetInt gives its default for the same key.
    if (s_foreign.contains(key)) return std::string();
    auto it = m_localDataDic.find(key);
    if (it == m_localDataDic.end()) return std::string(defaultValue);
    return it->second;
}

bool PlayerPrefsSecure::HasKey(std::string_view key) {
    LoadGameData();
    return m_localDataDic.contains(key) || s_foreign.contains(key);
}

void PlayerPrefsSecure::SetInt(std::string_view key, int value, bool save) {
    SetString(key, std::to_string(value), save);
}

void PlayerPrefsSecure::SetString(std::string_view key, std::string_view value, bool save) {
    LoadGameData();
    // Otherwise GetJsonData, which writes s_foreign last, would put the old member over the new
    // text.
    if (auto it = s_foreign.find(key); it != s_foreign.end()) s_foreign.erase(it);
    m_localDataDic[std::string(key)] = std::string(value);
    if (save) Save();
}

void PlayerPrefsSecure::Save() {
    std::string json = GetJsonData();
    Preferences::SetString(kEntryKey, json);
    Preferences::Save();
    // The entry has just been rewritten, so a later unreadable one is logged afresh.
    s_toldUnreadable = false;
}

void PlayerPrefsSecure::DeleteAll() {
    m_localDataDic.clear();
    s_foreign.clear();
    Preferences::DeleteKey(kEntryKey);
    Preferences::Save();
    s_toldUnreadable = false;
}

void PlayerPrefsSecure::ResetForTests() {
    m_localDataDic.clear();
    s_foreign.clear();
    s_toldUnreadable = false;
}
