#pragma once
// The application's build phase and version, read from the built-in "version" resource.

#include <cstdint>
#include <string>

enum class ApplicationPhase : int32_t { DEV = 0, INHOUSE = 1, STAGING = 2, RELEASE = 3 };

class MyApplication {
public:
    static constexpr ApplicationPhase phase = ApplicationPhase::RELEASE;
    // "major.minor.sub" of the resource's "android" object; "1.0.0" when it is missing.
    static std::string version();
    static std::string mainVersion();
    static std::string revision();
    static std::string GetLocalIPAddress() { return ""; }
};
