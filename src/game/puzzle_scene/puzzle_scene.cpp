#include "game/puzzle_scene/puzzle_scene.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/events.h"
#include "game/app/game_root.h"
#include "game/app/network_control.h"
#include "game/app/screen_transitions.h"
#include "game/app/vx_common.h"
#include "game/app/vx_common_stages.h"
#include "game/characters/world_character.h"
#include "game/content/resource_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/pools.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_stage_state.h"
#include "game/lobby/ui_main_menu.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/game_bg_control.h"
#include "game/puzzle_scene/game_hud.h"
#include "game/puzzle_scene/game_ui_camera.h"
#include "game/puzzle_scene/puzzle_content.h"
#include "game/puzzle_scene/stage_item_hooks.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_mission.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_popup_moves_add.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_anim_helpers.h"
#include "game/ui/ui_anim_widgets.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle_scene {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kBoardCameraDepth = -10;

// Whether a stage of an event kind may be played from the common root's loader. A stage
// within the kind's count is one of its own: without its own file (or a file with no stage)
// the loader would hand back the stage read before, which is not played under this number.
// Above the count, and for the kinds without files, the stage read last stays.
bool HasOwnStageFile(VXCommon& common, ZELT_StageType mode, int stageNo) {
    const std::string path = StageFilePath(mode, stageNo);
    if (path.empty() || stageNo <= 0 || stageNo > common.LoadMapCount(mode)) return true;
    auto text = ResourceManager::LoadText(path);
    if (!text) return false;
    auto file = nlohmann::ordered_json::parse(*text, nullptr, false);
    return !file.is_discarded() && file.is_object() && file.contains("Stage");
}

// The scene: camera, background, pool holder, board and turn controllers, HUD.
void BuildScene(engine::Scene& scene) {
    engine::Node* cameraNode = scene.CreateRoot("Main Camera");
    cameraNode->SetLocalPosition(Vec3(0, 0, -1000));
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(PuzzleScene::kDesignHalfHeight);
    camera->SetClearColor(engine::Color(0.16f, 0.12f, 0.22f, 1));
    // The board draws first; the screens of the common root's camera stand over it.
    camera->SetDepth(kBoardCameraDepth);
    // The board and its effects only: the common root's screens (the lesson's darkening among
    // them) are drawn by their own camera, and drawn again here they stood as a small dark
    // mark at the centre, scaled down by the screens' root.
    camera->SetOwnSceneOnly(true);
    auto* scaler = cameraNode->AddComponent<GameUICamera>();
    scaler->desiredWidth = 2 * PuzzleScene::kDesignHalfWidth;
    scaler->desiredHeight = 2 * PuzzleScene::kDesignHalfHeight;
    scaler->scalePolicy = GameUICamera::ScalePolicy::FIXED_HEIGHT;
    scaler->Rescale();

    // The scene's content template (the background) under its root.
    scene.CreateRoot("GameRoot")->AddComponent<GameRoot>();

    // The scene's one pool of copies: the board's blocks, tiles and effects by key name, its
    // templates the rows of "gamepool_data", loaded with their copies ahead on its first frame.
    scene.CreateRoot("GamePool")->AddComponent<GamePool>();

    // The shared sine clock of the board's pulsing sprites (the bombs' warnings).
    scene.CreateRoot("SinGenerator")->AddComponent<SinGenerator>();

    engine::Node* game = scene.CreateRoot("GameControl");
    game->AddComponent<puzzle::GameUIControl>();
    game->AddComponent<puzzle::GameControl>();

    // The stage effects stand over the board's centre, in front of the board and the HUD. Their
    // clips are loaded first: the clear banner's twinkles start their round as they are made.
    PuzzleContent::Load();
    engine::Node* effects = scene.CreateRoot("StageEffects");
    effects->SetLocalPosition(Vec3(PuzzleScene::kBoardCentre.x, PuzzleScene::kBoardCentre.y + 20, -300));
    puzzle::BuildStageEffects(*effects, *game->GetComponent<puzzle::GameUIControl>());
    // The clear clip's star events go through the board's animation-event receiver.
    if (engine::Node* clear = effects->Find("GameClearEff")) clear->AddComponent<VXAnimationEvent>();

    engine::Node* hud = scene.CreateRoot("GameHUD");
    hud->AddComponent<GameHUD>();

    engine::Node* characters = scene.CreateRoot("IngameCharacters");
    characters->AddComponent<puzzle::IngamePuzzleCharacterManager>();
    characters->AddComponent<puzzle::IngameMiniCharacterManager>();

    game->AddComponent<PuzzleScene>();
}

const bool kRegistered = [] {
    PuzzleScene::Register();
    // A character cheered by a board's happiness stays in its happy clip while the board runs.
    WorldCharacterHooks::Get().isPuzzleRunning = [] { return puzzle::GameControl::instance != nullptr; };
    return true;
}();

}  // namespace

void PuzzleScene::Register() { engine::Scenes::Register("VXGame", BuildScene); }

std::string PuzzleScene::BackgroundOf(int stageNo) {
    static const char* kBackgrounds[] = {"bg_stage_meadow", "bg_stage_dusk", "bg_stage_snow", "bg_stage_beach"};
    return kBackgrounds[(std::max(stageNo, 1) - 1) / 5 % 4];
}

void PuzzleScene::Awake() {
    instance = this;
    _control = node().GetComponent<puzzle::GameControl>();
    _board = node().GetComponent<puzzle::GameUIControl>();
    if (engine::Scene* scene = node().GetScene()) {
        if (engine::Node* c = scene->FindRoot("Main Camera")) {
            _camera = c->GetComponent<engine::Camera>();
            _cameraScaler = c->GetComponent<GameUICamera>();
        }
        if (engine::Node* root = scene->FindRoot("GameRoot"))
            if (engine::Node* bg = root->FindDeep("GameBG")) _bgControl = bg->GetComponent<GameBGControl>();
        if (engine::Node* h = scene->FindRoot("GameHUD")) _hud = h->GetComponent<GameHUD>();
    }
    ShareScreens();
    StageItemHooks::Install();
    puzzle::PuzzleHooks::openMissionPopup = [] { return UIGameMission::Open(); };
    puzzle::PuzzleHooks::closeMissionPopup = [] { UIGameMission::Close(); };
    GameBGControl::friendsSpot = []() -> std::optional<FriendsPlace> {
        return PuzzleScene::instance ? PuzzleScene::instance->FriendsSpot() : std::nullopt;
    };
    UIGameMission::boardCentre = []() -> std::optional<Vec2> {
        PuzzleScene* scene = PuzzleScene::instance;
        if (!scene || !scene->_camera || !scene->_boardMid) return std::nullopt;
        return scene->BoardToScreen(*scene->_boardMid);
    };
    if (_control) {
        _control->pointer = [] {
            const bool down = engine::Input::GetMouseButton(0) &&
                              !(PuzzleScene::instance && PuzzleScene::instance->PointerOnScreens());
            return puzzle::GameControl::Pointer{down, engine::Input::MousePosition()};
        };
        _control->SetGameUI(_board);
        _control->SetViewCamera(_camera);
        _control->loadStageFile = [](int mode, int stageNo) {
            return ReadStageFile(stageNo, static_cast<ZELT_StageType>(mode));
        };
        _control->failCount = [] { return StageFlow::Data().gameFailCount; };
        _control->resetFailCount = [] { StageFlow::Data().gameFailCount = 1; };
        if (_board && _camera) _board->_mainCamera = engine::Ref<engine::Node>(&_camera->node());
        _control->onStageEnd = [this](puzzle::StageResult) {
            // A stage that ends with no result screen (an event family, a tool) goes home.
            if (!_resultShown && !_leaving && CanHostRoutines()) StartRoutine(Leave());
        };
        // The town shows the common layer's first screen (the status bar) again once it is up.
        _control->onMoveToLobby = [] {
            StageFlow::GotoLobby([] {
                if (UIManager* ui = UIManager::instance()) ui->SetVisibleUI(E_UI_LAYER_COMMON, 0, true);
            });
        };
        if (UIManager::instance()) WireScreens();
    }
    WireNextFloor();
}

void PuzzleScene::WireNextFloor() {
    auto& hooks = puzzle::GameUIControl::nextFloorHooks;
    hooks = {};  // nothing of a stage editor's test stays behind
    hooks.showNextStageScene = [this](std::function<void()> start, std::function<void()> finish) {
        // Behind the old floor's picture the new floor is built and the level label follows it.
        engine::Ref<PuzzleScene> self(this);
        GameUIRoot::instance()->ShowNextStageScene(
            [start, self] {
                start();
                if (!self) return;
                // The new floor may be another size: the board is fitted to the view again.
                self->FitBoard();
                if (self->_hud && puzzle::GameUIControl::instance)
                    self->_hud->ShowLevel(puzzle::GameUIControl::instance->selectedStage);
            },
            std::move(finish));
    };
    hooks.towerStageData = [](int floor) -> const nlohmann::ordered_json* {
        VXCommon* common = VXCommon::instance();
        if (!common) return nullptr;
        if (!HasOwnStageFile(*common, ZELT_StageType::KOBTOWER_STAGE, floor)) return nullptr;
        const nlohmann::ordered_json& stage = common->GetStageData(ZELT_StageType::KOBTOWER_STAGE, floor);
        return stage.is_object() && !stage.empty() ? &stage : nullptr;
    };
    // The next floor is a stage of its own: it is selected and its play starts now.
    hooks.selectStage = [](int floor) {
        if (UserDataManager* user = UserDataManager::instance()) {
            user->SetSelectStage(floor);
            user->SetGameStartTime();
        }
    };
    hooks.setPlayMoveCount = [](int moves) { StageFlow::Data().SetMoveCount(moves); };
    hooks.setGameFailCount = [](int count) { StageFlow::Data().SetGameFailedCount(count); };
}

void PuzzleScene::WireScreens() {
    WireStageEnd();
    UIPopupMovesAdd::onContinueBought = [this](Velmor::Enum::StageContinueType kind) {
        if (_control) _control->ApplyContinue(static_cast<int>(kind));
    };
    UIPopupMovesAdd::onGiveUp = [this] {
        if (_control) _control->RequestFailStage();
    };
    // The back key: the pause screen resumes, a result screen goes home, else the board pauses.
    StageFlow::SetPauseOpener([this] {
        if (_hud) _hud->OnPauseButtonClicked();
    });
    // A start popup over this board starts its stage here.
    StageFlow::SetInPlaceStart([this] {
        UserDataManager* user = UserDataManager::instance();
        return user && RestartStage(std::max(user->GetSelectStage(), 1));
    });
}

void PuzzleScene::OnDestroy() {
    // A scene that came up meanwhile keeps its own friend's place.
    if (instance == this) {
        instance = nullptr;
        GameBGControl::friendsSpot = nullptr;
    }
    UIPopupMovesAdd::onContinueBought = nullptr;
    UIPopupMovesAdd::onGiveUp = nullptr;
    StageFlow::SetPauseOpener(nullptr);
    StageFlow::SetInPlaceStart(nullptr);
    puzzle::PuzzleHooks::openMissionPopup = nullptr;
    puzzle::PuzzleHooks::closeMissionPopup = nullptr;
    UIGameMission::boardCentre = nullptr;
    puzzle::GameUIControl::nextFloorHooks = {};
    if (auto* board = puzzle::GameUIControl::instance) board->DestroyBottomBoard();
    StageItemHooks::Uninstall();
    for (auto& shared : _overlayCameras)
        if (shared.camera) {
            shared.camera->SetClear(engine::CameraClear::Color);
            shared.camera->SetSubtree(shared.subtree.Get());
        }
}

void PuzzleScene::Start() {
    PuzzleContent::Load();
    if (engine::Scene* scene = node().GetScene())
        if (engine::Node* effects = scene->FindRoot("StageEffects")) puzzle::ShowStageEffectArt(*effects);
    int stage = stageOverride;
    if (stage <= 0)
        if (UserDataManager* user = UserDataManager::instance()) stage = user->GetSelectStage();
    if (!StartStage(std::max(stage, 1))) ShowStageUnavailable();
}

void PuzzleScene::ShowStageUnavailable() {
    // The player learns why the stage did not open; the town follows once the message is closed.
    _leaving = true;
    if (MessagePopupManager::Exists()) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText(kStageUnavailableText),
                                                    UIAction([] { StageFlow::GotoLobby(); }));
        return;
    }
    StageFlow::GotoLobby();
}

std::optional<nlohmann::ordered_json> PuzzleScene::ReadStageFile(int stageNo, ZELT_StageType mode) {
    using Z = ZELT_StageType;
    if (mode != Z::NORMAL_STAGE && mode != Z::STAR_STAGE && mode != Z::NONE) {
        // The event kinds' files through the common root's loader: a number above the kind's
        // count, and the space stages, which have no files, keep the stage loaded last; a
        // stage within the count must have its own file.
        VXCommon* common = VXCommon::instance();
        if (!common) return std::nullopt;
        try {
            if (!HasOwnStageFile(*common, mode, stageNo)) return std::nullopt;
            const nlohmann::ordered_json& stage = common->GetPlayStageData(mode, stageNo);
            if (stage.is_object() && !stage.empty()) return stage;
        } catch (const std::exception& e) {
            engine::Log::Error("VXGame: stage {} of kind {} cannot be read: {}", stageNo, static_cast<int>(mode),
                               e.what());
        }
        return std::nullopt;
    }
    auto text = ResourceManager::LoadText(fmt::format("Assets/AssetBundles/MapData/mapfile_normal_{}.txt", stageNo));
    if (!text) return std::nullopt;
    auto file = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (file.is_discarded() || !file.is_object() || !file.contains("Stage") || !file["Stage"].is_object())
        return std::nullopt;
    return file["Stage"];
}

bool PuzzleScene::StartStage(int stageNo) {
    _stageNo = stageNo;
    const ZELT_StageType mode = StageFlow::SelectMode();
    auto stage = ReadStageFile(stageNo, mode);
    if (!stage) {
        // A stage that cannot be read is not played under its number: back to the town.
        engine::Log::Error("VXGame: stage {} cannot be read", stageNo);
        return false;
    }
    const GameDataManager& session = StageFlow::Data();
    _control->stageNo = stageNo;
    _control->stageUId = session.StageUniqueID;
    _control->serverTurnCount = session.moveCount;
    _control->serverStarLevels = session.m_lstStarLv;
    _control->overtakenUserKey = session.OvertakenUserKey;
    _board->stageType = static_cast<int>(mode);
    _board->selectedStage = stageNo;
    _control->bingoSetNum = EventStageState::Bingo::bingoSetNum;
    _control->continuousBonusStage = UIGameStartStageContinuousClearEvent::bBonusStage;
    _board->bingoSetNumber = EventStageState::Bingo::bingoSetNum;
    _board->continuousClearBonus = UIGameStartStageContinuousClearEvent::bBonusStage;
    if (UserDataManager* user = UserDataManager::instance()) _board->progressStage = user->GetCurStage();
    // The treasure basket's bonus for this stage, granted once: the push is dropped as read.
    _board->basketStep = 0;
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Event::TreasureBasketEvent_ActivePush>()) {
        if (push->curstep() >= 1) _board->basketStep = UIBasketEvent::nStep;
        NetworkControl::RemoveCachedMessage<Velmor::Event::TreasureBasketEvent_ActivePush>();
    }
    // The start popup's event flags first: the opening blocks take their events' looks (the
    // gifts, the point blocks) as the board arranges them.
    StageItemHooks::SyncEventFlags();
    // The first frame's pictures are read on the reading threads while the stage is laid out.
    PuzzleContent::Prepare(BackgroundOf(stageNo));
    // The background stands before the turn control prepares its game, which starts it afresh.
    if (_bgControl) _bgControl->BuildBackground(_board->stageType);
    try {
        _control->StopGame();
        _control->LoadStageData(&*stage);
        _control->ArrangeBlock();
        _control->ReadyForGame();
    } catch (const std::exception& e) {
        engine::Log::Error("VXGame: stage {} does not load: {}", stageNo, e.what());
        _control->StopGame();
        return false;
    }
    if (_bgControl) {
        _bgControl->ShowStagePicture(BackgroundOf(stageNo));
        _background = _bgControl->picture();
    }
    FitCamera();
    FitBoard();
    if (_hud) _hud->Bind(_control, _board, stageNo);
    engine::Log::Info("VXGame: stage {} started", stageNo);
    return true;
}

bool PuzzleScene::RestartStage(int stageNo) {
    if (_leaving || !_control || !_board) return false;
    if (static_cast<int>(StageFlow::SelectMode()) != _board->stageType) return false;
    // What the last play left on the scene and its controllers: its result, its stars and
    // combos, the board's input (held since the result), the praise word.
    _resultShown = false;
    _control->rewardStars = _control->preStarQty = 0;
    _control->clearEffectShown = _control->comboPlaying = false;
    _control->comboShown = 0;
    _control->InputEnabled = true;
    _control->trail.clear();
    if (_hud) _hud->ClearPlay();
    // The status bar shows fresh counts again (the clear request held them), as after a scene move.
    if (UserDataManager* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    // The board lays its bottom board and event strips out as it is rebuilt: it reads the
    // flags the start popup has just set, not those of the play before.
    StageItemHooks::SyncEventFlags();
    StageItemHooks::SyncTowerMoves(_board);
    if (!StartStage(stageNo)) ShowStageUnavailable();
    return true;
}

Vec2 PuzzleScene::HalfView() const {
    if (!_camera) return {kDesignHalfWidth, kDesignHalfHeight};
    return _camera->HalfExtents();
}

bool PuzzleScene::PointerOnScreens() const {
    if (puzzle::PuzzleHooks::InGameTutorial()) return false;
    if (const auto& lesson = TutorialHooks::Get().isTutorialOnProgress; lesson && lesson()) return false;
    const engine::Node* hit = engine::UICamera::Raycast(engine::Input::MousePosition());
    return hit && hit->GetScene() != node().GetScene();
}

void PuzzleScene::FitCamera() {
    if (!_camera) return;
    const float aspect = _camera->Aspect();
    if (_cameraScaler && aspect > 0) {
        // The whole design stays visible: a window wider than the design keeps its height, a
        // narrower one its width and shows more above the board, the bottom edge kept.
        _cameraScaler->scalePolicy = aspect >= kDesignHalfWidth / kDesignHalfHeight
                                         ? GameUICamera::ScalePolicy::FIXED_HEIGHT
                                         : GameUICamera::ScalePolicy::FIXED_WIDTH;
        _cameraScaler->Rescale();
    } else {
        _camera->SetOrthographicSize(kDesignHalfHeight);
    }
    // The head-up display and the background stand on the view, wherever it sits.
    const Vec3 at = _camera->node().LocalPosition();
    if (_hud) _hud->node().SetLocalPosition(Vec3(at.x, at.y, _hud->node().LocalPosition().z));
    if (_bgControl) _bgControl->node().SetLocalPosition(Vec3(at.x, at.y, _bgControl->node().LocalPosition().z));
    if (_background && _background->Frame()) {
        const Vec2 size = _background->Frame()->size, view = HalfView() * 2.0f;
        const float s = std::max(view.x / size.x, view.y / size.y);
        _background->node().SetLocalScale(Vec3(s, s, 1));
    }
}

void PuzzleScene::FitBoard() {
    if (!_board || !_board->anchor()) return;
    // The playing area's cells, in the anchor's units.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int x = 0; x < _board->BOARD_WIDTH; ++x)
        for (int y = 0; y < _board->BOARD_HEIGHT; ++y)
            if (puzzle::BoardTile* t = _board->GetBoardTile(x, y); t && t->state() == puzzle::TileState::Normal) {
                x0 = std::min(x0, 67.0f * x - 33.5f), x1 = std::max(x1, 67.0f * x + 33.5f);
                y0 = std::min(y0, 67.0f * y - 33.5f), y1 = std::max(y1, 67.0f * y + 33.5f);
            }
    if (x1 < x0) return;
    const float rim = 2 * puzzle::BoardTile::BASE_HALF_HEIGHT * 0.4f;
    const float w = x1 - x0 + rim, h = y1 - y0 + rim;
    float s = std::min({kBoardArea.x / w, kBoardArea.y / h, kMaxBoardScale});
    // A board that reaches both the right and the top of its area would run under the pause
    // button in the top right corner: it shrinks until its frame clears the button on one side.
    const Vec2 half = HalfView();
    constexpr float kGap = 10;
    const float clearX = half.x - GameHUD::kPauseSize - GameHUD::kPauseRight - kGap - kBoardCentre.x;
    const float clearY = half.y - GameHUD::kPauseSize - GameHUD::kPauseTop - kGap - kBoardCentre.y;
    if (s * w * 0.5f > clearX && s * h * 0.5f > clearY) s = std::min(s, std::max(clearX * 2 / w, clearY * 2 / h));
    // An event's panel stands in the margin right of the board, under the pause button, at
    // whatever height the board reaches: such a board keeps out of that column at every shape
    // (on a 4:3 screen it would otherwise reach over the panel's left side).
    if (_board->CarriesMarginPanel()) s = std::min(s, clearX * 2 / w);
    engine::Node& root = node();
    root.SetLocalScale(Vec3(s, s, 1));
    root.SetLocalPosition(Vec3(0, 0, 0));
    _boardMid = Vec2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    _boardLow = Vec2(x0 - rim * 0.5f, y0 - rim * 0.5f);
    _boardHigh = Vec2(x1 + rim * 0.5f, y1 + rim * 0.5f);
    const Vec2 centre = _board->anchor()->LocalToWorld(*_boardMid);
    root.SetLocalPosition(Vec3(kBoardCentre.x - centre.x, kBoardCentre.y - centre.y, 0));
}

std::optional<FriendsPlace> PuzzleScene::FriendsSpot() const {
    if (!_camera || !_board || !_board->anchor() || !_boardMid) return std::nullopt;
    const Vec2 a = _board->anchor()->LocalToWorld(_boardLow), b = _board->anchor()->LocalToWorld(_boardHigh);
    const Vec2 low(std::min(a.x, b.x), std::min(a.y, b.y)), high(std::max(a.x, b.x), std::max(a.y, b.y));
    const Vec3 at = _camera->node().Position();
    const Vec2 half = HalfView();
    constexpr float kRoom = 8, kGround = 40;  // from the frame and the screen's edges; feet above the bottom
    const float right = at.x + half.x, top = at.y + half.y, bottom = at.y - half.y;
    using BG = GameBGControl;
    const float across = std::min(1.0f, (right - high.x - 2 * kRoom) / BG::kFriendsWidth);
    if (across >= BG::kFriendsSmallest) return FriendsPlace{Vec2((high.x + right) * 0.5f, bottom + kGround), across};
    if (top - high.y >= BG::kFriendsTall + 2 * kRoom)
        return FriendsPlace{Vec2((low.x + high.x) * 0.5f, high.y + kRoom)};
    return std::nullopt;
}

Vec2 PuzzleScene::BoardToScreen(Vec2 board) const {
    if (!_camera || !_board || !_board->anchor()) return board;
    return _camera->WorldToScreen(_board->anchor()->LocalToWorld(board));
}

void PuzzleScene::Update() {
    // The back key reaches the pause button through the screen manager (SetPauseOpener).
    FitCamera();
    ShareScreens();
}

void PuzzleScene::ShareScreens() {
    // The board camera clears the frame; each screen camera above it draws only its own tree
    // (the screens) over the board while the puzzle lives. Checked every frame: the scene
    // that was left may hand its cameras back after this one started.
    for (engine::Camera* c : engine::Camera::All()) {
        if (c == _camera || c->Depth() <= kBoardCameraDepth || c->Clear() != engine::CameraClear::Color) continue;
        engine::Node* top = c->GetNode();
        while (top->Parent()) top = top->Parent();
        _overlayCameras.push_back({engine::Ref<engine::Camera>(c), engine::Ref<engine::Node>(c->Subtree())});
        c->SetClear(engine::CameraClear::Nothing);
        c->SetSubtree(top);
    }
}

engine::Routine PuzzleScene::Leave() {
    _leaving = true;
    co_await engine::Seconds(kLeaveDelay);
    StageFlow::GotoLobby();
}

}  // namespace game::puzzle_scene
