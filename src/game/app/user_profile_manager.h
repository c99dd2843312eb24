#pragma once
// The profile cache lives with the platform side.
#include "game/platform/user_profile_manager.h"
