/*
 * Builds and reads request and reply frames: little-endian 32-bit words around the payloads, a
 * checksum of the plain bytes, and an XOR keyed by the shared key table and the message code. A
 * request keeps its checksum in the first word and a reply in the last, and that word stays
 * outside the XOR. BuildRequestFrame and ReadReplyFrame work through Util::XorBody; the opposite
 * pair calls XorRange on the same ranges. Both ends need equal key tables, and a reply is keyed
 * with the code of the request it answers.
 */
#include "game/wire/frame.h"

#include <cctype>
#include <cstring>

namespace Velmor {

namespace {

constexpr size_t kWord = 4;

KeyTable& KeyStore() {
    static KeyTable keys = Util::kDefaultKeys;
    return keys;
}

// For key 0x11223344, position 1 shifts by 16 and gives 0x22; position 4 starts again at 0x11.
uint8_t KeyByte(uint32_t messageKey, size_t position) {
    // Position 0 of every group of four takes the top byte of the message key.
    return static_cast<uint8_t>(messageKey >> (24 - 8 * (position % 4)));
}

// XORs bytes [begin, end) with the message key, the key byte following the position in the
// whole buffer; `begin` is a multiple of 4. Whole words go at once.
void XorRange(uint32_t messageKey, uint8_t* bytes, size_t begin, size_t end) {
    const uint8_t pad[4] = {KeyByte(messageKey, 0), KeyByte(messageKey, 1), KeyByte(messageKey, 2),
                            KeyByte(messageKey, 3)};
    uint32_t padWord;
    // The pad goes through memcpy just as the data does, so the word-wise XOR gives the same bytes
    // on machines of either byte order, and unaligned buffers are allowed.
    std::memcpy(&padWord, pad, 4);
    size_t i = begin;
    for (; i + 4 <= end; i += 4) {
        uint32_t w;
        std::memcpy(&w, bytes + i, 4);
        w ^= padWord;
        std::memcpy(bytes + i, &w, 4);
    }
    // The last one to three bytes. The index picks the pad byte directly, which matches the words
    // above only because `begin` is a multiple of 4.
    for (; i < end; ++i) bytes[i] ^= pad[i & 3];
}

// Signed byte sum in wrapping 32-bit arithmetic.
uint32_t SignedSum(const uint8_t* bytes, size_t begin, size_t end) {
    uint32_t sum = 0;
    // Bytes from 0x80 up count as negative: 0xFF then 0x02 adds -1 and 2, giving 1. An unsigned
    // sum would be 257 and would not match.
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[i])));
    return sum;
}

// The same formula as in XorBody; the two must change together, or one side could no longer read
// what the other builds.
uint32_t MessageKey(int32_t msgCode) {
    const uint32_t key = Util::KeyWord(Util::Keys());
    return (key ^ static_cast<uint32_t>(msgCode)) + key;
}

}  // namespace

const KeyTable& Util::Keys() { return KeyStore(); }
void Util::SetKeys(const KeyTable& keys) { KeyStore() = keys; }

// Reads hex pairs in either case, with spaces or commas allowed between pairs but not inside one:
// "0A,1b" starts with 10 and 27. The text must fill the table exactly; too few or too many bytes,
// or a bad digit, give nullopt.
std::optional<KeyTable> Util::ParseKeys(std::string_view text) {
    KeyTable keys{};
    size_t count = 0;
    size_t i = 0;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == ',') {
            ++i;
            continue;
        }
        // Catches a single digit left at the end, and stops before a write past the table.
        if (i + 1 >= text.size() || count == keys.size()) return std::nullopt;
        int hi = hex(text[i]), lo = hex(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        keys[count++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    if (count != keys.size()) return std::nullopt;
    return keys;
}

uint32_t Util::KeyWord(const KeyTable& keys) {
    uint32_t key = 0;
    key += keys[3];
    key <<= 24;
    key += keys[2];
    key <<= 16;
    key += keys[1];
    key <<= 8;
    key += keys[0];
    return key;
}

int32_t Util::XorBody(int32_t msgCode, std::span<uint8_t> body, int encoding) {
    return XorBody(msgCode, body, encoding, Keys());
}

// The low bit of `encoding` picks the direction, and with it the range: of 20 bytes, scrambling
// covers 4 to 19 and unscrambling 0 to 15. The body is changed in place.
int32_t Util::XorBody(int32_t msgCode, std::span<uint8_t> body, int encoding, const KeyTable& keys) {
    const uint32_t key = KeyWord(keys);
    const uint32_t messageKey = (key ^ static_cast<uint32_t>(msgCode)) + key;
    const bool scramble = (encoding & 1) != 0;
    size_t begin = scramble ? kWord : 0;
    size_t end = scramble ? body.size() : (body.size() >= kWord ? body.size() - kWord : 0);
    // A body with nothing besides the checksum word is left unchanged and sums to 0.
    if (begin >= end) return 0;
    // The sum is of the plain bytes: before the XOR when scrambling, after it when unscrambling.
    uint32_t sum = scramble ? SignedSum(body.data(), begin, end) : 0;
    XorRange(messageKey, body.data(), begin, end);
    if (!scramble) sum = SignedSum(body.data(), begin, end);
    return static_cast<int32_t>(sum);
}

int32_t Util::Checksum(std::span<const uint8_t> bytes) {
    return static_cast<int32_t>(SignedSum(bytes.data(), 0, bytes.size()));
}

// Lowest byte first whatever the machine: 0x01020304 is written as 04 03 02 01.
void PutWord(Bytes& out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Does not check the range: the caller makes sure that four bytes exist from `offset` on.
void SetWord(std::span<uint8_t> bytes, size_t offset, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::optional<int32_t> GetWord(std::span<const uint8_t> bytes, size_t offset) {
    // The offset is tested first, so the subtraction cannot wrap below zero.
    if (offset > bytes.size() || bytes.size() - offset < kWord) return std::nullopt;
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

Bytes BuildRequestFrame(int32_t msgCode, int32_t msgSeq, std::span<const uint8_t> message) {
    Bytes frame;
    frame.reserve(2 * kWord + message.size());
    // Holds the place of the checksum, which is known only once the rest is in; it must be there
    // before XorBody, whose range starts behind it.
    PutWord(frame, 0);
    PutWord(frame, msgSeq);
    frame.insert(frame.end(), message.begin(), message.end());
    int32_t checksum = Util::XorBody(msgCode, frame, 1);
    SetWord(frame, 0, checksum);
    return frame;
}

// Works on a copy, so the caller's frame stays scrambled. A wrong checksum is reported in
// `checksumOk` and does not reject the frame; only one under 8 bytes does.
std::optional<RequestFrame> ReadRequestFrame(int32_t msgCode, std::span<const uint8_t> frame) {
    if (frame.size() < 2 * kWord) return std::nullopt;
    Bytes plain(frame.begin(), frame.end());
    // The request range starts at byte 4 in both directions; unscrambling is the same XOR.
    XorRange(MessageKey(msgCode), plain.data(), kWord, plain.size());
    RequestFrame out;
    out.msgSeq = *GetWord(plain, kWord);
    out.checksumOk = *GetWord(plain, 0) == Util::Checksum(std::span(plain).subspan(kWord));
    out.message.assign(plain.begin() + 2 * kWord, plain.end());
    return out;
}

Bytes BuildReplyFrame(int32_t requestCode, int32_t msgSeq, const std::vector<CodedMessage>& messages,
                      std::span<const uint8_t> errorBlock) {
    Bytes reply;
    size_t size = 4 * kWord + errorBlock.size();
    for (auto& m : messages) size += 2 * kWord + m.bytes.size();
    reply.reserve(size);
    PutWord(reply, msgSeq);
    PutWord(reply, static_cast<int32_t>(messages.size()));
    for (auto& m : messages) {
        PutWord(reply, m.code);
        PutWord(reply, static_cast<int32_t>(m.bytes.size()));
        reply.insert(reply.end(), m.bytes.begin(), m.bytes.end());
    }
    PutWord(reply, static_cast<int32_t>(errorBlock.size()));
    reply.insert(reply.end(), errorBlock.begin(), errorBlock.end());
    // Taken before the XOR and before its own word is added, so it covers just the plain bytes.
    int32_t checksum = Util::Checksum(reply);
    PutWord(reply, 0);
    // Scrambling the range 0..M-5 is XorBody's reply direction: the same XOR.
    XorRange(MessageKey(requestCode), reply.data(), 0, reply.size() - kWord);
    SetWord(reply, reply.size() - kWord, checksum);
    return reply;
}

// Unscrambles `reply` in place, so a second call on the same buffer would scramble it again. The
// two checksums are handed back uncompared; nullopt means a broken layout, with the reason in
// `fault` if given.
std::optional<ReplyFrame> ReadReplyFrame(int32_t requestCode, Bytes& reply, std::string* fault) {
    auto fail = [&](const char* why) -> std::optional<ReplyFrame> {
        if (fault) *fault = why;
        return std::nullopt;
    };
    // Smallest reply: seq, count 0, error length 0, checksum.
    if (reply.size() < 4 * kWord) return fail("reply shorter than 16 bytes");
    ReplyFrame out;
    out.clientChecksum = Util::XorBody(requestCode, reply, 0);
    std::span<const uint8_t> plain(reply.data(), reply.size() - kWord);  // without the checksum word
    out.msgSeq = *GetWord(plain, 0);
    int32_t count = *GetWord(plain, kWord);
    if (count < 0) return fail("negative message count");
    size_t at = 2 * kWord;
    // Each entry takes at least 8 bytes: a count beyond that cannot fit.
    if (static_cast<size_t>(count) > (plain.size() - at) / (2 * kWord)) return fail("message count too large");
    out.messages.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto code = GetWord(plain, at);
        auto length = GetWord(plain, at + kWord);
        if (!code || !length) return fail("message header cut off");
        at += 2 * kWord;
        // The header just read guarantees that `at` is within `plain`, so the subtraction cannot
        // wrap.
        if (*length < 0 || static_cast<size_t>(*length) > plain.size() - at) return fail("message length out of range");
        out.messages.push_back({*code, plain.subspan(at, static_cast<size_t>(*length))});
        at += static_cast<size_t>(*length);
    }
    auto errorLength = GetWord(plain, at);
    if (!errorLength) return fail("error block length cut off");
    at += kWord;
    // Must match exactly: the error block ends the reply, so bytes left over are refused as well
    // as missing ones.
    if (*errorLength < 0 || static_cast<size_t>(*errorLength) != plain.size() - at)
        return fail("error block length does not match the reply");
    out.errorBlock = plain.subspan(at, static_cast<size_t>(*errorLength));
    out.serverChecksum = *GetWord(reply, reply.size() - kWord);
    return out;
}

}  // namespace Velmor
