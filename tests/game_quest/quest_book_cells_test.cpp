// The secret-tool book's cells and detail on the board's real template: a found tool shows
// its picture on its medallion, one still to find only the silhouette of its own shape (light
// in its cell, dark in the detail), and a tool's new mark shows at its first drawing only.
#include <gtest/gtest.h>

#include "content/Mission.pb.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/atlas.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/quest/ui_quest.h"
#include "game/ui/ui_layout_widgets.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "quest_screen_fixture.h"

namespace {

class QuestBookCellsTest : public QuestScreenTest {
protected:
    void TearDown() override {
        engine::UIResources::Clear();            // the test's own atlas of tools
        SQLiteDataManager::instance().UnInit();  // the album's episode rows
        QuestScreenTest::TearDown();
    }
};

std::shared_ptr<SecretToolInfo> Tool(int id, bool found, const char* picture = "tool_t1_bread") {
    auto tool = std::make_shared<SecretToolInfo>();
    tool->id = id;
    tool->spriteName = picture;
    tool->isCompleted = found;
    return tool;
}

TEST_F(QuestBookCellsTest, AToolStillToFindIsASilhouetteAndItsNewMarkShowsOnce) {
    auto* board = dynamic_cast<UIQuest*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_NE(board, nullptr);
    engine::Node* root = board->GetControl("InventoryListViewRoot");
    engine::Node* page = root ? YUUtils::FindGameObject(root, "ListViewOri") : nullptr;
    ASSERT_NE(page, nullptr);

    // The sheet's bread with its bare shape; a tool the sheet has no shape of keeps its picture.
    auto atlas = std::make_shared<engine::Atlas>("tools", nullptr);
    for (const char* name : {"tool_t1_bread", "tool_t1_bread_shape", "tool_t1_hammer"})
        atlas->AddFrame({name, {0, 0, 120, 120}});
    engine::UIResources::AddAtlas(atlas->Name(), atlas);

    SecretPageInfo info;
    info.secretToolInfoes = {Tool(9101, true), Tool(9102, false), Tool(9103, false, "tool_t1_hammer")};
    UIQuestData::instance().AddNewSecretTool(9102);
    board->UpdateInventoryListItem(page, info);

    const struct {
        int cell;
        const char* picture;
        engine::ShaderMode shader;
        engine::Color color;
        bool isNew;
    } kCells[] = {
        {1, "tool_t1_bread", engine::ShaderMode::Normal, engine::Color(1, 1, 1, 1), false},
        {2, "tool_t1_bread_shape", engine::ShaderMode::Silhouette,
         engine::Color(0xdb / 255.f, 0xdb / 255.f, 0xdb / 255.f, 1), true},
        {3, "tool_t1_hammer", engine::ShaderMode::Silhouette,
         engine::Color(0xdb / 255.f, 0xdb / 255.f, 0xdb / 255.f, 1), false},
    };
    for (const auto& c : kCells) {
        engine::Node* cell = YUUtils::FindGameObject(page, "SelectSecretButton (" + std::to_string(c.cell) + ")");
        ASSERT_NE(cell, nullptr) << c.cell;
        auto* picture = YUUtils::FindComponent<engine::UISprite>(cell, "Texture_Secret");
        ASSERT_NE(picture, nullptr) << c.cell;
        EXPECT_EQ(picture->SpriteName(), c.picture) << c.cell;
        EXPECT_EQ(picture->Shader(), c.shader) << c.cell;
        EXPECT_EQ(picture->GetColor(), c.color) << c.cell;
        EXPECT_EQ(YUUtils::FindGameObject(cell, "Sprite_New")->ActiveSelf(), c.isNew) << c.cell;
    }
    EXPECT_FALSE(YUUtils::FindGameObject(page, "SelectSecretButton (4)")->ActiveSelf());
    // Drawn again, the tool is no longer new.
    board->UpdateInventoryListItem(page, info);
    EXPECT_FALSE(
        YUUtils::FindGameObject(YUUtils::FindGameObject(page, "SelectSecretButton (2)"), "Sprite_New")->ActiveSelf());

    // The detail of the tool still to find: its dark silhouette, a little larger.
    board->UpdateSecretTool(info.secretToolInfoes[1], YUUtils::FindGameObject(page, "SelectSecretButton (2)"));
    auto* detail = YUUtils::FindComponent<engine::UISprite>(board->GetNode(), "Texture_SecretDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->SpriteName(), "tool_t1_bread_shape");
    EXPECT_EQ(detail->Shader(), engine::ShaderMode::Silhouette);
    EXPECT_EQ(detail->GetColor(), engine::Color(0x3e / 255.f, 0x3e / 255.f, 0x3e / 255.f, 1));
    EXPECT_FLOAT_EQ(detail->GetNode()->LocalScale().x, 1.1f);
    EXPECT_TRUE(YUUtils::FindGameObject(board->GetNode(), "SecretToolNone")->ActiveSelf());
    EXPECT_FALSE(YUUtils::FindGameObject(board->GetNode(), "SecretToolDesc")->ActiveSelf());

    // The selection mark tints the chosen cell's frame and is drawn under the tool's picture.
    engine::Node* chosen = YUUtils::FindGameObject(page, "SelectSecretButton (2)");
    engine::Node* mark = YUUtils::FindGameObject(chosen, "SelectSecretMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->ActiveSelf());
    auto* frame = YUUtils::FindComponent<engine::UISprite>(chosen, "SpriteBG");
    auto* picture = YUUtils::FindComponent<engine::UISprite>(chosen, "Texture_Secret");
    auto* tint = mark->GetComponent<engine::UISprite>();
    ASSERT_TRUE(frame && picture && tint);
    EXPECT_EQ(tint->Depth(), frame->Depth());
    EXPECT_LT(tint->Depth(), picture->Depth());
    EXPECT_LT(frame->GetNode()->SiblingIndex(), mark->SiblingIndex());
    EXPECT_LT(mark->SiblingIndex(), picture->GetNode()->SiblingIndex());
}

// A quest board open over a player of 100 bells, listing group 101's one quest: the board and
// that quest's row (null where either is missing).
struct OneQuestBoard {
    UIQuest* board = nullptr;
    engine::Node* row = nullptr;
};
OneQuestBoard OpenBoardWithOneQuest() {
    auto* user = engine::Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
    user->SetBellCount(100);
    auto* board = dynamic_cast<UIQuest*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, false));
    if (!board) return {};
    EpisodequestdataSQLData group;
    group.id = 101;
    group.quest_ids = "1010101";
    board->PushQuestInfo(group, 0);
    board->Refresh_QuestList();
    return {board, board->questList().GetObj(101)};
}

// While the bells of a start press fly, the back key leaves the board open (it would end the
// flight and the quest with it, and the status bar would never take clicks again).
TEST_F(QuestScreenTest, AStartPressHoldsTheBoardAgainstTheBackKey) {
    auto [board, rowObj] = OpenBoardWithOneQuest();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(rowObj, nullptr);

    // The press takes the board's clicks until its quest starts.
    ASSERT_TRUE(board->GetClickable());
    board->OnClicked(YUUtils::FindGameObject(rowObj, "Button_StartQuest"), 101);
    EXPECT_EQ(board->EpisodeID, 101);
    EXPECT_FALSE(board->GetClickable());
    board->OnBackButtonClicked();
    EXPECT_FALSE(board->GetNode()->IsDestroying());
}

// The bells of a start press land on the row's price under "Start": their amount glows over
// the row's own amount as it swells in, never over the button's word.
TEST_F(QuestScreenTest, AStartPressesBellsGlowOverThePriceNotOverStart) {
    UITemplates::RegisterBuiltIns();  // the flight's glow
    auto [board, rowObj] = OpenBoardWithOneQuest();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(rowObj, nullptr);
    engine::Ref<engine::Node> start(YUUtils::FindGameObject(rowObj, "Label_Start"));
    engine::Ref<engine::Node> price(YUUtils::FindGameObject(rowObj, "Label_CostValue"));
    ASSERT_TRUE(start && price);
    board->OnClicked(YUUtils::FindGameObject(rowObj, "Button_StartQuest"), 101);
    // The flying copy's amount, once its glow writes it.
    auto glowing = []() -> engine::UILabel* {
        for (engine::UILabel* label : UIManager::instance()->GetNode()->GetComponentsInChildren<engine::UILabel>())
            if (label->GetNode()->Name() == "Label_Cost" && !label->Text().empty()) return label;
        return nullptr;
    };
    auto box = [](const engine::UIWidget& widget) {
        const auto c = widget.WorldCorners();
        engine::Vec2 lo = c[0], hi = c[0];
        for (engine::Vec2 p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
        return engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    };
    // The words as printed: the label's box is the button's whole face for "Start".
    auto printed = [&box](engine::UILabel& label) {
        const engine::Rect b = box(label);
        const engine::Vec2 half = label.PrintedSize() * (b.height / label.Size().y) * 0.5f;
        const engine::Vec2 centre(b.x + b.width / 2, b.y + b.height / 2);
        return engine::Rect{centre.x - half.x, centre.y - half.y, half.x * 2, half.y * 2};
    };
    bool seen = false, crossed = false, over = false;
    for (int frame = 0; frame < 4 * 60 && start; ++frame) {
        engine::Engine::Tick(1.0f / 60);
        engine::UILabel* amount = glowing();
        if (!amount) continue;
        seen = true;
        const engine::Rect shown = printed(*amount), word = printed(*start->GetComponent<engine::UILabel>());
        // Their lines' boxes may touch by the lines' spacing; the amount's letters stay under
        // the word, clear of its box.
        const float letters = shown.y + shown.height * 0.75f;
        crossed |= shown.x < word.Max().x && word.x < shown.Max().x && letters > word.y;
        over |= glm::length(engine::Vec2(amount->GetNode()->Position()) - engine::Vec2(price->Position())) < 1;
    }
    ASSERT_TRUE(seen) << "no amount glowed";
    EXPECT_FALSE(crossed);
    EXPECT_TRUE(over);
}

// The captions of one album page read at one size: a title too long for one line wraps, and the
// page's other captions take the size it fits at rather than standing larger beside it. A later
// page on the same layout (a town with no photo yet) starts again from the template's size.
TEST_F(QuestBookCellsTest, TheAlbumsCaptionsOfOnePageReadAtOneSize) {
    auto& masters = SQLiteDataManager::instance();
    auto* episodes = masters.GetMasterData<ClearepisodedataMaster>();
    if (!episodes) episodes = masters.RegistMasterData<ClearepisodedataMaster>();
    int id = 100;
    for (int town : {1, 6})
        for (int e = 1; e <= 5; ++e) {
            auto row = std::make_shared<ClearepisodedataSQLData>();
            row->id = ++id;
            row->friendnum = town;
            row->episodenum = e;
            // Without the text tables a caption shows the missing key's notice: the first a long
            // one, the others short.
            row->text_1 = e == 1 ? "one, the first house in the woods" : "e" + std::to_string(e);
            episodes->GetDataList().Set(row->id, row);
        }
    auto* board = dynamic_cast<UIQuest*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_NE(board, nullptr);
    auto page = [&](int town, bool photos) {
        Velmor::Mission::GetStoryPhotoBookRes res;
        res.set_worldtype(static_cast<Velmor::Enum::WorldType>(1));
        res.set_towntype(static_cast<Velmor::Enum::TownType>(town));
        for (int e = 1; photos && e <= 5; ++e) (*res.mutable_storyphotos())[e] = 0;
        board->ShowAlbum(res);
        engine::Node* layout = board->GetControl("Style (1)")->ActiveSelf() ? board->GetControl("Style (1)")
                                                                            : board->GetControl("Style (2)");
        std::vector<engine::UILabel*> captions;
        for (int e = 1; e <= 5; ++e)
            captions.push_back(YUUtils::FindComponent<engine::UILabel>(
                YUUtils::FindGameObject(layout, "Episode (" + std::to_string(e) + ")"), "Label_Episode"));
        return captions;
    };
    auto reached = [](engine::UILabel* l) { return std::lround(l->FontSize() * l->PrintedScale()); };
    const auto woods = page(6, true);
    ASSERT_EQ(woods.size(), 5u);
    ASSERT_TRUE(woods[0]);
    EXPECT_EQ(woods[0]->LineCount(), 3) << woods[0]->Text();
    for (auto* caption : woods) {
        ASSERT_TRUE(caption);
        EXPECT_EQ(reached(caption), reached(woods[0])) << caption->Text();
        EXPECT_GE(reached(caption), 12) << caption->Text();
    }
    page(1, false);                     // the other layout
    const auto empty = page(1, false);  // the first layout again
    for (auto* caption : empty) EXPECT_EQ(reached(caption), 15);
}

}  // namespace

// The book's pages are counted by dots under the list: one a page, none for a single page,
// the first lit when a town's page arrives and the lit one following the list's scroll.
TEST_F(QuestBookCellsTest, ThePageDotsFollowTheBooksScroll) {
    auto* board = dynamic_cast<UIQuest*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_NE(board, nullptr);
    board->GetControl("Anchor_Inventory")->SetActive(true);  // the book's tab
    board->InitInventory();
    auto* bar = YUUtils::FindComponent<UIPageBar>(board->GetNode(), "InventoryPageBar");
    ASSERT_NE(bar, nullptr);
    auto lit = [&] {
        std::string dots;
        for (const auto& dot : bar->pageSprites) dots += dot->SpriteName() == "gadget_badge_red" ? 'o' : '.';
        return dots;
    };
    auto book = [](int tools) {
        Velmor::Mission::EnterSecretToolBookRes res;
        for (int i = 0; i < tools; ++i) res.mutable_page()->add_secrettools()->set_uid(9100 + i);
        return res;
    };

    board->ShowSecretToolBook(book(9));
    EXPECT_EQ(bar->GetNode()->ChildCount(), 0u);
    board->ShowSecretToolBook(book(20));
    EXPECT_EQ(lit(), "o..");
    // Centred under the list: the middle one of three stands on the bar's origin.
    EXPECT_FLOAT_EQ(bar->pageSprites[1]->GetNode()->LocalPosition().x + bar->GetNode()->LocalPosition().x, 0);

    engine::UIScrollView* scroll = YUUtils::FindComponent<engine::UIScrollView>(board->GetNode(), "InventoryListView");
    ASSERT_NE(scroll, nullptr);
    scroll->MoveRelative({-1020, 0});
    EXPECT_EQ(lit(), "..o");
    scroll->MoveRelative({500, 0});
    EXPECT_EQ(lit(), ".o.");
    scroll->MoveRelative({600, 0});  // pulled past the first page
    EXPECT_EQ(lit(), "o..");
}

// The book pages its answer nine by nine in the answer's order: a tool the table does not
// know is left out of its page, and the tools after it keep theirs.
TEST_F(QuestBookCellsTest, AnUnknownToolLeavesAGapInItsOwnPage) {
    auto& masters = SQLiteDataManager::instance();
    auto* tools = masters.GetMasterData<SecretinventorydataMaster>();
    if (!tools) tools = masters.RegistMasterData<SecretinventorydataMaster>();
    Velmor::Mission::EnterSecretToolBookRes res;
    for (int uid = 9100; uid < 9119; ++uid) {
        res.mutable_page()->add_secrettools()->set_uid(uid);
        if (uid == 9104) continue;  // the fifth tool of the first page has no row
        auto row = std::make_shared<SecretinventorydataSQLData>();
        row->id = uid;
        row->tool_str_id = "tool_" + std::to_string(uid);
        tools->GetDataList().Set(row->id, row);
    }
    auto* board = dynamic_cast<UIQuest*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_NE(board, nullptr);
    board->GetControl("Anchor_Inventory")->SetActive(true);
    board->InitInventory();
    board->ShowSecretToolBook(res);

    const UIListBase& list = board->inventoryList();
    ASSERT_EQ(list.GetInfoCount(), 3);
    const std::vector<std::vector<int>> expected = {
        {9100, 9101, 9102, 9103, 9105, 9106, 9107, 9108},
        {9109, 9110, 9111, 9112, 9113, 9114, 9115, 9116, 9117},
        {9118},
    };
    for (int j = 0; j < 3; ++j) {
        auto* page = dynamic_cast<SecretPageInfo*>(list.GetInfo(j));
        ASSERT_NE(page, nullptr) << j;
        std::vector<int> ids;
        for (const auto& tool : page->secretToolInfoes) ids.push_back(tool->id);
        EXPECT_EQ(ids, expected[static_cast<size_t>(j)]) << "page " << j;
    }
}

// The album names its town by the answer's world and town: the episode rows count the second
// season's towns on from the first's, so a second-season town shows its own episodes. Only the
// episodes with a photo show a caption and the arrow; a key beyond the five shows nowhere.
TEST_F(QuestBookCellsTest, TheAlbumShowsTheAnsweredTownsOwnEpisodes) {
    auto& masters = SQLiteDataManager::instance();
    auto* episodes = masters.GetMasterData<ClearepisodedataMaster>();
    if (!episodes) episodes = masters.RegistMasterData<ClearepisodedataMaster>();
    int id = 0;
    for (int town : {3, 12})
        for (int e = 1; e <= 5; ++e) {
            auto row = std::make_shared<ClearepisodedataSQLData>();
            row->id = ++id;
            row->friendnum = town;
            row->episodenum = e;
            row->text_1 = "text_album_t" + std::to_string(town) + "_" + std::to_string(e);
            episodes->GetDataList().Set(row->id, row);
        }
    auto* board = dynamic_cast<UIQuest*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_NE(board, nullptr);

    Velmor::Mission::GetStoryPhotoBookRes res;
    res.set_worldtype(static_cast<Velmor::Enum::WorldType>(2));
    res.set_towntype(static_cast<Velmor::Enum::TownType>(3));
    (*res.mutable_storyphotos())[2] = 0;  // the epoch, in the device's zone (UTC here)
    (*res.mutable_storyphotos())[6] = 1798761600000;
    board->ShowAlbum(res);

    engine::Node* layout = board->GetControl("Style (1)");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->ActiveSelf());
    EXPECT_FALSE(board->GetControl("Style (2)")->ActiveSelf());
    for (int e = 1; e <= 5; ++e) {
        engine::Node* slot = YUUtils::FindGameObject(layout, "Episode (" + std::to_string(e) + ")");
        ASSERT_NE(slot, nullptr);
        auto* caption = YUUtils::FindComponent<engine::UILabel>(slot, "Label_Episode");
        engine::Node* arrow = YUUtils::FindGameObject(slot, "Sprite_Arrow");
        ASSERT_TRUE(caption && arrow);
        if (e == 2) {
            EXPECT_TRUE(caption->Text().starts_with("1970.01.01\n")) << caption->Text();
            EXPECT_NE(caption->Text().find("text_album_t12_2"), std::string::npos) << caption->Text();
            EXPECT_TRUE(arrow->ActiveSelf());
        } else {
            EXPECT_EQ(caption->Text(), "") << e;
            EXPECT_FALSE(arrow->ActiveSelf()) << e;
        }
    }
}
