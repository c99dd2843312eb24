#pragma once
// The `kill` form of the playtest driver: the game killed with SIGKILL at random moments of
// play, then started again on the same data folder.
//
//   mabrel-playtest kill --kills 100 [--seed N] [--data-dir DIR] [--scenario FILE]
//
// Each round starts a careless player (`monkey`) on the kept data folder, kills it after a
// random wall time, then starts the game again with `restart-check`, which must reach the
// idle town. While it plays, the player keeps a ledger beside the data: whenever no request
// is in flight, what the server has stored (and so acknowledged) for the player: stage,
// stars and every currency but the hearts, which grow back with the clock. After a kill the
// stored state must equal the last such line, or, when a request was in flight, differ from
// it only by that one request (no stage or star fewer, at most one stage further). The
// restart grants nothing a second time: it may only complete, once, a request that was in
// flight at the kill and never stored (a stage's end, sent again). Once the town's first
// requests are answered, the client must show the stored purse, and no order the billing
// charged may be left ungranted.
//
// `--inside N` adds N rounds aimed inside a purchase, a claim or a mail receipt, taking in
// turn the aims of tests/playtest/kill_inside.txt (or `--aims FILE`): each round plays the
// aim's script on a fresh data folder with its scenario, and the script's `die-inside` kills
// the game at a random moment after the aimed request goes out (in the client, in the
// server's handling or commit, or after the reply). Two restarts follow, each checked as
// above; then the player's purse must be either the acknowledged one from before the request
// or the one a whole uncut play of the same script ends with (played once per aim): the
// request granted once or not at all, never twice, nothing else lost.
//
// Output: {"kills","reached_town","lost","doubled","in_flight","inside","errors"}; non-zero
// exit unless every restart reached the town with nothing lost or doubled.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Application;
}

namespace playtest {

struct SessionOptions;

struct KillOptions {
    int kills = 100;
    uint64_t seed = 1;
    double minSeconds = 1.0, maxSeconds = 12.0;  // the wall time of play before a kill
    int inside = 0;                              // rounds aimed inside a purchase, claim or mail
    std::string aims;                            // the aims' list; empty: kill_inside.txt
};

// The controller: spawns and kills this program; needs no window of its own.
int RunKill(const SessionOptions& session, const KillOptions& options);

// One restart after a kill, against the ledger the killed run kept.
int RunRestartCheck(engine::Application& app, const SessionOptions& session);

// What the server has stored for the signed-in player: {"user", "stage", "stars", "purse"}
// (the purse without the hearts); empty before the first login stored the player.
std::optional<nlohmann::ordered_json> StoredPlayer(const std::filesystem::path& dataDir);

// The ledger's hand in a run that may be killed: called after every frame.
std::function<void()> MakeLedger(std::filesystem::path ledger, std::filesystem::path dataDir);

}  // namespace playtest
