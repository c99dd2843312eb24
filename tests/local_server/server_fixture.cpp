/*
 * Runs a game server in a temporary folder and plays framed requests through it by direct call.
 * Call picks the sequence number and passes the fixture's key and token to Send, which frames the
 * request, hands it to HandleGame and has Read unpack the result. A server must be open before any
 * of these run, and a login must succeed before requests that need a session, since LogIn is what
 * fills the token.
 */
#include "server_fixture.h"

#include <unistd.h>

#include "common/Error.pb.h"
#include "local/kit/kit_token.h"
#include "local/server/database.h"

using namespace Velmor;

namespace mabrel_test {

std::vector<int32_t> Reply::Codes() const {
    std::vector<int32_t> out;
    for (const auto& message : messages) out.push_back(message.first);
    return out;
}

ServerFixture::ServerFixture(std::string key) : userKey(std::move(key)) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs of the same test in separate folders.
    std::string name = std::string(test->test_suite_name()) + "_" + std::to_string(::getpid()) + "_" + test->name();
    // A parameterized test has slashes in its names, so "Suite/0" becomes "Suite_0" and the path
    // stays one folder deep.
    for (char& c : name)
        if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() / ("mabrel_" + name);
    std::filesystem::remove_all(dir);
}

void ServerFixture::TearDown() {
    server.reset();
    std::filesystem::remove_all(dir);
}

local::ServerOptions ServerFixture::Options(const Setup& setup) {
    local::ServerOptions options;
    options.dataDir = dir;
    if (setup.content) options.contentDir = std::filesystem::path(MABREL_CONTENT) / "cdn";
    // The lambda reads the fixture's field at each call, so a test moves the server's time by
    // assigning to it.
    if (setup.clocked) options.clock = [this] { return now; };
    return options;
}

void ServerFixture::OpenServer(local::ServerOptions options) {
    server.reset();
    options.dataDir = dir;
    server = std::make_unique<local::GameServer>(std::move(options));
}

void ServerFixture::OpenAndLogIn(const local::Json& scenario, const Setup& setup) {
    // OpenServer resets too, but only after the folder would have been emptied under a running
    // server.
    server.reset();
    std::filesystem::remove_all(dir);
    OpenServer(Options(setup));
    server->GetScenario() = local::Scenario::FromJson(scenario);
    // A failed assertion returns from this helper only: the login is skipped, yet the calling test
    // continues.
    if (setup.listening) ASSERT_TRUE(server->Start());
    LogIn();
}

void ServerFixture::LogIn() {
    token = Call<Auth::LoginRes>(LoginOf(userKey)).res.token();
    ASSERT_FALSE(token.empty());
}

Reply ServerFixture::Call(const google::protobuf::Message& req, bool repeat) {
    // With the counter at 4, a new request goes out as 5 and a repeat after it as 5 again.
    if (!repeat) ++seq;
    Reply reply = Send(req, seq, userKey, token);
    EXPECT_EQ(reply.status, 200);
    return reply;
}

Bytes ServerFixture::Frame(const google::protobuf::Message& req, int32_t seq) {
    const std::string body = req.SerializeAsString();
    return BuildRequestFrame(GetMsgCode(req), seq, Bytes(body.begin(), body.end()));
}

Reply ServerFixture::Read(int32_t code, local::GameServer::Result result) {
    Reply out;
    out.status = result.status;
    out.raw = result.body;
    // Any other status leaves the error at -1 and the messages empty.
    if (result.status != 200) return out;
    auto frame = ReadReplyFrame(code, result.body);
    EXPECT_TRUE(frame);
    if (!frame) return out;
    EXPECT_EQ(frame->clientChecksum, frame->serverChecksum);
    out.seq = frame->msgSeq;
    for (const auto& m : frame->messages)
        out.messages.emplace_back(m.code, std::string(m.bytes.begin(), m.bytes.end()));
    Error::ErrorDetail error;
    error.ParseFromArray(frame->errorBlock.data(), static_cast<int>(frame->errorBlock.size()));
    out.error = error.errcode();
    out.errorKey = error.errmsgkey();
    return out;
}

Reply ServerFixture::Send(const google::protobuf::Message& req, int32_t seq, const std::string& key,
                          const std::string& token) {
    const int32_t code = GetMsgCode(req);
    return Read(code, server->HandleGame(code, key, token, Frame(req, seq)));
}

Auth::LoginReq ServerFixture::LoginOf(const std::string& key) const {
    Auth::LoginReq req;
    req.set_ovvousertoken(kit::MintToken(server->KitTokenKey(), key));
    return req;
}

local::Json ServerFixture::State(const std::string& key) const {
    local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
    s.Bind(1, key);
    return s.Step() ? local::Json::parse(s.Text(0)) : local::Json();
}

}  // namespace mabrel_test
