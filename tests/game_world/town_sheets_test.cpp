// The town takes its sheets from the bundles' own reading of them only where that reading
// stands for what the content's loader would read now.

#include <gtest/gtest.h>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_resources.h"
#include "game/app/shell_resources.h"

namespace {

using namespace engine;

// A bundle holding the sheet "townkit" whose one frame is named `frame`.
std::shared_ptr<const Bundle> BundleWith(const std::string& name, const std::string& frame) {
    Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 200);
    const std::string json = R"({"frames": {")" + frame + R"(": {"rect": [0, 0, 8, 8]}}})";
    BundleWriter writer;
    writer.Add("townkit.atlas.json", Bytes(json.begin(), json.end()));
    writer.Add("townkit.png", image.EncodePng(), false);
    return Bundle::FromBytes(name, *writer.Finish());
}

class TownSheetsTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    void TearDown() override {
        AssetLibrary::Main().UnloadBundles();
        UIResources::Clear();
        Engine::Shutdown();
    }
    // The bundles loaded in this order, their sheets read and registered.
    void Start(const std::vector<std::shared_ptr<const Bundle>>& bundles) {
        AssetLibrary::Main().UnloadBundles();
        UIResources::Clear();
        for (const auto& bundle : bundles) AssetLibrary::Main().AddBundle(bundle);
        shell::RegisterBundleAtlases();
    }
};

TEST_F(TownSheetsTest, TheReadingStandsOnlyForTheBundleTheLoaderReads) {
    const auto first = BundleWith("first", "sky");
    Start({first});
    const AtlasPtr read = shell::BundleSheetRead("townkit");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read, UIResources::FindAtlas("townkit"));
    EXPECT_TRUE(read->Find("sky"));
    EXPECT_EQ(shell::BundleSheetRead("townkit2"), nullptr);

    // A download replaces the bundle; the registered sheet keeps its place, unread again.
    AssetLibrary::Main().UnloadBundles();
    AssetLibrary::Main().AddBundle(BundleWith("first", "island"));
    shell::RegisterBundleAtlases();
    EXPECT_EQ(UIResources::FindAtlas("townkit"), read);
    EXPECT_EQ(shell::BundleSheetRead("townkit"), nullptr);

    // Two loaded bundles hold the sheet: the reading took the first, the loader the later one.
    Start({first, BundleWith("later", "hill")});
    ASSERT_NE(UIResources::FindAtlas("townkit"), nullptr);
    EXPECT_TRUE(UIResources::FindAtlas("townkit")->Find("sky"));
    EXPECT_EQ(shell::BundleSheetRead("townkit"), nullptr);

    // Only the picture changed, in a later bundle: the loader reads that picture.
    Image picture;
    picture.width = picture.height = 8;
    picture.rgba.assign(8 * 8 * 4, 50);
    BundleWriter writer;
    writer.Add("townkit.png", picture.EncodePng(), false);
    Start({first, Bundle::FromBytes("picture", *writer.Finish())});
    EXPECT_EQ(shell::BundleSheetRead("townkit"), nullptr);
}

}  // namespace

// Sheets read as their bundle opened stand for that very bundle alone: one loaded in its place,
// of the same name, is read afresh; the one read ahead is registered as the reading would have
// made it, and the town takes it.
TEST_F(TownSheetsTest, SheetsReadAheadServeOnlyTheirOwnBundle) {
    const auto ahead = BundleWith("first", "sky");
    shell::ReadSheetsAhead(ahead);
    Start({BundleWith("first", "island")});
    ASSERT_NE(UIResources::FindAtlas("townkit"), nullptr);
    EXPECT_TRUE(UIResources::FindAtlas("townkit")->Find("island"));
    EXPECT_FALSE(UIResources::FindAtlas("townkit")->Find("sky"));

    shell::ReadSheetsAhead(ahead);
    Start({ahead});
    const AtlasPtr read = shell::BundleSheetRead("townkit");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read, UIResources::FindAtlas("townkit"));
    EXPECT_TRUE(read->Find("sky"));
}
