#include "local/server/game_server.h"

#include "local/server/handlers/market_orders.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/notices.h"
#include "local/server/handlers/store_rules.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <thread>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/World.pb.h"
#include "game/wire/protocol.h"
#include "local/kit/kit_token.h"
#include "local/server/database.h"
#include "local/server/handler.h"
#include "local/server/player_database.h"

namespace gp = google::protobuf;
namespace fs = std::filesystem;

namespace local {

namespace {

constexpr int32_t kInvalidAuth = Velmor::Error::INVALID_AUTH;

// A refusal always names the text the player reads: one whose handler gave no key of its
// own carries its code's, "TEXT_SVR_ERR_" and the code's name (the client shows its
// catch-all words for a key its table lacks).
std::string TextKeyOf(int32_t errCode, const std::string& key) {
    if (!key.empty() || errCode == 0) return key;
    const gp::EnumValueDescriptor* value = Velmor::Error::ErrorCode_descriptor()->FindValueByNumber(errCode);
    return value ? "TEXT_SVR_ERR_" + value->name() : key;
}
constexpr int32_t kReplaysKept = 32;  // stored replies per player
constexpr const char* kDiskFullKey = "text_server_disk_full";

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Velmor::Bytes Sha256(const Velmor::Bytes& bytes) {
    Velmor::Bytes out(SHA256_DIGEST_LENGTH);
    SHA256(bytes.data(), bytes.size(), out.data());
    return out;
}

Velmor::Bytes Serialize(const gp::Message& message) {
    std::string s = message.SerializeAsString();
    return Velmor::Bytes(s.begin(), s.end());
}

const char* ContentType(const fs::path& path) {
    std::string ext = path.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

void Log(const std::string& line) { std::fprintf(stderr, "[server] %s\n", line.c_str()); }

// Sends the reply as the fault asks: refused before anything ran (`run` is not called),
// late, damaged or cut half-way. A cut reply announces its whole length, so the client
// sees a transfer broken off and not a short answer.
void Answer(ReplyFaults& faults, http::Response& res, const std::function<void()>& run) {
    const ReplyFaults::Kind fault = faults.Next();
    if (fault == ReplyFaults::Kind::Refused) {
        res.status = 503;
        return;
    }
    run();
    const int64_t size = res.BodySize();
    if (fault == ReplyFaults::Kind::Late)
        res.delayMillis = faults.LateMillis();
    else if (fault == ReplyFaults::Kind::Corrupt && size > 0)
        res.damageAt = faults.Damage(static_cast<size_t>(size), &res.damageMask);
    else if (fault == ReplyFaults::Kind::Dropped && res.status == 200)
        res.cutAfter = size / 2;
}

}  // namespace

struct GameServer::Impl {
    explicit Impl(http::FrontOptions options) : http(options) {}
    http::HttpFront http;
    std::atomic<bool> ended = false;  // the serving loop has returned
};

namespace {
http::FrontOptions FrontOptionsOf(const ServerOptions& options) {
    http::FrontOptions front = options.http;
    front.limits.maxBodyBytes = options.maxBodyBytes;
    return front;
}
}  // namespace

GameServer::GameServer(ServerOptions options)
    : _options(std::move(options)), _faults(_options.faults), _impl(std::make_unique<Impl>(FrontOptionsOf(_options))) {
    if (_options.contentDir.empty()) _options.contentDir = _options.dataDir / "cdn";
    fs::create_directories(_options.dataDir);
    const fs::path keyFile = _options.dataDir / "kit_token.key";
    _kitTokenKey = _options.kitTokenKey.empty() ? kit::LoadOrMakeTokenKey(keyFile) : _options.kitTokenKey;
    std::error_code ec;
    if (_kitTokenKey.empty() && fs::exists(fs::symlink_status(keyFile, ec))) {
        // A key file that holds no key (blank, a folder, unreadable) is set aside for a new
        // one. That costs no player anything: a game that runs this server hands its kit the
        // key at each start.
        const fs::path aside = DamagedName(keyFile);
        fs::rename(keyFile, aside, ec);
        Log(keyFile.string() + " holds no key; set aside as " + aside.string() +
            (ec ? " failed: " + ec.message() : ""));
        if (!ec) _kitTokenKey = kit::LoadOrMakeTokenKey(keyFile);
    }
    if (_kitTokenKey.empty()) throw std::runtime_error("cannot keep the kit's key in " + _options.dataDir.string());
    if (!_options.scenarioFile.empty()) _scenario = Scenario::Load(_options.scenarioFile);
    _db = OpenPlayerDatabase(_options.dataDir / "server.db");

    auto& front = _impl->http;
    // The game's requests and the content downloads go through the faults when they are on.
    auto faulty = [this](http::HttpFront::Handler handler) -> http::HttpFront::Handler {
        if (!_faults.On()) return handler;
        return [this, handler](const http::Request& req, http::Response& res) {
            Answer(_faults, res, [&] { handler(req, res); });
        };
    };
    auto game = [this](const http::Request& req, http::Response& res) {
        int32_t code = 0;
        try {
            code = static_cast<int32_t>(std::stol(req.matches[1]));
        } catch (...) {
            res.status = 400;
            return;
        }
        Velmor::Bytes frame(req.body.begin(), req.body.end());
        Result r = HandleGame(code, req.Field("UserKey"), req.Field("Authorization"), frame);
        res.status = r.status;
        if (!r.body.empty()) res.SetContent(std::string(r.body.begin(), r.body.end()), "application/octet-stream");
    };
    front.Route("POST", R"(/game(?:/v\d+_\d+)?/(-?\d{1,10}))", faulty(game));
    // The platform kit's billing reports a paid order here.
    front.Route("POST", R"(/game(?:/v\d+_\d+)?/billing/serviceURL)",
                [this](const http::Request& req, http::Response& res) {
                    std::lock_guard lock(_mutex);
                    try {
                        const std::string userKey = req.Field("UserKey");
                        if (!kit::CheckReport(_kitTokenKey, userKey, req.body, req.Field("Signature"))) {
                            res.status = 401;
                            return;
                        }
                        res.status = MarkOrderPaid(*_db, userKey, req.body, [this](const std::string& packageId) {
                            auto& packages = store::Packages(_options.contentDir);
                            auto found = packages.find(packageId);
                            return found == packages.end() ? std::string() : found->second.productId;
                        });
                    } catch (const std::exception& e) {
                        Log(std::string("billing: ") + e.what());
                        res.status = 500;
                    }
                });
    front.Route("GET", R"(/notice/(\d{1,12})\.svg)", [this](const http::Request& req, http::Response& res) {
        auto picture = NoticePicture(_scenario, std::stoll(req.matches[1]));
        if (!picture) {
            res.status = 404;
            return;
        }
        res.SetContent(*picture, "image/svg+xml");
    });
    front.Route("GET", R"(/gacha_event/picture\.svg)", [](const http::Request&, http::Response& res) {
        res.SetContent(GachaEventPicture(), "image/svg+xml");
    });
    front.Route("GET", R"(/cdn/(.+))", faulty([this](const http::Request& req, http::Response& res) {
                    std::string rel = req.matches[1];
                    fs::path relative(rel);
                    bool bad = relative.is_absolute() || rel.find('\\') != std::string::npos ||
                               rel.find('\0') != std::string::npos;
                    for (auto& part : relative)
                        if (part == "..") bad = true;
                    std::error_code ec;
                    fs::path root = fs::weakly_canonical(_options.contentDir, ec);
                    fs::path target = fs::weakly_canonical(_options.contentDir / relative, ec);
                    auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
                    if (bad || ec || rootEnd != root.end()) {
                        res.status = 403;
                        return;
                    }
                    // Served from the open file as the client takes it: never held whole in memory,
                    // however many ranges of it are asked for.
                    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
                    struct stat info{};
                    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
                        if (fd >= 0) ::close(fd);
                        res.status = 404;
                        return;
                    }
                    http::ServeFile(req, res, fd, info.st_size, ContentType(target), _impl->http.Options().maxRanges);
                }));
}

GameServer::~GameServer() { Stop(); }

namespace {
// Reading the handlers' table builds the descriptors of every request that has one.
void ReportDuplicates() {
    for (int32_t code : Handlers::Duplicates())
        Log("request " + std::to_string(code) + " has two handlers; the first registered answers");
}
}  // namespace

bool GameServer::Bind() {
    _port = _impl->http.Bind("127.0.0.1", _options.port);
    if (_port == 0) Log("cannot bind 127.0.0.1:" + std::to_string(_options.port));
    return _port != 0;
}

bool GameServer::Start() {
    if (!Bind()) return false;
    _thread = std::thread([this] {
        _impl->http.Serve();
        _impl->ended = true;
    });
    // The first requests find their messages by the protocol's index and their handlers by
    // the handlers' table, whose descriptors are built on first use, and the rule tables of the login's and the town's
    // first requests read the master image, which is inflated out of a bundle of thousands of entries: the index and
    // every rule table are made now, beside the game's own start, not while the first of them waits, and the image is
    // let go once they are read. Last, the player database's log is started, which waits for the disk twice: that wait
    // was the login's, the first request to commit. First of all, the random source of the
    // session tokens is set up: its first use builds it under the crypto library's locks, which
    // the kit's own first tokens, made on the game's main thread in the login, then waited on.
    if (!_warmUp.joinable())
        _warmUp = std::thread([this, content = _options.contentDir] {
            unsigned char first = 0;
            (void)RAND_bytes(&first, 1);
            Velmor::MessageIndex::Get();
            ReportDuplicates();
            if (sqlite3_threadsafe() == 0) return;
            if (sqlite3_threadsafe() == 1) WarmUpTables(content);
            std::lock_guard lock(_mutex);
            try {
                _db->StartLog();
            } catch (const DatabaseError& e) {
                Log(std::string("the player database's log: ") + e.what());  // the first commit meets it
            }
        });
    // A stop that comes before the loop runs would be missed: wait until it serves.
    while (!_impl->http.Serving() && !_impl->ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !_impl->ended;
}

bool GameServer::Run() {
    if (!Bind()) return false;
    ReportDuplicates();
    return _impl->http.Serve();
}

void GameServer::Stop() {
    _impl->http.Stop();
    if (_thread.joinable()) _thread.join();
    if (_warmUp.joinable()) _warmUp.join();
}

std::string GameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

Velmor::Bytes GameServer::ErrorReply(int32_t code, int32_t seq, int32_t errCode, const std::string& key) {
    Velmor::Error::ErrorDetail detail;
    detail.set_errcode(static_cast<Velmor::Error::ErrorCode>(errCode));
    detail.set_errmsgkey(TextKeyOf(errCode, key));
    return Velmor::BuildReplyFrame(code, seq, {}, Serialize(detail));
}

GameServer::Result GameServer::HandleGame(int32_t code, const std::string& userKey, const std::string& authorization,
                                          const Velmor::Bytes& frame) {
    auto parsed = Velmor::ReadRequestFrame(code, frame);
    if (!parsed) return {400, {}};
    const int32_t seq = parsed->msgSeq;
    const Velmor::MessageIndex::Entry* entry = Velmor::MessageIndex::Get().Find(code);
    if (!entry || entry->kind != Velmor::MessageKind::Request)
        return {200, ErrorReply(code, seq, Velmor::Error::INVALID_REQ_MSG_CODE)};
    if (!parsed->checksumOk) return {200, ErrorReply(code, seq, Velmor::Error::INVALID_ABUSE_PACKET)};
    std::unique_ptr<gp::Message> request(entry->prototype->New());
    if (!request->ParseFromArray(parsed->message.data(), static_cast<int>(parsed->message.size())))
        return {200, ErrorReply(code, seq, Velmor::Error::INVALID_REQ_MSG_BODY)};
    if (userKey.empty()) return {200, ErrorReply(code, seq, Velmor::Error::NOT_EXIST_USER_KEY)};
    // The login carries the kit's token for this user key; a refused one changes nothing.
    if (auto* login = dynamic_cast<const Velmor::Auth::LoginReq*>(request.get())) {
        if (!kit::CheckToken(_kitTokenKey, userKey, login->ovvousertoken()))
            return {200, ErrorReply(code, seq, Velmor::Error::INVALID_PROVIDER_AUTH, "err_etc")};
    }

    const Handler* handler = Handlers::Find(code);
    const bool needsSession = !handler || handler->needsSession;
    // A stored reply answers a repeat within the session that sent it: the client numbers its
    // requests afresh at each start, so a later session's request may match an old frame.
    Velmor::Bytes sessionFrame(authorization.begin(), authorization.end());
    sessionFrame.push_back(0);
    sessionFrame.insert(sessionFrame.end(), frame.begin(), frame.end());
    const Velmor::Bytes frameHash = Sha256(sessionFrame);

    std::lock_guard lock(_mutex);
    // The gate into the game: a record whose fields are not what the login or the world entry
    // reads would refuse them for ever. It is set aside (kept) instead; the login runs again
    // on a fresh player and tells of it, the world entry sends the player back to the login.
    const bool gate = dynamic_cast<const Velmor::Auth::LoginReq*>(request.get()) ||
                      dynamic_cast<const Velmor::World::EnterWorldReq*>(request.get());
    for (int attempt = 0;; ++attempt) try {
            Transaction tx(*_db, handler ? handler->durability : Durability::UntilPowerLoss);
            std::string token;
            bool setAside = false;
            std::optional<Json> player = ReadPlayerRecord(*_db, userKey, &token, &setAside);
            if (needsSession) {
                // The session token must be this player's; a stale login token is ignored only on the login.
                const int32_t refused = !player                                   ? Velmor::Error::NOT_EXIST_USER_KEY
                                        : token.empty() || authorization != token ? kInvalidAuth
                                                                                  : 0;
                if (refused) {
                    // A record this request found unreadable (or the world entry, on the attempt
                    // before) stays aside, and the player hears of it here, in the words of the
                    // set-aside, on the way back to the login, which then starts afresh.
                    std::string words;
                    if (setAside || attempt > 0)
                        if (auto notice = TakeSetAsideNotice(*_db, userKey, false)) words = *notice;
                    if (setAside || !words.empty()) tx.Commit();
                    return {200, ErrorReply(code, seq, refused, words)};
                }
            }
            {
                Statement s(*_db, "SELECT frame_hash, reply FROM replies WHERE user_key = ? AND code = ? AND seq = ?");
                s.Bind(1, userKey).Bind(2, static_cast<int64_t>(code)).Bind(3, static_cast<int64_t>(seq));
                if (s.Step() && s.Blob(0) == frameHash) return {200, s.Blob(1)};
            }

            HandlerContext ctx{*_db,
                               _scenario,
                               userKey,
                               player ? std::move(*player) : _scenario.StartingPlayer(),
                               _options.clock ? _options.clock() : NowMillis(),
                               _options.contentDir};
            ctx.baseUrl = BaseUrl();
            std::unique_ptr<gp::Message> response;
            ForcedError forced;
            if (_scenario.TakeForcedError(code, &forced)) {
                ctx.Fail(forced.errorCode, forced.msgKey);
            } else if (!handler) {
                ctx.Fail(Velmor::Error::RES_ERROR, "TEXT_SVR_ERR_RES_ERROR");
            } else {
                response.reset(gp::MessageFactory::generated_factory()->GetPrototype(handler->response)->New());
                handler->run(ctx, *request, *response);
            }
            const bool applied =
                !(ctx.errCode & (Velmor::Error::FATAL | Velmor::Error::ERROR | Velmor::Error::RES_ERROR));

            std::vector<Velmor::CodedMessage> messages;
            if (applied) {
                messages = std::move(ctx.pushes);
                if (response) messages.push_back({Velmor::GetMsgCode(handler->response), Serialize(*response)});
                const std::string newToken = ctx.newToken.empty() ? token : ctx.newToken;
                Statement s(*_db,
                            "INSERT INTO players (user_key, token, state, created) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (user_key) DO UPDATE SET token = excluded.token, state = excluded.state");
                s.Bind(1, userKey).Bind(2, newToken).Bind(3, ctx.player.dump()).Bind(4, ctx.nowMillis).Run();
            }
            Velmor::Error::ErrorDetail detail;
            detail.set_errcode(static_cast<Velmor::Error::ErrorCode>(ctx.errCode));
            detail.set_errmsgkey(TextKeyOf(ctx.errCode, ctx.errMsgKey));
            // A login that went through tells of what was set aside, as a plain notice after its
            // response: the client applies the login, then shows the words.
            if (applied && ctx.errCode == 0 && dynamic_cast<const Velmor::Auth::LoginReq*>(request.get())) {
                if (auto notice = TakeSetAsideNotice(*_db, userKey, player.has_value())) {
                    detail.set_errcode(Velmor::Error::RES_ERROR);
                    detail.set_errmsgkey(*notice);
                }
            }
            Velmor::Bytes reply = Velmor::BuildReplyFrame(code, seq, messages, Serialize(detail));

            // Only an applied request is replayed: a failed one changed nothing and may run again
            // (a retryable error is answered anew when the player retries).
            if (applied) {
                Statement s(*_db,
                            "INSERT OR REPLACE INTO replies (user_key, code, seq, frame_hash, reply, at) "
                            "VALUES (?, ?, ?, ?, ?, ?)");
                s.Bind(1, userKey).Bind(2, static_cast<int64_t>(code)).Bind(3, static_cast<int64_t>(seq));
                s.Bind(4, frameHash).Bind(5, reply).Bind(6, ctx.nowMillis).Run();
                Statement prune(*_db,
                                "DELETE FROM replies WHERE user_key = ? AND rowid NOT IN "
                                "(SELECT rowid FROM replies WHERE user_key = ? ORDER BY at DESC, rowid DESC LIMIT ?)");
                prune.Bind(1, userKey).Bind(2, userKey).Bind(3, static_cast<int64_t>(kReplaysKept)).Run();
            }
            tx.Commit();
            return {200, std::move(reply)};
        } catch (const DatabaseError& e) {
            Log(std::string("request ") + std::to_string(code) + " failed: " + e.what());
            // A disk with no room is said as such, and may be retried once room is made; the
            // request changed nothing.
            if (e.Code() == SQLITE_FULL) return {200, ErrorReply(code, seq, Velmor::Error::ERROR, kDiskFullKey)};
            return {200, ErrorReply(code, seq, Velmor::Error::UNKNOWN)};
        } catch (const Json::exception& e) {
            if (gate && attempt == 0 && SetAsideRecord(*_db, userKey, e.what())) continue;
            Log(std::string("request ") + std::to_string(code) + " failed: " + e.what());
            return {200, ErrorReply(code, seq, Velmor::Error::UNKNOWN)};
        } catch (const std::exception& e) {
            Log(std::string("request ") + std::to_string(code) + " failed: " + e.what());
            return {200, ErrorReply(code, seq, Velmor::Error::UNKNOWN)};
        }
}

}  // namespace local
