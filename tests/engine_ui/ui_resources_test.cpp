// Atlases still being read when something looks for them: every lookup sees them, in the
// order they would have been added in.

#include <gtest/gtest.h>

#include "engine/render/atlas.h"
#include "engine/ui/ui_resources.h"

namespace {

using engine::UIResources;

engine::AtlasPtr AtlasWith(const char* name, std::initializer_list<const char*> sprites) {
    auto atlas = std::make_shared<engine::Atlas>(name, nullptr);
    for (const char* sprite : sprites) {
        engine::AtlasFrame frame;
        frame.name = sprite;
        frame.rect = {0, 0, 4, 4};
        frame.size = frame.rect.Size();
        atlas->AddFrame(frame);
    }
    return atlas;
}

struct UIResourcesTest : ::testing::Test {
    void SetUp() override {
        UIResources::Clear();
        UIResources::AddAtlas("built_in", AtlasWith("built_in", {"button"}));
    }
    void TearDown() override { UIResources::Clear(); }
    // Pending: "sheet" (with "button" and "star") after "built_in"; counts its runs.
    void SetPending() {
        UIResources::SetPendingAtlases([this] {
            ++runs;
            UIResources::AddAtlas("sheet", AtlasWith("sheet", {"star"}));
            UIResources::AddAtlas("other", AtlasWith("other", {"button"}));
        });
    }
    int runs = 0;
};

TEST_F(UIResourcesTest, PendingAtlasesAreAddedBeforeTheFirstLookupTheyCouldAnswer) {
    struct Case {
        const char* what;
        std::function<void()> lookup;
        int runs;  // of the pending atlases by then
    };
    const Case cases[] = {
        {"a name registered already", [] { EXPECT_EQ(UIResources::FindAtlas("built_in")->Name(), "built_in"); }, 0},
        {"a sprite found in a registered one",
         [] { EXPECT_EQ(UIResources::AtlasOfSprite("button")->Name(), "built_in"); }, 0},
        {"a pending name", [] { EXPECT_EQ(UIResources::FindAtlas("sheet")->Name(), "sheet"); }, 1},
        {"a pending sprite", [] { EXPECT_EQ(UIResources::AtlasOfSprite("star")->Name(), "sheet"); }, 1},
        {"a name nobody has", [] { EXPECT_EQ(UIResources::FindAtlas("absent"), nullptr); }, 1},
        // Added meanwhile: it waits for the pending ones and follows them.
        {"an atlas added", [] { UIResources::AddAtlas("late", AtlasWith("late", {"star"})); }, 0},
        {"a name added meanwhile",
         [] {
             UIResources::AddAtlas("built_in", AtlasWith("built_in", {"button", "moon"}));
             EXPECT_TRUE(UIResources::FindAtlas("built_in")->Find("moon"));
         },
         1},
        {"the finish", [] { UIResources::FinishPendingAtlases(); }, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        runs = 0;
        SetPending();
        c.lookup();
        EXPECT_EQ(runs, c.runs) << c.what;
        // Once added they keep their place: the pending ones come before one added later.
        EXPECT_EQ(UIResources::FindAtlas("late") != nullptr, std::string_view(c.what) == "an atlas added") << c.what;
        EXPECT_EQ(UIResources::AtlasOfSprite("star")->Name(), "sheet") << c.what;
        EXPECT_EQ(UIResources::AtlasOfSprite("button")->Name(), "built_in") << c.what;
        EXPECT_EQ(runs, 1) << c.what;
    }
}

TEST_F(UIResourcesTest, ANewPendingSetFinishesTheOneBeforeAndClearDropsIt) {
    SetPending();
    UIResources::SetPendingAtlases([] { UIResources::AddAtlas("second", AtlasWith("second", {"moon"})); });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(UIResources::FindAtlas("second"));
    SetPending();
    UIResources::Clear();
    EXPECT_EQ(UIResources::FindAtlas("sheet"), nullptr);
    EXPECT_EQ(runs, 1);
}

}  // namespace
