// The town root: life cycle, loading, reloading, visits, switches and input gates.
#include "game/world/world_control.h"
#include "game/core/stable_sort.h"
#include "game/world/world_tool_hooks.h"

#include <fmt/format.h>

#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "game/app/vx_common.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world/bonus_deco_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_assets.h"
#include "game/world/world_data.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_object.h"
#include "game/world/world_object_control.h"
#include "game/world/world_player.h"
#include "game/world/world_pool.h"
#include "game/world/world_seasons.h"
#include "game/world/world_sound.h"
#include "game/world/world_visit_info.h"

using namespace engine;

namespace {
// Drives the town scene from its start to its teardown. Start leads through LoadWorld to
// InitWorld, which parses a season's layout and fills pools, layers and camera panel through
// SetWorld; later changes of season and visits go through a server request and the _loadWorld
// routine. The season that stands and the visit flag live outside this class and are shared by all
// these paths, so they must be set before a build reads them. Input reaches the panel only while
// three separate gates are open, and each camera move is relayed back to the layers.
Ref<WorldControl> s_instance;
}

void WorldControl::Describe(Type<WorldControl>& type) { (void)type; }
MABREL_COMPONENT(WorldControl)

WorldControl* WorldControl::instance() { return s_instance.Get(); }

void WorldControl::Awake() {
    s_instance = this;
    PlayerPlace::SetInTown(true);
}

// Keeps references to the scene's parts. A part may be left null, as the code below tests each one
// before using it.
void WorldControl::Wire(const Wiring& wiring) {
    _staticControl = wiring.staticControl;
    _skyControl = wiring.skyControl;
    _townControl = wiring.townControl;
    _commonControl = wiring.commonControl;
    _playerControl = wiring.playerControl;
    _soundControl = wiring.soundControl;
    _backgroundControl = wiring.backgroundControl;
    _anchor = wiring.anchor;
    _staticAnchor = wiring.staticAnchor;
    _skyAnchor = wiring.skyAnchor;
    _commonAnchor = wiring.commonAnchor;
    _areaAnchor = wiring.areaAnchor;
    _playerAnchor = wiring.playerAnchor;
    _goInputBlocker = wiring.inputBlocker;
    _dragPanel = wiring.dragPanel;
    _collider = wiring.collider;
}

Node* WorldControl::anchor() const { return _anchor.Get(); }
Node* WorldControl::staticAnchor() const { return _staticAnchor.Get(); }
Node* WorldControl::skyAnchor() const { return _skyAnchor.Get(); }
Node* WorldControl::commonAnchor() const { return _commonAnchor.Get(); }
Node* WorldControl::areaAnchor() const { return _areaAnchor.Get(); }
Node* WorldControl::playerAnchor() const { return _playerAnchor.Get(); }
WorldObjectControl* WorldControl::townControl() const { return _townControl.Get(); }
WorldSkyControl* WorldControl::skyControl() const { return _skyControl.Get(); }
WorldPlayerControl* WorldControl::playerControl() const { return _playerControl.Get(); }
WorldBackgroundControl* WorldControl::backgroundControl() const { return _backgroundControl.Get(); }
WQWorldDragPanel* WorldControl::dragPanel() const { return _dragPanel.Get(); }

void WorldControl::Start() {
    // The layout editor shows its own layouts: the town loads none, holds its roaming
    // characters as switched on and lays its blocker over the world.
    if (WorldToolHooks::layoutEditorExists && WorldToolHooks::layoutEditorExists()) {
        // Written directly, because the setter would go through character records that this start
        // never builds.
        _isRoamingFriendsEnabled = true;
        if (_goInputBlocker) _goInputBlocker->SetActive(true);
        return;
    }
    LoadWorld();
}

void WorldControl::OnDestroy() {
    // Comes first, since it reaches the layers through the references that are reset further down.
    RemoveAll();
    // Only the registered controller clears the registration. If another one has woken in the
    // meantime, its instance and the in-town mark stay as they are.
    if (s_instance.SameAs(this)) {
        s_instance.Reset();
        PlayerPlace::SetInTown(false);
    }
    _staticControl.Reset();
    _skyControl.Reset();
    _townControl.Reset();
    _commonControl.Reset();
    _playerControl.Reset();
    _soundControl.Reset();
    _backgroundControl.Reset();
    _anchor.Reset();
    _staticAnchor.Reset();
    _skyAnchor.Reset();
    _commonAnchor.Reset();
    _areaAnchor.Reset();
    _playerAnchor.Reset();
    _goInputBlocker.Reset();
    _dragPanel.Reset();
    _collider.Reset();
}

int WorldControl::selectedTown() {
    VXCommon* common = VXCommon::Existing();
    return common ? static_cast<int>(common->selectTown()) : 1;
}

void WorldControl::CloseScreensBeforeLoad() {
    if (!UIManager::Exists()) return;
    UIManager::instance()->CloseUIAll();
    UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_VisitWorld");
}

void WorldControl::ShowScreensAfterLoad(bool visiting) {
    if (!UIManager::Exists() || !VXCommon::Existing()) return;
    UIManager* screens = UIManager::instance();
    if (!visiting) {
        // Back in the own world the lobby stands again: made here, at once, when none is left
        // (the first load after the login, when it asked for the other season).
        if (!screens->GetUIObject(E_UI_LAYER_MAIN, "ui_mainmenu"))
            screens->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE, true);
        // While a finished quest takes the player to the other world the lobby stays away.
        if (PlayerPlace::ChangingWorld())
            screens->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide);
        else
            screens->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow);
        return;
    }
    screens->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide, true);
    // No blocker: the bar lies over the visited town, whose objects take taps around it.
    screens->CreateUI(E_UI_LAYER_COMMON, "UI_VisitWorld", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK, false);
}

void WorldControl::ShowLoading(bool on) {
    _loading = on;
    if (WorldControlHooks::showLoading) WorldControlHooks::showLoading(on);
}

// ---- switches -----------------------------------------------------------------------------------

bool WorldControl::isStaticEnabled() const { return _staticAnchor && _staticAnchor->ActiveInHierarchy(); }
// Switches the layer's own node, while the getter reads the whole hierarchy: after switching on,
// the getter still says false as long as a parent is inactive.
void WorldControl::set_isStaticEnabled(bool on) {
    if (_staticAnchor) _staticAnchor->SetActive(on);
}
bool WorldControl::isSkyEnabled() const { return _skyAnchor && _skyAnchor->ActiveInHierarchy(); }
void WorldControl::set_isSkyEnabled(bool on) {
    if (_skyAnchor) _skyAnchor->SetActive(on);
}
bool WorldControl::isTownEnabled() const { return _areaAnchor && _areaAnchor->ActiveInHierarchy(); }
void WorldControl::set_isTownEnabled(bool on) {
    if (_areaAnchor) _areaAnchor->SetActive(on);
}
bool WorldControl::isCommonEnabled() const { return _commonAnchor && _commonAnchor->ActiveInHierarchy(); }
void WorldControl::set_isCommonEnabled(bool on) {
    if (_commonAnchor) _commonAnchor->SetActive(on);
}

void WorldControl::set_isRoamingFriendsEnabled(bool on) {
    // An unchanged value does nothing. The loads rely on this: they pass false before they build,
    // so that the true afterwards is a change and reaches the new records.
    if (on == _isRoamingFriendsEnabled) return;
    _isRoamingFriendsEnabled = on;
    WorldObjectInfoList places = GetWorldObjectInfo(WorldObjectType::PLAYER);
    if (on) {
        // Records that are shown and not hidden move to the front, so both loops below reach them
        // before the others.
        StableSortBy(places, [](const WorldObjectInfoPtr& a, const WorldObjectInfoPtr& b) {
            bool as = a->isObjectShown() && !a->isHidden(), bs = b->isObjectShown() && !b->isHidden();
            return as && !bs;
        });
        // A pass of its own: every visual has its friend type refreshed before the first record is
        // enabled. Records without a player visual are skipped here and still enabled below.
        for (auto& record : places)
            if (auto* object = dynamic_cast<WorldPlayerObject*>(record->GetObject())) object->UpdateFriendType();
        for (auto& record : places) record->set_isDisabled(false);
    } else {
        for (auto& record : places) record->set_isDisabled(true);
    }
}

void WorldControl::set_isQuestProcessing(bool q) {
    _isQuestProcessing = q;
    // No earlier state is kept, so the end of a quest switches the roaming characters on even if
    // they were off before it began.
    set_isRoamingFriendsEnabled(!q);
    if (_playerControl) _playerControl->set_isQuestProccesing(q);
}

void WorldControl::set_isInputEnabled(bool on) {
    _isInputEnabled = on;
    UpdateInputEnable();
}

void WorldControl::SetQuestInputEnable(bool on) {
    m_bQuestInputEnable = on;
    UpdateInputEnable();
}

void WorldControl::SetTutorialInputEnable(bool on) {
    m_bTutorialInputEnable = on;
    UpdateInputEnable();
}

void WorldControl::SetWorldEnableForce(bool enable) {
    // Goes past the three gates and stores nothing, so the value lasts only until the next
    // UpdateInputEnable.
    if (_dragPanel) _dragPanel->set_InputEnabled(enable);
}

void WorldControl::UpdateInputEnable() {
    // The gates are independent: with the tutorial gate closed, opening the quest gate leaves the
    // panel off, but its value is kept and counts as soon as the tutorial gate opens.
    if (_dragPanel) _dragPanel->set_InputEnabled(m_bTutorialInputEnable && m_bQuestInputEnable && _isInputEnabled);
}

bool WorldControl::isShowEventFriendsInfo() const {
    return playerControl() && playerControl()->isShowEventFriendsInfo();
}
void WorldControl::set_isShowEventFriendsInfo(bool show) {
    if (WorldPlayerControl* layer = playerControl()) layer->set_isShowEventFriendsInfo(show);
}
bool WorldControl::isTownSoundMute() const { return _soundControl && _soundControl->isMute(); }
void WorldControl::set_isTownSoundMute(bool mute) {
    if (_soundControl) _soundControl->set_isMute(mute);
}

// ---- loading --------------------------------------------------------------------------------------

const Velmor::Struct::World* WorldControl::GetWorldFormPush() const {
    auto push = PushCache::Get<Velmor::World::WorldSyncPush>();
    // Points into the pushed message and is not a copy. A load that lasts over several frames
    // therefore works on a copy of its own.
    return push && push->has_world() ? &push->world() : nullptr;
}

bool WorldControl::CheckWorld(int type) const { return type == SeasonOfTown(selectedTown()); }

void WorldControl::LoadWorld() {
    if (_goInputBlocker) _goInputBlocker->SetActive(false);
    BonusDecoManager::instance().Init();
    const Velmor::Struct::World* world = GetWorldFormPush();
    // Without a pushed world the first season is taken. This has to precede the quest sync below,
    // which counts a town's houses as cleared by the season that stands.
    set_worldType(world ? static_cast<int>(world->worldtype()) : 1);
    TownObjectManager::Get().LoadVariationState(world);
    preWorldType = worldType();
    if (UserDataManager* user = UserDataManager::instance()) user->UpdateQuestSync();
    VXCommon* common = VXCommon::Existing();
    bool fromLogin = common && common->prevCurrentScene() == "LoginScene";
    if (fromLogin) {
        int season = SeasonOfTown(selectedTown());
        // The pushed world and the selected town can belong to different seasons right after the
        // login. The season is then changed before anything is built, so the wrong town is not
        // loaded first.
        if (season != worldType()) {
            // The answer may come after the town is gone; the reference is empty by then and the
            // callback returns at once.
            Ref<WorldControl> self(this);
            WorldSeasonControl::instance().ChangeWorld(season, "", false, [self, season](bool ok) {
                if (!self) return;
                if (!ok) {
                    // Refused (the season is not opened): build the cached season instead.
                    self->set_isRoamingFriendsEnabled(false);
                    // LoadWorld has already returned when this runs, so the steps of its plain
                    // path are repeated here.
                    self->InitWorld();
                    self->LoadFriendsGroupId();
                    self->UpdateETC();
                    if (self->_skyControl) self->_skyControl->UpdateCloud();
                    self->set_isRoamingFriendsEnabled(true);
                }
                (void)season;
                // Runs after either answer, so entering the town also finishes when the change was
                // refused.
                self->StartWorld();
            });
            return;
        }
    }
    // Roaming stays off until the layers are filled and the character groups handed over; the
    // switch afterwards then enables all records together.
    set_isRoamingFriendsEnabled(false);
    InitWorld();
    LoadFriendsGroupId();
    UpdateETC();
    if (_skyControl) _skyControl->UpdateCloud();
    set_isRoamingFriendsEnabled(true);
    StartWorld();
}

void WorldControl::InitWorld() {
    // Builds once, until ReleaseInit or RemoveWorldOfOtherSeason clears the flag. A visit within
    // the same season therefore keeps the layers that stand, and _loadWorld only refreshes them.
    if (_isInitialized) return;
    StartWorld(worldType());
    _isInitialized = true;
}

void WorldControl::StartWorld(int index) {
    // Starts at -1, so the first build passes. After that the season built last is not built a
    // second time in a row, even if the initialized flag was cleared.
    if (index == _prevWorldType) {
        Log::Info("World is aready loaded!");
        return;
    }
    std::optional<std::string> text =
        WorldControlHooks::loadLayout ? WorldControlHooks::loadLayout(index) : std::nullopt;
    WorldJson top;
    if (text) {
        // A parse error leaves the value without an object, so the check below ends the load just
        // as it does for a missing text.
        try {
            top = world_json::Parse(*text);
        } catch (const WorldFormatError& e) {
            Log::Error("world layout {}: {}", index, e.what());
        }
    }
    if (!text || !top.is_object() || !top.contains("Data")) {
        Log::Error("Can't find world data in assetbundle");
        return;
    }
    WorldJson& data = top["Data"];
    if (!data.is_object()) return;
    WorldData world;
    try {
        // The data is moved out of the parsed text, so nothing may read it from there afterwards.
        world.TakeData(std::move(data));
    } catch (const WorldFormatError& e) {
        Log::Error("world layout {}: {}", index, e.what());
        return;
    }
    Vec2 screen = VXCommon::GetResolution();
    SetWorld(&world, screen, false);
    // The same size that SetWorld was given, so Update reacts only to a later change of the
    // window.
    _windowShape = screen;
    // Written only after a finished build: a load that returned early leaves the old value, and
    // the season can be tried again.
    _prevWorldType = index;
}

// A phone keeps its screen; the desktop's window may be resized while the town stands. The
// culling of every layer and the camera's bounds then take the new shape at once, or the
// wider view would show the town's edges empty.
void WorldControl::Update() {
    if (_windowShape == Vec2(0)) return;
    const Vec2 screen = VXCommon::GetResolution();
    if (screen == _windowShape) return;
    // Stored at once, so one resize is handled once. A window that grows from 1280 x 720 to 1920 x
    // 1080 gets halves of 960 and 540.
    _windowShape = screen;
    _screenWidth = screen.x;
    _screenHeight = screen.y;
    _screenHalfWidth = screen.x * 0.5f;
    _screenHalfHeight = screen.y * 0.5f;
    // Passes just the size. A full InitDragPanel would also set the panel up anew with its bounds
    // and callbacks.
    if (WQWorldDragPanel* panel = _dragPanel.Get()) panel->SetScreenSize(screen.x, screen.y);
}

void WorldControl::SetWorld(const WorldData* world, Vec2 screenSize, bool useBatchedTile) {
    (void)useBatchedTile;
    if (!world) return;
    _worldName = world->worldName();
    _worldId = world->worldId();
    // The layout's id decides the season here: any id other than the second season's counts as the
    // first.
    PlayerPlace::SetWorld(_worldId == kWorldIdSeason2 ? 2 : 1);
    // The setters clamp both sides to 1000 to 20000, so a layout width of 800 becomes 1000.
    // InitDragPanel uses these clamped values.
    set_worldWidth(static_cast<float>(world->worldWidth()));
    set_worldHeight(static_cast<float>(world->worldHeight()));
    _screenWidth = screenSize.x;
    _screenHeight = screenSize.y;
    _screenHalfWidth = screenSize.x * 0.5f;
    _screenHalfHeight = screenSize.y * 0.5f;
    // The order matters: the layers are emptied first, then InitPools clears and refills the
    // pools, and only then do the layers take in the new layout.
    if (_skyControl) _skyControl->RemoveAll();
    if (_townControl) _townControl->RemoveAll();
    if (_commonControl) _commonControl->RemoveAll();
    if (_playerControl) _playerControl->RemoveAll();
    InitPools(_worldId);
    if (_backgroundControl) _backgroundControl->Init(*world);
    if (_skyControl) _skyControl->Init(world->GetSkyInfo());
    if (_townControl) _townControl->Init(world->GetTownInfo());
    if (_commonControl) _commonControl->Init(world->GetCommonInfo());
    if (_playerControl) _playerControl->Init();
    // Has to follow the sizes set above, because the panel and the touch area are measured from
    // them.
    InitDragPanel();
}

void WorldControl::InitPools(int worldId) {
    WorldPoolControl* pools = WorldPoolControl::instance();
    if (!pools) return;
    pools->RemoveAll();
    pools->AddWorldPool(WorldTownType::COMMON, false, true);
    int selected = selectedTown();
    auto add = [&](int town) { pools->AddWorldPool(static_cast<WorldTownType>(town), true, town == selected); };
    // Season two has the towns 10 to 18, season one the towns 1 to 9 in a fixed order of their
    // own. With town 12 selected, its pool is the only town pool whose last argument is true. Any
    // other id leaves just the common pool.
    if (worldId == kWorldIdSeason2) {
        for (int t = 10; t <= 18; ++t) add(t);
    } else if (worldId == kWorldIdSeason1) {
        for (int t : {2, 3, 1, 6, 4, 7, 5, 8, 9}) add(t);
    }
}

void WorldControl::InitDragPanel() {
    float W = _worldWidth, H = _worldHeight;
    // Both seasons' towns spread over their whole world: the camera may go anywhere in it.
    Rect bounds{0, 0, 0, 0};
    if (WQWorldDragPanel* panel = _dragPanel.Get()) {
        panel->Init(W, H, _screenWidth, _screenHeight, bounds);
        // The panel keeps this callback, so it holds a reference that turns empty with the
        // controller and not a bare pointer.
        Ref<WorldControl> self(this);
        panel->SetUpdatePosition([self](Vec3 p, float s) {
            if (self) self->OnUpdateWorldPosition(p, s);
        });
        // Presses, releases and moves need no answer from the town root; only the resulting
        // position is passed on.
        panel->SetButtonDown([](Vec3) {});
        panel->SetButtonRelease([](Vec3) {});
        panel->SetButtonMove([](Vec3) {});
    }
    // The touch area is as large as the world, so a touch anywhere in it is met.
    if (_collider) _collider->SetSize(Vec2(W, H));
    // Puts the combined gates on the panel again after its set-up.
    UpdateInputEnable();
}

void WorldControl::Resize() {
    // The panel is measured anew first, so that the position update works with the new sizes.
    InitDragPanel();
    UpdatePosition();
}

void WorldControl::UpdatePosition() {
    if (_dragPanel) _dragPanel->UpdatePosition();
}

void WorldControl::RemoveAll() {
    // The casts give the list a single pointer type, which a loop over a braced list needs. Layers
    // that are null or already destroyed are passed over, as happens while the scene is torn down.
    for (WorldObjectControl* layer :
         {_staticControl.Get(), static_cast<WorldObjectControl*>(_skyControl.Get()), _townControl.Get(),
          _commonControl.Get(), static_cast<WorldObjectControl*>(_playerControl.Get())})
        if (layer && !layer->IsDestroyed()) layer->RemoveAll();
}

WorldJson WorldControl::GetWorld() const {
    WorldJson data = WorldJson::object();
    data["ID"] = _worldId;
    data["Width"] = world_json::FloatNumber(_worldWidth);
    data["Height"] = world_json::FloatNumber(_worldHeight);
    // A layer that is not wired gives an empty array, so the four lists are present in every
    // result. The characters are not among them.
    data["StaticInfo"] = _staticControl ? _staticControl->GetData() : WorldJson::array();
    data["SkyInfo"] = _skyControl ? _skyControl->GetData() : WorldJson::array();
    data["AreaInfo"] = _townControl ? _townControl->GetData() : WorldJson::array();
    data["CommonInfo"] = _commonControl ? _commonControl->GetData() : WorldJson::array();
    return data;
}

// Builds nothing, unlike the overload that takes a season: it places the camera and lets the
// common root begin the entry into a town already loaded.
void WorldControl::StartWorld() {
    GotoCurrentTown();
    TownObjectManager::Get().set_isEventShown(false);
    if (UserDataManager* user = UserDataManager::instance()) user->ResetTutorialData();
    if (VXCommon* common = VXCommon::Existing()) {
        // The common root reaches the town's build states through its own member from here on.
        common->townObjectManager = &TownObjectManager::Get();
        common->StartEnterWorld();
    }
    // The first town after the login: its pages are read while its lobby's login steps run.
    // A town entered again from a stage is drawn at once, while the stage's pictures are
    // still in memory: nothing is read ahead beside them.
    if (VXCommon* common = VXCommon::Existing(); common && common->prevCurrentScene() == "LoginScene")
        WorldAssets::DecodeShownPagesAhead();
    // The scene move that brought the town switches its input off once this controller
    // exists, after the world is built here; when the move ends, the screens standing then
    // decide again, or a town entered with nothing to show would stay locked.
    StartRoutine([](Ref<WorldControl> self) -> Routine {
        while (self && VXCommon::Existing() && VXCommon::Existing()->IsMoving()) co_await NextFrame();
        // Both are tested again after the wait, since the town or the screens may have gone while
        // the scene move ran.
        if (self && UIManager::Exists()) UIManager::instance()->RefreshInputGates();
    }(Ref<WorldControl>(this)));
}

void WorldControl::UpdateETC() {
    VXCommon* root = VXCommon::Existing();
    if (!root) return;
    // These belong to the player's own world; _loadWorld leaves the whole call out on a visit.
    root->SetVisitorRewardType(ARROW);
    root->LoadSpecialRewardPopState();
    root->UpdateMailAction();
    root->UpdateRefreshPhotosAction();
}

void WorldControl::LoadFriendsGroupId() {
    std::map<int, int> groups;
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    if (PlayerPlace::Visiting()) {
        // On a visit the towns before the friend's count as finished and the friend's own town
        // follows the episode. Town 3 in episode 2 gives 1501 and 2501 for the first two towns and
        // 3201 for the third.
        for (int t = 1; t < visit.friendTown; ++t) groups[t] = t * 1000 + 501;
        groups[visit.friendTown] = visit.friendTown * 1000 + visit.friendEpisode * 100 + 1;
    } else if (UserDataManager* user = UserDataManager::instance()) {
        // At home a town gets its group only when its house is cleared, so a cleared town 4 gives
        // 4501. Other towns have no entry in the map.
        for (int t = 1; t <= 18; ++t)
            if (user->GetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(t))) groups[t] = t * 1000 + 501;
    }
    if (_playerControl) _playerControl->LoadFriendsGroupId(groups);
}

void WorldControl::RequestMyWorld(int season, bool updateQuest, std::function<void()> next,
                                  std::function<void()> onFailed) {
    // The mark stays up until the world stands and `next` has run, or until the request fails.
    ShowLoading(true);
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    // The camera of each season is kept by the common root, across scene moves and visits.
    if (VXCommon* common = VXCommon::Existing()) {
        // On a visit the camera stands in another player's town, so its place is not saved as that
        // of the own world.
        if (PlayerPlace::Visiting())
            common->ReseteWorldPosition();
        else
            common->SetWorldPosition({worldType(), worldScaledPosition(), worldScale()});
    }
    // The cartoon event's introduction has been shown in the world the player leaves.
    VXCommon::RemoveEventPush();
    // Kept so that a failed request can put back the state that is overwritten here. _loadWorld
    // later reads the visiting flag to choose its branch.
    bool wasNPC = visit.isNPC, wasFriend = PlayerPlace::Visiting();
    visit.isNPC = false;
    PlayerPlace::SetVisiting(false);
    Velmor::World::EnterWorldReq req;
    req.set_ismoveworld(true);
    // The caller's quest flag travels as the request's first-enter flag.
    req.set_isfirstenterworld(updateQuest);
    req.set_worldtype(static_cast<Velmor::Enum::WorldType>(season));
    Ref<WorldControl> self(this);
    // Shared by three endings: no request hook, a request that fails, and an answer without a
    // world.
    auto failed = [self, wasNPC, wasFriend, onFailed] {
        // An error reply or a refusal: the overlay goes and the visit flags come back.
        WorldVisitInfo& v = WorldVisitInfo::instance();
        v.isNPC = wasNPC;
        PlayerPlace::SetVisiting(wasFriend);
        if (self) self->ShowLoading(false);
        if (onFailed) onFailed();
    };
    if (!WorldControlHooks::enterWorld) {
        failed();
        return;
    }
    WorldControlHooks::enterWorld(
        req,
        [self, next, failed] {
            if (!self) return;
            // The answer itself carries nothing; the world is taken from the sync push in the
            // cache.
            auto push = PushCache::Get<Velmor::World::WorldSyncPush>();
            if (!push || !push->has_world()) {
                failed();
                return;
            }
            auto world = std::make_shared<Velmor::Struct::World>(push->world());  // used frames later
            // worldType() still names the season that stands, so the comparison must be made
            // before _loadWorld writes the new one. For the same season the layers are kept.
            if (static_cast<int>(world->worldtype()) != worldType()) self->RemoveWorldOfOtherSeason();
            // Started before the waiting routine, which watches the flag that _loadWorld raises at
            // its beginning.
            self->StartRoutine(self->_loadWorld(world));
            Ref<WorldControl> ref = self;
            // The reference and the callback are passed as parameters and not captured: a
            // coroutine keeps its parameters in its own frame, while captures belong to the lambda
            // object, which is gone after this statement.
            self->StartRoutine([](Ref<WorldControl> root, std::function<void()> then) -> Routine {
                while (root && root->_loadingWorld) co_await NextFrame();
                // Runs while the loading mark is still up, and also when the town has gone during
                // the load.
                if (then) then();
                if (root) root->ShowLoading(false);
            }(ref, next));
        },
        failed);
}

void WorldControl::RequestVisitWorld(int season, const std::string& userKey, std::function<void(bool)> next) {
    ShowLoading(true);
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    bool wasNPC = visit.isNPC, wasFriend = PlayerPlace::Visiting();
    // The text NPC anywhere in the key sets the flag.
    visit.isNPC = userKey.find("NPC") != std::string::npos;
    PlayerPlace::SetVisiting(true);
    Velmor::Social::VisitWorldReq req;
    req.set_targetuserkey(userKey);
    req.set_worldtype(static_cast<Velmor::Enum::WorldType>(season));
    Ref<WorldControl> self(this);
    // Every ending without a visit comes through here and tells the caller false, with the flags
    // already put back.
    auto failed = [self, next, wasNPC, wasFriend] {
        WorldVisitInfo& v = WorldVisitInfo::instance();
        v.isNPC = wasNPC;
        PlayerPlace::SetVisiting(wasFriend);
        if (self) self->ShowLoading(false);
        if (next) next(false);
    };
    if (!WorldControlHooks::visitWorld) {
        failed();
        return;
    }
    WorldControlHooks::visitWorld(
        req,
        [self, season, next, failed](const Velmor::Social::VisitWorldRes& reply) {
            // The town left before the answer came: the visit never began, its flags come back.
            if (!self) return failed();
            // With season 2 asked for and a last completed world of 1, the visit is refused. Equal
            // numbers pass.
            if (static_cast<int>(reply.lastcompleteworldtype()) < season) {
                // Refused: the visited player has not come that far. The flags come back too.
                failed();
                if (WorldControlHooks::messageBox) WorldControlHooks::messageBox("text_quest_world_fin_1", season);
                return;
            }
            if (static_cast<int>(reply.worldtype()) != worldType()) self->RemoveWorldOfOtherSeason();
            // Must precede the load, which reads the friend's town, episode and focus town from
            // this record.
            WorldVisitInfo::instance().SetInfo(reply);
            auto world = std::make_shared<Velmor::Struct::World>(reply.world());
            self->StartRoutine(self->_loadWorld(world));
            Ref<WorldControl> ref = self;
            self->StartRoutine([](Ref<WorldControl> root, std::function<void(bool)> then) -> Routine {
                while (root && root->_loadingWorld) co_await NextFrame();
                if (then) then(true);
                if (root) root->ShowLoading(false);
            }(ref, next));
        },
        failed);
}

// A quest left running in the season left would keep its place in the quest list without its
// characters, and the load would not start that town's waiting quest again.
void WorldControl::RemoveWorldOfOtherSeason() {
    // Without the common root only the layers of this controller are emptied.
    if (VXCommon* common = VXCommon::Existing())
        common->RemoveWorld();
    else
        RemoveAll();
    WorldFactory::Clear();
    // Lets InitWorld build again. _prevWorldType still names the season built last, and the coming
    // one differs from it, so StartWorld(int) does not take it for loaded.
    _isInitialized = false;
}

// The world is taken as a shared pointer by value, so the routine's frame keeps it alive across
// the waits below.
Routine WorldControl::_loadWorld(std::shared_ptr<Velmor::Struct::World> world) {
    _loadingWorld = true;
    // Closes only the controller's own gate; the quest and tutorial gates keep their values and
    // count again at the end.
    _isInputEnabled = false;
    UpdateInputEnable();
    co_await EndOfFrame();
    co_await EndOfFrame();
    CloseScreensBeforeLoad();
    co_await EndOfFrame();
    co_await EndOfFrame();
    // Quest characters go before the season changes, while the world they were placed in still
    // stands.
    if (_playerControl) _playerControl->RemoveAllQuestCharacter();
    set_isRoamingFriendsEnabled(false);
    // InitWorld builds the layout of the season set here, so this has to come first.
    set_worldType(static_cast<int>(world->worldtype()));
    TownObjectManager::Get().LoadVariationState(world.get());
    InitWorld();
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    // A visit goes to the friend's focus town with the friend's clouds. The own world also syncs
    // quests and rewards before it returns to the selected town.
    if (PlayerPlace::Visiting()) {
        LoadFriendsGroupId();
        GotoVisitTown(visit.focusTown);
        if (_skyControl) _skyControl->LoadCloud(visit.friendTown);
    } else {
        // Written for own worlds only, so during a visit it still names the season of the last own
        // world.
        preWorldType = worldType();
        // Taken over again now that the world's season is the loaded one: the reply's sync came
        // while the season left still stood, and a town's houses count as cleared by the season
        // that stands.
        if (UserDataManager* user = UserDataManager::instance()) user->UpdateQuestSync();
        LoadFriendsGroupId();
        UpdateETC();
        GotoCurrentTown();
        if (_skyControl) _skyControl->LoadCloud(selectedTown());
    }
    // When the season is unchanged InitWorld builds nothing, so the records left standing take up
    // the newly loaded town state through this refresh.
    UpdateInfoAll<WorldObject>();
    ShowScreensAfterLoad(PlayerPlace::Visiting());
    // The own world of the selected town's season, with no quest switching worlds: the
    // town's waiting pre-quest comes back at once.
    if (!PlayerPlace::Visiting() && !PlayerPlace::ChangingWorld() && SeasonOfTown(selectedTown()) == worldType() &&
        WorldSeasonControl::replayPreQuest)
        WorldSeasonControl::replayPreQuest();
    Sound::Music(Sound::TownMusic(), true, 1, 1);  // the winter theme while the lobby wears it
    // Opened before the roaming characters return, but the panel takes input only if the quest and
    // tutorial gates are open too.
    _isInputEnabled = true;
    UpdateInputEnable();
    set_isRoamingFriendsEnabled(true);
    if (VXCommon* common = VXCommon::Existing()) common->SetInputEnable(true);
    // Comes last, because it releases the waiting routine that runs the caller's follow-up and
    // takes the loading mark down.
    _loadingWorld = false;
}

void WorldControl::OnUpdateWorldPosition(Vec3 worldPosition, float worldScale) {
    // Called by the drag panel through the callback set in InitDragPanel. The background gets the
    // position without its depth, the other parts get it whole; the static layer is not among the
    // receivers.
    if (_backgroundControl) _backgroundControl->OnUpdateWorldPosition(Vec2(worldPosition), worldScale);
    if (_skyControl) _skyControl->OnUpdateWorldPosition(worldPosition, worldScale);
    if (_townControl) _townControl->OnUpdateWorldPosition(worldPosition, worldScale);
    if (_commonControl) _commonControl->OnUpdateWorldPosition(worldPosition, worldScale);
    if (_playerControl) _playerControl->OnUpdateWorldPosition(worldPosition, worldScale);
    if (_soundControl) _soundControl->OnUpdateWorldPosition(worldPosition, worldScale);
}
