// The town's connections to the rest of the game, installed when this library loads: the
// world tables from the master data, the town atlas, layouts and templates from the content
// bundles, the world requests through the network manager, the common root's overlay,
// input lock, selected town and town entry, music and sounds, the message box, screens a
// tapped object opens, and the label of the speech balloons.
//
// Every hook asks for the common root without making one, so a test that loads only the
// town keeps its own hooks and meets no shell.
#include "game/world/world_links.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "game/world/town_object_manager.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <span>
#include <utility>

#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/platform/audio.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/shell_resources.h"
#include "game/app/shell_widgets.h"
#include "game/app/sound_manager.h"
#include "game/app/ui_setting.h"
#include "game/app/vx_common.h"
#include "game/content/clip_files.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/widget_ports.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/bonus_deco_manager.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_player.h"
#include "game/world/world_pool.h"
#include "game/world/world_scene.h"
#include "game/world/world_sound.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"

namespace {

constexpr const char* kAtlasFolder = "Assets/AssetBundles/Board_Atlas/";
constexpr const char* kRigFolder = "Assets/AssetBundles/Game_Data/";
constexpr const char* kLayoutPath = "Assets/AssetBundles/World_Data/world_normal_{0}.txt";
constexpr const char* kTemplateFolder = "Assets/AssetBundles/World_Prefabs/";

// ---- master rows as the town's text rows -------------------------------------------------------

std::string ColumnText(int value) { return std::to_string(value); }
std::string ColumnText(const std::string& value) { return value; }

template <class Master, class ToText>
void AddMaster(WorldTables& tables, ToText toText) {
    Master* master = SQLiteDataManager::instance().GetMasterData<Master>();
    if (!master) return;
    std::vector<WorldTables::TextRow> rows;
    for (const auto& [id, data] : master->GetDataList())  // table order
        if (auto row = std::dynamic_pointer_cast<typename Master::Row>(data)) rows.push_back(toText(*row));
    tables.AddRows(Master::kTableName, rows);
}

#define MABREL_TEXT_COLUMN(kind, name) row[#name] = ColumnText(data.name);
#define MABREL_WORLD_MASTER(Name, COLUMNS)                           \
    AddMaster<Name##Master>(*tables, [](const Name##SQLData& data) { \
        WorldTables::TextRow row;                                    \
        COLUMNS(MABREL_TEXT_COLUMN)                                  \
        return row;                                                  \
    });

std::shared_ptr<WorldTables> TablesFromMasters() {
    auto tables = std::make_shared<WorldTables>();
    MABREL_WORLD_MASTER(Worldtowndata, MABREL_COLUMNS_WORLDTOWN_DATA)
    MABREL_WORLD_MASTER(Worldtownvariationdata, MABREL_COLUMNS_WORLDTOWNVARIATION_DATA)
    MABREL_WORLD_MASTER(Worldplayerdata, MABREL_COLUMNS_WORLDPLAYER_DATA)
    MABREL_WORLD_MASTER(Worldstaticdata, MABREL_COLUMNS_WORLDSTATIC_DATA)
    MABREL_WORLD_MASTER(Worldcommondata, MABREL_COLUMNS_WORLDCOMMON_DATA)
    MABREL_WORLD_MASTER(Worldpooldata, MABREL_COLUMNS_WORLDPOOL_DATA)
    MABREL_WORLD_MASTER(Worldhierarchydata, MABREL_COLUMNS_WORLDHIERARCHY_DATA)
    MABREL_WORLD_MASTER(Worldballoondata, MABREL_COLUMNS_WORLDBALLOON_DATA)
    return tables;
}
#undef MABREL_WORLD_MASTER
#undef MABREL_TEXT_COLUMN

// The town's tables made from the masters loaded ahead, on their thread, for the first load's
// ReloadContent; null once taken.
std::shared_ptr<const WorldTables>& TablesAhead() {
    static std::shared_ptr<const WorldTables> tables;
    return tables;
}

// ---- content of the bundles ------------------------------------------------------------------

// A sheet of the town art, and the pages its description names (none for a page).
engine::AtlasPtr LoadTownSheet(const std::string& name, std::vector<std::string>* pages = nullptr) {
    // The bundles' sheets were read on threads of their own while the login went on.
    if (auto read = shell::BundleSheetRead(name)) {
        if (pages) *pages = read->Pages();
        return read;
    }
    auto json = ResourceManager::LoadText(std::string(kAtlasFolder) + name + ".atlas.json");
    const std::string picture = std::string(kAtlasFolder) + name + ".png";
    auto png = ResourceManager::Load(picture);
    if (!json || !png) return nullptr;  // the bundles are not in yet
    try {
        // The picture stays in its bundle: the texture reads it again each time it decodes it.
        auto texture = engine::Texture::FromSource(std::span<const uint8_t>(png->data(), png->size()),
                                                   [picture] { return ResourceManager::Load(picture); });
        auto atlas = engine::Atlas::Parse(*json, "", texture);
        if (pages && atlas) *pages = atlas->Pages();
        return atlas;
    } catch (const std::exception& e) {
        engine::Log::Error("the town atlas {}: {}", name, e.what());
        return nullptr;
    }
}

// The town art: its first sheet with the page of each town of the first season that it names,
// and the second season's sheet (its first town's art) with the pages of its other towns. A
// page's picture is decoded only when something on it is first drawn, and let go with the
// scene that drew it.
std::vector<WorldAssets::Sheet> ReadTownSheets() {
    std::vector<WorldAssets::Sheet> sheets;
    for (const char* name : {"townkit", "townkit2"}) {
        std::vector<std::string> pages;
        auto sheet = LoadTownSheet(name, &pages);
        if (!sheet) continue;
        sheets.push_back({name, std::move(sheet)});
        for (const std::string& page : pages) sheets.push_back({page, LoadTownSheet(page)});
    }
    if (sheets.empty() || sheets.front().name != "townkit") return {};
    return sheets;
}

void LoadTownAtlas() {
    if (auto sheets = ReadTownSheets(); !sheets.empty()) WorldAssets::SetSheets(std::move(sheets));
}

// The town's transform clips (the speech balloon's).
void LoadTownClips() { ClipFiles::LoadOnce(std::string(kAtlasFolder) + "townkit.clips.json"); }

// After every load of the masters the town reads the new rows, and its art when it is
// next asked for; a reset leaves it empty tables until the next login.
std::set<std::string>& BundleMisses() {
    static std::set<std::string> misses;
    return misses;
}

void ReloadContent() {
    std::shared_ptr<const WorldTables> ahead = std::exchange(TablesAhead(), nullptr);
    BundleMisses().clear();
    if (!SQLiteDataManager::instance().IsInit()) {
        WorldTables::Install(nullptr);
        return;
    }
    // Made once for each load of the masters: a login that keeps them keeps these too.
    static std::weak_ptr<const WorldTables> made;
    static int madeOfLoad = -1;
    const auto current = made.lock();
    if (!current || current.get() != &WorldTables::Get() || madeOfLoad != SQLiteDataManager::instance().Loads()) {
        auto& manager = SQLiteDataManager::instance();
        std::shared_ptr<const WorldTables> tables =
            ahead && manager.AheadLoad() == manager.Loads() ? std::move(ahead) : TablesFromMasters();
        made = tables;
        madeOfLoad = SQLiteDataManager::instance().Loads();
        WorldTables::Install(std::move(tables));
    }
    // Read when the town first asks for them: by then the bundles' sheets, read ahead on their
    // own threads, are registered, and the town takes its own from them.
    WorldAssets::SetSheetsLater(ReadTownSheets);
    LoadTownClips();
}

// ---- the balloon's text ------------------------------------------------------------------------

// The text of a speech balloon: a label on its own panel with the balloon's body, a sliced
// drawing sized to the text, and its tail pointing down at the speaker.
class WorldBalloonLabel : public engine::Component, public TextPort {
public:
    static void Describe(engine::Type<WorldBalloonLabel>& type) { (void)type; }
    void Bind(engine::UILabel* label, engine::UISprite* body) {
        _label = label;
        _body = body;
    }
    void SetText(std::string_view text) override {
        if (_label) _label->SetText(std::string(text));
    }
    std::string Text() const override { return _label ? _label->Text() : std::string(); }

    // The body takes the text's size plus a margin, within bounds; the text sits in its middle.
    // A text too wide for one row wraps at the widest balloon.
    engine::Vec2 Fit() {
        engine::UILabel* label = _label.Get();
        if (!label) return engine::Vec2(0);
        label->SetOverflow(engine::TextOverflow::ResizeFreely);
        engine::Vec2 text = label->PrintedSize();
        if (text.x > kMaxSize.x - kMargin) {
            label->SetOverflow(engine::TextOverflow::ResizeHeight);
            label->SetSize(engine::Vec2(kMaxSize.x - kMargin, text.y));
            text = label->PrintedSize();
        }
        engine::Vec2 size = glm::clamp(text + engine::Vec2(kMargin), kMinSize, kMaxSize);
        // The body stands on the group's origin, just over the tail.
        if (engine::UISprite* body = _body.Get()) {
            body->SetSize(size);
            body->node().SetLocalPosition(engine::Vec3(0, size.y * 0.5f, 0));
        }
        label->node().SetLocalPosition(engine::Vec3(0, size.y * 0.5f - 2, 0));
        return size;
    }

    static constexpr float kMargin = 60, kTailHeight = 14;
    static constexpr engine::Vec2 kMinSize{160, 76}, kMaxSize{600, 112};

private:
    engine::Ref<engine::UILabel> _label;
    engine::Ref<engine::UISprite> _body;
};

// The balloon's sorting order is 500 (the object's balloon depth sets it again).
constexpr int kBalloonTextOrder = 501;
constexpr int kBalloonFontSize = 18;
const engine::Color kBalloonInk(0.35f, 0.21f, 0.12f, 1);

}  // namespace

TextPort* WorldBalloonText::MakeLabel(engine::Node* balloon) {
    engine::Node* node = balloon->AddChild("Label_Balloon");
    node->SetLayer(balloon->Layer());
    // The group stands on the tail: the balloon grows out of the tail's tip at the origin.
    node->SetLocalPosition(engine::Vec3(0, WorldBalloonLabel::kTailHeight, 0));
    node->AddComponent<engine::UIPanel>()->SetSortingOrder(kBalloonTextOrder);
    auto addSprite = [&](const char* name, const char* frame, int depth) {
        engine::Node* child = node->AddChild(name);
        child->SetLayer(balloon->Layer());
        auto* sprite = child->AddComponent<engine::UISprite>();
        sprite->SetAtlas(WorldAssets::Atlas());
        sprite->SetSpriteName(frame);
        sprite->SetDepth(depth);
        return sprite;
    };
    engine::UISprite* body = addSprite("Balloon", "world_balloon_body", 0);
    body->SetType(engine::UISpriteType::Sliced);
    engine::UISprite* tail = addSprite("Tail", "world_balloon_tail", 1);
    tail->MakePixelPerfect();
    tail->node().SetLocalPosition(engine::Vec3(0, 3, 0));
    tail->SetPivot(engine::UIPivot::Top);
    engine::Node* text = node->AddChild("Text");
    text->SetLayer(balloon->Layer());
    auto* label = text->AddComponent<engine::UILabel>();
    label->SetFontSize(kBalloonFontSize);
    label->SetColor(kBalloonInk);
    label->SetDepth(2);
    auto* port = node->AddComponent<WorldBalloonLabel>();
    port->Bind(label, body);
    port->Fit();
    return port;
}

engine::Vec2 WorldBalloonText::Fit(engine::Node* balloon) {
    engine::Node* label = balloon ? balloon->FindDeep("Label_Balloon") : nullptr;
    auto* port = label ? label->GetComponent<WorldBalloonLabel>() : nullptr;
    return port ? port->Fit() : engine::Vec2(0);
}

namespace {

// ---- the screen shared with the shell's camera ---------------------------------------------------

// While the town is loaded the shell's UI camera draws only the common root (the screens)
// and over the town's picture, not a colour; when the town goes it draws as before.
class WorldScreenShare : public engine::Component {
public:
    static void Describe(engine::Type<WorldScreenShare>& type) { (void)type; }
    void Share(engine::Camera* ui, engine::Node* screens) {
        _ui = ui;
        _clear = ui->Clear();
        _subtree = ui->Subtree();
        ui->SetClear(engine::CameraClear::Nothing);
        ui->SetSubtree(screens);
    }
    void OnDestroy() override {
        if (!_ui) return;
        _ui->SetClear(_clear);
        _ui->SetSubtree(_subtree.Get());
    }

private:
    engine::Ref<engine::Camera> _ui;
    engine::CameraClear _clear = engine::CameraClear::Color;
    engine::Ref<engine::Node> _subtree;
};

}  // namespace

void WorldScene::ShareScreen(engine::Node* root) {
    VXCommon* common = VXCommon::Existing();
    if (!common || !common->UICamera()) return;
    root->AddComponent<WorldScreenShare>()->Share(common->UICamera(), common->GetNode());
}

namespace {

// ---- the world requests ----------------------------------------------------------------------

// The request's end without its response (error reply, refusal, dropped) calls `failed`.
template <class Res, class Req, class Done>
void Send(const Req& req, Done done, std::function<void()> failed) {
    auto& net = Velmor::NetworkManager::Instance();
    net.Request<Res>(req, typename Velmor::Response<Res>::Dispatch([done](const Res& res) { done(res); }),
                     Velmor::OnUnanswered([failed](Velmor::RequestEnd) {
                         if (failed) failed();
                     }));
}

void InstallHooks() {
    SQLiteDataManager::s_onReload.push_back(ReloadContent);
    // Made while the window opens, off the main thread.
    SQLiteDataManager::s_onLoadedAhead.push_back([] { TablesAhead() = TablesFromMasters(); });
    // The screen manager opens the town's touch input whenever only the lobby stands, and
    // mutes the town's ambient sound under its screens.
    auto& ui = UIHooks::Get();
    ui.setTownInputEnabled = [](bool on) {
        if (WorldControl* world = WorldControl::instance()) world->set_isInputEnabled(on);
    };
    ui.setTownSoundMute = [](bool mute) {
        if (WorldControl* world = WorldControl::instance()) world->set_isTownSoundMute(mute);
    };
    // The ambient sounds play on the music's volume: the settings' music switch reaches them at once.
    UISetting::s_onMusicVolumeChanged = [] {
        if (WorldSoundControl* sounds = WorldSoundControl::instance()) sounds->UpdatePosition();
    };
    // Pictures that follow a town character read the town's camera and zoom; the screens'
    // delayed animations hold a town object's drawing back until they start.
    ui.worldCamera = []() -> engine::Camera* {
        WorldControl* world = WorldControl::instance();
        WQWorldDragPanel* panel = world ? world->dragPanel() : nullptr;
        return panel ? panel->camera() : nullptr;
    };
    ui.worldScale = [] {
        WorldControl* world = WorldControl::instance();
        return world ? world->worldScale() : 1.0f;
    };
    ui.setWorldObjectRendererEnable = [](engine::Component* component, bool enable) {
        if (auto* object = dynamic_cast<WorldObject*>(component)) object->SetRendererEnable(enable);
    };

    // A bundle's template stands in for a drawing of the town art; a name the bundles lack is
    // asked for once per load of the content, so the art answers without a lookup each time.
    // Skeleton data assets are rigs of the content ("harlo_simple_SkeletonData.asset" is the
    // rig "harlo_simple"), read once into the animation library.
    WorldFactory::loadSkeleton = [](const std::string& asset) -> std::shared_ptr<const engine::SkeletonData> {
        constexpr std::string_view kSuffix = "_SkeletonData.asset";
        std::string rig = asset.ends_with(kSuffix) ? asset.substr(0, asset.size() - kSuffix.size()) : asset;
        if (auto known = engine::AnimationLibrary::FindSkeleton(rig)) {
            ResourceManager::LoadCharacterSheet();
            return known;
        }
        if (BundleMisses().contains(asset)) return nullptr;
        auto text = ResourceManager::LoadText(std::string(kRigFolder) + rig + ".json");
        if (!text) {
            BundleMisses().insert(asset);
            return nullptr;
        }
        try {
            auto data = engine::SkeletonData::Parse(*text);
            engine::AnimationLibrary::AddSkeleton(rig, data);
            ResourceManager::LoadCharacterSheet();
            return data;
        } catch (const std::exception& e) {
            engine::Log::Error("rig {}: {}", rig, e.what());
            BundleMisses().insert(asset);
            return nullptr;
        }
    };
    WorldControlHooks::loadLayout = [](int season) {
        if (!WorldAssets::Atlas()) {
            LoadTownAtlas();
            if (!WorldAssets::Atlas()) engine::Log::Missing("atlas", "town");
            LoadTownClips();
        }
        return ResourceManager::LoadText(engine::Format(kLayoutPath, season));
    };

    WorldControlHooks::showLoading = [](bool on) {
        if (VXCommon* root = VXCommon::Existing()) on ? root->ShowLoadingAni() : root->HideLoadingAni();
    };
    auto& town = VXCommon::worldHooks;
    town.controllerExists = [] { return WorldControl::instance() != nullptr; };
    town.currentView = [](VXCommon::CWorldPosition& out) {
        WorldControl* world = WorldControl::instance();
        if (!world) return false;
        out = {WorldControl::worldType(), world->worldScaledPosition(), world->worldScale()};
        return true;
    };
    town.stopRoutines = [] {
        if (WorldControl* world = WorldControl::instance()) world->StopAllRoutines();
    };
    town.removeAll = [] {
        if (WorldControl* world = WorldControl::instance()) world->RemoveAll();
    };
    town.fullyZoomedOut = [] {
        WorldControl* world = WorldControl::instance();
        return world && world->isFullyZoomedOut();
    };
    // The move runs on the town, so that leaving the town ends it; the caller waits for it.
    town.gotoCurrentTown = [](float duration) -> engine::Routine {
        engine::Ref<WorldControl> world(WorldControl::instance());
        if (!world) co_return;
        engine::RoutineHandle move = world->StartRoutine(world->GotoCurrentTownAsync(duration));
        while (world && move.IsRunning()) co_await engine::NextFrame();
    };
    town.poolExists = [] { return WorldPoolControl::instance() != nullptr; };
    town.poolReserving = [] {
        WorldPoolControl* pool = WorldPoolControl::instance();
        return pool && pool->hasTemplateReservation();
    };
    town.poolRemoveAll = [] {
        if (WorldPoolControl* pool = WorldPoolControl::instance()) pool->RemoveAll();
    };
    town.visitedUserKey = [] { return WorldVisitInfo::instance().targetUserKey; };

    WorldControlHooks::enterWorld = [](const Velmor::World::EnterWorldReq& req, std::function<void()> done,
                                       std::function<void()> failed) {
        Send<Velmor::World::EnterWorldRes>(
            req, [done](const Velmor::World::EnterWorldRes&) { done(); }, std::move(failed));
    };
    WorldControlHooks::visitWorld = [](const Velmor::Social::VisitWorldReq& req,
                                       std::function<void(const Velmor::Social::VisitWorldRes&)> done,
                                       std::function<void()> failed) {
        Send<Velmor::Social::VisitWorldRes>(req, std::move(done), std::move(failed));
    };

    WorldControlHooks::messageBox = [](const std::string& key, int arg) {
        if (VXCommon::Existing())
            MessagePopupManager::instance()->MessageBox(engine::Format(YUUtils::GetText(key), arg));
    };
    // The mailbox opens its screen at once, dimmed over the town, with the popup's opening.
    WorldObjectHooks::openScreen = [](const std::string& screen) {
        if (VXCommon::Existing())
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, screen, E_UI_CREATE_MODE_ADDITIVE, true, false);
    };
    NetworkControl::s_onHeartTreeDecoPush = [](const Velmor::World::HeartTreeDecoPush& push) {
        BonusDecoManager::instance().UpdatePush(push);
    };
}

}  // namespace

const engine::Node* WorldAssets::LoadBundleTemplate(const std::string& name) {
    if (HasSprite(name) || BundleMisses().contains(name)) return nullptr;
    const engine::Node* loaded = ResourceManager::LoadTemplate(std::string(kTemplateFolder) + name + ".prefab");
    if (!loaded) BundleMisses().insert(name);
    return loaded;
}

const engine::Node* WorldAssets::LoadEffectTemplate(const std::string& path) {
    if (BundleMisses().contains(path)) return nullptr;
    const engine::Node* loaded = ResourceManager::LoadTemplate(path);
    if (!loaded) BundleMisses().insert(path);
    return loaded;
}

std::string WorldModifyData::LoadText() {
    return ResourceManager::LoadText("Assets/AssetBundles/World_Data/world_modify.json").value_or(std::string());
}

MABREL_COMPONENT(WorldBalloonLabel)
MABREL_COMPONENT(WorldScreenShare)

void WorldLinks::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    InstallHooks();
}

namespace {
[[maybe_unused]] const bool kInstalled = [] {
    WorldLinks::Install();
    return true;
}();
}  // namespace
