#pragma once
// What the server believes of a number a client sends, and how such a number joins a balance.
//
// A client reports what its play broke, asks for a window of a list and claims entries of a
// table; a forged or broken client can send any 32-bit value in each. None is taken as it
// comes: a count is bounded by what one play can give (stage_rules.h derives that from the
// stage's moves and board), a window by the list it looks into, and a balance grows by a
// checked sum that stops at the largest count the player's state holds. Every value that had
// to be clamped is logged with the player, what it was and what was kept, so a forged client
// shows in the server's log.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "local/server/handler.h"

namespace local::counts {

// The largest count a balance holds: the rules read the state's numbers as 32-bit integers.
constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();

// `value` clamped into [0, most] (`most` itself within [0, kMaxCount]); a value outside is
// logged as `what`.
int Bound(const HandlerContext& ctx, std::string_view what, int64_t value, int64_t most);

// Adds `amount` (a negative one counts as 0) to the count `key` of `holder`, stopping at
// kMaxCount, and returns what was added; a sum that stopped is logged. A count that is not
// a number yet starts from 0.
int Add(const HandlerContext& ctx, Json& holder, const char* key, int64_t amount);

// `count` scaled by an event's factor (a boost, a bonus), rounded to the nearest and kept
// within [0, kMaxCount].
int Scaled(int64_t count, double factor);

// The entries [first, last] of a list numbered 1..count that a window asks for: `offset` is
// its first entry (0 for the first of the list) and `size` its length (0 for the rest of the
// list). Empty (first > last) when the window lies past the end; a negative offset or size
// is no window (nothing: the caller refuses the request).
struct Window {
    int first = 1, last = 0;
    bool Empty() const { return first > last; }
};
std::optional<Window> WindowOf(int64_t offset, int64_t size, int count);

// Logs one line of the server's, naming the player: what a request asked that was refused.
void LogRefusal(const HandlerContext& ctx, std::string_view line);

}  // namespace local::counts
