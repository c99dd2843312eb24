// A script's speech in the real dialog window: the window rises when the speech starts and,
// with no speech to follow, closes after the player's tap.
#include <gtest/gtest.h>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/quest/sub_quest_manager.h"
#include "game/ui/ui_dialog.h"
#include "quest_screen_fixture.h"

namespace {

class QuestDialogStep : public QuestScreenTest {
protected:
    template <class Done>
    bool TickUntil(Done done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) engine::Engine::Tick(1.0f / 60);
        return done();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }
};

TEST_F(QuestDialogStep, TheWindowRisesForTheSpeechAndClosesAfterTheTap) {
    engine::Node* root = engine::Scenes::Active()->CreateRoot("Quests");
    auto* steps = root->AddComponent<SubQuestManager>();
    auto speech = steps->StartRoutine(steps->Dialog("text_quest_t1_end_1", "L", "", ""));
    ASSERT_TRUE(TickUntil([] { return UIDialog::instance() != nullptr; }));
    Frames(1);
    UIDialog* dialog = UIDialog::instance();
    engine::Node* body = dialog->GetControl("Button_Dialog");
    ASSERT_NE(body, nullptr);
    auto* player = body->GetComponent<engine::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CurrentClip(), "UI_Dialog_up");

    // The first tap finishes the typing, the second confirms; no step follows, so it closes.
    Frames(30);
    dialog->OnClicked(body, 0);
    Frames(10);
    if (UIDialog* d = UIDialog::instance()) d->OnClicked(body, 0);
    EXPECT_TRUE(TickUntil([&] { return !speech.IsRunning(); }));
    EXPECT_EQ(UIDialog::instance(), nullptr);
}

}  // namespace
