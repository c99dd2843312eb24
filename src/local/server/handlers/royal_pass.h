#pragma once
// The passes of the pass-track events, sold as store packages through market orders.

#include <string>

namespace local {
struct HandlerContext;
}

namespace local::passes {

// A finished market order of `packageId`: when it is the pass package of a running pass event,
// the player owns that event's pass from now on. True when a pass was given.
bool OnPackageFinished(HandlerContext& ctx, const std::string& packageId);

}  // namespace local::passes
