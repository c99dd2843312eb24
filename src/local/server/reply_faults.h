#pragma once
// Faults the local server can put on its own replies, so that tests see how the game lives
// with a poor network: a reply dropped half-way (after the request was applied), a reply
// that comes late (now and then later than the client waits), a reply with a damaged byte,
// and a request refused before it runs (HTTP 503). Only the playtest's monkey turns them on;
// the server the game starts has none.
//
// Draws come from a seeded generator under a lock (the server answers on several threads),
// so one seed gives one sequence of faults for one sequence of requests.

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace local {

struct FaultOptions {
    double rate = 0;  // the share of replies that go wrong; 0 turns faults off
    uint64_t seed = 1;
    int patienceMillis = 8000;  // how long the client waits for a reply (its request time-out)
};

class ReplyFaults {
public:
    enum class Kind { None, Dropped, Late, Corrupt, Refused };

    explicit ReplyFaults(FaultOptions options);
    bool On() const { return _options.rate > 0; }

    // The fault for the next reply.
    Kind Next();
    // How long a late reply waits, in milliseconds: mostly within the client's patience,
    // one in five past it.
    int LateMillis();
    // One byte of the body changed (a body of none stays as it is).
    void Corrupt(std::string& body);
    // Where to damage a body of `size` bytes (at least one), and the bits to flip there.
    size_t Damage(size_t size, uint8_t* mask);
    // How many replies of each kind went wrong so far.
    int Count(Kind kind) const;

    static const char* Name(Kind kind);

private:
    static constexpr int kKinds = 5;

    FaultOptions _options;
    std::mt19937_64 _random;
    int _counts[kKinds] = {};
    mutable std::mutex _mutex;
};

}  // namespace local
