#pragma once
// The two messages of the server's HTTP front: a request as the reader has checked it, and
// the answer a route fills. An answer's body is a list of pieces, each either bytes held in
// memory or a range of an open file, so that a large file, or many ranges of it, is read
// from disk only as the client takes it and never held whole.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace local::http {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Whether two field names are the same, in any case.
bool SameName(std::string_view a, std::string_view b);

// What one request may take of the server. Every bound holds while the bytes come in.
struct Limits {
    size_t maxHeadBytes = 16 * 1024;  // the request line and every field
    size_t maxFields = 100;
    size_t maxBodyBytes = 1 << 20;  // as received, and again once decoded
};

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string target;  // as sent
    std::string path;    // the target's path, percent-decoded
    std::string query;   // after '?', as sent
    int minorVersion = 1;
    Fields fields;
    std::string body;  // decoded (chunks joined, compression undone)
    bool keepAlive = true;
    bool expectsContinue = false;      // "Expect: 100-continue"
    std::vector<std::string> matches;  // the route's captures, [0] the whole path

    // The first field of that name; empty when there is none.
    const std::string& Field(std::string_view name) const;
    bool HasField(std::string_view name) const;
};

// An open file, closed with its last piece.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

struct Piece {
    std::string bytes;               // when `file` is empty
    std::shared_ptr<OpenFile> file;  // else `length` bytes of it from `offset`
    int64_t offset = 0;
    int64_t length = 0;
    int64_t Size() const { return file ? length : static_cast<int64_t>(bytes.size()); }
};

struct Response {
    static constexpr int64_t kWhole = -1;

    int status = 200;
    Fields fields;
    std::vector<Piece> body;
    // Faults the server may put on its own answers (tests only): held back this long before
    // it is written, one byte of the body changed, or the connection closed after this many
    // bytes of the body, its whole length still announced.
    int delayMillis = 0;
    int64_t damageAt = kWhole;
    uint8_t damageMask = 0;
    int64_t cutAfter = kWhole;

    void SetContent(std::string bytes, std::string type);
    void SetField(std::string name, std::string value);
    const std::string& Field(std::string_view name) const;
    int64_t BodySize() const;
};

const char* StatusText(int status);

}  // namespace local::http
