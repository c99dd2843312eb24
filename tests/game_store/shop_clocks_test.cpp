// The shops' clocks: the heart shop counts the total hours to the next heart, the medal shop's
// reset only the hours of the day part.

#include <gtest/gtest.h>

#include "game/store/integrated/ui_integrated_store.h"
#include "game/store/shops/ui_heart_shop.h"

namespace {

constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute;

TEST(ShopClocks, TheHeartClockShowsTotalHoursAndTheResetTheHoursOfTheDay) {
    struct Case {
        int64_t millis;
        const char* heart;
        const char* reset;
    };
    const Case cases[] = {
        {59 * kMinute + 59 * kSecond, "59:59", "00:59:59"},
        {kHour, "01:00:00", "01:00:00"},
        {27 * kHour, "27:00:00", "03:00:00"},
        {90'061'000, "25:01:01", "01:01:01"},
        {0, "00:00", "00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIHeartShop::RemainTimeText(c.millis), c.heart) << c.millis;
        EXPECT_EQ(UIIntegratedStore::ResetTimeText(c.millis), c.reset) << c.millis;
    }
}

}  // namespace
