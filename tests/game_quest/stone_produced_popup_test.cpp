// The produced-stones popup, which no flow of the game opens: it opens by its template name,
// shows the count it was given beside the stones and in its words, and its button closes it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "game/quest/ui_clear_screens.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "quest_screen_fixture.h"
#include "support/game_texts.h"

namespace {

class StoneProducedPopupTest : public QuestScreenTest {
protected:
    void SetUp() override {
        QuestScreenTest::SetUp();
        testing_support::InstallTexts(std::filesystem::path(MABREL_ASSETS) / "tables");
    }
    void TearDown() override {
        UIPopupStoneProduced::m_nProducedStoneCount = 1;
        QuestScreenTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }
    static UIBase* Shown() { return UIManager::instance()->GetUIBase(E_UI_LAYER_POPUP, "UI_PopupStoneProduced"); }
    static std::string Text(UIBase* popup, const char* name) {
        engine::UILabel* label = popup->GetLabel(name);
        return label ? label->Text() : std::string();
    }
};

TEST_F(StoneProducedPopupTest, OpensByNameWithItsCountAndClosesOnConfirm) {
    for (int count : {1, 12}) {
        UIPopupStoneProduced::m_nProducedStoneCount = count;
        ASSERT_TRUE(Screens::Open("UI_PopupStoneProduced"));
        Frames(2);
        UIBase* popup = Shown();
        ASSERT_NE(popup, nullptr) << count;
        const std::string number = std::to_string(count);
        EXPECT_EQ(Text(popup, "Label_StoneCount"), "x " + number);
        const std::string message = Text(popup, "Label_Message");
        EXPECT_NE(message.find(number), std::string::npos) << message;
        EXPECT_EQ(message.find('{'), std::string::npos) << message;
        popup->OnClicked(popup->GetControl("Confirm_Button"), 0);
        Frames(60);
        EXPECT_EQ(Shown(), nullptr) << count;
    }
}

}  // namespace
