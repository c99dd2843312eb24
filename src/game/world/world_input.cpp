// The town's input control: taps and long presses on town objects, gated by the
// screens, the quests and the tutorials. The hit shapes and icons it meets are in
// world_colliders.cpp.
#include "game/world/world_input.h"
#include "game/world/world_special_reward.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/audio.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/events.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/core/player_place.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/ui/tool_presence.h"
#include "game/ui/ui_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"
#include "game/world/world_object_info.h"
#include "game/world/world_visit_info.h"

using namespace engine;

namespace {
Ref<WorldInputControl> s_input;
bool Hook(const std::function<bool()>& hook) { return hook && hook(); }

// The common root's input lock; a town without the shell (tests, tools) has none.
void SetCommonInput(bool on) {
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(on);
}

// Hides the lobby and locks the status bar while the building settings are open.
void BuildSettingUi(bool open) {
    if (!UIManager::Exists()) return;
    UIManager* screens = UIManager::instance();
    if (open) screens->SetMainUIState(UIManager::kMainHide, UIManager::kCommonIdle);
    screens->SetCommonUIState(UIManager::kCommonIdle, !open);
}
}  // namespace

bool TownLessonRuns(int lesson) {
    auto& running = TutorialHooks::Get().isTutorialOnProgressIndex;
    return running && running(lesson);
}

void WorldInputControl::Describe(Type<WorldInputControl>& type) {
    type.Field("isTouchEnabled", &WorldInputControl::isTouchEnabled)
        .Field("isTutorialInputEnable", &WorldInputControl::isTutorialInputEnable);
}
MABREL_COMPONENT(WorldInputControl)

WorldInputControl* WorldInputControl::instance() { return s_input.Get(); }

void WorldInputControl::Awake() {
    s_input = this;
    WorldModifyData::Load(WorldModifyData::LoadText());
}

// The town layout editor places and picks objects itself; the town takes no taps under it.
void WorldInputControl::Start() {
    if (ToolPresence::Has(ToolEditor::Town)) SetEnabled(false);
}

void WorldInputControl::OnDisable() { ClearPick(); }

void WorldInputControl::OnDestroy() {
    if (AudioSource* sound = _pickingSound.Get()) sound->Stop();
}

WorldObject* WorldInputControl::GetCurrentObject() const {
    WorldObjectCollider* pick = _pickingCollider.Get();
    return pick ? pick->worldObject() : nullptr;
}

AudioSource* WorldInputControl::pickingSound() {
    // The looping effect of the long press, made on first use.
    VXCommon* root = VXCommon::Existing();
    if (!_pickingSound && root && root->soundManager) {
        _pickingSound = root->soundManager->PlayEffSound("sfx_009-01", true, true);
        if (AudioSource* sound = _pickingSound.Get()) sound->Pause();
    }
    return _pickingSound.Get();
}

void WorldInputControl::StopPickingSound() {
    if (AudioSource* sound = _pickingSound.Get(); sound && sound->IsPlaying()) sound->Pause();
}

// A widget of the screens under the pointer; the town's own drag area is a widget too, but
// it lies in the town's scene and lets picks through.
bool IsPointerOverScreens(const Node& town) {
    if (!Input::IsPointerOverWidget()) return false;
    Node* hit = UICamera::Raycast(Input::MousePosition());
    return hit && hit->GetScene() != town.GetScene();
}

bool WorldInputControl::IsPointerOverScreens() const { return ::IsPointerOverScreens(node()); }

bool WorldInputControl::Gate() const {
    WorldControl* root = WorldControl::instance();
    if (TownLessonRuns(kSpecialDecoLesson)) return isTutorialInputEnable;
    if (!root || !Camera::Main()) return false;
    if (IsPointerOverScreens() || !isTouchEnabled || _buildSettingRunning) return false;
    if (Hook(WorldInputHooks::buildSettingOpen)) return false;
    if (Hook(WorldInputHooks::mainMenuBlocks)) return false;
    if (root->isQuestProcessing()) return false;
    if (VXCommon* common = VXCommon::Existing(); common && !common->IsInputEnable()) return false;
    return root->isInputEnabled();
}

void WorldInputControl::ClearPick() {
    if (WorldObject* object = GetCurrentObject()) object->SetSpritePikaCustom(false);
    if (_gaugeShown && WorldInputHooks::gauge) WorldInputHooks::gauge(0, false);
    _gaugeShown = false;
    _pickingCollider.Reset();
    _pickingTime = 0;
    StopPickingSound();
}

void WorldInputControl::OnPress() {
    if (Hook(WorldInputHooks::mainMenuPress)) return;  // the expanded menu closed; nothing is picked
    Vec2 at = Input::MousePosition();
    _mouseDownPosition = Vec3(at, 0);
    Camera* camera = Camera::Main();
    int layer = Layers::NameToLayer("WorldObject");
    WorldObjectCollider* best = nullptr;
    int bestDepth = 0;
    for (Collider* hit : Physics2D::RaycastAll(*camera, at, Layers::Bit(layer))) {
        auto* collider = hit->node().GetComponent<WorldObjectCollider>();
        if (!collider) continue;
        int depth = collider->depth();
        if (!best || depth > bestDepth) {
            best = collider;
            bestDepth = depth;
        }
    }
    _pickingCollider = best;
    WorldControl* root = WorldControl::instance();
    if (best && root && root->IsQuestInputEnable()) OnPressed(best);
}

void WorldInputControl::OnPressed(WorldObjectCollider* collider) {
    WorldObject* object = collider->worldObject();
    if (!object || object->objectType() != WorldObjectType::TOWN || !WorldInputHooks::placeGauge) return;
    Camera* camera = Camera::Main();
    Vec3 reward = object->GetRewardPos();
    WorldInputHooks::placeGauge(camera->WorldToScreen(Vec2(reward)));
}

void WorldInputControl::UpdateLongPress() {
    WorldObject* object = GetCurrentObject();
    if (!object || object->objectType() != WorldObjectType::TOWN) {
        _pickingTime = 0;
        return;
    }
    float t = _pickingTime;
    if (t >= kGaugeFull) {
        int id = object->objectId();
        ClearPick();
        StartRoutine(OpenBuildSettingAsync(id));
        return;
    }
    if (t >= kGaugeStart) {
        if (!_gaugeShown) object->SetSpritePikaCustom(true);
        _gaugeShown = true;
        if (AudioSource* sound = pickingSound()) {
            if (t < kSoundEnd && !sound->IsPlaying()) sound->IsPaused() ? sound->UnPause() : sound->Play();
            if (t >= kSoundEnd) StopPickingSound();
        }
        if (WorldInputHooks::gauge) WorldInputHooks::gauge((t - kGaugeStart) / (kGaugeFull - kGaugeStart), true);
    }
    _pickingTime += Time::Delta();
}

void WorldInputControl::OnTap(WorldObjectCollider* collider) {
    if (TownLessonRuns(kRankingLesson)) return;
    if (WorldSpecialReward* icon = collider->specialReward()) return icon->OnClicked();
    if (UIVisitorReward* mark = collider->visitorReward()) return mark->OnClicked();
    WorldObject* object = collider->worldObject();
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

void WorldInputControl::Update() {
    bool pressed = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1) || Input::GetMouseButtonDown(2);
    // With no press and nothing picked the frame does nothing whatever the gate says: the
    // screens' hit test under the pointer is left for the frames that need it.
    if (!pressed && !_pickingCollider) return;
    if (!Gate()) {
        // A refused gate clears the pick: no highlight, gauge or sound stays behind it.
        if (_pickingCollider) ClearPick();
        return;
    }
    bool held = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
    bool released = Input::GetMouseButtonUp(0) || Input::GetMouseButtonUp(1) || Input::GetMouseButtonUp(2);
    if (pressed) OnPress();
    if (!_pickingCollider) return;
    bool near = glm::length(Input::MousePosition() - Vec2(_mouseDownPosition)) <= kTapPixels;
    if (held && !PlayerPlace::Visiting()) {
        if (!near) return ClearPick();
        UpdateLongPress();
    }
    if (!released) return;
    WorldControl* root = WorldControl::instance();
    // A release while taps are refused clears the pick too, so no highlight stays behind.
    if (near && _pickingCollider && root && root->IsQuestInputEnable() && !Hook(WorldInputHooks::mainMenuBlocks))
        OnTap(_pickingCollider.Get());
    ClearPick();
}

void WorldInputControl::SetAlpha(Node* target, float alpha) {
    if (!target) return;
    // The doubled tint's white is mid grey: only the alpha changes.
    for (SpriteRenderer* sprite : target->GetComponentsInChildren<SpriteRenderer>(true)) {
        Color tint = sprite->Tint();
        tint.a = alpha;
        sprite->SetTint(tint);
    }
}

Routine WorldInputControl::OpenBuildSettingAsync(int objectId) {
    WorldInputControl* self = instance();
    if (self) self->_buildSettingRunning = true;
    SetCommonInput(false);
    BuildSettingUi(true);
    const int built = TownObjectManager::Get().GetBuiltTownVariation(objectId);
    WorldControl* root = WorldControl::instance();
    WorldObjectInfo* record = root ? root->GetWorldObjectInfo(objectId) : nullptr;
    std::weak_ptr<WorldObjectInfo> weak = record ? record->weak_from_this() : std::weak_ptr<WorldObjectInfo>();
    if (record) record->SetSubObjectEnable(false);
    // The building screen counts in deco marbles; the player's mode comes back a second after
    // it closes.
    UserDataManager* user = UserDataManager::instance();
    E_MATERIAL_VALUE_MODE mode = user ? user->GetMaterialValueMode() : E_MATERIAL_VALUE_MODE_MATERIAL;
    if (user) user->SetMaterialValueMode(E_MATERIAL_VALUE_MODE_DECOMARBLE);
    // An id that is not placed opens no screen: the sequence goes straight to its end.
    if (record && WorldInputHooks::openBuildSetting) {
        auto closed = std::make_shared<bool>(false);
        WorldInputHooks::openBuildSetting(objectId, [closed] { *closed = true; });
        while (!*closed) co_await NextFrame();
    }
    // Nothing applied: the town takes the building's record back, so that no look tried on
    // the screen stays standing; a building with no look built yet has none to select again.
    const bool changed = TownObjectManager::Get().GetBuiltTownVariation(objectId) != built;
    if (!changed) TownObjectManager::Get().UpdateTownObject(objectId);
    // The full visual; none (an id not placed, a visual that cannot be made) goes to the end.
    auto visual = std::make_shared<Ref<WorldObject>>();
    auto answered = std::make_shared<bool>(false);
    if (record && (root = WorldControl::instance())) {
        root->GetWorldNormalObject(objectId, [visual, answered](WorldObject* v) {
            *visual = v;
            *answered = true;
        });
        while (!*answered) co_await NextFrame();
    }
    if (WorldObject* v = visual->Get()) {
        v->SetSpritePikaCustom(false);
        if (changed) {
            constexpr float kFadePerSecond = 6;
            for (float alpha = 1; alpha >= 0 && visual->Get(); alpha -= kFadePerSecond * Time::Delta()) {
                SetAlpha(&visual->Get()->node(), alpha);
                co_await NextFrame();
            }
            if (WorldObject* still = visual->Get()) {
                SetAlpha(&still->node(), 1);
                if (auto r = weak.lock()) co_await still->ShowChangeAnim(r);
            }
        }
    }
    if (auto r = weak.lock()) r->SetSubObjectEnable(true);
    BuildSettingUi(false);
    SetCommonInput(true);
    if ((self = instance())) self->_buildSettingRunning = false;
    co_await Seconds(1);
    if ((user = UserDataManager::instance())) user->SetMaterialValueMode(mode);
}
