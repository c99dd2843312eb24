// The secret-tool book's cells and detail on the board's real template: a found tool shows
// its picture, one still to find only its silhouette (light in its cell, dark in the detail),
// and a tool's new mark shows at its first drawing only.
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/ui/sprite.h"
#include "game/quest/ui_quest.h"
#include "game/ui/yu_utils.h"
#include "quest_screen_fixture.h"

namespace {

class QuestBookCellsTest : public QuestScreenTest {};

std::shared_ptr<SecretToolInfo> Tool(int id, bool found) {
    auto tool = std::make_shared<SecretToolInfo>();
    tool->id = id;
    tool->spriteName = "tool_t1_bread";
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

    SecretPageInfo info;
    info.secretToolInfoes = {Tool(9101, true), Tool(9102, false)};
    UIQuestData::instance().AddNewSecretTool(9102);
    board->UpdateInventoryListItem(page, info);

    const struct {
        int cell;
        engine::ShaderMode shader;
        engine::Color color;
        bool isNew;
    } kCells[] = {
        {1, engine::ShaderMode::Normal, engine::Color(1, 1, 1, 1), false},
        {2, engine::ShaderMode::Silhouette, engine::Color(0xdb / 255.f, 0xdb / 255.f, 0xdb / 255.f, 1), true},
    };
    for (const auto& c : kCells) {
        engine::Node* cell = YUUtils::FindGameObject(page, "SelectSecretButton (" + std::to_string(c.cell) + ")");
        ASSERT_NE(cell, nullptr) << c.cell;
        auto* picture = YUUtils::FindComponent<engine::UISprite>(cell, "Texture_Secret");
        ASSERT_NE(picture, nullptr) << c.cell;
        EXPECT_EQ(picture->Shader(), c.shader) << c.cell;
        EXPECT_EQ(picture->GetColor(), c.color) << c.cell;
        EXPECT_EQ(YUUtils::FindGameObject(cell, "Sprite_New")->ActiveSelf(), c.isNew) << c.cell;
    }
    EXPECT_FALSE(YUUtils::FindGameObject(page, "SelectSecretButton (3)")->ActiveSelf());
    // Drawn again, the tool is no longer new.
    board->UpdateInventoryListItem(page, info);
    EXPECT_FALSE(
        YUUtils::FindGameObject(YUUtils::FindGameObject(page, "SelectSecretButton (2)"), "Sprite_New")->ActiveSelf());

    // The detail of the tool still to find: its dark silhouette, a little larger.
    board->UpdateSecretTool(info.secretToolInfoes[1], YUUtils::FindGameObject(page, "SelectSecretButton (2)"));
    auto* detail = YUUtils::FindComponent<engine::UISprite>(board->GetNode(), "Texture_SecretDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Shader(), engine::ShaderMode::Silhouette);
    EXPECT_EQ(detail->GetColor(), engine::Color(0x3e / 255.f, 0x3e / 255.f, 0x3e / 255.f, 1));
    EXPECT_FLOAT_EQ(detail->GetNode()->LocalScale().x, 1.1f);
    EXPECT_TRUE(YUUtils::FindGameObject(board->GetNode(), "SecretToolNone")->ActiveSelf());
    EXPECT_FALSE(YUUtils::FindGameObject(board->GetNode(), "SecretToolDesc")->ActiveSelf());
}

}  // namespace
