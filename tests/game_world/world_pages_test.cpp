// A town just built starts decoding the pages its shown sprites draw, and no other, and keeps
// their names for the next start.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/core/preferences.h"
#include "game/world/world_assets.h"

namespace {

using namespace engine;

// An atlas of one frame, `frame`, on a picture of its own read from PNG bytes.
AtlasPtr PageWith(const std::string& name, const std::string& frame, uint8_t shade) {
    Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, shade);
    auto atlas = std::make_shared<Atlas>(name, Texture::FromMemory(image.EncodePng()));
    AtlasFrame f;
    f.name = frame;
    f.rect = {0, 0, 8, 8};
    f.size = f.rect.Size();
    atlas->AddFrame(f);
    return atlas;
}

TEST(WorldPagesTest, TheShownSpritesPagesAreDecodedAheadAndNoOther) {
    Scenes::Register("Pages", [](Scene&) {});
    Scenes::LoadNow("Pages");
    const std::vector<WorldAssets::Sheet> sheets{{"first", PageWith("first", "sky", 10)},
                                                 {"page_shown", PageWith("page_shown", "island", 20)},
                                                 {"page_hidden", PageWith("page_hidden", "hill", 30)},
                                                 {"page_unused", PageWith("page_unused", "boat", 40)}};
    WorldAssets::SetSheets(sheets);
    auto sprite = [](const char* frame, bool shown) {
        Node* node = Scenes::Active()->CreateRoot(frame);
        node->AddComponent<SpriteRenderer>()->SetFrame(WorldAssets::AtlasOf(frame), frame);
        node->SetActive(shown);
    };
    sprite("sky", true);
    sprite("island", true);
    sprite("hill", false);
    WorldAssets::DecodeShownPagesAhead();
    // The first sheet is not a page: the town's own start decodes it.
    EXPECT_FALSE(sheets[0].atlas->GetTexture()->DecodingAhead());
    EXPECT_TRUE(sheets[1].atlas->GetTexture()->DecodingAhead());
    EXPECT_FALSE(sheets[2].atlas->GetTexture()->DecodingAhead());
    EXPECT_FALSE(sheets[3].atlas->GetTexture()->DecodingAhead());
    // The pages decoded are kept for the next start, which reads them with the login.
    EXPECT_EQ(Preferences::GetString("FirstTownPages"), "page_shown");
    sprite("boat", true);
    WorldAssets::DecodeShownPagesAhead();
    EXPECT_EQ(Preferences::GetString("FirstTownPages"), "page_shown,page_unused");
    Preferences::DeleteKey("FirstTownPages");
    WorldAssets::SetSheets({});
    Engine::Shutdown();
}

TEST(WorldPagesTest, SheetsSetLaterAreReadOnceWhenFirstAskedFor) {
    int reads = 0;
    const AtlasPtr first = PageWith("first", "sky", 10), page = PageWith("page", "island", 20);
    WorldAssets::SetSheets({{"old", PageWith("old", "boat", 30)}});
    WorldAssets::SetSheetsLater([&] {
        ++reads;
        return std::vector<WorldAssets::Sheet>{{"first", first}, {"page", page}};
    });
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(WorldAssets::AtlasOf("island"), page);  // the old sheets went with the call
    EXPECT_EQ(WorldAssets::Atlas(), first);
    EXPECT_EQ(WorldAssets::Sheets().size(), 2u);
    EXPECT_EQ(reads, 1);
    // Sheets set meanwhile stand in place of those to be read.
    WorldAssets::SetSheetsLater([&] {
        ++reads;
        return std::vector<WorldAssets::Sheet>{};
    });
    WorldAssets::SetSheets({{"page", page}});
    EXPECT_EQ(WorldAssets::Atlas(), page);
    EXPECT_EQ(reads, 1);
    WorldAssets::SetSheets({});
}

// A name is found on the first sheet that has it as a frame or as another name, and a name no
// sheet has falls back to the first sheet, which has no such sprite; new sheets are looked
// through afresh.
TEST(WorldPagesTest, ANameIsFoundOnTheFirstSheetThatHasIt) {
    const AtlasPtr first = PageWith("first", "sky", 10), hills = PageWith("hills", "hill", 20),
                   other = PageWith("other", "hill", 30);
    ASSERT_TRUE(other->AddAlias("hill_far", "hill"));
    ASSERT_TRUE(hills->AddAlias("mound", "hill"));
    WorldAssets::SetSheets({{"first", first}, {"hills", hills}, {"other", other}});
    EXPECT_EQ(WorldAssets::AtlasOf("sky"), first);
    EXPECT_EQ(WorldAssets::AtlasOf("hill"), hills);
    EXPECT_EQ(WorldAssets::AtlasOf("mound"), hills);
    EXPECT_EQ(WorldAssets::AtlasOf("hill_far"), other);
    EXPECT_EQ(WorldAssets::AtlasOf("boat"), first);
    EXPECT_TRUE(WorldAssets::HasSprite("hill_far"));
    EXPECT_FALSE(WorldAssets::HasSprite("boat"));
    WorldAssets::SetSheets({{"other", other}, {"hills", hills}});
    EXPECT_EQ(WorldAssets::AtlasOf("hill"), other);
    EXPECT_EQ(WorldAssets::AtlasOf("mound"), hills);
    EXPECT_FALSE(WorldAssets::HasSprite("sky"));
    WorldAssets::SetSheets({});
    EXPECT_FALSE(WorldAssets::HasSprite("hill"));
}

}  // namespace
