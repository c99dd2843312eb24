#pragma once
// The local game and content server: what stands in for the real servers on a desktop.
//
// It listens on 127.0.0.1 only, in the game's own process on a thread of its own or alone
// as `mabrel-server`. Routes:
//
//   POST /game/<code>, POST /game/v<major>_<minor>/<code>   one framed request (the client's frame)
//   GET  /cdn/<path>                                         a file of the content folder
//
// HTTP is spoken by the server's own front (`http_front.h`), which bounds what any client
// may cost it. A request is checked (frame, code, checksum, body), its session token checked
// against the player key (the login alone needs none), and run by its handler inside one
// SQLite transaction that also stores the reply. A repeated frame (same player, code,
// sequence number and bytes) gets the stored reply again, so nothing is granted twice. Bad
// frames get an HTTP 400, oversized bodies 413; a forged token or another player's key gets
// a well-formed reply with a fatal-class error and changes nothing.
//
// The login's kit token is checked against the kit's signing key: the one the options give,
// or else the data folder's own, made at its first start and kept in "kit_token.key" (the
// kit of a game sharing this server must be given the same key).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "game/wire/frame.h"
#include "local/server/http_front.h"
#include "local/server/reply_faults.h"
#include "local/server/scenario.h"

namespace local {

class Database;

struct ServerOptions {
    int port = 0;                      // 0: any free port (see GameServer::Port)
    std::filesystem::path dataDir;     // holds the player database
    std::filesystem::path contentDir;  // served under /cdn; empty: dataDir/cdn
    std::string scenarioFile;          // optional
    size_t maxBodyBytes = 1 << 20;     // larger request bodies are refused, however they come
    http::FrontOptions http;           // the bounds of the HTTP front (its body limit is the one above)
    std::string kitTokenKey;           // the key the kit signs its tokens with; empty: the data folder's
    FaultOptions faults;               // test-only: faults on the replies (off by default)
    // The wall clock in UTC milliseconds, called on the serving thread; empty: the system's.
    std::function<int64_t()> clock;
};

class GameServer {
public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and serves on a thread of its own; false (with the reason logged) when it cannot bind.
    bool Start();
    // Serves on the calling thread until Stop.
    bool Run();
    void Stop();
    int Port() const { return _port; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;
    // The key the login's kit tokens are checked against.
    const std::string& KitTokenKey() const { return _kitTokenKey; }

    // One framed request, without HTTP: the status and the reply body.
    struct Result {
        int status = 200;
        Velmor::Bytes body;
    };
    Result HandleGame(int32_t code, const std::string& userKey, const std::string& authorization,
                      const Velmor::Bytes& frame);

    Scenario& GetScenario() { return _scenario; }
    const ReplyFaults& Faults() const { return _faults; }
    Database& GetDatabase() { return *_db; }

private:
    struct Impl;
    bool Bind();
    Velmor::Bytes ErrorReply(int32_t code, int32_t seq, int32_t errCode, const std::string& key = {});

    ServerOptions _options;
    std::string _kitTokenKey;
    Scenario _scenario;
    ReplyFaults _faults;
    std::unique_ptr<Database> _db;
    std::unique_ptr<Impl> _impl;
    std::thread _thread;
    std::thread _warmUp;  // opens the master image while the first requests are still to come
    std::mutex _mutex;    // one request at a time against the database
    int _port = 0;
};

}  // namespace local
