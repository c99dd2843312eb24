// Sequence numbers, the duplicate window on real time, and the two message tables.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Item.pb.h"
#include "content/System.pb.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/net/game_protocol.h"
#include "game/net/request_queue.h"

using namespace Velmor;

namespace {

// Installs a fresh virtual clock as the engine's clock, so a test moves time only through Advance.
// Time takes ownership; the returned raw pointer is a borrowed handle, good only while that clock
// stays installed.
engine::VirtualClock* InstallClock() {
    auto clock = std::make_unique<engine::VirtualClock>();
    auto* raw = clock.get();
    engine::Time::SetClock(std::move(clock));
    engine::Time::RealtimeNow();
    return raw;
}

// Req alone sets which message code the queue sees; the response type is LoginRes for every
// context, because these tests never answer a request. When ends is given, the callback keeps that
// pointer, so the vector must outlive the context.
template <class Req>
std::shared_ptr<RequestContext> Context(int seq, std::vector<std::string>* ends = nullptr) {
    OnUnanswered unanswered;
    if (ends) unanswered = OnUnanswered([ends](RequestEnd why) { ends->push_back(ToString(why)); });
    return std::make_shared<TypedRequestContext<Auth::LoginRes>>(seq, Req(), 8, Response<Auth::LoginRes>::Dispatch(),
                                                                 unanswered);
}

}  // namespace

TEST(MessageSequencer, StartsFromTheSecondsIntoTheUtcYear) {
    // The part second is dropped: 10,500 ms into the year gives 10, not 11.
    EXPECT_EQ(MessageSequencer::SecondsIntoYear(1798761600000 + 10'500), 10);  // 2027-01-01 00:00:10.5
    // 2028 is a leap year: 31 December 23:59:59 is 366 days less a second in.
    EXPECT_EQ(MessageSequencer::SecondsIntoYear(1861919999000), 31'622'399);
    // Built 100 s into the year, the sequencer starts at 100 and steps before it returns, so the
    // first number is 101.
    MessageSequencer seq(1798761600000 + 100'000);
    EXPECT_EQ(seq.NextSeq(), 101);
    EXPECT_EQ(seq.NextSeq(), 102);
}

TEST(RequestQueue, DuplicateWindowOnRealTime) {
    engine::VirtualClock* clock = InstallClock();
    RequestQueue queue;
    queue.SetDupMsgIgnoreSec(2);
    std::vector<std::string> ends;

    EXPECT_TRUE(queue.Enqueue(Context<System::GetAllOptionReq>(1)));
    clock->Advance(1);
    EXPECT_FALSE(queue.Enqueue(Context<System::GetAllOptionReq>(2, &ends)));  // 1 s later, still queued
    EXPECT_EQ(ends, std::vector<std::string>{"duplicate"});
    clock->Advance(0.9);
    // A dropped request does not move the window: measured from the accepted one (1.9 s).
    EXPECT_FALSE(queue.Enqueue(Context<System::GetAllOptionReq>(3)));
    // 1 + 0.9 + 0.1 s brings the clock to 2 s after request 1. The window excludes its own end, so
    // a repeat at exactly 2 s passes.
    clock->Advance(0.1);
    EXPECT_TRUE(queue.Enqueue(Context<System::GetAllOptionReq>(4)));  // 2 s: accepted
    // Requests 1 and 4 are queued; the dropped 2 and 3 never entered.
    EXPECT_EQ(queue.Count(), 2u);

    // A, B, A in quick succession: only the last accepted code counts.
    EXPECT_TRUE(queue.Enqueue(Context<System::ResumeReq>(5)));
    // No time has passed since request 4 with this same code, but ResumeReq has replaced it as the
    // last accepted one.
    EXPECT_TRUE(queue.Enqueue(Context<System::GetAllOptionReq>(6)));

    // Once the queue is empty the same code is taken at once.
    queue.Clear();
    EXPECT_EQ(queue.Peek(), nullptr);
    EXPECT_EQ(queue.Dequeue(), nullptr);
    // The clock has not moved since request 6, so it is the empty queue, not elapsed time, that
    // lets this repeat through.
    EXPECT_TRUE(queue.Enqueue(Context<System::GetAllOptionReq>(7)));

    // A window of 0 drops nothing.
    queue.SetDupMsgIgnoreSec(0);
    EXPECT_TRUE(queue.Enqueue(Context<System::GetAllOptionReq>(8)));
    // First in, first out: 7 leaves ahead of 8.
    EXPECT_EQ(queue.Dequeue()->GetMsgSeq(), 7);
}

TEST(GameProtocol, TablesHoldResponsesAndPushesOnly) {
    std::vector<std::string> lines;
    // The sink is in place only while the constructor runs, so the counts below see registration
    // lines and nothing logged by the later parse calls. It writes to a local vector, so it must
    // be removed before that vector goes.
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) lines.emplace_back(text);
    });
    GameProtocol protocol;
    engine::Log::RemoveSink(sink);
    // Each registered type is announced before and after it goes into its table.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("start register"); }), 439);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("end register"); }), 439);
    const std::string login = fmt::format("msgCode: {}, msgName: Velmor.Auth.LoginRes", GetMsgCode<Auth::LoginRes>());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "start register game protocol - " + login), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "end register game protocol - " + login), lines.end());
    EXPECT_EQ(protocol.ResponseCount(), 269u);
    EXPECT_EQ(protocol.PushCount(), 170u);
    std::string bytes = [] {
        Auth::LoginRes res;
        res.set_token("t");
        return res.SerializeAsString();
    }();
    // The span only views the string's buffer, so bytes must stay alive and unchanged through the
    // parse calls.
    std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The bytes are a valid LoginRes, but its code is in the response table, so the push lookup
    // finds nothing.
    EXPECT_EQ(protocol.ParsePush(GetMsgCode<Auth::LoginRes>(), span), nullptr);
    auto res = protocol.ParseRes(GetMsgCode<Auth::LoginRes>(), span);
    ASSERT_TRUE(res);
    EXPECT_EQ(static_cast<Auth::LoginRes&>(*res).token(), "t");
    EXPECT_EQ(protocol.ParseRes(GetMsgCode<Auth::LoginReq>(), span), nullptr);  // a request code is never parsed
    bool rejected = false;
    // Each 0xFF byte says another follows, so the first field tag never ends and protobuf fails to
    // parse it.
    uint8_t garbage[] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(protocol.ParseRes(GetMsgCode<Auth::LoginRes>(), garbage, &rejected), nullptr);
    EXPECT_TRUE(rejected);
}

TEST(PushDispatcher, RegistersPushTypesOnly) {
    PushGameProtocolDispatcher dispatcher;
    int calls = 0;
    EXPECT_TRUE(dispatcher.Register<System::NoticePush>(
        Push<System::NoticePush>::Dispatch([&](const System::NoticePush& p) { calls += 1 + p.notices_size(); })));
    std::vector<std::string> lines;
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) lines.emplace_back(text);
    });
    // LoginRes has a message code but is no push; ErrorDetail has no code at all and is reported
    // as -1. Each refusal logs its own error line.
    EXPECT_FALSE(dispatcher.Register<Auth::LoginRes>(Push<Auth::LoginRes>::Dispatch([](const Auth::LoginRes&) {})));
    EXPECT_FALSE(
        dispatcher.Register<Error::ErrorDetail>(Push<Error::ErrorDetail>::Dispatch([](const Error::ErrorDetail&) {})));
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         fmt::format("can't register push dispatcher(no push type) - msgCode: {}, msgName: "
                                     "Velmor.Auth.LoginRes",
                                     GetMsgCode<Auth::LoginRes>()),
                         "can't register push dispatcher(unknown) - msgCode: -1, msgName: Velmor.Error.ErrorDetail"}));
    // A second registration leaves the first in place.
    EXPECT_TRUE(dispatcher.Register<System::NoticePush>(
        Push<System::NoticePush>::Dispatch([&](const System::NoticePush&) { calls += 100; })));
    System::NoticePush push;
    push.add_notices();
    dispatcher.Dispatch(GetMsgCode<System::NoticePush>(), push);
    dispatcher.Dispatch(GetMsgCode<System::NoticePush>(), push);
    // Each dispatch adds 1 plus one notice, so two give 4. Had the second handler replaced the
    // first, the sum would be 200.
    EXPECT_EQ(calls, 4);
    // Not registered: logged and dropped.
    dispatcher.Dispatch(GetMsgCode<Item::GemInventorySyncPush>(), Item::GemInventorySyncPush());
}
