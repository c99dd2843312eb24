// What happened to the player's files reaches the player as words: a damaged file put aside,
// a disk with no room, each told once in one message popup, in the player's language.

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
              "kept as /data/mabrel/preferences.json.damaged-20260101-000000.\n\n"
              "There is no room left on the disk to save /data/mabrel/bundles. Please free some space so that the "
              "game can keep your progress.");
    ASSERT_TRUE(ConfirmMessage());
    Frames(5);
    EXPECT_EQ(TopMessage(), nullptr);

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
    EXPECT_NE(told.find("Your sign-in record was damaged and has been put aside as " + aside->string()),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("The key that checks your sign-ins could not be read and has been put aside as " +
                        keyAside->string()),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find(otherAside->string()), std::string::npos) << told;
    ASSERT_TRUE(ConfirmMessage());
    Frames(5);
    EXPECT_EQ(TopMessage(), nullptr);
}

}  // namespace
}  // namespace app_test
