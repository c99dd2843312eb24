#pragma once
// The build phase: which hosts the game talks to, whether logs are kept in a file and how
// chatty the platform services are. Fixed when the game is built; the shell and the
// platform integration both read it.

#include <cstdint>

enum class ApplicationPhase : int32_t { DEV = 0, INHOUSE = 1, STAGING = 2, RELEASE = 3 };

inline constexpr ApplicationPhase kApplicationPhase = ApplicationPhase::RELEASE;
