// A script's speech in the real dialog window: the window rises when the speech starts and,
// with no speech to follow, closes after the player's tap; on any screen's shape its body
// stands on the screen's foot.
#include <gtest/gtest.h>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/sub_quest_manager.h"
#include "game/ui/ui_dialog.h"
#include "quest_screen_fixture.h"

namespace {

// Where "ui_dialog" lays its body.
constexpr float kBodyRestY = -205;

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

// Both kinds of a script's speech, the portrait dialog and a character's talk, raise the body
// from below to where the template lays it; with no step to follow, the tap closes the window.
TEST_F(QuestDialogStep, TheWindowRisesForTheSpeechAndClosesAfterTheTap) {
    using Start = engine::Routine (*)(SubQuestManager&);
    const std::pair<const char*, Start> speeches[] = {
        {"dialog", [](SubQuestManager& s) { return s.Dialog("text_quest_t1_end_1", "L", "", ""); }},
        {"talk", [](SubQuestManager& s) { return s.ShowDialog(1, "Hello", false, E_DIALOG_TYPE_NORMAL, false); }},
    };
    for (const auto& [name, start] : speeches) {
        SCOPED_TRACE(name);
        engine::Node* root = engine::Scenes::Active()->CreateRoot("Quests");
        auto* steps = root->AddComponent<SubQuestManager>();
        auto speech = steps->StartRoutine(start(*steps));
        ASSERT_TRUE(TickUntil([] { return UIDialog::instance() != nullptr; }));
        Frames(1);
        UIDialog* dialog = UIDialog::instance();
        engine::Node* body = dialog->GetControl("Button_Dialog");
        ASSERT_NE(body, nullptr);
        auto* player = body->GetComponent<engine::ClipPlayer>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->CurrentClip(), "UI_Dialog_up");
        EXPECT_LT(body->LocalPosition().y, kBodyRestY - 100) << "the rise starts below";

        // The first tap finishes the typing, the second confirms; no step follows, so it closes.
        Frames(30);
        EXPECT_FLOAT_EQ(body->LocalPosition().y, kBodyRestY) << "the rise ends at the body's place";
        dialog->OnClicked(body, 0);
        Frames(10);
        if (UIDialog* d = UIDialog::instance()) d->OnClicked(body, 0);
        EXPECT_TRUE(TickUntil([&] { return !speech.IsRunning(); }));
        if (UIDialog* d = UIDialog::instance()) d->OnCloseUI();  // a talk leaves it to its script
        EXPECT_TRUE(TickUntil([] { return UIDialog::instance() == nullptr; }));
        engine::DestroyImmediate(root);
    }
}

// A lesson's speech that shows nothing, because no lessons run here or its key carries no
// order, still closes the window an earlier speech left open when no speech follows.
TEST_F(QuestDialogStep, ALessonSpeechThatShowsNothingStillClosesTheWindow) {
    struct Case {
        const char* name;
        bool lessons;
        const char* key;
    };
    const Case cases[] = {{"no lessons", false, "TEXT_TUTO_QUEST_5"}, {"no order", true, "TEXT_TUTO_QUEST_A"}};
    auto& hooks = QuestHooks::Get();
    const QuestHooks saved = hooks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hooks.tutorialPresent = [lessons = c.lessons] { return lessons; };
        UIManager::instance()->CreateUINow(E_UI_LAYER_QUEST, "ui_dialog", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
        ASSERT_TRUE(TickUntil([] { return UIDialog::instance() != nullptr; }));
        engine::Node* root = engine::Scenes::Active()->CreateRoot("Quests");
        auto* steps = root->AddComponent<SubQuestManager>();
        auto speech = steps->StartRoutine(steps->ShowDialog(1, c.key, true, E_DIALOG_TYPE_NORMAL, false));
        EXPECT_TRUE(TickUntil([&] { return !speech.IsRunning(); }));
        EXPECT_EQ(UIDialog::instance(), nullptr);
        if (UIDialog* d = UIDialog::instance()) d->OnCloseUI();
        TickUntil([] { return UIDialog::instance() == nullptr; });
        engine::DestroyImmediate(root);
    }
    hooks = saved;
}

// Both kinds of speech keep the window's body as far from the screen's foot on a taller screen
// (4:3) as on the design's shape, where it stood in the middle over the town; the blocker
// behind it stays where it was, centred on the screen.
TEST_F(QuestDialogStep, TheBodyStandsOnTheScreensFootOnEveryShape) {
    using Start = engine::Routine (*)(SubQuestManager&);
    const std::pair<const char*, Start> speeches[] = {
        {"dialog", [](SubQuestManager& s) { return s.Dialog("text_quest_t1_end_1", "L", "", ""); }},
        {"talk", [](SubQuestManager& s) { return s.ShowDialog(1, "Hello", false, E_DIALOG_TYPE_NORMAL, false); }},
    };
    // The window measures the screen through the root above the screens, as in the game.
    engine::Node* top = UIManager::instance()->GetNode();
    while (top->Parent()) top = top->Parent();
    if (!top->GetComponent<engine::UIRoot>()) top->AddComponent<engine::UIRoot>();
    for (const auto& [name, start] : speeches) {
        float designFoot = -1;
        for (auto [width, height] : {std::pair{1136, 640}, std::pair{1024, 768}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(height));
            engine::Renderer::SetScreenSize(width, height);
            Frames(1);
            engine::Node* root = engine::Scenes::Active()->CreateRoot("Quests");
            auto* steps = root->AddComponent<SubQuestManager>();
            auto speech = steps->StartRoutine(start(*steps));
            ASSERT_TRUE(TickUntil([] { return UIDialog::instance() != nullptr; }));
            Frames(30);
            UIDialog* dialog = UIDialog::instance();
            const engine::UIRoot* ui = engine::UIRoot::Find(dialog->GetNode());
            ASSERT_NE(ui, nullptr);
            const float screenHeight = ui->ActiveHeight();
            // A widget's edge in the root's units, from the screen's foot.
            auto fromFoot = [&](const char* part, int corner) {
                auto* w = dialog->GetControl(part)->GetComponent<engine::UIWidget>();
                return screenHeight / 2 + ui->GetNode()->WorldToLocal(w->WorldCorners()[corner]).y;
            };
            const float foot = fromFoot("Button_Dialog", 0);
            if (designFoot < 0) designFoot = foot;
            EXPECT_NEAR(foot, designFoot, 1);
            EXPECT_NEAR(fromFoot("InputBlocker", 0) + fromFoot("InputBlocker", 2), screenHeight, 1)
                << "the blocker stays centred on the screen";
            engine::Node* body = dialog->GetControl("Button_Dialog");
            dialog->OnClicked(body, 0);
            Frames(10);
            if (UIDialog* d = UIDialog::instance()) d->OnClicked(body, 0);
            EXPECT_TRUE(TickUntil([&] { return !speech.IsRunning(); }));
            if (UIDialog* d = UIDialog::instance()) d->OnCloseUI();
            EXPECT_TRUE(TickUntil([] { return UIDialog::instance() == nullptr; }));
            engine::DestroyImmediate(root);
        }
    }
    engine::Renderer::SetScreenSize(1136, 640);
}

}  // namespace
