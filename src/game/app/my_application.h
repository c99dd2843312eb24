#pragma once
// The application itself: its build phase and version (read from the built-in "version"
// resource), the process settings applied once when the first scene starts, the log file
// saved at pause and quit, quitting, and the device's own address.
//
// One `MyApplication` component sits in the logo scene and survives every scene load.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "game/core/application_phase.h"

class MyApplication : public engine::Component {
public:
    static constexpr ApplicationPhase phase = kApplicationPhase;
    // "{0}.{1}.{2}" of the resource's "android" major, minor and sub version; "1.0.0" when the
    // resource is missing. Read afresh at every call.
    static std::string version();
    // The first two pieces of `version`, or `version` itself when it has fewer.
    static std::string mainVersion();
    static std::string revision();
    // Ends the process through the platform's own quit; failures are logged, never thrown.
    static void Quit();
    // The first IPv4 address of the device's own host entry; empty when there is none.
    static std::string GetLocalIPAddress();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static inline bool s_applied = false;
};
