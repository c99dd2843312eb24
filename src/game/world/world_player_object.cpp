// The character object: a character place's (or a quest character's) visual, its quest
// mark, its balloon, its facing and depth, and its reactions to taps.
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
#include "engine/ui/label.h"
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
// Base draw order of the mark and the balloon; BuildTemplate and set_balloonDepth count their
// other parts up from it.
constexpr int kBalloonDepth = 500;
constexpr const char* kBalloonOpenClip = "character_balloon_open";
constexpr const char* kBalloonCloseClip = "character_balloon_close";
// Start size of an opening balloon: practically invisible until the opening clip takes over the
// scale.
constexpr float kBalloonClosedScale = 0.01f;
// Pause after a scripted line has closed, before the waiting script goes on.
constexpr float kBalloonAfterClose = 0.15f;
// The mark's parts, from the bubble's tip at the mark's origin.
const Vec3 kExclamationPos(0, 28, 0), kArrowPos(0, -4, 0);
constexpr float kArrowScale = 0.35f;
// The layout editor's position label: over the marks and the balloon.
constexpr int kPositionLabelOrder = 10;
constexpr int kPositionLabelSize = 16;

// The voice of each main character: one line for a smile, one for every other reaction.
struct VoiceRow {
    const char* smile;
    const char* other;
};
// The row is the character number minus one, so the order of the rows matters and PlayVoice must
// keep to 1 to 5.
constexpr VoiceRow kVoices[] = {
    {"kob_4", "kob_15"},       {"harlo_4", "harlo_14"},   {"wenna_4", "wenna_14"},
    {"quenby_4", "quenby_14"}, {"borvik_4", "borvik_14"},
};
}  // namespace

// ---- the character object -----------------------------------------------------------------------------

void WorldPlayerObject::Describe(Type<WorldPlayerObject>& type) { (void)type; }
MABREL_COMPONENT(WorldPlayerObject)

std::unique_ptr<Node> WorldPlayerObject::BuildTemplate(const AtlasPtr& atlas) {
    // The template's node names are part of its contract: Awake finds the parts by their full path
    // and other methods by name. Renaming or moving a node here without changing them leaves those
    // references null.
    auto root = std::make_unique<Node>("WorldPlayer");
    Node* manager = root->AddChild("WayPointManager");
    Node* walker = manager->AddChild("WorldPlayerLogic");
    walker->AddComponent<WorldPlayerLogic>();
    Node* scale = walker->AddChild("Scale");
    Node* pos = scale->AddChild("Pos");
    // A starting height; once a character is equipped, EquipCharacter replaces it with that
    // character's own skeleton offset.
    pos->SetLocalPosition(Vec3(0, 90, 0));
    Node* balloonAnchor = pos->AddChild("BalloonAnchor");
    // The balloon's body and text come with its label (the UI toolkit's widgets).
    Node* balloon = balloonAnchor->AddChild("Balloon");
    // The balloon starts hidden and OpenBalloon switches it on.
    balloon->SetActive(false);
    // The balloon grows and shrinks by its two clips.
    auto* clips = balloon->AddComponent<ClipPlayer>();
    clips->clipNames = {kBalloonOpenClip, kBalloonCloseClip};
    Node* quest = pos->AddChild("QuestAnchor");
    // The mark: a bubble, its exclamation and an arrow down at the character.
    Node* markNode = quest->AddChild("QuestMark");
    auto* mark = markNode->AddComponent<SpriteRenderer>();
    mark->SetFrame(atlas, "world_quest_mark");
    // These orders follow the scheme of set_balloonDepth: mark 500, exclamation 501, arrow 503,
    // with 502 left for the balloon.
    mark->SetSortingOrder(kBalloonDepth);
    Node* exclamation = markNode->AddChild("Exclamation");
    exclamation->SetLocalPosition(kExclamationPos);
    auto* bang = exclamation->AddComponent<SpriteRenderer>();
    bang->SetFrame(atlas, "world_quest_exclamation");
    bang->SetSortingOrder(kBalloonDepth + 1);
    Node* arrow = markNode->AddChild("Arrow");
    arrow->SetLocalPosition(kArrowPos);
    arrow->SetLocalScale(kArrowScale);
    auto* pointer = arrow->AddComponent<SpriteRenderer>();
    // The arrow stands on the page every town draws, beside the door it points at elsewhere.
    pointer->SetFrame(WorldAssets::AtlasOf("hearttree_arrow"), "hearttree_arrow");
    pointer->SetSortingOrder(kBalloonDepth + 3);
    // Hidden until set_isQuestFriends(true) has waited out its delay.
    quest->SetActive(false);
    // The grade emblem never shows in the town; the position label is the layout editor's.
    pos->AddChild("GradeEmblem")->SetActive(false);
    pos->AddChild("TextMesh")->SetActive(false);
    // The town's characters stroll at 60 layer units a second.
    manager->AddComponent<WorldWayPointManager>()->Speed = 60;
    // Added after the whole tree is built, because Awake looks up its children.
    root->AddComponent<WorldPlayerObject>();
    return root;
}

// Collects the parts BuildTemplate made, takes over the current view and sets the resting state:
// no mark and no open balloon. The parts are held by references that are tested at use, so a
// missing node disables its feature and does not crash.
void WorldPlayerObject::Awake() {
    Node* manager = node().Find("WayPointManager");
    _characterControl = manager ? manager->GetComponent<WorldWayPointManager>() : nullptr;
    _anchorScale = node().Find("WayPointManager/WorldPlayerLogic/Scale");
    _anchorPos = node().Find("WayPointManager/WorldPlayerLogic/Scale/Pos");
    _balloonNode = node().Find("WayPointManager/WorldPlayerLogic/Scale/Pos/BalloonAnchor/Balloon");
    _anchorQuest = node().Find("WayPointManager/WorldPlayerLogic/Scale/Pos/QuestAnchor");
    if (WorldControl* root = WorldControl::instance()) {
        // Taken from the root at once, so isPosInScreen has values to work with before the first
        // UpdateWorldPosition.
        _worldScale = root->worldScale();
        _worldPosition = Vec3(root->worldPosition(), 0);
        // OnDestroy must remove an equal callback, built from the same object and method.
        root->AddUpdateFriends(Callback<const std::vector<int>&>(this, &WorldPlayerObject::UpdateFriendsCustom));
    }
    if (Node* balloon = _balloonNode.Get()) {
        balloon->SetActive(false);
        _animBalloon = balloon->GetComponent<ClipPlayer>();
        _labelBalloon = WorldBalloonText::MakeLabel(balloon);
    }
    SetGrade();
    UpdateEventFriendsInfo();
    // Run after the nodes are found, since it hides the mark and shows the balloon's anchor.
    set_isQuestFriends(false);
    set_balloonDepth(kBalloonDepth);
    if (WorldWayPointManager* manager = _characterControl.Get()) manager->InitCollider("WorldObject");
}

void WorldPlayerObject::OnDestroy() {
    if (WorldControl* root = WorldControl::instance())
        root->RemoveUpdateFriends(Callback<const std::vector<int>&>(this, &WorldPlayerObject::UpdateFriendsCustom));
    // Both tweens die and the pending quest mark is cancelled: none may run on a dead object.
    if (_tweenMove) _tweenMove->Kill(false);
    if (_tweenAlpha) _tweenAlpha->Kill(false);
    _tweenMove.reset();
    _tweenAlpha.reset();
    Extension::StopCoroutine(_delayQuestMark);
    _animBalloon.Reset();
    _characterControl.Reset();
    _labelBalloon = nullptr;
}

// Null while there is no walker or no character on it; callers test it before use.
WorldCharacter* WorldPlayerObject::worldCharacter() const {
    return _characterControl ? _characterControl->worldCharacter() : nullptr;
}

int WorldPlayerObject::objectDepth() const { return _objectDepth; }

// The character draws at the depth given, walking or not (a way point it reaches later sets its
// own), and stands that far back in the town.
void WorldPlayerObject::set_objectDepth(int depth) {
    _objectDepth = depth;
    if (_characterControl) _characterControl->set_depth(depth);
    const Vec3 at = node().LocalPosition();
    // Only z changes: depth 40 gives z -40 while x and y stay. Code that sets a whole position
    // afterwards replaces this z.
    node().SetLocalPosition(Vec3(at.x, at.y, -static_cast<float>(depth)));
}

// Turns the quest mark on or off. The flag changes at once, so a tap already goes to the quests,
// while the mark itself follows 0.3 seconds later. Mark and balloon exclude each other: showing
// the mark switches off the balloon's anchor, and removing it switches the anchor on again.
void WorldPlayerObject::set_isQuestFriends(bool quest) {
    _isQuestFriends = quest;
    // Cancelled for both values: a pending mark must not appear after the character has stopped
    // being a quest friend.
    Extension::StopCoroutine(_delayQuestMark);
    Node* mark = _anchorQuest.Get();
    Node* balloonAnchor = _balloonNode ? _balloonNode->Parent() : nullptr;
    if (!quest) {
        if (mark) mark->SetActive(false);
        if (balloonAnchor) balloonAnchor->SetActive(true);
        return;
    }
    // A mark that is already up stays as it is, without a new delay or sound.
    if (mark && mark->ActiveSelf()) return;
    // The delayed call keeps references to the two nodes, not to this object, and tests them when
    // it runs.
    Ref<Node> markRef(mark), anchorRef(balloonAnchor);
    _delayQuestMark = Extension::DelayInvoke(
        [markRef, anchorRef] {
            // The flag belongs to no single character, as the lambda captures none. The first mark
            // to appear plays the sound and clears it, so several marks coming up together sound
            // once.
            if (playQuestSound) {
                playQuestSound = false;
                Sound::Play("sfx_042", true);
            }
            if (markRef) markRef->SetActive(true);
            if (anchorRef) anchorRef->SetActive(false);
        },
        0.3f);
}

// Asks for the whole chain of parents, so a balloon below a switched-off anchor or a hidden
// character does not count as shown.
bool WorldPlayerObject::isBalloonShown() const {
    return _animBalloon && _balloonNode && _balloonNode->ActiveInHierarchy();
}

// Converts the character's place to screen space, whose origin is the centre, and compares it with
// the half sizes; the edges count as inside. With the world at x -300 and scale 2, a character at
// 200 lands at -300 + 400 = 100.
bool WorldPlayerObject::isPosInScreen() const {
    WorldControl* root = WorldControl::instance();
    if (!root) return false;
    // The walker moves inside this node, so its own offset is added; the node's position alone
    // would give the place where the route is anchored.
    Vec2 p = Vec2(node().LocalPosition()) + (_characterControl ? _characterControl->GetCharacterLocalPos() : Vec2(0));
    float sx = _worldPosition.x + p.x * _worldScale, sy = _worldPosition.y + p.y * _worldScale;
    return -root->screenHalfWidth() <= sx && sx <= root->screenHalfWidth() && -root->screenHalfHeight() <= sy &&
           sy <= root->screenHalfHeight();
}

void WorldPlayerObject::UpdateWorldPosition(Vec3 worldPosition, float worldScale) {
    _worldPosition = worldPosition;
    _worldScale = worldScale;
    // The wanted size on screen: 0.8 up to scale 1, rising evenly to 1.0 at scale 2 and constant
    // beyond.
    float f = worldScale <= 1 ? 0.8f : worldScale >= 2 ? 1.0f : 0.8f + (worldScale - 1) * 0.2f;
    // Dividing by the world scale cancels the zoom of the layer. At 1.5 the wanted size is 0.9 and
    // the local scale 0.6, and 0.6 times 1.5 is 0.9 again. The scale must not be zero.
    if (Node* scale = _anchorScale.Get()) scale->SetLocalScale(f / worldScale);
}

// Takes the group from the record, then chooses the character and last gives it its route. Without
// a record the group is 0.
void WorldPlayerObject::PostEquip(WorldObjectInfo* info) {
    WorldObject::PostEquip(info);
    _groupId = info ? info->groupId() : 0;
    UpdateFriendType();
    SetWayPoint(info);
}

void WorldPlayerObject::OnEquip() {
    // A load under way will finish by itself; starting another here would equip twice.
    if (_characterControl && _characterControl->isLoading()) return;
    // A character that is still there fades up from its present alpha, so coming back in the
    // middle of a fade shows no jump.
    if (worldCharacter()) {
        TweenAlpha(worldCharacter()->color().a, 1, nullptr);
        return;
    }
    // ReturnCharacter has cleared the template name, so a place that comes back chooses its
    // character anew.
    if (_templateName.empty()) UpdateFriendType();
    if (!_templateName.empty()) {
        Ref<WorldPlayerObject> self(this);
        EquipCharacter(_templateName, [self](WorldCharacter*) {
            if (self) self->TweenAlpha(0.01f, 1, nullptr);
        });
    }
}

void WorldPlayerObject::OnRemove() {
    SetColliderEnable(false);
    // False frees the slot's roaming use and leaves a quest's hold on the same character alone.
    if (worldCharacter()) ReturnCharacter(false);
}

// Decides who stands on this place. A town whose house is not cleared has nobody, except on a
// visit or in the layout editor. Otherwise the place prefers the character it had last and draws a
// free one when there was none or another place has taken it.
void WorldPlayerObject::UpdateFriendType() {
    int town = Extension::ToFriendsIndex(static_cast<int>(townType()));
    WorldControl* root = WorldControl::instance();
    UserDataManager* user = UserDataManager::instance();
    bool cleared = user && user->GetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(town));
    // In the editor the number is drawn from 1 to 5, as the upper bound is exclusive, and no slot
    // is reserved for it.
    if (!cleared && !PlayerPlace::Visiting()) {
        // The layout editor shows every place with someone on it, to see where they walk.
        _friendsType = ToolPresence::Has(ToolEditor::Town) ? Random::Range(1, 6) : 0;
        UpdateFriends();
        return;
    }
    // If character 3 stood here before and is still free, 3 comes back; if 3 is in use, a free one
    // is drawn, and 0 is the answer when there is none.
    if (_prevFriendsType == 0 || (root && root->IsFriendsSlotUsed(town, _prevFriendsType)))
        _friendsType = root ? root->GetRandomFriendsSlot(town) : 0;
    else
        _friendsType = _prevFriendsType;
    UpdateFriends();
    // Reserved right after the choice, so the next place of this town cannot pick the same one.
    // Zero means nobody and reserves nothing.
    if (root && _friendsType != 0) root->UseFriendsSlot(town, _friendsType);
}

void WorldPlayerObject::UpdateFriends() {
    // The equipped costume's template (a visited player's in a visit), the plain one without.
    std::string name = YUUtils::GetEquipFriendsPrefab(_friendsType);
    // The old character goes just when the template really differs; with an equal name it stays
    // and nothing is loaded again.
    if (name != _templateName && worldCharacter()) RemoveCharacter();
    _templateName = name;
    if (!worldCharacter() && !name.empty()) {
        EquipCharacter(name, nullptr);
        SetColliderEnable(true);
    }
}

// Ignores changes to other characters, so one new costume does not touch every walker in the town.
void WorldPlayerObject::UpdateFriendsCustom(const std::vector<int>& changed) {
    if (std::find(changed.begin(), changed.end(), _friendsType) != changed.end()) UpdateFriends();
}

// Has the walker load a character and sets it up when it arrives. The completion may find this
// object gone and then does nothing; without a walker, onComplete is called at once with null, so
// it must accept that.
void WorldPlayerObject::EquipCharacter(const std::string& name, std::function<void(WorldCharacter*)> onComplete) {
    if (WorldWayPointManager* manager = _characterControl.Get()) {
        Ref<WorldPlayerObject> self(this);
        manager->EquipCharacter(name, [self, onComplete](WorldCharacter* c) {
            if (!self) return;
            self->SetGrade();
            // Full opacity by default; a caller's onComplete runs later and can start a fade from
            // there.
            c->set_color(Color(1, 1, 1, 1));
            // Lifts the balloon and the mark to the height that suits this character's skeleton.
            if (Node* pos = self->_anchorPos.Get()) pos->SetLocalPosition(Vec3(0, c->skeletonOffset.y, 0));
            if (onComplete) onComplete(c);
        });
    } else if (onComplete) {
        onComplete(nullptr);
    }
    SetColliderEnable(true);
    UpdateEventFriendsInfo();
}

// Gives up the character and its slot but remembers who it was, so UpdateFriendType can bring the
// same one back. The argument names which of the two uses of the slot ends.
void WorldPlayerObject::ReturnCharacter(bool isUsingInQuest) {
    // The slot is found by _friendsType, so it has to be returned before that is set to 0 below.
    if (WorldControl* root = WorldControl::instance())
        root->ReturnFriendsSlot(Extension::ToFriendsIndex(static_cast<int>(townType())), _friendsType, isUsingInQuest);
    SetGrade();
    _prevFriendsType = _friendsType;
    _friendsType = 0;
    _templateName.clear();
    RemoveCharacter();
}

// Takes the visual off and ends all that runs on it: mark, balloon, move and fade. Slot and
// character number are left alone, so UpdateFriends can use it for a mere change of costume.
void WorldPlayerObject::RemoveCharacter() {
    set_isQuestFriends(false);
    CloseBalloon(true);
    if (_tweenMove) {
        // The handle is moved out first because the completion callback resets _tweenMove, and
        // this local keeps the tween alive until Complete returns. Completing, unlike killing,
        // puts the character at its goal and lets the waiting step go on.
        TweenPtr move = std::move(_tweenMove);
        move->Complete();
    }
    if (_tweenAlpha) _tweenAlpha->Kill(false);
    _tweenAlpha.reset();
    // The fade may have left the character half transparent, so it is made opaque again before the
    // walker takes it back.
    if (WorldCharacter* c = worldCharacter()) c->set_color(Color(1, 1, 1, 1));
    if (_characterControl) _characterControl->RemoveCharacter();
    UpdateEventFriendsInfo();
}

void WorldPlayerObject::SetWayPoint(WorldObjectInfo* info) {
    // The cast gives null for a missing record as well as for one that is no group, and then the
    // route stays unchanged.
    auto* group = dynamic_cast<WorldGroupInfo*>(info);
    if (!group || !_characterControl) return;
    auto route = group->GetWayPointInfo();
    // An empty route is not passed on, so the walker keeps the one it has.
    if (!route.empty()) _characterControl->SetWayPoint(route);
}

// Moves the character in local space, at once for a duration of zero or less, otherwise walking. A
// move still running is completed first, so its follow-up step is run and not lost.
void WorldPlayerObject::MovePlayer(Vec3 position, float duration, std::function<void()> next) {
    if (_tweenMove) {
        TweenPtr move = std::move(_tweenMove);
        move->Complete();
    }
    if (duration <= 0) {
        node().SetLocalPosition(position);
        if (_characterControl) _characterControl->set_friendsAni(E_WORLDPLAYER_STATE_IDLE_1_LOOP);
        // The step runs after the position and the idle pose are set, so it may start another
        // move.
        if (next) next();
        UpdateEventFriendsInfo();
        return;
    }
    if (_characterControl) _characterControl->set_friendsAni(E_WORLDPLAYER_STATE_WALK);
    Ref<WorldPlayerObject> self(this);
    _tweenMove = Tweens::LocalMove(&node(), position, duration)->SetEase(Ease::Linear);
    _tweenMove->OnComplete(Callback<>(this, [self, position, next] {
        if (!self) return;
        // Set once more from the given position, so the end does not depend on the tween's last
        // step.
        self->node().SetLocalPosition(position);
        if (self->_characterControl) self->_characterControl->set_friendsAni(E_WORLDPLAYER_STATE_IDLE_1_LOOP);
        // Reset before the next step runs: that step may call MovePlayer, and a reset after it
        // would throw the new tween away.
        self->_tweenMove.reset();
        if (next) next();
        // Tested a second time because the step just run may have destroyed this object.
        if (self) self->UpdateEventFriendsInfo();
    }));
}

// The character, the mark's bubble and exclamation and the balloon fade together; the mark's
// arrow keeps its ink.
void WorldPlayerObject::SetAlpha(float alpha) {
    if (WorldCharacter* c = worldCharacter()) c->set_color(Color(1, 1, 1, alpha));
    // Changes the alpha alone and keeps the sprite's colour; a missing node or sprite is skipped.
    auto fade = [alpha](Node* n) {
        if (auto* s = n ? n->GetComponent<SpriteRenderer>() : nullptr) {
            Color t = s->Tint();
            t.a = alpha;
            s->SetTint(t);
        }
    };
    if (Node* quest = _anchorQuest.Get()) {
        fade(quest->FindDeep("QuestMark"));
        fade(quest->FindDeep("Exclamation"));
    }
    fade(_balloonNode.Get());
    // The text sits in panels with an alpha of their own, which the sprite's tint does not reach.
    SetBalloonAlpha(alpha);
}

void WorldPlayerObject::SetBalloonAlpha(float alpha) {
    if (Node* balloon = _balloonNode.Get())
        for (auto* panel : balloon->GetComponentsInChildren<engine::UIPanel>(true)) panel->SetAlpha(alpha);
}

// Fades over half a second and replaces any fade still running, so two cannot write the alpha
// against each other. The completer runs after the last step.
void WorldPlayerObject::TweenAlpha(float startAlpha, float endAlpha, std::function<void()> completer) {
    if (_tweenAlpha) _tweenAlpha->Kill(false);
    // The character starts at once; the marks and the balloon follow from the first step.
    if (WorldCharacter* c = worldCharacter()) c->set_color(Color(1, 1, 1, startAlpha));
    Ref<WorldPlayerObject> self(this);
    _tweenAlpha = Tweens::Value(
        startAlpha, endAlpha, 0.5f,
        [self](float a) {
            if (self) self->SetAlpha(a);
        },
        this);
    _tweenAlpha->OnComplete(Callback<>(this, [self, completer] {
        // The handle is cleared before the completer, so a new fade started there is not wiped out
        // afterwards.
        if (self) self->_tweenAlpha.reset();
        if (completer) completer();
    }));
}

// Puts up the text and lets the balloon grow. It does nothing without a balloon node or its clips.
void WorldPlayerObject::OpenBalloon(const std::string& text) {
    Node* balloon = _balloonNode.Get();
    ClipPlayer* clips = _animBalloon.Get();
    if (!balloon || !clips) return;
    // Opening cancels a close that is still animating, so the new text stays up.
    StopRoutine(_balloonRoutine);
    // Empty text, which GetDialog may return, is shown as the word Empty.
    _balloonText = text.empty() ? "Empty" : text;
    if (_labelBalloon) _labelBalloon->SetText(_balloonText);
    balloon->SetActive(true);
    clips->Stop();
    // Shrunk at once because the clip starts a frame later; until then the balloon would stand
    // there at the size it last had.
    balloon->SetLocalScale(kBalloonClosedScale);
    // During a fade the tween sets the balloon's alpha; writing 1 here would make it flash.
    if (!isAlphaTweening()) SetBalloonAlpha(1);
    _balloonRoutine = StartRoutine(BalloonOpening());
}

// The label has taken its size one frame after its text: the balloon grows from then on.
Routine WorldPlayerObject::BalloonOpening() {
    // Fit needs the label's final size, so it comes after the wait and before the clip.
    co_await NextFrame();
    WorldBalloonText::Fit(_balloonNode.Get());
    if (ClipPlayer* clips = _animBalloon.Get()) clips->Play(kBalloonOpenClip);
}

// Closes with the clip, or at once if asked to or if this object can run no routines; without that
// second case the balloon would stay up for good.
void WorldPlayerObject::CloseBalloon(bool doNotAnim) {
    Node* balloon = _balloonNode.Get();
    ClipPlayer* clips = _animBalloon.Get();
    if (!balloon || !clips) return;
    // Also stops an opening that is still waiting for its frame, which would otherwise start to
    // grow the balloon again.
    StopRoutine(_balloonRoutine);
    clips->Stop();
    if (doNotAnim || !CanHostRoutines()) {
        balloon->SetActive(false);
        return;
    }
    _balloonRoutine = StartRoutine(BalloonClosing());
}

Routine WorldPlayerObject::BalloonClosing() {
    ClipPlayer* clips = _animBalloon.Get();
    // A clip on a hidden node is not played; the routine then goes straight to switching the
    // balloon off.
    if (clips && clips->node().ActiveInHierarchy()) {
        clips->Play(kBalloonCloseClip);
        while (_animBalloon && _animBalloon->IsPlaying(kBalloonCloseClip)) co_await NextFrame();
    }
    // The balloon is switched off at the end of the frame, after the clip's last step; the node is
    // fetched again because it may be gone by then.
    co_await EndOfFrame();
    if (Node* balloon = _balloonNode.Get()) balloon->SetActive(false);
}

void WorldPlayerObject::ShowBalloon(const std::string& text, bool doSkipAnim) {
    OpenBalloon(text);
    if (!doSkipAnim) PlayAnimation(E_WORLDPLAYER_STATE_TALK_LOOP, false);
}

// Speaks one scripted line and ends when the balloon is really gone. A duration of 2 means 2
// seconds of text, then the closing clip, then 0.15 seconds of pause. With doSkipAnim the
// character's pose is not touched before or after.
Routine WorldPlayerObject::ShowBalloonRoutine(std::string text, float duration, bool doSkipAnim) {
    OpenBalloon(text);
    Sound::Play("sfx_015", true);
    if (!doSkipAnim) PlayAnimation(E_WORLDPLAYER_STATE_TALK_LOOP, false);
    co_await Seconds(duration);
    if (!doSkipAnim) PlayAnimation(E_WORLDPLAYER_STATE_IDLE_1_LOOP, false);
    // This just starts the closing; the loop below waits until the balloon's node is off.
    CloseBalloon(false);
    while (_balloonNode && _balloonNode->ActiveSelf()) co_await NextFrame();
    co_await Seconds(kBalloonAfterClose);
}

// The idle line of a roaming character. A character with a quest mark keeps silent, as does one
// whose balloon is already up.
void WorldPlayerObject::ShowBalloon() {
    if (_isQuestFriends || (_balloonNode && _balloonNode->ActiveSelf())) return;
    Sound::Play("sfx_015", true);
    PlayAnimation(E_WORLDPLAYER_STATE_HAPPY, true);
    // Group 0 has no lines, so it is logged and replaced; the new value stays in _groupId for
    // later balloons too.
    if (_groupId == 0) {
        Log::Error("groupId is 0");
        _groupId = 3101;
    }
    WorldControl* root = WorldControl::instance();
    // The line is drawn now and captured, so the text is already settled when the show callback
    // runs.
    std::string text = root ? root->GetDialog(_groupId, _friendsType) : std::string();
    Ref<WorldPlayerObject> self(this);
    // Opening and closing are handed to the root as callbacks, which keeps a single balloon up at
    // a time. Both hold a Ref, since the character may be gone when the time to close comes.
    if (root)
        root->ShowBalloon(
            [self, text] {
                if (self) self->OpenBalloon(text);
            },
            [self](bool doNotAnim) {
                if (self) self->CloseBalloon(doNotAnim);
            });
}

void WorldPlayerObject::PlayAnimation(E_WORLDPLAYER_STATE state, bool isHighPriority) {
    if (_characterControl) _characterControl->PlayAnimation(state, isHighPriority);
}

// A tap means different things by place. On a visit it plays a reaction and may open the visited
// player's character; at home a marked character passes the tap to the quests and any other just
// reacts.
void WorldPlayerObject::OnClicked() {
    if (PlayerPlace::Visiting()) {
        PlayTouchAction();
        // The visited player's character of this walker, shown when its kind has a grade.
        auto* user = UserDataManager::instance();
        // The three conditions and the grade test must all hold; if one fails, the tap still had
        // its reaction above.
        if (auto equipped = WorldVisitInfo::instance().GetEquippedCharacter(_friendsType);
            equipped && user && onVisitorCharacterClicked)
            if (CharacterRef info = user->GetCharacterCostumeInfo(*equipped); info && info->charGrade != 0)
                onVisitorCharacterClicked(info);
        return;
    }
    // In the own town a tap reacts only outside the layout editor, and only on a shown character.
    if (ToolPresence::Has(ToolEditor::Town) || !worldCharacter()) return;
    if (!_isQuestFriends) {
        PlayTouchAction();
        return;
    }
    // The quests take the tap of a marked character (the board, or its stand-in).
    if (onQuestFriendsClicked) onQuestFriendsClicked(_friendsType);
}

void WorldPlayerObject::PlayTouchAction() {
    // 1000 equally likely values split at 500, so talking and smiling have even odds. One draw
    // serves both the voice and the animation, which keeps them matched.
    int r = Random::Range(0, 1000);
    E_WORLDPLAYER_STATE state = r < 500 ? E_WORLDPLAYER_STATE_TALK : E_WORLDPLAYER_STATE_SMILE;
    PlayVoice(state);
    PlayAnimation(state, true);
}

void WorldPlayerObject::PlayVoice(E_WORLDPLAYER_STATE state) {
    // The table has five rows, so a number outside 1 to 5, such as 0 for nobody, must leave before
    // the index is formed. Character 2 reads row 1.
    if (_friendsType < 1 || _friendsType > 5) return;
    const VoiceRow& voice = kVoices[_friendsType - 1];
    Sound::Play(state == E_WORLDPLAYER_STATE_SMILE ? voice.smile : voice.other);
}

void WorldPlayerObject::SetColliderEnable(bool enable) {
    // Colliders anywhere below this node are switched, so an empty place does not take taps.
    for (auto* collider : node().GetComponentsInChildren<Collider>(true)) collider->SetEnabled(enable);
}

// Facing, skin and animation live in the walker; without one the getters answer with a neutral
// value and the setters do nothing.
E_WORLDPLAYER_STATE WorldPlayerObject::friendsAni() const {
    WorldWayPointManager* manager = _characterControl.Get();
    return manager ? manager->friendsAni() : E_WORLDPLAYER_STATE_IDLE_1;
}

void WorldPlayerObject::set_friendsAni(E_WORLDPLAYER_STATE state) {
    if (WorldWayPointManager* manager = _characterControl.Get()) manager->set_friendsAni(state);
}

// ---- facing, depth of the marks, label ----------------------------------------

E_WORLD_PLAYER_FLIP WorldPlayerObject::flipState() const {
    WorldWayPointManager* manager = _characterControl.Get();
    return manager ? manager->flipState() : E_WORLD_PLAYER_FLIP_CURRENT;
}

void WorldPlayerObject::set_flipState(E_WORLD_PLAYER_FLIP flip) {
    if (WorldWayPointManager* manager = _characterControl.Get()) manager->set_flipState(flip);
}

FriendsSkinType WorldPlayerObject::friendsSkin() const {
    WorldWayPointManager* manager = _characterControl.Get();
    return manager ? manager->friendsSkin() : FriendsSkinType::DEFAULT;
}

void WorldPlayerObject::set_friendsSkin(FriendsSkinType skin) {
    if (WorldWayPointManager* manager = _characterControl.Get()) manager->set_friendsSkin(skin);
}

// Reads back the order of the mark, the base value set_balloonDepth writes, or 0 if there is no
// mark.
int WorldPlayerObject::balloonDepth() const {
    Node* quest = _anchorQuest ? _anchorQuest->FindDeep("QuestMark") : nullptr;
    auto* mark = quest ? quest->GetComponent<SpriteRenderer>() : nullptr;
    return mark ? mark->SortingOrder() : 0;
}

// Quest mark v, its exclamation v + 1, the balloon v + 2, the arrow and the text v + 3.
void WorldPlayerObject::set_balloonDepth(int depth) {
    // With depth 500 the mark gets 500, the exclamation 501, the balloon 502, and the arrow and
    // text 503. BuildTemplate sets the same offsets, so a change belongs in both places.
    if (Node* quest = _anchorQuest.Get()) {
        if (Node* mark = quest->FindDeep("QuestMark"))
            if (auto* sprite = mark->GetComponent<SpriteRenderer>()) sprite->SetSortingOrder(depth);
        if (Node* exclamation = quest->FindDeep("Exclamation"))
            if (auto* sprite = exclamation->GetComponent<SpriteRenderer>()) sprite->SetSortingOrder(depth + 1);
        if (Node* arrow = quest->FindDeep("Arrow"))
            if (auto* sprite = arrow->GetComponent<SpriteRenderer>()) sprite->SetSortingOrder(depth + 3);
    }
    if (Node* balloon = _balloonNode.Get()) {
        if (auto* sprite = balloon->GetComponent<SpriteRenderer>()) sprite->SetSortingOrder(depth + 2);
        for (auto* panel : balloon->GetComponentsInChildren<engine::UIPanel>(true)) panel->SetSortingOrder(depth + 3);
    }
}

void WorldPlayerObject::set_objectFlip(WorldObjectFlip flip) {
    // Values from 2 up are stored as NONE. The facing is then read from the stored value, not from
    // the argument, so such input turns the character left.
    WorldObject::set_objectFlip(static_cast<int>(flip) < 2 ? flip : WorldObjectFlip::NONE);
    set_flipState(objectFlip() == WorldObjectFlip::VERTICAL ? E_WORLD_PLAYER_FLIP_RIGHT : E_WORLD_PLAYER_FLIP_LEFT);
}

void WorldPlayerObject::SetGrade() {
    // Hidden again at each equip and return, whatever state the emblem was in.
    if (Node* emblem = node().FindDeep("GradeEmblem")) emblem->SetActive(false);
}

void WorldPlayerObject::set_isShowEventFriendsInfo(bool show) {
    _isShowEventFriendsInfo = show;
    UpdateEventFriendsInfo();
}

// Writes the label from the values of this moment; it does not follow the character. MovePlayer
// therefore calls it again once the character has reached its place.
void WorldPlayerObject::UpdateEventFriendsInfo() {
    Node* mesh = node().FindDeep("TextMesh");
    if (!mesh) return;
    // The label is the layout editor's aid: where the character stands and how deep it draws.
    const bool show = _isShowEventFriendsInfo && worldCharacter() && ToolPresence::Has(ToolEditor::Town);
    mesh->SetActive(show);
    if (!show) return;
    auto* label = mesh->GetComponentInChildren<UILabel>(true);
    // The label is built the first time it is needed and reused afterwards, so a game without the
    // editor does not create it.
    if (!label) {
        // 500 + 10 = 510, above the arrow and the balloon text at 503.
        mesh->AddComponent<UIPanel>()->SetSortingOrder(kBalloonDepth + kPositionLabelOrder);
        Node* text = mesh->AddChild("Label");
        text->SetLayer(mesh->Layer());
        label = text->AddComponent<UILabel>();
        label->SetFontSize(kPositionLabelSize);
        label->SetOverflow(TextOverflow::ResizeFreely);
    }
    const Vec3 at = node().LocalPosition();
    // A character at (120, -35.5) with depth 40 reads "(120.0, -35.5)" with 40 on the line below.
    label->SetText(fmt::format("({:.1f}, {:.1f})\n{}", at.x, at.y, objectDepth()));
}
