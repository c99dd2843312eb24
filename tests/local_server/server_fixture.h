#pragma once
// Requests played through the real local server as the game frames them, with no HTTP in
// between. Each test has a folder of its own for the player database and a server on it; one
// player logs in, sends framed requests and reads each reply frame back into its response, its
// error code and the pushes that came with it. A test of several players sends its frames with
// `Send`, naming the player, the token and the sequence number itself.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/Auth.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/server/game_server.h"
#include "local/server/scenario.h"

namespace mabrel_test {

// A reply's messages in order, each its code and its bytes: the pushes, then the response.
using Messages = std::vector<std::pair<int32_t, std::string>>;

// Every message of type `P` among `messages`, in order.
template <class P>
std::vector<P> MessagesOf(const Messages& messages) {
    std::vector<P> out;
    for (const auto& [code, bytes] : messages)
        if (code == Velmor::GetMsgCode<P>()) out.emplace_back().ParseFromString(bytes);
    return out;
}

// Whether a message of type `P` is among `messages`; the first is parsed into `out` where given.
template <class P>
bool Has(const Messages& messages, P* out = nullptr) {
    for (const auto& [code, bytes] : messages)
        if (code == Velmor::GetMsgCode<P>()) {
            if (out) out->ParseFromString(bytes);
            return true;
        }
    return false;
}

// One reply, read. Only a reply of status 200 has a frame; `error` is -1 where none was read.
struct Reply {
    int status = 0;
    int32_t seq = 0;       // the frame's sequence number, the request's own
    int32_t error = -1;    // the error block's code: 0 (OK) when the request went through
    std::string errorKey;  // the text key of the error's message
    Messages messages;
    Velmor::Bytes raw;  // the body as it came, still scrambled

    template <class P>
    std::vector<P> Pushes() const {
        return MessagesOf<P>(messages);
    }
    // The first message of type `P`, or an empty one.
    template <class P>
    P One() const {
        auto all = Pushes<P>();
        return all.empty() ? P() : all.front();
    }
    std::vector<int32_t> Codes() const;
};

// A reply with its response parsed (empty when the reply has none).
// `auto [error, res] = Call<Res>(req)` takes the two apart.
template <class Res>
struct Answer : Reply {
    Res res;

    template <std::size_t I>
    auto& get() {
        if constexpr (I == 0)
            return error;
        else
            return res;
    }
    template <std::size_t I>
    const auto& get() const {
        if constexpr (I == 0)
            return error;
        else
            return res;
    }
};

// What a test's server reads beside the player database, and whether it listens.
struct ServerSetup {
    bool content = true;     // the tables and bundles this build packed, served under /cdn
    bool clocked = true;     // the server's clock is the test's `now`, else the wall clock
    bool listening = false;  // it also serves HTTP, on a free port
};

class ServerFixture : public ::testing::Test {
protected:
    using Setup = ServerSetup;

    // `key` is the player's user key; the folder is made empty for the test.
    explicit ServerFixture(std::string key = "player");
    void TearDown() override;

    // The options of a server on the test's folder.
    local::ServerOptions Options(const Setup& setup = {});
    // A server with `options` in place of the one before, on the folder as that one left it.
    void OpenServer(local::ServerOptions options);
    // A server on the folder emptied, with the scenario, and the player logged in.
    void OpenAndLogIn(const local::Json& scenario, const Setup& setup = {});
    // Logs the player in with the token the kit mints for them; the session is `token`.
    void LogIn();

    // The player's request under the next sequence number, or under the last one again where
    // `repeat` (the frame resent as it was).
    Reply Call(const google::protobuf::Message& req, bool repeat = false);
    template <class Res, class Req>
    Answer<Res> Call(const Req& req, bool repeat = false) {
        Answer<Res> out;
        static_cast<Reply&>(out) = Call(req, repeat);
        for (const auto& [code, bytes] : out.messages)
            if (code == Velmor::GetMsgCode<Res>()) out.res.ParseFromString(bytes);
        return out;
    }
    // The response alone, the reply's messages added to `messages` where given.
    template <class Res, class Req>
    Res Response(const Req& req, Messages* messages = nullptr) {
        auto answer = Call<Res>(req);
        if (messages) messages->insert(messages->end(), answer.messages.begin(), answer.messages.end());
        return answer.res;
    }

    // Any player's frame, as it stands.
    static Velmor::Bytes Frame(const google::protobuf::Message& req, int32_t seq);
    static Reply Read(int32_t code, local::GameServer::Result result);
    Reply Send(const google::protobuf::Message& req, int32_t seq, const std::string& key, const std::string& token);
    // A login with the token the kit mints for `key`.
    Velmor::Auth::LoginReq LoginOf(const std::string& key) const;

    // A player's record as the server stored it; null where there is none.
    local::Json State(const std::string& key) const;
    local::Json State() const { return State(userKey); }

    const std::string userKey;
    std::filesystem::path dir;
    std::unique_ptr<local::GameServer> server;
    std::string token;
    int32_t seq = 0;
    int64_t now = 1'700'000'000'000;  // 2023-11-14 22:13 UTC, 07:13 the next day at UTC+9
};

}  // namespace mabrel_test

template <class Res>
struct std::tuple_size<mabrel_test::Answer<Res>> : std::integral_constant<std::size_t, 2> {};
template <class Res>
struct std::tuple_element<0, mabrel_test::Answer<Res>> {
    using type = int32_t;
};
template <class Res>
struct std::tuple_element<1, mabrel_test::Answer<Res>> {
    using type = Res;
};
