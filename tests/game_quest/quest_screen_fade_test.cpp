// The quests' full-screen colour fade: a fade out covers the screen in its colour and stays,
// a fade in takes the covering away, and the covering never takes a touch; and the season's door.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/template.h"
#include "game/quest/quest_screen_fade.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "quest_screen_fixture.h"

namespace {

class QuestScreenFadeTest : public QuestScreenTest {
protected:
    QuestScreenFadeTest() : QuestScreenTest(true) {}
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine::Engine::Tick(1.0f / 60);
    }
};

TEST_F(QuestScreenFadeTest, AFadeOutCoversAndStaysAndAFadeInUncovers) {
    // The quest hooks' own fade (other tests may have reset the hooks).
    const auto fade = QuestScreenFade::Play;
    EXPECT_EQ(QuestScreenFade::Opacity(), 0);

    fade(false, 0.5f, 1, 1, 1, 1);  // a script's white fade out
    Seconds(0.25f);
    EXPECT_NEAR(QuestScreenFade::Opacity(), 0.5f, 0.1f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(QuestScreenFade::Opacity(), 1);  // covered until the fade in
    // The all-clear clears whatever covering a script left, in its own colour.
    const auto covering = QuestScreenFade::CurrentColor();
    EXPECT_EQ((std::array{covering.r, covering.g, covering.b, covering.a}), (std::array{1.0f, 1.0f, 1.0f, 1.0f}));
    fade(true, 0.5f, 1, 1, 1, 1);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(QuestScreenFade::Opacity(), 0);

    // Black before the all-clear: it starts covered and clears by itself.
    fade(true, 1.0f, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(QuestScreenFade::Opacity(), 1);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(QuestScreenFade::Opacity(), 0);

    // Whatever it covers, the covering takes no touch.
    engine::UIPanel* super = UIManager::instance()->GetSuperPanel();
    ASSERT_NE(super, nullptr);
    engine::Node* cover = super->node().Find("QuestScreenFade");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->GetComponentInChildren<engine::Collider>(true), nullptr);
}

// A covering a script left when the scene changes goes with the old scene.
TEST_F(QuestScreenFadeTest, ASceneChangeClearsALeftoverCovering) {
    QuestScreenFade::Play(false, 0.1f, 0, 0, 0, 1);
    Seconds(0.2f);
    ASSERT_FLOAT_EQ(QuestScreenFade::Opacity(), 1);
    UIManager::instance()->OnSceneMove();
    Seconds(0.05f);
    EXPECT_FLOAT_EQ(QuestScreenFade::Opacity(), 0);
}

// The season's door stands over every screen for its clip's length and then ends itself.
TEST_F(QuestScreenFadeTest, TheSeasonsDoorPlaysItsClipAndEndsItself) {
    std::ifstream file(MABREL_ASSETS "/rigs/world_door.json");
    std::stringstream rig;
    rig << file.rdbuf();
    engine::AnimationLibrary::AddSkeleton("world_door", engine::SkeletonData::Parse(rig.str()));

    const float seconds = QuestDoor::Show();
    EXPECT_NEAR(seconds, 1.6f, 0.01f);
    engine::Node& super = UIManager::instance()->GetSuperPanel()->node();
    ASSERT_NE(super.Find("UIDoorAnimation"), nullptr);
    Seconds(seconds - 0.2f);
    EXPECT_NE(super.Find("UIDoorAnimation"), nullptr);
    Seconds(0.4f);
    EXPECT_EQ(super.Find("UIDoorAnimation"), nullptr);
}

}  // namespace
