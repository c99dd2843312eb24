// The town's hit shapes and the two icons that float over objects (the special reward and
// the visitor reward): what a tap on the town meets before the input control decides.
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "game/content/resource_manager.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_object_info.h"
#include "game/world/world_special_reward.h"

using namespace engine;

// Gives a node a hit shape and remembers which object or icon that shape stands for. Each Init
// overload stores one owner, lets AddShape choose a collider and may move the node to another
// layer; depth() later answers from the owner that is still alive. Hand-drawn outlines come from
// one template, read on the first lookup by sprite name and shared by all colliders from then on.
void WorldObjectCollider::Describe(Type<WorldObjectCollider>& type) { (void)type; }
MABREL_COMPONENT(WorldObjectCollider)

namespace {
// The shape template's children by name; filled on first use, kept for the process.
std::map<std::string, std::vector<std::vector<Vec2>>>& CustomShapes() {
    static std::map<std::string, std::vector<std::vector<Vec2>>> shapes;
    return shapes;
}
bool s_customShapesRead = false;
constexpr const char* kCustomShapesPath = "Assets/AssetBundles/World_Tool/WorldCustomCollider.prefab";
}  // namespace

// Returns the outlines stored under the sprite's name, or null when the template has none. The
// pointer leads into the shared map, which is not changed after its first fill, so it stays valid.
const std::vector<std::vector<Vec2>>* WorldObjectCollider::GetCustomCollider(const std::string& spriteName) {
    if (!s_customShapesRead) {
        // Set before the load: a template that cannot be loaded is not tried again, and later
        // lookups find an empty map.
        s_customShapesRead = true;
        if (const Node* shapes = ResourceManager::LoadTemplate(kCustomShapesPath))
            for (auto& child : shapes->Children()) {
                std::vector<std::vector<Vec2>> paths;
                for (auto* polygon : child->GetComponents<PolygonCollider>())
                    for (const auto& path : polygon->Paths()) {
                        std::vector<Vec2> moved;
                        // AddShape takes over only the paths, so the collider's offset is added to
                        // the points here: (10, 5) under an offset of (2, -1) is stored as (12,
                        // 4).
                        for (Vec2 p : path) moved.push_back(p + polygon->Offset());
                        paths.push_back(std::move(moved));
                    }
                // A child without a path is left out, so its sprite gets a box instead of an empty
                // polygon.
                if (!paths.empty()) CustomShapes()[child->Name()] = std::move(paths);
            }
    }
    auto it = CustomShapes().find(spriteName);
    return it == CustomShapes().end() ? nullptr : &it->second;
}

void WorldObjectCollider::AddShape(Vec2 size, Vec2 center, const std::string& spriteName) {
    // The first shape stays: a second Init on the same node changes the owner but neither size nor
    // outline.
    if (node().GetComponent<Collider>()) return;
    if (const auto* paths = spriteName.empty() ? nullptr : GetCustomCollider(spriteName)) {
        node().AddComponent<PolygonCollider>()->SetPaths(*paths);
        return;
    }
    auto* box = node().AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetOffset(center);
}

void WorldObjectCollider::Init(WorldObject* owner, Vec2 size, Vec2 center, int layer, E_COLLIDER_DEPTH mode) {
    _worldObject = owner;
    AddShape(size, center, owner ? owner->spriteName() : std::string());
    if (layer >= 0) node().SetLayer(layer);
    _eColliderDepth = mode;
    // Looked up just for the modes in which depth() reports the drawing order.
    if (mode != E_COLLIDER_DEPTH_OBJECT) _renderer = node().GetComponent<Drawable>();
}

void WorldObjectCollider::Init(WorldSpecialReward* icon, Vec2 size, Vec2 center, int layer) {
    _specialReward = icon;
    // The empty name skips the outline lookup, so an icon gets the plain box.
    AddShape(size, center, {});
    if (layer >= 0) node().SetLayer(layer);
}

void WorldObjectCollider::Init(UIVisitorReward* mark, Vec2 size, Vec2 center, int layer) {
    _visitorReward = mark;
    AddShape(size, center, {});
    if (layer >= 0) node().SetLayer(layer);
}

WorldObject* WorldObjectCollider::worldObject() const { return _worldObject.Get(); }
WorldSpecialReward* WorldObjectCollider::specialReward() const { return _specialReward.Get(); }
UIVisitorReward* WorldObjectCollider::visitorReward() const { return _visitorReward.Get(); }

int WorldObjectCollider::depth() const {
    if (WorldObject* owner = _worldObject.Get()) {
        // Without a living renderer these modes fall back to the object's own depth.
        if (_eColliderDepth != E_COLLIDER_DEPTH_OBJECT)
            if (Drawable* renderer = _renderer.Get()) return renderer->SortingOrder();
        return owner->objectDepth();
    }
    if (WorldSpecialReward* icon = _specialReward.Get()) return icon->depth;
    if (UIVisitorReward* mark = _visitorReward.Get()) return mark->depth();
    return 0;
}
