/*
 * Holds the one installed HTTP client and answers requests from a folder. FolderHttp counts each
 * GET or HEAD, then Answer builds the finished result, checking the prefix, the injected fault,
 * the path and the file in that order.
 */
#include "game/content/content_http.h"

#include "engine/content/file_util.h"

namespace {
std::shared_ptr<ContentHttp>& Installed() {
    // Starts as a client with an empty root and a prefix that ordinary addresses do not begin
    // with, so Get() has an object to return before Install.
    static std::shared_ptr<ContentHttp> http = std::make_shared<FolderHttp>(std::filesystem::path(), "\x01");
    return http;
}
}  // namespace

void ContentHttp::Install(std::shared_ptr<ContentHttp> http) {
    Installed() = http ? std::move(http) : std::make_shared<FolderHttp>(std::filesystem::path(), "\x01");
}

ContentHttp& ContentHttp::Get() { return *Installed(); }

std::optional<std::string> ImmediateRequest::Header(std::string_view name) const {
    // Names match in any case, and the first match wins.
    for (const auto& [key, value] : headers)
        if (engine::ToLower(key) == engine::ToLower(name)) return value;
    return std::nullopt;
}

std::shared_ptr<ImmediateRequest> FolderHttp::Answer(const std::string& url, bool head) {
    auto request = std::make_shared<ImmediateRequest>();
    if (_prefix.empty() || !url.starts_with(_prefix)) {
        request->networkError = true;
        request->error = "Cannot resolve destination host";
        return request;
    }
    Fault what = fault ? fault(url, head) : Fault::None;
    if (what == Fault::NetworkError) {
        request->networkError = true;
        request->error = "Connection refused";
        return request;
    }
    // Normalised before the check, so "a/../b" becomes "b" and passes, while "a/../../b" becomes
    // "../b" and is refused. An absolute path is refused too, since joining it would replace
    // _root.
    std::filesystem::path relative = std::filesystem::path(url.substr(_prefix.size())).lexically_normal();
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        request->status = 403;
        return request;
    }
    auto bytes = engine::ReadFileBytes(_root / relative);
    if (!bytes) {
        request->status = 404;
        return request;
    }
    request->status = 200;
    // Taken from the whole file before any fault: a truncated 10-byte file still announces 10 but
    // delivers 5. A HEAD reports the size here with an empty body.
    request->headers.emplace_back("Content-Length", std::to_string(bytes->size()));
    if (!head) {
        request->body = std::move(*bytes);
        if (what == Fault::Truncate) request->body.resize(request->body.size() / 2);
        if (what == Fault::Corrupt && !request->body.empty()) request->body[request->body.size() / 2] ^= 0x5a;
    }
    return request;
}

std::shared_ptr<ContentRequest> FolderHttp::Get(const std::string& url, double) {
    ++gets;
    return Answer(url, false);
}

std::shared_ptr<ContentRequest> FolderHttp::Head(const std::string& url) {
    ++heads;
    return Answer(url, true);
}
