// Bundle and manifest GETs through the engine's HTTP client; a size query is a HEAD, whose
// reply carries the length without the body.
#include "game/app/engine_content_http.h"

#include "engine/content/file_util.h"
#include "engine/http/http.h"
#include "game/content/content_http.h"

namespace {

// Adapts one engine request to the content layer's polled interface. The factory methods at the
// end build a GET or HEAD, the constructor sends it at once, and the caller polls Done before
// relying on the rest. No result is copied here: each query reads the shared engine request as it
// stands.
class EngineRequest : public ContentRequest {
public:
    explicit EngineRequest(std::shared_ptr<engine::HttpRequest> request) : _request(std::move(request)) {
        _request->Send();
    }
    bool Done() const override { return _request->IsDone(); }
    int Status() const override { return static_cast<int>(_request->ResponseCode()); }
    bool NetworkError() const override { return _request->IsDone() && _request->IsNetworkError(); }
    std::string Error() const override { return _request->Error(); }
    // Measures the body held, so a size query takes its length from Header instead.
    std::uint64_t ReceivedBytes() const override { return _request->Data().size(); }
    const engine::Bytes& Body() const override { return _request->Data(); }
    std::optional<std::string> Header(std::string_view name) const override {
        // No header is given before the end or after a network failure; the status is not
        // considered, so callers check it themselves.
        if (!Done() || _request->IsNetworkError()) return std::nullopt;
        return _request->ResponseHeader(name);
    }

private:
    std::shared_ptr<engine::HttpRequest> _request;
};

class EngineContentHttp : public ContentHttp {
public:
    std::shared_ptr<ContentRequest> Get(const std::string& url, double timeoutSeconds) override {
        // The cast drops the fraction: 2.9 seconds becomes 2, and 0.5 becomes 0.
        return std::make_shared<EngineRequest>(engine::HttpRequest::Get(url, {}, static_cast<int>(timeoutSeconds)));
    }
    std::shared_ptr<ContentRequest> Head(const std::string& url) override {
        return std::make_shared<EngineRequest>(engine::HttpRequest::Head(url, {}, kSizeTimeoutSeconds));
    }

private:
    static constexpr int kSizeTimeoutSeconds = 30;
};

}  // namespace

std::shared_ptr<ContentHttp> MakeEngineContentHttp() { return std::make_shared<EngineContentHttp>(); }
