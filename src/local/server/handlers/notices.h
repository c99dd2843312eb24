#pragma once
// The picture notices of the scenario: sent as one NoticePush with the first town entry of
// each login, each picture drawn by the server as a small SVG in the notice's colour.

#include <optional>
#include <string>

#include "local/server/handler.h"

namespace local {

// Adds the scenario's NoticePush (nothing when it lists none).
void AddNotices(HandlerContext& ctx);
// The picture of notice `seq` of the scenario; none for a number it does not list.
std::optional<std::string> NoticePicture(const Scenario& scenario, int64_t seq);
// The picture of a running draw event, for a banner notice that names none of its own.
std::string GachaEventPicture();
// Where the server serves that picture.
inline constexpr const char* kGachaEventPicturePath = "/gacha_event/picture.svg";

}  // namespace local
