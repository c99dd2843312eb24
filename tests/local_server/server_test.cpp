// The local server's checks: stored replies for repeated frames, session tokens, bound
// parameters, bad input over HTTP, the content route and a restart on the same data.

#include <gtest/gtest.h>
#include <httplib.h>

#include "local/kit/kit_token.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Mail.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "content/Tutorial.pb.h"
#include "content/World.pb.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "local/server/handlers/stage_rules.h"
#include "server_fixture.h"

using namespace Velmor;

namespace {

// A test handler that grants ten gems per request.
void GrantGems(local::HandlerContext& ctx, const Tutorial::TutoFirstZeroHPReq&, Tutorial::TutoFirstZeroHPRes&) {
    ctx.player["purse"]["gem"] = ctx.player["purse"]["gem"].get<int>() + 10;
}
const bool registered = (local::Handlers::Replace(&GrantGems), true);

using mabrel_test::Reply;

class ServerTest : public mabrel_test::ServerFixture {
protected:
    void SetUp() override { Open(); }
    void Open() {
        local::ServerOptions options = Options({.content = false, .clocked = false});
        options.maxBodyBytes = 64 * 1024;
        OpenServer(options);
    }

    std::string Login(const std::string& key, int32_t seq = 1) {
        Reply r = Send(LoginOf(key), seq, key, "stale-token-is-ignored");
        EXPECT_EQ(r.error, Error::OK);
        Auth::LoginRes res;
        EXPECT_EQ(r.messages.size(), 1u);
        if (!r.messages.empty()) res.ParseFromString(r.messages[0].second);
        return res.token();
    }
    int Gems(const std::string& key) {
        local::Json state = State(key);
        return state.is_null() ? -1 : state["purse"]["gem"].get<int>();
    }
};

}  // namespace

// Every request has one handler: a second registration is refused, so no order of static
// initialisation decides which file answers.
void NoGems(local::HandlerContext&, const Tutorial::TutoFirstZeroHPReq&, Tutorial::TutoFirstZeroHPRes&) {}

TEST_F(ServerTest, ARequestKeepsItsFirstHandlerAndASecondIsRefused) {
    EXPECT_EQ(local::Handlers::Duplicates(), std::vector<int32_t>{});
    EXPECT_FALSE(local::Handlers::Add(&NoGems));
    EXPECT_EQ(local::Handlers::Duplicates(), std::vector<int32_t>{GetMsgCode<Tutorial::TutoFirstZeroHPReq>()});
    std::string token = Login("ada");
    Send(Tutorial::TutoFirstZeroHPReq(), 10, "ada", token);
    EXPECT_EQ(Gems("ada"), 10);  // the first handler still answers
}

TEST_F(ServerTest, RepeatedFrameGetsTheStoredReplyAndGrantsOnce) {
    std::string token = Login("alice");
    const int32_t code = GetMsgCode<Tutorial::TutoFirstZeroHPReq>();
    Bytes frame = Frame(Tutorial::TutoFirstZeroHPReq(), 100);
    auto first = server->HandleGame(code, "alice", token, frame);
    auto second = server->HandleGame(code, "alice", token, frame);
    EXPECT_EQ(first.body, second.body);
    EXPECT_EQ(Read(code, second).seq, 100);
    EXPECT_EQ(Gems("alice"), 10);
    // A new sequence number is a new request.
    Send(Tutorial::TutoFirstZeroHPReq(), 101, "alice", token);
    EXPECT_EQ(Gems("alice"), 20);
    // A repeated login hands back the same token rather than opening a second session.
    Bytes login = Frame(LoginOf("alice"), 7);
    auto a = server->HandleGame(GetMsgCode<Auth::LoginReq>(), "alice", "", login);
    auto b = server->HandleGame(GetMsgCode<Auth::LoginReq>(), "alice", "", login);
    EXPECT_EQ(a.body, b.body);
    // After a new session the client numbers its requests afresh: the same frame is a new request.
    std::string again = Login("alice", 8);
    ASSERT_NE(again, token);
    Send(Tutorial::TutoFirstZeroHPReq(), 100, "alice", again);
    EXPECT_EQ(Gems("alice"), 30);
}

// The kit's token must be one minted for the user key that logs in.
TEST_F(ServerTest, ALoginWithARefusedKitTokenOpensNoSession) {
    Auth::LoginReq forged, stolen = LoginOf("bob"), otherKey, none;
    forged.set_ovvousertoken("0123.abcd");
    otherKey.set_ovvousertoken(kit::MintToken("another key", "carol"));
    for (const Auth::LoginReq* req : {&forged, &stolen, &otherKey, &none}) {
        Reply r = Send(*req, 1, "carol", "");
        EXPECT_EQ(r.error, Error::INVALID_PROVIDER_AUTH) << req->ovvousertoken();
        EXPECT_TRUE(r.messages.empty());
    }
    EXPECT_EQ(Gems("carol"), -1);  // no player was made
    EXPECT_FALSE(Login("carol").empty());
}

// The kit's signing key belongs to the data folder: made at its first start, kept, and
// never one built into the program, so a token minted with the old built-in key signs
// nobody in.
TEST_F(ServerTest, TheKitKeyIsMadePerDataFolderAndTheOldBuiltInKeySignsNobodyIn) {
    Auth::LoginReq old;
    old.set_ovvousertoken(kit::MintToken("mabrel-desktop-kit-v1", "alice"));
    EXPECT_EQ(Send(old, 1, "alice", "").error, Error::INVALID_PROVIDER_AUTH);
    EXPECT_EQ(Gems("alice"), -1);

    const std::string key = server->KitTokenKey();
    EXPECT_GE(key.size(), 64u);
    std::ifstream stored(dir / "kit_token.key");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(stored)), {}), key);
    const auto perms = std::filesystem::status(dir / "kit_token.key").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    EXPECT_FALSE(Login("alice").empty());

    Open();  // the same folder keeps its key
    EXPECT_EQ(server->KitTokenKey(), key);
    const auto other = dir / "other";
    local::GameServer elsewhere(local::ServerOptions{0, other});
    EXPECT_NE(elsewhere.KitTokenKey(), key);
    local::ServerOptions set;
    set.dataDir = other;
    set.kitTokenKey = "a key from the settings";
    EXPECT_EQ(local::GameServer(set).KitTokenKey(), "a key from the settings");

    // A key file that holds no key is set aside for a new one, and the server starts.
    for (const bool folder : {false, true}) {
        server.reset();
        std::filesystem::remove(dir / "kit_token.key");
        if (folder)
            std::filesystem::create_directories(dir / "kit_token.key" / "inner");
        else
            std::ofstream(dir / "kit_token.key") << " \n";
        ASSERT_NO_THROW(Open()) << folder;
        EXPECT_GE(server->KitTokenKey().size(), 64u) << folder;
        size_t aside = 0;
        for (auto& entry : std::filesystem::directory_iterator(dir))
            aside += entry.path().filename().string().rfind("kit_token.key.damaged-", 0) == 0;
        EXPECT_EQ(aside, folder ? 2u : 1u) << folder;
        EXPECT_FALSE(Login("alice", folder ? 3 : 2).empty()) << folder;
    }
}

TEST_F(ServerTest, ForgedTokenOrAnotherPlayersKeyIsRefusedAndChangesNothing) {
    std::string alice = Login("alice");
    std::string bob = Login("bob");
    struct Case {
        const char* name;
        std::string key, token;
        int32_t error;
    };
    const Case cases[] = {
        {"forged token", "alice", "forged", Error::INVALID_AUTH},
        {"no token", "alice", "", Error::INVALID_AUTH},
        {"bob's token with alice's key", "alice", bob, Error::INVALID_AUTH},
        {"unknown player", "carol", alice, Error::NOT_EXIST_USER_KEY},
        {"no key", "", alice, Error::NOT_EXIST_USER_KEY},
    };
    int32_t seq = 10;
    for (const Case& c : cases) {
        Reply r = Send(Tutorial::TutoFirstZeroHPReq(), ++seq, c.key, c.token);
        EXPECT_EQ(r.status, 200) << c.name;
        EXPECT_EQ(r.seq, seq) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_TRUE(r.error & Error::FATAL) << c.name;
        EXPECT_TRUE(r.messages.empty()) << c.name;
    }
    EXPECT_EQ(Gems("alice"), 0);
    EXPECT_EQ(Gems("bob"), 0);
    EXPECT_EQ(Gems("carol"), -1);
}

TEST_F(ServerTest, KeysAreBoundParametersNotSql) {
    const std::string key = "x'); DROP TABLE players; --";
    std::string token = Login(key);
    Send(Tutorial::TutoFirstZeroHPReq(), 5, key, token);
    EXPECT_EQ(Gems(key), 10);
    // The table is still there and other players still log in.
    EXPECT_FALSE(Login("after").empty());
    EXPECT_EQ(Gems(key), 10);
}

TEST_F(ServerTest, BadFramesAreAnsweredAndTheServerGoesOn) {
    std::string token = Login("alice");
    const int32_t zeroHp = GetMsgCode<Tutorial::TutoFirstZeroHPReq>();
    Bytes good = Frame(Tutorial::TutoFirstZeroHPReq(), 30);
    Bytes badSum = good;
    badSum[0] ^= 1;
    Bytes badBody = BuildRequestFrame(zeroHp, 31, Bytes{0xFF, 0xFF, 0xFF});
    struct Case {
        const char* name;
        int32_t code;
        Bytes frame;
        int status;
        int32_t error;
    };
    const Case cases[] = {
        {"cut frame", zeroHp, Bytes(good.begin(), good.begin() + 5), 400, 0},
        {"empty body", zeroHp, {}, 400, 0},
        {"checksum", zeroHp, badSum, 200, Error::INVALID_ABUSE_PACKET},
        {"body the protocol rejects", zeroHp, badBody, 200, Error::INVALID_REQ_MSG_BODY},
        {"a response code", GetMsgCode<Auth::LoginRes>(), good, 200, Error::INVALID_REQ_MSG_CODE},
        {"no such code", 12345, good, 200, Error::INVALID_REQ_MSG_CODE},
    };
    for (const Case& c : cases) {
        auto r = server->HandleGame(c.code, "alice", token, c.frame);
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status != 200) continue;
        auto reply = Read(c.code, r);
        EXPECT_EQ(reply.error, c.error) << c.name;
        // A refusal without words of its own names its code's text.
        EXPECT_EQ(reply.errorKey, "TEXT_SVR_ERR_" + Error::ErrorCode_Name(static_cast<Error::ErrorCode>(c.error)))
            << c.name;
    }
    EXPECT_EQ(Gems("alice"), 0);
    // A request type nobody handles gets a plain error.
    const google::protobuf::Message* unhandled = nullptr;
    for (const auto& [code, entry] : MessageIndex::Get().byCode)
        if (entry.kind == MessageKind::Request && !local::Handlers::Find(code)) {
            unhandled = entry.prototype;
            break;
        }
    ASSERT_NE(unhandled, nullptr);
    EXPECT_EQ(Send(*unhandled, 40, "alice", token).error, Error::RES_ERROR);
    Send(Tutorial::TutoFirstZeroHPReq(), 41, "alice", token);
    EXPECT_EQ(Gems("alice"), 10);
}

TEST_F(ServerTest, OverHttpGarbageOversizeAndPathsOutsideTheContentAreRefused) {
    std::filesystem::create_directories(dir / "cdn" / "AOS");
    std::ofstream(dir / "cdn" / "AOS" / "manifest.json") << "{\"bundles\":[]}";
    std::ofstream(dir / "secret.txt") << "secret";
    ASSERT_TRUE(server->Start());
    httplib::Client client("127.0.0.1", server->Port());
    const std::string path = "/game/v1_0/" + std::to_string(GetMsgCode<Auth::LoginReq>());

    auto garbage = client.Post(path.c_str(), "xyz", "application/octet-stream");
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, 400);
    auto huge = client.Post(path.c_str(), std::string(100 * 1024, 'a'), "application/octet-stream");
    EXPECT_TRUE(!huge || huge->status == 413);
    auto wrongPath = client.Post("/game/v1_0/not-a-code", "12345678", "application/octet-stream");
    ASSERT_TRUE(wrongPath);
    EXPECT_EQ(wrongPath->status, 404);

    auto manifest = client.Get("/cdn/AOS/manifest.json");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, 200);
    EXPECT_EQ(manifest->body, "{\"bundles\":[]}");
    for (const char* outside : {"/cdn/../secret.txt", "/cdn/%2e%2e/secret.txt", "/cdn/AOS/../../secret.txt"}) {
        auto r = client.Get(outside);
        ASSERT_TRUE(r) << outside;
        EXPECT_GE(r->status, 400) << outside;
        EXPECT_LT(r->status, 500) << outside;
        EXPECT_EQ(r->body.find("secret"), std::string::npos) << outside;
    }
    EXPECT_EQ(client.Get("/cdn/AOS/missing.bin")->status, 404);

    // Still serving: a real login over HTTP.
    httplib::Headers headers = {{"UserKey", "alice"}};
    Bytes frame = Frame(LoginOf("alice"), 3);
    auto login =
        client.Post(path.c_str(), headers, std::string(frame.begin(), frame.end()), "application/octet-stream");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_EQ(Read(GetMsgCode<Auth::LoginReq>(), {200, Bytes(login->body.begin(), login->body.end())}).seq, 3);
}

TEST_F(ServerTest, RestartKeepsSessionsPlayersAndStoredReplies) {
    std::string token = Login("alice");
    Bytes frame = Frame(Tutorial::TutoFirstZeroHPReq(), 50);
    const int32_t code = GetMsgCode<Tutorial::TutoFirstZeroHPReq>();
    auto before = server->HandleGame(code, "alice", token, frame);
    Open();
    auto after = server->HandleGame(code, "alice", token, frame);
    EXPECT_EQ(before.body, after.body);
    EXPECT_EQ(Gems("alice"), 10);
}

// A started server writes its log's first frame before any request, so that the login's commit
// no longer waits for the disk to take the new log; what is stored stays as it was.
TEST_F(ServerTest, AStartedServerBeginsItsLogBeforeTheFirstRequestAndChangesNothing) {
    Login("alice");
    const local::Json before = State("alice");
    server.reset();  // the log is folded into the file and removed as the database closes
    auto logBytes = [path = dir / "server.db-wal"] {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        return ec ? 0 : size;  // none yet: nothing written
    };
    ASSERT_EQ(logBytes(), 0u);
    Open();
    ASSERT_TRUE(server->Start());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (logBytes() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GT(logBytes(), 0u);
    server->Stop();
    EXPECT_EQ(State("alice"), before);
    local::Statement version(server->GetDatabase(), "PRAGMA user_version");
    ASSERT_TRUE(version.Step());
    EXPECT_EQ(version.Int(0), 0);
}

TEST_F(ServerTest, ScenarioSetsTheStartingStateAndForcesErrors) {
    server->GetScenario() = local::Scenario::FromJson(
        {{"player", {{"stage", 42}, {"purse", {{"gem", 300}}}}},
         {"errors",
          {{{"request", GetMsgCode<Tutorial::TutoFirstZeroHPReq>()}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    std::string token = Login("dora");
    EXPECT_EQ(Gems("dora"), 300);
    auto refused = Send(Tutorial::TutoFirstZeroHPReq(), 60, "dora", token);
    EXPECT_EQ(refused.error, Error::NOT_ENOUGH_GEM);
    EXPECT_EQ(refused.errorKey, "TEXT_SVR_ERR_NOT_ENOUGH_GEM");
    EXPECT_EQ(Gems("dora"), 300);
    EXPECT_EQ(Send(Tutorial::TutoFirstZeroHPReq(), 61, "dora", token).error, Error::OK);
    EXPECT_EQ(Gems("dora"), 310);
    // "after": the first requests of the kind are answered before the refusal comes.
    server->GetScenario() = local::Scenario::FromJson({{"errors",
                                                        {{{"request", GetMsgCode<Tutorial::TutoFirstZeroHPReq>()},
                                                          {"error", "NOT_ENOUGH_GEM"},
                                                          {"times", 1},
                                                          {"after", 1}}}}});
    EXPECT_EQ(Send(Tutorial::TutoFirstZeroHPReq(), 62, "dora", token).error, Error::OK);
    EXPECT_EQ(Send(Tutorial::TutoFirstZeroHPReq(), 63, "dora", token).error, Error::NOT_ENOUGH_GEM);
    EXPECT_EQ(Send(Tutorial::TutoFirstZeroHPReq(), 64, "dora", token).error, Error::OK);
    EXPECT_THROW(local::Scenario::FromJson({{"errors", {{{"request", "Velmor.Nope"}, {"error", 1}}}}}),
                 std::runtime_error);
}

// A scenario file that cannot be played is refused at the start with its reason, as a
// std::runtime_error the server's start shows, never with another kind of error or later.
TEST_F(ServerTest, AScenarioThatCannotBePlayedIsRefusedWithItsReason) {
    const char* refused[] = {
        R"({"errors": [7]})",                                             // an error that is not an object
        R"({"errors": [{"request": 1, "error": 1, "times": "twice"}]})",  // a count that is not a number
        R"({"player": 5})",                                               // would replace the whole starting state
        R"({"player": {"purse": {"gem": 1.8e22}}})",                      // no integer holds it
        R"({"friends": [{"userKey": "f", "stage": -1e10}]})",
        R"({"player": {"town": 7}})",  // every player's record would be set aside at its first read
    };
    for (const char* text : refused) {
        try {
            local::Scenario::FromJson(local::Json::parse(text));
            ADD_FAILURE() << text << " was not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("scenario: ")) << text << ": " << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << text << " refused as another kind of error: " << e.what();
        }
    }
    // Fractions within the integers' range stay, as the playtest's scenarios write them.
    EXPECT_NO_THROW(local::Scenario::FromJson(local::Json::parse(R"({"events": [{"ratio": 0.4, "scale": 1.0}]})")));
}

TEST_F(ServerTest, InStageItemsAreSoldForGemsAndTheMiniSkillWaitsOutItsCoolDown) {
    server->GetScenario() = local::Scenario::FromJson(
        {{"player",
          {{"purse", {{"gem", 30}}},
           {"characters", {{{"uuid", 5}, {"id", 301}, {"slot", "mini"}}, {{"uuid", 6}, {"id", 302}}}}}}});
    std::string token = Login("erin");
    auto state = [&] {
        local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
        s.Bind(1, std::string("erin"));
        return s.Step() ? local::Json::parse(s.Text(0)) : local::Json();
    };
    Store::EnterStageGameItemStoreReq enter;
    enter.set_stagegameitemsid(Enum::HAMMER);
    Reply offer = Send(enter, 10, "erin", token);
    ASSERT_EQ(offer.error, Error::OK);
    Store::EnterStageGameItemStoreRes offers;
    offers.ParseFromString(offer.messages.back().second);
    EXPECT_EQ(offers.singleproduct().itempack().itemqty(), 1);
    EXPECT_EQ(offers.bundleproduct().itempack().itemqty(), 3);

    struct Case {
        std::string store, product;
        Error::ErrorCode error;
        int gemsAfter, hammersAfter;
    };
    const Case cases[] = {
        {offers.storeid(), offers.singleproduct().productid(), Error::OK, 30 - offers.singleproduct().cost().itemqty(),
         1},
        {offers.storeid(), "stage_item_999_1", Error::INVALID_PRODUCT, 20, 1},
        {"another_store", offers.singleproduct().productid(), Error::INVALID_PRODUCT, 20, 1},
        {offers.storeid(), offers.bundleproduct().productid(), Error::NOT_ENOUGH_GEM, 20, 1},
    };
    int32_t seq = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        Store::BuyStageGameItemReq buy;
        buy.set_storeid(c.store);
        buy.set_productid(c.product);
        EXPECT_EQ(Send(buy, seq++, "erin", token).error, c.error);
        EXPECT_EQ(Gems("erin"), c.gemsAfter);
        EXPECT_EQ(state()["gameItems"].value("201", 0), c.hammersAfter);
    }

    Character::UseMiniCharacterActiveSkillReq use;
    use.set_charitemuuid(6);  // owned but not the mini slot's
    EXPECT_EQ(Send(use, seq++, "erin", token).error, Error::UNABLE_NOT_EQUIP_CHARACTER);
    use.set_charitemuuid(5);
    Reply used = Send(use, seq++, "erin", token);
    ASSERT_EQ(used.error, Error::OK);
    bool coolDownPushed = false;
    for (auto& [code, bytes] : used.messages)
        if (code == GetMsgCode<Character::MiniCharacterSkillValueSyncPush>()) {
            Character::MiniCharacterSkillValueSyncPush push;
            push.ParseFromString(bytes);
            coolDownPushed = push.equippedskillvalue() > 0 && push.orgskillvalue() == push.equippedskillvalue();
        }
    EXPECT_TRUE(coolDownPushed);
    EXPECT_EQ(Send(use, seq++, "erin", token).error, Error::UNABLE_USE_EQUIP_CHARACTER);
    // A game started again learns at the town entry that the skill still cools down.
    Reply town = Send(World::EnterWorldReq(), seq++, "erin", token);
    ASSERT_EQ(town.error, Error::OK);
    double left = 0, total = 0;
    for (auto& [code, bytes] : town.messages)
        if (code == GetMsgCode<Character::MiniCharacterSkillValueSyncPush>()) {
            Character::MiniCharacterSkillValueSyncPush push;
            push.ParseFromString(bytes);
            left = push.equippedskillvalue();
            total = push.orgskillvalue();
        }
    EXPECT_GT(left, 0);
    EXPECT_LE(left, total);
    EXPECT_EQ(total, 30.0 * 60 * 1000);
}

// The mini-character tickets a cleared or failed play reports go to the player once, with the
// notice the result screen shows; a repeated end of the same play, or an abandoned one, adds
// none, and a report beyond what a play can earn is cut.
TEST_F(ServerTest, APlaysMiniTicketsAreGrantedOnceWithItsEnd) {
    server->GetScenario() =
        local::Scenario::FromJson({{"player", {{"stage", 5}, {"lastStage", 10}, {"purse", {{"hp", 5}}}}}});
    std::string token = Login("tess");
    int32_t seq = 10;
    auto tickets = [&] {
        local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
        s.Bind(1, std::string("tess"));
        return s.Step() ? local::Json::parse(s.Text(0))["purse"].value("miniTicket", 0) : -1;
    };
    auto start = [&] {
        Game::StartMainStageReq req;
        req.set_stageno(3);
        Game::StartMainStageRes res;
        for (auto& [code, bytes] : Send(req, ++seq, "tess", token).messages)
            if (code == GetMsgCode<Game::StartMainStageRes>()) res.ParseFromString(bytes);
        return res.stageuid();
    };
    // The notice's count in a reply, -1 without one.
    auto notice = [](const Reply& r) {
        for (auto& [code, bytes] : r.messages)
            if (code == GetMsgCode<Game::MiniCharacterTicketAcquisitionPush>()) {
                Game::MiniCharacterTicketAcquisitionPush push;
                push.ParseFromString(bytes);
                return push.minicharacterticketcount();
            }
        return -1;
    };
    enum class End { Clear, Fail, Exit };
    struct Case {
        End end;
        int reported, granted;
    };
    int held = 0;
    for (Case c : {Case{End::Clear, 3, 3}, Case{End::Fail, 2, 2}, Case{End::Exit, 4, 0}, Case{End::Clear, 0, 0},
                   Case{End::Clear, 9999, 50}}) {
        SCOPED_TRACE(c.reported);
        const int64_t uid = start();
        // The play's end with its report, as the board sends it.
        auto report = [&](auto req) {
            req.set_stageno(3);
            req.set_stageuid(uid);
            (*req.mutable_clearblockmap())["MINI_TICKET"] = c.reported;
            return Send(req, ++seq, "tess", token);
        };
        auto send = [&] {
            switch (c.end) {
                case End::Clear: return report(Game::ClearMainStageReq());
                case End::Fail: return report(Game::FailMainStageReq());
                case End::Exit: return report(Game::ExitMainStageReq());
            }
            return Reply();
        };
        Reply first = send();
        ASSERT_EQ(first.error, Error::OK);
        EXPECT_EQ(notice(first), c.granted > 0 ? c.granted : -1);
        held += c.granted;
        EXPECT_EQ(tickets(), held);
        send();  // the same play's end again, in a new frame
        EXPECT_EQ(tickets(), held);
    }
}

// A server process killed at random moments: each restart finds every acknowledged grant,
// and the stored reply of the last acknowledged frame, with no half of a later one.
TEST_F(ServerTest, KilledAtAnyMomentItRestartsWithEveryAcknowledgedChange) {
    std::string token = Login("carol");
    server.reset();
    const int32_t code = GetMsgCode<Tutorial::TutoFirstZeroHPReq>();
    int acknowledged = 0;  // grants whose reply the child reported
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const int first = acknowledged;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            local::ServerOptions options;
            options.dataDir = dir;
            local::GameServer alone(options);
            for (int seq = 1000 + first;; ++seq) {
                auto r = alone.HandleGame(code, "carol", token, Frame(Tutorial::TutoFirstZeroHPReq(), seq));
                if (r.status != 200) ::_exit(3);
                if (::write(pipeFds[1], &seq, sizeof seq) != sizeof seq) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // The kill falls at a random moment after the child's first grant, however slowly a
        // loaded machine starts it.
        int seq = 0, lastSeq = -1;
        if (::read(pipeFds[0], &seq, sizeof seq) == sizeof seq) {
            lastSeq = seq;
            ++acknowledged;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + random() % 120));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(pipeFds[0], &seq, sizeof seq) == sizeof seq) {
            lastSeq = seq;
            ++acknowledged;
        }
        ::close(pipeFds[0]);

        Open();
        // Every acknowledged grant is there; one more at most, whose reply was on its way.
        const int gems = Gems("carol");
        EXPECT_GE(gems, 10 * acknowledged) << "round " << round;
        EXPECT_LE(gems, 10 * (acknowledged + 1)) << "round " << round;
        if (lastSeq >= 0) {
            // The acknowledged frame sent again is replayed, not granted again.
            auto again = server->HandleGame(code, "carol", token, Frame(Tutorial::TutoFirstZeroHPReq(), lastSeq));
            EXPECT_EQ(again.status, 200);
            EXPECT_EQ(Gems("carol"), gems) << "round " << round;
        }
        acknowledged = gems / 10;  // an unacknowledged grant that landed counts from here on
        server.reset();
    }
    EXPECT_GE(acknowledged, 6);
}

TEST_F(ServerTest, TutorialsAreRecordedOnceAndTheirBonusGrantedOnce) {
    std::string token = Login("alice");
    auto status = [&](const char* id, int32_t seq) {
        Tutorial::GetTutorialStatusReq req;
        req.set_tutoid(id);
        Reply r = Send(req, seq, "alice", token);
        Tutorial::GetTutorialStatusRes res;
        for (auto& [code, bytes] : r.messages)
            if (code == GetMsgCode<Tutorial::GetTutorialStatusRes>()) res.ParseFromString(bytes);
        return res.isalreadyregistered();
    };
    auto hammers = [&] {
        local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
        s.Bind(1, "alice");
        if (!s.Step()) return -1;
        const auto state = local::Json::parse(s.Text(0));
        return state.contains("gameItems") ? state["gameItems"].value("201", 0) : 0;
    };
    EXPECT_FALSE(status("E_TUTORIALINGAME_BONUS_HAMMER_STAGE", 2));
    const int before = hammers();
    // The hammer lesson registers when its button shows and again at its end.
    for (int32_t seq : {3, 4}) {
        Tutorial::RegisterTutorialStatusReq req;
        req.set_tutoid("E_TUTORIALINGAME_BONUS_HAMMER_STAGE");
        Reply r = Send(req, seq, "alice", token);
        EXPECT_EQ(r.error, Error::OK);
    }
    EXPECT_TRUE(status("E_TUTORIALINGAME_BONUS_HAMMER_STAGE", 5));
    EXPECT_FALSE(status("E_TUTORIAL_LOBBY_START", 6));
    EXPECT_EQ(hammers(), before + 1);
}

// Only the tutorials that exist are kept: a made-up id is answered with `retry` and leaves the
// record as it was, however many come; one an older server took goes with the next lesson.
TEST_F(ServerTest, OnlyTutorialsThatExistAreRegistered) {
    std::string token = Login("alice");
    int32_t seq = 1;
    auto registerId = [&](const std::string& id) {
        Tutorial::RegisterTutorialStatusReq req;
        req.set_tutoid(id);
        Reply r = Send(req, ++seq, "alice", token);
        EXPECT_EQ(r.error, Error::OK) << id;
        return mabrel_test::MessagesOf<Tutorial::RegisterTutorialStatusRes>(r.messages).at(0).retry();
    };
    const size_t before = State("alice").dump().size();
    const std::string odd[] = {"",
                               "E_TUTORIAL_INDEX_NONE",
                               "E_TUTORIAL_INDEX_MAX",
                               "e_tutorial_lobby_start",
                               "E_TUTORIAL_LOBBY_START ",
                               std::string(4096, 'E')};
    for (const std::string& id : odd) EXPECT_TRUE(registerId(id)) << id;
    for (int i = 0; i < 500; ++i) EXPECT_TRUE(registerId("E_TUTORIAL_MADE_UP_" + std::to_string(i)));
    EXPECT_FALSE(State("alice").contains("tutorials"));
    EXPECT_LT(State("alice").dump().size(), before + 64);

    {
        local::Json state = State("alice");
        state["tutorials"] = local::Json::array({"E_TUTORIAL_S", "E_TUTORIAL_MADE_UP_1", 7});
        local::Statement s(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = 'alice'");
        s.Bind(1, state.dump()).Run();
    }
    EXPECT_FALSE(registerId("E_TUTORIAL_LOBBY_START"));
    EXPECT_EQ(State("alice")["tutorials"], local::Json::array({"E_TUTORIAL_S", "E_TUTORIAL_LOBBY_START"}));
}

// What a report names is kept only where it names something that exists: an advert's place
// and event, the day of a month the daily popup was confirmed for.
TEST_F(ServerTest, ReportsOfAdvertsAndTheDailyPopupKeepOnlyWhatExists) {
    std::string token = Login("alice");
    int32_t seq = 1;
    struct Advert {
        int place, status;
        bool counted;
    };
    for (const Advert& a :
         {Advert{System::Ad::AD_PLACE_MAILBOX, System::Ad::AD_ST_CLOSED, true},
          Advert{System::Ad::AD_PLACE_MAILBOX, System::Ad::AD_ST_CLOSED, true},
          Advert{99, System::Ad::AD_ST_CLOSED, false}, Advert{System::Ad::AD_PLACE_HOME, -4, false}}) {
        System::ADStatusReq req;
        req.set_place(static_cast<System::Ad::Place>(a.place));
        req.set_status(static_cast<System::Ad::Status>(a.status));
        EXPECT_EQ(Send(req, ++seq, "alice", token).error, Error::OK);
    }
    EXPECT_EQ(State("alice")["adStatus"], local::Json::parse(R"({"1": {"3": 2}})"));
    for (int day : {12, 0, 32, -3}) {
        System::DailyPopupConfirmReq req;
        req.set_dayofmonth(day);
        EXPECT_EQ(Send(req, ++seq, "alice", token).error, Error::OK);
        EXPECT_EQ(State("alice")["dailyPopupConfirmedDay"], 12) << day;
    }
}

// A warned account hears of it at every login until it lifts the warning; a sanction comes with
// its reason and the time left, without an end as -1, and not at all once its end has passed.
TEST_F(ServerTest, ALoginTellsOfTheAccountsWarningAndSanction) {
    using Clock = std::chrono::system_clock;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    const int64_t hour = 3600 * 1000;
    struct Case {
        const char* key;
        local::Json player;
        bool warned, sanctioned;
        int64_t remainAbout;  // -1: none; else within a minute of it
    };
    const Case cases[] = {
        {"plain", local::Json::object(), false, false, 0},
        {"warned", {{"abuserWarning", true}}, true, false, 0},
        {"forever", {{"abuserSanction", {{"reason", "Trading accounts"}}}}, false, true, -1},
        {"a-day",
         {{"abuserWarning", true}, {"abuserSanction", {{"reason", "Bots"}, {"endMillis", now + 24 * hour}}}},
         true,
         true,
         24 * hour},
        {"served", {{"abuserSanction", {{"reason", "Bots"}, {"endMillis", now - hour}}}}, false, false, 0},
    };
    for (const Case& c : cases) {
        server->GetScenario() = local::Scenario::FromJson({{"player", c.player}});
        Reply r = Send(LoginOf(c.key), 1, c.key, "");
        ASSERT_EQ(r.error, Error::OK) << c.key;
        EXPECT_EQ(r.Pushes<System::AbuserWarningPush>().size(), c.warned ? 1u : 0u) << c.key;
        auto sanctions = r.Pushes<System::AbuserSanctionPush>();
        ASSERT_EQ(sanctions.size(), c.sanctioned ? 1u : 0u) << c.key;
        if (!c.sanctioned) continue;
        EXPECT_EQ(sanctions[0].reason(), c.player["abuserSanction"]["reason"].get<std::string>()) << c.key;
        if (c.remainAbout < 0)
            EXPECT_EQ(sanctions[0].remainmills(), -1) << c.key;
        else
            EXPECT_NEAR(sanctions[0].remainmills(), c.remainAbout, 60 * 1000) << c.key;
    }
    // Lifted, the warning is not told again.
    server->GetScenario() = local::Scenario::FromJson({{"player", {{"abuserWarning", true}}}});
    Auth::LoginRes res;
    Reply first = Send(LoginOf("lifter"), 1, "lifter", "");
    ASSERT_TRUE(mabrel_test::Has(first.messages, &res));
    EXPECT_EQ(first.Pushes<System::AbuserWarningPush>().size(), 1u);
    EXPECT_EQ(Send(System::LiftAbuserWarningReq(), 2, "lifter", res.token()).error, Error::OK);
    EXPECT_TRUE(Send(LoginOf("lifter"), 3, "lifter", "").Pushes<System::AbuserWarningPush>().empty());
}

// The campaign runs as far as the served content says: past the first twenty stages with no
// bundle, and with one, up to its "MapInfo_Normal.bytes" count, after which the next stage is
// answered with the all-clear result rather than opened.
TEST_F(ServerTest, TheCampaignRunsAsFarAsTheServedStageCount) {
    auto play = [&](const std::string& key, int stage, int32_t seq) {
        server->GetScenario() =
            local::Scenario::FromJson({{"player", {{"stage", stage}, {"lastStage", stage}, {"purse", {{"hp", 5}}}}}});
        std::string token = Login(key);
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        Reply started = Send(start, seq, key, token);
        EXPECT_EQ(started.error, Error::OK);
        Game::StartMainStageRes startRes;
        for (auto& [code, bytes] : started.messages)
            if (code == GetMsgCode<Game::StartMainStageRes>()) startRes.ParseFromString(bytes);
        Game::ClearMainStageReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(startRes.stageuid());
        Reply cleared = Send(clear, seq + 1, key, token);
        EXPECT_EQ(cleared.error, Error::OK);
        Game::MainStageSyncPush sync;
        for (auto& [code, bytes] : cleared.messages)
            if (code == GetMsgCode<Game::MainStageSyncPush>()) sync.ParseFromString(bytes);
        Game::ReadyMainStageReq ready;
        ready.set_stageno(stage + 1);
        Game::ReadyMainStageRes readyRes;
        for (auto& [code, bytes] : Send(ready, seq + 2, key, token).messages)
            if (code == GetMsgCode<Game::ReadyMainStageRes>()) readyRes.ParseFromString(bytes);
        return std::make_pair(sync.lasstageno(), readyRes.result());
    };
    // The sync push names the last stage that exists, not the one just reached.
    EXPECT_EQ(play("fay", 20, 10), std::make_pair(local::stage::kMainStageCount, Game::ReadyMainStageRes::OK));

    std::filesystem::path bundle = dir / "cdn" / "1.0" / "AOS" / "game_data";
    std::filesystem::create_directories(bundle.parent_path());
    int error = 0;
    zip_t* archive = zip_open(bundle.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(archive);
    static const unsigned char kThree[4] = {3, 0, 0, 0};
    zip_source_t* source = zip_source_buffer(archive, kThree, sizeof kThree, 0);
    ASSERT_GE(zip_file_add(archive, "MapInfo_Normal.bytes", source, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(archive), 0);
    EXPECT_EQ(play("gus", 2, 20), std::make_pair(3, Game::ReadyMainStageRes::OK));
    EXPECT_EQ(play("hal", 3, 30), std::make_pair(3, Game::ReadyMainStageRes::ALL_MAIN_STAGE_CLEAR));
}

// The leader (the puzzle pal in the active slot) with the medal skill adds its share of each
// clear's medals, the fractions carried to later clears; a friend in another slot adds none, and
// a share that is no fraction is no medal skill.
TEST_F(ServerTest, TheLeadersMedalSkillAddsItsShareOfTheMedalsOverClears) {
    struct Case {
        const char* key;
        const char* slot;
        double share;
        bool brings;  // the share of the medals, to the medal
    };
    int32_t seq = 10;
    for (const Case& c :
         {Case{"lea", "active", 0.5, true}, Case{"lou", "normal", 0.5, false}, Case{"lia", "active", 5.0, false}}) {
        SCOPED_TRACE(c.key);
        const local::Json leader = {
            {"uuid", 1}, {"id", 90002822}, {"slot", c.slot}, {"bonusSkills", {{{"id", 30001}, {"value", c.share}}}}};
        server->GetScenario() = local::Scenario::FromJson(
            {{"player", {{"stage", 1}, {"purse", {{"hp", 5}}}, {"characters", local::Json::array({leader})}}}});
        const std::string token = Login(c.key);
        int medals = 0, bonuses = 0;
        for (int stage = 1; stage <= 3; ++stage) {
            Game::StartMainStageReq start;
            start.set_stageno(stage);
            Game::StartMainStageRes started;
            for (auto& [code, bytes] : Send(start, ++seq, c.key, token).messages)
                if (code == GetMsgCode<Game::StartMainStageRes>()) started.ParseFromString(bytes);
            const int before = State(c.key)["purse"].value("pankoroMedal", 0);
            Game::ClearMainStageReq clear;
            clear.set_stageno(stage);
            clear.set_stageuid(started.stageuid());
            (*clear.mutable_clearblockmap())["PANKORO"] = 60;
            Game::ClearMainStageRes cleared;
            for (auto& [code, bytes] : Send(clear, ++seq, c.key, token).messages)
                if (code == GetMsgCode<Game::ClearMainStageRes>()) cleared.ParseFromString(bytes);
            ASSERT_GT(cleared.rewardpankoromedalqty(), 0);
            // The purse gains the medals and the bonus, as the reply tells.
            EXPECT_EQ(State(c.key)["purse"].value("pankoroMedal", 0) - before,
                      cleared.rewardpankoromedalqty() + cleared.rewardskillbonuspankoromedalqty());
            medals += cleared.rewardpankoromedalqty();
            bonuses += cleared.rewardskillbonuspankoromedalqty();
            // Never more than the share of the medals so far, and never a medal less.
            EXPECT_EQ(bonuses, c.brings ? medals / 2 : 0);
        }
    }
}

// The star map offers every stage up to the current one, which it shows with no stars yet: the
// ready request takes any of them from there, and refuses a stage above it.
TEST_F(ServerTest, TheStarMapStartsAnyStageUpToTheCurrentOne) {
    server->GetScenario() = local::Scenario::FromJson({{"player", {{"stage", 4}, {"lastStage", 4}}}});
    std::string token = Login("sia");
    int32_t seq = 10;
    for (auto [stage, opens] : {std::pair{1, true}, {3, true}, {4, true}, {5, false}}) {
        Game::ReadyMainStageReq ready;
        ready.set_stageno(stage);
        ready.set_entryspot(Game::ReadyMainStageReq::STAR_MAP);
        Reply r = Send(ready, ++seq, "sia", token);
        EXPECT_EQ(r.error == Error::OK, opens) << stage << ": " << r.error;
    }
}

TEST_F(ServerTest, TheVisitorBookCountsFriendsAndGrantsEachEarnedRewardOnce) {
    server->GetScenario() = local::Scenario::FromJson(
        {{"player", {{"purse", {{"gem", 0}}}, {"heartTree", {{"totalVisitors", 4}}}}},
         {"friends",
          {{{"userKey", "friend-pia"}, {"name", "Pia"}, {"stage", 40}},
           {{"userKey", "friend-olli"}, {"name", "Olli"}, {"stage", 22}, {"totalVisitors", 12}}}}});
    std::string token = Login("gwen");
    auto book = [&](const std::string& owner, int32_t seq) {
        Social::EnterHeartTreeVisitorBookReq req;
        req.set_userkey(owner);
        Reply r = Send(req, seq, "gwen", token);
        Social::EnterHeartTreeVisitorBookRes res;
        for (auto& [code, bytes] : r.messages)
            if (code == GetMsgCode<Social::EnterHeartTreeVisitorBookRes>()) res.ParseFromString(bytes);
        return std::make_pair(r.error, res);
    };
    auto [ok, own] = book("gwen", 10);
    EXPECT_EQ(ok, Error::OK);
    EXPECT_EQ(own.todayvisitorcnt(), 2);
    EXPECT_EQ(own.totalvisitorcnt(), 4);
    ASSERT_EQ(own.totalvisitorcntrewards_size(), 5);
    EXPECT_EQ(own.visioruserkeys_size(), own.profiles_size());
    for (const auto& step : own.totalvisitorcntrewards()) EXPECT_FALSE(step.isrewarded());

    // A friend's book lists the other visitors and shows the steps their total has reached.
    auto [friendOk, olli] = book("friend-olli", 11);
    EXPECT_EQ(friendOk, Error::OK);
    EXPECT_EQ(olli.visioruserkeys_size(), 1);
    EXPECT_EQ(olli.totalvisitorcnt(), 12);
    EXPECT_TRUE(olli.totalvisitorcntrewards(3).isrewarded());
    EXPECT_FALSE(olli.totalvisitorcntrewards(4).isrewarded());
    EXPECT_EQ(book("nobody", 12).first, Error::NOT_EXIST_USER_KEY);

    auto claim = [&](int id, int32_t seq) {
        Social::GetTotalVisitorRewardReq req;
        req.set_rewardid(id);
        return Send(req, seq, "gwen", token).error;
    };
    EXPECT_EQ(claim(3, 20), Error::INVALID_USER_KEY);  // needs 5 visitors: a plain refusal
    EXPECT_EQ(claim(9, 21), Error::INVALID_ITEM);
    EXPECT_EQ(claim(2, 22), Error::OK);
    EXPECT_EQ(claim(2, 23), Error::ALREADY_REWARDED);
    EXPECT_TRUE(book("gwen", 24).second.totalvisitorcntrewards(1).isrewarded());
}

TEST_F(ServerTest, TheRoomEventOpensActiveAndRefusesUnknownStickersAndUnearnedRewards) {
    server->GetScenario() = local::Scenario::FromJson({{"player", {{"purse", {{"silverBell", 40}}}}}});
    std::string token = Login("hana");
    auto put = [&](int position, int sticker, int32_t seq) {
        Mission::StickerDeco_PutReq req;
        req.set_themeno(1);
        req.set_stickerpositionid(position);
        req.set_stickerdecoid(sticker);
        return Send(req, seq, "hana", token).error;
    };
    auto silver = [&] {
        local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
        s.Bind(1, std::string("hana"));
        return s.Step() ? local::Json::parse(s.Text(0))["purse"].value("silverBell", -1) : -1;
    };
    // Without a served master image the server knows no stickers: every put is refused.
    EXPECT_EQ(put(101, 601012, 10), Error::INVALID_DECO_ID);
    EXPECT_EQ(silver(), 40);
    Mission::StickerDeco_EnterReq enter;
    Reply r = Send(enter, 11, "hana", token);
    EXPECT_EQ(r.error, Error::OK);
    Mission::StickerDeco_EnterRes res;
    for (auto& [code, bytes] : r.messages)
        if (code == GetMsgCode<Mission::StickerDeco_EnterRes>()) res.ParseFromString(bytes);
    EXPECT_TRUE(res.active());
    EXPECT_EQ(res.stageno(), 1);
    EXPECT_TRUE(res.existtrystage());
    Mission::StickerDeco_RewardReq claim;
    claim.set_rewardid(1);
    EXPECT_EQ(Send(claim, 12, "hana", token).error, Error::INVALID_ITEM);  // nothing owned yet
}

// The room opens to a player who plays up to it: town entries announce its icon only once the
// first clear of stage 11 has been played, not for a player who merely stands past it.
TEST_F(ServerTest, TheRoomIsAnnouncedAtTheTownEntryOnceStageElevenIsClearedInPlay) {
    server->GetScenario() =
        local::Scenario::FromJson({{"player", {{"stage", 10}, {"lastStage", 30}, {"purse", {{"hp", 5}}}}}});
    std::string token = Login("ivy");
    int32_t seq = 10;
    auto announced = [&] {
        bool active = false;
        for (auto& [code, bytes] : Send(World::EnterWorldReq(), ++seq, "ivy", token).messages)
            if (code == GetMsgCode<Mission::StickerDecoIconPush>()) {
                Mission::StickerDecoIconPush icon;
                icon.ParseFromString(bytes);
                active = icon.active();
            }
        return active;
    };
    auto clear = [&](int stage) {
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        Game::StartMainStageRes started;
        for (auto& [code, bytes] : Send(start, ++seq, "ivy", token).messages)
            if (code == GetMsgCode<Game::StartMainStageRes>()) started.ParseFromString(bytes);
        Game::ClearMainStageReq req;
        req.set_stageno(stage);
        req.set_stageuid(started.stageuid());
        EXPECT_EQ(Send(req, ++seq, "ivy", token).error, Error::OK) << stage;
    };
    EXPECT_FALSE(announced());
    clear(10);
    EXPECT_FALSE(announced());
    clear(11);
    EXPECT_TRUE(announced());
    EXPECT_TRUE(announced());  // at every entry from then on

    server->GetScenario() = local::Scenario::FromJson({{"player", {{"stage", 25}, {"lastStage", 30}}}});
    token = Login("max");
    World::EnterWorldReq enter;
    bool pushed = false;
    for (auto& [code, bytes] : Send(enter, 10, "max", token).messages)
        pushed = pushed || code == GetMsgCode<Mission::StickerDecoIconPush>();
    EXPECT_FALSE(pushed);
}

// The world push comes before the response; the town asks for either opened world and the
// server remembers the last one; the new world is announced until it is confirmed.
TEST_F(ServerTest, EnteringAWorldRemembersItAndAnnouncesTheNewOneUntilConfirmed) {
    server->GetScenario() = local::Scenario::FromJson({{"player", {{"town", {{"world", 2}, {"town", 2}}}}}});
    std::string token = Login("wren");
    int seq = 10;
    struct Entered {
        int world = 0, towns = 0, opened = 0;
        bool announced = false, pushBeforeResponse = false;
    };
    auto enter = [&](Enum::WorldType wanted) {
        World::EnterWorldReq req;
        req.set_worldtype(wanted);
        Reply r = Send(req, ++seq, "wren", token);
        EXPECT_EQ(r.error, Error::OK);
        Entered out;
        bool seenPush = false;
        for (auto& [code, bytes] : r.messages) {
            if (code == GetMsgCode<World::WorldSyncPush>()) {
                World::WorldSyncPush push;
                push.ParseFromString(bytes);
                out.world = push.world().worldtype();
                out.towns = push.world().towns_size();
                out.opened = push.openedworldtype();
                seenPush = true;
            }
            if (code == GetMsgCode<World::NewWorldNotiPush>()) out.announced = true;
            if (code == GetMsgCode<World::EnterWorldRes>()) out.pushBeforeResponse = seenPush;
        }
        return out;
    };
    Entered first = enter(Enum::WORLD_USER_LAST);
    EXPECT_EQ(first.world, 2);
    EXPECT_EQ(first.towns, 2);
    EXPECT_EQ(first.opened, 2);
    EXPECT_TRUE(first.pushBeforeResponse);
    EXPECT_TRUE(first.announced);
    Entered back = enter(Enum::WORLD_1);
    EXPECT_EQ(back.world, 1);
    EXPECT_EQ(back.towns, 9);
    EXPECT_EQ(back.opened, 2);
    // The return from a stage asks for the last world.
    EXPECT_EQ(enter(Enum::WORLD_USER_LAST).world, 1);
    EXPECT_EQ(Send(World::ConfirmNewWorldReq(), ++seq, "wren", token).error, Error::OK);
    EXPECT_FALSE(enter(Enum::WORLD_USER_LAST).announced);
}

// A quest report on a player whose state lacks the keys it fills in (the purse, the articles)
// records the quest on the list it read: the player is an insertion-ordered map, so a key
// added after a reference was taken moves the list under it.
TEST_F(ServerTest, AQuestReportOnAPlayerWithoutAPurseOrArticlesRecordsTheQuest) {
    server->GetScenario() =
        local::Scenario::FromJson({{"player", {{"quests", local::Json::array()}, {"purse", nullptr}}}});
    std::string token = Login("alice");
    {
        // The login may fill the purse in again: take it away from the stored player.
        local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
        s.Bind(1, "alice");
        ASSERT_TRUE(s.Step());
        local::Json state = local::Json::parse(s.Text(0));
        state.erase("purse");
        state.erase("articles");
        local::Statement u(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = ?");
        u.Bind(1, state.dump()).Bind(2, "alice").Run();
    }
    Mission::CompleteQuestReq req;
    req.set_worldtype(static_cast<Enum::WorldType>(1));
    req.set_towntype(static_cast<Enum::TownType>(1));
    req.set_questid(101);
    req.set_questsubid(1010102);
    req.add_articles()->set_articleid(7);
    Reply r = Send(req, 2, "alice", token);
    EXPECT_EQ(r.error, Error::OK);
    local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
    s.Bind(1, "alice");
    ASSERT_TRUE(s.Step());
    const local::Json state = local::Json::parse(s.Text(0));
    ASSERT_TRUE(state["quests"].is_array());
    ASSERT_EQ(state["quests"].size(), 1u);
    EXPECT_EQ(state["quests"][0].value("quest", 0), 1010102);
    EXPECT_TRUE(state["articles"].contains("7"));
}

// Stages added to the game since the lobby last announced them (50 then, 60 now) are new at
// the next town entry and only there; a clear adds none. The treasure basket climbs a step
// with each clear, gives its bonus to the next start, and falls back when a stage is failed.
TEST_F(ServerTest, TheTownEntryAnnouncesAddedStagesOnceAndTheBasketClimbsAndFalls) {
    server->GetScenario() = local::Scenario::FromJson(
        {{"player", {{"stage", 25}, {"stagesAnnounced", 50}, {"mainStageCount", 60}, {"purse", {{"hp", 5}}}}},
         {"events", {{{"type", "TREASURE_BASKET"}, {"lessThanStageNo", 40}}}}});
    std::string token = Login("bea");
    int32_t seq = 10;
    auto find = [](const Reply& r, auto& out) {
        bool found = false;
        for (auto& [code, bytes] : r.messages)
            if (code == GetMsgCode<std::decay_t<decltype(out)>>()) found = out.ParseFromString(bytes);
        return found;
    };
    auto enterIsNew = [&] {
        Game::MainStageSyncPush sync;
        EXPECT_TRUE(find(Send(World::EnterWorldReq(), ++seq, "bea", token), sync));
        return sync.isnew();
    };
    auto readyStep = [&](int stage) {
        Game::ReadyMainStageReq ready;
        ready.set_stageno(stage);
        Event::TreasureBasketEvent_ReadyPush basket;
        EXPECT_TRUE(find(Send(ready, ++seq, "bea", token), basket));
        EXPECT_EQ(basket.lessthanstageno(), 40);
        return basket.curstep();
    };
    // Starts the stage; the bonus step it brings (0: none) and the play's id.
    auto start = [&](int stage) {
        Game::StartMainStageReq req;
        req.set_stageno(stage);
        Reply r = Send(req, ++seq, "bea", token);
        Game::StartMainStageRes res;
        EXPECT_TRUE(find(r, res));
        Event::TreasureBasketEvent_ActivePush active;
        return std::make_pair(find(r, active) ? active.curstep() : 0, res.stageuid());
    };
    auto clear = [&](int stage, int64_t uid) {
        Game::ClearMainStageReq req;
        req.set_stageno(stage);
        req.set_stageuid(uid);
        EXPECT_EQ(Send(req, ++seq, "bea", token).error, Error::OK);
    };

    EXPECT_TRUE(enterIsNew());
    EXPECT_FALSE(enterIsNew());
    EXPECT_EQ(readyStep(25), 0);
    auto [bonus, uid] = start(25);
    EXPECT_EQ(bonus, 0);
    clear(25, uid);
    EXPECT_FALSE(enterIsNew());
    EXPECT_EQ(readyStep(26), 1);
    std::tie(bonus, uid) = start(26);
    EXPECT_EQ(bonus, 1);
    Game::FailMainStageReq fail;
    fail.set_stageno(26);
    fail.set_stageuid(uid);
    EXPECT_EQ(Send(fail, ++seq, "bea", token).error, Error::OK);
    EXPECT_EQ(readyStep(26), 0);
    // A replay of a cleared stage opens nothing.
    std::tie(bonus, uid) = start(25);
    clear(25, uid);
    EXPECT_FALSE(enterIsNew());
    EXPECT_EQ(readyStep(26), 1);
}

namespace {

std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& dir, const std::string& name) {
    std::vector<std::filesystem::path> found;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0) found.push_back(entry.path());
    return found;
}

}  // namespace

// Whatever the database file holds, the server starts; a damaged file is set aside under a
// name that says so, the players it still holds are kept, and the next login hears of it.
TEST_F(ServerTest, ADamagedDatabaseIsSetAsideAndTheNextLoginHearsOfIt) {
    enum class Damage { Garbage, Empty, NoPlayersTable, LastPagesTrashed };
    struct Case {
        const char* what;
        Damage damage;
        bool aliceKept;
    };
    const Case cases[] = {
        {"not a database", Damage::Garbage, false},
        {"an empty file", Damage::Empty, false},
        {"no players table", Damage::NoPlayersTable, false},
        {"its last pages overwritten", Damage::LastPagesTrashed, true},
    };
    for (const Case& c : cases) {
        server.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto file = dir / "server.db";
        if (c.damage == Damage::LastPagesTrashed) {
            Open();
            std::string token = Login("alice");
            Send(Tutorial::TutoFirstZeroHPReq(), 2, "alice", token);
            // Stored replies fill the pages after the players'.
            for (int seq = 3; seq < 40; ++seq) Send(Tutorial::TutoFirstZeroHPReq(), seq, "alice", token);
            server->GetDatabase().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
            server.reset();
            const auto size = std::filesystem::file_size(file);
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(static_cast<std::streamoff>(size - 3 * 4096));
            out << std::string(3 * 4096, '\x5a');
        } else if (c.damage == Damage::NoPlayersTable) {
            local::Database other(file.string());
            other.Exec("CREATE TABLE notes (text TEXT)");
        } else {
            std::ofstream(file, std::ios::binary) << (c.damage == Damage::Garbage ? "\x13\x37 not a database" : "");
        }

        ASSERT_NO_THROW(Open()) << c.what;
        EXPECT_EQ(SetAsideFiles(dir, "server.db").size(), 1u) << c.what;
        EXPECT_EQ(Gems("alice"), c.aliceKept ? 380 : -1) << c.what;
        Reply r = Send(LoginOf("alice"), 50, "alice", "");
        EXPECT_EQ(r.error, Error::RES_ERROR) << c.what;
        EXPECT_EQ(r.errorKey, c.aliceKept ? "text_save_set_aside_kept" : "text_save_set_aside_new") << c.what;
        ASSERT_EQ(r.messages.size(), 1u) << c.what;  // the login itself went through
        // Told once; the server goes on from the new file across a restart.
        EXPECT_EQ(Send(LoginOf("alice"), 51, "alice", "").error, Error::OK) << c.what;
        Open();
        EXPECT_EQ(SetAsideFiles(dir, "server.db").size(), 1u) << c.what;
        EXPECT_EQ(Send(LoginOf("alice"), 52, "alice", "").error, Error::OK) << c.what;
    }
}

// A file of another shape passes SQLite's check but not the server's: a table it reads that is
// a view, lacks a column or the key it writes by, or refuses the rows it writes locks every
// player out, so it is damage like any other. The file is set aside, each player whose key and
// state still read is kept, the next login hears of it, and the new file takes the writes.
TEST_F(ServerTest, ADatabaseOfAnotherShapeIsSetAsideWithThePlayersThatStillRead) {
    constexpr const char* kAlice = R"('alice', 'tok', '{"purse": {"gem": 7}}', 1)";
    struct Case {
        const char* what;
        std::string sql;
        bool setAside, aliceKept;
    };
    const Case cases[] = {
        {"a renamed token column",
         "CREATE TABLE players (user_key TEXT PRIMARY KEY, tok TEXT, state TEXT NOT NULL, created INTEGER);"
         "INSERT INTO players VALUES (" +
             std::string(kAlice) + ")",
         true, true},
        {"no creation time",
         "CREATE TABLE players (user_key TEXT PRIMARY KEY, token TEXT, state TEXT NOT NULL);"
         "INSERT INTO players VALUES ('alice', 'tok', '{\"purse\": {\"gem\": 7}}')",
         true, true},
        {"a renamed state column",
         "CREATE TABLE players (user_key TEXT PRIMARY KEY, token TEXT, save TEXT, created INTEGER);"
         "INSERT INTO players VALUES (" +
             std::string(kAlice) + ")",
         true, false},
        {"a view in place of the players",
         "CREATE TABLE kept (user_key TEXT, token TEXT, state TEXT, created INTEGER);"
         "INSERT INTO kept VALUES (" +
             std::string(kAlice) + "); CREATE VIEW players AS SELECT * FROM kept",
         true, true},
        {"a view in place of the stored replies",
         "CREATE TABLE players (user_key TEXT PRIMARY KEY, token TEXT, state TEXT NOT NULL, created INTEGER);"
         "INSERT INTO players VALUES (" +
             std::string(kAlice) +
             ");"
             "CREATE VIEW replies AS SELECT 1 AS user_key, 1 AS code, 1 AS seq, 1 AS frame_hash, 1 AS reply, 1 AS at",
         true, true},
        {"players without their key",
         "CREATE TABLE players (user_key TEXT, token TEXT, state TEXT NOT NULL, created INTEGER);"
         "INSERT INTO players VALUES (" +
             std::string(kAlice) + ")",
         true, true},
        {"a column of its own that refuses a row without it",
         "CREATE TABLE players (user_key TEXT PRIMARY KEY, token TEXT, state TEXT NOT NULL, created INTEGER,"
         " region TEXT NOT NULL); INSERT INTO players VALUES (" +
             std::string(kAlice) + ", 'north')",
         true, true},
        {"stored replies without row ids",
         "CREATE TABLE players (user_key TEXT PRIMARY KEY, token TEXT, state TEXT NOT NULL, created INTEGER);"
         "INSERT INTO players VALUES (" +
             std::string(kAlice) +
             ");"
             "CREATE TABLE replies (user_key TEXT NOT NULL, code INTEGER NOT NULL, seq INTEGER NOT NULL,"
             " frame_hash BLOB NOT NULL, reply BLOB NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (user_key, code, seq))"
             " WITHOUT ROWID",
         true, true},
        // What the server does not read may differ: an added column it may leave out, looser types.
        {"a column of its own with a default",
         "CREATE TABLE players (user_key PRIMARY KEY, token, state, created, region TEXT NOT NULL DEFAULT 'x');"
         "INSERT INTO players (user_key, token, state, created) VALUES (" +
             std::string(kAlice) + ")",
         false, true},
    };
    for (const Case& c : cases) {
        server.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            local::Database file((dir / "server.db").string());
            file.Exec(c.sql.c_str());
        }
        ASSERT_NO_THROW(Open()) << c.what;
        EXPECT_EQ(SetAsideFiles(dir, "server.db").size(), c.setAside ? 1u : 0u) << c.what;
        EXPECT_EQ(Gems("alice"), c.aliceKept ? 7 : -1) << c.what;
        Reply r = Send(LoginOf("alice"), 50, "alice", "");
        EXPECT_EQ(r.error, c.setAside ? Error::RES_ERROR : Error::OK) << c.what;
        if (c.setAside)
            EXPECT_EQ(r.errorKey, c.aliceKept ? "text_save_set_aside_kept" : "text_save_set_aside_new") << c.what;
        // The player goes on: logged in, a grant stored and a repeated frame answered from the
        // stored replies.
        const std::string token = Login("alice", 51);
        Send(Tutorial::TutoFirstZeroHPReq(), 52, "alice", token);
        EXPECT_EQ(Send(Tutorial::TutoFirstZeroHPReq(), 52, "alice", token).error, Error::OK) << c.what;
        EXPECT_EQ(Gems("alice"), (c.aliceKept ? 7 : 0) + 10) << c.what;
    }
}

// A record that cannot be read is set aside (and kept) alone: its player is told and starts
// again, the other players go on. "Cannot be read" is the file's word or the rules': a
// record whose fields are of another kind than the rules keep is found at its first read; one
// whose deeper fields only the world entry cannot read would refuse it for ever.
TEST_F(ServerTest, AnUnreadablePlayerRecordIsSetAsideAndThePlayerToldOnce) {
    struct Case {
        const char* what;
        const char* state;
        bool worldEntryFindsIt;  // the login reads it: the world entry tells the player on the way back
    };
    const Case cases[] = {
        {"not JSON", R"({"purse": {"gem": 4)", false},
        {"not an object", "[1, 2, 3]", false},
        {"a field the login reads", R"({"oaStatus": "yes"})", false},
        {"a number for the town", R"({"town": 7})", false},
        {"a list for the purse", R"({"purse": [1, 2], "stage": 3})", false},
        {"an object for the characters", R"({"characters": {"uuid": 1}})", false},
        {"a number no integer holds", R"({"mails": [{"type": "DIRECT", "remainMillis": 1.8e22}]})", false},
        {"a field within the town the world entry reads", R"({"town": {"world": "two"}})", true},
    };
    int32_t seq = 10;
    for (const Case& c : cases) {
        Login("alice", ++seq);
        std::string bobToken = Login("bob", ++seq);
        Send(Tutorial::TutoFirstZeroHPReq(), ++seq, "bob", bobToken);
        const int bobGems = Gems("bob");
        {
            local::Statement s(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = 'alice'");
            s.Bind(1, std::string(c.state)).Run();
        }
        World::EnterWorldReq enter;
        Auth::LoginRes res;
        if (c.worldEntryFindsIt) {
            // Sent back to the login in the words of the set-aside, not a bare failure; the
            // login that follows starts afresh and tells nothing twice.
            const std::string token = Login("alice", ++seq);
            Reply back = Send(enter, ++seq, "alice", token);
            EXPECT_EQ(back.error, Error::NOT_EXIST_USER_KEY) << c.what;
            EXPECT_EQ(back.errorKey, "text_save_set_aside_new") << c.what;
            res.set_token(Login("alice", ++seq));
        } else {
            Reply r = Send(LoginOf("alice"), ++seq, "alice", "");
            EXPECT_EQ(r.error, Error::RES_ERROR) << c.what;
            EXPECT_EQ(r.errorKey, "text_save_set_aside_new") << c.what;
            ASSERT_EQ(r.messages.size(), 1u) << c.what;
            res.ParseFromString(r.messages[0].second);
        }
        EXPECT_EQ(Send(enter, ++seq, "alice", res.token()).error, Error::OK) << c.what;
        EXPECT_EQ(Send(LoginOf("alice"), ++seq, "alice", "").error, Error::OK) << c.what;
        {
            local::Statement s(server->GetDatabase(), "SELECT state FROM set_aside WHERE user_key = 'alice'");
            ASSERT_TRUE(s.Step()) << c.what;
            // Word for word; the login before the world entry had written its own fields into it.
            EXPECT_NE(s.Text(0).find(c.worldEntryFindsIt ? R"("town":{"world":"two"})" : c.state), std::string::npos)
                << c.what;
        }
        server->GetDatabase().Exec("DELETE FROM set_aside");
        EXPECT_EQ(Gems("bob"), bobGems) << c.what;
        EXPECT_EQ(Send(LoginOf("bob"), ++seq, "bob", "").error, Error::OK) << c.what;
    }
}

// A database that cannot grow (no room left on the disk) is told as what it is, as a
// retryable error that changed nothing, and the request goes through once there is room.
TEST_F(ServerTest, ADiskWithNoRoomIsToldAsSuchAndTheRequestRunsOnceThereIsRoom) {
    std::string token = Login("alice");
    auto& db = server->GetDatabase();
    // A player as large as a few pages, and a file that may grow no further.
    local::Statement grow(db, "UPDATE players SET state = json_set(state, '$.note', ?) WHERE user_key = 'alice'");
    grow.Bind(1, std::string(6000, 'n')).Run();
    db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    local::Statement pages(db, "PRAGMA page_count");
    ASSERT_TRUE(pages.Step());
    const std::string full = "PRAGMA max_page_count = " + std::to_string(pages.Int(0));
    db.Exec(full.c_str());
    Reply r;
    int32_t seq = 2;
    for (int i = 0; i < 50 && r.error != Error::ERROR; ++i)
        r = Send(Tutorial::TutoFirstZeroHPReq(), ++seq, "alice", token);
    ASSERT_EQ(r.error, Error::ERROR);
    EXPECT_EQ(r.errorKey, "text_server_disk_full");
    EXPECT_TRUE(r.messages.empty());
    const int gems = Gems("alice");
    db.Exec("PRAGMA max_page_count = 1073741823");
    EXPECT_EQ(Send(Tutorial::TutoFirstZeroHPReq(), seq, "alice", token).error, Error::OK);
    EXPECT_EQ(Gems("alice"), gems + 10);
}

// The special package: each pack sold once (the free one too), gems charged for the others,
// the reward given once and only after all three, the lobby's button and the notice kept until
// then; a package enter answers while its event runs.
TEST_F(ServerTest, TheSpecialPackageSellsEachPackOnceAndGivesItsRewardOnceAfterAllThree) {
    server->GetScenario() = local::Scenario::FromJson(
        {{"player", {{"purse", {{"gem", 80}}}}},
         {"events",
          {{{"type", "SPECIAL_PACKAGE"},
            {"pushes", {{{"type", "Velmor.Event.SpecialPackageEvent_PopupNotiPush"}, {"on", {"enter"}}}}}},
           {{"type", "ACHIEVE_STAGE_PACKAGE"}, {"stageNo", 120}}}}});
    std::string token = Login("finn");
    int32_t seq = 10;
    // What the town entry tells of the package: its lobby button and its notice.
    auto entry = [&] {
        bool button = false, notice = false;
        for (auto& [code, bytes] : Send(World::EnterWorldReq(), seq++, "finn", token).messages) {
            if (code == GetMsgCode<Event::EventIconSyncPush>()) {
                Event::EventIconSyncPush icons;
                icons.ParseFromString(bytes);
                for (const auto& icon : icons.eventicons())
                    button = button || icon.eventtype() == Enum::SPECIAL_PACKAGE;
            }
            notice = notice || code == GetMsgCode<Event::SpecialPackageEvent_PopupNotiPush>();
        }
        return std::make_pair(button, notice);
    };
    EXPECT_EQ(entry(), std::make_pair(true, true));
    Reply entered = Send(Event::SpecialPackageEvent_EnterReq(), seq++, "finn", token);
    ASSERT_EQ(entered.error, Error::OK);
    Event::SpecialPackageEvent_EnterRes offer;
    offer.ParseFromString(entered.messages.back().second);
    ASSERT_EQ(offer.products_size(), 4);
    EXPECT_EQ(offer.purchasedcnt(), 0);
    EXPECT_EQ(offer.products(0).costgem(), 0);
    EXPECT_GT(offer.period().remainmills(), 0);

    auto buy = [&](int slot) {
        Event::SpecialPackageEvent_BuyReq req;
        req.set_productno(offer.products(slot).productno());
        return Send(req, seq++, "finn", token);
    };
    EXPECT_EQ(Send(Event::SpecialPackageEvent_RewardReq(), seq++, "finn", token).error, Error::INVALID_PRODUCT);
    struct Case {
        int slot;
        Error::ErrorCode error;
        int gemsAfter;
    };
    const int second = offer.products(1).costgem(), third = offer.products(2).costgem();
    const Case cases[] = {
        {0, Error::OK, 80},
        {0, Error::ALREADY_BUY_PRODUCT, 80},
        {1, Error::OK, 80 - second},
        {2, Error::NOT_ENOUGH_GEM, 80 - second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(buy(c.slot).error, c.error);
        EXPECT_EQ(Gems("finn"), c.gemsAfter);
    }
    {
        local::Statement s(server->GetDatabase(),
                           "UPDATE players SET state = json_set(state, '$.purse.gem', ?) "
                           "WHERE user_key = ?");
        s.Bind(1, static_cast<int64_t>(third));
        s.Bind(2, std::string("finn"));
        s.Step();
    }
    Reply last = buy(2);
    ASSERT_EQ(last.error, Error::OK);
    Event::SpecialPackageEvent_BuyRes bought;
    bought.ParseFromString(last.messages.back().second);
    EXPECT_EQ(bought.purchasedcnt(), 3);
    EXPECT_EQ(Gems("finn"), 0);
    EXPECT_EQ(entry(), std::make_pair(true, true));  // the bonus still waits

    Reply reward = Send(Event::SpecialPackageEvent_RewardReq(), seq++, "finn", token);
    ASSERT_EQ(reward.error, Error::OK);
    Event::SpecialPackageEvent_RewardRes given;
    given.ParseFromString(reward.messages.back().second);
    EXPECT_EQ(Gems("finn"), given.reward().itemtype() == Enum::GEM_ITEM ? given.reward().itemqty() : 0);
    EXPECT_EQ(Send(Event::SpecialPackageEvent_RewardReq(), seq++, "finn", token).error, Error::ALREADY_REWARDED);
    EXPECT_EQ(entry(), std::make_pair(false, false));

    Reply stage = Send(Event::AchieveStagePackageEvent_EnterReq(), seq++, "finn", token);
    ASSERT_EQ(stage.error, Error::OK);
    Event::AchieveStagePackageEvent_EnterRes stageRes;
    stageRes.ParseFromString(stage.messages.back().second);
    EXPECT_EQ(stageRes.stageno(), 120);
    EXPECT_EQ(Send(Event::PuzzleCheerUpPackageEvent_EnterReq(), seq++, "finn", token).error, Error::EXPIRED_EVENT);
}

// The gem-priced bundles sell once a run and charge their price; the comeback welcome grants its
// notice's rewards once however often it is claimed; a step sale offers the step after the
// granted orders of its packages.
TEST_F(ServerTest, BundlesSellOnceTheComebackGrantsOnceAndAStepSaleFollowsTheGrantedOrders) {
    server->GetScenario() = local::Scenario::FromJson(
        {{"player", {{"purse", {{"gem", 90}}}}},
         {"events",
          {{{"type", "TIME_PASS_PACKAGE"}, {"costGem", 50}},
           {{"type", "COLLECT_MATERIALS_N_CREATE_SET_PACKAGE"}, {"costGem", 50}},
           {{"type", "ZAPRON_PACKAGE"}},
           {{"type", "COMEBACK_REWARD"},
            {"pushes",
             {{{"type", "Velmor.Event.ComebackRewardEvent_NotiPush"},
               {"on", {"enter"}},
               {"body", {{"rewards", {{{"itemType", "GEM_ITEM"}, {"itemSId", 1}, {"itemQty", 7}}}}}}}}}}}}});
    std::string token = Login("gina");
    int32_t seq = 10;
    struct Case {
        const google::protobuf::Message& req;
        Error::ErrorCode error;
        int gemsAfter;
    };
    const Event::TimePassPackageEvent_BuyReq timePass;
    const Event::CollectMaterialsNCreateSetPackageEvent_BuyReq dessert;
    const Event::ComebackRewardEvent_RewardReq comeback;
    const Case cases[] = {
        {timePass, Error::OK, 40},
        {timePass, Error::ALREADY_BUY_PRODUCT, 40},
        {dessert, Error::NOT_ENOUGH_GEM, 40},
        {comeback, Error::OK, 47},
        {comeback, Error::OK, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.req.GetDescriptor()->name());
        EXPECT_EQ(Send(c.req, seq++, "gina", token).error, c.error);
        EXPECT_EQ(Gems("gina"), c.gemsAfter);
    }

    auto step = [&] {
        Reply r = Send(Event::ZapronPackageEvent_EnterReq(), seq++, "gina", token);
        Event::ZapronPackageEvent_EnterRes res;
        if (!r.messages.empty()) res.ParseFromString(r.messages.back().second);
        return std::make_pair(res.curstep(), res.packageid());
    };
    EXPECT_EQ(step(), std::make_pair(1, std::string("qzmvta_p1_21")));
    auto grant = [&](const char* order, const char* package, const char* state) {
        local::Statement s(server->GetDatabase(),
                           "UPDATE players SET state = json_set(state, ?, json(?)) WHERE user_key = ?");
        s.Bind(1, std::string("$.marketOrders.") + order);
        s.Bind(2, local::Json{{"packageId", package}, {"state", state}}.dump());
        s.Bind(3, std::string("gina"));
        s.Step();
    };
    grant("a", "qzmvta_p1_21", "granted");
    grant("b", "qzmvta_p1_22", "paid");  // paid, not yet granted: the step stays
    EXPECT_EQ(step(), std::make_pair(2, std::string("qzmvta_p1_22")));
    grant("b", "qzmvta_p1_22", "granted");
    grant("c", "qzmvta_p1_23", "granted");
    EXPECT_EQ(step().first, 3);
}
