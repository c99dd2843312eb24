/*
 * Scrolls content by moving the panel's node and shifting its clip offset the opposite way. Press
 * and Drag move it and gather a velocity, Update lets it glide, and RestrictWithinBounds pulls it
 * back at once or through a spring. All moves pass through MoveRelative except the spring's, which
 * repeats its duties itself. View and scroll bars set each other, and `_ignoreBars` breaks that
 * circle. The recycling list replaces the measured bounds with computed ones, so that the view can
 * scroll over rows that do not exist yet.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

// Under this decay a glide covers about its speed divided by 9: from 900 pixels per second it goes
// some 100 pixels.
constexpr float kDampen = 9;     // momentum decay per second
constexpr float kStopSpeed = 2;  // pixels per second below which momentum ends
constexpr float kRestrictSpring = 13;

// Gives the part of the clip inside the soft edges, through `clip`, so that content comes to rest
// clear of the fade. A region of 300 by 200 with softness 4 leaves 292 by 192.
Vec2 ClipInner(const UIPanel& panel, Rect& clip) {
    clip = panel.FinalClipRegion();
    Vec2 soft = panel.Clipping() == UIClipping::SoftClip ? panel.ClipSoftness() : Vec2(0, 0);
    clip.x += soft.x, clip.y += soft.y;
    clip.width -= soft.x * 2, clip.height -= soft.y * 2;
    return soft;
}

// Gives the shift that brings the content (b) back to the view (c) on one axis. For a view 0..100,
// content at 20..220 leaves a gap at the low end and gets -20; content at -150..50 gets 50.
// Content larger than the view cannot leave a gap at both ends, so one test settles it.
float AxisOffset(float cmin, float cmax, float bmin, float bmax, bool topOrLeftIsMax, float pivot) {
    float csize = cmax - cmin, bsize = bmax - bmin;
    if (bsize > csize) {
        if (bmin > cmin) return cmin - bmin;
        if (bmax < cmax) return cmax - bmax;
        return 0;
    }
    // Content smaller than the view rests at the pivot's share of the spare room, measured
    // from the top (or left).
    return topOrLeftIsMax ? (cmax - bmax) - pivot * (csize - bsize) : (cmin - bmin) + pivot * (csize - bsize);
}

}  // namespace

void UIScrollView::Describe(Type<UIScrollView>& type) {
    type.Field("movement", &UIScrollView::movement)
        .Field("dragEffect", &UIScrollView::dragEffect)
        .Field("momentumAmount", &UIScrollView::momentumAmount)
        .Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
        .Field("disableDragIfFits", &UIScrollView::disableDragIfFits)
        .Field("contentPivot", &UIScrollView::contentPivot)
        .Field("scrollWheelFactor", &UIScrollView::scrollWheelFactor)
        .Field("horizontalScrollBar", &UIScrollView::_hBar)
        .Field("verticalScrollBar", &UIScrollView::_vBar)
        .Method("ResetPosition", &UIScrollView::ResetPosition)
        .Method("UpdateScrollbars", &UIScrollView::UpdateScrollbars);
}

// The panel is expected on the view's own node. Without one the bounds checks answer zero or false
// and nothing is constrained.
UIPanel* UIScrollView::Panel() const { return node().GetComponent<UIPanel>(); }

UIProgressBar* UIScrollView::HorizontalScrollBar() const { return _hBar.Get(); }
UIProgressBar* UIScrollView::VerticalScrollBar() const { return _vBar.Get(); }

void UIScrollView::SetScrollBars(UIProgressBar* horizontal, UIProgressBar* vertical) {
    _hBar = Ref<UIProgressBar>(horizontal);
    _vBar = Ref<UIProgressBar>(vertical);
    for (auto* bar : {horizontal, vertical})
        if (bar) bar->onChange.Add(Callback<>(this, &UIScrollView::OnScrollBar));
    UpdateScrollbars();
}

Rect UIScrollView::Bounds() const {
    // A provider replaces measuring. The recycling list needs this, as only the few rows that
    // exist could be measured.
    if (_boundsProvider) return _boundsProvider();
    return RelativeWidgetBounds(node(), node(), true);
}

Vec2 UIScrollView::ConstrainOffset() const {
    UIPanel* panel = Panel();
    if (!panel) return {0, 0};
    Rect clip;
    ClipInner(*panel, clip);
    Rect b = Bounds();
    // y grows upwards, so the vertical axis is measured from its maximum, the top, and the
    // horizontal one from its minimum, the left.
    return {AxisOffset(clip.x, clip.x + clip.width, b.x, b.x + b.width, false, contentPivot.x),
            AxisOffset(clip.y, clip.y + clip.height, b.y, b.y + b.height, true, contentPivot.y)};
}

bool UIScrollView::ShouldMoveHorizontally() const {
    UIPanel* panel = Panel();
    if (!panel) return false;
    Rect clip;
    ClipInner(*panel, clip);
    // The small margin keeps rounding from making content that just fits look scrollable.
    return Bounds().width > clip.width + 0.01f;
}

bool UIScrollView::ShouldMoveVertically() const {
    UIPanel* panel = Panel();
    if (!panel) return false;
    Rect clip;
    ClipInner(*panel, clip);
    return Bounds().height > clip.height + 0.01f;
}

Vec2 UIScrollView::Restrict(Vec2 v) const {
    if (movement == UIScrollMovement::Horizontal) v.y = 0;
    if (movement == UIScrollMovement::Vertical) v.x = 0;
    return v;
}

// Returns whether the content was out of bounds on an axis that counts. The caller uses this to
// drop its velocity, since a glide would work against the spring.
bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
    Vec2 offset = Restrict(ConstrainOffset());
    if (!horizontal) offset.x = 0;
    if (!vertical) offset.y = 0;
    // Compares the squared length, so anything within a thousandth of a pixel counts as in place
    // and no spring is started for it.
    if (glm::dot(offset, offset) <= 1e-6f) return false;
    if (instant) {
        MoveRelative(offset);
        _velocity = {0, 0};
        DisableSpring();
    } else {
        Vec3 p = node().LocalPosition();
        UISpringPanel::Begin(GetNode(), Vec2(p) + offset, kRestrictSpring);
    }
    return true;
}

void UIScrollView::MoveRelative(Vec2 relative) {
    // A zero move ends here, so neither the bars nor the onMove listeners hear of it.
    if (relative == Vec2(0, 0)) return;
    Vec3 p = node().LocalPosition();
    node().SetLocalPosition(Vec3(p.x + relative.x, p.y + relative.y, p.z));
    // The clip region lives in the panel's own frame and would travel with the node. Moving by (0,
    // 50) therefore shifts the offset by (0, -50), which leaves the window where it was while the
    // content slides.
    if (UIPanel* panel = Panel()) panel->SetClipOffset(panel->ClipOffset() - relative);
    UpdateScrollbars();
    onMove.Invoke();
}

void UIScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
    UIPanel* panel = Panel();
    if (!panel) return;
    DisableSpring();
    Rect clip;
    ClipInner(*panel, clip);
    Rect b = Bounds();
    Vec2 shift{0, 0};
    if (movement != UIScrollMovement::Vertical && b.width > clip.width) {
        // `left` is the shift that lines up the left edges (amount 0), `right` the one for the
        // right edges (amount 1). For a view 0..100 and content -50..150 they are 50 and -50, so
        // 0.75 gives -25. An axis whose content fits gets no shift.
        float left = clip.x - b.x, right = clip.x + clip.width - (b.x + b.width);
        shift.x = left + (right - left) * std::clamp(x, 0.0f, 1.0f);
    }
    if (movement != UIScrollMovement::Horizontal && b.height > clip.height) {
        // Amount 0 is the top here, so the two ends are swapped against the horizontal case.
        float top = clip.y + clip.height - (b.y + b.height), bottom = clip.y - b.y;
        shift.y = top + (bottom - top) * std::clamp(y, 0.0f, 1.0f);
    }
    // MoveRelative updates the bars. When a bar caused the move, writing back would disturb the
    // value just set, so the update is held off for this one move.
    _ignoreBars = !updateScrollbars;
    MoveRelative(shift);
    _ignoreBars = false;
}

Vec2 UIScrollView::DragAmount() const {
    UIPanel* panel = Panel();
    if (!panel) return {0, 0};
    Rect clip;
    ClipInner(*panel, clip);
    Rect b = Bounds();
    Vec2 amount{0, 0};
    // The inverse of SetDragAmount: content at -75..125 in a view 0..100 gives 75 / 100 = 0.75.
    // Content pulled past an edge gives less than 0 or more than 1, and the bars clamp it. Content
    // that fits stays at 0, which also avoids a zero divisor.
    if (b.width > clip.width) amount.x = (clip.x - b.x) / (b.width - clip.width);
    if (b.height > clip.height) amount.y = ((b.y + b.height) - (clip.y + clip.height)) / (b.height - clip.height);
    return amount;
}

void UIScrollView::UpdateScrollbars() {
    if (_ignoreBars || (!_hBar && !_vBar)) return;
    Vec2 amount = DragAmount();
    // The bars are set without notifying, and the flag also stops OnScrollBar should it be called
    // meanwhile.
    _ignoreBars = true;
    if (auto* h = _hBar.Get()) h->SetValue(amount.x, false);
    if (auto* v = _vBar.Get()) v->SetValue(amount.y, false);
    if (UIPanel* panel = Panel();
        panel && (dynamic_cast<UIScrollBar*>(_hBar.Get()) || dynamic_cast<UIScrollBar*>(_vBar.Get()))) {
        Rect clip;
        ClipInner(*panel, clip);
        Rect b = Bounds();
        // The thumb is as long as the visible share: a view of 100 over content of 400 gives 0.25.
        // Content that fits gives a full bar.
        auto share = [](float view, float content) { return content > view ? view / content : 1.0f; };
        if (auto* h = dynamic_cast<UIScrollBar*>(_hBar.Get())) h->SetBarSize(share(clip.width, b.width));
        if (auto* v = dynamic_cast<UIScrollBar*>(_vBar.Get())) v->SetBarSize(share(clip.height, b.height));
    }
    _ignoreBars = false;
}

void UIScrollView::SetMomentum(Vec2 momentum) {
    _velocity = Restrict(momentum);
    _moving = _velocity != Vec2(0, 0);
}

void UIScrollView::OnScrollBar() {
    if (_ignoreBars) return;
    Vec2 amount = DragAmount();
    // An axis without a bar keeps its present amount, so using one bar does not move the other
    // axis.
    float x = _hBar ? _hBar->Value() : amount.x;
    float y = _vBar ? _vBar->Value() : amount.y;
    SetDragAmount(x, y, false);
}

void UIScrollView::ResetPosition() {
    // The glide is stopped first, or the next Update would carry the content away from the top
    // left again.
    _velocity = {0, 0};
    SetDragAmount(0, 0, true);
}

void UIScrollView::DisableSpring() {
    // The component is switched off, not removed, so that Begin can use it again.
    if (auto* spring = node().GetComponent<UISpringPanel>()) spring->SetEnabled(false);
}

void UIScrollView::Press(bool pressed) {
    if (pressed) {
        // A switched-off view stands still under the pointer; a release always lets go.
        if (!IsActiveAndEnabled()) return;
        // A refused press leaves `_pressed` false, so the drags and the release that follow are
        // ignored too.
        if (disableDragIfFits && !ShouldMoveHorizontally() && !ShouldMoveVertically()) return;
        _pressed = true;
        // Touching a gliding or springing view catches it where it is.
        _velocity = {0, 0};
        DisableSpring();
        return;
    }
    if (!_pressed) return;
    _pressed = false;
    bool wasDragging = _dragging;
    _dragging = false;
    if (!IsActiveAndEnabled()) {
        // Switched off under the finger: let go where it was placed, with no glide or spring.
        _velocity = {0, 0};
        _moving = false;
        if (wasDragging) onDragFinished.Invoke();
        return;
    }
    if (dragEffect == UIDragEffect::None) _velocity = {0, 0};
    // This comes before the finish event, so a listener such as UICenterOnChild can point the
    // spring somewhere else. Both use the one spring component on the node, and the later target
    // wins.
    if (restrictWithinPanel && RestrictWithinBounds(dragEffect == UIDragEffect::None)) _velocity = {0, 0};
    if (wasDragging) onDragFinished.Invoke();
    // Decided after the listeners have run, from whatever velocity is left by then. A slow release
    // does not glide.
    _moving = glm::length(_velocity) > kStopSpeed;
}

void UIScrollView::Drag(Vec2 screenDelta) {
    if (!_pressed || !IsActiveAndEnabled()) return;
    // Starts at the first movement and not at the press, so a mere tap fires neither the start nor
    // the finish event.
    if (!_dragging) {
        _dragging = true;
        onDragStarted.Invoke();
    }
    // Screen pixels to the panel's parent frame.
    float unitsPerPixel = UICamera::UnitsPerPixel();
    Vec2 world = screenDelta * unitsPerPixel;
    Node* parent = node().Parent();
    // The delta is a direction, not a point. Subtracting the image of the origin removes the
    // parent's translation and keeps its rotation and scale.
    Vec2 local = parent ? parent->WorldToLocal(world) - parent->WorldToLocal(Vec2(0, 0)) : world;
    local = Restrict(local);
    if (restrictWithinPanel) {
        // Dragging past the edge meets half the movement.
        Vec2 out = Restrict(ConstrainOffset());
        if (out.x != 0) local.x *= 0.5f;
        if (out.y != 0) local.y *= 0.5f;
    }
    MoveRelative(local);
    // A very short frame would turn a small movement into a huge speed, so the time is taken as at
    // least 1/240 second.
    float dt = std::max(Time::UnscaledDelta(), 1.0f / 240);
    // A momentumAmount of 35 keeps the pointer's own speed; smaller values weaken the glide in
    // proportion.
    Vec2 speed = local / dt * (momentumAmount / 35.0f);
    // Blends the newest speed with the earlier ones, so one uneven frame does not decide the
    // glide. Starting from rest, two drags at 300 give 201 and then about 267.
    _velocity = dragEffect == UIDragEffect::None ? Vec2(0, 0) : _velocity * 0.33f + speed * 0.67f;
    // Without the spring effect the content may not stay past the edge, so it is put back within
    // the same drag and its velocity cleared.
    if (restrictWithinPanel && dragEffect != UIDragEffect::MomentumAndSpring) RestrictWithinBounds(true);
}

void UIScrollView::Scroll(float steps) {
    if (!IsActiveAndEnabled()) return;
    if (disableDragIfFits && !ShouldMoveHorizontally() && !ShouldMoveVertically()) return;
    DisableSpring();
    Vec2 step = movement == UIScrollMovement::Horizontal ? Vec2(steps, 0) : Vec2(0, -steps);
    // Steps add up, so fast wheel turns go further. With the decay above, one step at factor 0.5
    // adds 500 and glides about 56 pixels. The sign in `step` makes positive steps move the
    // content down, towards its top.
    _velocity += step * scrollWheelFactor * 1000.0f;
    _moving = true;
}

void UIScrollView::Awake() {}

void UIScrollView::Start() {
    UpdateScrollbars();
    for (auto* bar : {_hBar.Get(), _vBar.Get()})
        if (bar) bar->onChange.Add(Callback<>(this, &UIScrollView::OnScrollBar));
}

void UIScrollView::Update() {
    if (_pressed || !_moving) return;
    float dt = Time::UnscaledDelta();
    if (dt <= 0) return;
    Vec2 step = Restrict(_velocity * dt);
    if (restrictWithinPanel && dragEffect == UIDragEffect::MomentumAndSpring) {
        Vec2 out = Restrict(ConstrainOffset());
        // `out` points back into the bounds, so a negative product means that the glide leads
        // further away. A glide that is already returning is left to run.
        if (glm::dot(out, _velocity) < 0) {
            // Gliding further out of the bounds: spring back.
            _velocity = {0, 0};
            _moving = false;
            RestrictWithinBounds(false);
            onStoppedMoving.Invoke();
            return;
        }
    }
    MoveRelative(step);
    onMomentumMove.Invoke();
    // The exponential makes the decay depend on the time passed and not on the number of frames.
    _velocity *= std::exp(-kDampen * dt);
    if (glm::length(_velocity) < kStopSpeed) {
        _velocity = {0, 0};
        _moving = false;
        // The event below reports the end of the glide; a spring begun here may still be moving
        // the content.
        if (restrictWithinPanel) RestrictWithinBounds(false);
        onStoppedMoving.Invoke();
    }
}

// ---- spring ----------------------------------------------------------------------------------------

void UISpringPanel::Describe(Type<UISpringPanel>& type) {
    type.Field("target", &UISpringPanel::target).Field("strength", &UISpringPanel::strength);
}

UISpringPanel* UISpringPanel::Begin(Node* panelNode, Vec2 target, float strength) {
    auto* spring = panelNode->GetComponent<UISpringPanel>();
    // A node has one spring, made on first use. Beginning again replaces the target and restarts
    // from the present position, so two springs do not pull at once.
    if (!spring) spring = panelNode->AddComponent<UISpringPanel>();
    spring->target = target;
    spring->strength = strength;
    spring->_startPosition = Vec2(panelNode->LocalPosition());
    UIPanel* panel = panelNode->GetComponent<UIPanel>();
    spring->_startClip = panel ? panel->ClipOffset() : Vec2(0, 0);
    Vec2 d = target - spring->_startPosition;
    // Compared with a squared distance: the spring ends within about 0.3% of its whole way, but no
    // finer than 0.01 pixel. For 1000 pixels that is about 3 pixels, and the last bit is a jump to
    // the target.
    spring->_threshold = std::max(1e-4f, glm::dot(d, d) * 1e-5f);
    spring->SetEnabled(true);
    return spring;
}

void UISpringPanel::Update() {
    float dt = Time::UnscaledDelta();
    Vec3 p = node().LocalPosition();
    Vec2 before(p);
    // Covers a share of the remaining way that depends on the time passed, so the motion looks
    // alike at any frame rate and does not overshoot for a positive strength.
    Vec2 after = before + (target - before) * (1 - std::exp(-strength * dt));
    Vec2 left = after - target;
    bool done = glm::dot(left, left) <= _threshold;
    if (done) after = target;
    node().SetLocalPosition(Vec3(after, p.z));
    // The clip offset follows from the start, not step by step, so no rounding gathers.
    if (auto* panel = node().GetComponent<UIPanel>()) panel->SetClipOffset(_startClip - (after - _startPosition));
    // The node was moved without MoveRelative, so the bars and the move listeners have to be told
    // here.
    if (auto* view = node().GetComponent<UIScrollView>()) {
        view->UpdateScrollbars();
        view->onMove.Invoke();
    }
    if (done) {
        // Switched off before the listeners run, so one that begins a new spring on this node
        // finds it still on afterwards.
        SetEnabled(false);
        onFinished.Invoke();
    }
}

// ---- centre on child ---------------------------------------------------------------------------------

void UICenterOnChild::Describe(Type<UICenterOnChild>& type) {
    type.Field("springStrength", &UICenterOnChild::springStrength).Method("Recenter", &UICenterOnChild::Recenter);
}

UIScrollView* UICenterOnChild::ScrollView() const { return node().GetComponentInParent<UIScrollView>(); }

void UICenterOnChild::Start() {
    // Each finished drag then ends with the nearest child in the middle.
    if (auto* view = ScrollView()) view->onDragFinished.Add(Callback<>(this, &UICenterOnChild::Recenter));
}

void UICenterOnChild::Recenter() {
    UIScrollView* view = ScrollView();
    UIPanel* panel = view ? view->Panel() : nullptr;
    if (!panel) return;
    Vec2 centre = panel->FinalClipRegion().Center();
    Node* best = nullptr;
    float bestDistance = 0;
    for (auto& child : node().Children()) {
        if (!child->ActiveSelf() || child->IsDestroying()) continue;
        Vec2 d = RelativePosition(panel->node(), *child) - centre;
        float distance = glm::dot(d, d);
        // Squared distances are enough for comparing. On a tie the earlier child stays, and with
        // no usable child `best` is null, which CenterOn ignores.
        if (!best || distance < bestDistance) best = child.get(), bestDistance = distance;
    }
    CenterOn(best);
}

void UICenterOnChild::CenterOn(Node* child) {
    UIScrollView* view = ScrollView();
    UIPanel* panel = view ? view->Panel() : nullptr;
    if (!panel || !child) return;
    _centered = Ref<Node>(child);
    Node& pn = panel->node();
    Vec2 centre = panel->FinalClipRegion().Center();
    Vec2 at = RelativePosition(pn, *child);
    // Both points are in the panel's frame. Their difference, added to the panel's position,
    // becomes the spring's target, without the part across the scrolling direction.
    Vec2 offset = centre - at;
    if (view->movement == UIScrollMovement::Horizontal) offset.y = 0;
    if (view->movement == UIScrollMovement::Vertical) offset.x = 0;
    onCenter.Invoke(child);
    auto* spring = UISpringPanel::Begin(&pn, Vec2(pn.LocalPosition()) + offset, springStrength);
    // Registered for a single finish, because the spring component is used again for other
    // movements.
    spring->onFinished.AddOnce(Callback<>(this, &UICenterOnChild::Finished));
}

void UICenterOnChild::Finished() { onFinished.Invoke(); }

// ---- drag forwarding -----------------------------------------------------------------------------------

void UIDragScrollView::Describe(Type<UIDragScrollView>& type) { type.Field("scrollView", &UIDragScrollView::_view); }

UIScrollView* UIDragScrollView::ScrollView() const {
    // An assigned view takes precedence; otherwise the view is looked up through the parents at
    // each call, so it follows a node that is moved to another view.
    if (_view) return _view.Get();
    return node().GetComponentInParent<UIScrollView>();
}

void UIDragScrollView::OnPress(bool pressed) {
    if (auto* v = ScrollView()) v->Press(pressed);
}
void UIDragScrollView::OnDrag(Vec2 delta) {
    if (auto* v = ScrollView()) v->Drag(delta);
}
void UIDragScrollView::OnScroll(float steps) {
    if (auto* v = ScrollView()) v->Scroll(steps);
}

// ---- recycling list -------------------------------------------------------------------------------------

void UIRecycleList::Describe(Type<UIRecycleList>& type) {
    type.Field("itemSize", &UIRecycleList::itemSize)
        .Field("horizontal", &UIRecycleList::horizontal)
        .Field("extraRows", &UIRecycleList::extraRows)
        .Field("template", &UIRecycleList::_template)
        .Field("count", &UIRecycleList::_count);
}

UIScrollView* UIRecycleList::ScrollView() const { return node().GetComponentInParent<UIScrollView>(); }

void UIRecycleList::SetCount(int count) {
    _count = std::max(0, count);
    // Every row becomes spare, even one whose index stays valid, so Refresh fills all the visible
    // rows anew. Setting the same count again is thus a way to show changed data.
    for (auto& [i, row] : _rows)
        if (row) _spare.push_back(row);
    _rows.clear();
    Refresh();
    // A shorter list may end above the present view. If this moves the panel, LateUpdate sees the
    // new position and refreshes the rows.
    if (auto* v = ScrollView()) v->RestrictWithinBounds(true);
}

int UIRecycleList::RowCount() const { return static_cast<int>(_rows.size()); }

Node* UIRecycleList::RowFor(int index) const {
    // Only rows near the view exist, so null is the normal answer for an index further off.
    auto it = _rows.find(index);
    return it == _rows.end() ? nullptr : it->second.Get();
}

Rect UIRecycleList::ContentBounds() const {
    // In the panel's frame: the rows run down (or right) from this node.
    UIScrollView* view = ScrollView();
    Vec2 origin = view ? RelativePosition(view->node(), node()) : Vec2(0, 0);
    // Counts all the entries, built or not: 100 entries of 80 are 8000 long, and the scroll bars
    // show that length.
    float length = itemSize * _count;
    float breadth = itemSize;
    if (Node* t = _template.Get())
        if (auto* w = t->GetComponent<UIWidget>()) breadth = horizontal ? w->Height() : w->Width();
    if (horizontal) return {origin.x, origin.y - breadth * 0.5f, length, breadth};
    // The rectangle starts at its lowest corner, so a list running down from the node begins a
    // whole length below it.
    return {origin.x - breadth * 0.5f, origin.y - length, breadth, length};
}

void UIRecycleList::Refresh() {
    UIScrollView* view = ScrollView();
    UIPanel* panel = view ? view->Panel() : nullptr;
    Node* prototype = _template.Get();
    if (!panel || !prototype) return;
    // The full clip is used, soft edges included, because rows are still partly seen within the
    // fade.
    Rect clip = panel->FinalClipRegion();
    Rect b = ContentBounds();
    int first, last;
    if (horizontal) {
        first = static_cast<int>(std::floor((clip.x - b.x) / itemSize));
        last = static_cast<int>(std::ceil((clip.x + clip.width - b.x) / itemSize)) - 1;
    } else {
        float top = b.y + b.height;
        // With rows of 100 from a top of 0 and a clip from -400 up to -150, this gives floor(1.5)
        // = 1 and the next line ceil(4) - 1 = 3. Row 4 only touches the edge and is left out.
        first = static_cast<int>(std::floor((top - (clip.y + clip.height)) / itemSize));
        last = static_cast<int>(std::ceil((top - clip.y) / itemSize)) - 1;
    }
    first = std::max(0, first - extraRows);
    // An empty list gives -1, so all rows become spare and the filling loop does not run.
    last = std::min(_count - 1, last + extraRows);
    // Rows that left the range become spare.
    for (auto it = _rows.begin(); it != _rows.end();) {
        if (!it->second || it->first < first || it->first > last) {
            if (it->second) _spare.push_back(it->second);
            it = _rows.erase(it);
        } else {
            ++it;
        }
    }
    // A spare row may have been destroyed meanwhile. Clearing those out first means the row taken
    // below exists.
    std::erase_if(_spare, [](const Ref<Node>& r) { return !r; });
    for (int i = first; i <= last; ++i) {
        // A row that stays in range keeps its node and contents and is not filled again, so
        // scrolling costs only the rows that newly appear.
        if (_rows.count(i)) continue;
        Node* row = nullptr;
        if (!_spare.empty()) {
            row = _spare.back().Get();
            _spare.pop_back();
        } else {
            row = Instantiate(*prototype, GetNode());
        }
        // A spare row may have been switched off, and a copy of a hidden template may start that
        // way.
        if (!row->ActiveSelf()) row->SetActive(true);
        // Rows are placed by their centres: row 2 with a size of 100 sits at 250, to the right or
        // downwards.
        float at = itemSize * (i + 0.5f);
        row->SetLocalPosition(horizontal ? Vec2(at, 0) : Vec2(0, -at));
        _rows[i] = Ref<Node>(row);
        if (onFillRow) onFillRow(row, i);
    }
    // Done last, so that a row that leaves at one end and returns at the other is not switched off
    // and on in between.
    for (auto& spare : _spare)
        if (spare && spare->ActiveSelf()) spare->SetActive(false);
    _lastPosition = Vec2(view->node().LocalPosition());
    _lastCount = _count;
}

void UIRecycleList::Start() {
    // A template kept inside the list would show as an extra row. One from elsewhere is left as it
    // is.
    if (Node* t = _template.Get(); t && t->IsChildOf(GetNode())) t->SetActive(false);
    if (auto* view = ScrollView())
        view->SetBoundsProvider([self = Ref<UIRecycleList>(this)] { return self ? self->ContentBounds() : Rect{}; });
    Refresh();
}

void UIRecycleList::LateUpdate() {
    UIScrollView* view = ScrollView();
    if (!view) return;
    // Compares positions and does not listen for moves, so it notices drags, glides, springs and
    // direct changes alike, and a resting list costs only this test.
    if (Vec2(view->node().LocalPosition()) != _lastPosition || _count != _lastCount) Refresh();
}

MABREL_COMPONENT(UISpringPanel)
MABREL_COMPONENT(UICenterOnChild)
MABREL_COMPONENT(UIDragScrollView)
MABREL_COMPONENT(UIRecycleList)

}  // namespace engine
