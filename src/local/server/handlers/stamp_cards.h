#pragma once
// What the stamp cards hear from outside their own requests.

namespace local {
struct HandlerContext;
}

namespace local::stamps {

// Stage items used in a main stage (boosts taken at its start, items used in the play): the
// item card stamps one per item, up to its three.
void OnItemsUsed(HandlerContext& ctx, int count);

// The item card's notice, while its card runs and its reward is not taken: the item stores'
// entries send it, as the stage's do.
void AddItemNotice(HandlerContext& ctx);

}  // namespace local::stamps
