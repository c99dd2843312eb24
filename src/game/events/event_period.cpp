/*
 * Splits a time left into whole days, hours and minutes, rounding down: 93,780,000 ms gives 1, 2
 * and 3.
 */
#include "game/events/event_period.h"

#include <algorithm>

#include "game/ui/yu_utils.h"

std::string EventPeriod::Text(int64_t remainMillis) {
    constexpr int64_t kMinute = 60'000, kHour = 60 * kMinute, kDay = 24 * kHour;
    // Clamped first, since % on a negative value would give negative parts.
    remainMillis = std::max<int64_t>(0, remainMillis);
    return YUUtils::GetTextFormat("text_event_date_4", remainMillis / kDay, remainMillis % kDay / kHour,
                                  remainMillis % kHour / kMinute);
}
