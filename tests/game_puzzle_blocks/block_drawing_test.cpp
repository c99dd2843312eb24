// A block's picture on a small board: its cut at the top edge of its cell and the clips of
// its picture's player.
#include <memory>

#include "engine/render/atlas.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/puzzle_hooks.h"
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

// The picture's clip follows the colour and the kind: a happy ribbon or stripe is drawn plain,
// a random colour as the last one, the star and fake colours by their own names, fakes and
// event points held on their first frame, and the event flags in their order of precedence.
TEST_F(BlockDrawingTest, TheClipFollowsColourKindAndTheOpenEvents) {
    using C = gp::Category;
    using F = gp::FeatureCategory;
    struct Flags {
        bool collect = false, christmas = false, clover = false, royalPass = false;
    };
    struct Case {
        C colour;
        F kind;
        Flags flags;
        const char* clip;  // "" for none: the picture stays stopped
        bool held = false;
    };
    const Case cases[] = {
        {C::Pink, F::None, {}, "Normal_2"},
        {C::Random, F::None, {}, "Normal_8"},
        {C::Max, F::None, {}, "Normal_8"},
        {C::Happiness, F::Ribbon, {}, "Normal_1"},
        {C::Happiness, F::StripeNS, {}, "Normal_1"},
        {C::Blue, F::Ribbon, {}, "Ribbon_3"},
        {C::Red, F::StripeEW, {}, "StripeEW_7"},
        {C::Pink, F::Special, {}, "GoldZelt"},
        {C::Yellow, F::RandomBox, {}, "Random_5"},
        {C::Brown, F::Star, {}, "block_star_green"},
        {C::Yellow, F::Star, {}, "block_star_orange"},
        {C::Random, F::Star, {}, "block_star_random"},
        {C::Brown, F::Fake, {}, "block_fake_gimble", true},
        {C::Max, F::Fake, {}, "block_fake_random", true},
        {C::White, F::Event, {}, "block_point_6", true},
        {C::Max, F::Event, {}, "block_point_2", true},
        {C::Pink, F::Bomb, {}, "Bomb_2"},
        {C::Blue, F::Number, {}, "Number_3"},
        {C::Blue, F::Stripe, {}, ""},
        {C::Blue, F::None, {.collect = true}, "CoinCollectBlock"},
        {C::Pink, F::None, {.collect = true, .christmas = true}, "Normal_2"},
        {C::Pink, F::None, {.christmas = true, .clover = true}, "ChristmasEventBlock"},
        {C::Pink, F::None, {.clover = true}, "CloverEventBlock"},
        {C::Yellow, F::None, {.royalPass = true}, "EventBlockCollectNRoyalPassReward"},
        {C::Blue, F::None, {.royalPass = true}, "Normal_3"},
    };
    gp::Block* b = BlockAt({1, 1});
    ASSERT_TRUE(b && b->spriteControl());
    gp::BlockSpriteControl* sprite = b->spriteControl();
    using H = gp::PuzzleHooks;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << static_cast<int>(c.colour) << " kind "
                                        << static_cast<int>(c.kind) << " wants " << c.clip);
        H::blockCollectOpen = c.flags.collect;
        H::christmasOpen = c.flags.christmas;
        H::cloverOpen = c.flags.clover;
        H::blockCollectRoyalPassOpen = c.flags.royalPass;
        b->SetFeature(F::None);
        b->SetCategory(C::Happiness);
        sprite->UpdateBlockSprite();  // a clip to leave behind
        b->SetCategory(c.colour);
        b->SetFeature(c.kind);
        ASSERT_EQ(b->feature(), c.kind);
        sprite->UpdateBlockSprite();
        if (*c.clip) {
            EXPECT_EQ(sprite->clip(), c.clip);
            EXPECT_EQ(sprite->clipHeldOnFirstFrame(), c.held);
            EXPECT_EQ(sprite->clipPlaying(), !c.held);
        } else {
            EXPECT_FALSE(sprite->clipPlaying());
        }
    }
    H::blockCollectOpen = H::christmasOpen = H::cloverOpen = H::blockCollectRoyalPassOpen = false;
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
