// The quest board's pieces that stand without a server: the store of new marks and the tab
// buttons' looks, the episode's percent and the album's photo cut.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/widget.h"
#include "game/quest/ui_quest.h"
#include "game/ui/ui_widgets.h"

namespace {

TEST(QuestBoardMarks, SetsAreWrittenWithATrailingCommaAndReadPastJunk) {
    EXPECT_EQ(UIQuestData::Write({12, 40}), "12,40,");
    EXPECT_EQ(UIQuestData::Write({}), "");
    EXPECT_EQ(UIQuestData::Read("5,x,7,"), (std::set<int>{5, 7}));
    EXPECT_TRUE(UIQuestData::Read("").empty());
    EXPECT_EQ(UIQuestData::Read(UIQuestData::Write({3, 1, 2})), (std::set<int>{1, 2, 3}));
}

TEST(QuestBoardMarks, ASpecialDecoIsNewAtMostOnce) {
    UIQuestData& data = UIQuestData::instance();
    data.RemoveNewSpecialDeco(901);  // not new: nothing moves to the shown set
    data.AddNewSpecialDeco(901);
    EXPECT_TRUE(data.IsNewSpecialDeco(901));
    data.RemoveNewSpecialDeco(901);
    EXPECT_FALSE(data.IsNewSpecialDeco(901));
    data.AddNewSpecialDeco(901);  // shown once: never new again
    EXPECT_FALSE(data.IsNewSpecialDeco(901));
    data.AddNewSecretTool(7);
    data.RemoveNewSecretTool(7);
    data.AddNewSecretTool(7);  // a tool acquired again is new again
    EXPECT_TRUE(data.IsNewSecretTool(7));
}

// The book's page mark follows its scroll: a page counts once it is scrolled to in full.
TEST(QuestBoardBook, ThePageMarkFollowsTheScroll) {
    struct Case {
        float x;
        int pages, page;
    } cases[] = {{0, 3, 0}, {30, 3, 0}, {-499.4f, 3, 0}, {-500, 3, 1}, {-1000, 3, 2}, {-1700, 3, 2}, {-600, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(UIQuest::InventoryPageAt(c.x, c.pages), c.page) << c.x << " of " << c.pages;
}

TEST(QuestBoardTabs, TheFirstMatchingStateDecidesTheLook) {
    engine::Node root("Tab_Quest");
    engine::Node* normal = root.AddChild("Tab_Normal");
    engine::Node* pressed = root.AddChild("Tab_Pressed");
    engine::Node* locked = root.AddChild("Tab_Disabled");
    auto* collider = root.AddComponent<engine::BoxCollider>();
    UIQuestTab tab(&root, "", false);
    struct Case {
        bool locked, disabled, selected;
        bool normal, pressed, lockedShown, collider;
    };
    const Case cases[] = {
        {false, false, false, true, false, false, true},  // plain
        {false, false, true, false, true, false, false},  // selected
        {false, true, true, true, false, false, false},   // disabled wins over selected
        {true, true, true, false, false, true, false},    // locked wins over all
    };
    for (const Case& c : cases) {
        tab.set_isLocked(c.locked);
        tab.set_isDisabled(c.disabled);
        tab.set_isSelected(c.selected);
        EXPECT_EQ(normal->ActiveSelf(), c.normal);
        EXPECT_EQ(pressed->ActiveSelf(), c.pressed);
        EXPECT_EQ(locked->ActiveSelf(), c.lockedShown);
        EXPECT_EQ(collider->Enabled(), c.collider);
    }
    tab.set_isActive(false);
    EXPECT_FALSE(root.ActiveSelf());
}

// A town tab of the real board shows its state: one beyond the player's town keeps its face at
// half strength and its words in the switched-off grey ink, whose normal part is only words.
TEST(QuestBoardTabs, ATownTabThatCannotBeChosenLooksFaded) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Node* board = engine::Templates::Load("UI_Quest");
    ASSERT_NE(board, nullptr);
    engine::Node* root = board->FindDeep("Tab_03", true);
    ASSERT_NE(root, nullptr);
    auto* face = root->GetComponent<engine::UISprite>();
    auto* words = root->FindDeep("Tab_Normal", true)->GetComponentInChildren<engine::UILabel>(true);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(words, nullptr);
    UIQuestTab tab(root, "Town 2", false);
    const struct {
        bool disabled, selected;
        float alpha;
        bool grey;
    } cases[] = {
        {true, false, 0.5f, true}, {false, false, 1, false}, {true, true, 0.5f, true}, {false, true, 1, false}};
    for (const auto& c : cases) {
        tab.set_isDisabled(c.disabled);
        tab.set_isSelected(c.selected);
        EXPECT_FLOAT_EQ(face->Alpha(), c.alpha) << c.disabled << c.selected;
        EXPECT_EQ(words->DisabledLook(), c.grey) << c.disabled << c.selected;
    }
    engine::Templates::Clear();
}

// The episode's percent is counted in integers: no quotient lands a point low.
TEST(QuestBoardProgress, ThePercentIsCountedInWholeNumbers) {
    struct Case {
        int done, all, percent;
    };
    const Case cases[] = {{0, 10, 0}, {53, 100, 53}, {59, 100, 59}, {1, 3, 33}, {2, 3, 66}, {7, 7, 100}, {3, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(UIQuest::ProgressPercent(c.done, c.all), c.percent) << c.done << "/" << c.all;
}

// An album photo keeps its frame's width and takes the row's share of the frame's height,
// counted from its top.
TEST(QuestBoardAlbum, APhotoIsCutToTheRowsShareOfThePicturesHeight) {
    const engine::Vec4 frame(0.2f, 0.1f, 0.6f, 0.5f);  // (u0, v0) top left, (u1, v1) bottom right
    struct Case {
        float uvY, uvHeight;
        engine::Rect uv;
    };
    const Case cases[] = {{0, 1, {0.2f, 0.1f, 0.4f, 0.4f}}, {0.25f, 0.5f, {0.2f, 0.2f, 0.4f, 0.2f}}};
    for (const Case& c : cases) {
        engine::Rect uv = UIQuest::AlbumUv(frame, c.uvY, c.uvHeight);
        EXPECT_FLOAT_EQ(uv.x, c.uv.x);
        EXPECT_FLOAT_EQ(uv.y, c.uv.y);
        EXPECT_FLOAT_EQ(uv.width, c.uv.width);
        EXPECT_FLOAT_EQ(uv.height, c.uv.height);
    }
}

// The quest rows stand clear of the episode's card, so its one-line name is not cut by them.
TEST(QuestBoardLayout, TheRowsStandRightOfTheEpisodeCard) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Node* board = engine::Templates::Load("UI_Quest");
    ASSERT_NE(board, nullptr);
    const auto right = [&](const char* path) {
        engine::Node* node = board->Find(path);
        EXPECT_NE(node, nullptr) << path;
        const auto corners = node->GetComponent<engine::UIWidget>()->WorldCorners();
        return std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    };
    const auto left = [&](const char* path) {
        const auto corners = board->Find(path)->GetComponent<engine::UIWidget>()->WorldCorners();
        return std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    };
    const float card = right("Anchor_Quest/EpisodeCard");
    EXPECT_LT(right("Anchor_Quest/Label_SubTitle"), card);
    EXPECT_GT(left("Anchor_Quest/QuestListViewRoot/ListViewOri/Button_QuestList"), card);
    engine::Templates::Clear();
}

// Each list's clipping panel draws just above the board, wherever the manager stacks the board.
TEST(QuestBoardLayout, TheListsStayJustAboveTheBoardAsItMoves) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Node* board = engine::Templates::Load("UI_Quest");
    ASSERT_NE(board, nullptr);
    auto* root = board->GetComponent<engine::UIPanel>();
    ASSERT_NE(root, nullptr);
    for (const char* path :
         {"Anchor_Quest/QuestListViewRoot/QuestListView", "Anchor_Inventory/InventoryListViewRoot/InventoryListView"}) {
        SCOPED_TRACE(path);
        engine::Node* view = board->Find(path);
        ASSERT_NE(view, nullptr);
        auto* watcher = view->GetComponent<UIPanelWatcher>();
        auto* panel = view->GetComponent<engine::UIPanel>();
        ASSERT_TRUE(watcher && panel);
        EXPECT_EQ(watcher->targetPanel.Get(), root);
        root->SetDepth(20);
        watcher->Start();
        EXPECT_EQ(panel->Depth(), 21);
        root->SetDepth(60);  // the board moved up the stack
        watcher->Update();
        EXPECT_EQ(panel->Depth(), 61);
    }
    engine::Templates::Clear();
}
}  // namespace
