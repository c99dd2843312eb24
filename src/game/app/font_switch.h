#pragma once
// Fills the text helpers' font switch: each language's font name becomes the engine's
// default face list (see font_switch.cpp).

namespace shell {
void InstallFontSwitch();
}  // namespace shell
