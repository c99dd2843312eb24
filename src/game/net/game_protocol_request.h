#pragma once
// One HTTP exchange of the send loop: the POST of a request frame and its reply.
//
//   method POST, the body in one piece with its length, "Content-Type: application/octet-stream",
//   "Authorization: <token>" (the bare login token, only when there is one), "UserKey: <key>".

#include <memory>
#include <string>

#include "engine/http/http.h"
#include "game/net/request_context.h"

namespace Velmor {

class GameProtocolRequest {
public:
    GameProtocolRequest(std::string url, const std::string& userKey, const std::string& token,
                        const RequestContext& requestContext);
    ~GameProtocolRequest() { Dispose(); }
    GameProtocolRequest(const GameProtocolRequest&) = delete;
    GameProtocolRequest& operator=(const GameProtocolRequest&) = delete;

    void Send();
    void Abort();
    // Releases the exchange (aborting a transfer in flight); twice does nothing.
    void Dispose();

    bool IsDone() const { return _http && _http->IsDone(); }
    bool IsNetworkError() const { return _http && _http->IsNetworkError(); }
    bool IsHttpError() const { return _http && _http->IsHttpError(); }
    std::string Error() const { return _http ? _http->Error() : std::string(); }
    int64_t ResponseCode() const { return _http ? _http->ResponseCode() : 0; }
    float UploadProgress() const { return _http ? _http->UploadProgress() : 0; }
    float DownloadProgress() const { return _http ? _http->DownloadProgress() : 0; }
    Bytes& DownloadData() { return _http->Data(); }
    bool IsTimeoutError() const { return _http && _http->IsTimeoutError(); }
    bool IsUploadTimeOutError() const { return IsTimeoutError() && UploadProgress() < 1; }
    bool IsDownloadTimeOutError() const { return IsTimeoutError() && UploadProgress() >= 1; }

    const std::shared_ptr<engine::HttpRequest>& Http() const { return _http; }

private:
    std::shared_ptr<engine::HttpRequest> _http;
};

}  // namespace Velmor
