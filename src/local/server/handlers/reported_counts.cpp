/*
 * Clamps counts and sums in 64 bits and narrows them to int only once they fit. Bound and Add pass
 * whatever they had to cut to LogRefusal, while Scaled and WindowOf are plain arithmetic and log
 * nothing. Add alone writes, into the Json object it is given.
 */
#include "local/server/handlers/reported_counts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace local::counts {

void LogRefusal(const HandlerContext& ctx, std::string_view line) {
    // The view need not end in a null, so its length goes in as the precision of %.*s.
    std::fprintf(stderr, "[server] %s: %.*s\n", ctx.userKey.c_str(), static_cast<int>(line.size()), line.data());
}

int Bound(const HandlerContext& ctx, std::string_view what, int64_t value, int64_t most) {
    // The ceiling is clamped first because std::clamp needs low <= high: a `most` of -5 becomes 0.
    most = std::clamp<int64_t>(most, 0, kMaxCount);
    const int64_t kept = std::clamp<int64_t>(value, 0, most);
    if (kept != value)
        LogRefusal(ctx, std::string(what) + " of " + std::to_string(value) + " is beyond what can be (0 to " +
                            std::to_string(most) + "); " + std::to_string(kept) + " kept");
    return static_cast<int>(kept);
}

int Add(const HandlerContext& ctx, Json& holder, const char* key, int64_t amount) {
    amount = std::max<int64_t>(0, amount);
    auto it = holder.find(key);
    const int64_t before =
        it != holder.end() && it->is_number() ? std::clamp<int64_t>(it->get<int64_t>(), 0, kMaxCount) : 0;
    // With `before` at kMaxCount - 3 and 10 asked, 3 are added. The difference cannot be negative,
    // since `before` was clamped above.
    const int64_t added = std::min(amount, kMaxCount - before);
    if (added != amount)
        LogRefusal(ctx, std::string(key) + " stops at " + std::to_string(kMaxCount) + ": " + std::to_string(amount) +
                            " asked, " + std::to_string(added) + " added");
    holder[key] = before + added;
    return static_cast<int>(added);
}

int Scaled(int64_t count, double factor) {
    const double scaled = std::round(static_cast<double>(std::max<int64_t>(0, count)) * std::max(0.0, factor));
    // Compared as a double before the cast, since converting a double outside int's range is
    // undefined.
    return scaled >= static_cast<double>(kMaxCount) ? static_cast<int>(kMaxCount) : static_cast<int>(scaled);
}

std::optional<Window> WindowOf(int64_t offset, int64_t size, int count) {
    if (offset < 0 || size < 0) return std::nullopt;
    const int64_t first = std::max<int64_t>(offset, 1);
    // For a count of 10, offset 8 and size 5 give first 8 and last min(10, 12) = 10.
    const int64_t last = size == 0 ? count : std::min<int64_t>(count, first + size - 1);
    if (first > count) return Window{};
    return Window{static_cast<int>(first), static_cast<int>(last)};
}

}  // namespace local::counts
