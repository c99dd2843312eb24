// Precompiled for every game and local library: the engine's set, JSON and the protocol,
// whose generated headers are the heaviest the game includes.
#pragma once

#include "pch/engine.h"

#include <nlohmann/json.hpp>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
