#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/file_util.h"
#include "engine/content/preference_file.h"
#include "engine_content/temp_folder.h"

using namespace engine;

namespace {

void WriteRaw(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(PreferenceFileTest, TypedValuesSurviveASave) {
    TempFolder temp;
    PreferenceFile prefs(temp.path / "prefs.json");
    EXPECT_EQ(prefs.Load(), PreferenceFile::LoadResult::Missing);
    prefs.SetInt("BGMSound", 0);
    prefs.SetFloat("Volume", 0.35f);
    prefs.SetString("Language", "jp \"quoted\"\n");
    prefs.SetInt("Retyped", 3);
    prefs.SetString("Retyped", "now text");
    ASSERT_TRUE(prefs.Save());

    PreferenceFile again(temp.path / "prefs.json");
    ASSERT_EQ(again.Load(), PreferenceFile::LoadResult::Loaded);
    EXPECT_EQ(again.GetInt("BGMSound", 1), 0);
    EXPECT_EQ(again.GetFloat("Volume"), 0.35f);
    EXPECT_EQ(again.GetString("Language"), "jp \"quoted\"\n");
    EXPECT_EQ(again.GetInt("Retyped", -1), -1);  // another type reads as the default
    EXPECT_EQ(again.GetString("Retyped"), "now text");
    EXPECT_EQ(again.GetInt("EffSound", 1), 1);
}

TEST(PreferenceFileTest, AKillDuringASaveLeavesTheOldFileWhole) {
    TempFolder temp;
    auto path = temp.path / "prefs.json";
    PreferenceFile prefs(path);
    prefs.SetInt("Stage", 7);
    ASSERT_TRUE(prefs.Save());

    // The kill came while the new file was half written: only the temporary file holds it.
    auto partial = path;
    partial += std::string(kTempSuffix);
    WriteRaw(partial, R"({"format": 1, "int": {"Stage": 8, "Hea)");

    PreferenceFile after(path);
    ASSERT_EQ(after.Load(), PreferenceFile::LoadResult::Loaded);
    EXPECT_EQ(after.GetInt("Stage"), 7);
    EXPECT_FALSE(std::filesystem::exists(partial));

    // A later save replaces the file whole.
    after.SetInt("Stage", 9);
    ASSERT_TRUE(after.Save());
    PreferenceFile last(path);
    ASSERT_EQ(last.Load(), PreferenceFile::LoadResult::Loaded);
    EXPECT_EQ(last.GetInt("Stage"), 9);
}

TEST(PreferenceFileTest, ACorruptFileIsSetAsideAndDefaultsUsed) {
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"cut short", R"({"format": 1, "int": {"Stage": 3)"},
        {"not JSON", "\x01\x02garbage"},
        {"wrong format", R"({"format": 99, "int": {}})"},
        {"wrong type", R"({"format": 1, "int": {"Stage": "three"}})"},
        {"out of range", R"({"format": 1, "int": {"Stage": 99999999999}})"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        auto path = temp.path / "prefs.json";
        WriteRaw(path, c.text);
        PreferenceFile prefs(path);
        EXPECT_EQ(prefs.Load(), PreferenceFile::LoadResult::Corrupt) << c.what;
        EXPECT_EQ(prefs.GetInt("Stage", 1), 1) << c.what;
        auto aside = path;
        aside += ".corrupt";
        EXPECT_TRUE(std::filesystem::exists(aside)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        prefs.SetInt("Stage", 2);
        EXPECT_TRUE(prefs.Save()) << c.what;
        EXPECT_EQ(PreferenceFile(path).Load(), PreferenceFile::LoadResult::Loaded) << c.what;
    }
}
