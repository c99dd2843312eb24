#pragma once
// Everything the server's HTTP front reads from a client, checked as it comes: the request
// line and fields, a body framed by its length or in chunks, a compressed body, and the
// byte ranges a client asks of a file. Each step keeps within the bounds of `Limits`, so
// what a client sends can cost the server no more than those bounds, however it is shaped.
//
// A refusal is an HTTP status: 400 for what is malformed, 413 for a body past the limit
// (a length announced, chunks received or the body once inflated), 415 for a content
// coding not spoken, 417 for another expectation, 431 for a head past its bound, 501 for a
// transfer coding not spoken and 505 for a version other than 1.0 or 1.1.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "local/server/http_message.h"

namespace local::http {

// Reads one request after another from a connection's bytes.
class RequestReader {
public:
    enum class Step {
        More,     // needs more bytes
        Head,     // the head is read and the body is still to come (a go-ahead may be due)
        Done,     // a whole request: Take it
        Refused,  // the request is refused with `Status()`; the connection cannot go on
    };

    explicit RequestReader(Limits limits) : _limits(limits) {}

    // Reads what it can from the front of `in`, erasing what it used. Call again with more
    // bytes after More or Head; after Done, Take the request before reading the next one.
    Step Read(std::string& in);
    int Status() const { return _status; }
    // Whether the request whose head was read asks for a go-ahead before its body.
    bool ExpectsContinue() const { return _request.expectsContinue; }
    Request Take();

private:
    enum class Phase { Head, Length, ChunkSize, ChunkData, Trailer, Done, Refused };

    Step Refuse(int status);
    Step ReadHead(std::string& in);
    Step ReadChunks(std::string& in);
    Step Finish();

    Limits _limits;
    Phase _phase = Phase::Head;
    int _status = 0;
    size_t _scanned = 0;  // head bytes already searched for its end
    Request _request;
    std::string _encoding;   // the content coding, lower case
    int64_t _remaining = 0;  // of a length-framed body or of the current chunk
    size_t _trailerBytes = 0;
};

// Undoes a content coding ("gzip", "x-gzip", "deflate"; "" and "identity" leave the body as
// it is) without letting the result pass `limit`: 0 when done, else the refusal's status.
int DecodeBody(std::string_view coding, std::string& body, size_t limit);

// Decodes %XX escapes; false for a bad escape or one that makes a NUL.
bool PercentDecode(std::string_view in, std::string& out);

// The byte ranges of a "Range" field, against a file of `size` bytes.
struct ByteRange {
    int64_t first = 0, last = 0;  // inclusive
    int64_t Length() const { return last - first + 1; }
};
struct RangeAsk {
    enum class Kind { Whole, Parts, Unsatisfiable } kind = Kind::Whole;
    std::vector<ByteRange> ranges;  // Parts: in the order asked, none overlapping
};
// A field in another unit or of bad form asks for the whole file. More than `maxRanges`
// ranges, ranges that overlap, or none within the file are unsatisfiable.
RangeAsk ParseRanges(std::string_view field, int64_t size, size_t maxRanges);

}  // namespace local::http
