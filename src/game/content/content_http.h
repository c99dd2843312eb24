#pragma once
// The HTTP requests the content layer makes (bundle GETs, size HEADs, picture GETs), as a
// small polled interface: a request is started, then looked at once per frame until it is
// done. The game installs the engine's HTTP client behind it; tests and offline runs
// install FolderHttp, which answers from a folder laid out like the content server.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/file_util.h"

class ContentRequest {
public:
    virtual ~ContentRequest() = default;
    virtual bool Done() const = 0;
    // The response status once done (0 when no response came).
    virtual int Status() const = 0;
    // No response at all: refused, cut, timed out.
    virtual bool NetworkError() const = 0;
    virtual std::string Error() const = 0;
    // Bytes received so far.
    virtual std::uint64_t ReceivedBytes() const = 0;
    virtual const engine::Bytes& Body() const = 0;
    virtual std::optional<std::string> Header(std::string_view name) const = 0;
    // A response with an error status (4xx, 5xx).
    bool HttpError() const { return Done() && !NetworkError() && Status() >= 400; }
    bool Succeeded() const { return Done() && !NetworkError() && Status() >= 200 && Status() < 300; }
};

class ContentHttp {
public:
    virtual ~ContentHttp() = default;
    // `timeoutSeconds` 0: none.
    virtual std::shared_ptr<ContentRequest> Get(const std::string& url, double timeoutSeconds = 0) = 0;
    virtual std::shared_ptr<ContentRequest> Head(const std::string& url) = 0;

    static void Install(std::shared_ptr<ContentHttp> http);
    // The installed client; a FolderHttp over nothing (every request fails) when none is.
    static ContentHttp& Get();
};

// A request whose outcome is known at once (FolderHttp, tests).
class ImmediateRequest : public ContentRequest {
public:
    bool Done() const override { return true; }
    int Status() const override { return status; }
    bool NetworkError() const override { return networkError; }
    std::string Error() const override { return error; }
    std::uint64_t ReceivedBytes() const override { return body.size(); }
    const engine::Bytes& Body() const override { return body; }
    std::optional<std::string> Header(std::string_view name) const override;

    int status = 0;
    bool networkError = false;
    std::string error;
    engine::Bytes body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Serves "<prefix><path>" from `<root>/<path>`: "file://" addresses, local paths and, with
// a prefix such as "http://127.0.0.1:8080/cdn/", the content server's layout on disk. A
// missing file answers 404; a path that climbs out of the root is refused with 403.
// `fault` lets a test cut or damage a response.
class FolderHttp : public ContentHttp {
public:
    FolderHttp(std::filesystem::path root, std::string prefix) : _root(std::move(root)), _prefix(std::move(prefix)) {}
    std::shared_ptr<ContentRequest> Get(const std::string& url, double timeoutSeconds = 0) override;
    std::shared_ptr<ContentRequest> Head(const std::string& url) override;

    enum class Fault { None, NetworkError, Truncate, Corrupt };
    std::function<Fault(const std::string& url, bool head)> fault;
    int gets = 0;
    int heads = 0;

private:
    std::shared_ptr<ImmediateRequest> Answer(const std::string& url, bool head);
    std::filesystem::path _root;
    std::string _prefix;
};
