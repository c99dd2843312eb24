#include "engine/ui/widget.h"

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/field_forms.h"
#include "engine/ui/panel.h"

MABREL_ENUM_TEXT(UIPivot, {"TopLeft", UIPivot::TopLeft}, {"Top", UIPivot::Top}, {"TopRight", UIPivot::TopRight},
                 {"Left", UIPivot::Left}, {"Center", UIPivot::Center}, {"Centre", UIPivot::Center},
                 {"Right", UIPivot::Right}, {"BottomLeft", UIPivot::BottomLeft}, {"Bottom", UIPivot::Bottom},
                 {"BottomRight", UIPivot::BottomRight})

namespace engine {

bool SameName(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    auto skip = [](std::string_view s, size_t& k) {
        while (k < s.size() && (s[k] == '-' || s[k] == '_' || s[k] == ' ')) ++k;
    };
    for (;;) {
        skip(a, i), skip(b, j);
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j])))
            return false;
        ++i, ++j;
    }
}

bool FieldText<Rect>::Parse(std::string_view s, Rect& v) {
    Vec4 f;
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
        .Field("autoResizeCollider", &UIWidget::_autoResizeCollider);
}

UIWidget::~UIWidget() = default;

void UIWidget::SetSize(Vec2 size) {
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
        _changed = false;
        _worldVersion = ~0ull;
        rebuilt = true;
    }
    uint64_t version = node().TransformVersion();
    if (version != _worldVersion) {
        const Affine2D& m = node().WorldMatrix();
        _world.resize(_local.size());
        for (size_t i = 0; i < _local.size(); ++i) {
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
void Accumulate(const Node& node, const Affine2D& toRelative, bool considerInactive, bool& any, Vec2& min,
                Vec2& max) {
    if (!considerInactive && !node.ActiveSelf()) return;
    for (auto* w : node.GetComponents<UIWidget>()) {
        if (!considerInactive && !w->Enabled()) continue;
        Rect r = w->LocalRect();
        Affine2D m = toRelative * node.WorldMatrix();
        for (Vec2 c : {r.Min(), r.Max(), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height)}) {
            Vec2 p = m.Apply(c);
            min = any ? glm::min(min, p) : p;
            max = any ? glm::max(max, p) : p;
            any = true;
        }
    }
    for (auto& child : node.Children())
        if (!child->IsDestroying()) Accumulate(*child, toRelative, considerInactive, any, min, max);
}
}  // namespace

Rect RelativeWidgetBounds(const Node& relativeTo, const Node& content, bool considerInactive) {
    bool any = false;
    Vec2 min{0, 0}, max{0, 0};
    Affine2D toRelative = relativeTo.WorldMatrix().Inverse();
    Accumulate(content, toRelative, considerInactive, any, min, max);
    if (!any) {
        Vec2 p = toRelative.Apply(Vec2(content.WorldMatrix().origin));
        return {p.x, p.y, 0, 0};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

MABREL_COMPONENT(UIWidgetContainer)

}  // namespace engine
