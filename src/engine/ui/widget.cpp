/*
 * Turns a widget's size, pivot and colour into cached vertices, and measures or reorders whole
 * widget subtrees. Setters only mark the look as changed; UpdateGeometry later refills the local
 * vertices if needed and transforms them to world space when they or the node's transform changed.
 * The free functions walk the node tree: bounds are gathered through composed local transforms,
 * and depths are lifted by comparing a subtree with what comes before it. Two text helpers serve
 * the reading of fields.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/field_forms.h"
#include "engine/ui/panel.h"

namespace engine {

// Compares names without regard to case, dashes, underscores or spaces, walking both at once:
// "Btn_OK" equals "btn-ok".
bool SameName(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    auto skip = [](std::string_view s, size_t& k) {
        while (k < s.size() && (s[k] == '-' || s[k] == '_' || s[k] == ' ')) ++k;
    };
    for (;;) {
        skip(a, i), skip(b, j);
        // Separators were skipped just before, so trailing ones do not count; the names match only
        // if both end here.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j])))
            return false;
        ++i, ++j;
    }
}

// Reads "key=value; key=value" and hands each value to the parser of that exact key. Empty items
// are passed over, so a trailing semicolon is fine. Parsers run as items are met, so a false
// result can leave earlier parts already applied.
bool ParseRecord(std::string_view s, std::initializer_list<std::pair<std::string_view, RecordPart>> parts) {
    auto trim = [](std::string_view t) {
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        return t;
    };
    while (!s.empty()) {
        size_t semi = s.find(';');
        std::string_view item = trim(s.substr(0, semi));
        if (!item.empty()) {
            // Only the first equals sign splits the item, so a value may contain others.
            size_t eq = item.find('=');
            if (eq == std::string_view::npos) return false;
            std::string_view key = trim(item.substr(0, eq)), value = trim(item.substr(eq + 1));
            bool known = false;
            for (auto& [name, parse] : parts)
                if (name == key) {
                    if (!parse(value)) return false;
                    known = true;
                }
            if (!known) return false;
        }
        if (semi == std::string_view::npos) break;
        s.remove_prefix(semi + 1);
    }
    return true;
}

bool FieldText<Rect>::Parse(std::string_view s, Rect& v) {
    Vec4 f;
    // sscanf needs a terminated string, which a string_view does not promise.
    std::string text(s);
    float a, b, c, d;
    if (std::sscanf(text.c_str(), "%f %f %f %f", &a, &b, &c, &d) != 4) return false;
    (void)f;
    v = {a, b, c, d};
    return true;
}

Vec2 PivotOffset(UIPivot pivot) {
    switch (pivot) {
        case UIPivot::TopLeft: return {0, 1};
        case UIPivot::Top: return {0.5f, 1};
        case UIPivot::TopRight: return {1, 1};
        case UIPivot::Left: return {0, 0.5f};
        case UIPivot::Center: return {0.5f, 0.5f};
        case UIPivot::Right: return {1, 0.5f};
        case UIPivot::BottomLeft: return {0, 0};
        case UIPivot::Bottom: return {0.5f, 0};
        case UIPivot::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

void UIWidget::Describe(Type<UIWidget>& type) {
    type.Field("size", &UIWidget::_size)
        .Field("pivot", &UIWidget::_pivot)
        .Field("depth", &UIWidget::_depth)
        .Field("color", &UIWidget::_color)
        .Field("autoResizeCollider", &UIWidget::_autoResizeCollider)
        .Field("shader", &UIWidget::_shader);
}

UIWidget::~UIWidget() = default;

void UIWidget::SetSize(Vec2 size) {
    // Clamped before the comparison, so a negative size on an already empty widget counts as no
    // change.
    size = glm::max(size, Vec2(0, 0));
    if (size == _size) return;
    _size = size;
    MarkChanged();
    if (_autoResizeCollider) ResizeCollider();
}

void UIWidget::SetPivot(UIPivot pivot) {
    if (pivot == _pivot) return;
    _pivot = pivot;
    MarkChanged();
    if (_autoResizeCollider) ResizeCollider();
}

Rect UIWidget::LocalRect() const {
    // A 100 x 40 widget with pivot TopLeft, offset (0, 1), gets x 0, y -40: it hangs right and
    // down from its node.
    Vec2 p = engine::PivotOffset(_pivot);
    return {-p.x * _size.x, -p.y * _size.y, _size.x, _size.y};
}

std::array<Vec2, 4> UIWidget::WorldCorners() const {
    Rect r = LocalRect();
    const Affine2D& m = node().WorldMatrix();
    return {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()), m.Apply({r.x, r.y + r.height})};
}

void UIWidget::SetColor(Color color) {
    if (color == _color) return;
    _color = color;
    MarkChanged();
}

void UIWidget::SetAlpha(float alpha) { SetColor({_color.r, _color.g, _color.b, alpha}); }

float UIWidget::FinalAlpha() const {
    float alpha = _color.a;
    // Starts at the parent and stops at the nearest panel, whose FinalAlpha covers everything
    // above. A widget on the panel's own node still counts: 0.5 under a 0.5 parent in a 0.8 panel
    // gives 0.2.
    for (Node* n = node().Parent(); n; n = n->Parent()) {
        if (auto* w = n->GetComponent<UIWidget>()) alpha *= w->_color.a;
        if (auto* p = n->GetComponent<UIPanel>()) return alpha * p->FinalAlpha();
    }
    return alpha;
}

void UIWidget::SetAutoResizeCollider(bool on) {
    _autoResizeCollider = on;
    if (on) ResizeCollider();
}

void UIWidget::ResizeCollider() {
    if (auto* box = node().GetComponent<BoxCollider>()) {
        Rect r = LocalRect();
        box->SetSize(r.Size());
        // The rectangle is centred on the node only for the Center pivot, so the collider needs
        // the offset as well as the size.
        box->SetOffset(r.Center());
    }
}

UIPanel* UIWidget::Panel() const { return UIPanel::Find(node()); }

void UIWidget::Awake() {
    if (_autoResizeCollider) ResizeCollider();
}

void UIWidget::OnEnable() { MarkChanged(); }

bool UIWidget::UpdateGeometry() {
    bool rebuilt = false;
    if (_changed) {
        _local.clear();
        Fill(_local);
        // Cleared after Fill, so a MarkChanged made inside Fill does not ask for another rebuild.
        _changed = false;
        // Forces the world pass below even when the node has not moved, since the new local
        // vertices still have to be transformed.
        _worldVersion = ~0ull;
        rebuilt = true;
    }
    uint64_t version = node().TransformVersion();
    if (version != _worldVersion) {
        const Affine2D& m = node().WorldMatrix();
        _world.resize(_local.size());
        for (size_t i = 0; i < _local.size(); ++i) {
            // Copies the whole vertex first, so that everything but the position carries over from
            // the local one.
            _world[i] = _local[i];
            _world[i].position = m.Apply(_local[i].position);
        }
        _worldVersion = version;
        rebuilt = true;
    }
    if (rebuilt) Renderer::CountRebuild();
    return rebuilt;
}

void UIWidgetContainer::Describe(Type<UIWidgetContainer>& type) { type.Base<UIWidget>(); }

namespace {
// The node's transform within its parent.
Affine2D LocalAffine(const Node& node) {
    Vec3 p = node.LocalPosition();
    Vec3 s = node.LocalScale();
    float r = node.LocalRotation();
    Affine2D m;
    if (r == 0) {
        m.x = {s.x, 0};
        m.y = {0, s.y};
    } else {
        // The rotation is in degrees. At 90 with scale (2, 3) the x axis becomes (0, 2) and the y
        // axis (-3, 0).
        float rad = glm::radians(r), c = std::cos(rad), sn = std::sin(rad);
        m.x = Vec2(c, sn) * s.x;
        m.y = Vec2(-sn, c) * s.y;
    }
    m.origin = {p.x, p.y};
    return m;
}

// `inner` is in the frame of `node`; composes local transforms so that nothing is lost to
// a round trip through world space.
void Accumulate(const Node& node, const Affine2D& toRelative, bool considerInactive, bool& any, Vec2& min, Vec2& max) {
    // An inactive node drops its whole subtree, while a disabled widget below drops only itself
    // and its children are still visited.
    if (!considerInactive && !node.ActiveSelf()) return;
    for (auto* w : node.GetComponents<UIWidget>()) {
        if (!considerInactive && !w->Enabled()) continue;
        Rect r = w->LocalRect();
        const Affine2D& m = toRelative;
        // All four corners are needed, because under rotation any of them can be the outermost.
        for (Vec2 c : {r.Min(), r.Max(), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height)}) {
            Vec2 p = m.Apply(c);
            // The first corner seeds the box; otherwise the initial zeros would pull the frame's
            // origin into it.
            min = any ? glm::min(min, p) : p;
            max = any ? glm::max(max, p) : p;
            any = true;
        }
    }
    for (auto& child : node.Children())
        if (!child->IsDestroying())
            Accumulate(*child, toRelative * LocalAffine(*child), considerInactive, any, min, max);
}
}  // namespace

namespace {
Affine2D RelativeAffine(const Node& relativeTo, const Node& content) {
    Affine2D toRelative;
    const Node* n = &content;
    std::vector<const Node*> chain;
    while (n && n != &relativeTo) chain.push_back(n), n = n->Parent();
    // The climb ran out of parents, so relativeTo is not above content and only world space links
    // the two.
    if (n != &relativeTo) return relativeTo.WorldMatrix().Inverse() * content.WorldMatrix();
    // The chain was gathered from content upwards, so it is read backwards to apply the outermost
    // transform last. A node at (10, 0) under a parent at (5, 5) with scale 2 comes out at (25,
    // 5).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) toRelative = toRelative * LocalAffine(**it);
    return toRelative;
}
}  // namespace

Vec2 RelativePosition(const Node& relativeTo, const Node& node) {
    return RelativeAffine(relativeTo, node).Apply(Vec2(0, 0));
}

Rect RelativeWidgetBounds(const Node& relativeTo, const Node& content, bool considerInactive) {
    bool any = false;
    Vec2 min{0, 0}, max{0, 0};
    Affine2D toRelative = RelativeAffine(relativeTo, content);
    Accumulate(content, toRelative, considerInactive, any, min, max);
    if (!any) {
        Vec2 p = toRelative.Apply(Vec2(0, 0));
        return {p.x, p.y, 0, 0};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

namespace {
// The highest widget depth among the widgets met before `stop` in hierarchy order that the
// panel drawing `stop` draws too; true once `stop` is reached.
bool HighestDepthBefore(const Node& node, const Node& stop, bool top, std::optional<int>& highest) {
    if (&node == &stop) return true;
    // The root itself is exempt through `top`, as the walk starts inside whatever panel it
    // carries.
    if (!top && node.GetComponent<UIPanel>()) {
        if (!stop.IsChildOf(&node)) return false;  // drawn apart from the content
        highest.reset();                           // the content's own panel starts here
    }
    // The first widget met sets the value as it is, so negative depths are handled too.
    for (const auto* w : node.GetComponents<UIWidget>()) highest = std::max(highest.value_or(w->Depth()), w->Depth());
    for (const auto& child : node.Children())
        if (HighestDepthBefore(*child, stop, false, highest)) return true;
    return false;
}
}  // namespace

void LiftDepthsAboveWhatPrecedes(const Node& root, Node& content) {
    std::optional<int> below;
    HighestDepthBefore(root, content, true, below);
    const auto widgets = content.GetComponentsInChildren<UIWidget>(true);
    // Nothing precedes the content in its panel, or it has no widgets: there is nothing to lift
    // above or to lift.
    if (!below || widgets.empty()) return;
    int lowest = widgets.front()->Depth();
    for (const auto* w : widgets) lowest = std::min(lowest, w->Depth());
    // With 5 the highest below and content depths 0 and 3, the lift is 6 and they become 6 and 9.
    const int lift = *below + 1 - lowest;
    // Content already above what precedes it is left alone, never lowered.
    if (lift <= 0) return;
    for (auto* w : widgets) w->SetDepth(w->Depth() + lift);
}

MABREL_COMPONENT(UIWidgetContainer)

}  // namespace engine
