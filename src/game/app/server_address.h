#pragma once
// The game server's address as the build phase and the application version make it.

#include <functional>
#include <string>

#include "game/core/application_phase.h"

namespace server_address {

// The protocol's path element of an application version: "v{major}_{minor}", "v1_0" for a
// version of one piece.
std::string VersionOf(const std::string& version);

// The game-server URL of a build phase: the kit's server for staging and release (asked only
// then), else the development server, port 10000 in-house and 10001 otherwise.
std::string UrlOf(ApplicationPhase phase, const std::string& version, const std::function<std::string()>& kitUrl);

}  // namespace server_address
