// The walker and the way-point manager: a character's route through its way points, the
// actions it plays at each, and its touch boxes.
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
// With a height of 100 and a centre at y 50, the body box spans y 0 to 100 and x -25 to 25 around
// the walker's origin.
const Vec2 kBodyTouchSize(50, 100), kBodyTouchCentre(0, 50), kMarkTouchSize(60, 60);
}  // namespace

// ---- the walker --------------------------------------------------------------------------

void WorldPlayerLogic::Describe(Type<WorldPlayerLogic>& type) { type.Field("Speed", &WorldPlayerLogic::Speed); }
MABREL_COMPONENT(WorldPlayerLogic)

void WorldPlayerLogic::SetDestination(std::shared_ptr<WorldWayPointInfo> dest,
                                      std::function<void(E_WORLDPLAYER_STATE, E_WORLD_PLAYER_FLIP)> next) {
    // With no destination the walker keeps its state and target, but the callback still runs, so
    // the manager learns that no walk began.
    if (!dest) {
        if (next) next(eWorldPlayerState, E_WORLD_PLAYER_FLIP_CURRENT);
        return;
    }
    nextWayPoint = dest;
    // Way points share the space of the owning object's position, while the walker's position is
    // local, so the offset is added before comparing. With the object at (100, 0) and the walker
    // at (20, 0), p is (120, 0), and a point at (150, 0) is 30 away.
    Vec2 p = Vec2(node().LocalPosition()) + offset();
    Vec2 t = dest->pos();
    float d = glm::length(t - p);
    // This test also guards the division below against a zero distance.
    if (d > 0) {
        eWorldPlayerState = E_WORLDPLAYER_STATE_WALK;
        Vec2 v = (t - p) / d;
        // Walking toward larger x faces LEFT: layouts and scripts rely on it.
        if (v.x > 0 && next) next(E_WORLDPLAYER_STATE_WALK, E_WORLD_PLAYER_FLIP_LEFT);
        if (v.x < 0 && next) next(E_WORLDPLAYER_STATE_WALK, E_WORLD_PLAYER_FLIP_RIGHT);
    } else if (next) {
        // Already on the point, the state is reported unchanged. If it is WALK, the next Update
        // finds the distance within its step and arrives; otherwise the manager's callback raises
        // the arrival itself.
        next(eWorldPlayerState, E_WORLD_PLAYER_FLIP_CURRENT);
    }
}

void WorldPlayerLogic::Update() {
    if (isWaiting || eWorldPlayerState != E_WORLDPLAYER_STATE_WALK || !nextWayPoint) return;
    const Vec2 origin = offset();
    Vec2 p = Vec2(node().LocalPosition()) + origin;
    Vec2 t = nextWayPoint->pos();
    float d = glm::length(t - p);
    float step = Speed * Time::Delta();
    // A point further than one step is approached; a nearer one is snapped to, so the walker can't
    // overshoot and swing back. At Speed 60 and a delta of 0.05 the step is 3: from 10 away it
    // moves 3, from 2 away it lands on the point.
    if (d > step) {
        p += (t - p) / d * step;
        node().SetLocalPosition(Vec3(p - origin, node().LocalPosition().z));
    } else {
        node().SetLocalPosition(Vec3(t - origin, node().LocalPosition().z));
        if (DoCheckPoint) DoCheckPoint();
    }
}

// Finds the nearest ancestor with a WorldObject and keeps it, so the climb is repeated only while
// the reference is empty. Without such an ancestor the offset is zero and local positions are
// compared directly with way points.
Vec2 WorldPlayerLogic::offset() {
    if (!anchor)
        for (Node* n = node().Parent(); n; n = n->Parent())
            if (auto* object = n->GetComponent<WorldObject>()) {
                anchor = Ref<WorldObject>(object);
                break;
            }
    WorldObject* object = anchor.Get();
    return object ? Vec2(object->node().LocalPosition()) : Vec2(0);
}

// ---- the way-point manager ------------------------------------------------------------------------

void WorldWayPointManager::Describe(Type<WorldWayPointManager>& type) {
    type.Field("Speed", &WorldWayPointManager::Speed);
}
MABREL_COMPONENT(WorldWayPointManager)

void WorldWayPointManager::Awake() {
    Node* walker = node().Find("WorldPlayerLogic");
    _walker = walker ? walker->GetComponent<WorldPlayerLogic>() : nullptr;
    Initialize();
}

void WorldWayPointManager::OnDestroy() {
    // The route and both routines go together, so neither a check list nor a reaction timer goes
    // on working for a destroyed manager.
    _route.clear();
    CurWayPoint.reset();
    StopRoutine(coCheckList);
    StopRoutine(coAnimation);
}

// A new route always starts over: Initialize puts the walker on its first point and plays that
// point's arrival. An empty route leaves the walker where it stands.
void WorldWayPointManager::SetWayPoint(const std::vector<std::shared_ptr<WorldWayPointInfo>>& route) {
    _route = route;
    Initialize();
}

void WorldWayPointManager::Initialize() {
    m_nCurWayPointIdx = 0;
    nDirection = 1;
    WorldPlayerLogic* walker = _walker.Get();
    if (!walker) return;
    // The callback lives in the walker and may be called after this manager is gone, so it holds a
    // Ref and tests it instead of capturing this.
    Ref<WorldWayPointManager> self(this);
    walker->DoCheckPoint = [self] {
        if (self) self->DoCheckPoint();
    };
    walker->Speed = Speed;
    if (!_route.empty()) {
        // The walker is placed before DoCheckPoint, which treats the point at index 0 as the one
        // just reached.
        walker->node().SetLocalPosition(Vec3(_route.front()->pos() - walker->offset(), 0));
        DoCheckPoint();
    }
}

Vec2 WorldWayPointManager::GetCharacterLocalPos() const {
    return _walker ? Vec2(_walker->node().LocalPosition()) : Vec2(0);
}

// Turns an arrival into the next target and then plays the actions of the point reached. The route
// is walked back and forth: with three points the arrivals are 0, 1, 2, 1, 0, the step to 3 or to
// -1 being replaced by one in the other direction.
void WorldWayPointManager::DoCheckPoint() {
    if (!_walker) return;
    int arrived = 0;
    int count = static_cast<int>(_route.size());
    if (count >= 2) {
        arrived = m_nCurWayPointIdx;
        int next = arrived + nDirection;
        if (next < 0 || next >= count) {
            next = arrived - nDirection;
            nDirection = -nDirection;
        }
        // From here on the index names the point to walk to next, not the one reached, which is
        // why the reached one is passed on separately.
        m_nCurWayPointIdx = next;
    } else if (count == 1) {
        m_nCurWayPointIdx = 0;
    } else {
        return;
    }
    ++_arrivals;
    DoCheckList(arrived);
}

void WorldWayPointManager::DoCheckList(int arrivedWayPoint) {
    // At most one check list runs at a time; a new arrival cuts off the one before it.
    StopRoutine(coCheckList);
    if (CanHostRoutines()) coCheckList = StartRoutine(ArrivalRoutine(arrivedWayPoint));
}

// How long an arrival action holds the character. Idle and talk states take a fixed 2 seconds
// whatever their clip, as does any state while no character is equipped; the rest last their clip.
float WorldWayPointManager::WaitOf(E_WORLDPLAYER_STATE state) const {
    switch (state) {
        case E_WORLDPLAYER_STATE_IDLE_1:
        case E_WORLDPLAYER_STATE_TALK:
        case E_WORLDPLAYER_STATE_IDLE_1_LOOP:
        case E_WORLDPLAYER_STATE_TALK_LOOP: return 2;
        default: break;
    }
    return _character ? PlayTime(state) : 2;
}

// The character's own answer comes first, then the animator's clip length. The result can be 0,
// and both waiting routines then let one frame pass instead.
float WorldWayPointManager::PlayTime(E_WORLDPLAYER_STATE state) const {
    WorldCharacter* c = _character.Get();
    if (!c) return 0;
    float t = c->GetPlayTime(state);
    // Sprite characters know their clip lengths through the animator.
    if (t <= 0)
        if (auto* sprite = dynamic_cast<WorldSpriteCharacter*>(c); sprite && sprite->animator())
            t = sprite->animator()->ClipLength(c->GetClipName(state));
    return t;
}

Routine WorldWayPointManager::ArrivalRoutine(int arrived) {
    if (arrived < 0 || arrived >= static_cast<int>(_route.size())) co_return;
    CurWayPoint = _route[arrived];
    set_depth(CurWayPoint->depth());
    bool waited = false;
    if (!CurWayPoint->HasToDoList()) {
        set_friendsAni(E_WORLDPLAYER_STATE_IDLE_1_LOOP);
        co_await Seconds(3);
        waited = true;
    } else {
        // Actions are popped from a local copy.
        std::deque<WayPointAction> queue = CurWayPoint->GetQueue();
        while (!queue.empty()) {
            WayPointAction action = queue.front();
            queue.pop_front();
            set_friendsAni(action.ePlayerAni);
            // WALK sets the animation but takes no time. A list made only of WALK actions
            // therefore ends with waited still false.
            if (action.ePlayerAni == E_WORLDPLAYER_STATE_WALK) continue;
            float wait = WaitOf(action.ePlayerAni);
            if (wait > 0)
                co_await Seconds(wait);
            else
                co_await NextFrame();
            waited = true;
        }
    }
    // The route can be emptied by SetWayPoint during the waits above, so it is checked again
    // before it is indexed.
    if (_route.empty()) co_return;
    if (_route.size() >= 2) {
        // DoCheckPoint has already moved the index on, so this is the next point and not the one
        // just served.
        SetDestination(_route[m_nCurWayPointIdx]);
    } else {
        // A single point whose actions are all WALK would arrive again at once, for ever
        // within this frame: let a frame pass first.
        if (!waited) co_await NextFrame();
        DoCheckPoint();
    }
}

void WorldWayPointManager::SetDestination(std::shared_ptr<WorldWayPointInfo> point) {
    WorldPlayerLogic* walker = _walker.Get();
    if (!walker) return;
    Ref<WorldWayPointManager> self(this);
    walker->SetDestination(std::move(point), [self](E_WORLDPLAYER_STATE state, E_WORLD_PLAYER_FLIP flip) {
        if (!self) return;
        self->set_flipState(flip);
        self->set_friendsAni(state);
        // Any state but WALK means the walker did not set off, so its Update will not report an
        // arrival and it has to be raised here.
        if (self->_friendsAni != E_WORLDPLAYER_STATE_WALK) self->DoCheckPoint();
    });
}

// Also drives movement, since the walker's Update moves only in WALK. The state is remembered even
// with no character, for EquipCharacter to apply later.
void WorldWayPointManager::set_friendsAni(E_WORLDPLAYER_STATE state) {
    _friendsAni = state;
    if (WorldPlayerLogic* walker = _walker.Get()) walker->SetWorldPlayerState(state);
    if (WorldCharacter* c = _character.Get()) c->SetPlayerState(state, false);
}

void WorldWayPointManager::set_flipState(E_WORLD_PLAYER_FLIP flip) {
    _flip = flip;
    if (WorldCharacter* c = _character.Get()) c->SetPlayerFlipState(flip);
}

void WorldWayPointManager::set_depth(int depth) {
    _depth = depth;
    if (WorldCharacter* c = _character.Get()) c->SetPlayerDepth(depth);
}

Routine WorldWayPointManager::AnimationWait(float seconds) {
    if (seconds > 0)
        co_await Seconds(seconds);
    else
        co_await NextFrame();
    coAnimation = {};
    if (WorldPlayerLogic* walker = _walker.Get()) walker->isWaiting = false;
    // Back to the point of the last arrival, not the one being walked to.
    if (_route.size() >= 2 && CurWayPoint) SetDestination(CurWayPoint);
}

void WorldWayPointManager::PlayAnimation(E_WORLDPLAYER_STATE state, bool isHighPriority) {
    WorldCharacter* c = _character.Get();
    if (!c) return;
    // The earlier reaction's timer must stop first, or its end would release the walker in the
    // middle of the new clip.
    StopRoutine(coAnimation);
    if (WorldPlayerLogic* walker = _walker.Get()) walker->isWaiting = true;
    // Sent straight to the character and not through set_friendsAni, so the remembered state and
    // the walker's own are not replaced by the reaction.
    c->SetPlayerState(state, isHighPriority);
    // A reaction lasts its clip, whatever an arrival would wait for the same state.
    if (CanHostRoutines()) coAnimation = StartRoutine(AnimationWait(PlayTime(state)));
}

// Does nothing while a character is present, so RemoveCharacter must come before a swap. The
// callback runs within this call, and only when the new node has a WorldCharacter.
void WorldWayPointManager::EquipCharacter(const std::string& name, std::function<void(WorldCharacter*)> onComplete) {
    if (_character || name.empty() || !_walker) return;
    _isLoading = true;
    Node* made = WorldAssets::Instantiate(name, &_walker->node());
    if (made) {
        made->SetLocalPosition(Vec3(0));
        made->SetLocalScale(1);
        made->SetSiblingIndex(0);
        _character = made->GetComponent<WorldCharacter>();
        if (WorldCharacter* c = _character.Get()) {
            // Flip, state, depth and skin may have been set before the character existed, so the
            // remembered values are applied now.
            c->SetPlayerFlipState(_flip);
            c->SetPlayerState(_friendsAni, false);
            c->SetPlayerDepth(_depth);
            if (eFriendsSkin != FriendsSkinType::DEFAULT) c->SetSkin(eFriendsSkin);
            if (onComplete) onComplete(c);
        }
    } else {
        Log::Missing("character", name);
    }
    _isLoading = false;
}

// Characters and their quest mark answer taps: the walker carries the body's touch box, the
// mark a small one that counts as a sprite, both reaching the character object.
void WorldWayPointManager::InitCollider(const std::string& layerName) {
    Node* parent = node().Parent();
    auto* owner = parent ? parent->GetComponent<WorldPlayerObject>() : nullptr;
    // The walker is looked up here as well, so this also works when called before Awake.
    if (!_walker)
        if (Node* found = node().Find("WorldPlayerLogic")) _walker = found->GetComponent<WorldPlayerLogic>();
    Node* walker = _walker ? &_walker->node() : nullptr;
    // An existing collider means the boxes were already made; returning here also keeps the quest
    // mark from getting a second one.
    if (!owner || !walker || walker->GetComponent<WorldObjectCollider>()) return;
    int layer = Layers::NameToLayer(layerName);
    walker->AddComponent<WorldObjectCollider>()->Init(owner, kBodyTouchSize, kBodyTouchCentre, layer,
                                                      E_COLLIDER_DEPTH_OBJECT);
    // With a friendsType of 0 the body's box is made but switched off; the mark's box is not
    // affected.
    if (auto* box = walker->GetComponent<Collider>()) box->SetEnabled(owner->friendsType() != 0);
    if (Node* mark = parent->FindDeep("QuestMark"))
        mark->AddComponent<WorldObjectCollider>()->Init(owner, kMarkTouchSize, Vec2(0), layer, E_COLLIDER_DEPTH_SPRITE);
}

void WorldWayPointManager::set_friendsSkin(FriendsSkinType skin) {
    eFriendsSkin = skin;
    if (WorldCharacter* c = _character.Get()) c->SetSkin(skin);
}

void WorldWayPointManager::RemoveCharacter() {
    if (WorldCharacter* c = _character.Get()) Destroy(&c->node());
    // Cleared at once, so EquipCharacter can make a new character straight after this call.
    _character.Reset();
    _isLoading = false;
}
