/*
 * Checks the export cipher and the stage archives built for the tools. A settings file is written
 * and named in the environment during static initialisation, so the pass phrase is there when the
 * tests run. The cipher tests seal with Encrypt and open with either Decrypt or the game's
 * AESDecrypt256, so that both sides must agree. The archive test zips a temporary data folder,
 * unzips it and compares the text, then spoils one archive to see the failure reported.
 */
#include "game/tools/stage/export_cipher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/app/vx_common.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/stage/map_archive.h"

namespace {

namespace fs = std::filesystem;

// The pass phrase is a setting only: this test program names one before anything reads it.
const bool kSetting = [] {
    // The process id in the name keeps runs going on at the same time from sharing a settings
    // file.
    const fs::path file = fs::temp_directory_path() / ("mabrel-cipher-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the variable points to it. The salt is a JSON number here but is read back as
    // the text "42".
    std::ofstream(file) << R"({"passPhrase": "testpassphrase", "salt": 42})";
    ::setenv("MABREL_EXPORT_CIPHER", file.c_str(), 1);
    // The value itself means nothing: the constant exists so that its initialiser runs before main
    // starts the tests.
    return true;
}();

TEST(ExportCipherTest, TextComesBackThroughTheCipher) {
    // The samples cover a text shorter than one 16-byte AES block, JSON punctuation, multi-byte
    // UTF-8 and a text spanning several blocks.
    for (std::string text : {std::string("stage 12"), std::string("{\"Stage\":{\"moves\":25}}"),
                             std::string("마을 パズル 小鎮 🍓"), std::string(40, 'x')}) {
        std::string sealed = export_cipher::Encrypt(text);
        ASSERT_FALSE(sealed.empty());
        EXPECT_EQ(sealed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(VXCommon::AESDecrypt256(sealed), text);
    }
}

// Known answers, worked out apart from this code: the key and IV are the first 48 bytes of
// the PBKDF1 stream of "testpassphrase" and the salt's decimal text "42".
TEST(ExportCipherTest, SealedTextIsTheKnownAnswer) {
    EXPECT_EQ(ExportCipherSettings::Current().salt, "42");
    // A fixed answer also pins the output as repeatable: the same text and settings must seal to
    // the same characters each time. A round trip alone would still pass if both directions
    // changed together.
    EXPECT_EQ(export_cipher::Encrypt("stage 12"), "abzt3/U9RwNnBSg5EV4vDLiBiHN4sR6Ak0Ho56tcmRQ=");
    EXPECT_EQ(export_cipher::Encrypt("마을"), "WV8Km4g+edXHEChNtTVMoA==");
}

TEST(ExportCipherTest, AnotherPassPhraseOrDamagedTextGivesNothing) {
    ExportCipherSettings other;
    other.passPhrase = "otherpassphrase";
    std::string sealed = export_cipher::Encrypt("the town of five hearts");
    EXPECT_FALSE(export_cipher::Decrypt(sealed, other).has_value());
    // The last sample drops one character, so its base64 length is no longer a multiple of four.
    for (std::string bad : {std::string(""), std::string("not base64!"), sealed.substr(0, sealed.size() - 1)})
        EXPECT_EQ(VXCommon::AESDecrypt256(bad), "") << bad;
}

TEST(ExportCipherTest, WithNoPassPhraseNothingIsSealedOrOpened) {
    const ExportCipherSettings none;
    EXPECT_EQ(export_cipher::Encrypt("stage 1", none), "");
    // The inner call seals with the current settings, so Decrypt gets good input and only the
    // absent pass phrase can make it fail.
    EXPECT_FALSE(export_cipher::Decrypt(export_cipher::Encrypt("stage 1"), none).has_value());
}

// Every stage file of the data folder goes into the archive folder and comes back whole; an
// archive that does not open fails the run.
TEST(MapArchiveTest, StageFilesComeBackThroughTheArchives) {
    const fs::path root = fs::temp_directory_path() / ("mabrel-archive-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "VXMapData");
    tools::ToolPaths::SetRoot(root);
    const std::string stage = R"({"MapName":"1","Stage":{"TurnCount":20,"Note":"마을"}})";
    std::ofstream(root / "VXMapData" / "mapfile_normal_1.txt") << stage;
    std::ofstream(root / "VXMapData" / "mapfile_dessert_2.txt") << std::string(5000, 'a');
    tools::stage::ArchiveResult zipped = tools::stage::MapArchive::ZipList();
    ASSERT_TRUE(zipped.ok) << zipped.error;
    EXPECT_EQ(zipped.files, 2);
    EXPECT_TRUE(fs::exists(root / "VXMapData" / "Zip" / "mapfile_normal_1.bytes"));
    tools::stage::ArchiveResult opened = tools::stage::MapArchive::UnZipList();
    ASSERT_TRUE(opened.ok) << opened.error;
    std::ifstream back(root / "VXMapData" / "UnZip" / "mapfile_normal_1.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), stage);

    // Opening the stream truncates the file, so plain text replaces the whole archive made above.
    std::ofstream(root / "VXMapData" / "Zip" / "mapfile_normal_1.bytes") << "not an archive";
    tools::stage::ArchiveResult failed = tools::stage::MapArchive::UnZipList();
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("mapfile_normal_1.bytes"), std::string::npos);
    // The root is shared state: it is emptied before the folder it names is deleted.
    tools::ToolPaths::SetRoot({});
    fs::remove_all(root);
}

}  // namespace
