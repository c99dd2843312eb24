// The server's faults on its own replies: whatever happens to a reply, a request is applied
// at most once, and the resent frame gets the one stored answer.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <map>

#include "content/Auth.pb.h"
#include "content/Tutorial.pb.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "server_fixture.h"

using namespace Velmor;

namespace {

// Ten gems per request, so that a request applied twice shows.
void GrantTenGems(local::HandlerContext& ctx, const Tutorial::TutoFirstZeroHPReq&, Tutorial::TutoFirstZeroHPRes&) {
    ctx.player["purse"]["gem"] = ctx.player["purse"]["gem"].get<int>() + 10;
}
// The comma expression runs Replace while the program's globals are initialised, so the handler is
// in place before the test body starts the server. The constant's own value is always true.
const bool registered = (local::Handlers::Replace(&GrantTenGems), true);

class ReplyFaultsTest : public mabrel_test::ServerFixture {
protected:
    // The sequence number goes into the frame, so posting the same string again repeats the same
    // request rather than making a new one.
    static std::string FrameOf(const google::protobuf::Message& m, int32_t seq) {
        Bytes frame = Frame(m, seq);
        return std::string(frame.begin(), frame.end());
    }
};

}  // namespace

TEST_F(ReplyFaultsTest, EveryFaultLeavesTheRequestAppliedAtMostOnce) {
    local::ServerOptions options = Options({.content = false, .clocked = false});
    options.faults = {0.7, 5, 40};
    OpenServer(options);
    ASSERT_TRUE(server->Start());
    httplib::Client client("127.0.0.1", server->Port());
    // A reply that takes longer than this to read comes back as a null result, which both loops
    // treat as a failed try.
    client.set_read_timeout(std::chrono::milliseconds(40));

    // The login, resent until a whole reply comes.
    const std::string loginPath = "/game/" + std::to_string(GetMsgCode<Auth::LoginReq>());
    const std::string login = FrameOf(LoginOf("alice"), 1);
    for (int i = 0; i < 50 && token.empty(); ++i) {
        auto res = client.Post(loginPath, {{"UserKey", "alice"}}, login, "application/octet-stream");
        if (!res || res->status != 200) continue;
        Bytes body(res->body.begin(), res->body.end());
        auto reply = ReadReplyFrame(GetMsgCode<Auth::LoginReq>(), body);
        // A damaged body can still be read as a frame, so the two checksums must agree before its
        // content counts. The empty check guards messages[0] below.
        if (!reply || reply->clientChecksum != reply->serverChecksum || reply->messages.empty()) continue;
        Auth::LoginRes parsed;
        if (parsed.ParseFromArray(reply->messages[0].bytes.data(), static_cast<int>(reply->messages[0].bytes.size())))
            token = parsed.token();
    }
    ASSERT_FALSE(token.empty());

    // One grant, its frame resent through refusals, cuts, delays and damage: one answer, ten gems.
    const std::string path = "/game/" + std::to_string(GetMsgCode<Tutorial::TutoFirstZeroHPReq>());
    // Built once, outside the loop, with the number after the login's: all 40 posts carry
    // identical bytes.
    const std::string grant = FrameOf(Tutorial::TutoFirstZeroHPReq(), 2);
    std::map<std::string, int> outcomes;
    std::string answer;
    // The loop goes on after a whole reply, since later ones must be compared with the first.
    for (int i = 0; i < 40; ++i) {
        auto res =
            client.Post(path, {{"UserKey", "alice"}, {"Authorization", token}}, grant, "application/octet-stream");
        if (!res) {
            outcomes["cut or late"]++;
            continue;
        }
        if (res->status != 200) {
            outcomes["refused"]++;
            continue;
        }
        Bytes body(res->body.begin(), res->body.end());
        auto reply = ReadReplyFrame(GetMsgCode<Tutorial::TutoFirstZeroHPReq>(), body);
        if (!reply || reply->clientChecksum != reply->serverChecksum) {
            outcomes["damaged"]++;
            continue;
        }
        outcomes["whole"]++;
        if (answer.empty()) answer = res->body;
        EXPECT_EQ(res->body, answer);
    }
    // The first whole reply is only compared with itself, so at least two are needed. A kind of
    // outcome that never came up reads as 0 from the map and fails its check.
    EXPECT_GT(outcomes["whole"], 1);
    EXPECT_GT(outcomes["refused"], 0);
    EXPECT_GT(outcomes["damaged"], 0);
    EXPECT_GT(outcomes["cut or late"], 0);
    server->Stop();
    local::Json state = State("alice");
    ASSERT_FALSE(state.is_null());
    // Two grants would leave 20 and none would leave 0.
    EXPECT_EQ(state["purse"]["gem"].get<int>(), 10);
}
