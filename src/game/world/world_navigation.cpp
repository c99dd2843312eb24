// The town root's camera points, camera moves, object lookups, town state, clouds and the
// facade of the character layer.
#include "content/Social.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_object.h"
#include "game/world/world_object_control.h"
#include "game/world/world_player.h"
#include "game/world/world_seasons.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"

using namespace engine;

namespace {

// focus feeds GetAreaFocusPosition and visit feeds GetVisitTownPosition. Entry 0 of the table
// below is a filler, so town numbers 1 to 18 index it directly.
struct TownPoints {
    Vec2 focus, visit;
};
// Camera points of the eighteen towns, in world units.
const TownPoints kTowns[19] = {
    {{0, 0}, {0, 0}},
    {{155, -66}, {123, -31}},
    {{2563, 1390}, {2503, 1715}},
    {{2846, -65}, {2978, 90}},
    {{-2718, 1341}, {-2479, 1638}},
    {{-27, -1331}, {-269, -896}},
    {{103, 1262}, {-481, 1212}},
    {{2638, -1468}, {2591, -1108}},
    {{-2743, -202}, {-3075, -561}},
    {{-2077, -1777}, {-2309, -1923}},
    {{-4869, 936}, {-4480, 603}},
    {{-6386, -830}, {-6666, -1121}},
    {{-3381, -784}, {-3381, -784}},
    {{3100, -793}, {3100, -793}},
    {{6205, -789}, {6205, -789}},
    {{4689, 751}, {4689, 751}},
    {{-1390, 728}, {-1390, 728}},
    {{1695, 755}, {1695, 755}},
    {{-203, -774}, {-203, -774}},
};

}  // namespace

// Without a drag panel the scale reads as 1, which lets worldScaledPosition divide without a check
// of its own.
float WorldControl::worldScale() const { return dragPanel() ? dragPanel()->worldScale() : 1; }
float WorldControl::worldMinScale() const { return dragPanel() ? dragPanel()->minScale() : 1; }
Vec2 WorldControl::worldPosition() const { return dragPanel() ? dragPanel()->position() : Vec2(0); }
// Takes the zoom out of the panel's position: (-300, 100) at scale 2 gives (-150, 50).
Vec2 WorldControl::worldScaledPosition() const { return worldPosition() / worldScale(); }
bool WorldControl::isFullyZoomedOut() const { return dragPanel() && dragPanel()->isFullyZoomedOut(); }

// Numbers outside 1 to 18 give the origin, so a caller can't tell an unknown town from a point at
// (0, 0).
Vec2 WorldControl::GetAreaFocusPosition(int town) { return town >= 1 && town <= 18 ? kTowns[town].focus : Vec2(0); }

// The enum value isn't a table index; Extension::ToFriendsIndex converts it first, and the range
// check of the int overload still applies to the result.
Vec2 WorldControl::GetAreaFocusPosition(WorldTownType townType) {
    return GetAreaFocusPosition(Extension::ToFriendsIndex(static_cast<int>(townType)));
}

// Snaps p to the nearest focus point of the current world. In world 1, p = (150, -60) lies about
// 7.8 units from town 1 and gives (155, -66). If no town is closer than 10000 units, p comes back
// unchanged.
Vec2 WorldControl::GetAreaFocusPosition(Vec2 p) {
    Vec2 result = p;
    float best = 10000;
    // World type 1 searches towns 1 to 9, any other type towns 10 to 18, so a town of the other
    // world is never chosen.
    int first = worldType() == 1 ? 1 : 10;
    for (int t = first; t < first + 9; ++t) {
        float d = glm::length(kTowns[t].focus - p);
        // The strict comparison keeps the lower town number when two are equally far.
        if (d < best) {
            best = d;
            result = kTowns[t].focus;
        }
    }
    return result;
}

// Differs from the focus point only for towns 1 to 11; towns 12 to 18 hold the same pair twice.
Vec2 WorldControl::GetVisitTownPosition(int town) { return town >= 1 && town <= 18 ? kTowns[town].visit : Vec2(0); }

// Only towns 2, 3 and 8 have an id here. The 0 for all others means "none", and GetTownAbsPosition
// relies on that to skip the lookup.
int WorldControl::GetTownMainID(int town) {
    switch (town) {
        case 2: return 112001;
        case 3: return 113007;
        case 8: return 118001;
        default: return 0;
    }
}

// Each missing step, whether id, record or layer, falls through to a zero vector, so zero also
// means "no position known". Depth comes from the layer, not from the record.
Vec3 WorldControl::GetTownAbsPosition(int town) const {
    // From the record's place on its layer: the visual may not exist while the town is out of view.
    int id = GetTownMainID(town);
    WorldObjectInfo* record = id ? GetWorldObjectInfo(id) : nullptr;
    Node* layer = record ? record->anchor() : nullptr;
    return layer ? Vec3(layer->LocalToWorld(record->pos()), layer->WorldZ()) : Vec3(0);
}

// -1 marks a missing town layer, so test for it before comparing distances. The panel's position
// is passed with its zoom still in it.
float WorldControl::GetTownDistanceFromCenter(WorldTownType type) const {
    return townControl() ? townControl()->GetTownDistanceFromCenter(worldPosition(), type) : -1;
}

// position is where the panel goes, not the point to look at. Callers that start from a point in
// the world negate it first, because the panel moves opposite to the view; offset is added as
// given.
void WorldControl::GotoWorldPosition(Vec3 position, float scale, Vec3 offset) {
    if (dragPanel()) dragPanel()->SetPositionAndScale(position + offset, scale);
}

// Finishes without waiting a frame when there is no panel. Otherwise it ends when the panel's own
// move ends; the z of position and offset is dropped.
Routine WorldControl::GotoWorldPosition(Vec3 position, float scale, float duration, Vec3 offset) {
    if (!dragPanel()) co_return;
    co_await dragPanel()->GotoPositionAndScaleAsync(Vec2(position + offset), scale, duration);
}

void WorldControl::GotoCurrentTown() {
    VXCommon* common = VXCommon::Existing();
    // A saved position already is a panel position, so it goes in without the negation that table
    // points need, and its own scale is restored with it.
    if (const VXCommon::CWorldPosition* saved = common ? common->GetPrevPosition(worldType()) : nullptr) {
        GotoWorldPosition(Vec3(saved->worldPosition, 0), saved->worldScale);
        return;
    }
    // The highest town of the cached world.
    GotoWorldPosition(Vec3(-GetAreaFocusPosition(NetworkControl::CurrentTown()), 0), EVERYDAY_TOWN_SCALE);
}

// isMinScale counts only together with bMyTown: own town with it gives the smallest scale, own
// town without it EVERYDAY_TOWN_SCALE, and another town DEFAULT_TOWN_SCALE either way. For town 1
// the target is (-155, 66).
Routine WorldControl::GotoTownAsync(int eIdx, float fDuration, bool bMyTown, bool isMinScale) {
    Vec3 target(-GetAreaFocusPosition(eIdx), 0);
    float zoom = bMyTown && isMinScale ? worldMinScale() : bMyTown ? EVERYDAY_TOWN_SCALE : DEFAULT_TOWN_SCALE;
    co_await GotoWorldPosition(target, zoom, fDuration, Vec3(0));
}

// Unlike GotoCurrentTown, this goes by selectedTown() and doesn't look at a saved position.
Routine WorldControl::GotoCurrentTownAsync(float fDuration) {
    // The player's own town: its everyday view.
    co_await GotoWorldPosition(Vec3(-GetAreaFocusPosition(selectedTown()), 0), EVERYDAY_TOWN_SCALE, fDuration, Vec3(0));
}

void WorldControl::GotoEntireView() { GotoWorldPosition(Vec3(0), worldMinScale()); }

void WorldControl::GotoVisitTown(int town) {
    GotoWorldPosition(Vec3(-GetVisitTownPosition(town), 0), DEFAULT_TOWN_SCALE);
}

// An id below 1 or a missing town layer aims at the origin, with the offset still applied. The
// offset is added after the negation and keeps its sign: an object at (200, 50) with offset (0,
// 30) gives (-200, -20).
void WorldControl::GoToWorldObject(int objectId, float scale, Vec2 offset) {
    Vec2 p = objectId < 1 || !townControl() ? Vec2(0) : townControl()->GetWorldObjectPosition(objectId);
    GotoWorldPosition(Vec3(-p + offset, 0), scale);
}

Routine WorldControl::GoToWorldObjectAsync(int objectId, float scale, float duration, Vec2 offset) {
    Vec2 target = -(townControl() ? townControl()->GetWorldObjectPosition(objectId) : Vec2(0));
    // A negative duration means "choose by distance", at 1000 units per second within 0.1 to 0.5
    // seconds: 300 units take 0.3, 50 units 0.1 and 2000 units 0.5. The offset isn't part of the
    // distance.
    if (duration < 0) duration = std::clamp(glm::length(worldPosition() - target) / 1000.0f, 0.1f, 0.5f);
    co_await GotoWorldPosition(Vec3(target + offset, 0), scale, duration, Vec3(0));
}

Vec3 WorldControl::GetLocalMousePos() const { return dragPanel() ? dragPanel()->GetLocalMousePos() : Vec3(0); }

void WorldControl::OnTutorialDoubleClicked() {
    if (dragPanel()) dragPanel()->OnTutorialDoubleClicked();
}

// ---- placed objects ---------------------------------------------------------------------------------

WorldObjectInfo* WorldControl::GetWorldObjectInfo(int objectId) const {
    return townControl() ? townControl()->GetWorldObjectInfo(objectId) : nullptr;
}

WorldObjectInfo* WorldControl::GetWorldObjectInfo(const WorldObject* visual) const {
    return townControl() ? townControl()->GetWorldObjectInfo(visual) : nullptr;
}

WorldObjectInfoList WorldControl::GetWorldObjectInfo(WorldObjectType type) const {
    return townControl() ? townControl()->GetWorldObjectInfo(type) : WorldObjectInfoList{};
}

// Null has two meanings: no record with this id, or a record whose visual doesn't exist at the
// moment. Use GetWorldObjectInfo to tell them apart.
WorldObject* WorldControl::GetWorldObject(int objectId) const {
    WorldObjectInfo* record = GetWorldObjectInfo(objectId);
    return record ? record->GetObject() : nullptr;
}

// For an unknown id the callback runs with null before this call returns; otherwise the record
// takes it over. An empty callback leaves before the lookup, so the record isn't touched.
void WorldControl::GetWorldObject(int objectId, std::function<void(WorldObject*)> onComplete) {
    if (!onComplete) return;
    if (WorldObjectInfo* record = GetWorldObjectInfo(objectId))
        record->SetOnComplete(std::move(onComplete));
    else
        onComplete(nullptr);
}

void WorldControl::GetWorldNormalObject(int objectId, std::function<void(WorldObject*)> onComplete) {
    WorldObjectInfo* record = GetWorldObjectInfo(objectId);
    if (!record) {
        if (onComplete) onComplete(nullptr);
        return;
    }
    // Runs as a routine of its own, so this call doesn't wait for the object.
    StartRoutine(record->GetNormalObject(std::move(onComplete)));
}

// TOWN is also the answer for an unknown id, so it doesn't prove that the object exists.
WorldObjectType WorldControl::GetWorldObjectType(int objectId) const {
    WorldObjectInfo* record = GetWorldObjectInfo(objectId);
    return record ? record->objectType() : WorldObjectType::TOWN;
}

// Checks once per frame until the record has its visual. It returns at once if the visual is
// already there, and waits a single frame for an unknown id.
Routine WorldControl::WaitForWorldObject(int objectId) {
    WorldObjectInfo* record = GetWorldObjectInfo(objectId);
    if (!record) {
        Log::Warning("Can't find object : {}", objectId);
        co_await NextFrame();
        co_return;
    }
    // A weak reference lets the record be destroyed during the wait, which then ends the wait as
    // well.
    std::weak_ptr<WorldObjectInfo> weak = record->weak_from_this();
    while (true) {
        auto r = weak.lock();
        if (!r || r->HasObject()) co_return;
        // r would otherwise live on across the suspension and keep the record alive, defeating the
        // weak reference.
        r.reset();
        co_await NextFrame();
    }
}

// Answers null while the town is disabled, even if a record lies under pos.
WorldObjectInfo* WorldControl::GetAreaInfo(Vec3 pos) const {
    return isTownEnabled() && townControl() ? townControl()->GetRootInfoOnMouse(pos) : nullptr;
}

// Searches the sky layer's records, which GetWorldObject doesn't consult. Null covers a missing
// layer, record or visual.
WorldObject* WorldControl::GetWorldSkyObject(int objectId) const {
    WorldObjectInfo* record =
        skyControl() ? static_cast<WorldObjectControl*>(skyControl())->GetWorldObjectInfo(objectId) : nullptr;
    return record ? record->GetObject() : nullptr;
}

// ---- town state -------------------------------------------------------------------------------------------

void WorldControl::SetTownBuildInfo(int objectId, const TownObjectBuildInfo& info) {
    if (!townControl()) return;
    // Several records can share one id, and each gets the same info. An id without records is
    // passed over silently, whereas SetTownVariation and SetTownHidden log a warning.
    if (auto all = townControl()->GetAllWorldObjectInfo(objectId))
        for (auto& record : *all) record->SetTownBuildInfo(info);
}

void WorldControl::SetTownVariation(int objectId, int variationId) {
    auto all = townControl() ? townControl()->GetAllWorldObjectInfo(objectId) : std::nullopt;
    // A missing town layer, no result and an empty list all end here, so the warning doesn't
    // always mean a wrong id.
    if (!all || all->empty()) {
        Log::Warning("Can't find a object : {}", objectId);
        return;
    }
    for (auto& record : *all) record->set_variationId(variationId);
}

void WorldControl::SetTownHidden(int objectId, bool bHidden) {
    auto all = townControl() ? townControl()->GetAllWorldObjectInfo(objectId) : std::nullopt;
    if (!all || all->empty()) {
        Log::Warning("Can't find a object : {}", objectId);
        return;
    }
    for (auto& record : *all) record->set_isHidden(bHidden);
}

void WorldControl::UpdateTownHidden(const std::map<int, bool>& hidden) {
    // Hands down a pointer to the caller's map, which is sure to be valid only during this call.
    if (townControl()) townControl()->UpdateTownHidden(&hidden);
}

// ---- clouds ----------------------------------------------------------------------------------------------

bool WorldControl::IsOpenTown(int town) const { return skyControl() && skyControl()->IsOpenTown(town); }
void WorldControl::UpdateCloud() {
    if (skyControl()) skyControl()->UpdateCloud();
}
void WorldControl::SetOpenTown(int town) {
    if (skyControl()) skyControl()->SetOpenTown(town);
}
WorldObjectInfo* WorldControl::GetCloudObject(int town) const {
    return skyControl() ? skyControl()->GetCloudObject(town) : nullptr;
}

// ---- characters -------------------------------------------------------------------------------------------

bool WorldControl::IsFriendsSlotUsed(int town, int friendType) const {
    // Without a character layer a slot reads as unused, the same answer as for a free one.
    return playerControl() && playerControl()->IsFriendsSlotUsed(town, friendType);
}
void WorldControl::UseFriendsSlot(int town, int friendType) {
    // The third argument is fixed at false, so users of this facade can't choose it.
    if (playerControl()) playerControl()->UseFriendsSlot(town, friendType, false);
}
bool WorldControl::ReturnFriendsSlot(int town, int friendType, bool isUsingInQuest) {
    return playerControl() && playerControl()->ReturnFriendsSlot(town, friendType, isUsingInQuest);
}
int WorldControl::GetRandomFriendsSlot(int town) const {
    return playerControl() ? playerControl()->GetRandomFriendsSlot(town) : 0;
}
void WorldControl::ResetFriendsGroupId() {
    if (playerControl()) playerControl()->ResetFriendsGroupId();
}
void WorldControl::SetFriendsGroupId(int town, int groupId) {
    if (playerControl()) playerControl()->SetFriendsGroupId(town, groupId);
}
int WorldControl::GetFriendsGroupId(int town) const {
    return playerControl() ? playerControl()->GetFriendsGroupId(town) : 0;
}
bool WorldControl::CheckFriendsGroupId(int town, int groupId) const {
    return playerControl() && playerControl()->CheckFriendsGroupId(town, groupId);
}
void WorldControl::RemoveRoamingCharacter() {
    if (playerControl()) playerControl()->RemoveRoamingCharacter();
}
std::string WorldControl::GetDialog(int groupId, int friendsType) const {
    return playerControl() ? playerControl()->GetDialog(groupId, friendsType) : std::string();
}

// With no character layer the callback is dropped, not kept for later, so register once the layer
// exists.
void WorldControl::AddUpdateFriends(Callback<const std::vector<int>&> callback) {
    if (playerControl()) playerControl()->AddUpdateFriends(std::move(callback));
}
void WorldControl::RemoveUpdateFriends(const Callback<const std::vector<int>&>& callback) {
    if (playerControl()) playerControl()->RemoveUpdateFriends(callback);
}
// If the character layer is missing, neither function is called; don't rely on close to continue a
// sequence.
void WorldControl::ShowBalloon(std::function<void()> show, std::function<void(bool)> close) {
    if (playerControl()) playerControl()->ShowBalloon(std::move(show), std::move(close));
}

// state must be the number of an E_WORLDPLAYER_STATE value, as the cast passes it on unchanged.
void WorldControl::PlayFriendsAction(int friendIndex, int state) {
    if (playerControl()) playerControl()->PlayFriendsAction(friendIndex, static_cast<E_WORLDPLAYER_STATE>(state));
}

// ---- quest characters --------------------------------------------------------------------------------------

namespace {
Routine OneFrame() { co_await NextFrame(); }
}  // namespace

Routine WorldControl::SummonQuestCharacter(int friendType, Vec3 position, int flip, int depth) {
    if (!playerControl()) {
        co_await NextFrame();
        co_return;
    }
    // The world may go away while the character is being summoned, so self is tested after the
    // wait before any member is used.
    Ref<WorldControl> self(this);
    co_await playerControl()->SummonQuestCharacter(friendType, position, static_cast<E_WORLD_PLAYER_FLIP>(flip), depth);
    // The layers and the new character take the camera's place again, so it shows where it stands.
    if (self) self->UpdatePosition();
}
// Not a coroutine itself: it passes on the layer's routine, or OneFrame when there is no layer.
// The other quest calls that return a Routine with ?: work the same way.
Routine WorldControl::ExitQuestCharacter(int friendType) {
    return playerControl() ? playerControl()->ExitQuestCharacter(friendType) : OneFrame();
}
void WorldControl::MoveQuestCharacter(int friendType, Vec3 position, int depth) {
    if (playerControl()) playerControl()->MoveQuestCharacter(friendType, position, depth);
}
// The duration argument picks this overload, which can be awaited; the one without it returns
// nothing to wait on.
Routine WorldControl::MoveQuestCharacter(int friendType, Vec3 position, int depth, float duration) {
    return playerControl() ? playerControl()->MoveQuestCharacter(friendType, position, depth, duration) : OneFrame();
}
void WorldControl::ActionQuestCharacter(int friendType, int state, int flip, int depth) {
    if (playerControl())
        playerControl()->ActionQuestCharacter(friendType, static_cast<E_WORLDPLAYER_STATE>(state),
                                              static_cast<E_WORLD_PLAYER_FLIP>(flip), depth);
}
// Timed counterpart of the overload above; state and flip are plain numbers that must match their
// enums.
Routine WorldControl::ActionQuestCharacter(int friendType, int state, int flip, int depth, float duration) {
    return playerControl()
               ? playerControl()->ActionQuestCharacter(friendType, static_cast<E_WORLDPLAYER_STATE>(state),
                                                       static_cast<E_WORLD_PLAYER_FLIP>(flip), depth, duration)
               : OneFrame();
}
Routine WorldControl::TalkQuestCharacter(int friendType, std::string text, float duration, bool doSkipAnim) {
    return playerControl() ? playerControl()->TalkQuestCharacter(friendType, std::move(text), duration, doSkipAnim)
                           : OneFrame();
}
void WorldControl::ShowBalloon(int friendType, const std::string& text, bool doSkipAnim) {
    if (playerControl()) playerControl()->ShowBalloon(friendType, text, doSkipAnim);
}
void WorldControl::CloseBalloon(int friendType) {
    if (playerControl()) playerControl()->CloseBalloon(friendType);
}
void WorldControl::RemoveAllQuestCharacter() {
    if (playerControl()) playerControl()->RemoveAllQuestCharacter();
}
void WorldControl::RemoveAllQuestCharacterExceptList(const std::vector<std::pair<int, std::string>>& lstData) {
    if (playerControl()) playerControl()->RemoveAllQuestCharacterExceptList(lstData);
}
// Has no co_await, so once started it runs to its end without a frame's pause.
Routine WorldControl::UpdateQuestCharacter() {
    if (playerControl()) playerControl()->UpdateQuestFriends();
    co_return;
}
void WorldControl::SetPlayerQuestMark(bool enable) {
    if (playerControl()) playerControl()->SetQuestMark(enable);
}
void WorldControl::EnableQuestMark(bool isEnable) {
    if (playerControl()) playerControl()->EnableQuestMark(isEnable);
}
// With no character layer the changed indexes are lost, as nothing here stores them for later.
void WorldControl::UpdateFriends(const std::vector<int>& changedIndexes) {
    if (playerControl()) playerControl()->UpdateFriends(changedIndexes);
}
