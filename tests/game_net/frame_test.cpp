// The frame against bytes worked out by hand, so that a fault both sides share cannot hide,
// and the reply reader against every way a reply can be cut or lie about its lengths.

#include <gtest/gtest.h>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"

using Velmor::Bytes;

namespace {
constexpr int32_t kLoginCode = 1550599172;  // 0x5C6C4404
}

// Default keys 5B C3 2E 91: K = 0x2E00C35B (byte 3 shifted out); E = (K ^ code) + K = 0xA06D4ABA
// for the login code, so positions 0,1,2,3 (mod 4) take A0, 6D, 4A, BA.
TEST(Frame, KeyWordDropsTheFourthByte) {
    EXPECT_EQ(Velmor::Util::KeyWord(Velmor::Util::kDefaultKeys), 0x2E00C35Bu);
    EXPECT_EQ(Velmor::Util::KeyWord({0x5B, 0xC3, 0x2E, 0x00}), 0x2E00C35Bu);
    EXPECT_EQ(Velmor::Util::ParseKeys("5B C3 2E 91"), Velmor::Util::kDefaultKeys);
    EXPECT_FALSE(Velmor::Util::ParseKeys("5B C3 2E"));
    EXPECT_FALSE(Velmor::Util::ParseKeys("5B C3 2E 9G"));
}

TEST(Frame, RequestFrameMatchesHandWorkedBytes) {
    Velmor::Auth::LoginReq req;
    req.set_appver("\xC3\xA9");  // 12 02 C3 A9: two bytes above 0x7F count negative in the checksum
    std::string encoded = req.SerializeAsString();
    Bytes frame = Velmor::BuildRequestFrame(kLoginCode, 5, Bytes(encoded.begin(), encoded.end()));
    // checksum 5 + 0x12 + 2 - 61 - 87 = -123, plain; then seq and message scrambled from position 4 (A0 first).
    Bytes expected = {0x85, 0xFF, 0xFF, 0xFF, 0xA5, 0x6D, 0x4A, 0xBA, 0xB2, 0x6F, 0x89, 0x13};
    EXPECT_EQ(frame, expected);

    auto read = Velmor::ReadRequestFrame(kLoginCode, frame);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->msgSeq, 5);
    EXPECT_TRUE(read->checksumOk);
    EXPECT_EQ(std::string(read->message.begin(), read->message.end()), encoded);
}

TEST(Frame, EmptyRequestIsEightBytesAndItsChecksumCoversTheSequenceAlone) {
    Bytes frame = Velmor::BuildRequestFrame(-1, 0x01020304, {});
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_EQ(*Velmor::GetWord(frame, 0), 1 + 2 + 3 + 4);
}

TEST(Frame, ReplyFrameMatchesHandWorkedBytes) {
    // seq 5, no messages, empty error block: plain 05 00 00 00 | 0 | 0, checksum 5 left plain.
    Bytes reply = Velmor::BuildReplyFrame(kLoginCode, 5, {}, {});
    Bytes expected = {0xA5, 0x6D, 0x4A, 0xBA, 0xA0, 0x6D, 0x4A, 0xBA, 0xA0, 0x6D, 0x4A, 0xBA, 0x05, 0x00, 0x00, 0x00};
    EXPECT_EQ(reply, expected);
    auto read = Velmor::ReadReplyFrame(kLoginCode, reply);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->msgSeq, 5);
    EXPECT_TRUE(read->messages.empty());
    EXPECT_EQ(read->clientChecksum, read->serverChecksum);
}

TEST(Frame, ChecksumSumsSignedBytes) {
    Bytes bytes = {0x7F, 0x80, 0x01};
    EXPECT_EQ(Velmor::Util::Checksum(bytes), 0);
}

TEST(Frame, ReplyRoundTripCarriesMessagesAndErrorBlock) {
    Velmor::Auth::LoginRes res;
    res.set_token("abc");
    std::string body = res.SerializeAsString();
    Velmor::Error::ErrorDetail detail;
    detail.set_errcode(Velmor::Error::NOT_ENOUGH_GEM);
    std::string error = detail.SerializeAsString();
    Bytes reply = Velmor::BuildReplyFrame(
        kLoginCode, 77, {{1, {9, 9}}, {Velmor::GetMsgCode<Velmor::Auth::LoginRes>(), Bytes(body.begin(), body.end())}},
        Bytes(error.begin(), error.end()));
    auto read = Velmor::ReadReplyFrame(kLoginCode, reply);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->messages.size(), 2u);
    EXPECT_EQ(read->messages[0].code, 1);
    EXPECT_EQ(std::string(read->messages[1].bytes.begin(), read->messages[1].bytes.end()), body);
    EXPECT_EQ(std::string(read->errorBlock.begin(), read->errorBlock.end()), error);
    EXPECT_EQ(read->clientChecksum, read->serverChecksum);

    // Read with another code the bytes come out wrong and so does the checksum.
    Bytes again = Velmor::BuildReplyFrame(kLoginCode, 77, {}, {});
    auto wrong = Velmor::ReadReplyFrame(kLoginCode + 1, again);
    EXPECT_TRUE(!wrong || wrong->msgSeq != 77 || wrong->clientChecksum != wrong->serverChecksum);
}

TEST(Frame, MalformedRepliesAreRefusedNotReadPastTheirEnd) {
    struct Case {
        const char* name;
        std::vector<int32_t> words;  // plain words before the checksum
    };
    const Case cases[] = {
        {"negative count", {1, -1, 0}},
        {"count beyond the bytes", {1, 1000000, 0}},
        {"message length past the end", {1, 1, 5, 100, 0}},
        {"negative message length", {1, 1, 5, -4, 0}},
        {"error length past the end", {1, 0, 50}},
        {"negative error length", {1, 0, -1}},
        {"header cut off", {1, 2, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes plain;
        for (int32_t w : c.words) Velmor::PutWord(plain, w);
        Velmor::PutWord(plain, 0);  // checksum word
        // Scramble as a server would, so the reader sees the plain words again.
        Bytes wire = plain;
        Velmor::Util::XorBody(kLoginCode, wire, 0);
        std::string fault;
        EXPECT_FALSE(Velmor::ReadReplyFrame(kLoginCode, wire, &fault)) << c.name;
        EXPECT_FALSE(fault.empty()) << c.name;
    }
    for (size_t size = 0; size < 16; ++size) {
        Bytes shortReply(size, 0);
        EXPECT_FALSE(Velmor::ReadReplyFrame(kLoginCode, shortReply)) << size;
    }
}

TEST(Protocol, IndexHoldsEveryCodedMessage) {
    const auto& index = Velmor::MessageIndex::Get();
    int requests = 0, responses = 0, pushes = 0;
    for (auto& [code, entry] : index.byCode) {
        requests += entry.kind == Velmor::MessageKind::Request;
        responses += entry.kind == Velmor::MessageKind::Response;
        pushes += entry.kind == Velmor::MessageKind::Push;
    }
    EXPECT_EQ(requests, 269);
    EXPECT_EQ(responses, 269);
    EXPECT_EQ(pushes, 170);
    EXPECT_EQ(Velmor::GetMsgCode<Velmor::Error::ErrorDetail>(), -1);
}
