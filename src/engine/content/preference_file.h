#pragma once
// The preference file: typed keys (int, float, string) kept in one JSON file in the
// player's data folder. One key holds one value of one type; setting it with another
// type replaces it, and reading it as another type gives the default.
//
// Saving is atomic (see WriteFileAtomically): a kill during a save leaves the old file or
// the new one, whole, and the temporary file it may leave is ignored and removed at the
// next load. A file that cannot be read as preferences at all is set aside (see
// SetAsideDamaged) and the defaults are used; a value that cannot be read is dropped alone,
// the others kept, and a copy of the file as it was is kept aside. Either is posted as a
// file notice, so the player hears of it; a damaged file never stops the game.
//
// The file keeps track of whether its values are the ones last written or read: setting a key
// to the value it holds, or deleting one that is absent, changes nothing, and `Unsaved` tells
// its owner whether a save has anything to write (each save waits for the disk twice).
//
//   {"format": 1, "int": {"BGMSound": 1}, "float": {"Volume": 0.5}, "string": {"Language": "en"}}

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceFile {
public:
    enum class LoadResult { Loaded, Missing, Corrupt, Repaired };

    explicit PreferenceFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return _path; }

    // Replaces the values in memory with the file's.
    LoadResult Load();
    // Writes every value; false when the file could not be written (the old one stays, and
    // the values stay unsaved).
    bool Save();
    // Whether the values differ from the file's, as last read or written: true after a load
    // that found no sound file, after a change, and after a save that failed.
    bool Unsaved() const { return _unsaved; }

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

private:
    using Value = std::variant<int, float, std::string>;

    // Puts `value` under `key`; a change only when the key held something else.
    void Put(std::string_view key, Value value);

    std::filesystem::path _path;
    std::map<std::string, Value, std::less<>> _values;
    bool _unsaved = true;
};

}  // namespace engine
