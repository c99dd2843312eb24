// Every character stands assembled on its rig: drawn offscreen from the packed atlases in
// the clips the game plays, each part found, the figure whole and inside its cell. With
// MABREL_LOOK_SHOTS=<folder> the test also writes one contact sheet per rig there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/draw_atlases.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/content/bundle.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game_look/look_fixture.h"

namespace {

struct Pose {
    const char* clip;
    float at;  // seconds into the clip
    const char* skin;
};

// The moods a player sees most, and both costumes.
constexpr Pose kPoses[] = {{"IDLE_1", 0.0f, "default"},    {"WALK", 0.15f, "default"}, {"WALK", 0.45f, "default"},
                           {"HAPPY", 0.3f, "default"},     {"SAD", 0.7f, "default"},   {"CLAP", 0.25f, "default"},
                           {"SURPRISED", 0.3f, "default"}, {"IDLE_1", 0.0f, "party"},  {"IDLE_1", 0.0f, "shadow"}};
constexpr int kCell = 220, kTall = 240;
constexpr int kPoseCount = sizeof(kPoses) / sizeof(kPoses[0]);

class CharacterSheet : public look_test::LookFixture {
protected:
    CharacterSheet() : LookFixture(kCell * kPoseCount, kTall) {}
};

TEST_F(CharacterSheet, EveryRigStandsWholeInEveryPose) {
    int rigs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MABREL_ASSETS) / "rigs")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        auto data = engine::SkeletonData::Parse(look_test::Read(entry.path()));
        ASSERT_NE(data, nullptr);
        // Characters have the idle clip; effect rigs (garlands, cheering cut-outs) do not.
        if (!data->FindClip("IDLE_1")) continue;
        engine::Scene& scene = NewScene(kCell * kPoseCount, kTall);
        std::vector<engine::SkeletonAnimation*> figures;
        for (int i = 0; i < kPoseCount; ++i) {
            engine::Node* node = scene.CreateRoot(kPoses[i].clip);
            // Cells left to right; feet a little above the cell's bottom.
            node->SetLocalPosition({(i + 0.5f) * kCell - kCell * kPoseCount / 2.0f, -kTall / 2.0f + 24, 0});
            auto* animation = node->AddComponent<engine::SkeletonAnimation>();
            animation->SetData(data);
            EXPECT_TRUE(animation->SetSkin(kPoses[i].skin)) << kPoses[i].skin;
            animation->SetAnimation(0, kPoses[i].clip, true);
            node->AddComponent<engine::SkeletonRenderer>();
            figures.push_back(animation);
        }
        engine::Engine::Tick(1.0f / 60);
        for (int i = 0; i < kPoseCount; ++i) figures[i]->SetAnimation(0, kPoses[i].clip, true)->time = kPoses[i].at;
        engine::Image shot = Shoot();
        for (int i = 0; i < kPoseCount; ++i) {
            SCOPED_TRACE(std::string(kPoses[i].clip) + " " + kPoses[i].skin);
            look_test::Coverage cover = look_test::Measure(shot, i * kCell, 0, kCell, kTall);
            // A figure of some size, clear of the cell's edges (nothing cut off).
            EXPECT_GT(cover.filled, kCell * kCell / 10);
            EXPECT_TRUE(cover.edgesClear);
        }
        EXPECT_EQ(engine::Log::MissingCount(), 0) << "a part is missing";
        SaveShot(shot, "chara_" + name.substr(name.find('_') + 1));
        ++rigs;
    }
    EXPECT_GE(rigs, 12);
}

}  // namespace
