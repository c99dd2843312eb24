#pragma once
// The banner that announces a secret tool the player has just acquired ("UI_AlertSecretTool",
// common layer, additive and transparent). It marks the tool as new in the quest board's
// book, names it, slides in, holds two seconds, slides out and closes itself. It never
// catches taps.

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class SecretTool;
}

class UIAlertSecretTool : public UIBaseOf<UIAlertSecretTool> {
public:
    static void Describe(engine::Type<UIAlertSecretTool>& type);

    // Opens the banner at once and fills it with the tool.
    static void Show(const Velmor::Struct::SecretTool& tool);

    void SetInfo(const Velmor::Struct::SecretTool& tool);
    engine::Routine PlayAnimation();

    static constexpr float kHoldSeconds = 2.0f;
};
