// The presentations of a skeleton visual, on a building of three parts whose clips are of one
// length: the parts of a take-down each freeze in their last pose, and its end wakes them all.

#include <gtest/gtest.h>

#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/sprite.h"
#include "game/platform/effects.h"
#include "game/world/world_object.h"
#include "game/world/world_object_info.h"
#include "game/world/world_simple_object.h"

using namespace engine;

namespace {

const char* kRig = R"({
  "name": "house",
  "bones": [{"name": "root"}],
  "slots": [{"name": "wall", "bone": "root", "attachment": "wall"}],
  "skins": {"default": {"wall": {"wall": {"image": "house_wall", "width": 40, "height": 30}}}},
  "animations": {
    "DESTROY": {"duration": 0.5, "bones": {"root": {"rotate": [{"t": 0, "v": 0}, {"t": 0.5, "v": 30}]}}},
    "IDLE": {"duration": 1, "bones": {"root": {"rotate": [{"t": 0, "v": 0}, {"t": 1, "v": 5}]}}}
  }
})";

Routine Present(WorldSimpleObject* visual, std::shared_ptr<WorldObjectInfo> info, bool* ended) {
    co_await visual->ShowDestroyAnim(info);
    *ended = true;
}

class WorldPresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::ResetExceptionCount();
    }
    void TearDown() override {
        Engine::Shutdown();
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Tick(1.0f / 60);
    }
};

TEST_F(WorldPresentationTest, ATakeDownWakesEveryPartAtItsEndWhateverItsInterval) {
    auto rig = SkeletonData::Parse(kRig);
    for (float interval : {0.0f, 0.25f}) {
        Node* house = Scenes::Persistent().CreateRoot("house_blue_1");
        std::vector<SkeletonAnimation*> parts;
        for (int i = 0; i < 3; ++i) {
            auto* part = house->AddChild("part")->AddComponent<SkeletonAnimation>();
            part->SetData(rig);
            parts.push_back(part);
        }
        auto* visual = house->AddComponent<WorldSimpleObject>();
        visual->CalcurateWorldObject();
        ASSERT_EQ(visual->skeletons().size(), 3u);
        auto info = WorldObjectInfo::Create(WorldObjectInfo::Kind::Plain, nullptr, Vec2(0), 0, false);
        info->destroyAnimationName = "DESTROY";
        info->destroyEffectInterval = interval;

        bool ended = false;
        visual->StartRoutine(Present(visual, info, &ended));
        Frames(2);
        // Under way, a part whose clip has not ended still moves.
        EXPECT_TRUE(parts.back()->animationEnabled) << interval;
        for (int i = 0; i < 120 && !ended; ++i) Frames(1);
        ASSERT_TRUE(ended) << interval;
        Frames(2);
        for (SkeletonAnimation* part : parts) {
            EXPECT_TRUE(part->animationEnabled) << interval;
            auto entry = part->State()->Current(0);
            ASSERT_TRUE(entry) << interval;
            EXPECT_EQ(entry->Name(), "IDLE") << interval;
        }
        Destroy(house);
        Frames(1);
    }
}

// A building shown inside a picture of a screen fades with it, whatever kind of visual it is.
TEST_F(WorldPresentationTest, ASkeletonBuildingInAScreensPictureTakesThePicturesAlpha) {
    Node* picture = Scenes::Persistent().CreateRoot("Picture");
    auto* texture = picture->AddComponent<UITexture>();
    texture->SetAlpha(0.4f);
    Node* house = picture->AddChild("house");
    auto* part = house->AddChild("part")->AddComponent<SkeletonAnimation>();
    part->SetData(SkeletonData::Parse(kRig));
    part->node().AddComponent<SkeletonRenderer>();
    house->AddComponent<WorldSimpleObject>()->CalcurateWorldObject();
    house->AddComponent<SpriteFollowParentAlpha>();
    Frames(1);
    EXPECT_FLOAT_EQ(part->MaterialColor("_Color").a, 0.4f);
    texture->SetAlpha(1);
    Frames(1);
    EXPECT_FLOAT_EQ(part->MaterialColor("_Color").a, 1.0f);
    Destroy(picture);
    Frames(1);
}

// A picked building of sprites pulses brighter and back, as every picked town object does, and
// stays opaque through the pulse and after it.
TEST_F(WorldPresentationTest, APickedSpriteBuildingPulsesAndStaysOpaque) {
    Node* house = Scenes::Persistent().CreateRoot("house_bakery_a");
    std::vector<SpriteRenderer*> parts;
    for (const char* name : {"wall", "roof"}) parts.push_back(house->AddChild(name)->AddComponent<SpriteRenderer>());
    auto* visual = house->AddComponent<WorldSpriteObject>();
    ASSERT_EQ(visual->sprites().size(), 2u);
    const Color neutral(0.5f, 0.5f, 0.5f, 1);
    visual->SetSpritePikaCustom(true);
    EXPECT_TRUE(visual->isPicked());
    float brightest = 0, dimmest = 1;
    for (int i = 0; i < 96; ++i) {  // a little more than the pulse's period of pi / 2 seconds
        Frames(1);
        for (SpriteRenderer* part : parts) {
            EXPECT_FLOAT_EQ(part->Tint().a, 1.0f);
            EXPECT_FLOAT_EQ(part->Tint().r, parts.front()->Tint().r);
        }
        brightest = std::max(brightest, parts.front()->Tint().r);
        dimmest = std::min(dimmest, parts.front()->Tint().r);
    }
    // The doubled tint: from plain (0.5) up to half as bright again (0.75).
    EXPECT_NEAR(brightest, 0.75f, 0.01f);
    EXPECT_NEAR(dimmest, 0.5f, 0.02f);
    visual->SetSpritePikaCustom(false);
    EXPECT_FALSE(visual->isPicked());
    for (SpriteRenderer* part : parts) EXPECT_EQ(part->Tint(), neutral);
    Destroy(house);
    Frames(1);
}

}  // namespace
