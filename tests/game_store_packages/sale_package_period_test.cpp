// A sale package's time left, on a real package screen: an ended or negative period shows the
// ended text at once, and one running shows whole days, the hours part and the minutes part,
// without seconds.

#include "game/store/packages/ui_sale_package.h"

#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class SalePackagePeriodTest : public StageScreenTest {};

TEST_F(SalePackagePeriodTest, TheTimeLeftIsDaysHoursAndMinutesOrTheEndedText) {
    const SalePackageMember* member = UISalePackage::MemberOfScreen("UI_PuzzleCheerUpPackage");
    ASSERT_NE(member, nullptr);
    UISalePackage* screen = UISalePackage::Create(*member);
    ASSERT_NE(screen, nullptr);
    const std::string ended = YUUtils::GetText("1.1.0_event_common_15");
    const struct {
        int64_t remainMills;
        std::string shown;
    } kCases[] = {
        {0, ended},
        {-5'000, ended},
        {90'061'000, YUUtils::GetTextFormat("text_event_date_4", 1, 1, 1)},  // 1 d 1 h 1 min 1 s
        {59'000, YUUtils::GetTextFormat("text_event_date_4", 0, 0, 0)},
        {3 * 86'400'000 + 23 * 3'600'000 + 59 * 60'000 + 30'000,
         YUUtils::GetTextFormat("text_event_date_4", 3, 23, 59)},
    };
    for (const auto& c : kCases) {
        screen->SetPeriodInfo(c.remainMills);
        Frames(1);
        EXPECT_EQ(Text(screen, "Label_Period"), c.shown) << c.remainMills;
    }
    // An ended period leaves the buy button to the server.
    screen->SetPeriodInfo(0);
    Frames(1);
    engine::Node* buy = screen->GetControl("Button_Buy");
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->ActiveInHierarchy());
}

}  // namespace
