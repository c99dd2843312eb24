#pragma once
// The colour presets of the buttons: the top and bottom colours of a button's face and the
// outline of its label, by preset number (None 0, Yellow 1, Gray 2, Blue 3, Green 4). The
// screens set them through `UIBase::SetButtonPreset`; the testers' colour tuner starts from them.

#include "engine/core/math.h"

enum class ButtonColorPreset { None = 0, Yellow = 1, Gray = 2, Blue = 3, Green = 4 };

struct ButtonPresetColors {
    engine::Color top, bottom, outline;
};
// The colours of a preset (None: white over light gray, no outline colour).
ButtonPresetColors GetButtonPresetColors(ButtonColorPreset preset);
