/*
 * Maps a preset number to fixed colours, with a neutral set for whatever has no colours of its
 * own.
 */
#include "game/ui/button_presets.h"

namespace {
// Scales 0-255 channels to 0-1 with full opacity, so 0xDD (221) becomes about 0.867.
engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
}  // namespace

ButtonPresetColors GetButtonPresetColors(ButtonColorPreset preset) {
    switch (preset) {
        case ButtonColorPreset::Yellow: return {Rgb(0xFF, 0xDE, 0x5C), Rgb(0xF2, 0xA9, 0x1E), Rgb(0xC2, 0x7A, 0x00)};
        case ButtonColorPreset::Gray: return {Rgb(0xF2, 0xEE, 0xE8), Rgb(0xC9, 0xC2, 0xB8), Rgb(0x8C, 0x85, 0x7A)};
        case ButtonColorPreset::Blue: return {Rgb(0x8F, 0xD0, 0xFF), Rgb(0x3F, 0x97, 0xF0), Rgb(0x25, 0x66, 0xB8)};
        case ButtonColorPreset::Green: return {Rgb(0x9A, 0xE8, 0x7C), Rgb(0x46, 0xB8, 0x48), Rgb(0x2A, 0x8A, 0x3A)};
        case ButtonColorPreset::None: break;
    }
    // Reached by None and by a number outside the enum, so a caller always gets usable colours.
    return {engine::Color(1, 1, 1, 1), Rgb(0xDD, 0xDD, 0xDD), engine::Color(0, 0, 0, 1)};
}
