/*
 * Implements the node tree: ownership, activity, components and 2D transforms. A parent or a scene
 * owns each attached node, and only a root holds the scene pointer, so scene and activity are
 * found by walking up. Calls that change activity compare the effective state before and after and
 * propagate only on a change, which runs the component hooks and updates the engine's lists. World
 * matrices are computed on demand: MarkDirty flags a subtree, and WorldMatrix recomputes a flagged
 * node, parents first.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// Degrees in one radian: divide to get radians, multiply to get degrees.
constexpr float kDegrees = 57.29577951308232f;

template <class F>
void Guard(const char* hook, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(std::string(hook) + " of " + (c.GetNode() ? c.GetNode()->Path() : "?"), e.what());
    }
}

}  // namespace

// ---- Component ---------------------------------------------------------------------------

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const { return _enabled && _node && _node->ActiveInHierarchy(); }

// Ignores `_enabled`: a disabled component may still host routines.
bool Component::CanHostRoutines() const { return !IsDestroyed() && _node && _node->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On an inactive node only the flag is kept; PropagateActivation reads it later.
    if (!_node || !_node->ActiveInHierarchy() || IsDestroying()) return;
    if (enabled)
        Node::EnableComponent(*this);
    else
        Node::DisableComponent(*this);
}

// ---- Node: hierarchy ---------------------------------------------------------------------

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // Children and components go in reverse order of creation.
    while (!_children.empty()) _children.pop_back();
    while (!_components.empty()) _components.pop_back();
}

void Node::SetLayerRecursive(int layer) {
    _layer = layer;
    for (auto& child : _children) child->SetLayerRecursive(layer);
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent) n = n->_parent;
    return n;
}

Scene* Node::GetScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return n->_scene;
}

bool Node::IsLive() const {
    Scene* scene = GetScene();
    return scene && scene->_loaded && !IsDestroyed();
}

// Needs every node up to the root to be active and the root's scene to be loaded, so a detached
// tree is never active.
bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->_parent) {
        if (!n->_activeSelf) return false;
        if (!n->_parent) return n->_scene && n->_scene->_loaded;
    }
    return false;
}

Node* Node::AddChild(std::string name) { return AdoptChild(std::make_unique<Node>(std::move(name))); }

Node* Node::AdoptChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    raw->_parent = this;
    raw->_scene = nullptr;
    raw->MarkDirty();
    _children.push_back(std::move(child));
    if (raw->ActiveInHierarchy()) raw->PropagateActivation();
    return raw;
}

// Hands ownership to the caller, who must keep the result or the node is freed. Null means no
// parent or scene owned it. No activity hooks run here; callers see to them.
std::unique_ptr<Node> Node::Detach() {
    std::unique_ptr<Node> self;
    if (_parent) {
        auto& siblings = _parent->_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
        if (it != siblings.end()) {
            self = std::move(*it);
            siblings.erase(it);
        }
    } else if (_scene) {
        auto& roots = _scene->_roots;
        auto it = std::find_if(roots.begin(), roots.end(), [&](auto& c) { return c.get() == this; });
        if (it != roots.end()) {
            self = std::move(*it);
            roots.erase(it);
        }
    }
    _parent = nullptr;
    _scene = nullptr;
    MarkDirty();
    return self;
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == _parent && (parent || _scene)) return;
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("cannot parent {} under its own descendant", Path());
        return;
    }
    // Read before Detach, which clears the links that all of these depend on.
    bool wasActive = ActiveInHierarchy();
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec2 worldScale = LossyScale();
    Scene* scene = GetScene();

    std::unique_ptr<Node> self = Detach();
    if (!self) return;  // not owned by anyone we know: a detached prototype
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(self));
    } else if (scene) {
        _scene = scene;
        scene->_roots.push_back(std::move(self));
    } else {
        Log::Error("{} was detached with no parent and no scene", _name);
        return;  // self is dropped: nobody owned it
    }
    MarkDirty();
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Example: world scale 6 under a parent of scale 2 gives a local 3. Under a zero scale
        // there is no quotient, so the old local value stays.
        Vec2 parentScale = _parent ? _parent->LossyScale() : Vec2(1, 1);
        Vec2 local(parentScale.x != 0 ? worldScale.x / parentScale.x : _localScale.x,
                   parentScale.y != 0 ? worldScale.y / parentScale.y : _localScale.y);
        SetLocalScale(Vec3(local, _localScale.z));
    }
    bool nowActive = ActiveInHierarchy();
    if (wasActive && !nowActive) PropagateDeactivation();
    if (!wasActive && nowActive) PropagateActivation();
}

int Node::SiblingIndex() const {
    const auto& list = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    auto* list = _parent ? &_parent->_children : (_scene ? &_scene->_roots : nullptr);
    if (!list || list->empty()) return;
    int from = SiblingIndex();
    // The index is the final position, counted after removal: moving A to 1 in [A, B, C] gives [B,
    // A, C]. An index of 99 there becomes 2.
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == index) return;
    auto self = std::move((*list)[from]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(self));
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == ancestor) return true;
    return false;
}

// Goes down one name per step; "a/b" takes the first live child called a, then looks for b in it
// alone, with no return to a second a. An empty path gives null.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& child : current->_children)
            if (!child->IsDestroyed() && !child->IsDestroying() && child->_name == part) {
                next = child.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current == this ? nullptr : current);
}

// Direct children are tried before any descent, then each child's subtree in turn. So a deep match
// in the first subtree beats a shallower one in the second.
Node* Node::FindDeep(std::string_view name, bool includeSelf) const {
    if (includeSelf && _name == name) return const_cast<Node*>(this);
    for (auto& child : _children)
        if (!child->IsDestroying() && child->_name == name) return child.get();
    for (auto& child : _children)
        if (!child->IsDestroying())
            if (Node* hit = child->FindDeep(name, false)) return hit;
    return nullptr;
}

std::string Node::Path() const {
    std::string path = _name;
    for (const Node* n = _parent; n; n = n->_parent) path = n->_name + "/" + path;
    return path;
}

// ---- Node: activity ------------------------------------------------------------------------

void Node::SetActive(bool active) {
    if (_activeSelf == active) return;
    bool was = ActiveInHierarchy();
    _activeSelf = active;
    bool now = ActiveInHierarchy();
    if (was && !now) PropagateDeactivation();
    if (!was && now) PropagateActivation();
}

void Node::EnableComponent(Component& c) {
    if (c._onEnabledCalled || c.IsDestroying()) return;
    // Set before the hook, so OnEnable and OnDisable alternate even when the hook itself toggles
    // the component.
    c._onEnabledCalled = true;
    Engine::RegisterUpdate(&c);
    Guard("OnEnable", c, [&] { c.OnEnable(); });
}

void Node::DisableComponent(Component& c) {
    // No IsDestroying test here, as the destroy path marks a component first and still needs its
    // OnDisable.
    if (!c._onEnabledCalled) return;
    c._onEnabledCalled = false;
    Engine::UnregisterUpdate(&c);
    Guard("OnDisable", c, [&] { c.OnDisable(); });
}

void Node::PropagateActivation() {
    if (IsDestroyed() || !ActiveInHierarchy()) return;
    // Awake every component first, then enable; a hook may change the tree, so use indices.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        // Each component gets Awake and then OnEnable before the next one's turn. `_awoken` limits
        // Awake to once, however often the node is reactivated.
        if (!c._awoken && !c.IsDestroying()) {
            c._awoken = true;
            Guard("Awake", c, [&] { c.Awake(); });
            if (!ActiveInHierarchy()) return;
        }
        if (i < _components.size() && _components[i].get() == &c && c._enabled) EnableComponent(c);
        // A hook may have deactivated the node; going on would enable components on an inactive
        // one.
        if (!ActiveInHierarchy()) return;
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i].get();
        if (child->_activeSelf) child->PropagateActivation();
        if (!ActiveInHierarchy()) return;
    }
}

void Node::PropagateDeactivation() {
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        // Also for disabled components, since they can have routines running.
        c.StopAllRoutines();
        DisableComponent(c);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i].get();
        // A child switched off itself was inactive already, with its whole subtree.
        if (child->_activeSelf) child->PropagateDeactivation();
    }
}

// ---- Node: components ----------------------------------------------------------------------

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_node = this;
    _components.push_back(std::move(component));
    if (ActiveInHierarchy()) {
        raw->_awoken = true;
        Guard("Awake", *raw, [&] { raw->Awake(); });
        // Checked afresh, since Awake may have deactivated the node, disabled the component or
        // destroyed it. On an inactive node Awake waits for PropagateActivation.
        if (raw->_enabled && ActiveInHierarchy() && !raw->IsDestroying()) EnableComponent(*raw);
    }
    return raw;
}

// ---- Node: transform -----------------------------------------------------------------------

void Node::MarkDirty() {
    // Holds because WorldMatrix cleans the parents before the node itself.
    if (_dirty) return;  // a dirty node's descendants are dirty already
    _dirty = true;
    for (auto& child : _children) child->MarkDirty();
}

const Affine2D& Node::WorldMatrix() const {
    if (_dirty) {
        float radians = _localRotation / kDegrees;
        float c = std::cos(radians), s = std::sin(radians);
        Affine2D local;
        // Example: 90 degrees with scale (2, 3) gives the x axis (0, 2) and the y axis (-3, 0).
        local.x = Vec2(c, s) * _localScale.x;
        local.y = Vec2(-s, c) * _localScale.y;
        local.origin = Vec2(_localPosition.x, _localPosition.y);
        if (_parent) {
            _world = _parent->WorldMatrix() * local;
            // Depth is a plain sum, untouched by rotation and scale.
            _worldZ = _parent->WorldZ() + _localPosition.z;
        } else {
            _world = local;
            _worldZ = _localPosition.z;
        }
        _dirty = false;
        ++_transformVersion;
    }
    return _world;
}

float Node::WorldZ() const {
    WorldMatrix();
    return _worldZ;
}

Vec3 Node::Position() const {
    const Affine2D& m = WorldMatrix();
    return Vec3(m.origin, _worldZ);
}

void Node::SetPosition(Vec3 world) {
    if (_parent) {
        // With the parent at (10, 0) and scale 2, world (14, 0) becomes local (2, 0). A parent of
        // zero scale has an identity inverse, so the world values are used as they are.
        Vec2 local = _parent->WorldMatrix().Inverse().Apply(Vec2(world));
        SetLocalPosition(Vec3(local, world.z - _parent->WorldZ()));
    } else {
        SetLocalPosition(world);
    }
}

float Node::Rotation() const {
    const Affine2D& m = WorldMatrix();
    float angle = std::atan2(m.x.y, m.x.x) * kDegrees;
    // A mirrored x axis points backwards. At 30 degrees and scale (-1, 1) atan2 gives -150, and
    // adding 180 restores 30.
    if (m.Determinant() < 0 && LossyScale().x < 0) angle += 180.0f;
    return angle;
}

void Node::SetRotation(float worldDegrees) {
    float parent = _parent ? _parent->Rotation() : 0;
    SetLocalRotation(worldDegrees - parent);
}

// Multiplies the local scales up the chain, leaving rotation out; (3, 1) under (2, 1) gives (6,
// 1). A rotated child under an uneven scale is sheared, which this pair cannot express.
Vec2 Node::LossyScale() const {
    Vec2 scale(_localScale.x, _localScale.y);
    for (const Node* n = _parent; n; n = n->_parent) scale *= Vec2(n->_localScale.x, n->_localScale.y);
    return scale;
}

}  // namespace engine
