#include "game/screens/stage/ui_game_mission.h"

#include <array>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/app/vx_common_stages.h"
#include "game/core/sound.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

using engine::Vec3;

constexpr std::array<const char*, 4> kSlots = {"MissionItemA", "MissionItemB", "MissionItemC", "MissionItemD"};
constexpr std::array<const char*, 4> kSprites = {"Sprite_Mission_A", "Sprite_Mission_B", "Sprite_Mission_C",
                                                 "Sprite_Mission_D"};
constexpr std::array<const char*, 4> kLabels = {"Label_Mission_A", "Label_Mission_B", "Label_Mission_C",
                                                "Label_Mission_D"};

// The slots' places by the number of entries (two to four; one keeps the template's).
struct Layout {
    int entries;
    std::array<Vec3, 4> at;
    float scale;
};
constexpr Layout kLayouts[] = {
    {2, {Vec3(-78, 0, 0), Vec3(63, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0)}, 1.0f},
    {3, {Vec3(-129, 0, 0), Vec3(-7, 0, 0), Vec3(114, 0, 0), Vec3(0, 0, 0)}, 0.8f},
    {4, {Vec3(-92, 30, 0), Vec3(65, 30, 0), Vec3(-92, -30, 0), Vec3(65, -30, 0)}, 1.0f},
};
const Vec3 kDescBelow(0, -58, 0);

// Four goals stand in two rows only 60 apart, too close for a slot's icon over its count:
// each slot then shows a smaller icon with its count beside it, as the board's goal panel does.
constexpr int kGridEntries = 4;
constexpr float kGridIconScale = 0.55f;
const Vec3 kGridIcon(-30, 0, 0);
const Vec3 kGridCount(30, 0, 0);
const engine::Vec2 kGridSlotSize(130, 56), kGridCountSize(90, 40);

// The camera that draws a node: one kept to a tree that holds it, else the node's scene's.
engine::Camera* CameraOf(const engine::Node& node) {
    for (engine::Camera* camera : engine::Camera::All())
        if (camera->Subtree() && camera->Sees(node)) return camera;
    return engine::Camera::ForNode(node);
}

// A copy of the clip whose keys for the player's own position are taken from `at` instead of
// the parent's origin; the clip itself when it does not move its node.
engine::ClipPtr MovedTo(const engine::ClipPtr& clip, Vec3 at) {
    if (!clip) return clip;
    auto moved = std::make_shared<engine::Clip>(*clip);
    bool any = false;
    for (engine::ClipTrack& track : moved->tracks) {
        if (!track.path.empty() || track.property != engine::TrackProperty::Position) continue;
        any = true;
        for (engine::ClipKey& key : track.keys) key.value += engine::Vec4(at, 0);
    }
    return any ? moved : clip;
}

void Resize(engine::Node* node, engine::Vec2 size) {
    if (auto* widget = node ? node->GetComponent<engine::UIWidget>() : nullptr) widget->SetSize(size);
}

}  // namespace

void UIGameMission::Describe(engine::Type<UIGameMission>& type) {
    type.Base<UIBase>().Field("anim", &UIGameMission::anim);
}

bool UIGameMission::Open() {
    UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr;
    if (!ui) return false;
    if (ui->GetUIBase(E_UI_LAYER_MAIN, kTemplate)) return true;
    return ui->CreateUINow(E_UI_LAYER_MAIN, kTemplate, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT) != nullptr;
}

void UIGameMission::Close() {
    if (instance && !instance->_closing && instance->CanHostRoutines()) instance->StartRoutine(instance->_close());
}

void UIGameMission::InitUI() {
    UIBase::InitUI();
    if (!anim) anim = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>());
    _placed = false;
    Sound::Play("sfx_play_01");
    SetLabelText("Label_Mission_Desc", YUUtils::GetText("TEXT_GAME_MISSION_1"));
    ShowMissionData();
    if (anim) anim->Play(kInState);
}

void UIGameMission::PlaceOverBoard() {
    const std::optional<engine::Vec2> screen = boardCentre ? boardCentre() : std::nullopt;
    engine::Node* parent = node().Parent();
    engine::Camera* camera = CameraOf(node());
    if (!screen || !parent || !camera) return;
    const engine::Vec2 local = parent->WorldToLocal(camera->ScreenToWorld(*screen));
    const Vec3 at(local.x, local.y, node().LocalPosition().z);
    node().SetLocalPosition(at);
    _placed = true;
    if (anim)
        for (const char* state : {kInState, kOutState}) anim->AddClip(MovedTo(anim->FindClip(state), at), state);
}

void UIGameMission::LateUpdate() {
    // The stage opens the popup before it fits its camera and board to the window: the popup
    // finds the board's place once the frame's updates are done, before it is first drawn.
    if (!_placed) PlaceOverBoard();
}

void UIGameMission::UninitUI() {
    m_Controls.clear();
    m_Labels.clear();
}

void UIGameMission::ShowMissionData() {
    for (const char* slot : kSlots) SetActive(slot, false);
    VXCommon* common = VXCommon::instance();
    if (common) (void)common->GetSelectStageData();  // the summary of the stage played now
    const VXCommon::MissionData* data = common ? common->GetMissionData() : nullptr;
    if (!data) {
        engine::Log::Info("missionData is null!!!");
        return;
    }
    SetLabelText("Label_Mission_Desc", data->GetStartMission());
    const int n = data->length();
    if (n < 1 || n > 4) return;
    for (int i = 0; i < n; ++i) {
        SetActive(kSlots[i], true);
        if (engine::Node* s = GetControl(kSprites[i]))
            if (auto* sprite = s->GetComponent<engine::UISprite>()) {
                sprite->SetSpriteName(data->GetIcon(i));
                sprite->MakePixelPerfect();
            }
        SetLabelText(kLabels[i], engine::Format("x{0}", data->GetCount(i)));
    }
    if (n == 1) return;
    if (engine::Node* desc = GetControl("Label_Mission_Desc")) desc->SetLocalPosition(kDescBelow);
    for (const Layout& layout : kLayouts) {
        if (layout.entries != n) continue;
        for (int i = 0; i < n; ++i)
            if (engine::Node* slot = GetControl(kSlots[i])) {
                slot->SetLocalPosition(layout.at[i]);
                slot->SetLocalScale(Vec3(layout.scale, layout.scale, 1));
            }
    }
    if (n != kGridEntries) return;
    for (int i = 0; i < n; ++i) {
        Resize(GetControl(kSlots[i]), kGridSlotSize);
        if (engine::Node* icon = GetControl(kSprites[i])) {
            icon->SetLocalPosition(kGridIcon);
            icon->SetLocalScale(Vec3(kGridIconScale, kGridIconScale, 1));
        }
        if (engine::Node* count = GetControl(kLabels[i])) {
            count->SetLocalPosition(kGridCount);
            Resize(count, kGridCountSize);
        }
    }
}

engine::Routine UIGameMission::_close() {
    _closing = true;
    if (anim && anim->Play(kOutState)) co_await engine::Seconds(anim->Length(kOutState));
    VXCommon::instance()->SetInputEnable(true);
    if (UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr) ui->RemoveUI(E_UI_LAYER_MAIN, GetNode());
}

MABREL_COMPONENT(UIGameMission)
