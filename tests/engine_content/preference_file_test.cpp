/*
 * Runs PreferenceFile against real files in a temporary folder and checks what a load reports,
 * what values survive it and what is left on disk. The usual path is to put a file in place, load
 * it, compare the LoadResult and the values, then save and load again through a new object. File
 * notices are state shared by the whole process and TakeFileNotices empties them, so a test that
 * counts them must empty them before the load it looks at.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/file_notices.h"
#include "engine/content/file_util.h"
#include "engine/content/preference_file.h"
#include "engine_content/temp_folder.h"

using namespace engine;

namespace {

// Binary mode writes the bytes without newline translation. The stream is a temporary, so the file
// is flushed and closed when the statement ends and a Load right after it sees the full text.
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
    // The quotes and the newline have to be escaped in JSON, so this value checks both the writing
    // and the reading side.
    prefs.SetString("Language", "jp \"quoted\"\n");
    prefs.SetInt("Retyped", 3);
    // The key changes type here. If the int 3 stayed behind in the file, GetInt after the reload
    // would give 3 instead of the default -1.
    prefs.SetString("Retyped", "now text");
    ASSERT_TRUE(prefs.Save());

    PreferenceFile again(temp.path / "prefs.json");
    ASSERT_EQ(again.Load(), PreferenceFile::LoadResult::Loaded);
    EXPECT_EQ(again.GetInt("BGMSound", 1), 0);
    // 0.35f has no exact binary form, so the exact comparison holds only if the saved digits lead
    // back to the same float.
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
    // += extends the file name itself, where /= would make a path inside it.
    partial += std::string(kTempSuffix);
    // The text breaks off inside a key but already holds Stage 8, so a load that took values from
    // it would show 8 instead of the saved 7.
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
    // The third text is valid JSON and is still refused as a whole, because of its format number.
    const Case cases[] = {
        {"cut short", R"({"format": 1, "int": {"Stage": 3)"},
        {"not JSON", "\x01\x02garbage"},
        {"wrong format", R"({"format": 99, "int": {}})"},
        {"not a map", R"([1, 2, 3])"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        auto path = temp.path / "prefs.json";
        WriteRaw(path, c.text);
        TakeFileNotices();
        PreferenceFile prefs(path);
        EXPECT_EQ(prefs.Load(), PreferenceFile::LoadResult::Corrupt) << c.what;
        // The cut text holds Stage 3, so getting the default 1 shows that nothing is kept from a
        // file that fails to parse.
        EXPECT_EQ(prefs.GetInt("Stage", 1), 1) << c.what;
        auto notices = TakeFileNotices();
        // An ASSERT, because the lines below index notices[0], which must not be read from an
        // empty list.
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_EQ(notices[0].kind, FileNoticeKind::SetAside) << c.what;
        EXPECT_TRUE(std::filesystem::is_regular_file(notices[0].aside)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        prefs.SetInt("Stage", 2);
        EXPECT_TRUE(prefs.Save()) << c.what;
        EXPECT_EQ(PreferenceFile(path).Load(), PreferenceFile::LoadResult::Loaded) << c.what;
    }
}

TEST(PreferenceFileTest, ABadValueCostsThatValueAloneAndTheFileIsKeptAside) {
    struct Case {
        const char* what;
        const char* text;
    };
    // 99999999999 is beyond the 2147483647 a 32-bit int can hold, and it must be dropped, not
    // wrapped to another number. The last text has no Stage at all; there the bad part is the
    // float section, and its neighbours must still load.
    const Case cases[] = {
        {"wrong type", R"({"format": 1, "int": {"Stage": "three", "Sound": 0}, "string": {"Language": "jp"}})"},
        {"out of range", R"({"format": 1, "int": {"Stage": 99999999999, "Sound": 0}, "string": {"Language": "jp"}})"},
        {"section not a map", R"({"format": 1, "int": {"Sound": 0}, "float": 3, "string": {"Language": "jp"}})"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        auto path = temp.path / "prefs.json";
        WriteRaw(path, c.text);
        TakeFileNotices();
        PreferenceFile prefs(path);
        EXPECT_EQ(prefs.Load(), PreferenceFile::LoadResult::Repaired) << c.what;
        EXPECT_EQ(prefs.GetString("Language"), "jp") << c.what;
        EXPECT_EQ(prefs.GetInt("Sound", 1), 0) << c.what;
        EXPECT_FALSE(prefs.HasKey("Stage")) << c.what;
        // The file as it was is kept beside the one the game goes on with, and the player hears of it.
        auto notices = TakeFileNotices();
        ASSERT_EQ(notices.size(), 1u) << c.what;
        EXPECT_EQ(notices[0].kind, FileNoticeKind::Repaired) << c.what;
        EXPECT_EQ(notices[0].file, path) << c.what;
        std::ifstream aside(notices[0].aside);
        // The copy must equal the original text, bad value included, so nothing the player had is
        // lost by the repair.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.text) << c.what;
        EXPECT_NE(notices[0].aside.filename().string().find(".damaged-"), std::string::npos) << c.what;
    }
}

TEST(PreferenceFileTest, AFolderWhereTheFileShouldBeIsSetAside) {
    TempFolder temp;
    auto path = temp.path / "prefs.json";
    // This makes prefs.json itself a folder, and the inner folder shows later that it was moved
    // with its contents.
    std::filesystem::create_directories(path / "inner");
    EXPECT_FALSE(ReadFileBytes(path));
    TakeFileNotices();
    PreferenceFile prefs(path);
    EXPECT_EQ(prefs.Load(), PreferenceFile::LoadResult::Corrupt);
    auto notices = TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, FileNoticeKind::SetAside);
    EXPECT_TRUE(std::filesystem::is_directory(notices[0].aside / "inner"));
    prefs.SetInt("Stage", 2);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(PreferenceFile(path).Load(), PreferenceFile::LoadResult::Loaded);
}

TEST(PreferenceFileTest, OnlyAChangeLeavesTheValuesUnsaved) {
    TempFolder temp;
    auto path = temp.path / "prefs.json";
    PreferenceFile prefs(path);
    prefs.Load();
    EXPECT_TRUE(prefs.Unsaved());  // no file yet: the first save writes one
    prefs.SetInt("Stage", 7);
    prefs.SetFloat("Volume", 0.5f);
    prefs.SetString("Language", "en");
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.Unsaved());

    struct Case {
        const char* what;
        void (*step)(PreferenceFile&);
        bool changes;
    };
    // The file holds Stage 7, Volume 0.5 and Language "en". Setting the int 7 again changes
    // nothing, while the text "7" does, since the type counts as part of the value.
    const Case cases[] = {
        {"the same int", [](PreferenceFile& p) { p.SetInt("Stage", 7); }, false},
        {"the same float", [](PreferenceFile& p) { p.SetFloat("Volume", 0.5f); }, false},
        {"the same text", [](PreferenceFile& p) { p.SetString("Language", "en"); }, false},
        {"an absent key deleted", [](PreferenceFile& p) { p.DeleteKey("Missing"); }, false},
        {"another int", [](PreferenceFile& p) { p.SetInt("Stage", 8); }, true},
        {"the same digits as text", [](PreferenceFile& p) { p.SetString("Stage", "7"); }, true},
        {"an int where a float was", [](PreferenceFile& p) { p.SetInt("Volume", 0); }, true},
        {"a new key", [](PreferenceFile& p) { p.SetString("Name", ""); }, true},
        {"a key deleted", [](PreferenceFile& p) { p.DeleteKey("Language"); }, true},
        {"everything deleted", [](PreferenceFile& p) { p.DeleteAll(); }, true},
    };
    for (const Case& c : cases) {
        // A new object is loaded for every case and none is saved, so the file stays as it was and
        // one step cannot affect the next.
        PreferenceFile file(path);
        ASSERT_EQ(file.Load(), PreferenceFile::LoadResult::Loaded) << c.what;
        EXPECT_FALSE(file.Unsaved()) << c.what;
        c.step(file);
        EXPECT_EQ(file.Unsaved(), c.changes) << c.what;
    }

    // A file that could not be read whole, and a save that failed, stay to be written.
    WriteRaw(path, R"({"format": 1, "int": {"Stage": "three", "Sound": 0}})");
    PreferenceFile repaired(path);
    EXPECT_EQ(repaired.Load(), PreferenceFile::LoadResult::Repaired);
    EXPECT_TRUE(repaired.Unsaved());
    WriteRaw(temp.path / "blocker", "a file where a folder should be");
    // The parent of this path is a regular file, so no folder can be made there and the save has
    // to fail.
    PreferenceFile blocked(temp.path / "blocker" / "prefs.json");
    blocked.SetInt("Stage", 1);
    EXPECT_FALSE(blocked.Save());
    EXPECT_TRUE(blocked.Unsaved());
    // Empties the shared notices, so the one from the repaired load does not reach a later test in
    // the same process.
    TakeFileNotices();
}
