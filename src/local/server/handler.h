#pragma once
// Request handlers of the local server and their registration table.
//
// Each protocol area has one handler file under handlers/ that registers its handlers
// from a static initialiser, so a new handler touches no central list:
//
//   namespace {
//   void GetAllOption(local::HandlerContext& ctx, const Velmor::System::GetAllOptionReq&,
//                     Velmor::System::GetAllOptionRes& res) {
//       res.set_isprofilepublic(ctx.player["options"]["isProfilePublic"]);
//   }
//   const bool registered = local::Handlers::Add(&GetAllOption);
//   }
//
// Registering only notes the handler: its request's code is read from the request's
// descriptor when the table is first read, so no descriptor is built before main. The
// server reads the table on its warm-up thread, beside the game's start.
//
// A handler runs inside the request's transaction. It reads and changes `ctx.player`
// (saved when the request succeeds), may add pushes, and fails the request with
// ctx.Fail(code): a failed request changes nothing. A request type without a handler
// is answered with a plain-class error.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/server/database.h"
#include "local/server/scenario.h"

namespace local {

struct HandlerContext {
    Database& db;
    Scenario& scenario;
    std::string userKey;
    Json player;        // the player's state; saved when the request succeeds
    int64_t nowMillis;  // the server's wall clock, UTC
    // The folder served under /cdn: the rules read the stages the client plays from it.
    std::filesystem::path contentDir = {};
    // The server's own address ("http://127.0.0.1:PORT"), for addresses it hands out.
    std::string baseUrl = {};

    // Set by the login handler: the new session token.
    std::string newToken;

    void Fail(int32_t errorCode, std::string msgKey = {}) {
        errCode = errorCode;
        errMsgKey = std::move(msgKey);
    }
    bool Failed() const { return errCode != 0; }
    template <class T>
    void AddPush(const T& push) {
        std::string bytes = push.SerializeAsString();
        pushes.push_back({Velmor::GetMsgCode(T::descriptor()), Velmor::Bytes(bytes.begin(), bytes.end())});
    }

    int32_t errCode = 0;
    std::string errMsgKey;
    std::vector<Velmor::CodedMessage> pushes;
};

struct Handler {
    const google::protobuf::Descriptor* request = nullptr;
    const google::protobuf::Descriptor* response = nullptr;
    bool needsSession = true;  // false only for the login
    // A paid order's grant must outlive a power cut; the rest outlives a killed process.
    Durability durability = Durability::UntilPowerLoss;
    // Fills `response` (a new message of the response type).
    std::function<void(HandlerContext&, const google::protobuf::Message& request, google::protobuf::Message& response)>
        run;
};

class Handlers {
public:
    // Registers the handler of a request. A second handler for the same request is refused
    // and listed in Duplicates, and the first one stays. Before the table is first read a
    // registration is only noted (true); after, it is refused (false) at once.
    template <class Req, class Res>
    static bool Add(void (*fn)(HandlerContext&, const Req&, Res&), bool needsSession = true,
                    Durability durability = Durability::UntilPowerLoss) {
        return Enter({&Req::descriptor, &Res::descriptor, Make(fn, needsSession, durability), false});
    }
    // Puts a handler in place of the registered one: tests stub a request this way.
    template <class Req, class Res>
    static void Replace(void (*fn)(HandlerContext&, const Req&, Res&)) {
        Enter({&Req::descriptor, &Res::descriptor, Make(fn, true, Durability::UntilPowerLoss), true});
    }
    static void Replace(int32_t requestCode, Handler handler);
    // The request codes that a second registration asked for; empty on a sound server.
    static const std::vector<int32_t>& Duplicates();
    static const Handler* Find(int32_t requestCode);
    static size_t Count();

    // A registration as noted, in the order registrations came.
    struct Entry {
        const google::protobuf::Descriptor* (*request)();
        const google::protobuf::Descriptor* (*response)();
        Handler handler;  // without its descriptors until the table is read
        bool replaces;
    };

private:
    static bool Enter(Entry entry);
    template <class Req, class Res>
    static Handler Make(void (*fn)(HandlerContext&, const Req&, Res&), bool needsSession, Durability durability) {
        Handler h;
        h.needsSession = needsSession;
        h.durability = durability;
        h.run = [fn](HandlerContext& ctx, const google::protobuf::Message& req, google::protobuf::Message& res) {
            fn(ctx, static_cast<const Req&>(req), static_cast<Res&>(res));
        };
        return h;
    }
};

}  // namespace local
