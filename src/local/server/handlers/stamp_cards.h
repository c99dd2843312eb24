#pragma once
// What the stamp cards hear from outside their own requests.

namespace local {
struct HandlerContext;
}

namespace local::stamps {

// Stage items used in a main stage (boosts taken at its start, items used in the play): the
// item card stamps one per item, up to its three.
void OnItemsUsed(HandlerContext& ctx, int count);

}  // namespace local::stamps
