/*
 * Draws a fault for each reply from one seeded generator and tallies the outcome. Next, LateMillis
 * and Damage each take the mutex because every draw moves the shared generator on. The mutex is
 * not recursive, so Corrupt leaves the locking to Damage.
 */
#include "local/server/reply_faults.h"

#include <algorithm>

namespace local {

ReplyFaults::ReplyFaults(FaultOptions options) : _options(options), _random(options.seed) {}

ReplyFaults::Kind ReplyFaults::Next() {
    std::lock_guard lock(_mutex);
    if (!On()) return Kind::None;
    std::uniform_real_distribution<double> chance(0, 1);
    Kind kind = Kind::None;
    if (chance(_random) < _options.rate)
        kind = static_cast<Kind>(1 + std::uniform_int_distribution<int>(0, 3)(_random));
    _counts[static_cast<int>(kind)]++;
    return kind;
}

int ReplyFaults::LateMillis() {
    std::lock_guard lock(_mutex);
    const int patience = std::max(40, _options.patienceMillis);
    // With a patience of 8000 the extra is 200 to 2400 ms; the late branch then waits 8100 to
    // 9200. The floor of 40 keeps the lower bound at 1 or more.
    const int extra = std::uniform_int_distribution<int>(patience / 40, patience * 3 / 10)(_random);
    return std::uniform_int_distribution<int>(0, 4)(_random) == 0 ? patience + extra / 2 : extra;
}

void ReplyFaults::Corrupt(std::string& body) {
    if (body.empty()) return;
    uint8_t mask = 0;
    const size_t at = Damage(body.size(), &mask);
    body[at] = static_cast<char>(body[at] ^ mask);
}

// A size of 0 would wrap the upper bound. The mask is 1 to 255, so the byte really changes.
size_t ReplyFaults::Damage(size_t size, uint8_t* mask) {
    std::lock_guard lock(_mutex);
    const size_t at = std::uniform_int_distribution<size_t>(0, size - 1)(_random);
    *mask = static_cast<uint8_t>(1 + std::uniform_int_distribution<int>(0, 254)(_random));
    return at;
}

int ReplyFaults::Count(Kind kind) const {
    std::lock_guard lock(_mutex);
    return _counts[static_cast<int>(kind)];
}

const char* ReplyFaults::Name(Kind kind) {
    switch (kind) {
        case Kind::None: return "none";
        case Kind::Dropped: return "dropped";
        case Kind::Late: return "late";
        case Kind::Corrupt: return "corrupt";
        case Kind::Refused: return "refused";
    }
    return "none";
}

}  // namespace local
