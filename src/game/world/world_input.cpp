#include "game/world/world_input.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"
#include "game/world/world_sound.h"
#include "game/world/world_visit_info.h"

using namespace engine;

// ---- colliders ---------------------------------------------------------------------------

void WorldObjectCollider::Describe(Type<WorldObjectCollider>& type) { type.Base<BoxCollider>(); }
MABREL_COMPONENT(WorldObjectCollider)

void WorldObjectCollider::Init(WorldObject* owner, Vec2 size, Vec2 center, int layer, E_COLLIDER_DEPTH mode) {
    _owner = owner;
    SetSize(size);
    SetOffset(center);
    if (layer >= 0) node().SetLayer(layer);
    _mode = mode;
}

int WorldObjectCollider::depth() const {
    WorldObject* owner = _owner.Get();
    if (!owner) return 0;
    if (_mode != E_COLLIDER_DEPTH::OBJECT)
        if (auto* drawable = node().GetComponent<Drawable>()) return drawable->SortingOrder();
    return owner->objectDepth();
}

// ---- modify data -------------------------------------------------------------------------------

void WorldModifyData::Load(std::string_view json) {
    specialRewardPositions.clear();
    dontRemoveObjects.clear();
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object()) return;
    if (auto it = doc.find("special_reward_positions"); it != doc.end() && it->is_object())
        for (auto& [key, value] : it->items()) {
            if (!value.is_object()) continue;
            int id = std::atoi(key.c_str());
            float x = value.contains("x") ? static_cast<float>(std::atoi(value["x"].dump().c_str())) : 0;
            float y = value.contains("y") ? static_cast<float>(std::atoi(value["y"].dump().c_str())) : 0;
            specialRewardPositions[id] = Vec3(x, y, 0);
        }
    if (auto it = doc.find("dont_remove_objects"); it != doc.end() && it->is_object())
        for (auto& [key, value] : it->items()) dontRemoveObjects.insert(key);
}

Vec3 WorldModifyData::GetSpecialRewardAddPosition(int objectId) {
    auto it = specialRewardPositions.find(objectId);
    return it == specialRewardPositions.end() ? Vec3(0) : it->second;
}

bool WorldModifyData::IsDontRemoveObect(const std::string& prefabName) {
    return dontRemoveObjects.contains(prefabName);
}

// ---- input --------------------------------------------------------------------------------------

namespace {
Ref<WorldInput> s_input;
constexpr float kTapPixels = 20;
constexpr float kGaugeStart = 0.2f, kSoundEnd = 0.9f, kGaugeFull = 0.98f;
}  // namespace

void WorldInput::Describe(Type<WorldInput>& type) { type.Field("isTouchEnabled", &WorldInput::isTouchEnabled); }
MABREL_COMPONENT(WorldInput)

WorldInput* WorldInput::instance() { return s_input.Get(); }

void WorldInput::Awake() { s_input = this; }

void WorldInput::OnDisable() { ClearPick(); }

bool WorldInput::Gate() const {
    WorldControl* root = WorldControl::instance();
    if (!root || !Camera::Main()) return false;
    if (Input::IsPointerOverWidget() || !isTouchEnabled || _buildSettingRunning) return false;
    if (WorldInputHooks::mainMenuBlocks && WorldInputHooks::mainMenuBlocks()) return false;
    if (root->isQuestProcessing()) return false;
    if (WorldInputHooks::commonInputLocked && WorldInputHooks::commonInputLocked()) return false;
    return root->isInputEnabled() && root->IsQuestInputEnable() && root->IsTutorialInputEnable();
}

void WorldInput::ClearPick() {
    if (WorldObjectCollider* pick = _pick.Get())
        if (WorldObject* object = pick->worldObject()) object->SetSpritePikaCustom(false);
    if (_gaugeShown && WorldInputHooks::gauge) WorldInputHooks::gauge(0, false);
    _gaugeShown = false;
    _pick.Reset();
    _pickingTime = 0;
}

void WorldInput::OnPress() {
    _pressScreen = Input::MousePosition();
    Camera* camera = Camera::Main();
    int layer = Layers::NameToLayer("WorldObject");
    std::vector<Collider*> hits = Physics2D::RaycastAll(*camera, _pressScreen, Layers::Bit(layer));
    WorldObjectCollider* best = nullptr;
    int bestDepth = 0;
    for (Collider* hit : hits) {
        auto* collider = dynamic_cast<WorldObjectCollider*>(hit);
        if (!collider || !collider->worldObject()) continue;  // an icon without a world object counts as none
        int depth = collider->depth();
        if (!best || depth > bestDepth) {
            best = collider;
            bestDepth = depth;
        }
    }
    _pick = best;
}

void WorldInput::UpdateLongPress() {
    WorldObjectCollider* pick = _pick.Get();
    WorldObject* object = pick ? pick->worldObject() : nullptr;
    if (!object || object->objectType() != WorldObjectType::TOWN) {
        _pickingTime = 0;
        return;
    }
    float t = _pickingTime;
    if (t >= kGaugeStart && t < kGaugeFull) {
        if (!_gaugeShown) object->SetSpritePikaCustom(true);
        _gaugeShown = true;
        if (WorldInputHooks::gauge) WorldInputHooks::gauge((t - kGaugeStart) / (kGaugeFull - kGaugeStart), true);
        (void)kSoundEnd;  // TODO(game/app): the looping long-press sound "sfx_009-01" until 0.9 s
    } else if (t >= kGaugeFull) {
        int id = object->objectId();
        ClearPick();
        StartRoutine(OpenBuildSettingAsync(id));
        return;
    }
    _pickingTime += Time::Delta();
}

void WorldInput::OnTap(WorldObjectCollider* collider) {
    WorldObject* object = collider ? collider->worldObject() : nullptr;
    if (!object) return;
    ++_tapCount;
    _lastTapped = object->node().Name();
    switch (object->objectType()) {
        case WorldObjectType::PLAYER:
        case WorldObjectType::POST:
        case WorldObjectType::DOOR:
        case WorldObjectType::REWARD:
        case WorldObjectType::SEASON: object->OnClicked(); break;
        case WorldObjectType::VISITOR: object->OnClicked(collider->node().Name()); break;
        default: break;  // buildings react to the long press only
    }
}

void WorldInput::Update() {
    if (!Gate()) {
        // A refused gate clears the pick: no highlight or gauge stays behind a closed gate.
        if (_pick) ClearPick();
        return;
    }
    bool pressed = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
    bool held = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
    bool released = Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1) || Input::GetMouseButtonUp(2);
    if (pressed) OnPress();
    if (!_pick) return;
    bool near = glm::length(Input::MousePosition() - _pressScreen) <= kTapPixels;
    if (held && !WorldVisitInfo::instance().isFriendWorld) {
        if (!near) {
            ClearPick();
            return;
        }
        UpdateLongPress();
    }
    if (!released) return;
    if (near && _pick) OnTap(_pick.Get());
    ClearPick();
}

Routine WorldInput::OpenBuildSettingAsync(int objectId) {
    _buildSettingRunning = true;
    WorldControl* root = WorldControl::instance();
    WorldObjectInfo* record = root ? root->GetWorldObjectInfo(objectId) : nullptr;
    std::weak_ptr<WorldObjectInfo> weak = record ? record->weak_from_this() : std::weak_ptr<WorldObjectInfo>();
    if (record) record->SetSubObjectEnable(false);
    if (WorldInputHooks::openBuildSetting) {
        auto closed = std::make_shared<bool>(false);
        WorldInputHooks::openBuildSetting(objectId, [closed] { *closed = true; });
        while (!*closed) co_await NextFrame();
    }
    // The full visual; none (an id not placed, a visual that cannot be made) goes straight on.
    auto visual = std::make_shared<Ref<WorldObject>>();
    auto answered = std::make_shared<bool>(false);
    if (root) {
        root->GetWorldNormalObject(objectId, [visual, answered](WorldObject* v) {
            *visual = v;
            *answered = true;
        });
        for (int frames = 0; !*answered && frames < 600; ++frames) co_await NextFrame();
    }
    if (WorldObject* v = visual->Get()) v->SetSpritePikaCustom(false);
    if (auto r = weak.lock()) r->SetSubObjectEnable(true);
    _buildSettingRunning = false;
    co_await Seconds(1);
}
