// What happened to the player's files reaches the player as words: a damaged file put aside
// (named by its copy, kept beside it), a disk with no room (the whole path), each told once in
// one message popup, in the player's language, which a scene move does not take away.

#include "app_fixture.h"
#include "engine/content/file_notices.h"
#include "game/app/file_notice_teller.h"

namespace app_test {
namespace {

class FileNotices : public AppTest {};

TEST_F(FileNotices, WhatCameTogetherIsToldInOnePopupOnce) {
    Preferences::SetString("Localization", "EN");
    engine::TakeFileNotices();
    const std::filesystem::path folder = "/data/mabrel";
    engine::PostFileNotice({engine::FileNoticeKind::Repaired, folder / "preferences.json",
                            folder / "preferences.json.damaged-20260101-000000"});
    engine::PostFileNotice({engine::FileNoticeKind::DiskFull, folder / "bundles", {}});
    EXPECT_EQ(TopMessageText(),
              "Some of your settings could not be read and were reset; the rest were kept. The file as it was is "
              "kept as preferences.json.damaged-20260101-000000.\n\n"
              "There is no room left on the disk to save /data/mabrel/bundles. Please free some space so that the "
              "game can keep your progress.");
    ASSERT_TRUE(ConfirmMessage());
    Frames(5);
    EXPECT_EQ(TopMessage(), nullptr);

    // In Korean the particle after the name suits its last letter; no marker is left showing.
    Preferences::SetString("Localization", "KR");
    engine::PostFileNotice({engine::FileNoticeKind::Repaired, folder / "preferences.json",
                            folder / "preferences.json.damaged-20260101-000001"});
    engine::PostFileNotice({engine::FileNoticeKind::DiskFull, folder / "saves", {}});
    const std::string korean = TopMessageText();
    EXPECT_NE(korean.find("preferences.json.damaged-20260101-000001로 보관했습니다"), std::string::npos) << korean;
    EXPECT_NE(korean.find("/data/mabrel/saves를 저장할 수 없습니다"), std::string::npos) << korean;
    EXPECT_EQ(korean.find("(으)로"), std::string::npos) << korean;
    EXPECT_EQ(korean.find("(을)를"), std::string::npos) << korean;
    ASSERT_TRUE(ConfirmMessage());
    Frames(5);
    Preferences::SetString("Localization", "EN");

    // The kit's and the server's set-aside copies are found in their folders, and told once
    // however often they are looked through; of the server's only its key, for the server
    // tells of its database at the next login.
    const std::filesystem::path kit = dir / "kit-home", serverDir = dir / "server-home";
    std::filesystem::create_directories(kit);
    std::filesystem::create_directories(serverDir);
    std::ofstream(kit / "accounts.json") << "{";
    std::ofstream(serverDir / "kit_token.key") << " \n";
    std::ofstream(serverDir / "other.db") << "?";
    auto aside = engine::SetAsideDamaged(kit / "accounts.json");
    auto keyAside = engine::SetAsideDamaged(serverDir / "kit_token.key");
    auto otherAside = engine::SetAsideDamaged(serverDir / "other.db");
    ASSERT_TRUE(aside && keyAside && otherAside);
    engine::TakeFileNotices();  // as the kit's side and the server, which cannot post
    FileNoticeTeller::s_watched = {{kit, ""}, {serverDir, "kit_token.key"}};
    FileNoticeTeller::LookAgain();
    FileNoticeTeller::LookAgain();
    const std::string told = TopMessageText();
    EXPECT_NE(
        told.find("Your sign-in record was damaged and has been put aside as " + aside->filename().string() + "."),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("The key that checks your sign-ins could not be read and has been put aside as " +
                        keyAside->filename().string() + "."),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find(otherAside->filename().string()), std::string::npos) << told;
    EXPECT_EQ(told.find(dir.string()), std::string::npos) << told;
    ASSERT_TRUE(ConfirmMessage());
    Frames(5);
    EXPECT_EQ(TopMessage(), nullptr);
}

// Files are looked at as the game starts, and what is found is often told just before the
// title's scene replaces the logo's: the message opens again in the new scene, on the notice
// ribbon, until the player has read it.
TEST_F(FileNotices, ANoticeOutlivesTheSceneMoveThatFollowsIt) {
    Preferences::SetString("Localization", "EN");
    engine::TakeFileNotices();
    const std::filesystem::path folder = "/data/mabrel/kit";
    engine::PostFileNotice(
        {engine::FileNoticeKind::SetAside, folder / "accounts.json", folder / "accounts.json.damaged-20260101-000000"});
    const std::string words = TopMessageText();
    EXPECT_NE(words.find("accounts.json.damaged-20260101-000000"), std::string::npos) << words;
    EXPECT_EQ(Text(TopMessage(), "Label_Title"), "Notice");
    auto move = [this](const char* scene) {
        root->MoveScene(scene);
        EXPECT_TRUE(RunUntil([this] { return !root->IsMoving(); }, 20));
        EXPECT_EQ(engine::Scenes::ActiveName(), scene);
    };
    for (const char* scene : {"LoginScene", "VXWorld"}) {
        SCOPED_TRACE(scene);
        move(scene);
        EXPECT_EQ(TopMessageText(), words);
        EXPECT_EQ(Text(TopMessage(), "Label_Title"), "Notice");
    }
    ASSERT_TRUE(ConfirmMessage());
    move("LoginScene");
    Frames(5);
    EXPECT_EQ(TopMessage(), nullptr);
}

}  // namespace
}  // namespace app_test
