#include "soak.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Game.pb.h"
#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/app/vx_common.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/game_data_manager.h"
#include "game/events/screens/ui_event_space_stage.h"
#include "game/events/stage_series_events.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/best_move.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/stage/stage_end_families.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/yu_utils.h"

namespace playtest {

namespace {

namespace gp = game::puzzle;
namespace ps = game::puzzle_scene;
using engine::Vec2;

constexpr int kFramesPerSecond = 60;
// The player cannot act for this long: a stall.
constexpr int kStallFrames = 60 * kFramesPerSecond;
// A board pitch in the board anchor's units.
constexpr float kPitch = 67;
// More swaps than any stage gives moves: the play is cut off as a stall past this.
constexpr int kMaxSwaps = 400;
// The content bundles the puzzle scene reads.
constexpr const char* kBundles[] = {"game_data", "board_atlas", "sound", "ui_prefabs"};

struct PlayResult {
    bool cleared = false;
    bool stalled = false;
    int errors = 0;
    int swaps = 0;
    int movesLeft = 0;
    int happiness = 0;  // the score the star levels are measured in, at the end
    int firstStar = 0;  // the score of the stage's first star
};

class Soak {
public:
    explicit Soak(engine::Application& app) : _app(app) {}
    // The tower's floors are one run from the first floor up, the next floor following a
    // cleared one on the same board: a floor is played by a run from the first, and cleared
    // when the run gets past it.
    bool tower = false;

    // The built-in resources (the shell's pictures the head-up display draws with) and the
    // bundles of the puzzle, as the game loads them, through the resource manager's table.
    bool LoadContent(const std::filesystem::path& content) {
        if (!engine::AssetLibrary::Main().LoadBuiltIn(content / "builtin.bundle")) {
            std::cerr << "soak: cannot read the built-in resources\n";
            return false;
        }
        const std::filesystem::path aos = content / "cdn" / "1.0" / "AOS";
        engine::Node* tools = engine::Scenes::Persistent().CreateRoot("ToolResourceManager");
        auto* table = tools->AddComponent<ToolResourceManager>();
        for (const char* name : kBundles) {
            auto bytes = engine::ReadFileBytes(aos / name);
            auto bundle = bytes ? engine::Bundle::FromBytes(name, *bytes) : nullptr;
            if (!bundle) {
                std::cerr << "soak: cannot read the bundle " << (aos / name).string() << "\n";
                return false;
            }
            for (const std::string& asset : bundle->AssetNames())
                table->lstObject().emplace_back(asset, bundle->Asset(asset));
        }
        // The master tables, for the head-up display's words.
        InstallContentServices();
        SQLiteDataManager::instance().Init();
        return true;
    }

    // The stage-end requests answered as the server answers them.
    static void AnswerStageEnds() {
        auto& server = gp::GameControl::Server();
        server.clear = [](const Velmor::Game::ClearMainStageReq& req, auto ok, auto) {
            Velmor::Game::ClearMainStageRes res;
            res.set_stageno(req.stageno());
            res.set_rewardstarqty(1);
            ok(res);
        };
        server.fail = [](const Velmor::Game::FailMainStageReq&, auto ok, auto) {
            ok(Velmor::Game::FailMainStageRes());
        };
        server.exit = [](const Velmor::Game::ExitMainStageReq&, auto ok, auto) {
            ok(Velmor::Game::ExitMainStageRes());
        };
        // An event family's report: its stage back, as every family's reply carries it.
        server.event = [](ZELT_StageType mode, const gp::StageEndReport& report, auto reply, auto) {
            if (!gp::FindStageEndFamily(mode)) return false;
            gp::StageEndReply res;
            res.stageNo = report.stageNo;
            res.lastClearFloor = report.stageNo;
            reply(res);
            return true;
        };
    }

    // A board's picture once its opening has played out (the drop-in and the goal banner).
    static constexpr int kShotFrames = 4 * kFramesPerSecond;

    // `shot`: where this play's board is pictured, or empty for none.
    PlayResult Play(int stage, uint64_t seed, const std::filesystem::path& shot = {}) {
        PlayResult result;
        const int errorsBefore = Errors();
        gp::KRandom::InitState(static_cast<int>(seed & 0x7fffffff));
        engine::Random::Seed(seed);
        const int first = tower ? 1 : stage;
        // Each play starts as a start reply that gives no moves of its own leaves it: the
        // tower's floor change keeps its carried moves and losses in the play's data.
        StageFlow::Data().SetMoveCount(0);
        StageFlow::Data().SetGameFailedCount(0);
        ps::PuzzleScene::stageOverride = first;
        engine::Scenes::LoadNow("VXGame");
        Frames(2);
        _scene = ps::PuzzleScene::instance;
        if (!_scene || !_scene->control() || !_scene->board() || _scene->stageNo() != first) {
            std::cerr << "soak: stage " << stage << " did not start\n";
            result.errors = 1 + Errors() - errorsBefore;
            return result;
        }
        gp::GameControl* control = _scene->control();
        // The bot buys no moves: a lost stage goes straight to its fail request.
        control->screens.offerContinue = nullptr;
        gp::GameUIControl* board = _scene->board();
        if (!shot.empty()) {
            Frames(kShotFrames);
            bool saved = false;
            engine::Renderer::CaptureAtEndOfFrame([&](const engine::Image& image) { saved = image.SavePng(shot); });
            _app.Step(true);
            if (!saved) std::cerr << "soak: no picture of stage " << stage << "\n";
        }
        int idle = 0;
        result.movesLeft = -1;
        while (control->result == gp::StageResult::Playing) {
            if (result.movesLeft < 0 && control->missionControl.IsMissionClear()) result.movesLeft = board->turnCount();
            if (CanAct(*control)) {
                idle = 0;
                if (result.swaps >= kMaxSwaps) {
                    result.stalled = true;
                    break;
                }
                if (auto move = ChooseMove(*board, *control)) {
                    Drag(*move);
                    ++result.swaps;
                    continue;
                }
                // No swap: the board shuffles or ends the stage by itself.
            } else if (++idle > kStallFrames) {
                std::cerr << "soak: stage " << stage << " stalls in " << gp::Name(control->CurrentState()) << "\n";
                result.stalled = true;
                break;
            }
            Frames(1);
        }
        // The stage-end requests and the result show run to their end.
        for (int i = 0; i < kFramesPerSecond && !result.stalled; ++i) Frames(1);
        // The tower reports a lost floor with its clear message, whose answer ends the play as
        // a clear: the goal tells the two apart.
        result.cleared = control->result == gp::StageResult::Cleared && control->missionControl.IsMissionClear();
        if (tower) result.cleared = (result.cleared ? control->stageNo : control->stageNo - 1) >= stage;
        if (!result.cleared || result.movesLeft < 0) result.movesLeft = 0;
        result.happiness = control->happiness.labelHappiness();
        result.firstStar = board->conLevel1;
        result.errors = Errors() - errorsBefore;
        return result;
    }

private:
    static int Errors() { return engine::Log::ExceptionCount() + engine::Log::MissingCount(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) _app.Step(false);
    }

    static bool CanAct(const gp::GameControl& control) {
        return control.CurrentState() == gp::TurnState::Waiting_Swap && control.InputEnabled;
    }

    // The best scoring swap; else a special swapped with any neighbour it may move to,
    // which fires it (the scorer only counts runs and special pairs).
    static std::optional<gp::BestMove> ChooseMove(gp::GameUIControl& board, const gp::GameControl& control) {
        if (auto move = gp::FindBestMove(board, &control)) return move;
        for (int x = 0; x < board.BOARD_WIDTH; ++x)
            for (int y = 0; y < board.BOARD_HEIGHT; ++y) {
                gp::BoardTile* cell = board.GetBoardTile(x, y);
                if (!cell || !cell->block() || !cell->block()->IsPopCategory() || cell->IsFixedProperty()) continue;
                for (auto side :
                     {gp::VXDirection::North, gp::VXDirection::East, gp::VXDirection::South, gp::VXDirection::West}) {
                    gp::BoardTile* next = cell->GetBoardTile(side);
                    if (!next || !next->block() || next->IsFixedProperty() || cell->HasWall(side)) continue;
                    return gp::BestMove{{x, y}, {next->x(), next->y()}, 0};
                }
            }
        return std::nullopt;
    }

    Vec2 ScreenOf(gp::BestMove::Cell cell) const {
        return _scene->BoardToScreen(Vec2(kPitch * static_cast<float>(cell.x), kPitch * static_cast<float>(cell.y)));
    }

    // A press on one block, dragged onto its neighbour, released: the mouse as the finger.
    void Drag(const gp::BestMove& move) {
        const Vec2 a = ScreenOf(move.from), b = ScreenOf(move.to);
        engine::Input::InjectPointerMove(a);
        engine::Input::InjectPointerButton(0, true, a);
        Frames(1);
        engine::Input::InjectPointerMove((a + b) * 0.5f);
        Frames(1);
        engine::Input::InjectPointerMove(b);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, b);
        Frames(1);
    }

    engine::Application& _app;
    ps::PuzzleScene* _scene = nullptr;
};

// The stage type of an event family's name; none for a name no family has.
std::optional<ZELT_StageType> FamilyMode(const std::string& name) {
    for (const StageSeriesEvent& row : kStageSeriesEvents)
        if (name == row.family) return row.stageType;
    // The families whose stages are played from screens outside the series.
    if (name == "roomdeco") return ZELT_StageType::ROOMDECO_STAGE;
    if (name == "continuousclear") return ZELT_StageType::CONTINUOUSCLEAR_STAGE;
    return std::nullopt;
}

int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// "A-B,C,D-E": the stage numbers in the order given.
bool ParseStages(const std::string& text, std::vector<int>& stages) {
    std::stringstream list(text);
    for (std::string part; std::getline(list, part, ',');) {
        int first = 0, last = 0;
        try {
            const auto dash = part.find('-');
            first = std::stoi(part.substr(0, dash));
            last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        } catch (const std::exception&) {
            return false;
        }
        if (first < 1 || last < first) return false;
        for (int n = first; n <= last; ++n) stages.push_back(n);
    }
    return !stages.empty();
}

}  // namespace

int RunSoak(engine::Application& app, const SoakOptions& options) {
    auto refuse = [](const char* why) {
        std::cerr << "soak: " << why << "\n";
        std::cout << nlohmann::json{{"plays", 0},
                                    {"cleared", 0},
                                    {"never_cleared", nlohmann::json::array()},
                                    {"stalls", 0},
                                    {"errors", 1}}
                         .dump()
                  << "\n";
        return 1;
    };
    std::optional<ZELT_StageType> mode;
    if (!options.family.empty() && !(mode = FamilyMode(options.family))) return refuse("--family names no family");
    if (options.plays < 1) return refuse("--plays N (N >= 1)");
    // The console keeps quiet; what counts as an error is shown with the play it came from.
    engine::Log::SetConsole(false);
    const int sink = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Exception || text.find("missing") != std::string_view::npos)
            std::cerr << text << "\n";
    });
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    Soak soak(app);
    int plays = 0, cleared = 0, stalls = 0, errors = 0;
    nlohmann::json never = nlohmann::json::array();
    nlohmann::json noStar = nlohmann::json::array();  // stages cleared at least once below their first star
    if (!soak.LoadContent(bin.parent_path() / "content")) return refuse("no content");
    // A family's stages are its own files, as many as its count file gives.
    std::string stageList = options.stages;
    int count = 0;
    if (mode) {
        StageFlow::SetSelectMode(*mode);
        count = VXCommon::instance()->LoadMapCount(*mode);
        // The space path has no stage files: each of its planets plays the stage loaded last,
        // the main stage of its number when none was.
        if (*mode == ZELT_StageType::SPACE_STAGE) count = UIEventSpaceStage::kStageCount;
        if (count < 1) return refuse("the family has no stage files");
        if (stageList.empty()) stageList = "1-" + std::to_string(count);
    }
    std::vector<int> stages;
    if (!ParseStages(stageList.empty() ? "1-10" : stageList, stages)) return refuse("--stages A-B[,C-D...] (A >= 1)");
    // Past its count a family has no stage of its own to play.
    if (mode && std::any_of(stages.begin(), stages.end(), [count](int stage) { return stage > count; }))
        return refuse("--stages goes past the family's count file");
    Soak::AnswerStageEnds();
    soak.tower = mode == ZELT_StageType::KOBTOWER_STAGE;
    YUUtils::s_languageSource = [language = options.language] { return language; };
    if (!options.shots.empty()) std::filesystem::create_directories(options.shots);
    for (const int stage : stages) {
        int stageClears = 0, stageStalls = 0, stageErrors = 0, movesLeft = 0, fewestLeft = 1 << 30, starless = 0;
        std::vector<int> scores;
        for (int play = 0; play < options.plays; ++play) {
            // Each play its own seed, the same for the same options.
            const uint64_t seed = options.seed * 1000003u + static_cast<uint64_t>(stage) * 1009u + play;
            std::filesystem::path shot;
            if (!options.shots.empty() && play == 0)
                shot = std::filesystem::path(options.shots) /
                       ((options.family.empty() ? "stage" : options.family) + "_" + std::to_string(stage) + ".png");
            PlayResult r = soak.Play(stage, seed, shot);
            ++plays;
            stageClears += r.cleared;
            stageStalls += r.stalled;
            stageErrors += r.errors;
            if (r.cleared) {
                movesLeft += r.movesLeft;
                fewestLeft = std::min(fewestLeft, r.movesLeft);
                scores.push_back(r.happiness);
                starless += options.family.empty() && r.happiness < r.firstStar;
            }
            if (options.verbose)
                std::cerr << "stage " << stage << " play " << play << ": " << (r.cleared ? "cleared" : "lost") << " in "
                          << r.swaps << " swaps, " << r.movesLeft << " moves left\n";
        }
        cleared += stageClears;
        stalls += stageStalls;
        errors += stageErrors;
        if (stageClears == 0) never.push_back(stage);
        if (starless > 0) noStar.push_back(stage);
        std::cout << nlohmann::json{{"stage", stage},
                                    {"plays", options.plays},
                                    {"cleared", stageClears},
                                    {"stalls", stageStalls},
                                    {"errors", stageErrors},
                                    {"moves_left", stageClears ? movesLeft / stageClears : 0},
                                    {"fewest_left", stageClears ? fewestLeft : 0},
                                    {"median_score", Median(scores)},
                                    {"lowest_score",
                                     scores.empty() ? 0 : *std::min_element(scores.begin(), scores.end())},
                                    {"starless", starless}}
                         .dump()
                  << std::endl;
    }
    ps::PuzzleScene::stageOverride = 0;
    engine::Engine::Shutdown();
    engine::Log::RemoveSink(sink);
    std::cout << nlohmann::json{{"family", options.family.empty() ? "main" : options.family},
                                {"plays", plays},
                                {"cleared", cleared},
                                {"never_cleared", never},
                                {"cleared_without_a_star", noStar},
                                {"stalls", stalls},
                                {"errors", errors}}
                     .dump()
              << "\n";
    return stalls == 0 && errors == 0 && noStar.empty() ? 0 : 1;
}

}  // namespace playtest
