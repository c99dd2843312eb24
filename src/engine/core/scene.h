#pragma once
// Scenes and their loading. A scene owns its root nodes. Scenes are made by builders
// registered under their names; loading a scene in single mode unloads every other
// scene except the persistent one, whose nodes (and their routines) outlive every load.
// Loads complete over frames; the only loaded scene may be unloaded (a scene may be
// loaded over itself).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine {

enum class LoadMode { Single, Additive };

// A load or unload that completes in a later frame.
class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.0f : _progress; }
    void Complete() { _done = true; }
    void SetProgress(float progress) { _progress = progress; }

private:
    bool _done = false;
    float _progress = 0;
};

class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();

    const std::string& Name() const { return _name; }
    bool IsLoaded() const { return _loaded; }

    Node* CreateRoot(std::string name);
    Node* AdoptRoot(std::unique_ptr<Node> node);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return _roots; }
    Node* FindRoot(std::string_view name) const;

    template <class T>
    T* FindObjectOfType() const {
        for (auto& root : _roots)
            if (auto* t = root->GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }

private:
    friend class Node;
    friend class Scenes;
    friend class Engine;
    std::string _name;
    std::vector<std::unique_ptr<Node>> _roots;
    bool _loaded = true;
};

class Scenes {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(std::string name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Starts a load; the scene is built in a later frame.
    static std::shared_ptr<AsyncOperation> Load(std::string name, LoadMode mode = LoadMode::Single);
    // Builds a scene at once (the first scene, tests).
    static Scene& LoadNow(const std::string& name, LoadMode mode = LoadMode::Single);
    static std::shared_ptr<AsyncOperation> Unload(std::string name);

    // The scene new roots go to; the last one loaded in single mode.
    static Scene* Active();
    // Counts the scene changes (loads that replace every scene); the renderer uses it to let go
    // of what the scene before drew.
    static int64_t Generation();
    static std::string ActiveName();
    static void SetActive(Scene* scene);
    static Scene* Find(const std::string& name);
    static std::vector<Scene*> Loaded();
    // The scene that survives every load.
    static Scene& Persistent();
    // Moves a root node (and everything under it) into the persistent scene.
    static void KeepAlive(Node* node);

    // Active objects only, over every loaded scene, persistent one last.
    template <class T>
    static T* FindObjectOfType() {
        for (Scene* scene : Loaded())
            if (auto* t = scene->FindObjectOfType<T>()) return t;
        return nullptr;
    }
    // An active node by name anywhere in the loaded scenes.
    static Node* FindNode(std::string_view name);

    // Progresses pending loads; the engine calls it once a frame.
    static void Step();
    // Destroys every scene, the persistent one included (process end, tests).
    static void UnloadAll();
};

}  // namespace engine
