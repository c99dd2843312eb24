// The server's reading of the master image: the id lists of its rows, a content folder
// without the game data bundle, which leaves every rule table empty instead of failing, and
// the shared image, which is let go once the tables are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <zip.h>

#include "local/server/handlers/master_image.h"

namespace {

TEST(MasterImageTest, ListsKeepTheirNumbersInOrderAndDropTheRest) {
    struct Case {
        const char* text;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"11;12;13", {11, 12, 13}},       {"0;5", {0, 5}},  // a zero is a number; the callers decide what it means
        {"11;x;;999;12;", {11, 999, 12}}, {"-3;4a;7", {-3, 7}}, {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(local::MasterImage::Numbers(c.text), c.numbers) << c.text;
}

TEST(MasterImageTest, AFolderWithoutTheBundleAnswersNoRows) {
    const local::MasterImage image(testing::TempDir() + "no_content_here");
    EXPECT_FALSE(image.IsOpen());
    int rows = 0;
    image.Select("select 1", [&](sqlite3_stmt*) { ++rows; });
    EXPECT_EQ(rows, 0);
}

// A content folder whose game data bundle holds an image of one table `n` with `rows`.
std::filesystem::path ContentWithImage(const std::string& name, int rows) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::create_directories(dir / "1.0" / "AOS");
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "create table n(x integer)", nullptr, nullptr, nullptr);
    for (int i = 1; i <= rows; ++i)
        sqlite3_exec(db, ("insert into n values(" + std::to_string(i) + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
    sqlite3_close(db);
    int error = 0;
    zip_t* archive = zip_open((dir / "1.0" / "AOS" / "game_data").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t* source = zip_source_buffer(archive, image, static_cast<zip_uint64_t>(size), 0);
    zip_file_add(archive, "doveziv.bytes", source, ZIP_FL_OVERWRITE);
    zip_close(archive);
    sqlite3_free(image);
    return dir;
}

std::vector<int> Numbers(const local::MasterImage& db) {
    std::vector<int> out;
    db.Select("select x from n order by x", [&](sqlite3_stmt* s) { out.push_back(sqlite3_column_int(s, 0)); });
    return out;
}

// The warm-up's tables keep what they read after the image is let go; the image's memory goes
// with the last reader, and a table first read after that still finds its rows.
TEST(MasterImageTest, TheSharedImageIsLetGoOnceTheTablesAreRead) {
    if (sqlite3_threadsafe() != 1) GTEST_SKIP() << "the image is shared only by a serialized database library";
    const std::filesystem::path dir = ContentWithImage("content_let_go", 3);
    struct First {
        std::vector<int> numbers;
    };
    struct Later {
        std::vector<int> numbers;
    };
    std::shared_ptr<const local::MasterImage> shared = local::SharedMasterImage(dir);
    ASSERT_TRUE(shared->IsOpen());
    EXPECT_EQ(local::SharedMasterImage(dir), shared) << "one image for every table while it is kept";
    const First& first =
        local::ReadOncePerContent<First>(dir, [](const local::MasterImage& db, First& t) { t.numbers = Numbers(db); });
    EXPECT_EQ(first.numbers, (std::vector<int>{1, 2, 3}));

    local::ReleaseSharedMasterImage(dir);
    const std::weak_ptr<const local::MasterImage> kept = shared;
    shared.reset();
    EXPECT_TRUE(kept.expired()) << "the image outlived its last reader";

    const Later& later =
        local::ReadOncePerContent<Later>(dir, [](const local::MasterImage& db, Later& t) { t.numbers = Numbers(db); });
    EXPECT_EQ(later.numbers, (std::vector<int>{1, 2, 3}));
    const std::weak_ptr<const local::MasterImage> opened = local::SharedMasterImage(dir);
    EXPECT_TRUE(opened.expired()) << "an image opened after the release is the reader's alone";
}

}  // namespace
