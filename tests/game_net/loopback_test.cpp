// The request client against the local server and against scripted replies, over real
// HTTP on loopback: order of dispatch, the duplicate window, retries, time-outs and each
// error class.

#include <mutex>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Auth.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/System.pb.h"
#include "content/Tutorial.pb.h"
#include "local/server/handler.h"
#include "local/server/scenario.h"
#include "net_fixture.h"

using namespace Velmor;

namespace {

// A test handler: two pushes, then the response.
void ZeroHp(local::HandlerContext& ctx, const Tutorial::TutoFirstZeroHPReq&, Tutorial::TutoFirstZeroHPRes&) {
    // The client should see the pushes in the order of these AddPush calls, and the first test
    // expects its events in that same order. The response keeps its default values, because only
    // the moment of its arrival matters.
    System::NoticePush notice;
    notice.add_notices();
    ctx.AddPush(notice);
    System::MiniGameStatusPush status;
    status.set_ison(true);
    ctx.AddPush(status);
}
// The comma expression turns the registration into the initial value of a constant, so it happens
// during static initialisation and the handler is in place before a fixture starts the local
// server.
const bool registered = (local::Handlers::Replace(&ZeroHp), true);

// A message with nothing set serializes to zero bytes, which is why the scripted replies below can
// write {} as the body of a default LoginRes or push.
Bytes Serialized(const google::protobuf::Message& m) {
    std::string s = m.SerializeAsString();
    return Bytes(s.begin(), s.end());
}

// Takes a plain number rather than the enum, so that a test can send a code picked for its bits,
// such as 0x100, as well as a named one. Only the code is filled in; the text key stays empty.
Bytes ErrorBlock(int32_t code) {
    Error::ErrorDetail detail;
    detail.set_errcode(static_cast<Error::ErrorCode>(code));
    return Serialized(detail);
}

// Has no behaviour of its own. It gives callbacks an owner whose lifetime a test can end by
// destroying its node.
struct Owner : engine::Component {};

}  // namespace

TEST_F(NetTest, PushesRunBeforeTheResponseAndInputIsLockedWhileSending) {
    Login("player-1");
    net->RegisterPushDispatcher<System::NoticePush>(
        Push<System::NoticePush>::Dispatch([this](const System::NoticePush&) { events.push_back("notice"); }));
    net->RegisterPushDispatcher<System::MiniGameStatusPush>(Push<System::MiniGameStatusPush>::Dispatch(
        [this](const System::MiniGameStatusPush& p) { events.push_back(p.ison() ? "minigame on" : "off"); }));
    int lockedDuringSend = 0;
    net->Request<Tutorial::TutoFirstZeroHPRes>(
        Tutorial::TutoFirstZeroHPReq(),
        Response<Tutorial::TutoFirstZeroHPRes>::Dispatch(
            [&](const Tutorial::TutoFirstZeroHPRes&) { events.push_back("response"); }));
    // One frame lets the send loop pick the request up. The lock count has to be read here,
    // between sending and handling the reply, because it is back at zero once Idle returns.
    Frames(1);
    lockedDuringSend = inputLocks;
    ASSERT_TRUE(Idle());
    // One lock during the send and zero afterwards show that locking and unlocking are paired; a
    // second lock or a missed unlock would change one of the two numbers.
    EXPECT_EQ(lockedDuringSend, 1);
    EXPECT_EQ(inputLocks, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"notice", "minigame on", "response"}));
}

// A push nobody registered is logged by name and dropped, a callback that fails is logged,
// and the reply's other messages are handled all the same: each push of a type in turn.
TEST_F(NetTest, AnUnclaimedOrFailingPushLeavesTheRestOfTheReply) {
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        System::NoticePush one, two;
        one.add_notices();
        two.add_notices();
        two.add_notices();
        // The order matters: the unclaimed push comes first and the failing one second, so each
        // problem still has messages behind it that must be handled. The two NoticePush bodies
        // differ in their number of notices, which lets the callback tell them apart.
        std::vector<CodedMessage> messages = {{GetMsgCode<Item::GemInventorySyncPush>(), {}},
                                              {GetMsgCode<System::NoticePush>(), Serialized(one)},
                                              {GetMsgCode<System::NoticePush>(), Serialized(two)},
                                              {GetMsgCode<Auth::LoginRes>(), {}}};
        FakeServer::Reply(res, BuildReplyFrame(code, frame.msgSeq, messages, {}));
    });
    net->SetURL(fake.Url());
    net->RegisterPushDispatcher<System::NoticePush>(
        Push<System::NoticePush>::Dispatch([this](const System::NoticePush& push) {
            // The event is recorded before the throw, so "notice 1" appears even though its
            // callback fails. The second push carries two notices, does not throw, and proves that
            // the dispatcher is still registered after the failure.
            events.push_back("notice " + std::to_string(push.notices_size()));
            if (push.notices_size() == 1) throw std::runtime_error("broken notice");
        }));
    std::vector<std::string> errors;
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level >= engine::LogLevel::Error) errors.emplace_back(text);
    });
    expectedExceptions = 1;  // the failing callback, caught and logged
    net->Request<Auth::LoginRes>(Auth::LoginReq(), Record<Auth::LoginRes>("login"), Ended("login"));
    ASSERT_TRUE(Idle());
    // The sink holds a reference to the local vector, so it is removed before the vector goes out
    // of scope, and before the checks read it.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(events, (std::vector<std::string>{"notice 1", "notice 2", "login"}));
    // Compared as a whole line, with the code and the full message name, and expected exactly
    // once: the same reply holds two claimed pushes that must not be reported this way.
    const std::string unclaimed =
        fmt::format("not registered dispatcher - msgCode: {}, msgName: {}", GetMsgCode<Item::GemInventorySyncPush>(),
                    "Velmor.Item.GemInventorySyncPush");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), unclaimed), 1);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) { return line.find("broken notice") != std::string::npos; }),
              1);
}

TEST_F(NetTest, RequestsGoOneAtATimeAndADuplicateIsDropped) {
    Login("player-2");
    net->Request<System::GetAllOptionRes>(System::GetAllOptionReq(), Record<System::GetAllOptionRes>("options"));
    // The same empty request again, well inside the two seconds that SetUp passes to
    // SetDupMsgIgnoreSec. It is refused through its own end callback, not merged with the first
    // one, so its response callback stays silent.
    net->Request<System::GetAllOptionRes>(System::GetAllOptionReq(), Record<System::GetAllOptionRes>("options again"),
                                          Ended("options again"));
    System::SetProfilePublicOptionReq set;
    set.set_isprofilepublic(false);
    // A request of another type in the same window is not a duplicate. It waits its turn and is
    // answered after the options.
    net->Request<System::SetProfilePublicOptionRes>(set, Record<System::SetProfilePublicOptionRes>("set"));
    ASSERT_TRUE(Idle());
    // The duplicate's end stands first because it is reported without waiting for the server,
    // while "options" needs a full round trip.
    EXPECT_EQ(events, (std::vector<std::string>{"options again ended: duplicate", "options", "set"}));
}

TEST_F(NetTest, EachErrorClassTakesItsHandlerAndTreatsTheQueueAccordingly) {
    struct Case {
        const char* name;
        const char* error;
        // Handed to the fixture's retryAnswers, one entry for each time the player is asked. An
        // empty list means that no question is expected; if one came, the fixture would answer no.
        std::deque<bool> answers;
        std::vector<std::string> expected;
        uint64_t unanswered;  // the requests counted as ended without their response
    };
    const std::string fatal = std::to_string(Error::INVALID_SESSION), plain = std::to_string(Error::NOT_ENOUGH_GEM),
                      retry = std::to_string(Error::ERROR);
    // Both requests are queued before the first is answered, so the fate of "resume" shows what
    // happened to the queue. After a fatal error or a declined retry it ends as cleared, after a
    // plain error it still runs, and after an accepted retry both are answered.
    const Case cases[] = {
        {"fatal clears the queue",
         "INVALID_SESSION",
         {},
         {"fatal " + fatal + " KEY", "options ended: error", "resume ended: cleared"},
         2},
        {"plain drops the request and keeps the rest",
         "NOT_ENOUGH_GEM",
         {},
         {"plain " + plain + " KEY", "options ended: error", "resume"},
         1},
        {"retryable resent on retry", "ERROR", {true}, {"retryable " + retry + " KEY", "options", "resume"}, 0},
        {"retryable given up clears",
         "ERROR",
         {false},
         {"retryable " + retry + " KEY", "options ended: error", "resume ended: cleared"},
         2},
    };
    Login("player-3");
    // All cases share one login, one server and one manager, so the events, the answers and the
    // scenario are set anew each time round. No case expects a duplicate, although each sends the
    // same two requests as the one before.
    for (const Case& c : cases) {
        events.clear();
        retryAnswers = c.answers;
        // The error is given once only. In the retry case the first attempt therefore fails with
        // it and the resent request gets its normal answer, which puts "options" after the
        // "retryable" event.
        server->GetScenario() = local::Scenario::FromJson(
            {{"errors",
              {{{"request", "Velmor.System.GetAllOptionReq"}, {"error", c.error}, {"key", "KEY"}, {"times", 1}}}}});
        // The counter keeps growing over the manager's life, so each case compares the difference.
        // In the fatal case it is 2: one request ended by the error and one cleared behind it.
        const uint64_t unansweredBefore = net->UnansweredCount();
        net->Request<System::GetAllOptionRes>(System::GetAllOptionReq(), Record<System::GetAllOptionRes>("options"),
                                              Ended("options"));
        net->Request<System::ResumeRes>(System::ResumeReq(), Record<System::ResumeRes>("resume"), Ended("resume"));
        ASSERT_TRUE(Idle()) << c.name;
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_EQ(net->UnansweredCount() - unansweredBefore, c.unanswered) << c.name;
        EXPECT_EQ(inputLocks, 0) << c.name;
    }
}

// The mailbox answers; a receipt of a mail that is not there is a plain refusal (shown with
// its code) that ends only its own request.
TEST_F(NetTest, TheMailboxAnswersAndARefusedReceiptEndsOnlyItself) {
    Login("player-6");
    Mail::ReceiveMailReq missing;
    missing.set_mailid(987654);
    // The refusal is told in the log as the reply's error block, by name, not as an error.
    std::vector<std::pair<engine::LogLevel, std::string>> told;
    // Keeps only the lines that start with the error block's prefix, whatever their level, so that
    // the check on the level below can fail if the refusal is logged as something other than Info.
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (text.starts_with("[response] error")) told.emplace_back(level, text);
    });
    net->Request<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq(), Record<Mail::EnterMailBoxRes>("mail"), Ended("mail"));
    net->Request<Mail::ReceiveMailRes>(missing, Record<Mail::ReceiveMailRes>("receive"), Ended("receive"));
    // Queued behind the refused receipt on purpose: its "options" event shows that a plain error
    // does not hold up or clear what follows.
    net->Request<System::GetAllOptionRes>(System::GetAllOptionReq(), Record<System::GetAllOptionRes>("options"));
    ASSERT_TRUE(Idle());
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, engine::LogLevel::Info);
    EXPECT_EQ(told[0].second, "[response] error - errCode:INVALID_MAIL_ID, errMsgKey:TEXT_SVR_ERR_INVALID_MAIL_ID");
    // The error callback runs before the request's own end callback, so the "plain" entry comes
    // ahead of "receive ended: error".
    EXPECT_EQ(events, (std::vector<std::string>{
                          "mail", "plain " + std::to_string(Error::INVALID_MAIL_ID) + " TEXT_SVR_ERR_INVALID_MAIL_ID",
                          "receive ended: error", "options"}));
    EXPECT_EQ(inputLocks, 0);
}

TEST_F(NetTest, ADeadCallersCallbacksAreSkipped) {
    Login("player-5");
    auto* owner = Root("Screen")->AddComponent<Owner>();
    bool called = false;
    // Both callbacks are bound to the owner, and both set the same flag, so the test fails if
    // either the response or the end of the request still reaches a destroyed caller.
    net->Request<System::GetAllOptionRes>(
        System::GetAllOptionReq(),
        Response<System::GetAllOptionRes>::Dispatch(owner, [&](const System::GetAllOptionRes&) { called = true; }),
        OnUnanswered(owner, [&](RequestEnd) { called = true; }));
    // No frame has run since the request was made, so the owner is already gone when the reply
    // comes to be handled. The request itself still runs to its end, which Idle waits for.
    engine::DestroyImmediate(owner->GetNode());
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(called);
}

TEST_F(NetTest, TimedOutAttemptsAreRetriedWithTheSameBytes) {
    // Atomic because the handler runs on the HTTP server's worker threads, and a timed-out attempt
    // can still be asleep there when the next one arrives.
    std::atomic<int> calls = 0;
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        // The request is given a time-out of 1 second, shorter than this 1.5 second sleep.
        // Attempts one and two therefore time out, and the third is answered at once, which makes
        // three bodies in all.
        if (++calls <= 2) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        FakeServer::Reply(res, BuildReplyFrame(code, frame.msgSeq, {{GetMsgCode<Auth::LoginRes>(), {}}}, {}));
    });
    net->SetURL(fake.Url());
    net->Request<Auth::LoginRes>(Auth::LoginReq(), 1, Record<Auth::LoginRes>("login"));
    ASSERT_TRUE(Idle(15));
    EXPECT_EQ(events, std::vector<std::string>{"login"});
    ASSERT_EQ(fake.Attempts(), 3u);
    // Equal bytes mean that the frame is built once and kept, sequence number included. A frame
    // built anew for each attempt could look like a different request to the server.
    EXPECT_EQ(fake.bodies[0], fake.bodies[1]);
    EXPECT_EQ(fake.bodies[0], fake.bodies[2]);
}

TEST_F(NetTest, ThreeAutomaticRetriesThenThePlayerIsAsked) {
    std::atomic<int> calls = 0;
    FakeServer fake([&](int32_t, const RequestFrame&, httplib::Response&) {
        ++calls;
        // Longer than the 1 second time-out on every call, so no attempt can succeed. The handler
        // writes no reply, since nobody would be waiting for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    });
    net->SetURL(fake.Url());
    net->Request<Auth::LoginRes>(Auth::LoginReq(), 1, Record<Auth::LoginRes>("login"), Ended("login"));
    // Four time-outs of 1 second and three waits of half a second already take about 5.5 seconds,
    // so the limit is raised above the default 10 to leave room on a slow machine.
    ASSERT_TRUE(Idle(20));
    // One first attempt and three automatic retries. With retryAnswers empty the fixture then
    // declines the question, so a fifth attempt never starts and the request ends with an error.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(events, (std::vector<std::string>{"retryable -1 TEXT_NET_ERR_RETRYABLE_ERROR", "login ended: error"}));
    EXPECT_EQ(systemMessages, std::vector<std::string>{"NetErr:Request timeout[ResCode: 0]"});
}

TEST_F(NetTest, RefusedConnectionIsRetriedAutomatically) {
    net->SetURL("http://127.0.0.1:1/game");  // nothing listens on port 1
    net->Request<Auth::LoginRes>(Auth::LoginReq(), Record<Auth::LoginRes>("login"));
    // Taken before the first frame after the request, so the measured time covers the first
    // attempt and the waits between the retries.
    double start = engine::Time::Realtime();
    ASSERT_TRUE(Idle());
    EXPECT_GE(engine::Time::Realtime() - start, 1.5);  // three waits of half a second of frame time
    // A single system message means that the player was asked once, after the retries, and not
    // after each refused attempt. The middle of the text depends on the HTTP library, so only its
    // two ends are compared.
    ASSERT_EQ(systemMessages.size(), 1u);
    EXPECT_TRUE(systemMessages[0].starts_with("NetErr:")) << systemMessages[0];
    EXPECT_TRUE(systemMessages[0].ends_with("[ResCode: 0]")) << systemMessages[0];
}

TEST_F(NetTest, HttpErrorAsksAtOnceAndRetryResendsTheSameFrame) {
    std::atomic<int> calls = 0;
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        // Only the first attempt fails. Unlike a time-out, an HTTP status is an answer from the
        // server, and it goes straight to the player's question without the automatic retries.
        if (++calls == 1) {
            res.status = 500;
            return;
        }
        FakeServer::Reply(res, BuildReplyFrame(code, frame.msgSeq, {{GetMsgCode<Auth::LoginRes>(), {}}}, {}));
    });
    net->SetURL(fake.Url());
    retryAnswers = {true};
    net->Request<Auth::LoginRes>(Auth::LoginReq(), Record<Auth::LoginRes>("login"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(events, (std::vector<std::string>{"retryable -1 TEXT_NET_ERR_RETRYABLE_ERROR", "login"}));
    EXPECT_EQ(systemMessages, std::vector<std::string>{"HttpErr:HTTP/1.1 500[ResCode: 500]"});
    // Two attempts: the one that got the 500 and the one sent after the player said yes. Automatic
    // retries would have reached the server as well and made the number larger.
    ASSERT_EQ(fake.Attempts(), 2u);
    EXPECT_EQ(fake.bodies[0], fake.bodies[1]);
}

TEST_F(NetTest, RepliesThatLieAreCaught) {
    enum class Fault { Checksum, ChecksumOfAnError, Sequence, Truncated, WrongType, NoClassBit };
    struct Case {
        const char* name;
        Fault fault;
        std::vector<std::string> expected;
    };
    // Events show codes in decimal, so the hexadecimal values go through to_string: 0x1100008 is
    // expected as "fatal 17825800" and 0x1100001 as "fatal 17825793". Both are raised on the
    // client's side, as the fake never sends them.
    const Case cases[] = {
        // A reply that fails its checksum changes nothing: its response never runs, nor its error.
        {"bad checksum",
         Fault::Checksum,
         {"fatal " + std::to_string(0x1100008) + " TEXT_SVR_ERR_INVALID_ABUSE_PACKET", "login ended: error"}},
        {"bad checksum on a plain error",
         Fault::ChecksumOfAnError,
         {"fatal " + std::to_string(0x1100008) + " TEXT_SVR_ERR_INVALID_ABUSE_PACKET", "login ended: error"}},
        {"wrong sequence number",
         Fault::Sequence,
         {"fatal " + std::to_string(0x1100001) + " TEXT_SVR_ERR_INVALID_MSG_SEQ", "login ended: error"}},
        {"truncated reply counts as a failed transfer",
         Fault::Truncated,
         {"retryable -1 TEXT_NET_ERR_RETRYABLE_ERROR", "login ended: error"}},
        {"a response of another type and an unknown code", Fault::WrongType, {"login ended: no response"}},
        {"a code without class bits is a success", Fault::NoClassBit, {"login"}},
    };
    // Read by the handler on a server thread and changed only between requests, after Idle has
    // returned true for the one before.
    Fault current = Fault::Checksum;
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        std::vector<CodedMessage> messages = {{GetMsgCode<Auth::LoginRes>(), {}}};
        int32_t seq = frame.msgSeq;
        Bytes error;
        // Faults in the content go in before the frame is built, so its checksum still matches
        // them and the client has to notice the fault itself. The checksum and truncation faults
        // damage the finished bytes further down.
        if (current == Fault::Sequence) seq += 1;
        if (current == Fault::WrongType) messages = {{GetMsgCode<System::GetAllOptionRes>(), {}}, {424242, {1, 2}}};
        if (current == Fault::NoClassBit) error = ErrorBlock(0x100);
        if (current == Fault::ChecksumOfAnError) error = ErrorBlock(0x4100002);
        Bytes reply = BuildReplyFrame(code, seq, messages, error);
        // Flips one bit and keeps the length, so the checksum is what gives the reply away, not
        // its size.
        if (current == Fault::Checksum || current == Fault::ChecksumOfAnError) reply.back() ^= 1;
        if (current == Fault::Truncated) reply.resize(reply.size() - 6);
        FakeServer::Reply(res, reply);
    });
    net->SetURL(fake.Url());
    for (const Case& c : cases) {
        events.clear();
        current = c.fault;
        net->Request<Auth::LoginRes>(Auth::LoginReq(), Record<Auth::LoginRes>("login"), Ended("login"));
        ASSERT_TRUE(Idle()) << c.name;
        EXPECT_EQ(events, c.expected) << c.name;
    }
}

// A message without a code goes to the path "-1"; a request without a callback is sent all
// the same, and its response is only logged.
TEST_F(NetTest, ARequestWithoutCodeOrCallbackIsStillSent) {
    // Guards the list of codes, which the server's threads fill and the test thread reads at the
    // end.
    std::mutex mutex;
    std::vector<int32_t> codes;  // the paths posted to, in order
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            codes.push_back(code);
        }
        FakeServer::Reply(res, BuildReplyFrame(code, frame.msgSeq, {{GetMsgCode<Auth::LoginRes>(), {}}}, {}));
    });
    net->SetURL(fake.Url());
    std::vector<std::string> infos, errors;
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        (level >= engine::LogLevel::Error ? errors : infos).emplace_back(text);
    });
    // Struct::Notice is a plain data message with no message code, so the client has only -1 to
    // put in the path. The fake's route accepts the minus sign for this.
    Struct::Notice uncoded;
    uncoded.set_seq(7);
    net->Request<Auth::LoginRes>(uncoded, Record<Auth::LoginRes>("uncoded"));
    net->Request<Auth::LoginRes>(Auth::LoginReq());
    ASSERT_TRUE(Idle());
    engine::Log::RemoveSink(sink);
    std::lock_guard lock(mutex);
    EXPECT_EQ(codes, (std::vector<int32_t>{-1, GetMsgCode<Auth::LoginReq>()}));
    EXPECT_EQ(events, std::vector<std::string>{"uncoded"});
    // Two lines, one for each request: the response is logged whether or not a callback takes it.
    // Only the start is compared, as the rest of the line may hold the message's content.
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                            [](const std::string& line) {
                                return line.starts_with("[response] msg - name: Velmor.Auth.LoginRes");
                            }),
              2);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(NetTest, SlowTransferReportsOneDelayStartAndEnd) {
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        FakeServer::Reply(res, BuildReplyFrame(code, frame.msgSeq, {}, {}));
    });
    net->SetURL(fake.Url());
    // With the threshold at 0.1 seconds and the fake taking 0.4, the start is due during the
    // transfer and the end when it finishes.
    net->SetWaitBarTimeoutSec(0.1f);
    net->RegisterOnStartDelay(Error::OnStartDelay(
        [this](float elapsed, float timeout) { events.push_back("start " + std::to_string(timeout)); }));
    net->RegisterOnEndDelay(Error::OnEndDelay([this](float elapsed, float) { events.push_back("end"); }));
    net->Request<Auth::LoginRes>(Auth::LoginReq());
    ASSERT_TRUE(Idle());
    // Two more frames give the end of the delay time to be reported, and would also bring out a
    // second start or end.
    Frames(2);
    // The second argument of the start callback is the request time-out, 3 seconds from SetUp,
    // which to_string prints with six decimals.
    EXPECT_EQ(events, (std::vector<std::string>{"start 3.000000", "end"}));

    // A fast one reports neither.
    events.clear();
    // The fake still takes 400 milliseconds; what changes is the threshold, now far beyond the
    // time-out of a request, so it cannot be reached.
    net->SetWaitBarTimeoutSec(100);
    net->Request<Auth::LoginRes>(Auth::LoginReq());
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_TRUE(events.empty());
}

TEST(LogText, SecretsAreBlanked) {
    Auth::LoginReq req;
    req.set_ovvousertoken("platform-secret");
    req.set_appver("1.0.0");
    // The version must survive while the token is blanked, so a LogText that returned nothing at
    // all would fail too.
    std::string text = LogText(req);
    EXPECT_EQ(text.find("platform-secret"), std::string::npos) << text;
    EXPECT_NE(text.find("1.0.0"), std::string::npos) << text;
    Auth::LoginRes res;
    res.set_token("session-secret");
    EXPECT_EQ(LogText(res).find("session-secret"), std::string::npos);
    // Blanking may touch only the text. If it cleared the field in the message itself, the session
    // token would be lost as soon as a login response was logged.
    EXPECT_EQ(res.token(), "session-secret");
    System::ResumeReq resume;
    resume.set_ovvousertoken("refreshed-secret");
    EXPECT_EQ(LogText(resume).find("refreshed-secret"), std::string::npos);
}

TEST_F(NetTest, InstanceFindsTheLiveManagerOrMakesAPersistentOne) {
    EXPECT_EQ(&NetworkManager::Instance(), net);
    // From here on the fixture's net pointer is dangling and must not be used. TearDown does not
    // touch it.
    engine::DestroyImmediate(net->GetNode());
    Frames(1);
    NetworkManager& made = NetworkManager::Instance();
    EXPECT_EQ(made.GetNode()->Name(), "Velmor.NetworkManager (Singleton)");
    EXPECT_EQ(made.GetNode()->GetScene(), &engine::Scenes::Persistent());
    EXPECT_EQ(&NetworkManager::Instance(), &made);
}

// The restart to login clears the queue while a request may be in flight or waiting to be
// resent. Nothing of what comes back for it is handled (no push, no response, no error),
// it is not sent again, and the next session's requests go out as usual.
TEST_F(NetTest, ARequestClearedFromTheQueueHasNoReplyHandledAndIsNotResent) {
    struct Case {
        const char* name;
        bool refused;  // the transfer fails at once and waits for its automatic retry
    };
    const Case cases[] = {{"cleared in flight", false}, {"cleared while waiting to retry", true}};
    // Chooses between the two replies: the slow one for the request to be cleared, and a quick
    // plain one for the request of the next session.
    std::atomic<bool> slow = true;
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        std::vector<CodedMessage> messages;
        Bytes error;
        if (slow) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            // The slow reply carries a push, a fatal error and a response together, so whichever
            // of them was handled by mistake would leave its own entry in the events.
            messages.push_back({GetMsgCode<System::NoticePush>(), {}});
            error = ErrorBlock(Error::INVALID_SESSION);
        }
        messages.push_back({GetMsgCode<Auth::LoginRes>(), {}});
        FakeServer::Reply(res, BuildReplyFrame(code, frame.msgSeq, messages, error));
    });
    net->RegisterPushDispatcher<System::NoticePush>(
        Push<System::NoticePush>::Dispatch([this](const System::NoticePush&) { events.push_back("notice"); }));
    for (const Case& c : cases) {
        events.clear();
        slow = true;
        net->SetURL(c.refused ? "http://127.0.0.1:1/game" : fake.Url());  // nothing listens on port 1
        // The fake serves both cases and keeps counting, so the wait below compares with the
        // number at the start of the case.
        const size_t attempts = fake.Attempts();
        net->Request<Auth::LoginRes>(Auth::LoginReq(), Record<Auth::LoginRes>("old"), Ended("old"));
        // Clearing earlier would only remove a request that had not left yet. Waiting until the
        // fake has the body makes sure it is in flight; in the refused case the fake never sees
        // it.
        if (!c.refused) ASSERT_TRUE(RunUntil([&] { return fake.Attempts() > attempts; })) << c.name;
        Frames(1);
        net->ClearQueue();
        EXPECT_FALSE(net->IsSending()) << c.name;
        // The condition never holds, so this simply runs frames for 2.2 seconds: longer than the
        // 0.4 second reply and the 1.5 seconds of retry waits. The false result is expected and
        // ignored.
        RunUntil([] { return false; }, 2.2);  // the reply lands, or the retries would run out
        EXPECT_EQ(events, std::vector<std::string>{"old ended: cleared"}) << c.name;
        EXPECT_EQ(inputLocks, 0) << c.name;

        slow = false;
        net->SetURL(fake.Url());
        net->Request<Auth::LoginRes>(Auth::LoginReq(), Record<Auth::LoginRes>("next"), Ended("next"));
        ASSERT_TRUE(Idle()) << c.name;
        // The same LoginReq as the cleared one, yet it must be answered and not be dropped as a
        // duplicate.
        EXPECT_EQ(events, (std::vector<std::string>{"old ended: cleared", "next"})) << c.name;
    }
}

// A request asked ahead goes on the wire at once, but its reply waits, input free and the queue
// behind it, until its hold is released or let go; then it is read as any other.
TEST_F(NetTest, ARequestAskedAheadIsReadOnlyOnceItsHoldEnds) {
    FakeServer fake([&](int32_t code, const RequestFrame& frame, httplib::Response& res) {
        const int32_t response =
            code == GetMsgCode<Auth::LoginReq>() ? GetMsgCode<Auth::LoginRes>() : GetMsgCode<System::GetAllOptionRes>();
        // A push travels ahead of each response, to show that the hold keeps back the whole reply
        // and not just the response callback.
        FakeServer::Reply(
            res, BuildReplyFrame(code, frame.msgSeq, {{GetMsgCode<System::NoticePush>(), {}}, {response, {}}}, {}));
    });
    net->SetURL(fake.Url());
    net->RegisterPushDispatcher<System::NoticePush>(
        Push<System::NoticePush>::Dispatch([this](const System::NoticePush&) { events.push_back("notice"); }));
    // The two ways to end a hold: an explicit Release, and dropping the last pointer to it. Both
    // must give the same result.
    for (const bool released : {true, false}) {
        events.clear();
        const size_t attempts = fake.Attempts();
        // The pointer has to be kept for as long as the reply should wait, since letting it go
        // ends the hold.
        std::shared_ptr<ReplyHold> hold =
            net->RequestAhead<Auth::LoginRes>(Auth::LoginReq(), Record<Auth::LoginRes>("ahead"), Ended("ahead"));
        net->Request<System::GetAllOptionRes>(System::GetAllOptionReq(), Record<System::GetAllOptionRes>("behind"));
        ASSERT_TRUE(RunUntil([&] { return fake.Attempts() > attempts; })) << released;
        RunUntil([] { return false; }, 0.3);  // the reply has come by now
        EXPECT_TRUE(events.empty()) << released;
        EXPECT_EQ(inputLocks, 0) << released;
        EXPECT_EQ(fake.Attempts(), attempts + 1) << released;  // the request behind waits
        // Input is free but the manager still counts as sending, so Idle would not return before
        // the hold ends.
        EXPECT_TRUE(net->IsSending()) << released;
        if (released)
            hold->Release();
        else
            hold.reset();
        ASSERT_TRUE(Idle()) << released;
        EXPECT_EQ(events, (std::vector<std::string>{"notice", "ahead", "notice", "behind"})) << released;
        EXPECT_EQ(fake.Attempts(), attempts + 2) << released;
        EXPECT_EQ(inputLocks, 0) << released;
    }
}
