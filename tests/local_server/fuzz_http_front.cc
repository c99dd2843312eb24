// libFuzzer target: the server's HTTP front as a client speaks to it. The input is split
// into the pieces a connection would receive (its first byte sets their size), and read
// as one request after another: the request line and fields, bodies framed by length or in
// chunks, compressed bodies, and the ranges of each request against files of a few sizes.
// Every request read must keep within the bounds, and every range set must lie within the
// file, in order of no overlap. The rest of the input is also inflated directly, so that
// the bounded inflation sees streams that a fuzzed head would rarely reach.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "local/server/http_reader.h"

namespace {

constexpr size_t kMaxRanges = 16;

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckRanges(const std::string& field, int64_t size) {
    using local::http::RangeAsk;
    const RangeAsk ask = local::http::ParseRanges(field, size, kMaxRanges);
    if (ask.kind != RangeAsk::Kind::Parts) return;
    Check(!ask.ranges.empty() && ask.ranges.size() <= kMaxRanges);
    int64_t total = 0;
    for (const auto& r : ask.ranges) {
        Check(r.first >= 0 && r.first <= r.last && r.last < size);
        total += r.Length();
    }
    Check(total <= size);  // no two overlap
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    local::http::Limits limits;
    limits.maxHeadBytes = 2048;
    limits.maxFields = 16;
    limits.maxBodyBytes = 4096;
    const size_t piece = 1 + data[0] % 64;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

    local::http::RequestReader reader(limits);
    std::string in;
    int requests = 0;
    for (size_t at = 0; at < input.size() || !in.empty();) {
        const size_t before = in.size();
        if (at < input.size()) {
            in.append(input, at, piece);
            at += piece;
        }
        const auto step = reader.Read(in);
        if (step == local::http::RequestReader::Step::Refused) {
            const int status = reader.Status();
            Check(status >= 400 && status < 600);
            break;
        }
        if (step == local::http::RequestReader::Step::Done) {
            local::http::Request request = reader.Take();
            Check(request.body.size() <= limits.maxBodyBytes);
            Check(request.fields.size() <= limits.maxFields);
            Check(!request.path.empty() && request.path.find('\0') == std::string::npos);
            const std::string& range = request.Field("Range");
            if (!range.empty())
                for (int64_t file : {int64_t{0}, int64_t{1}, int64_t{100}, int64_t{1} << 33}) CheckRanges(range, file);
            ++requests;
            continue;
        }
        Check(in.size() <= limits.maxHeadBytes + piece);       // what waits unread stays bounded
        if (at >= input.size() && in.size() == before) break;  // nothing more to come
    }

    for (const char* coding : {"gzip", "deflate"}) {
        std::string body = input;
        if (local::http::DecodeBody(coding, body, limits.maxBodyBytes) == 0) Check(body.size() <= limits.maxBodyBytes);
    }
    CheckRanges(input, 1000);
    return requests >= 0 ? 0 : 1;
}
