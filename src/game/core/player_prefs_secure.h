#pragma once
// The game's own store of flags and counters kept between runs (tutorial marks, quest
// checks, town object states, the unread-mail count, ...). One in-memory map of text
// values, saved at every change as the JSON text of the whole map under the single
// engine preference key "GameData". Values are plain text: integers as decimal text.
//
// Reading is on demand: every access finds the map empty and loads it first. An entry
// that is not a JSON object is set aside: its text is copied under "GameData.corrupt",
// the tamper marker IsCorrupt() is raised, and the store runs on defaults until the next
// saving write replaces the entry.

#include <map>
#include <string>
#include <string_view>

class PlayerPrefsSecure {
public:
    static constexpr std::string_view kEntryKey = "GameData";
    static constexpr std::string_view kSetAsideKey = "GameData.corrupt";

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

    // The tamper marker: the stored entry could not be read since the last DeleteAll or
    // successful save. The unreadable text is kept under kSetAsideKey.
    static bool IsCorrupt() { return s_corrupt; }
    // Forgets the in-memory map (tests, and a new backend).
    static void ResetForTests();

private:
    static void LoadGameData();
    static inline std::map<std::string, std::string, std::less<>> m_localDataDic;
    // Members of the stored entry that are not texts, as their JSON, kept for the next save.
    static inline std::map<std::string, std::string, std::less<>> s_foreign;
    static inline bool s_corrupt = false;
};
