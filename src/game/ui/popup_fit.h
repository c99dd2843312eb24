#pragma once
// Fits a popup to the screen it opens on. A popup is laid out on the 1136 x 640 design, and
// the title ribbon and close button that stand on its frame's edges reach past the frame: on
// a window wider than the design the UI root shows just 640 units of height, so a tall
// popup's ribbon would stand above the screen's top. Such a popup is shown smaller, as much
// as it needs; a popup that fits, and every popup on a window that shows more height, keeps
// its size.
//
//   PopupFit::Fit(*popup);   // as it is placed, before its opening clip plays
//
// The fit is the node's resting scale and the base its clip player scales the opening and
// closing clips by; the screen's own input blocker is scaled back, so that it still covers the
// whole screen.

namespace engine {
class Node;
struct Rect;
}  // namespace engine

struct PopupFit {
    // Units kept free between the popup and each edge of the screen.
    static constexpr float kMargin = 6;

    // The popup's frame ("Background") and what stands on its edges (its direct children's
    // widgets that overlap the frame but do not cover it), in the popup's own units; false
    // when the node has no frame.
    static bool Extent(const engine::Node& popup, engine::Rect& extent);
    // The scale the popup is shown at on the current window: at most 1.
    static float ScaleFor(const engine::Node& popup);
    // Gives the popup that scale now, as its clips' base and to its input blocker's inverse.
    static float Fit(engine::Node& popup);
};
