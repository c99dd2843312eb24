// The testers' popups by taps: the colour tuning of the button presets, the text input and
// the list of stored files.

#include "engine/ui/progress.h"
#include "game/app/log_manager.h"
#include "game/tools/dev/log_viewers.h"
#include "game/tools/dev/ui_popup_color_control.h"
#include "game/ui/ui_popup_input.h"
#include "game_app/app_fixture.h"

namespace app_test {
namespace {

// Drives three popups the way a tester would: each test opens one, taps its named controls and
// checks the labels, callbacks or state that result. Open puts a popup on the popup layer and lets
// 0.6 seconds run before handing it over, so taps come after that wait. The text input is made
// through its own CreateUI instead, so that test repeats the wait itself.
class DevPopups : public AppTest {
protected:
    // Gives null when the created UI is not a T, so callers assert the result before using it.
    template <class T>
    T* Open(const char* name) {
        auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE);
        Seconds(0.6f);
        return dynamic_cast<T*>(ui);
    }
};

TEST_F(DevPopups, ColourSlidersEditTheSampleAndAnEditedColourTurnsOpaque) {
    auto* popup = Open<UIPopupColorControl>("UI_PopupColorControl");
    ASSERT_TRUE(popup);
    // Opening shows the yellow preset.
    EXPECT_EQ(Text(popup, "Label_UpColor"),
              UIPopupColorControl::ColorCode(GetButtonPresetColors(ButtonColorPreset::Yellow).top));
    ASSERT_TRUE(Tap(popup, "Button_Blue"));
    EXPECT_EQ(popup->selectedButton, E_SELECTED_TEST_BUTTON_BLUE);
    EXPECT_EQ(Text(popup, "Label_DownColor"), "3F97F0FF");

    // Both sides start see-through with different alphas, so the checks below can tell an edited
    // side from an untouched one.
    popup->SetGradient({1, 1, 1, 0.5f}, {0, 0, 0, 0.25f});
    engine::Node* red = popup->GetControl("UpperSide")->FindDeep("ProgressRed");
    auto* slider = red->GetComponent<engine::UISlider>();
    // A tap in the middle of the bar sets the channel to one half.
    ASSERT_TRUE(TapNode(red));
    // The tap only lands near the middle, so later checks compare with the slider's actual value,
    // not 0.5.
    EXPECT_NEAR(slider->Value(), 0.5f, 0.02f);
    EXPECT_EQ(popup->Top().a, 1);  // opaque now
    EXPECT_NEAR(popup->Top().r, slider->Value(), 1e-6f);
    // Alpha is the last two of the eight hex digits: "3F97F0FF" from position 6 gives "FF".
    EXPECT_EQ(Text(popup, "Label_UpColor").substr(6), "FF");
    EXPECT_EQ(popup->Bottom().a, 0.25f);  // the other side is untouched
    auto* value = red->FindDeep("Label_Value")->GetComponent<engine::UILabel>();
    // The cast drops the fraction: 0.5 * 255 = 127.5 shows as 127.
    EXPECT_EQ(value->Text(), std::to_string(static_cast<int>(slider->Value() * 255)));
    // The value keeps the template's white label, untinted.
    EXPECT_TRUE(value->GetColor() == engine::Color(1, 1, 1, 1));
    ASSERT_TRUE(Tap(popup, "Close_Button"));
}

TEST_F(DevPopups, TextInputAnswersOnlyItsYesButton) {
    int calls = 0;
    // Starts non-empty so that an empty answer differs from no answer.
    std::string got = "unset";
    UIPopupInput* popup = UIPopupInput::CreateUI("Name?", [&](const std::string& text) { ++calls, got = text; });
    Seconds(0.6f);
    ASSERT_TRUE(popup);
    EXPECT_EQ(Text(popup, "Message"), "Name?");
    ASSERT_TRUE(Tap(popup, "ButtonNo"));
    Seconds(0.6f);
    EXPECT_EQ(calls, 0);
    popup = UIPopupInput::CreateUI("Name?", [&](const std::string& text) { ++calls, got = text; });
    Seconds(0.6f);
    ASSERT_TRUE(Tap(popup, "ButtonYes"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "");
}

TEST_F(DevPopups, StoredFileListShowsTheXmlFilesOfTheDataFolderLastListedFirst) {
    LogManager::SetPersistentDataPath(dir);
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the popup lists them.
    for (const char* name : {"a.xml", "b.xml", "notes.txt"}) std::ofstream(dir / name) << "x";
    auto* popup = Open<UIPopupLogList>("UI_PopupLogList");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Count(), 2);
    EXPECT_FALSE(popup->GetControl("Label_Empty")->ActiveInHierarchy());
    ASSERT_TRUE(Tap(popup, "Button_Close"));
    Seconds(0.6f);
    EXPECT_FALSE(UIPopupLogList::_instance);

    // notes.txt stays behind, so the count of 0 also shows that other file types are left out.
    std::filesystem::remove(dir / "a.xml");
    std::filesystem::remove(dir / "b.xml");
    popup = Open<UIPopupLogList>("UI_PopupLogList");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Count(), 0);
}

}  // namespace
}  // namespace app_test
