/*
 * Parses one request at a time from a buffer that grows between calls. Each Read resumes at the
 * phase where the last one stopped, removes the bytes it has used from the front of the buffer,
 * and moves from the head to a body framed by length or by chunks, then through Finish, which
 * undoes compression. Done and Refused hold until Take hands the request over and resets the
 * state; bytes beyond the request stay in the buffer for the next one. Body decoding,
 * percent-decoding and range parsing are free functions that keep no state.
 */
#include "local/server/http_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace local::http {

namespace {

constexpr size_t kMaxChunkLine = 1024;  // a chunk's size line with its extensions
constexpr size_t kInflateStep = 64 * 1024;

// The cast matters: std::tolower is undefined for negative values, which a signed char above 0x7f
// would give.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string LowerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

bool IsTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Decimal digits only, at most 18 of them (a length past that is past any limit anyway).
bool ParseDecimal(std::string_view text, int64_t& out, bool& huge) {
    if (text.empty()) return false;
    out = 0;
    huge = false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // The bound is 922337203685477570, so the next step reaches at most 9223372036854775709
        // and cannot overflow. Once `huge` is set, `out` stops growing and holds only a prefix, so
        // callers must look at `huge` before they use the value. The remaining characters are
        // still checked to be digits.
        if (out > std::numeric_limits<int64_t>::max() / 10 - 10) huge = true;
        if (!huge) out = out * 10 + (c - '0');
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

RequestReader::Step RequestReader::Refuse(int status) {
    // The phase makes the refusal stick: later calls to Read return Refused and leave the buffer
    // alone until Take.
    _phase = Phase::Refused;
    _status = status;
    return Step::Refused;
}

Request RequestReader::Take() {
    Request out = std::move(_request);
    // Moving from a request leaves its plain members as they were, so without this assignment
    // `expectsContinue` or `keepAlive` would carry over into the next request.
    _request = Request();
    _phase = Phase::Head;
    _scanned = 0;
    _encoding.clear();
    _remaining = 0;
    _trailerBytes = 0;
    return out;
}

RequestReader::Step RequestReader::Read(std::string& in) {
    switch (_phase) {
        case Phase::Head: return ReadHead(in);
        case Phase::Length: {
            // Takes no more than the body still lacks, so the start of a following request stays
            // in `in`.
            const size_t take = static_cast<size_t>(std::min<int64_t>(_remaining, static_cast<int64_t>(in.size())));
            _request.body.append(in, 0, take);
            in.erase(0, take);
            _remaining -= static_cast<int64_t>(take);
            return _remaining == 0 ? Finish() : Step::More;
        }
        case Phase::ChunkSize:
        case Phase::ChunkData:
        case Phase::Trailer: return ReadChunks(in);
        case Phase::Done: return Step::Done;
        case Phase::Refused: return Step::Refused;
    }
    return Step::More;
}

RequestReader::Step RequestReader::ReadHead(std::string& in) {
    // Empty lines before a request line are allowed (a client's stray line ends).
    if (_scanned == 0) {
        size_t blank = 0;
        while (blank + 1 < in.size() && in[blank] == '\r' && in[blank + 1] == '\n') blank += 2;
        in.erase(0, blank);
    }
    // The blank line may straddle two reads, with up to three of its four bytes already seen.
    // After 100 scanned bytes the search resumes at 97, which finds it without scanning the whole
    // head again.
    const size_t from = _scanned > 3 ? _scanned - 3 : 0;
    const size_t end = in.find("\r\n\r\n", from);
    if (end == std::string::npos) {
        _scanned = in.size();
        return in.size() > _limits.maxHeadBytes ? Refuse(431) : Step::More;
    }
    // A head that arrives complete in one read skips the check above, so its size, blank line
    // included, is tested here too.
    if (end + 4 > _limits.maxHeadBytes) return Refuse(431);
    // Copied because the views below point into it while `in` is cut. It keeps the last line's
    // CRLF, so every line in it has an end and the searches for one succeed.
    const std::string head = in.substr(0, end + 2);
    in.erase(0, end + 4);
    _scanned = 1;

    // The request line: METHOD SP target SP HTTP/1.x
    size_t lineEnd = head.find("\r\n");
    std::string_view line(head.data(), lineEnd);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces are accepted; a third anywhere in the line is refused.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return Refuse(400);
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    // Only targets that start with a slash pass, so "*" and absolute URLs get 400.
    if (!IsToken(method) || target.empty() || target.front() != '/') return Refuse(400);
    for (char c : target)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return Refuse(400);
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" ||
        !std::isdigit(static_cast<unsigned char>(version[5])) || version[6] != '.' ||
        !std::isdigit(static_cast<unsigned char>(version[7])))
        return Refuse(400);
    // A well-formed version other than 1.0 or 1.1 gets 505, while a malformed one has already got
    // 400.
    if (version[5] != '1' || (version[7] != '0' && version[7] != '1')) return Refuse(505);
    _request.method = std::string(method);
    _request.target = std::string(target);
    _request.minorVersion = version[7] - '0';
    const size_t question = target.find('?');
    if (!PercentDecode(target.substr(0, question), _request.path)) return Refuse(400);
    if (question != std::string_view::npos) _request.query = std::string(target.substr(question + 1));

    // The fields: "name: value", no folding, no space before the colon.
    for (size_t at = lineEnd + 2; at < head.size();) {
        const size_t next = head.find("\r\n", at);
        std::string_view field(head.data() + at, next - at);
        at = next + 2;
        const size_t colon = field.find(':');
        // The token test also rejects a folded line, which starts with a blank, and a space before
        // the colon.
        if (colon == std::string_view::npos || !IsToken(field.substr(0, colon))) return Refuse(400);
        const std::string_view value = Trim(field.substr(colon + 1));
        // Lines are split at CRLF only, so a lone CR or LF can still sit inside a value and is
        // refused here.
        for (char c : value)
            if (c == '\0' || c == '\r' || c == '\n') return Refuse(400);
        if (_request.fields.size() >= _limits.maxFields) return Refuse(431);
        _request.fields.emplace_back(std::string(field.substr(0, colon)), std::string(value));
    }

    // How the body is framed, and what it may be.
    std::string length;
    bool chunked = false;
    for (const auto& [name, value] : _request.fields) {
        if (SameName(name, "Content-Length")) {
            // Repeated lengths are accepted when their text is identical; differing ones leave the
            // body's end ambiguous.
            if (!length.empty() && length != value) return Refuse(400);
            length = value;
        } else if (SameName(name, "Transfer-Encoding")) {
            if (chunked || LowerText(value) != "chunked") return Refuse(501);
            chunked = true;
        }
    }
    // With both framings present, two readers could disagree on where the body ends, so neither is
    // chosen.
    if (chunked && !length.empty()) return Refuse(400);
    const std::string connection = LowerText(_request.Field("Connection"));
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless asked to keep
    // it alive.
    _request.keepAlive = _request.minorVersion == 1 ? connection.find("close") == std::string::npos
                                                    : connection.find("keep-alive") != std::string::npos;
    _encoding = LowerText(Trim(_request.Field("Content-Encoding")));
    // Checked before the body is read, so a coding that DecodeBody cannot undo is refused early.
    if (!_encoding.empty() && _encoding != "identity" && _encoding != "gzip" && _encoding != "x-gzip" &&
        _encoding != "deflate")
        return Refuse(415);
    if (_request.HasField("Expect")) {
        if (LowerText(_request.Field("Expect")) != "100-continue") return Refuse(417);
        _request.expectsContinue = _request.minorVersion == 1;
    }

    if (chunked) {
        _phase = Phase::ChunkSize;
    } else if (!length.empty()) {
        bool huge = false;
        if (!ParseDecimal(length, _remaining, huge)) return Refuse(400);
        // Refused on the announced length alone, before any of the body is stored.
        if (huge || _remaining > static_cast<int64_t>(_limits.maxBodyBytes)) return Refuse(413);
        _phase = Phase::Length;
    } else {
        return Finish();
    }
    // Part or all of the body may have come with the head. If more is needed, Step::Head tells the
    // caller, once per request, that the head is complete and the body is awaited.
    Step step = Read(in);
    return step == Step::More ? Step::Head : step;
}

RequestReader::Step RequestReader::ReadChunks(std::string& in) {
    for (;;) {
        if (_phase == Phase::ChunkSize) {
            const size_t end = in.find("\r\n");
            if (end == std::string::npos) return in.size() > kMaxChunkLine ? Refuse(400) : Step::More;
            if (end > kMaxChunkLine) return Refuse(400);
            std::string_view line(in.data(), end);
            line = line.substr(0, line.find(';'));  // extensions are ignored
            line = Trim(line);
            if (line.empty()) return Refuse(400);
            int64_t size = 0;
            for (char c : line) {
                const int digit = HexValue(c);
                if (digit < 0) return Refuse(400);
                // Testing before the multiplication keeps `size` near sixteen times the limit at
                // most, however many digits are sent. "1A" gives 1, then 1 * 16 + 10 = 26.
                if (size > static_cast<int64_t>(_limits.maxBodyBytes)) return Refuse(413);
                size = size * 16 + digit;
            }
            // Counts what earlier chunks brought: with a limit of 1048576 and 1048000 bytes held,
            // a chunk of "400" (1024) would make 1049024 and is refused before its data is read.
            if (static_cast<int64_t>(_request.body.size()) + size > static_cast<int64_t>(_limits.maxBodyBytes))
                return Refuse(413);
            in.erase(0, end + 2);
            _remaining = size;
            _phase = size == 0 ? Phase::Trailer : Phase::ChunkData;
        } else if (_phase == Phase::ChunkData) {
            const size_t take = static_cast<size_t>(std::min<int64_t>(_remaining, static_cast<int64_t>(in.size())));
            _request.body.append(in, 0, take);
            in.erase(0, take);
            _remaining -= static_cast<int64_t>(take);
            // The chunk's closing CRLF may come later; the phase stays ChunkData with nothing
            // remaining, and the next call resumes at this check.
            if (_remaining > 0 || in.size() < 2) return Step::More;
            if (in[0] != '\r' || in[1] != '\n') return Refuse(400);
            in.erase(0, 2);
            _phase = Phase::ChunkSize;
        } else {  // trailer fields, up to the empty line; read and dropped
            const size_t end = in.find("\r\n");
            if (end == std::string::npos) {
                return _trailerBytes + in.size() > _limits.maxHeadBytes ? Refuse(431) : Step::More;
            }
            // Summed over all trailer lines and kept between calls, so many short lines cannot
            // exceed the bound that one long line would.
            _trailerBytes += end + 2;
            if (_trailerBytes > _limits.maxHeadBytes) return Refuse(431);
            // The colon must lie within this line; one found further on belongs to later bytes.
            if (end > 0 && in.find(':') > end) return Refuse(400);
            in.erase(0, end + 2);
            if (end == 0) return Finish();
        }
    }
}

RequestReader::Step RequestReader::Finish() {
    // The limit applies again to the decoded size, since a small compressed body can expand far
    // beyond it.
    if (const int status = DecodeBody(_encoding, _request.body, _limits.maxBodyBytes)) return Refuse(status);
    _phase = Phase::Done;
    return Step::Done;
}

int DecodeBody(std::string_view coding, std::string& body, size_t limit) {
    if (coding.empty() || coding == "identity") return 0;
    const bool gzip = coding == "gzip" || coding == "x-gzip";
    if (!gzip && coding != "deflate") return 415;
    z_stream z{};
    // gzip: its own header only; deflate: the zlib wrapper, which is what clients send.
    if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return 500;
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(body.data());
    z.avail_in = static_cast<uInt>(body.size());
    int result = Z_OK;
    int status = 0;
    while (result != Z_STREAM_END) {
        if (out.size() > limit) {
            status = 413;
            break;
        }
        const size_t had = out.size();
        // Room is given up to one byte past the limit. That byte is enough to prove the output too
        // large, and a stream of exactly `limit` bytes can still reach its end.
        out.resize(had + std::min(kInflateStep, limit + 1 - had));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        z.avail_out = static_cast<uInt>(out.size() - had);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
        // With no input left and no end reached, the stream is cut short; an empty body under a
        // compressed coding ends here as well, with 400.
        if (result == Z_BUF_ERROR && z.avail_in == 0) result = Z_DATA_ERROR;  // ends short
        if (result != Z_OK && result != Z_STREAM_END) {
            status = 400;
            break;
        }
    }
    if (status == 0 && out.size() > limit) status = 413;
    // A second gzip member counts as trailing bytes too, so only a single stream is accepted.
    if (status == 0 && z.avail_in != 0) status = 400;  // bytes after the stream's end
    inflateEnd(&z);
    // On failure the caller's body keeps its received bytes.
    if (status == 0) body = std::move(out);
    return status;
}

bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        if (i + 2 >= in.size()) return false;
        const int high = HexValue(in[i + 1]), low = HexValue(in[i + 2]);
        // Refuses "%00", so an encoded NUL cannot enter the result. Decoding is a single pass:
        // "%2541" becomes "%41", not "A".
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

// For a size of 1000, "bytes=0-99,-100" gives 0 to 99 and 900 to 999, both ends inclusive. A
// malformed field returns the default RangeAsk.
RangeAsk ParseRanges(std::string_view field, int64_t size, size_t maxRanges) {
    RangeAsk whole;
    field = Trim(field);
    if (field.size() < 6 || LowerText(field.substr(0, 6)) != "bytes=") return whole;
    field.remove_prefix(6);
    std::vector<ByteRange> asked;
    bool anyWithin = false;
    size_t count = 0;
    while (true) {
        const size_t comma = field.find(',');
        const std::string_view spec = Trim(field.substr(0, comma));
        const size_t dash = spec.find('-');
        if (dash == std::string_view::npos) return whole;
        int64_t first = 0, last = 0;
        bool hugeFirst = false, hugeLast = false;
        const std::string_view a = spec.substr(0, dash), b = spec.substr(dash + 1);
        // Counted before the bounds are parsed, so ranges that lie outside the file use up the
        // allowance too.
        if (++count > maxRanges) return {RangeAsk::Kind::Unsatisfiable, {}};
        if (a.empty()) {  // the last `b` bytes
            if (!ParseDecimal(b, last, hugeLast)) return whole;
            if (last > 0 && size > 0) {
                // A suffix longer than the file means all of it: 5000 of 1000 bytes starts at 0.
                asked.push_back({hugeLast ? 0 : std::max<int64_t>(0, size - last), size - 1});
                anyWithin = true;
            }
        } else {
            if (!ParseDecimal(a, first, hugeFirst)) return whole;
            if (b.empty()) {
                last = size - 1;
            } else {
                if (!ParseDecimal(b, last, hugeLast)) return whole;
                if (!hugeFirst && !hugeLast && last < first) return whole;
                if (hugeLast || last >= size) last = size - 1;
            }
            // A range starting at or past the end is dropped without spoiling the others; an empty
            // file can satisfy none.
            if (!hugeFirst && first < size) {
                asked.push_back({first, last});
                anyWithin = true;
            }
        }
        if (comma == std::string_view::npos) break;
        field.remove_prefix(comma + 1);
    }
    if (!anyWithin) return {RangeAsk::Kind::Unsatisfiable, {}};
    // Sorting a copy keeps the client's order in `asked`. Once sorted, comparing neighbours finds
    // any overlap: 0-99 with 100-199 passes, 0-99 with 99-150 does not.
    std::vector<ByteRange> sorted = asked;
    std::sort(sorted.begin(), sorted.end(), [](const ByteRange& x, const ByteRange& y) { return x.first < y.first; });
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].first <= sorted[i - 1].last) return {RangeAsk::Kind::Unsatisfiable, {}};
    return {RangeAsk::Kind::Parts, std::move(asked)};
}

}  // namespace local::http
