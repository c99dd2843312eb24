#pragma once
// The engine's plain key-value preference store as the game sees it: options, the
// language, settings toggles and the one entry "GameData" of PlayerPrefsSecure.
//
// The store itself is a backend plugged in at start: the game's start installs the
// preference file through Install(); until then (and in tests) an in-memory backend answers.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PreferenceBackend {
public:
    virtual ~PreferenceBackend() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, std::string_view value) = 0;
    virtual void Delete(std::string_view key) = 0;
    // Writes pending changes to lasting storage.
    virtual void Flush() {}
};

// A backend that keeps everything in memory (tests, and until the file store is wired).
class MemoryPreferences : public PreferenceBackend {
public:
    std::optional<std::string> Get(std::string_view key) const override;
    void Set(std::string_view key, std::string_view value) override;
    void Delete(std::string_view key) override;
    const std::map<std::string, std::string, std::less<>>& Entries() const { return _entries; }

private:
    std::map<std::string, std::string, std::less<>> _entries;
};

// Static access in the engine's manner. Integers are stored as their decimal text.
class Preferences {
public:
    static void Install(std::shared_ptr<PreferenceBackend> backend);
    static PreferenceBackend& Backend();

    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float fallback = 0);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    static void Save();
};
