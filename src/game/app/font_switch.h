#pragma once
// Fills the text helpers' font switch: each language's font name is a built-in resource
// "Font/<name>" listing its faces, which become the shared label font's family (see
// font_switch.cpp).

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/text/font.h"

namespace shell {
void InstallFontSwitch();
// The installed faces a font resource lists, in its order; a file that is not there is left out.
std::vector<engine::FontFace> FontFacesOf(const nlohmann::json& font);
}  // namespace shell
