/*
 * Shrinks popup windows that reach under the lifted bar and puts them back once they need not make
 * room. Each call works from the places the windows had before their first step and builds a new
 * list of stepped windows; those only in the old list are restored. It has to be called again when
 * the bar or the popups change.
 */
#include "game/ui/window_step.h"

#include <algorithm>
#include <optional>

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

using namespace engine;

namespace {
struct SteppedWindow {
    Ref<Node> window, blocker;
    Vec3 pos, scale, blockerPos, blockerScale;
};
// The windows stepped back now, with their own places.
std::vector<SteppedWindow> g_stepped;

void Restore(const SteppedWindow& s) {
    if (Node* w = s.window.Get()) {
        w->SetLocalPosition(s.pos);
        w->SetLocalScale(s.scale);
    }
    if (Node* b = s.blocker.Get()) {
        b->SetLocalPosition(s.blockerPos);
        b->SetLocalScale(s.blockerScale);
    }
}

// The bar's lower edge while it stands lifted over the other layers (its root panel sorts
// above them), else none.
std::optional<float> LiftedBarBottom(Node& manager, Node* bar) {
    auto* panel = bar && bar->ActiveInHierarchy() ? bar->GetComponent<UIPanel>() : nullptr;
    Node* items = panel && panel->SortingOrder() > 0 ? bar->FindDeep("Items") : nullptr;
    if (!items || !items->ActiveInHierarchy()) return std::nullopt;
    return RelativeWidgetBounds(manager, *items).y;
}

// The window's own height in its frame: its drawn children, not its blocker nor the contents
// of its lists (which stand in containers).
std::optional<std::pair<float, float>> OwnHeight(Node& window) {
    float top = -1e9f, bottom = 1e9f;
    for (const auto& child : window.Children()) {
        auto* widget = child->ActiveSelf() ? child->GetComponent<UIWidget>() : nullptr;
        if (!widget || dynamic_cast<UIWidgetContainer*>(widget) || child->Name() == "InputBlocker") continue;
        const Rect r = RelativeWidgetBounds(window, *child);
        top = std::max(top, r.y + r.height);
        bottom = std::min(bottom, r.y);
    }
    // Without a drawn child the start values remain, with top far below bottom.
    if (top <= bottom) return std::nullopt;
    return std::pair{bottom, top};
}
}  // namespace

void StepWindowsUnderBar(Node& manager, Node* bar, const std::vector<Ref<Node>>& popups) {
    const std::optional<float> barBottom = LiftedBarBottom(manager, bar);
    if (!barBottom && g_stepped.empty()) return;
    std::vector<SteppedWindow> stepped;
    for (const auto& ref : popups) {
        Node* window = ref.Get();
        // Screens made as popups, standing still: an opening or closing clip has their scale.
        if (!barBottom || !window || window->IsDestroying() || !window->Find("Background")) continue;
        // Only a direct child has its local position in the same space as the bar's edge.
        if (window->Parent() != &manager) continue;
        if (auto* clips = window->GetComponent<ClipPlayer>(); clips && clips->IsPlaying()) continue;
        auto known = std::ranges::find_if(g_stepped, [&](const SteppedWindow& s) { return s.window.SameAs(window); });
        SteppedWindow own;
        if (known != g_stepped.end()) {
            // Using the stored place keeps repeated calls from shrinking a window further each
            // time.
            own = *known;
        } else {
            Node* blocker = window->Find("InputBlocker");
            own = {Ref<Node>(window),
                   Ref<Node>(blocker),
                   window->LocalPosition(),
                   window->LocalScale(),
                   blocker ? blocker->LocalPosition() : Vec3(0),
                   blocker ? blocker->LocalScale() : Vec3(1)};
        }
        const auto height = OwnHeight(*window);
        if (!height) continue;
        const float scale = own.scale.y, lowest = own.pos.y + scale * height->first;
        const float highest = own.pos.y + scale * height->second;
        if (highest <= *barBottom + kBarOverlapKept) continue;
        // The share of the height that fits below the bar: edges at -300 and 300 with the bar at
        // 240 give 540 / 600 = 0.9. It is negative when the whole window lies above the bar's
        // edge.
        const float step = (*barBottom - lowest) / (highest - lowest);
        if (step < kLeastWindowStep) continue;
        // Keeps the lower edge in place: from y = 0 the window moves to -300 * 0.1 = -30, and at
        // scale 0.9 its edges are -300 and 240.
        const Vec3 moved(own.pos.x, own.pos.y + scale * height->first * (1 - step), own.pos.z);
        window->SetLocalScale(Vec3(own.scale.x * step, own.scale.y * step, own.scale.z));
        window->SetLocalPosition(moved);
        if (Node* b = own.blocker.Get()) {
            // The blocker is a child and would shrink along. Dividing by the window's new scale
            // keeps it over the same area: from 0 it goes to 30 / 0.9, about 33.3, at 1 / 0.9 of
            // its scale.
            const Vec3 covered = own.pos + own.blockerPos * scale;
            b->SetLocalPosition((covered - moved) / (scale * step));
            b->SetLocalScale(own.blockerScale / step);
        }
        stepped.push_back(own);
    }
    // A window skipped by a check above is not in the new list, so it returns to its own place
    // here; without a lifted bar that is all of them.
    for (const SteppedWindow& s : g_stepped)
        if (std::ranges::none_of(stepped, [&](const SteppedWindow& n) { return n.window.SameAs(s.window.Get()); }))
            Restore(s);
    g_stepped = std::move(stepped);
}
