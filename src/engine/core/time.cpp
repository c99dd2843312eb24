/*
 * Serves time from one replaceable clock, the system's until SetClock installs another. BeginFrame
 * never reads that clock: it adds up the steps it is handed, while RealtimeNow, the wall time and
 * the time zone ask the clock at every call.
 */
#include "engine/core/time.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

class SystemClock : public Clock {
public:
    double MonotonicSeconds() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    int64_t WallMillisUtc() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    int TimeZoneMinutes() const override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_gmtoff counts seconds east of UTC, daylight saving included: 19800 gives 330.
        return static_cast<int>(local.tm_gmtoff / 60);
    }
};

std::unique_ptr<Clock>& ClockSlot() {
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

// Negative means not taken yet; the next RealtimeNow then takes it.
double g_clockOrigin = -1;

}  // namespace

double Time::RealtimeNow() {
    if (g_clockOrigin < 0) g_clockOrigin = GetClock().MonotonicSeconds();
    return GetClock().MonotonicSeconds() - g_clockOrigin;
}

int64_t Time::WallMillisUtc() { return GetClock().WallMillisUtc(); }
int Time::TimeZoneMinutes() { return GetClock().TimeZoneMinutes(); }

void Time::SetClock(std::unique_ptr<Clock> clock) {
    ClockSlot() = std::move(clock);
    // An origin read from the old clock means nothing on the new one.
    g_clockOrigin = -1;
}

Clock& Time::GetClock() { return *ClockSlot(); }

void Time::BeginFrame(float unscaledDelta) {
    s_unscaledDelta = unscaledDelta;
    // At scale 0.5 a step of 0.02 adds 0.01 to s_time but 0.02 to s_realtime.
    s_delta = unscaledDelta * s_scale;
    s_realtime += unscaledDelta;
    s_time += s_delta;
    ++s_frame;
}

void Time::Reset() {
    s_delta = s_unscaledDelta = 0;
    s_time = s_realtime = 0;
    s_frame = 0;
    s_scale = 1;
    g_clockOrigin = -1;
}

}  // namespace engine
