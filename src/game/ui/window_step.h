#pragma once
// A window the lifted status bar stands over steps back under it, so that its title reads.

#include <vector>

#include "engine/core/object.h"

namespace engine {
class Node;
}

// Shrinks each popup window of `popups` (a screen made as a popup, standing still) about its
// lower edge just enough that its top (the title ribbon) clears the status bar `bar` while the
// bar is lifted over the popups, following the bar as it slides; puts it back once the bar goes
// down or under them. Places are taken in the frame of `manager`, the screens' parent; the
// window's blocker keeps covering what it covered. Run every frame.
void StepWindowsUnderBar(engine::Node& manager, engine::Node* bar,
                         const std::vector<engine::Ref<engine::Node>>& popups);

// The least a window shrinks to: a screen that would need more is no window this serves.
inline constexpr float kLeastWindowStep = 0.8f;
// How far a window's top may reach under the bar and stay: the clear rim of its ribbon's
// drawing, which shows nothing there.
inline constexpr float kBarOverlapKept = 8;
