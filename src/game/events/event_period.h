#pragma once
// The period text every event screen counts down with: "text_event_date_4" with the whole
// days, the hours part and the minutes part of the time left (none below zero).

#include <cstdint>
#include <string>

struct EventPeriod {
    static std::string Text(int64_t remainMillis);
};
