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

    // The kit's set-aside copies are found in its folder, and told once however often it is looked through.
    const std::filesystem::path kit = dir / "kit-home";
    std::filesystem::create_directories(kit);
    std::ofstream(kit / "accounts.json") << "{";
    auto aside = engine::SetAsideDamaged(kit / "accounts.json");
    ASSERT_TRUE(aside);
    engine::TakeFileNotices();  // as the kit's side, which cannot post
    FileNoticeTeller::s_watchedFolders = {kit};
    FileNoticeTeller::LookAgain();
    FileNoticeTeller::LookAgain();
    EXPECT_NE(TopMessageText().find("Your sign-in record was damaged and has been put aside as " + aside->string()),
              std::string::npos);
    ASSERT_TRUE(ConfirmMessage());
    Frames(5);
    EXPECT_EQ(TopMessage(), nullptr);
}

}  // namespace
}  // namespace app_test
