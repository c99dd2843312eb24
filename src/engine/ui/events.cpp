/*
 * Finds the collider node under the pointer each frame and turns mouse state into hover, press,
 * drag, click, scroll and selection events. Enabled UICameras register in one shared State, and
 * the first of them also installs the frame stage that runs ProcessInput. Hit asks the cameras in
 * depth order and RaycastCamera picks the topmost node within one camera. Notify then delivers
 * each event to the node's handlers. Handlers may destroy nodes and components, so the state that
 * lasts between frames holds nodes by Ref.
 */
#include "engine/ui/events.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

struct State {
    // Raw pointers: OnDisable and the destructor remove a camera from here.
    std::vector<UICamera*> cameras;
    Ref<Node> hovered, pressed, selected;
    Ref<UICamera> current;
    float threshold = 10;
    float travelled = 0;
    bool dragging = false;
    // Negative until the input stage has been added.
    int stage = -1;
};

State& S() {
    static State s;
    return s;
}

// The defaulted comparison goes member by member in declaration order, so that order is the
// picking rule: {1, 0, 5} beats {0, 9, 99}. Moving a member changes which widget gets the click.
struct HitKey {
    int order = 0, depth = 0, widgetDepth = 0;
    auto operator<=>(const HitKey&) const = default;
};

// A node without a panel keeps order and depth 0. The widget depth comes from the node itself,
// then from a child; with neither, the very low value puts the node beneath ordinary widgets of
// equal panel rank.
HitKey KeyOf(Node& node) {
    HitKey key;
    UIPanel* panel = UIPanel::Find(node);
    if (panel) key.order = panel->SortingOrder(), key.depth = panel->Depth();
    if (auto* w = node.GetComponent<UIWidget>()) {
        key.widgetDepth = w->Depth();
    } else if (auto* w = node.GetComponentInChildren<UIWidget>()) {
        key.widgetDepth = w->Depth();
    } else {
        key.widgetDepth = -1000000;
    }
    return key;
}

// Returns the topmost hit of one camera, or null when it has no Camera, the point lies outside its
// pixel rectangle, or all hits are clipped or held back.
Node* RaycastCamera(UICamera& ui, Vec2 screen) {
    Camera* camera = ui.GetCamera();
    if (!camera) return nullptr;
    Rect px = camera->PixelRect();
    if (!px.Contains(screen)) return nullptr;
    Node* best = nullptr;
    HitKey bestKey;
    Vec2 world = camera->ScreenToWorld(screen);
    for (Collider* c : Physics2D::RaycastAll(*camera, screen, ui.EventMask())) {
        Node& node = c->node();
        if (UIPanel* panel = UIPanel::Find(node); panel && !panel->IsVisible(world)) continue;
        if (UIPanel::IsHeldBack(node)) continue;
        HitKey key = KeyOf(node);
        // Among equals the later one (drawn later, on top) wins.
        if (!best || key >= bestKey) best = &node, bestKey = key;
    }
    return best;
}

std::vector<UICamera*> Ordered() {
    std::vector<UICamera*> out;
    for (auto* c : S().cameras)
        if (c->IsActiveAndEnabled() && c->GetCamera()) out.push_back(c);
    // Deeper cameras first; among equals, the order they were enabled.
    std::vector<std::pair<size_t, UICamera*>> indexed;
    // std::sort does not keep equal elements in order, so the index is carried along to break ties
    // between equal depths.
    for (size_t i = 0; i < out.size(); ++i) indexed.emplace_back(i, out[i]);
    std::sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) {
        float da = a.second->GetCamera()->Depth(), db = b.second->GetCamera()->Depth();
        return da != db ? da > db : a.first < b.first;
    });
    for (size_t i = 0; i < out.size(); ++i) out[i] = indexed[i].second;
    return out;
}

// The first camera with a hit ends the search, however high a later camera's hit would rank. The
// out parameter is written only on a hit.
Node* Hit(Vec2 screen, UICamera** by) {
    for (auto* c : Ordered())
        if (Node* n = RaycastCamera(*c, screen)) {
            if (by) *by = c;
            return n;
        }
    return nullptr;
}

}  // namespace

void UICamera::Describe(Type<UICamera>& type) { type.Field("eventMask", &UICamera::_eventMask); }

UICamera::~UICamera() { std::erase(S().cameras, this); }

Camera* UICamera::GetCamera() const { return node().GetComponent<Camera>(); }

Node* UICamera::PressedObject() { return S().pressed.Get(); }
Node* UICamera::SelectedObject() { return S().selected.Get(); }
UICamera* UICamera::Current() { return S().current.Get(); }
float UICamera::DragThreshold() { return S().threshold; }
void UICamera::SetDragThreshold(float pixels) { S().threshold = pixels; }

// Before any camera has seen a hit, the first one in input order stands in; with no camera at all
// the answer is 1.
float UICamera::UnitsPerPixel() {
    UICamera* c = Current();
    if (!c) {
        auto ordered = Ordered();
        c = ordered.empty() ? nullptr : ordered.front();
    }
    return c && c->GetCamera() ? c->GetCamera()->UnitsPerPixel() : 1.0f;
}

void UICamera::Notify(Node* node, const std::function<void(UIEventHandler&)>& event) {
    if (!node) return;
    // Handlers may add or remove components, so the walk uses its own list of Refs and checks each
    // again just before its turn. A component disabled by an earlier handler is skipped.
    std::vector<Ref<Component>> targets;
    for (auto& c : node->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<UIEventHandler*>(c)) {
            // One handler's exception is logged and the remaining handlers still get the event.
            try {
                event(*h);
            } catch (const std::exception& e) {
                Log::Exception("ui event", e.what());
            }
        }
    }
}

void UICamera::SetSelectedObject(Node* node) {
    auto& s = S();
    if (s.selected.Get() == node) return;
    Node* old = s.selected.Get();
    // Stored before either event goes out, so handlers that ask for SelectedObject() already see
    // the new one.
    s.selected = Ref<Node>(node);
    if (old) Notify(old, [](UIEventHandler& h) { h.OnSelect(false); });
    if (node) Notify(node, [](UIEventHandler& h) { h.OnSelect(true); });
}

Node* UICamera::Raycast(Vec2 screen) { return Hit(screen, nullptr); }
bool UICamera::IsOverUI() { return Raycast(Input::MousePosition()) != nullptr; }

// The hit is taken once, at the start, and serves the whole frame: a popup opened by a handler is
// not hit until the next one.
void UICamera::ProcessInput() {
    auto& s = S();
    Vec2 pos = Input::MousePosition();
    UICamera* by = nullptr;
    Node* hit = Hit(pos, &by);
    // Over empty space the last camera stays current.
    if (by) s.current = Ref<UICamera>(by);

    // Hover follows the pointer's moves while nothing is pressed. A widget that comes up under
    // a resting pointer (a popup opened by a tap, where the finger lifted) is not hovered until
    // the pointer moves: it shows its own face, not one darkened as if it were off.
    const bool moved = Input::MouseDelta() != Vec2(0, 0);
    if (!s.pressed && moved && hit != s.hovered.Get()) {
        Node* old = s.hovered.Get();
        s.hovered = Ref<Node>(hit);
        if (old) Notify(old, [](UIEventHandler& h) { h.OnHover(false); });
        if (hit) Notify(hit, [](UIEventHandler& h) { h.OnHover(true); });
    }

    if (Input::GetMouseButtonDown(0)) {
        s.pressed = Ref<Node>(hit);
        s.travelled = 0;
        s.dragging = false;
        if (hit) Notify(hit, [](UIEventHandler& h) { h.OnPress(true); });
        // A press on empty space passes null and so clears the selection.
        SetSelectedObject(hit);
    } else if (s.pressed && Input::GetMouseButton(0)) {
        Vec2 delta = Input::MouseDelta();
        if (delta != Vec2(0, 0)) {
            s.travelled += glm::length(delta);
            Node* target = s.pressed.Get();
            // Travel is the length of the path, not the distance from the press. With a threshold
            // of 10, moves of 6 right and 6 back add up to 12 and start a drag, while exactly 10
            // does not.
            if (!s.dragging && s.travelled > s.threshold) {
                s.dragging = true;
                Notify(target, [](UIEventHandler& h) { h.OnDragStart(); });
            }
            // Sent for each move while pressed, including those before the threshold is passed.
            Notify(target, [delta](UIEventHandler& h) { h.OnDrag(delta); });
        }
    }
    // Tested apart from the press, so a button that goes down and up within one frame still gives
    // a press, a release and a click.
    if (Input::GetMouseButtonUp(0)) {
        Node* target = s.pressed.Get();
        if (target) {
            Notify(target, [](UIEventHandler& h) { h.OnPress(false); });
            if (s.dragging) Notify(target, [](UIEventHandler& h) { h.OnDragEnd(); });
            if (!s.dragging && target == hit) Notify(target, [](UIEventHandler& h) { h.OnClick(); });
        }
        // Cleared after the events, so PressedObject() still answers inside OnClick and OnDragEnd.
        s.pressed.Reset();
        s.dragging = false;
        // Hover was frozen during the press; this catches up with the pointer without waiting for
        // a move.
        if (hit != s.hovered.Get()) {
            Node* old = s.hovered.Get();
            s.hovered = Ref<Node>(hit);
            if (old) Notify(old, [](UIEventHandler& h) { h.OnHover(false); });
            if (hit) Notify(hit, [](UIEventHandler& h) { h.OnHover(true); });
        }
    }
    if (float wheel = Input::WheelDelta(); wheel != 0 && hit) {
        Notify(hit, [wheel](UIEventHandler& h) { h.OnScroll(wheel); });
    }
}

// The camera list, the drag threshold and the installed stage are kept.
void UICamera::Reset() {
    auto& s = S();
    s.hovered.Reset();
    s.pressed.Reset();
    s.selected.Reset();
    s.current.Reset();
    s.dragging = false;
    s.travelled = 0;
}

void UICamera::OnEnable() {
    auto& s = S();
    if (std::find(s.cameras.begin(), s.cameras.end(), this) == s.cameras.end()) s.cameras.push_back(this);
    // Done once for all cameras and not undone when they are disabled; with none enabled, Hit
    // simply finds nothing.
    if (s.stage < 0) {
        Input::Install();
        s.stage = Engine::AddStage(FrameStage::Input, [] { UICamera::ProcessInput(); });
        Input::SetWidgetHitQuery([](Vec2 screen) { return UICamera::Raycast(screen) != nullptr; });
    }
}

void UICamera::OnDisable() {
    auto& s = S();
    std::erase(s.cameras, this);
    // A switched-off camera drops what it was pressing, so no release arrives later.
    if (s.current.Get() == this) {
        s.pressed.Reset();
        s.dragging = false;
    }
}

void UIEventListener::Describe(Type<UIEventListener>&) {}

// Repeated calls give the same listener, so callers share its callback lists. The node must not be
// null.
UIEventListener* UIEventListener::Get(Node* node) {
    if (auto* l = node->GetComponent<UIEventListener>()) return l;
    return node->AddComponent<UIEventListener>();
}

MABREL_COMPONENT(UICamera)
MABREL_COMPONENT(UIEventListener)

}  // namespace engine
