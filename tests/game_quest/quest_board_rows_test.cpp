// The quest board's rows and its opening on the real template: a row whose building has no
// picture shows the balloon, the board fades in by a hundredth each frame on its own, and a
// row taken away at once slides along the board's curve.
#include <gtest/gtest.h>

#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/quest/ui_quest.h"
#include "game/ui/yu_utils.h"
#include "quest_screen_fixture.h"

namespace {

class QuestBoardRowsTest : public QuestScreenTest {
protected:
    // The board without the popup's opening clip, whose fade would cover the board's own.
    UIQuest* OpenBoard() {
        return dynamic_cast<UIQuest*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, false));
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }
};

TEST_F(QuestBoardRowsTest, ARowWhoseBuildingHasNoPictureShowsTheBalloon) {
    UIQuest* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    engine::Node* root = board->GetControl("QuestListViewRoot");
    engine::Node* row = root ? YUUtils::FindGameObject(root, "ListViewOri") : nullptr;
    ASSERT_NE(row, nullptr);

    // First drawn as the advertisement row, then as a quest row of an unknown variation.
    QuestInfoList advert;
    advert.questListItemType = QuestListItemType::Advertisement;
    board->SetQuestInfo(row, advert);
    QuestInfoList quest;
    quest.nEpisodeQuestID = 101;
    quest.questList = {1010101, 1010102};
    quest.nRewardIDList = {987654, 0};
    quest.strQuestDesc = "Bake the first loaf";
    board->SetQuestInfo(row, quest);

    auto* icon = YUUtils::FindComponent<engine::UISprite>(row, "Texture_Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->SpriteName(), "MsgBalloon");
}

TEST_F(QuestBoardRowsTest, TheBoardFadesInAHundredthAFrame) {
    UIQuest* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    auto* panel = board->GetNode()->GetComponent<engine::UIPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->Alpha(), 0);
    Frames(21);  // the first frame starts the board; twenty more raise it
    EXPECT_NEAR(panel->Alpha(), 0.2f, 0.015f);
    Frames(100);
    EXPECT_FLOAT_EQ(panel->Alpha(), 1);
    EXPECT_FALSE(board->isPlayingQuestAnimation());
}

// The instant removal's slide follows the board's keyed curve: a small step right, then 700
// units to the left at the half second.
TEST_F(QuestBoardRowsTest, AnInstantRemovalStepsBackThenSlidesAwayAlongTheCurve) {
    UIQuest* board = OpenBoard();
    ASSERT_NE(board, nullptr);
    EpisodequestdataSQLData group;
    group.id = 101;
    group.quest_ids = "1010101;1010102";
    board->PushQuestInfo(group, 0);
    board->Refresh_QuestList();
    engine::Node* row = board->questList().GetObj(101);
    ASSERT_NE(row, nullptr);
    // The list's last layout and fade-in left their step delays on the row's tweens.
    for (auto* tween : row->GetComponents<engine::TweenComponent>()) tween->delay = 0.4f;
    const float x0 = row->LocalPosition().x;
    board->RemoveQuestItemGracefully(101);
    for (int i = 0; i < 8; ++i) engine::Engine::Tick(1.0f / 64);  // an eighth of a second in
    EXPECT_NEAR(row->LocalPosition().x - x0, 0.18125f * 700, 8);  // a quarter of the slide: -0.18
    auto* widget = row->GetComponent<engine::UIWidget>();
    ASSERT_NE(widget, nullptr);
    EXPECT_NEAR(widget->Alpha(), 0.75f, 0.05f) << "the fade runs from full at once";
    Frames(30);
    EXPECT_NEAR(row->LocalPosition().x - x0, -700, 1);
}

}  // namespace
