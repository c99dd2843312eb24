// The character layer: the roaming slots of every town, the way-point groups, the idle
// balloons, and the quest characters that scripts summon, move and make talk.
#include "game/core/stable_sort.h"
#include "game/world/world_player.h"

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/panel.h"
#include "engine/values/enum_names.h"
#include "game/core/extension.h"
#include "game/core/player_place.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/ui/tool_presence.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"
#include "game/world/world_object_info.h"
#include "game/world/world_pool.h"
#include "game/world/world_sound.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"

using namespace engine;

namespace {
// How long a roaming character's balloon stays up, counted by BalloonShow from the moment the show
// callback has run.
constexpr float kBalloonSeconds = 3;
// The quiet time IdleWait needs before a balloon; Update sets the count back to zero on input, so
// it runs from the last touch.
constexpr float kIdleBalloonWait = 10;
// Fading out stops here and the node is then switched off; a fade-in that finds no running fade
// begins here too.
constexpr float kHiddenAlpha = 0.01f;

// While this is true the layer reserves no slots, hides no roaming places and starts no idle
// balloons, so the places stay as they were laid out.
bool TownEditorPresent() { return ToolPresence::Has(ToolEditor::Town); }
}  // namespace

// ---- the character layer ---------------------------------------------------------------------------------

void WorldPlayerControl::Describe(Type<WorldPlayerControl>& type) { (void)type; }
MABREL_COMPONENT(WorldPlayerControl)

void WorldPlayerControl::Init() {
    // RemoveAll has to come first: it empties the dialog and slot tables that the next two calls
    // fill.
    RemoveAll();
    InitWorldDialogData();
    InitFriendsSlot();
    // The rebuild's RemoveAll stopped the idle wait while the layer stayed enabled.
    ReserveBalloon();
}

// Indexes the balloon table by group and then by town type, the two keys GetDialog looks up. If
// two rows share both keys, the later one wins.
void WorldPlayerControl::InitWorldDialogData() {
    _dicDialog.clear();
    for (auto& row : WorldTables::Get().balloon) _dicDialog[row->group_id][row->towntype] = row;
}

// Picks one of a row's three lines at random. An unknown group is logged, while a missing row or
// an empty key just gives an empty string, so callers must accept empty text.
std::string WorldPlayerControl::GetDialog(int balloonId, int friendsType) const {
    auto group = _dicDialog.find(balloonId);
    if (group == _dicDialog.end()) {
        Log::Error("Can't find balloonID : {}", balloonId);
        return {};
    }
    auto row = group->second.find(friendsType);
    if (row == group->second.end() || !row->second) return {};
    // The upper bound is exclusive, so r is 0, 1 or 2 and the three lines have equal odds.
    int r = Random::Range(0, 3);
    const std::string& key = r == 0 ? row->second->dialog_a : r == 1 ? row->second->dialog_b : row->second->dialog_c;
    if (key.empty()) return {};
    return YUUtils::GetText(key, true, false);
}

// The flag is stored before the editor check, so SummonQuestCharacter can hand it to characters
// that arrive later.
void WorldPlayerControl::set_isShowEventFriendsInfo(bool show) {
    _isShowEventFriendsInfo = show;
    if (!TownEditorPresent()) return;
    for (auto& [type, object] : _dicQuest)
        if (WorldPlayerObject* character = object.Get()) character->set_isShowEventFriendsInfo(show);
}

// A town or character that has no slot counts as not used, the same answer as for a free slot.
bool WorldPlayerControl::IsFriendsSlotUsed(int town, int friendType) const {
    auto t = _dicFriendsSlot.find(town);
    if (t == _dicFriendsSlot.end()) return false;
    auto s = t->second.find(friendType);
    return s != t->second.end() && s->second.isUsing();
}

// Quest use and roaming use are two separate flags on one slot. Giving one back with
// ReturnFriendsSlot leaves the other standing, so a character held by both stays held until both
// are returned.
void WorldPlayerControl::UseFriendsSlot(int town, int friendType, bool isUsingInQuest) {
    if (TownEditorPresent()) return;
    auto t = _dicFriendsSlot.find(town);
    if (t == _dicFriendsSlot.end()) return;
    auto s = t->second.find(friendType);
    if (s == t->second.end()) return;
    (isUsingInQuest ? s->second.isUsedInQuest : s->second.isUsedInRoaming) = true;
}

// Clears just the flag named by the last argument. True means that the slot exists, not that it
// was in use before.
bool WorldPlayerControl::ReturnFriendsSlot(int town, int friendType, bool isUsingInQuest) {
    auto t = _dicFriendsSlot.find(town);
    if (t == _dicFriendsSlot.end()) return false;
    auto s = t->second.find(friendType);
    if (s == t->second.end()) return false;
    (isUsingInQuest ? s->second.isUsedInQuest : s->second.isUsedInRoaming) = false;
    return true;
}

// Draws among the town's free characters with equal odds, or returns 0 if the town is unknown or
// all are taken. With 1 and 3 in use the list is {2, 4, 5} and the index comes from 0 to 2.
// Nothing is marked here: the caller must follow up with UseFriendsSlot, or a second draw can
// return the same character.
int WorldPlayerControl::GetRandomFriendsSlot(int town) const {
    auto t = _dicFriendsSlot.find(town);
    if (t == _dicFriendsSlot.end()) return 0;
    std::vector<int> free;
    for (auto& [c, slot] : t->second)
        if (!slot.isUsing()) free.push_back(c);
    if (free.empty()) return 0;
    return free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
}

// Replaces the group of every town. Towns 1 to 18 start at 0, so one that is absent from the stats
// has no group, and the stats then overwrite their own. Their keys pass through ToFriendsIndex,
// whereas SetFriendsGroupId takes its town number as it is.
void WorldPlayerControl::LoadFriendsGroupId(const std::map<int, int>& stats) {
    _dictFriendsGroupId.clear();
    for (int t = 1; t <= 18; ++t) _dictFriendsGroupId[t] = 0;
    for (auto& [k, v] : stats) _dictFriendsGroupId[Extension::ToFriendsIndex(k)] = v;
    // Both refreshes read the table just written, so they come after the last write to it.
    UpdateQuestGroupId();
    UpdateRoamingGroupId();
}

void WorldPlayerControl::SetFriendsGroupId(int town, int groupId) {
    _dictFriendsGroupId[town] = groupId;
    UpdateQuestGroupId();
    UpdateRoamingGroupId();
}

// A town without an entry reads as group 0, which UpdateRoamingGroupId treats as no group.
int WorldPlayerControl::GetFriendsGroupId(int town) const {
    auto it = _dictFriendsGroupId.find(town);
    return it == _dictFriendsGroupId.end() ? 0 : it->second;
}

// Unlike GetFriendsGroupId, a town without an entry matches nothing here, not even group 0.
bool WorldPlayerControl::CheckFriendsGroupId(int town, int groupId) const {
    if (ToolPresence::Has(ToolEditor::Quest)) return true;  // the quest editor shows every place
    auto it = _dictFriendsGroupId.find(town);
    return it != _dictFriendsGroupId.end() && it->second == groupId;
}

// With the table empty each town reads as group 0, so the refresh below hides the roaming places
// of all towns.
void WorldPlayerControl::ResetFriendsGroupId() {
    _dictFriendsGroupId.clear();
    UpdateQuestGroupId();
    UpdateRoamingGroupId();
}

// Shows the places whose group is their town's current one and hides the rest. With a town at
// group 3, its group 3 places appear and its group 2 places vanish; at group 0 all of them are
// hidden. It does nothing until the root is initialized, so the groups may be loaded earlier but
// need another refresh afterwards.
void WorldPlayerControl::UpdateRoamingGroupId() {
    WorldControl* root = WorldControl::instance();
    if (TownEditorPresent() || !root || !root->isInitialized()) return;
    // Sorted by town so the places are handled town after town; the stable sort keeps the listed
    // order within a town.
    WorldObjectInfoList places = root->GetWorldObjectInfo(WorldObjectType::PLAYER);
    StableSortBy(
        places, [](const WorldObjectInfoPtr& a, const WorldObjectInfoPtr& b) { return a->townType() < b->townType(); });
    for (auto& record : places) {
        // Way points are records of the same object type but mark a route, so their hidden state
        // is left alone.
        if (record->IsWayPointInfo()) continue;
        int g = GetFriendsGroupId(Extension::ToFriendsIndex(static_cast<int>(record->townType())));
        record->set_isHidden(g <= 0 || g != record->groupId());
    }
}

void WorldPlayerControl::RemoveRoamingCharacter() {
    WorldControl* root = WorldControl::instance();
    if (TownEditorPresent() || !root || !root->isInitialized()) return;
    for (auto& record : root->GetWorldObjectInfo(WorldObjectType::PLAYER)) record->set_isHidden(true);
}

// Returns null both for a character that was not summoned and for one whose object has died since,
// because the map holds references and does not own the objects.
WorldPlayerObject* WorldPlayerControl::QuestCharacter(int friendType) const {
    auto it = _dicQuest.find(friendType);
    return it == _dicQuest.end() ? nullptr : it->second.Get();
}

// Brings a quest character into the selected town. A character that is already there is reused and
// placed anew, so summoning twice makes no second object.
Routine WorldPlayerControl::SummonQuestCharacter(int friendType, Vec3 position, E_WORLD_PLAYER_FLIP flip, int depth) {
    // Scripts give the place with the sign turned round: (100, -50) puts the character at (-100,
    // 50). TurnTowardQuestPlace does the same.
    Vec3 target = -position;
    WorldControl* root = WorldControl::instance();
    int town = root ? root->selectedTown() : 1;
    // The slot is taken before the wait for the pool, so a roaming place that draws during those
    // frames cannot pick the same character.
    UseFriendsSlot(town, friendType, true);
    // The character comes from the COMMON pool, which may still be loading; the routine checks
    // again each frame. The instance is tested as well, since it may not exist yet.
    while (!WorldPoolControl::instance() || !WorldPoolControl::instance()->isLoaded(WorldTownType::COMMON))
        co_await NextFrame();
    WorldPlayerObject* object = QuestCharacter(friendType);
    if (!object) {
        Node* node = WorldPoolControl::instance()->GetObject(WorldTownType::COMMON, "WorldPlayer");
        if (!node) co_return;
        object = node->GetComponent<WorldPlayerObject>();
        if (!object) co_return;
        _dicQuest[friendType] = object;
    }
    object->node().SetParent(GetNode(), false);
    object->node().SetLocalPosition(target);
    object->node().SetLocalScale(Vec3(1, 1, 0));
    object->set_townType(static_cast<WorldTownType>(Extension::ToWorldIndex(town)));
    object->set_objectType(WorldObjectType::PLAYER);
    // This must follow SetLocalPosition, because set_objectDepth rewrites z as minus the depth:
    // depth 40 leaves z at -40.
    object->set_objectDepth(depth);
    object->set_groupId(questGroupId());
    // The type is set after the town and the group.
    object->set_friendsType(friendType);
    object->set_isShowEventFriendsInfo(_isShowEventFriendsInfo);
    object->set_flipState(flip);
    if (WorldCharacter* c = object->worldCharacter()) c->ClearAnimationName();
    // While a quest is being processed the refresh of the quest friends is held back;
    // UpdateFriends keeps the same rule.
    if (!_isQuestProccesing) UpdateQuestFriends();
}

// Character 0 stands for all of them. For a single one the slot is freed even if no object is
// found, so a failed summon leaves no reservation behind.
Routine WorldPlayerControl::ExitQuestCharacter(int friendType) {
    if (friendType == 0) {
        RemoveAllQuestCharacter();
    } else {
        WorldControl* root = WorldControl::instance();
        ReturnFriendsSlot(root ? root->selectedTown() : 1, friendType, true);
        if (WorldPlayerObject* object = QuestCharacter(friendType)) {
            // The character is handed back while the object is still ours. The map entry goes
            // next, so no lookup can find an object that is already in the pool.
            object->ReturnCharacter(true);
            _dicQuest.erase(friendType);
            if (WorldPoolControl* pools = WorldPoolControl::instance())
                pools->ReleaseObject(this, WorldTownType::COMMON, object->node().Name(), &object->node());
        }
    }
    // One frame passes on both paths, so a waiting script goes on in the next frame.
    co_await NextFrame();
}

// Turns the character toward its goal, sets its depth and returns the goal. With the character at
// x 0 and a position of 100 the target is -100, which lies to the left and gives FLIP_RIGHT; an
// equal x keeps the present facing.
Vec3 WorldPlayerControl::TurnTowardQuestPlace(WorldPlayerObject& object, Vec3 position, int depth) {
    Vec3 target = -position;
    float x = object.node().LocalPosition().x;
    E_WORLD_PLAYER_FLIP flip = target.x < x   ? E_WORLD_PLAYER_FLIP_RIGHT
                               : target.x > x ? E_WORLD_PLAYER_FLIP_LEFT
                                              : E_WORLD_PLAYER_FLIP_CURRENT;
    if (object.manager()) object.manager()->set_flipState(flip);
    object.set_objectDepth(depth);
    return target;
}

void WorldPlayerControl::MoveQuestCharacter(int friendType, Vec3 position, int depth) {
    WorldPlayerObject* object = QuestCharacter(friendType);
    if (!object) return;
    // A duration of 0 makes MovePlayer jump to the place at once and stand idle; there is no walk.
    object->MovePlayer(TurnTowardQuestPlace(*object, position, depth), 0, nullptr);
}

// The text is taken by value because the routine outlives the call: a reference to the caller's
// string could dangle after the first wait.
Routine WorldPlayerControl::TalkQuestCharacter(int friendType, std::string text, float duration, bool doSkipAnim) {
    WorldPlayerObject* object = QuestCharacter(friendType);
    if (!object) {
        co_await NextFrame();
        co_return;
    }
    co_await object->ShowBalloonRoutine(text, duration, doSkipAnim);
}

// The loop leaves the map alone and the map is cleared at the end, since erasing inside the loop
// would break the iteration.
void WorldPlayerControl::RemoveAllQuestCharacter() {
    WorldPoolControl* pools = WorldPoolControl::instance();
    for (auto& [type, ref] : _dicQuest) {
        WorldPlayerObject* object = ref.Get();
        if (!object) continue;
        object->ReturnCharacter(true);
        if (pools) pools->ReleaseObject(this, WorldTownType::COMMON, object->node().Name(), &object->node());
    }
    _dicQuest.clear();
}

// Starts the idle wait afresh. Any wait or open balloon routine held in the same handle is stopped
// first, so at most one of them is tracked.
void WorldPlayerControl::ReserveBalloon() {
    if (TownEditorPresent()) return;
    StopRoutine(_balloonRoutine);
    _balloonRoutine = {};
    if (CanHostRoutines()) _balloonRoutine = StartRoutine(IdleWait());
}

// Waits for a quiet spell and then lets one visible roaming character speak. The count is a member
// so that Update can reset it from outside: a touch after 8 seconds means 10 more, not 2.
Routine WorldPlayerControl::IdleWait() {
    _waitingTime = 0;
    while (_waitingTime < kIdleBalloonWait) {
        co_await NextFrame();
        _waitingTime += Time::Delta();
    }
    // The routine lets go of its own handle here. Otherwise ReserveBalloon below would stop the
    // very routine it is called from.
    _balloonRoutine = {};
    std::vector<WorldPlayerObject*> candidates;
    WorldControl* root = WorldControl::instance();
    Node* area = root ? root->areaAnchor() : nullptr;
    // A character whose town has no balloon group yet (group 0: a quest character summoned
    // into a town whose house is not cleared) has no lines of its own; it sits the round out
    // rather than speak another town's lines.
    for (Node* base : {GetNode(), area}) {
        if (!base) continue;
        for (WorldPlayerObject* object : base->GetComponentsInChildren<WorldPlayerObject>())
            if (!object->isQuestFriends() && object->groupId() != 0 && object->isPosInScreen() &&
                object->worldCharacter())
                candidates.push_back(object);
    }
    // With nobody fit to speak the wait starts over; ending here without it would leave the layer
    // silent.
    if (candidates.empty()) {
        ReserveBalloon();
        co_return;
    }
    // One candidate drawn with equal odds (a coin-flip sort is no order at all).
    candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))]->ShowBalloon();
}

// Opens one balloon for the whole layer: the one before is closed first, and its close callback is
// replaced by the new one. CloseBalloon also stops the idle wait, so that cannot fire while this
// balloon is up.
void WorldPlayerControl::ShowBalloon(std::function<void()> show, std::function<void(bool)> close) {
    if (TownEditorPresent()) return;
    CloseBalloon(false);
    _actionCloseBalloon = std::move(close);
    if (CanHostRoutines()) _balloonRoutine = StartRoutine(BalloonShow(std::move(show)));
}

Routine WorldPlayerControl::BalloonShow(std::function<void()> show) {
    if (show) show();
    co_await Seconds(kBalloonSeconds);
    // The callback is moved out and the member emptied before the call, so a CloseBalloon made
    // from within it finds nothing to close a second time. The explicit null is needed because a
    // moved-from std::function has no specified content.
    if (auto close = std::move(_actionCloseBalloon)) {
        _actionCloseBalloon = nullptr;
        close(false);
    }
    // The next idle wait begins only after this balloon has been told to close.
    ReserveBalloon();
}

// Closes the open balloon and also stops the idle wait, as both share one handle. Whoever wants
// further idle balloons must call ReserveBalloon afterwards.
void WorldPlayerControl::CloseBalloon(bool doNotAnim) {
    if (TownEditorPresent()) return;
    if (auto close = std::move(_actionCloseBalloon)) {
        _actionCloseBalloon = nullptr;
        close(doNotAnim);
    }
    StopRoutine(_balloonRoutine);
    _balloonRoutine = {};
}

void WorldPlayerControl::AddUpdateFriends(Callback<const std::vector<int>&> callback) {
    // Removing first keeps a listener that registers twice from being called twice.
    _actionUpdateFriends.Remove(callback);
    _actionUpdateFriends.Add(std::move(callback));
}

void WorldPlayerControl::RemoveUpdateFriends(const Callback<const std::vector<int>&>& callback) {
    _actionUpdateFriends.Remove(callback);
}

// The listeners change their costumes first; the quest friends are refreshed after that, unless a
// quest is being processed.
void WorldPlayerControl::UpdateFriends(const std::vector<int>& changed) {
    _actionUpdateFriends.Invoke(changed);
    if (!_isQuestProccesing) UpdateQuestFriends();
}

// Passes the view on to the quest characters at each change, but starts a fade just when the scale
// crosses mipmapScale. _isPlayerShown remembers the side, so zooming about on one side does not
// restart the fades.
void WorldPlayerControl::OnUpdateWorldPosition(Vec3 worldPosition, float worldScale) {
    WorldObjectControl::OnUpdateWorldPosition(worldPosition, worldScale);
    bool shown = worldScale >= WorldControl::mipmapScale;
    if (!TownEditorPresent() && shown != _isPlayerShown) {
        _isPlayerShown = shown;
        bool balloonOpen = false;
        for (auto& [type, ref] : _dicQuest)
            if (WorldPlayerObject* object = ref.Get()) balloonOpen = balloonOpen || object->isBalloonShown();
        // The balloon closes without its animation, since the characters carrying it are about to
        // be hidden.
        if (!shown && balloonOpen) CloseBalloon(true);
        // Below the reduced view the quest characters fade out and hide; above it they fade back.
        for (auto& [type, ref] : _dicQuest) {
            WorldPlayerObject* object = ref.Get();
            if (!object) continue;
            WorldCharacter* character = object->worldCharacter();
            if (shown) {
                // The node must be active before the fade begins, because a finished fade-out has
                // switched it off.
                object->node().SetActive(true);
                // If a fade-out is still running, the fade-in goes on from the alpha it has
                // reached, so the character does not jump to nearly invisible first.
                float start = object->isAlphaTweening() && character ? character->color().a : kHiddenAlpha;
                object->TweenAlpha(start, 1, nullptr);
            } else if (character) {
                // The object may be gone before the fade ends, so the callback keeps a Ref and
                // checks it.
                Ref<WorldPlayerObject> fading(object);
                object->TweenAlpha(character->color().a, kHiddenAlpha, [fading] {
                    if (fading) fading->node().SetActive(false);
                });
            } else {
                object->node().SetActive(false);
            }
        }
    }
    for (auto& [type, ref] : _dicQuest)
        if (WorldPlayerObject* object = ref.Get()) object->UpdateWorldPosition(worldPosition, worldScale);
}

// Clears the quest characters, dialogs and slots but not the towns' group ids, so these survive
// the rebuild in Init.
void WorldPlayerControl::RemoveAll() {
    WorldObjectControl::RemoveAll();
    // The balloon routine and its callbacks are dropped without being called.
    StopRoutine(_balloonRoutine);
    _balloonRoutine = {};
    _actionCloseBalloon = nullptr;
    RemoveAllQuestCharacter();
    _dicDialog.clear();
    _dicFriendsSlot.clear();
}

void WorldPlayerControl::OnEnable() { ReserveBalloon(); }

// Closes without animation, and the idle wait ends with it; OnEnable starts a new one.
void WorldPlayerControl::OnDisable() {
    if (!TownEditorPresent()) CloseBalloon(true);
}

int WorldPlayerControl::questGroupId() const { return GetFriendsGroupId(WorldControl::selectedTown()); }

// Holding the button down, or switching the roaming friends off, keeps the idle count at zero, so
// the full wait starts when that ends.
void WorldPlayerControl::Update() {
    WorldControl* root = WorldControl::instance();
    if (!TownEditorPresent() && root && (Input::GetMouseButton(0) || !root->isRoamingFriendsEnabled()))
        _waitingTime = 0;
}

// ---- slots and groups by town ---------------------------------

void WorldPlayerControl::InitFriendsSlot() {
    // Writes a fresh slot for characters 1 to 5 in towns 1 to 18, 90 in all, which also clears any
    // use marks.
    for (int town = 1; town <= 18; ++town)
        for (int c = 1; c <= 5; ++c) _dicFriendsSlot[town][c] = FriendSlot{};
}

void WorldPlayerControl::UpdateQuestGroupId() {
    // All quest characters get the group of the selected town, whichever town they were summoned
    // in.
    for (auto& [index, ref] : _dicQuest)
        if (WorldPlayerObject* object = ref.Get()) object->set_groupId(questGroupId());
}

// Joins the groups of towns 1 to 18 in order, with a semicolon after each one, the last included.
// Town 1 at group 5 and the rest at 0 gives "5;0;0;" and so on to 18 entries; the position is the
// town number, so the order must stay.
std::string WorldPlayerControl::FriendsGroupIdText() const {
    std::string text;
    for (int town = 1; town <= 18; ++town) text += fmt::format("{};", GetFriendsGroupId(town));
    return text;
}

void WorldPlayerControl::SaveFriendsGroupId() const {
    PlayerPrefsSecure::SetString("GroupId", FriendsGroupIdText(), true);
}
