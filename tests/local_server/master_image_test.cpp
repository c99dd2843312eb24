// The server's reading of the master image: the id lists of its rows, and a content folder
// without the game data bundle, which leaves every rule table empty instead of failing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
