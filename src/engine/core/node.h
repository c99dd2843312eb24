#pragma once
// A node of a scene: a name, a transform, children and components.
//
// A scene owns its root nodes, a node owns its children and components. A node that is
// not attached to a scene (a loaded template, a prototype) is never live: its components
// get no callbacks until it is instantiated into a scene. Nodes are destroyed through
// Engine::Destroy (deferred to the frame's end, delayed, or at once); in every case all
// destroy hooks of the tree run before anything is freed.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Scene;

class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    // ---- identity and hierarchy ---------------------------------------------------------
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // Sets the layer of this node and every descendant.
    void SetLayerRecursive(int layer);

    Node* Parent() const { return _parent; }
    Node* Root();
    Scene* GetScene() const;
    size_t ChildCount() const { return _children.size(); }
    Node* Child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }

    // Creates a child (activation hooks run if this node is live and active).
    Node* AddChild(std::string name);
    // Adopts a detached node, keeping its local transform.
    Node* AdoptChild(std::unique_ptr<Node> child);
    // Moves this node under another parent (nullptr: a root of the same scene).
    // By default the world position, rotation and scale are kept.
    void SetParent(Node* parent, bool keepWorld = true);
    // Takes this node out of its parent or scene and hands over ownership.
    std::unique_ptr<Node> Detach();
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(_parent ? _parent->_children.size() : 0) - 1); }
    bool IsChildOf(const Node* ancestor) const;

    // A descendant by slash path of direct children ("Top/Button_Close"), inactive ones included.
    Node* Find(std::string_view path) const;
    // A descendant by name: direct children first, then depth first; this node itself first
    // when includeSelf.
    Node* FindDeep(std::string_view name, bool includeSelf = false) const;
    // The node's path from its root, for logs.
    std::string Path() const;

    // ---- activity -----------------------------------------------------------------------
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // True when the node is part of a loaded scene (not a template or detached prototype).
    bool IsLive() const;

    // ---- components -----------------------------------------------------------------------
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy() && IsLive()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children) {
            if (!includeInactive && !child->_activeSelf) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    // ---- transform ------------------------------------------------------------------------
    // Local values are relative to the parent. Rotation is in degrees about the view axis.
    // Depth (z) is summed down the tree, unscaled: more negative is nearer.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) {
        _localPosition = p;
        MarkDirty();
    }
    void SetLocalPosition(Vec2 p) { SetLocalPosition(Vec3(p, _localPosition.z)); }
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) {
        _localRotation = degrees;
        MarkDirty();
    }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) {
        _localScale = s;
        MarkDirty();
    }
    void SetLocalScale(float s) { SetLocalScale(Vec3(s, s, s)); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    // The world scale along the node's own axes (negative when mirrored).
    Vec2 LossyScale() const;

    const Affine2D& WorldMatrix() const;
    float WorldZ() const;
    Vec2 WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }
    // Bumped whenever this node's world transform may have changed (for caches of drawers).
    uint64_t TransformVersion() const {
        WorldMatrix();
        return _transformVersion;
    }

private:
    friend class Engine;
    friend class Scene;
    friend class Scenes;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeSelf) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : _children) child->CollectInChildren<T>(out, includeInactive);
    }

    void MarkDirty();
    // Runs Awake and OnEnable down the tree after it became active in a live scene.
    void PropagateActivation();
    void PropagateDeactivation();
    static void EnableComponent(Component& component);
    static void DisableComponent(Component& component);

    std::string _name;
    Node* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots only
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    int _layer = 0;

    Vec3 _localPosition{0, 0, 0};
    float _localRotation = 0;
    Vec3 _localScale{1, 1, 1};
    mutable Affine2D _world;
    mutable float _worldZ = 0;
    mutable bool _dirty = true;
    mutable uint64_t _transformVersion = 0;
};

}  // namespace engine
