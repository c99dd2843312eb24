/*
 * Measures a popup's frame together with the widgets on its edges, asks the UI root which scale
 * fits that rectangle, and applies it. Fit calls ScaleFor, which calls Extent; nothing is cached,
 * so each call measures the children as they stand then. A popup with no frame, or under no UI
 * root, gets scale 1.
 */
#include "game/ui/popup_fit.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/render/rect.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

using namespace engine;

namespace {
// A child widget's rectangle in its parent's units.
Rect InParent(const UIWidget& widget) {
    // Min and abs keep the size positive under a mirrored scale: x -50, width 80, scale -1 at
    // position 10 gives ends 60 and -20, so x -20 and width 80. Rotation is not taken into
    // account.
    const Rect r = widget.LocalRect();
    const Vec3 p = widget.node().LocalPosition(), s = widget.node().LocalScale();
    const float x0 = p.x + r.x * s.x, x1 = p.x + (r.x + r.width) * s.x;
    const float y0 = p.y + r.y * s.y, y1 = p.y + (r.y + r.height) * s.y;
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

// Strict comparisons: rectangles that only touch along an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
}

// Equal edges count as covering, so a child exactly as large as the frame adds nothing to the
// extent.
bool Covers(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.Max().x >= inner.Max().x && outer.Max().y >= inner.Max().y;
}

Rect Union(const Rect& a, const Rect& b) {
    const Vec2 lo = glm::min(a.Min(), b.Min()), hi = glm::max(a.Max(), b.Max());
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

bool PopupFit::Extent(const Node& popup, Rect& extent) {
    const Node* frameNode = popup.Find("Background");
    const auto* frame = frameNode ? frameNode->GetComponent<UIWidget>() : nullptr;
    if (!frame) return false;
    const Rect body = InParent(*frame);
    extent = body;
    // Each child is tested against the frame and not the growing extent, so the order of the
    // children does not change the result.
    for (const auto& child : popup.Children()) {
        if (child.get() == frameNode || !child->ActiveSelf() || child->Name() == "InputBlocker") continue;
        const auto* widget = child->GetComponent<UIWidget>();
        if (!widget) continue;
        const Rect r = InParent(*widget);
        // A veil or backdrop behind the whole frame is no part of the popup's outline.
        if (Overlaps(r, body) && !Covers(r, body)) extent = Union(extent, r);
    }
    return true;
}

float PopupFit::ScaleFor(const Node& popup) {
    Rect extent;
    if (!Extent(popup, extent)) return 1;
    const Vec3 at = popup.LocalPosition();
    // Moves the extent from the popup's own origin into its parent's units. The popup's present
    // scale is not read, so a repeated Fit does not build on the last one.
    extent.x += at.x;
    extent.y += at.y;
    const UIRoot* root = UIRoot::Find(&popup);
    return root ? root->FitScale(extent, kMargin) : 1;
}

float PopupFit::Fit(Node& popup) {
    const float scale = ScaleFor(popup);
    popup.SetLocalScale(scale);
    if (auto* player = popup.GetComponent<ClipPlayer>()) player->SetBaseScale(scale);
    // The two scales multiply to 1: a popup at 0.8 gives its blocker 1.25.
    if (Node* blocker = popup.Find("InputBlocker")) blocker->SetLocalScale(1 / scale);
    return scale;
}
