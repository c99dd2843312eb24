#pragma once
// The game's own store of flags and counters kept between runs (tutorial marks, quest
// checks, town object states, the unread-mail count, ...). One in-memory map of text
// values, saved at every change as the JSON text of the whole map under the single
// engine preference key "GameData". Values are plain text: integers as decimal text.
//
// Reading is on demand: every access that finds the map empty loads it first. An entry
// that is not a JSON object is ignored: the store runs on defaults until the next saving
// write replaces the entry with the map.

#include <map>
#include <string>
#include <string_view>

class PlayerPrefsSecure {
public:
    static constexpr std::string_view kEntryKey = "GameData";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int value, bool save = true);
    static void SetString(std::string_view key, std::string_view value, bool save = true);
    static void Save();
    static void SaveGameData() { Save(); }
    static void DeleteAll();
    static std::string GetJsonData();
    // Replaces the map when `json` is a JSON object; false (nothing changes) otherwise.
    static bool SetJsonData(std::string_view json);

    // Forgets the in-memory map (tests, and a new backend).
    static void ResetForTests();

private:
    static void LoadGameData();
    static inline std::map<std::string, std::string, std::less<>> m_localDataDic;
    // Members of the stored entry that are not texts, as their JSON, kept for the next save.
    static inline std::map<std::string, std::string, std::less<>> s_foreign;
    // An unreadable entry has been logged (once, not at every access that reads it again).
    static inline bool s_toldUnreadable = false;
};
