#pragma once
// The bytes that travel between the client and the game server, shared by both sides.
//
// Every word is a 32-bit signed little-endian integer.
//
//   request frame:  checksum | seq | encoded request
//                   the checksum covers bytes 4..N-1 before scrambling; bytes 4.. travel scrambled
//   reply frame:    seq | count | count x (code | length | bytes) | error length | error block | checksum
//                   every byte but the trailing checksum travels scrambled; the checksum covers
//                   bytes 0..M-5 in the clear
//
// Both directions are scrambled with the code of the request that was sent, keyed by a
// four-byte table that is a setting of both sides (by default 5B C3 2E 91). The key word
// drops the table's fourth byte and the checksum sums bytes as signed: that is the wire
// format, and peers rely on it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Velmor {

using Bytes = std::vector<uint8_t>;
using KeyTable = std::array<uint8_t, 4>;

class Util {
public:
    static constexpr KeyTable kDefaultKeys = {0x5B, 0xC3, 0x2E, 0x91};

    // The scrambling key table, shared by every frame of the process.
    static const KeyTable& Keys();
    static void SetKeys(const KeyTable& keys);
    // Reads a table written as four hexadecimal bytes ("5B C3 2E 91"); none on a bad text.
    static std::optional<KeyTable> ParseKeys(std::string_view text);

    // The 32-bit key word built from the table (its byte 3 is shifted out).
    static uint32_t KeyWord(const KeyTable& keys);

    // Scrambles (bit 0 of `encoding` set: a request frame, bytes 4..end) or unscrambles
    // (a reply frame, bytes 0..end-5) `body` in place and returns the checksum of the plain
    // bytes of that range, summed as signed bytes in wrapping 32-bit arithmetic.
    static int32_t XorBody(int32_t msgCode, std::span<uint8_t> body, int encoding);
    static int32_t XorBody(int32_t msgCode, std::span<uint8_t> body, int encoding, const KeyTable& keys);

    // Plain checksum of bytes, as XorBody sums them.
    static int32_t Checksum(std::span<const uint8_t> bytes);
};

// ---- words ---------------------------------------------------------------------------

void PutWord(Bytes& out, int32_t value);
void SetWord(std::span<uint8_t> bytes, size_t offset, int32_t value);
// Reads the word at `offset`; none when it would reach past the end.
std::optional<int32_t> GetWord(std::span<const uint8_t> bytes, size_t offset);

// ---- request frames ------------------------------------------------------------------

// The finished, scrambled frame of one request. Retries upload exactly these bytes.
Bytes BuildRequestFrame(int32_t msgCode, int32_t msgSeq, std::span<const uint8_t> message);

struct RequestFrame {
    int32_t msgSeq = 0;
    Bytes message;  // the encoded request, in the clear
    bool checksumOk = false;
};
// Server side: unscrambles a copy of the frame; none when it is shorter than 8 bytes.
std::optional<RequestFrame> ReadRequestFrame(int32_t msgCode, std::span<const uint8_t> frame);

// ---- reply frames --------------------------------------------------------------------

struct CodedMessage {
    int32_t code = 0;
    Bytes bytes;
};

// Server side: the finished, scrambled reply.
Bytes BuildReplyFrame(int32_t requestCode, int32_t msgSeq, const std::vector<CodedMessage>& messages,
                      std::span<const uint8_t> errorBlock);

// A reply read back, its ranges checked against the received bytes. The spans point into
// the unscrambled buffer, which must outlive them.
struct ReplyFrame {
    int32_t msgSeq = 0;
    struct Entry {
        int32_t code = 0;
        std::span<const uint8_t> bytes;
    };
    std::vector<Entry> messages;
    std::span<const uint8_t> errorBlock;
    int32_t serverChecksum = 0;
    int32_t clientChecksum = 0;
};

// Client side: unscrambles `reply` in place with the request's code and reads its layout.
// Returns none, with the reason in `fault`, when a word, a count or a length does not fit
// the bytes received (the reply is then unusable and counts as a failed transfer).
std::optional<ReplyFrame> ReadReplyFrame(int32_t requestCode, Bytes& reply, std::string* fault = nullptr);

}  // namespace Velmor
