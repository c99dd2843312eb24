/*
 * Gathers the widgets below a node and writes their quads into the draw list with one sort order
 * and one clip. Submit drives the drawing: Collect walks down and stops at nested panels, MakeClip
 * walks up for the nearest clip, and each widget's vertices are copied with the inherited alpha
 * multiplied in. Alpha multiplies through all the panels above, while drawing takes just one clip.
 * The held roots are a static list shared by all panels, which Visible() consults.
 */
#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/field_forms.h"
#include "engine/ui/widget.h"

namespace engine {

void UIPanel::Describe(Type<UIPanel>& type) {
    int UIPanel::* sortingOrder = &UIPanel::_sortingOrder;
    type.Field("depth", &UIPanel::_depth)
        .Field("alpha", &UIPanel::_alpha)
        .Field("sortingOrder", sortingOrder)
        .Field("clipping", &UIPanel::_clipping)
        .Field("clipRegion", &UIPanel::_clipRegion)
        .Field("clipOffset", &UIPanel::_clipOffset)
        .Field("clipSoftness", &UIPanel::_clipSoftness)
        .Field("clipTexture", &UIPanel::_clipTexture)
        .Field("reversedMask", &UIPanel::_reversedMask);
}

UIPanel::~UIPanel() = default;

namespace {
// Few at a time (a screen being opened), none most of the time: a frame with none pays nothing.
std::vector<Ref<Node>>& HeldRoots() {
    static std::vector<Ref<Node>> roots;
    return roots;
}
}  // namespace

void UIPanel::HoldBack(Node* root, bool held) {
    auto& roots = HeldRoots();
    // Removing the root before adding it again keeps one entry per root, so a tree held twice is
    // freed by one release. The same pass drops references whose node is gone.
    std::erase_if(roots, [root](const Ref<Node>& r) { return !r || r.SameAs(root); });
    if (held && root) roots.emplace_back(root);
}

bool UIPanel::IsHeldBack(const Node& node) {
    for (const Ref<Node>& r : HeldRoots())
        if (const Node* root = r.Get(); root && (&node == root || node.IsChildOf(root))) return true;
    return false;
}

float UIPanel::FinalAlpha() const {
    float alpha = _alpha;
    // Recursion carries on from the first panel found, so the product covers the whole chain: 0.5
    // inside 0.5 inside 1 gives 0.25. Widgets between the panels do not count here.
    for (Node* n = node().Parent(); n; n = n->Parent())
        if (auto* p = n->GetComponent<UIPanel>()) return alpha * p->FinalAlpha();
    return alpha;
}

Rect UIPanel::FinalClipRegion() const {
    if (!HasClipping()) return {-1e6f, -1e6f, 2e6f, 2e6f};
    // The region is stored by its centre, the result by its lowest corner. A region {0, 0, 300,
    // 200} with offset {0, -50} gives x = -150, y = -150, 300 wide and 200 high.
    return {_clipRegion.x + _clipOffset.x - _clipRegion.z * 0.5f, _clipRegion.y + _clipOffset.y - _clipRegion.w * 0.5f,
            _clipRegion.z, _clipRegion.w};
}

std::array<Vec2, 4> UIPanel::WorldCorners() const {
    Rect r = FinalClipRegion();
    const Affine2D& m = node().WorldMatrix();
    return {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()), m.Apply({r.x, r.y + r.height})};
}

bool UIPanel::IsVisible(Vec2 world) const {
    for (const UIPanel* p = this; p;) {
        if (p->HasClipping() && !p->FinalClipRegion().Contains(p->node().WorldToLocal(world))) return false;
        Node* parent = p->node().Parent();
        // Find starts at the node it is given, so the search must go on from the parent. From the
        // panel's own node it would return this panel again and the loop would not end.
        p = parent ? Find(*parent) : nullptr;
    }
    return true;
}

UIPanel* UIPanel::Find(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (auto* p = n->GetComponent<UIPanel>()) return p;
    return nullptr;
}

void UIPanel::Collect(Node& node, float alpha, std::vector<std::pair<UIWidget*, float>>& out, bool top) const {
    // The node's own flag is enough below the start, because the walk does not go beneath an
    // inactive node.
    if (!node.ActiveSelf() || node.IsDestroying()) return;
    if (!top && node.GetComponent<UIPanel>()) return;  // drawn by its own panel
    float childAlpha = alpha;
    for (auto* w : node.GetComponents<UIWidget>()) {
        if (!w->Enabled()) continue;
        // The stored alpha leaves out the widget's own colour; that alpha is passed on to child
        // nodes only. Under a widget with alpha 0.5 the children get half of what it got, and
        // several widgets on one node all multiply in.
        out.emplace_back(w, alpha);
        childAlpha *= w->GetColor().a;
    }
    for (auto& child : node.Children()) Collect(*child, childAlpha, out, false);
}

std::vector<UIWidget*> UIPanel::Widgets() const {
    std::vector<std::pair<UIWidget*, float>> found;
    Collect(node(), 1, found, true);
    std::vector<UIWidget*> out;
    for (auto& [w, a] : found) out.push_back(w);
    return out;
}

void UIPanel::Refresh() {
    for (auto* w : Widgets()) w->MarkChanged();
}

std::vector<UIPanel*> UIPanel::All() {
    // Hierarchy order: by scene, then by the sibling indices down from the root.
    std::vector<Scene*> scenes = Scenes::Loaded();
    // The key is the path from scene to node: the third child of root 1 in scene 0 has {0, 1, 2}.
    // Vectors compare element by element and a prefix comes first, so a parent's panel precedes
    // those beneath it.
    std::vector<std::pair<std::vector<int>, UIPanel*>> keyed;
    for (Drawable* d : Drawable::Registered()) {
        auto* p = dynamic_cast<UIPanel*>(d);
        if (!p) continue;
        std::vector<int> key;
        const Node* n = &p->node();
        for (; n->Parent(); n = n->Parent()) key.push_back(n->SiblingIndex());
        // A root found in none of the loaded scenes keeps this index, which sorts it after all of
        // them.
        int rootIndex = 0, sceneIndex = static_cast<int>(scenes.size());
        for (size_t si = 0; si < scenes.size(); ++si) {
            auto& roots = scenes[si]->Roots();
            for (size_t ri = 0; ri < roots.size(); ++ri)
                if (roots[ri].get() == n) sceneIndex = static_cast<int>(si), rootIndex = static_cast<int>(ri);
        }
        key.push_back(rootIndex);
        key.push_back(sceneIndex);
        std::reverse(key.begin(), key.end());
        keyed.emplace_back(std::move(key), p);
    }
    // Keys are unique: one path per node.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UIPanel*> out;
    for (auto& [key, p] : keyed) out.push_back(p);
    return out;
}

bool UIPanel::MakeClip(ClipState& clip) const {
    // The nearest clipping panel wins and its rectangle is not intersected with those further up,
    // whereas IsVisible tests each of them. When nothing clips, `clip` is left untouched.
    for (const UIPanel* p = this; p;) {
        if (p->HasClipping()) {
            clip.worldToClip = p->node().WorldMatrix().Inverse();
            clip.rect = p->FinalClipRegion();
            clip.softness = p->_clipping == UIClipping::SoftClip ? p->_clipSoftness : Vec2(0, 0);
            if (p->_clipping == UIClipping::TextureMask) {
                clip.mask = p->_clipTexture;
                clip.reversedMask = p->_reversedMask;
                // A reversed mask cuts a hole: outside its region the panel draws as without one.
                clip.clipRect = !p->_reversedMask;
                clip.softness = Vec2(0, 0);
            }
            return true;
        }
        Node* parent = p->node().Parent();
        p = parent ? Find(*parent) : nullptr;
    }
    return false;
}

void UIPanel::Submit(DrawList& list, const Camera&) {
    std::vector<std::pair<UIWidget*, float>> widgets;
    Collect(node(), FinalAlpha(), widgets, true);
    if (widgets.empty()) return;
    DrawState state;
    ClipState clip;
    if (MakeClip(clip)) state.clip = list.AddClip(std::move(clip));
    for (auto& [w, alpha] : widgets) {
        // This comes before the geometry update, so that what a widget changes about itself here
        // can still show in this draw.
        w->WillRender();
        w->UpdateGeometry();
        const auto& geometry = w->WorldGeometry();
        // The widget's own alpha counts in this test, but only the inherited part is multiplied
        // into the vertices below.
        if (geometry.empty() || alpha * w->GetColor().a <= 0.001f) continue;
        state.texture = w->MainTexture();
        state.shader = w->Shader();
        const auto& matrix = w->GetColorMatrix();
        // -1 stands for no colour matrix; an identity matrix is treated the same way and adds no
        // entry to the list.
        state.colorMatrix = matrix && !matrix->IsIdentity() ? list.AddColorMatrix(*matrix) : -1;
        SortKey key{_sortingOrder, 0, _depth, w->Depth()};
        auto out = list.AddQuads(state, key, static_cast<int>(geometry.size() / 4));
        for (size_t i = 0; i < geometry.size(); ++i) {
            out[i] = geometry[i];
            out[i].color.a *= alpha;
        }
    }
}

MABREL_COMPONENT(UIPanel)

}  // namespace engine
