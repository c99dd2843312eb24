// The produced-stones and all-quests popups, which no flow of the game opens: each opens by
// its template name, shows its words, and its buttons close it.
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

// Each test opens a popup through Screens::Open, lets two frames pass, compares its labels and
// then clicks a button by calling OnClicked directly. The popup is looked up again by name on the
// popup layer to see that it has gone. SetUp installs the game's texts after the base fixture has
// made the scene, since the labels are checked against real wording.
class StoneProducedPopupTest : public QuestScreenTest {
protected:
    void SetUp() override {
        QuestScreenTest::SetUp();
        testing_support::InstallTexts(std::filesystem::path(MABREL_ASSETS) / "tables");
    }
    void TearDown() override {
        // The count is static and outlives the popup, so it is put back to 1 for later tests.
        UIPopupStoneProduced::m_nProducedStoneCount = 1;
        QuestScreenTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }
    static UIBase* Shown(const char* name = "UI_PopupStoneProduced") {
        return UIManager::instance()->GetUIBase(E_UI_LAYER_POPUP, name);
    }
    static std::string Text(UIBase* popup, const char* name) {
        // A missing label reads as empty text, so a comparison fails with a message instead of
        // crashing.
        engine::UILabel* label = popup->GetLabel(name);
        return label ? label->Text() : std::string();
    }
};

TEST_F(StoneProducedPopupTest, OpensByNameWithItsCountAndClosesOnConfirm) {
    // The count is set before opening. With 12 the label reads "x 12" and the message must contain
    // "12"; a brace left in it would mean an unfilled placeholder.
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

TEST_F(StoneProducedPopupTest, AllQuestsPopupOpensByNameAndEitherButtonClosesIt) {
    for (const char* button : {"Close_Button", "Confirm_Button"}) {
        ASSERT_TRUE(Screens::Open("UI_PopupAllQuestComplete"));
        Frames(2);
        UIBase* popup = Shown("UI_PopupAllQuestComplete");
        ASSERT_NE(popup, nullptr) << button;
        // Only the first entry spells out std::pair; the list takes its element type from it and
        // the others convert.
        for (const auto& [label, key] : {std::pair{"Label_Message", "TEXT_UPDATE_NOTICE_1"},
                                         {"Label_MessageDesc", "TEXT_UPDATE_NOTICE_2"},
                                         {"Label_Confirm", "cm_bt_ok"}})
            EXPECT_EQ(Text(popup, label), popup->GetText(key)) << label;
        // A missing label and an empty text would compare equal above, so one label must really
        // hold words.
        EXPECT_FALSE(Text(popup, "Label_Message").empty());
        popup->OnClicked(popup->GetControl(button), 0);
        Frames(60);
        EXPECT_EQ(Shown("UI_PopupAllQuestComplete"), nullptr) << button;
    }
}

}  // namespace
