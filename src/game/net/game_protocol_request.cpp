/*
 * Builds the POST from a request context on construction; Send starts it and Dispose releases it,
 * after which Send, Abort and Dispose do nothing.
 */
#include "game/net/game_protocol_request.h"

namespace Velmor {

GameProtocolRequest::GameProtocolRequest(std::string url, const std::string& userKey, const std::string& token,
                                         const RequestContext& requestContext) {
    engine::HttpRequest::Headers headers = {{"Content-Type", "application/octet-stream"}};
    if (!token.empty()) headers.emplace_back("Authorization", token);
    headers.emplace_back("UserKey", userKey);
    _http = engine::HttpRequest::Post(std::move(url), requestContext.GetBody(), std::move(headers),
                                      requestContext.GetTimeoutSec());
}

void GameProtocolRequest::Send() {
    if (_http) _http->Send();
}

void GameProtocolRequest::Abort() {
    if (_http) _http->Abort();
}

void GameProtocolRequest::Dispose() {
    if (!_http) return;
    // Only an unfinished transfer is aborted. A caller still holding the pointer from Http() keeps
    // the request object alive past the reset.
    if (!_http->IsDone()) _http->Abort();
    _http.reset();
}

}  // namespace Velmor
