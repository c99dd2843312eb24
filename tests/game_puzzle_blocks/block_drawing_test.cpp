// A block's picture on a small board: its cut at the top edge of its cell and the clips of
// its picture's player.
#include <memory>

#include "engine/render/atlas.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game_puzzle_board/board_fixture.h"

namespace {

class BlockDrawingTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Load({"b y w", "p b y", "r p b"});
    }
};

// The cut follows the picture's drawn height, not the cell's: a block whose centre stands `y`
// above its cell's centre keeps (half its height - y + 33.5) / height of itself from the
// bottom while it enters, and only the rest above that line while it goes out.
TEST_F(BlockDrawingTest, APictureIsCutAtItsCellsTopEdgeByItsOwnHeight) {
    gp::Block* b = BlockAt({1, 1});
    ASSERT_TRUE(b && b->spriteControl());
    gp::BlockSpriteControl* sprite = b->spriteControl();
    engine::SpriteRenderer* picture = sprite->renderer();
    ASSERT_NE(picture, nullptr);
    auto atlas = std::make_shared<engine::Atlas>("blocks", nullptr);
    atlas->AddFrame(engine::AtlasFrame{.name = "tall", .rect = {0, 0, 100, 200}});
    ASSERT_TRUE(picture->SetFrame(atlas, "tall"));
    const float height = 200 / gp::BlockSpriteControl::kPixelsPerUnit;  // about 108 board units

    struct Case {
        float y, scale;
        bool showing;
        float cut;  // where the kept part starts (going out) or ends (entering), 0-1 from the bottom
    };
    const auto cut = [&](float y, float scale) {
        return std::clamp((height * scale * 0.5f - y + 33.5f) / (height * scale), 0.0f, 1.0f);
    };
    const Case cases[] = {
        {40, 1, true, cut(40, 1)}, {40, 1, false, cut(40, 1)}, {30, 0.5f, true, cut(30, 0.5f)},
        {130, 1, true, 0},         {130, 1, false, 0},         {-30, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " scale " << c.scale << (c.showing ? " in" : " out"));
        b->trans()->SetLocalPosition(engine::Vec3(0, c.y, 0));
        b->trans()->SetLocalScale(engine::Vec3(1, c.scale, 1));
        sprite->Clip(c.showing);
        const engine::Vec4 kept = sprite->clipRect();
        if (c.showing) {
            EXPECT_NEAR(kept.y, 0, 1e-4f);
            EXPECT_NEAR(kept.w, c.cut, 1e-4f) << "entering: the part below the edge";
        } else {
            EXPECT_NEAR(kept.y, c.cut, 1e-4f) << "going out: the part still above the edge";
            EXPECT_NEAR(kept.w, 1, 1e-4f);
        }
        const engine::Rect drawn = picture->ClipRect();
        EXPECT_EQ(engine::Vec4(drawn.x, drawn.y, drawn.width, drawn.height), kept);
    }
    EXPECT_NE(cut(40, 1), std::clamp(1 - 40 / 67.0f, 0.0f, 1.0f)) << "the cell's pitch would cut elsewhere";
    sprite->UnClip();
    EXPECT_EQ(sprite->clipRect(), engine::Vec4(0, 0, 1, 1));
}

// The fake block's reminder plays on the picture's player unless a clip still plays there:
// a clip that ended by itself leaves the player free, the looping hint never does.
TEST_F(BlockDrawingTest, TheFakeReminderWaitsForAPlayingClipButNotForOneThatEnded) {
    gp::BlockClips::SetLength("block_fake_random", 0.5f);
    gp::BlockClips::SetLength("block_jump", 0.25f);
    gp::BlockSpriteControl* sprite = BlockAt({1, 1})->spriteControl();
    ASSERT_NE(sprite, nullptr);

    sprite->ShowJumpAni(nullptr);
    sprite->ShowFakeRandomAni();
    EXPECT_EQ(sprite->blockAni(), "block_jump") << "the jump still plays";
    Frames(20);
    EXPECT_FALSE(sprite->blockAniPlaying());
    sprite->ShowFakeRandomAni();
    EXPECT_EQ(sprite->blockAni(), "block_fake_random") << "the jump ended by itself";
    EXPECT_TRUE(sprite->blockAniPlaying());
    Frames(36);
    EXPECT_FALSE(sprite->blockAniPlaying());

    sprite->ShowHint();
    Frames(120);
    sprite->ShowFakeRandomAni();
    EXPECT_EQ(sprite->blockAni(), "block_hint_ani");
    sprite->HideHint();
    sprite->ShowFakeRandomAni();
    EXPECT_EQ(sprite->blockAni(), "block_fake_random");
}

}  // namespace
