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
#include "game_ui/sound_log.h"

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

// The placing rules of a skeleton visual: its measured box reaches back to its origin, a
// backdrop counts as 2000 by 1000, angles take their shortest form, a depth moves every part
// by the same step, a flip vector is plain for an unflipped object, and start skins follow
// the object's name.
TEST_F(WorldPresentationTest, ASkeletonVisualMeasuresTurnsLayersAndDressesItsParts) {
    auto wide = SkeletonData::Parse(R"({
      "name": "sign", "bones": [{"name": "root"}],
      "slots": [{"name": "board", "bone": "root", "attachment": "board"}],
      "skins": {"default": {"board": {"board": {"image": "sign_board", "width": 40, "height": 20}}},
                "house_blue_1b": {"board": {"board": {"image": "sign_board", "width": 40, "height": 20}}}},
      "animations": {"IDLE": {"duration": 1, "bones": {}}}
    })");
    Node* sign = Scenes::Persistent().CreateRoot("sign");
    Node* part = sign->AddChild("part");
    part->SetLocalPosition(Vec3(100, 0, 0));
    part->AddComponent<SkeletonAnimation>()->SetData(wide);
    auto* visual = sign->AddComponent<WorldSimpleObject>();
    visual->CalcurateWorldObject();
    EXPECT_FLOAT_EQ(visual->objectSize().x, 120);
    EXPECT_FLOAT_EQ(visual->objectSize().y, 20);
    EXPECT_FLOAT_EQ(visual->objectOffset().x, 60);
    EXPECT_FLOAT_EQ(visual->objectOffset().y, 0);
    visual->set_spriteName("ground_000_a");  // no skin of that name: not measured yet
    EXPECT_FLOAT_EQ(visual->objectSize().x, 120);
    visual->CalcurateWorldObject();
    EXPECT_EQ(visual->objectSize(), Vec2(2000, 1000));
    EXPECT_FLOAT_EQ(visual->objectOffset().x, 60);  // the offset stays as it was

    for (auto [angle, stored] : {std::pair{270, -90}, {-180, 180}, {540, 180}, {180, 180}, {-179, -179}, {0, 0}}) {
        visual->set_objectAngle(angle);
        EXPECT_EQ(visual->objectAngle(), stored) << angle;
    }
    visual->set_objectAngle(0);
    EXPECT_EQ(visual->GetFlipVector(WorldObjectFlip::HORIZON), Vec3(1));
    // The icon point is the first part's top, and below it for a part mirrored upside down.
    EXPECT_NEAR(visual->GetRewardPos().x, 100, 1e-3);
    EXPECT_NEAR(visual->GetRewardPos().y, 10, 1e-3);
    visual->set_objectFlip(WorldObjectFlip::VERTICAL);
    EXPECT_NEAR(visual->GetRewardPos().y, -10, 1e-3);
    Destroy(sign);

    Node* house = Scenes::Persistent().CreateRoot("house_blue_2b");
    std::vector<SkeletonRenderer*> renderers;
    for (int order : {5, 7, 9}) {
        Node* piece = house->AddChild("piece");
        piece->AddComponent<SkeletonAnimation>()->SetData(wide);
        renderers.push_back(piece->AddComponent<SkeletonRenderer>());
        renderers.back()->SetSortingOrder(order);
    }
    auto* building = house->AddComponent<WorldSimpleObject>();
    building->CalcurateWorldObject();
    building->set_objectDepth(10);
    EXPECT_EQ(renderers[0]->SortingOrder(), 10);
    EXPECT_EQ(renderers[1]->SortingOrder(), 12);
    EXPECT_EQ(renderers[2]->SortingOrder(), 14);
    EXPECT_FLOAT_EQ(house->LocalPosition().z, -10);
    EXPECT_EQ(building->objectDepth(), 10);
    // The first piece has the lettered skin of its place; the others keep the plain names.
    building->SetAutoObject();
    EXPECT_EQ(building->skeletons()[0]->skinName, "house_blue_1b");
    EXPECT_EQ(building->skeletons()[1]->skinName, "house_blue_2");
    EXPECT_EQ(building->skeletons()[2]->skinName, "house_blue_3");
    house->SetName("house_blue_2");
    building->SetAutoObject();
    for (auto& piece : building->skeletons()) EXPECT_EQ(piece->skinName, "house_blue_2");
    Destroy(house);
    Frames(1);
}

// A build of three parts half a second apart: the parts appear one by one, each with the
// build's sound, the first part's own sound once after the effect's delay, and the build ends
// with the last part's clip.
TEST_F(WorldPresentationTest, ABuildShowsItsPartsOneByOneAndEndsWithTheLastClip) {
    auto rig = SkeletonData::Parse(R"({
      "name": "house", "bones": [{"name": "root"}],
      "slots": [{"name": "wall", "bone": "root", "attachment": "wall"}],
      "skins": {"default": {"wall": {"wall": {"image": "house_wall", "width": 40, "height": 30}}}},
      "animations": {
        "BUILD": {"duration": 0.4, "bones": {"root": {"rotate": [{"t": 0, "v": 0}, {"t": 0.4, "v": 10}]}}},
        "IDLE": {"duration": 1, "bones": {}}
      }
    })");
    SoundLog sound;
    Node* house = Scenes::Persistent().CreateRoot("house_blue_1");
    std::vector<SkeletonAnimation*> parts;
    for (int i = 0; i < 3; ++i) {
        parts.push_back(house->AddChild("part")->AddComponent<SkeletonAnimation>());
        parts.back()->SetData(rig);
    }
    auto* visual = house->AddComponent<WorldSimpleObject>();
    visual->CalcurateWorldObject();
    auto info = WorldObjectInfo::Create(WorldObjectInfo::Kind::Plain, nullptr, Vec2(0), 0, false);
    info->buildAnimationName = "BUILD";
    info->set_strBuildSound("sfx_build");
    info->set_buildEffectType(WorldBuildEffectType::STAR);
    info->set_buildEffectDelay(0.1f);
    info->buildEffectInterval = 0.5f;

    bool ended = false;
    visual->StartRoutine([](WorldSimpleObject* v, std::shared_ptr<WorldObjectInfo> i, bool* e) -> Routine {
        co_await v->ShowBuildAnim(i);
        *e = true;
    }(visual, info, &ended));
    auto shown = [&] {
        int n = 0;
        for (auto* part : parts) n += part->rendererEnabled;
        return n;
    };
    EXPECT_EQ(shown(), 1);
    Frames(12);  // 0.2 s
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"sfx_build", "sfx_047"}));
    Frames(24);  // 0.6 s
    EXPECT_EQ(shown(), 2);
    Frames(30);  // 1.1 s
    EXPECT_EQ(shown(), 3);
    EXPECT_FALSE(ended);
    Frames(24);  // 1.5 s: the last clip (from 1.0 s) is over
    EXPECT_TRUE(ended);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"sfx_build", "sfx_047", "sfx_build", "sfx_build"}));
    for (auto* part : parts) EXPECT_EQ(part->State()->Current(0)->Name(), "IDLE");
    Destroy(house);
    Frames(1);
}

}  // namespace
