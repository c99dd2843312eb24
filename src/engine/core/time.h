#pragma once
// The game's clocks. Everything that reads time reads it here, so that tests and the
// playtest driver can run the whole game on a virtual clock.
//
// Two clocks advance each frame: scaled game time (Delta, Now: waits, tweens, clips) and
// unscaled real time (UnscaledDelta, Realtime: duplicate windows, the game clock). The
// wall clock and time zone come from the injected Clock as well.

#include <cstdint>
#include <memory>

namespace engine {

// The source of real time. The default reads the system; tests install a virtual one.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds from an arbitrary start, monotonic.
    virtual double MonotonicSeconds() const = 0;
    // Milliseconds since 1 January 1970 UTC.
    virtual int64_t WallMillisUtc() const = 0;
    // Offset of the local time zone from UTC, in minutes.
    virtual int TimeZoneMinutes() const = 0;
};

// A clock that moves only when told to.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t wallStartMillis = 1798761600000 /* 2027-01-01 */, int zoneMinutes = 0)
        : _wallStart(wallStartMillis), _zone(zoneMinutes) {}
    double MonotonicSeconds() const override { return _seconds; }
    int64_t WallMillisUtc() const override { return _wallStart + static_cast<int64_t>(_seconds * 1000.0); }
    int TimeZoneMinutes() const override { return _zone; }
    void Advance(double seconds) { _seconds += seconds; }

private:
    double _seconds = 0;
    int64_t _wallStart;
    int _zone;
};

class Time {
public:
    // Scaled seconds since the last frame (0 while paused by a time scale of 0).
    static float Delta() { return s_delta; }
    // Real seconds since the last frame.
    static float UnscaledDelta() { return s_unscaledDelta; }
    // Scaled seconds since start.
    static double Now() { return s_time; }
    // Real seconds since start, advancing with the frames.
    static double Realtime() { return s_realtime; }
    // Real seconds read from the clock this instant, between frames too.
    static double RealtimeNow();
    static int64_t FrameCount() { return s_frame; }
    static float Scale() { return s_scale; }
    static void SetScale(float scale) { s_scale = scale < 0 ? 0 : scale; }

    static int64_t WallMillisUtc();
    static int TimeZoneMinutes();

    // Installs the source of real time; the engine owns it from then on.
    static void SetClock(std::unique_ptr<Clock> clock);
    static Clock& GetClock();

    // Called by the engine at the start of every frame with the measured real step.
    static void BeginFrame(float unscaledDelta);
    // Back to the first frame (tests).
    static void Reset();

private:
    static inline float s_delta = 0;
    static inline float s_unscaledDelta = 0;
    static inline double s_time = 0;
    static inline double s_realtime = 0;
    static inline int64_t s_frame = 0;
    static inline float s_scale = 1;
};

}  // namespace engine
