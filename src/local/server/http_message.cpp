/*
 * Implements the lookups and edits behind requests and answers. Field names are compared without
 * regard to case, and a lookup returns the first match or a shared empty string. Setting a field
 * overwrites the first of that name or appends a new one, and setting content goes through the
 * same path, so a second call replaces both body and type.
 */
#include "local/server/http_message.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace local::http {

namespace {
// Field returns a reference, so its empty result must outlive the call; a local string would
// dangle.
const std::string kNone;
}

bool SameName(std::string_view a, std::string_view b) {
    // The sizes must match first, since this form of std::equal would read past the end of a
    // shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const std::string& Request::Field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (SameName(key, name)) return value;
    return kNone;
}

bool Request::HasField(std::string_view name) const {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return SameName(field.first, name); });
}

OpenFile::~OpenFile() {
    // Pieces share the file through a shared_ptr, so this runs once the last owner lets go.
    if (fd >= 0) ::close(fd);
}

void Response::SetContent(std::string bytes, std::string type) {
    body.clear();
    body.push_back({std::move(bytes)});
    SetField("Content-Type", std::move(type));
}

void Response::SetField(std::string name, std::string value) {
    for (auto& [key, old] : fields)
        if (SameName(key, name)) {
            old = std::move(value);
            return;
        }
    fields.emplace_back(std::move(name), std::move(value));
}

const std::string& Response::Field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (SameName(key, name)) return value;
    return kNone;
}

int64_t Response::BodySize() const {
    int64_t size = 0;
    // A file piece counts its stated length; the disk is not touched.
    for (const Piece& piece : body) size += piece.Size();
    return size;
}

const char* StatusText(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 206: return "Partial Content";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

}  // namespace local::http
