#pragma once
// What a routine holds (an input lock, a reserved name, an object on the top panel) is given
// back however the routine ends: at its end, or when it is stopped because its host went away
// (a routine dies with its screen, its frames destroyed at whatever wait they stood).

#include <functional>
#include <utility>

class RoutineGuard {
public:
    explicit RoutineGuard(std::function<void()> release) : _release(std::move(release)) {}
    RoutineGuard(const RoutineGuard&) = delete;
    RoutineGuard& operator=(const RoutineGuard&) = delete;
    ~RoutineGuard() { Release(); }
    // Gives it back now (once).
    void Release() {
        if (auto release = std::exchange(_release, {})) release();
    }
    // The routine handed what it held on to someone else: nothing to give back.
    void Dismiss() { _release = {}; }

private:
    std::function<void()> _release;
};
