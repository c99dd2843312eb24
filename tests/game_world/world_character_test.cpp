// The character display: states, overrides, idle draws, mirrored clips and the final EXIT.
#include "game/characters/world_character.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/tween.h"
#include "engine/render/atlas.h"
#include "engine_core/engine_fixture.h"
#include "game_ui/sound_log.h"

using namespace engine;

namespace {

// These tests drive a character display built on a small rig and read back the clip on track 0,
// the recorded state, the facing, the skin and the sounds. The fixture registers the rig by name,
// and its builder makes a fresh character for each skeleton test, while the last test builds the
// sprite variant by hand. A state set with true is an override that plays over the normal state,
// and one set with false is the normal state, recorded even while something else plays. The rig's
// gaps matter: only WALK has an _R twin, and IDLE_3 and LOOP have no clip.
const char* kRig = R"({
  "name": "friend",
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "skins": {"default": {"body": {"body": {"image": "b", "width": 40, "height": 80}}},
            "shadow": {"body": {"body": {"image": "s", "width": 40, "height": 80}}}},
  "animations": {"IDLE_1": {"duration": 1}, "IDLE_2": {"duration": 0.5}, "WALK": {"duration": 0.5},
                 "WALK_R": {"duration": 0.5}, "TALK": {"duration": 0.5}, "SMILE": {"duration": 0.25},
                 "EXIT": {"duration": 0.5}, "APPEAR": {"duration": 0.5}}
})";

}  // namespace

class WorldCharacterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnimationLibrary::AddSkeleton("friend", SkeletonData::Parse(kRig));
        saved = WorldCharacterHooks::Get();
        // With the hooks empty, no roaming check is installed, so idle draws give IDLE_1 until a
        // test sets one.
        WorldCharacterHooks::Get() = {};
    }
    void TearDown() override {
        WorldCharacterHooks::Get() = saved;
        Tweens::Clear();
        AnimationLibrary::Clear();
        EngineTest::TearDown();
    }
    WorldCharacterHooks saved;  // the town's own, for the tests after these
    // The root stays inactive until its children and component are in place, so the character
    // first becomes active with Character and Anchor there to measure. A negative ownScaleX
    // mirrors the whole character.
    WorldSkeletonCharacter* Make(float ownScaleX = 1) {
        Node* root = Root("Friend");
        root->SetActive(false);
        root->SetLocalScale(Vec3(ownScaleX, 1, 1));
        Node* body = root->AddChild("Character");
        auto* spine = body->AddComponent<SkeletonAnimation>();
        spine->SetData(AnimationLibrary::FindSkeleton("friend"));
        root->AddChild("Anchor")->SetLocalScale(Vec3(1, 0.5f, 1));
        auto* c = root->AddComponent<WorldSkeletonCharacter>();
        root->SetActive(true);
        return c;
    }
    // Gives the clip really playing, which can differ from GetPlayerState; an empty track gives
    // "".
    std::string Clip(WorldSkeletonCharacter* c) {
        auto entry = c->anim()->State()->Current(0);
        return entry ? entry->Name() : "";
    }
    SoundLog sound;
    // Refers to the log's own list, so it must stay declared after sound: members are initialised
    // in order of declaration.
    std::vector<std::string>& sounds = sound.played;
};

TEST_F(WorldCharacterTest, NoClipBeforeTheFirstStateAndSizeFromTheAnchor) {
    auto* c = Make();
    EXPECT_EQ(Clip(c), "");
    // The width plays no part here: this rig is 40 wide and the sprite below 60, and both give 50.
    EXPECT_FLOAT_EQ(c->skeletonOffset.x, 50);
    EXPECT_FLOAT_EQ(c->skeletonOffset.y, 40);  // 80 high, anchor scale 0.5
    EXPECT_EQ(c->GetPlayerDepth(), 60);
    c->SetPlayerDepth(5);
    EXPECT_EQ(c->GetPlayerDepth(), 60);
    EXPECT_EQ(c->GetPlayerFlipState(), E_WORLD_PLAYER_FLIP_CURRENT);
}

TEST_F(WorldCharacterTest, OverrideRecordsTheNormalStateAndEndsInIdle) {
    auto* c = Make();
    c->ClearAnimationState();
    c->SetPlayerState(E_WORLDPLAYER_STATE_TALK, true);
    c->SetPlayerState(E_WORLDPLAYER_STATE_WALK, false);
    EXPECT_EQ(Clip(c), "TALK");
    EXPECT_EQ(c->GetPlayerState(), E_WORLDPLAYER_STATE_WALK);
    // The wait must outlast the 0.5 s clip. An override that runs out by itself drops the recorded
    // WALK and sets both states to IDLE_1.
    Frames(40);  // TALK ends after 0.5 s
    EXPECT_EQ(c->GetHighPriorityState(), E_WORLDPLAYER_STATE_IDLE_1);
    EXPECT_EQ(c->GetPlayerState(), E_WORLDPLAYER_STATE_IDLE_1);
    EXPECT_EQ(Clip(c), "IDLE_1");
}

TEST_F(WorldCharacterTest, WalkOverrideLoopsUntilEndedAndLoopsAreNotRestarted) {
    auto* c = Make();
    c->SetPlayerState(E_WORLDPLAYER_STATE_SMILE, false);
    c->SetPlayerState(E_WORLDPLAYER_STATE_WALK, true);
    auto walk = c->anim()->State()->Current(0);
    c->SetPlayerState(E_WORLDPLAYER_STATE_WALK, true);
    EXPECT_EQ(c->anim()->State()->Current(0), walk);  // a looping clip is not restarted
    // Runs well past WALK's 0.5 s, which would have ended a one-shot override.
    Frames(100);
    EXPECT_EQ(Clip(c), "WALK");
    // IDLE_1 set as an override ends the running one, and unlike an override that runs out, this
    // brings the recorded state back.
    c->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, true);
    EXPECT_EQ(Clip(c), "SMILE");  // the recorded normal state plays
    // The comma sets the state first and then takes the new entry. TALK plays at once only because
    // the override has ended; under one it would just be recorded.
    auto talk = (c->SetPlayerState(E_WORLDPLAYER_STATE_TALK, false), c->anim()->State()->Current(0));
    c->SetPlayerState(E_WORLDPLAYER_STATE_TALK, false);
    EXPECT_NE(c->anim()->State()->Current(0), talk);  // a one-shot restarts
}

TEST_F(WorldCharacterTest, LoopStateFallsBackToIdleAndIdleDrawsOnlyWhileRoaming) {
    auto* c = Make();
    c->SetPlayerState(E_WORLDPLAYER_STATE_LOOP, false);
    EXPECT_EQ(c->GetPlayerState(), E_WORLDPLAYER_STATE_IDLE_1);
    EXPECT_EQ(Clip(c), "IDLE_1");
    std::map<int, int> drawn;
    for (int i = 0; i < 300; ++i) {
        c->GotoIdle();
        ++drawn[c->GetPlayerState()];
    }
    EXPECT_EQ(drawn.size(), 1u);  // outside a town: always IDLE_1
    WorldCharacterHooks::Get().isRoamingFriendsEnabled = [] { return true; };
    drawn.clear();
    for (int i = 0; i < 2000; ++i) {
        c->ClearAnimationName();
        c->GotoIdle();
        ++drawn[c->GetPlayerState()];
    }
    // Loose bounds for 2000 draws: IDLE_1 above 70 percent, the other two above 5 percent each.
    // The count is of states, so IDLE_3 shows up though the rig has no such clip.
    EXPECT_GT(drawn[E_WORLDPLAYER_STATE_IDLE_1], 1400);
    EXPECT_GT(drawn[E_WORLDPLAYER_STATE_IDLE_2], 100);
    EXPECT_GT(drawn[E_WORLDPLAYER_STATE_IDLE_3], 100);
}

TEST_F(WorldCharacterTest, MirroredClipExitIsFinalAndSounds) {
    auto* c = Make(-0.6f);
    c->SetPlayerState(E_WORLDPLAYER_STATE_WALK, false);
    EXPECT_EQ(Clip(c), "WALK_R");
    c->SetPlayerState(E_WORLDPLAYER_STATE_TALK, false);
    EXPECT_EQ(Clip(c), "TALK");  // no mirrored version
    c->SetPlayerState(E_WORLDPLAYER_STATE_EXIT, false);
    // The whole list is compared, so this also proves that WALK and TALK played no sound.
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_appear"}));
    // After EXIT a new state is still recorded but its clip is held back, until ClearAnimationName
    // lifts the hold.
    c->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
    EXPECT_EQ(Clip(c), "EXIT");
    EXPECT_EQ(c->GetPlayerState(), E_WORLDPLAYER_STATE_IDLE_1);
    c->ClearAnimationName();
    c->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
    EXPECT_EQ(Clip(c), "IDLE_1");
    // The time is the clip's own duration, and 0 for a state without a clip.
    EXPECT_FLOAT_EQ(c->GetPlayTime(E_WORLDPLAYER_STATE_SMILE), 0.25f);
    EXPECT_FLOAT_EQ(c->GetPlayTime(E_WORLDPLAYER_STATE_LOOP), 0);
}

TEST_F(WorldCharacterTest, FacingAndSkin) {
    auto* c = Make();
    c->SetPlayerFlipState(E_WORLD_PLAYER_FLIP_LEFT);
    EXPECT_EQ(c->anim()->node().LocalScale().x, -1);
    // CURRENT keeps the scale as it is but is itself recorded, so the getter does not tell which
    // way the character faces.
    c->SetPlayerFlipState(E_WORLD_PLAYER_FLIP_CURRENT);
    EXPECT_EQ(c->anim()->node().LocalScale().x, -1);
    EXPECT_EQ(c->GetPlayerFlipState(), E_WORLD_PLAYER_FLIP_CURRENT);
    c->SetSkin(FriendsSkinType::SHADOW);
    EXPECT_EQ(c->anim()->GetSkeleton()->SkinName(), "shadow");
    // A value that selects no skin leaves the last one on.
    c->SetSkin(static_cast<FriendsSkinType>(7));
    EXPECT_EQ(c->anim()->GetSkeleton()->SkinName(), "shadow");
}

// The drawn variant measures its frame in source pixels times its scale, and faces by a
// scale of exactly -1 or +1, as the skeleton does.
TEST_F(WorldCharacterTest, SpriteSizeFromItsFrameAndFacingByUnitScale) {
    Node* root = Root("Drawn");
    root->SetActive(false);
    Node* body = root->AddChild("Character");
    body->SetLocalScale(Vec3(0.5f, 0.5f, 1));
    auto atlas = std::make_shared<Atlas>("friends", nullptr);
    atlas->AddFrame(AtlasFrame{.name = "stand", .rect = {0, 0, 60, 120}});
    auto* sprite = body->AddComponent<SpriteRenderer>();
    // At 2 pixels per unit the frame draws 60 units high, so measuring drawn units would give 60 *
    // 0.5 * 0.5 = 15 below instead of 30.
    sprite->SetPixelsPerUnit(2);  // the measure is the frame's pixels, not the drawn units
    ASSERT_TRUE(sprite->SetFrame(atlas, "stand"));
    body->AddComponent<SpriteAnimator>();
    root->AddChild("Anchor")->SetLocalScale(Vec3(1, 0.5f, 1));
    auto* c = root->AddComponent<WorldSpriteCharacter>();
    root->SetActive(true);
    EXPECT_FLOAT_EQ(c->skeletonOffset.x, 50);
    EXPECT_FLOAT_EQ(c->skeletonOffset.y, 30);  // 120 pixels, scale 0.5, anchor 0.5
    c->SetPlayerFlipState(E_WORLD_PLAYER_FLIP_LEFT);
    // Facing replaces the body's x scale of 0.5 outright, giving -1 and not -0.5, so the size has
    // to be checked before the first flip.
    EXPECT_EQ(body->LocalScale().x, -1);
    c->SetPlayerFlipState(E_WORLD_PLAYER_FLIP_RIGHT);
    EXPECT_EQ(body->LocalScale().x, 1);
}
