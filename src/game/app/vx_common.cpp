// Creation of the common root, its services, the input locks, the overlay and counters.
#include "game/app/vx_common.h"

#include "game/app/file_notice_teller.h"
#include "game/core/tutorial_hooks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/reflect.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"

#include "content/Tutorial.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/events.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_root.h"
#include "engine/values/text.h"
#include "game/app/circle_scene_change_effect.h"
#include "game/app/color_blindness.h"
#include "game/app/log_manager.h"
#include "game/app/my_application.h"
#include "game/app/network_control.h"
#include "game/app/shell_widgets.h"
#include "game/app/sound_manager.h"
#include "game/app/url_textures.h"
#include "game/content/atlas_pool.h"
#include "game/core/core_hooks.h"
#include "game/core/core_utils.h"
#include "game/core/data_control.h"
#include "game/core/date_time.h"
#include "game/core/extension.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_option_manager.h"
#include "game/core/master_source.h"
#include "game/core/player_place.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/sequential_action.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/bqn_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

using engine::Node;
using engine::Vec2;

namespace {
// Panel depths of what the root draws: its layers, then the overlay and busy icon over
// every screen (the screen manager's popups reach 1000 and more).
constexpr int kMainLayerDepth = 10;
constexpr int kPopupLayerDepth = 600;
constexpr int kOverlayOrder = 1500;
constexpr int kIconOrder = 1600;

// Whose town the scene shows: another player's during a visit, the player's own otherwise.
bool InFriendWorld() { return PlayerPlace::Visiting(); }
std::string VisitedUserKey() {
    auto& hook = VXCommon::worldHooks.visitedUserKey;
    return hook ? hook() : std::string();
}
}  // namespace

namespace {
constexpr const char* kCommonTemplate = "Prefabs_UI/VXCommon";
// The overlay's blocker when the root has no overlay of its own: white at half strength.
constexpr const char* kBlockerColor = "#FFFFFF7F";

// The same root as the built-in template, for runs without the built-in resources (tests and
// tools).
Node* BuildCommonRoot() {
    Node* root = engine::Scenes::Persistent().CreateRoot("VXCommon");
    root->AddChild("Camera");
    Node* loading = root->AddChild("Loading");
    shell::AddPanel(loading, kOverlayOrder);
    Node* blocker = loading->AddChild("InputBlocker");
    shell::AddBox(blocker, Vec2(1136 * 2, 800 * 2), engine::Color(0.08f, 0.1f, 0.18f, 0.85f), 0);
    blocker->AddComponent<engine::BoxCollider>()->SetSize(Vec2(1136 * 2, 800 * 2));
    shell::AddBootSprite(loading->AddChild("LoadingSpinner"), "loading_a", 1);
    Node* icon = root->AddChild("LoadingIcon");
    icon->SetLocalPosition(Vec2(520, -270));
    shell::AddPanel(icon, kIconOrder);
    shell::AddBootSprite(icon, "loading_b", 0);
    // Creation runs now, with the template's pieces in place.
    root->AddComponent<VXCommon>();
    return root;
}

// The built-in common template; its creation sets the instance.
Node* InstantiateCommonTemplate() {
    if (engine::Templates::Load(kCommonTemplate))
        if (Node* made = engine::Templates::Instantiate(kCommonTemplate, nullptr)) return made;
    engine::Log::Info("{} is not built in: the common root is made in code", kCommonTemplate);
    return BuildCommonRoot();
}

// A component registered by a library the shell does not link (tutorials, quests): the
// existing one when some object carries it, else a new one on `holder`.
engine::Component* ExistingOrNew(const char* typeName, Node* holder) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(typeName);
    if (!type || !type->create) return nullptr;
    if (Node* existing = engine::Scenes::FindNode(typeName))
        for (const auto& component : existing->Components())
            if (component->GetTypeInfo() == type) return component.get();
    return holder->AttachComponent(type->create());
}
}  // namespace

void VXCommon::Describe(engine::Type<VXCommon>&) {}
MABREL_COMPONENT(VXCommon)

VXCommon* VXCommon::instance() {
    if (VXCommon* held = s_instance.Get()) return held;
    if (Node* node = engine::Scenes::FindNode("VXCommon"))
        if (auto* found = node->GetComponent<VXCommon>()) s_instance = found;
    if (!s_instance) InstantiateCommonTemplate();
    if (!s_instance) engine::Log::Error("instance is null");
    return s_instance.Get();
}

Vec2 VXCommon::GetResolution() {
    Vec2 screen = engine::Renderer::ScreenSize();
    float aspect = screen.y > 0 ? screen.x / screen.y : DEFAULT_SCREEN_RATIO;
    if (aspect > DEFAULT_SCREEN_RATIO) return {aspect * DEFAULT_SCREEN_HEIGHT, DEFAULT_SCREEN_HEIGHT};
    if (aspect < DEFAULT_SCREEN_RATIO) return {DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_WIDTH / aspect};
    return {DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT};
}

Vec2 VXCommon::GetScreenSize() const {
    Vec2 screen = engine::Renderer::ScreenSize();
    float height = _uiRoot ? _uiRoot->ActiveHeight() : DEFAULT_SCREEN_HEIGHT;
    float width = screen.y > 0 ? std::trunc(height / screen.y * screen.x) : DEFAULT_SCREEN_WIDTH;
    return {width, height};
}

void VXCommon::Awake() {
    s_instance = this;
    // The time log measures from the root's making until StartTimeLog sets new marks.
    _startTime = _currentTime = engine::Time::RealtimeNow();
    Node* root = GetNode();
    if (root->Parent() == nullptr) engine::Scenes::KeepAlive(root);
    auto child = [root](const char* name) {
        Node* n = root->AddChild(name);
        n->SetLayer(root->Layer());
        return n;
    };

    userDataManager = root->AddComponent<UserDataManager>();
    // The queue of the popups due at one moment, shown one after another in priority order.
    child("SequentialActionContoller")->AddComponent<SequentialActionContoller>();
    // The UI root scales the 1136 x 640 design to the window; its camera draws every
    // layer and takes the UI's taps.
    if (!(_uiRoot = root->GetComponent<engine::UIRoot>())) _uiRoot = root->AddComponent<engine::UIRoot>();
    Node* cameraNode = root->FindDeep("Camera");
    if (!cameraNode) cameraNode = child("Camera");
    if (!_uiCamera) _uiCamera = cameraNode->GetComponent<engine::Camera>();
    if (!_uiCamera) _uiCamera = cameraNode->AddComponent<engine::Camera>();
    _uiRoot->SetupCamera(*_uiCamera);
    _uiCamera->SetClearColor(engine::Color(0.12f, 0.16f, 0.26f, 1));
    if (!cameraNode->GetComponent<engine::UICamera>()) cameraNode->AddComponent<engine::UICamera>();
    for (auto [name, field] : {std::pair{"PopupCamera", &_uiPopupCamera}, {"CommonUICamera", &_uiCommonUICamera}})
        if (Node* found = root->FindDeep(name); found && !*field) *field = found->GetComponent<engine::Camera>();

    _mainLayer = child("MainLayer");
    shell::AddPanel(_mainLayer, kMainLayerDepth);
    _popupLayer = child("PopupLayer");
    shell::AddPanel(_popupLayer, kPopupLayerDepth);
    child("MessagePopupManager")->AddComponent<MessagePopupManager>();
    child("FileNoticeTeller")->AddComponent<FileNoticeTeller>();
    BuildOverlay();
    HideLoadingAni();
    InstallUIHooks();
    uiManager = UIManager::Exists() ? UIManager::instance() : child("UIManager")->AddComponent<UIManager>();
    tutorialManager = ExistingOrNew("TutorialManager", child("TutorialManager"));
    const bool newSoundManager = !SoundManager::Exists();
    soundManager = newSoundManager ? child("SoundManager")->AddComponent<SoundManager>() : SoundManager::instance();
    if (newSoundManager) soundManager->Init();
    // The colour-blindness filter over every camera, with the player's stored choice.
    if (auto* filter = child("ColorBlindnessFilter")->AddComponent<ColorBlindnessFilter>()) {
        filter->SetAllCameras(true);
        filter->SetDoUpdatePlayPref(true);
    }
    questManagerObj = child("QuestManager");
    questUtilsObj = child("QuestUtils");
    if (const engine::TypeInfo* quests = engine::TypeRegistry::Find("QuestUtils"); quests && quests->create)
        questUtils = questUtilsObj->AttachComponent(quests->create());
    timeManager = child("TimeManager")->AddComponent<TimeManager>();
    // The seen lists load with the common root and stay held for the whole process, so that
    // the lobby's and the room decoration's new marks find them.
    child("DataControl")->AddComponent<DataControl>();
    DataControl::instance();
    uiAtlasPool = child("UIAtlasPool")->AddComponent<UIAtlasPool>();
    gameOptionManager = std::make_unique<GameOptionManager>();
    gameDataManager = std::make_unique<GameDataManager>();

    auto& circleNode = *child("CircleSceneChangeEffect");
    _circleSceneChangeEffect = circleNode.AddComponent<CircleSceneChangeEffect>();

    auto& hooks = CoreHooks::Get();
    hooks.isAllCleared = [this](int world) { return IsAllCleared(world); };
    PlayerPlace::SetTown(PlayerPlace::kFirstTown);
    hooks.selectedStageType = [this] { return static_cast<int>(_selectMode); };
    InstallMasterHooks();
}

void VXCommon::InstallMasterHooks() {
    auto& hooks = CoreHooks::Get();
    hooks.badgeIds = [] {
        std::vector<int> ids;
        if (auto* badges = SQLiteDataManager::instance().GetMasterData<BadgedataMaster>())
            for (const auto& [id, row] : badges->GetDataList())
                if (auto badge = std::dynamic_pointer_cast<const BadgedataSQLData>(row)) ids.push_back(badge->id);
        return ids;
    };
    hooks.badgeDecoRows = [] {
        std::vector<std::pair<int, std::shared_ptr<const BadgedecodataSQLData>>> rows;
        if (auto* master = SQLiteDataManager::instance().GetMasterData<BadgedecodataMaster>())
            for (const auto& [id, row] : master->GetDataList())
                if (auto deco = std::dynamic_pointer_cast<const BadgedecodataSQLData>(row))
                    rows.emplace_back(deco->id, deco);
        return rows;
    };
    hooks.profileDecoRows = [] {
        std::vector<std::pair<int, std::shared_ptr<const ProfilephotodataSQLData>>> rows;
        if (auto* master = SQLiteDataManager::instance().GetMasterData<ProfilephotodataMaster>())
            for (const auto& [id, row] : master->GetDataList())
                if (auto deco = std::dynamic_pointer_cast<const ProfilephotodataSQLData>(row))
                    rows.emplace_back(deco->id, deco);
        return rows;
    };
    hooks.titleMaster = [] { return SQLiteDataManager::instance().GetMasterData<TitledataMaster>(); };
}

void VXCommon::InstallUIHooks() {
    auto& ui = UIHooks::Get();
    engine::Ref<VXCommon> self(this);
    ui.commonRootExists = [self] { return static_cast<bool>(self); };
    // Pictures from addresses, through the file cache; the routines live on the resource
    // loader, which outlasts every screen that asks for one.
    ui.setTextureFromUrl = [](engine::UITexture* tex, const std::string& url) {
        if (tex) UrlTextures::SetTextureFromUrl(&tex->node(), url);
    };
    ui.downloadTexture = [self](const std::string& url, int width, int height,
                                std::function<void(std::shared_ptr<engine::Texture>)> done) {
        if (self) self->StartRoutine(UrlTextures::DownloadTextureAsync(url, width, height, std::move(done)));
    };
    ui.setInputEnable = [self](bool on) {
        if (self) self->SetInputEnable(on);
    };
    ui.isInputEnable = [self] { return !self || self->IsInputEnable(); };
    ui.isInGameScene = [self] { return self && self->IsInGameScene(); };
    ui.setPacketInputEnable = [self](bool on) {
        if (self) self->SetPacketInputEnable(on);
    };
    ui.setUIInputEnable = [self](bool on) {
        if (self) self->SetUIInputEnable(on);
    };
    ui.hideLoading = [self] {
        if (self) self->HideLoadingAni();
    };
    // The quit question's answer ends the application.
    ui.quitGame = [] { MyApplication::Quit(); };
    // A link a notice marks in its message opens in the browser, as the notice's store link does.
    ui.openLink = [](const std::string& url) { BQNManager::OpenWebLink(url); };
}

void VXCommon::BuildOverlay() {
    Node* root = GetNode();
    _loadingAni = root->FindDeep("Loading");
    if (!_loadingAni) {
        // Without the template's overlay: a half-white blocker over the whole design.
        _loadingAni = root->AddChild("Loading");
        _loadingAni->SetLayer(root->Layer());
        shell::AddPanel(_loadingAni, kOverlayOrder);
        Node* blocker = _loadingAni->AddChild("InputBlocker");
        blocker->SetLayer(root->Layer());
        if (auto atlas = engine::UIResources::FindAtlas("Prefabs_UI/Atlas/Atlas_Common")) {
            auto* sprite = blocker->AddComponent<engine::UISprite>();
            sprite->SetAtlas(atlas);
            sprite->SetSpriteName("BlackScreen");
            sprite->SetDepth(0);
            engine::Color halfWhite;
            engine::FieldText<engine::Vec4>::Parse(kBlockerColor, halfWhite);
            sprite->SetColor(halfWhite);
            sprite->SetSize(Vec2(1136, 800));
        }
        blocker->AddComponent<engine::BoxCollider>()->SetSize(Vec2(1136, 800));
    } else if (Node* blocker = _loadingAni->FindDeep("InputBlocker")) {
        // The template's dimmer is a plain sheet in its own colour: without a picture a texture
        // widget draws nothing, and the overlay would take the touches of a screen it left in
        // full view.
        if (auto* veil = blocker->GetComponent<engine::UITexture>(); veil && !veil->GetTexture())
            veil->SetTexture(engine::Texture::White());
    }
    _loadingIcon = root->FindDeep("LoadingIcon");
    if (_loadingIcon) _loadingIcon->SetActive(false);
}

void VXCommon::OnApplicationPause(bool paused) {
    if (paused) {
        PlayerPrefsSecure::Save();
        return;
    }
    // Back from a pause in the middle of a stage: the board pauses as by its pause button
    // (which keeps its own rules on when a pause may open); a result screen stays.
    if (const auto& pause = UIHooks::Get().pressStagePause) pause();
}

void VXCommon::OnApplicationQuit() { PlayerPrefsSecure::Save(); }

// ---- input locks ------------------------------------------------------------------------

void VXCommon::SetInputEnable(bool enable) {
    engine::Log::Debug("SetInputEnable : {}", enable ? "True" : "False");
    m_bNormalInputLock = !enable;
    InputLock(enable);
}
void VXCommon::SetPacketInputEnable(bool enable) {
    engine::Log::Debug("SetPacketInputEnable : {}", enable ? "True" : "False");
    m_bPacketLock = !enable;
    InputLock(enable);
}
void VXCommon::SetUIInputEnable(bool enable) {
    m_bUIInputLock = !enable;
    InputLock(enable);
}
void VXCommon::SetQuestInputEnable(bool enable) {
    m_bQuestLock = !enable;
    InputLock(enable);
}
void VXCommon::SetInputDiable(float duration) {
    m_bUIInputLock = true;
    InputLock(false);
    Extension::DelayInvoke(
        this,
        [this] {
            m_bUIInputLock = false;
            InputLock(true);
        },
        duration);
}
void VXCommon::InputLock(bool enable) {
    if (enable && (m_bNormalInputLock || m_bUIInputLock || m_bQuestLock || m_bPacketLock)) return;
    // The cameras keep drawing; what they stop is taking taps.
    _inputOn = enable;
}
bool VXCommon::IsInputEnable() const { return _inputOn; }

// ---- overlay ----------------------------------------------------------------------------

namespace {
// The overlay runner's rig: met already, or read from the game data with the sheet of the
// character parts it draws; none before the bundles are downloaded.
std::shared_ptr<const engine::SkeletonData> LoadingAniRig() {
    const std::string name = VXCommon::kLoadingAniRig;
    if (auto rig = engine::AnimationLibrary::FindSkeleton(name)) {
        ResourceManager::LoadCharacterSheet();
        return rig;
    }
    auto text = ResourceManager::LoadText("Assets/AssetBundles/Game_Data/" + name + ".json");
    if (!text || !ResourceManager::LoadCharacterSheet()) return nullptr;
    try {
        auto rig = engine::SkeletonData::Parse(*text);
        engine::AnimationLibrary::AddSkeleton(name, rig);
        return rig;
    } catch (const std::exception& error) {
        engine::Log::Error("loading overlay rig {}: {}", name, error.what());
        return nullptr;
    }
}
}  // namespace

void VXCommon::ShowLoadingAni() {
    if (!_loadingAni) return;
    _loadingAni->SetActive(true);
    // The overlay's little runner comes with the downloaded rigs: it joins the overlay the
    // first time the overlay shows with them loaded, and hops in anew at every showing.
    engine::SkeletonAnimation* runner = _loadingAniSkeleton.Get();
    if (!runner)
        if (auto rig = LoadingAniRig()) {
            Node* node = _loadingAni->AddChild("LoadingAni");
            node->SetLocalPosition(engine::Vec3(0, kLoadingAniY, 0));
            node->SetLocalScale(engine::Vec3(kLoadingAniScale, kLoadingAniScale, 1));
            runner = node->AddComponent<engine::SkeletonAnimation>();
            runner->SetData(rig);
            runner->loop = false;
            node->AddComponent<engine::SkeletonRenderer>()->SetSortingOrder(kOverlayOrder + 2);
            _loadingAniSkeleton = runner;
        }
    if (!runner) return;
    runner->ClearState();
    runner->SetAnimation(0, "APPEAR", false);
    runner->UpdateBy(0);
}
void VXCommon::HideLoadingAni() {
    if (_loadingAni) _loadingAni->SetActive(false);
}
bool VXCommon::IsOpenLoadnAni() const { return _loadingAni && _loadingAni->ActiveSelf(); }
void VXCommon::ShowLoadingIcon(bool show) {
    SetInputEnable(!show);
    if (_loadingIcon) _loadingIcon->SetActive(show);
}

// ---- counters ---------------------------------------------------------------------------

int VXCommon::GetClearedHouseCount() {
    clearHouseCount = PlayerPrefsSecure::GetInt("cleared_house", -1);
    if (clearHouseCount == -1) {
        clearHouseCount = 0;
        PlayerPrefsSecure::SetInt("cleared_house", 0);
    }
    return clearHouseCount;
}
void VXCommon::SetClearedHouseCount(int count) {
    clearHouseCount = count;
    PlayerPrefsSecure::SetInt("cleared_house", count);
}

bool VXCommon::IsAllCleared(int worldType) {
    // Every house of the world (every world for 0) that is open yet has been cleared; no
    // clear-house table at all reads as cleared.
    m_bAllClear = true;
    auto* houses = SQLiteDataManager::instance().GetMasterData<ClearhousedataMaster>();
    if (!houses) return m_bAllClear;
    const int openTown = NetworkControl::openTownType();
    for (const auto& [house, row] : houses->GetDataList()) {
        auto data = std::dynamic_pointer_cast<const ClearhousedataSQLData>(row);
        if (!data) continue;
        if (worldType != 0 && Extension::ToWorldType(data->id) != worldType) continue;
        if (house > openTown) continue;
        if (userDataManager && userDataManager->GetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(house))) continue;
        m_bAllClear = false;
        break;
    }
    return m_bAllClear;
}

void VXCommon::SetVisitorRewardType(E_VISITOR_REWARD type) {
    _visitorRewardType = type;
    UpdateVisitorRewardAction();
}
void VXCommon::UpdateVisitorRewardAction() {
    if (_updateVisitorRewardAction.empty() || _visitorRewardType == REWARD) return;
    // In a town of the game's own characters there are no visitors to reward: no arrow.
    bool npcTown = InFriendWorld() && engine::ToLowerAscii(VisitedUserKey()).starts_with("npc_");
    E_VISITOR_REWARD type = npcTown && _visitorRewardType == ARROW ? NONE : _visitorRewardType;
    auto listeners = _updateVisitorRewardAction;
    for (auto& listener : listeners)
        if (listener) listener(type, std::string());
}

void VXCommon::UpdateMailAction() { Notify(_updateMailAction, _unreadMailCount, _isNew); }

int VXCommon::unreadMailCount() {
    if (_unreadMailCount < 0) _unreadMailCount = PlayerPrefsSecure::GetInt("UnReadMailCount", 0);
    return InFriendWorld() ? 0 : _unreadMailCount;
}

void VXCommon::set_unreadMailCount(int count) {
    if (_unreadMailCount < 0) _unreadMailCount = PlayerPrefsSecure::GetInt("UnReadMailCount", 0);
    _isNew = _unreadMailCount < count;
    _unreadMailCount = count;
    PlayerPrefsSecure::SetInt("UnReadMailCount", count);
    UpdateMailAction();
}

void VXCommon::set_isNew(bool isNew) {
    _isNew = isNew;
    UpdateMailAction();
}

void VXCommon::CheckFirstFreeHeart() {
    engine::Log::Info("{}", "CheckFirstFreeHeart");
    if (PlayerPrefsSecure::GetInt("CheckFirstFreeHeart", 0) > 0) return;
    if (!userDataManager || userDataManager->GetHeartCount() != 0) return;
    using Res = Velmor::Tutorial::TutoFirstZeroHPRes;
    auto answered = [](const Res& res) {
        // On the popup layer, over the game-start popup that asked.
        if (res.reward_size() > 0)
            UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, "UI_PopupUnlimitHeart", E_UI_CREATE_MODE_ADDITIVE);
        if (!res.retry()) PlayerPrefsSecure::SetInt("CheckFirstFreeHeart", 1);
    };
    Velmor::NetworkManager::Instance().Request<Res>(Velmor::Tutorial::TutoFirstZeroHPReq(),
                                                    Velmor::Response<Res>::Dispatch(this, answered));
}

std::string VXCommon::GetCurrentPlayerId() const {
    return InFriendWorld() ? VisitedUserKey() : PlatformManager::instance().playerId();
}

std::string VXCommon::GetMessageName(std::string text) {
    auto replaceAll = [&text](std::string_view from) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), "*");
    };
    replaceAll("\\n");
    replaceAll("\\t");
    for (std::string_view one : {"\\", "'", "\""}) replaceAll(one);
    return text;
}

void VXCommon::StartTimeLog() { _startTime = _currentTime = engine::Time::RealtimeNow(); }

void VXCommon::AddTimeLog(const std::string& label) {
    double now = engine::Time::RealtimeNow();
    engine::Log::Error("{} : {} totalTime : {}", label, static_cast<int64_t>((now - _currentTime) * 1000),
                       static_cast<int64_t>((now - _startTime) * 1000));
    _currentTime = now;
}

namespace {
std::string TodayText() { return FormatDateTime(TimeManager::KrNow()).substr(0, 10); }
}  // namespace

void VXCommon::SaveSpecialRewardPopState() {
    PlayerPrefsSecure::SetString("SpecialRewardPopDate", TodayText());
    std::string data;
    for (size_t i = 0; i < SpecialRewardPopState.size(); ++i)
        data += (i ? "," : "") + std::to_string(SpecialRewardPopState[i]);
    PlayerPrefsSecure::SetString("SpecialRewardPopData", data);
}
void VXCommon::LoadSpecialRewardPopState() {
    SpecialRewardPopState.clear();
    if (m_bInFriendsTown) return;
    std::string date = PlayerPrefsSecure::GetString("SpecialRewardPopDate");
    std::string data = PlayerPrefsSecure::GetString("SpecialRewardPopData");
    if (date == TodayText() && !data.empty())
        for (auto& piece : engine::Split(data, ','))
            SpecialRewardPopState.push_back(engine::ParseInt(piece).value_or(0));
    for (int id : SpecialRewardPopState) engine::Log::Error("SpecialRewardPopState : {}", id);
}
void VXCommon::SetSpecialRewardPop(int objectId, bool doPop) {
    auto it = std::find(SpecialRewardPopState.begin(), SpecialRewardPopState.end(), objectId);
    if (doPop && it == SpecialRewardPopState.end()) SpecialRewardPopState.push_back(objectId);
    if (!doPop && it != SpecialRewardPopState.end()) SpecialRewardPopState.erase(it);
    if (!m_bInFriendsTown) SaveSpecialRewardPopState();
}
bool VXCommon::GetSpecialRewardPopState(int objectId) const {
    return std::find(SpecialRewardPopState.begin(), SpecialRewardPopState.end(), objectId) !=
           SpecialRewardPopState.end();
}

std::string VXCommon::GetSupportedString(const std::string& text, int length) {
    // -1 keeps the whole text; the cut itself is the labels' own.
    if (length < 0) return text;
    return CoreUtils::GetSupportedString(text, static_cast<size_t>(length));
}

std::string VXCommon::AESDecrypt256(const std::string& text) {
    return s_exportDecrypt ? s_exportDecrypt(text) : std::string();
}
