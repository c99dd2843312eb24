#include "kill.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "driver.h"
#include "game/core/user_data_manager.h"

extern char** environ;

namespace playtest {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr std::string_view kIdle = "idle ", kBusy = "busy";
// Frames with nothing in flight after which the client has applied every reply.
constexpr int kSettledFrames = 30;

// The player the kit signs in: its stored current account (empty when signed out).
std::string CurrentPlayer(const fs::path& dataDir) {
    std::ifstream in(dataDir / "game" / "kit" / "accounts.json");
    const Json accounts = Json::parse(in, nullptr, false);
    if (!accounts.is_object() || !accounts.contains("current") || !accounts["current"].is_object()) return {};
    return accounts["current"].value("userKey", "");
}

// The player's whole stored record (by default the one signed in); empty before the first
// login has stored the player.
std::optional<Json> StoredRecord(const fs::path& dataDir, std::string user = {}) {
    const fs::path file = dataDir / "server" / "server.db";
    if (user.empty()) user = CurrentPlayer(dataDir);
    if (user.empty() || !fs::exists(file)) return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<Json> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT state FROM players WHERE user_key = ?", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(stmt, 1, user.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            Json player = Json::parse(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), nullptr, false);
            if (player.is_object()) {
                player["user"] = user;
                out = std::move(player);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

// What the server has stored for a player: stage, stars and the purse without the hearts.
std::optional<Json> Stored(const fs::path& dataDir, std::string user = {}) {
    const std::optional<Json> player = StoredRecord(dataDir, std::move(user));
    if (!player) return std::nullopt;
    Json purse = player->value("purse", Json::object());
    purse.erase("hp");
    int stars = 0;
    const Json starsByStage = player->value("stars", Json::object());
    for (const auto& [stage, count] : starsByStage.items())
        if (count.is_number_integer()) stars += count.get<int>();
    return Json{{"user", (*player)["user"]}, {"stage", player->value("stage", 0)}, {"stars", stars}, {"purse", purse}};
}

// The ids of the player's market orders in one state ("granted": the package given).
std::set<std::string> OrdersIn(const std::optional<Json>& player, std::string_view state) {
    std::set<std::string> out;
    if (!player || !player->contains("marketOrders") || !(*player)["marketOrders"].is_object()) return out;
    for (const auto& [id, order] : (*player)["marketOrders"].items())
        if (order.is_object() && order.value("state", "") == state) out.insert(id);
    return out;
}

// Appends one whole line with one write, so a kill leaves no half line behind.
void Append(const fs::path& ledger, const std::string& line) {
    const int fd = ::open(ledger.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// The ledger's last word: the last stored state acknowledged with nothing in flight, and
// whether a request went out after it.
struct LastWord {
    std::optional<Json> idle;
    bool busy = false;
};

LastWord ReadLedger(const fs::path& ledger) {
    LastWord out;
    std::ifstream in(ledger);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(kIdle)) {
            Json j = Json::parse(line.substr(kIdle.size()), nullptr, false);
            if (j.is_discarded()) continue;
            out.idle = j.is_null() ? std::optional<Json>() : std::optional<Json>(j);
            out.busy = false;
        } else if (line == kBusy) {
            out.busy = true;
        }
    }
    return out;
}

struct Verdict {
    int lost = 0, doubled = 0;
    std::string why;
};

// Compares the stored state after a restart with what the ledger holds as acknowledged.
// With a request in flight at the kill, that request may have been stored too: then no stage
// or star may be fewer and the stage may be at most one further; the purse may differ. When
// paid orders were granted in between, the purse may rise, never fall.
Verdict Compare(const Json& acknowledged, const Json& stored, bool inFlight, bool purseMayRise = false) {
    Verdict v;
    if (acknowledged == stored) return v;
    const auto num = [](const Json& j, const char* key) { return j.value(key, 0); };
    for (const char* key : {"stage", "stars"}) {
        const int a = num(acknowledged, key), s = num(stored, key);
        if (s < a) {
            ++v.lost;
            v.why += std::string(" ") + key + " " + std::to_string(a) + " -> " + std::to_string(s);
        } else if (s > a && (!inFlight || (key != std::string_view("stars") && s > a + 1))) {
            ++v.doubled;
            v.why += std::string(" ") + key + " " + std::to_string(a) + " -> " + std::to_string(s);
        }
    }
    if (!inFlight) {
        const Json& a = acknowledged["purse"];
        const Json& s = stored["purse"];
        for (const auto& [key, value] : a.items()) {
            const int64_t before = value.is_number() ? value.get<int64_t>() : 0;
            const int64_t after = s.contains(key) && s[key].is_number() ? s[key].get<int64_t>() : 0;
            if (after < before) ++v.lost;
            if (after > before && !purseMayRise) ++v.doubled;
            if (after != before) v.why += " " + key + " " + std::to_string(before) + " -> " + std::to_string(after);
        }
        for (const auto& [key, value] : s.items())
            if (!a.contains(key) && value.is_number() && value.get<int64_t>() != 0 && !purseMayRise) {
                ++v.doubled;
                v.why += " " + key + " new";
            }
    }
    return v;
}

// Starts this program with these arguments, its output appended to `log`.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all{fs::canonical("/proc/self/exe").string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The last line of the log: the restart's JSON verdict.
Json LastJson(const fs::path& log) {
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (line.starts_with("{")) last = line;
    Json j = Json::parse(last, nullptr, false);
    return j.is_object() ? j : Json::object();
}

// One aim of the rounds inside a request: its name, scenario and script.
struct Aim {
    std::string name;
    fs::path scenario, script;
};

std::vector<Aim> ReadAims(const fs::path& file) {
    std::vector<Aim> aims;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Aim aim;
        std::string scenario, script;
        if (line.empty() || line[0] == '#' || !(words >> aim.name >> scenario >> script)) continue;
        aim.scenario = file.parent_path() / scenario;
        aim.script = file.parent_path() / script;
        aims.push_back(std::move(aim));
    }
    return aims;
}

// The script of an aim without its kill: the whole play the kill cuts short.
fs::path UncutScript(const Aim& aim, const fs::path& dir) {
    std::ifstream in(aim.script);
    const fs::path out = dir / (aim.name + ".uncut.txt");
    std::ofstream uncut(out);
    std::string line;
    while (std::getline(in, line))
        if (!line.starts_with("die-inside")) uncut << line << "\n";
    return out;
}

// The lines the aimed kill left in a ledger: whether it came while the request was in flight.
bool KilledInside(const fs::path& ledger) {
    std::ifstream in(ledger);
    std::string line;
    bool inside = false;
    while (std::getline(in, line))
        if (line.starts_with("kill ")) inside = line.starts_with("kill inside");
    return inside;
}

// The program and the libraries of ours it has loaded, each with when it was written and its
// size. Every play starts this program again from its files: a rebuild that rewrites some of
// them while the rounds run starts a play on a mix of old and new libraries, whose shared
// structs disagree on their layout (a hook read from another's place), and what that play
// shows is the mix's fault, not the game's.
struct BuildFile {
    fs::path path;
    fs::file_time_type written;
    uintmax_t size = 0;
};

std::vector<BuildFile> BuildFiles() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    struct Found {
        std::vector<fs::path> paths;
        std::string tree;  // the build folder: bin/ holds the program, lib/ the libraries
    } found{{program}, program.parent_path().parent_path().string() + "/"};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            auto* found = static_cast<Found*>(out);
            if (info->dlpi_name && std::string_view(info->dlpi_name).starts_with(found->tree))
                found->paths.push_back(info->dlpi_name);
            return 0;
        },
        &found);
    std::vector<BuildFile> files;
    for (const fs::path& path : found.paths) {
        std::error_code timeError, sizeError;
        files.push_back({path, fs::last_write_time(path, timeError), fs::file_size(path, sizeError)});
    }
    return files;
}

// The first of `files` rewritten or gone since they were read; empty while all stand.
std::string Rewritten(const std::vector<BuildFile>& files) {
    for (const BuildFile& file : files) {
        std::error_code timeError, sizeError;
        const auto written = fs::last_write_time(file.path, timeError);
        const uintmax_t size = fs::file_size(file.path, sizeError);
        if (timeError || sizeError || written != file.written || size != file.size) return file.path.string();
    }
    return {};
}

// Whether the build was rewritten under the rounds: said once, and the rounds stop.
bool BuildRewritten(const std::vector<BuildFile>& files) {
    const std::string changed = Rewritten(files);
    if (!changed.empty())
        std::cerr << "kill: " << changed << " was rebuilt during the run; the rounds stop, as a play started now "
                  << "would run old and new libraries together\n";
    return !changed.empty();
}

// Spawns and waits; the exit status.
int SpawnAndWait(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = Spawn(args, log);
    int status = -1;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

std::optional<Json> StoredPlayer(const fs::path& dataDir) { return Stored(dataDir); }

std::function<void()> MakeLedger(fs::path ledger, fs::path dataDir) {
    // Http::Active counts the transfers in flight; the server stores a request before it
    // answers, so with none in flight the stored state is the acknowledged one.
    auto wasActive = std::make_shared<int>(-1);
    auto sentSeen = std::make_shared<size_t>(engine::Http::Sent());
    // A request is marked as it is sent, so a kill before the next frame still finds it.
    static fs::path watched;
    watched = ledger;
    engine::Http::WatchSends([](void*) { Append(watched, std::string(kBusy)); }, nullptr);
    return [ledger = std::move(ledger), dataDir = std::move(dataDir), wasActive, sentSeen] {
        const int active = engine::Http::Active() > 0 ? 1 : 0;
        // A request sent and answered between two frames leaves Active() at 0 both times: it
        // is still a request, and the state it stored is the one acknowledged now.
        const bool between = !active && *wasActive == 0 && engine::Http::Sent() != *sentSeen;
        *sentSeen = engine::Http::Sent();
        if (active == *wasActive && !between) return;
        if (active || between) Append(ledger, std::string(kBusy));
        if (!active) {
            const std::optional<Json> stored = Stored(dataDir);
            Append(ledger, std::string(kIdle) + (stored ? stored->dump() : "null"));
        }
        *wasActive = active;
    };
}

int RunRestartCheck(engine::Application& app, const SessionOptions& options) {
    const fs::path dataDir = options.keepData;
    const fs::path ledger = dataDir / "ledger.txt";
    const LastWord word = ReadLedger(ledger);
    Json out{{"town", false}, {"lost", 0}, {"doubled", 0}, {"in_flight", word.busy}, {"errors", 0}};
    int errors = 0;
    // The acknowledged player's own stored state, whoever is signed in now (the careless
    // player may have signed out and in as another).
    const std::optional<Json> stored = word.idle ? Stored(dataDir, word.idle->value("user", "")) : std::nullopt;
    const std::optional<Json> before = Stored(dataDir);
    // Orders granted so far: one charged by the billing whose grant the kill cut off is
    // finished at the next start, once.
    const std::set<std::string> grantedBefore = OrdersIn(StoredRecord(dataDir), "granted");
    std::string why;
    if (word.idle && !stored) {
        out["lost"] = 1;
        why += " the player is gone";
    } else if (word.idle && stored) {
        Verdict v = Compare(*word.idle, *stored, word.busy);
        out["lost"] = v.lost;
        out["doubled"] = v.doubled;
        why += v.why;
    }
    {
        Session game(app);
        if (game.Start(options)) {
            const bool town = game.driver.Login(options.language);
            out["town"] = town;
            if (town) game.driver.Seconds(3);
            // What the town asks for on arrival is answered and applied (a reply is handled the
            // frame after its transfer ends) before the stored state is read.
            for (int i = 0, idle = 0; i < 60 * 20 && idle < kSettledFrames; ++i) {
                game.driver.Frames(1);
                idle = engine::Http::Active() > 0 ? 0 : idle + 1;
            }
            const std::optional<Json> after = Stored(dataDir);
            // The restart grants nothing a second time. A stage whose end was in flight at the
            // kill and never stored may be ended now, once (the game sends it again); an order
            // paid before the kill is granted now, once.
            if (before && after && (*before)["user"] == (*after)["user"]) {
                const bool pending = word.busy && word.idle && *word.idle == *before;
                int finished = 0;
                for (const std::string& id : OrdersIn(StoredRecord(dataDir), "granted"))
                    finished += grantedBefore.count(id) ? 0 : 1;
                if (finished > 0) why += " " + std::to_string(finished) + " paid order(s) finished at the start;";
                Verdict v = Compare(*before, *after, pending, finished > 0);
                out["doubled"] = out["doubled"].get<int>() + v.doubled;
                out["lost"] = out["lost"].get<int>() + v.lost;
                if (!v.why.empty()) why += " at the login:" + v.why;
            }
            // A charge the billing reported is granted by this start: an order still paid and
            // not granted once the town has settled is money taken for nothing. (A player whose
            // payments arrive late needs more starts, and is left out.)
            if (const std::optional<Json> record = StoredRecord(dataDir);
                town && record && record->value("lateReports", 0) == 0) {
                const std::set<std::string> unpaidFor = OrdersIn(record, "paid");
                if (!unpaidFor.empty()) {
                    out["lost"] = out["lost"].get<int>() + static_cast<int>(unpaidFor.size());
                    why += " " + std::to_string(unpaidFor.size()) + " paid order(s) not granted by the start;";
                }
            }
            // The client shows what is stored.
            if (auto* user = UserDataManager::instance(); town && user && after) {
                const Json& purse = (*after)["purse"];
                if (user->GetBellCount() != purse.value("bell", 0) || user->GetGemCount() != purse.value("gem", 0)) {
                    ++errors;
                    why += " the client shows " + std::to_string(user->GetBellCount()) + " bells, " +
                           std::to_string(user->GetGemCount()) + " gems, the server holds " + after->dump();
                }
            }
            Append(ledger, std::string(kIdle) + (after ? after->dump() : "null"));
            errors += game.Errors();
            game.Stop();
        } else {
            ++errors;
        }
    }
    out["errors"] = errors;
    if (!why.empty()) std::cerr << "restart:" << why << "\n";
    std::cout << out.dump() << std::endl;
    return out["town"].get<bool>() && out["lost"] == 0 && out["doubled"] == 0 && errors == 0 ? 0 : 1;
}

int RunKill(const SessionOptions& session, const KillOptions& options) {
    const bool fresh = session.keepData.empty();
    const fs::path dataDir =
        fresh ? fs::temp_directory_path() / ("mabrel-kill-" + std::to_string(::getpid())) : fs::path(session.keepData);
    if (fresh) fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    const fs::path log = dataDir / "runs.log";
    const std::vector<BuildFile> build = BuildFiles();
    std::mt19937_64 random(options.seed * 104729 + 3);
    std::uniform_real_distribution<double> wait(options.minSeconds, options.maxSeconds);
    std::vector<std::string> common{"--data-dir", dataDir.string(), "--language", session.language};
    if (!session.scenario.empty()) common.insert(common.end(), {"--scenario", session.scenario});

    int kills = 0, town = 0, lost = 0, doubled = 0, inFlight = 0, errors = 0;
    bool rebuilt = false;
    for (int round = 0; round < options.kills && !(rebuilt = BuildRewritten(build)); ++round) {
        std::vector<std::string> play = common;
        const std::string seed = std::to_string(options.seed * 1000 + static_cast<uint64_t>(round));
        play.insert(play.end(),
                    {"--seed", seed, "--ledger", (dataDir / "ledger.txt").string(), "monkey", "--inputs", "100000000"});
        const pid_t child = Spawn(play, log);
        if (child < 0) {
            ++errors;
            break;
        }
        const double seconds = wait(random);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        int status = 0;
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::cerr << "kill: round " << round << ": the play ended by itself (status " << status << ")\n";
            ++errors;
        } else {
            ++kills;
        }
        std::vector<std::string> check = common;
        check.push_back("restart-check");
        if ((rebuilt = BuildRewritten(build))) break;
        // The restart's own log, so that a restart that printed nothing is not read as the last.
        const fs::path restartLog = dataDir / "restart.log";
        fs::remove(restartLog);
        const pid_t restart = Spawn(check, restartLog);
        if (restart < 0) {
            ++errors;
            break;
        }
        ::waitpid(restart, &status, 0);
        const Json verdict = LastJson(restartLog);
        {
            std::ifstream in(restartLog);
            std::ofstream(log, std::ios::app) << in.rdbuf();
        }
        const bool reached = verdict.value("town", false);
        town += reached ? 1 : 0;
        lost += verdict.value("lost", 0);
        doubled += verdict.value("doubled", 0);
        inFlight += verdict.value("in_flight", false) ? 1 : 0;
        errors += verdict.value("errors", 0);
        std::cerr << "kill " << round + 1 << " after " << static_cast<int>(seconds * 1000) << " ms: " << verdict.dump()
                  << "\n";
        if (!reached || !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::cerr << "kill: the restart failed; see " << restartLog << " and " << log << "\n";
            if (!reached) break;  // a data folder that cannot start again teaches no more
        }
    }
    // The rounds aimed inside a purchase, a claim or a mail receipt.
    const std::vector<Aim> aims =
        options.inside > 0 ? ReadAims(options.aims.empty() ? MABREL_KILL_AIMS : options.aims) : std::vector<Aim>{};
    if (options.inside > 0 && aims.empty()) {
        std::cerr << "kill: no aims to kill inside\n";
        ++errors;
    }
    std::map<std::string, Json> uncut;  // the purse each aim's whole play ends with
    int inside = 0, aimed = 0;
    for (int round = 0; round < options.inside && !aims.empty() && !rebuilt && !(rebuilt = BuildRewritten(build));
         ++round) {
        const Aim& aim = aims[static_cast<size_t>(round) % aims.size()];
        std::vector<std::string> base{"--language", session.language, "--scenario", aim.scenario.string()};
        if (!uncut.count(aim.name)) {
            const fs::path dir = dataDir / ("uncut-" + aim.name);
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::vector<std::string> args = base;
            args.insert(args.end(), {"--data-dir", dir.string(), "script", UncutScript(aim, dir).string()});
            const int status = SpawnAndWait(args, dir / "runs.log");
            const std::optional<Json> stored = Stored(dir);
            if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) || !stored) {
                std::cerr << "kill: the uncut play of " << aim.name << " failed; see " << dir / "runs.log" << "\n";
                ++errors;
                break;
            }
            uncut[aim.name] = (*stored)["purse"];
        }
        const fs::path dir = dataDir / ("inside-" + std::to_string(round));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path ledger = dir / "ledger.txt", roundLog = dir / "runs.log";
        std::vector<std::string> folder = base;
        folder.insert(folder.end(), {"--data-dir", dir.string()});
        std::vector<std::string> play = folder;
        play.insert(play.end(), {"--seed", std::to_string(options.seed * 1000 + static_cast<uint64_t>(round)),
                                 "--ledger", ledger.string(), "script", aim.script.string()});
        const int status = SpawnAndWait(play, roundLog);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::cerr << "kill: inside round " << round << " (" << aim.name << "): the play ended by itself (status "
                      << status << "); see " << roundLog << "\n";
            ++errors;
            continue;
        }
        ++kills, ++aimed;
        const bool wasInside = KilledInside(ledger);
        inside += wasInside ? 1 : 0;
        const std::optional<Json> acknowledged = ReadLedger(ledger).idle;
        // Two starts: the first may finish what the kill cut off, once; the second adds nothing.
        bool reached = true, clean = true;
        for (int start = 0; start < 2 && reached; ++start) {
            std::vector<std::string> check = folder;
            check.push_back("restart-check");
            const fs::path restartLog = dir / "restart.log";
            fs::remove(restartLog);
            const int restartStatus = SpawnAndWait(check, restartLog);
            const Json verdict = LastJson(restartLog);
            {
                std::ifstream in(restartLog);
                std::ofstream(roundLog, std::ios::app) << in.rdbuf();
            }
            reached = verdict.value("town", false);
            lost += verdict.value("lost", 0);
            doubled += verdict.value("doubled", 0);
            errors += verdict.value("errors", 0);
            if (!reached || !(WIFEXITED(restartStatus) && WEXITSTATUS(restartStatus) == 0)) {
                clean = false;
                std::cerr << "kill: inside round " << round << " (" << aim.name << "): restart " << start + 1
                          << " failed; see " << roundLog << "\n";
            }
        }
        town += reached ? 1 : 0;
        // The request granted once or not at all, to the player who sent it.
        const std::optional<Json> stored = acknowledged ? Stored(dir, acknowledged->value("user", "")) : std::nullopt;
        std::string verdict = "granted once";
        if (!stored || !acknowledged) {
            verdict = "no stored player";
            ++errors, clean = false;
        } else if ((*stored)["purse"] == uncut[aim.name]) {
        } else if ((*stored)["purse"] == (*acknowledged)["purse"]) {
            verdict = "not granted";
        } else {
            clean = false;
            verdict = "purse " + (*stored)["purse"].dump() + ", acknowledged " + (*acknowledged)["purse"].dump() +
                      ", uncut " + uncut[aim.name].dump();
            ++doubled;
        }
        std::cerr << "kill inside " << round + 1 << " (" << aim.name << ", " << (wasInside ? "in flight" : "after")
                  << "): " << verdict << "\n";
        if (clean) fs::remove_all(dir);  // a failed round keeps its folder, to be replayed
    }
    const Json result{{"kills", kills},     {"reached_town", town},  {"lost", lost},
                      {"doubled", doubled}, {"in_flight", inFlight}, {"inside", inside},
                      {"aimed", aimed},     {"errors", errors},      {"rebuilt", rebuilt}};
    std::cout << result.dump() << std::endl;
    const bool ok =
        town == kills && kills == options.kills + options.inside && lost == 0 && doubled == 0 && errors == 0;
    if (fresh && ok) fs::remove_all(dataDir);
    return ok ? 0 : 1;
}

}  // namespace playtest
