#include "monkey.h"

#include <deque>
#include <fstream>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "driver.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "kill.h"

namespace playtest {

namespace {

namespace gp = game::puzzle;
using engine::Vec2;

constexpr int kFramesPerSecond = 60;
// The player cannot act for this long: a stall.
constexpr int kStallFrames = 60 * kFramesPerSecond;
// Past this long without a way to act the run ends: nothing more is to be learnt from it.
constexpr int kGiveUpFrames = 5 * 60 * kFramesPerSecond;
// How often the watch looks whether the player can act.
constexpr int kWatchEvery = 15;
// Inputs told with a stall or an error.
constexpr size_t kTrail = 12;
// How the toolkit and the text lookup show what is missing.
constexpr std::string_view kMissingSprite = "missing sprite \"";  // the toolkit's own line, not Log::Missing's
constexpr std::string_view kMissingText = "Key not found (key: ";
constexpr std::string_view kMissingScreen = "no screen template \"";
// Frames with nothing in flight after which the client has applied every reply.
constexpr int kSettledFrames = 30;

// Something on screen that answers a tap, at its screen point.
struct Target {
    engine::Node* node = nullptr;
    Vec2 at;
    bool button = false;  // a button or toggle (what moves play on), not a drag area or list
};

class Monkey {
public:
    Monkey(Session& session, const MonkeyOptions& options)
        : _session(session), _d(session.driver), _options(options), _random(options.seed * 7919 + 17) {}

    int Run() {
        const int errorsBefore = _session.Errors();
        _sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            // Per-frame debug lines (the board polls its state each frame) would fill the tail.
            if (level != engine::LogLevel::Debug) _log.emplace_back(text);
            if (_log.size() > kLogLines) _log.pop_front();
            // A sprite that a widget names and no atlas holds, and a screen opened by a template
            // name that has none, are logged, not counted, by the toolkit: the monkey counts
            // each once.
            if (text.starts_with(kMissingScreen) && Unbuilt(text)) {
                if (_gaps.insert(std::string(text)).second) std::cerr << "monkey: gap: " << text << "\n";
            } else if (text.starts_with(kMissingSprite) || text.starts_with(kMissingScreen)) {
                Missing(std::string(text));
            } else if (level == engine::LogLevel::Exception || text.find("missing") != std::string_view::npos) {
                std::cerr << "monkey: error: " << text << "\n";
                TellTrail();
                TellLog();
            }
        });
        int inputs = 0;
        for (; inputs < _options.inputs && !_gaveUp; ++inputs) {
            NoteScreens();
            LookForMissingTexts();
            Act();
            Wait(WaitFrames());
        }
        engine::Log::RemoveSink(_sink);
        const int errors = _session.Errors() - errorsBefore + static_cast<int>(_missing.size()) + ComparePurse();
        if (auto* server = _session.Server(); server && _options.faults) {
            const auto& f = server->Faults();
            using K = local::ReplyFaults::Kind;
            std::cerr << "monkey: faults: " << f.Count(K::Dropped) << " dropped, " << f.Count(K::Late) << " late, "
                      << f.Count(K::Corrupt) << " corrupt, " << f.Count(K::Refused) << " refused of "
                      << f.Count(K::None) + f.Count(K::Dropped) + f.Count(K::Late) + f.Count(K::Corrupt) +
                             f.Count(K::Refused)
                      << " replies\n";
        }
        std::cerr << "monkey: screens:";
        for (const std::string& name : _screens) std::cerr << " [" << name << "]";
        std::cerr << "\n";
        std::cout << nlohmann::ordered_json{{"inputs", inputs},
                                            {"screens", _screens.size()},
                                            {"stalls", _stalls},
                                            {"errors", errors}}
                         .dump()
                  << std::endl;
        return _stalls == 0 && errors == 0 ? 0 : 1;
    }

private:
    // Once every reply is in, the client's gems and bells against what the server stored: more
    // on the client is a reward the server never granted (or granted once and shown twice), or a
    // charge the client never took. One error when they differ so.
    // A reply the network lost is sent again, and after the last try the player is asked
    // whether to try once more: the purse is compared once no request is left, the player's
    // "try again" pressed each time the game asks.
    int ComparePurse() {
        auto& net = Velmor::NetworkManager::Instance();
        for (int i = 0, idle = 0; i < 180 * kFramesPerSecond && idle < kSettledFrames; ++i) {
            _d.Frames(1);
            if (net.IsSending() && engine::Http::Active() == 0 && _d.Find("UI_MessagePopup/Confirm_Button"))
                _d.Tap("UI_MessagePopup/Confirm_Button");
            idle = engine::Http::Active() > 0 || net.IsSending() ? 0 : idle + 1;
        }
        auto* user = UserDataManager::instance();
        const auto stored = StoredPlayer(_d.dataDir);
        if (!user || !stored) return 0;
        const auto& purse = (*stored)["purse"];
        const int64_t gems = user->GetGemCount(), bells = user->GetBellCount();
        const int64_t storedGems = purse.value("gem", int64_t{0}), storedBells = purse.value("bell", int64_t{0});
        const bool ahead = gems > storedGems || bells > storedBells;
        std::cerr << "monkey: " << (ahead ? "error: " : "") << "purse: the client shows " << gems << " gems and "
                  << bells << " bells, the server holds " << storedGems << " and " << storedBells << "\n";
        return ahead ? 1 : 0;
    }

    // ---- choosing ---------------------------------------------------------------------------
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(_random); }

    Vec2 Window() const { return _d.app->WindowSize(); }
    Vec2 AnyPoint() { return Vec2(Uniform(2, Window().x - 2), Uniform(2, Window().y - 2)); }

    // The widgets that would take a tap at their centre: the top-most hit there is theirs.
    std::vector<Target> Targets() const {
        std::vector<Target> out;
        const Vec2 window = Window();
        for (engine::Collider* collider : engine::Collider::Active()) {
            engine::Node& node = collider->node();
            if (!node.ActiveInHierarchy() || node.IsDestroying()) continue;
            bool handles = false, button = false;
            for (const auto& component : node.Components()) {
                if (!component->IsActiveAndEnabled() || !dynamic_cast<engine::UIEventHandler*>(component.get()))
                    continue;
                handles = true;
                if (auto* b = dynamic_cast<engine::UIButton*>(component.get())) button |= b->IsEnabled();
                if (dynamic_cast<engine::UIToggle*>(component.get())) button = true;
            }
            if (!handles) continue;
            engine::Camera* camera = Driver::CameraFor(node);
            if (!camera) continue;
            Vec2 at = camera->WorldToScreen(Vec2(node.Position()) + collider->Offset());
            if (at.x < 1 || at.y < 1 || at.x > window.x - 1 || at.y > window.y - 1) continue;
            if (engine::UICamera::Raycast(at) != &node) continue;
            out.push_back({&node, at, button});
        }
        return out;
    }

    static bool InputOn() {
        VXCommon* root = VXCommon::Existing();
        return !root || root->IsInputEnable();
    }
    bool CanAct() const { return Driver::MayPlay() || (InputOn() && !Targets().empty()); }

    // One input: a tap on what answers one, a swap on the board, a tap or drag anywhere,
    // the wheel or the back key.
    void Act() {
        const int roll = Roll(100);
        if (Driver::MayPlay() && roll < 55) return Swap();
        if (roll < 75) {
            auto targets = Targets();
            std::vector<Target> buttons;
            for (const Target& t : targets)
                if (t.button) buttons.push_back(t);
            const auto& from = !buttons.empty() && Roll(4) != 0 ? buttons : targets;
            if (!from.empty()) {
                // The first tap may close the target's screen: its name is kept, not the node.
                const Target& t = from[Roll(static_cast<int>(from.size()))];
                const Vec2 at = t.at;
                const std::string name = t.node->Name();
                Tap(at, name);
                // An impatient finger taps again before the first tap's screen has answered.
                if (Roll(8) == 0) {
                    _d.Frames(Roll(3));
                    Tap(at, name + " again");
                }
                return;
            }
        }
        if (roll < 85) return Tap(AnyPoint(), "anywhere");
        if (roll < 94) return Drag(AnyPoint(), AnyPoint(), 2 + Roll(8));
        if (roll < 95) {
            const float steps = Roll(2) ? 1.0f : -1.0f;
            Note("wheel " + std::to_string(steps));
            engine::Input::InjectWheel(steps);
            return _d.Frames(1);
        }
        if (roll < 96) {
            // The player leaves the game a moment (minimising is pause) and comes back.
            Note("pause");
            // No frame runs while the game is away, as on a minimised window.
            engine::Engine::SendPause(true);
            engine::Engine::SendPause(false);
            return _d.Frames(1);
        }
        Note("back");
        engine::Input::InjectKey(engine::Key::Escape, true);
        _d.Frames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        _d.Frames(1);
    }

    void Tap(Vec2 at, const std::string& what) {
        Note("tap " + what + " at " + std::to_string(static_cast<int>(at.x)) + "," +
             std::to_string(static_cast<int>(at.y)));
        engine::Input::InjectPointerMove(at);
        _d.Frames(1);
        engine::Input::InjectPointerButton(0, true, at);
        _d.Frames(1 + (Roll(10) == 0 ? Roll(40) : 0));  // now and then a long press
        engine::Input::InjectPointerButton(0, false, at);
        _d.Frames(1);
    }

    void Drag(Vec2 a, Vec2 b, int frames) {
        Note("drag " + std::to_string(static_cast<int>(a.x)) + "," + std::to_string(static_cast<int>(a.y)) + " to " +
             std::to_string(static_cast<int>(b.x)) + "," + std::to_string(static_cast<int>(b.y)));
        engine::Input::InjectPointerMove(a);
        engine::Input::InjectPointerButton(0, true, a);
        _d.Frames(1);
        for (int i = 1; i <= frames; ++i) {
            engine::Input::InjectPointerMove(a + (b - a) * (static_cast<float>(i) / static_cast<float>(frames)));
            _d.Frames(1);
        }
        engine::Input::InjectPointerButton(0, false, b);
        _d.Frames(1);
    }

    // Mostly the best swap, else a neighbour pair at random (which may not match, or may
    // touch a gimmick that does not move).
    void Swap() {
        auto* scene = game::puzzle_scene::PuzzleScene::instance;
        gp::GameUIControl* board = scene->board();
        if (Roll(10) < 7)
            if (auto move = gp::FindBestMove(*board, scene->control())) {
                Note("swap best " + std::to_string(move->from.x) + "," + std::to_string(move->from.y));
                _d.DragCells(move->from.x, move->from.y, move->to.x, move->to.y);
                return;
            }
        const int x = Roll(board->BOARD_WIDTH), y = Roll(board->BOARD_HEIGHT);
        static constexpr int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const auto& side = kSides[Roll(4)];
        Note("swap " + std::to_string(x) + "," + std::to_string(y) + " by " + std::to_string(side[0]) + "," +
             std::to_string(side[1]));
        _d.DragCells(x, y, x + side[0], y + side[1]);
    }

    // Mostly a short pause, sometimes long enough for a screen's animation to finish.
    int WaitFrames() {
        const int roll = Roll(100);
        if (roll < 70) return 3 + Roll(18);
        if (roll < 95) return 20 + Roll(70);
        return 120 + Roll(180);
    }

    // ---- watching ----------------------------------------------------------------------------
    // Frames pass; every quarter second the watch looks whether the player can act.
    void Wait(int frames) {
        for (int i = 0; i < frames; ++i) {
            _d.Frames(1);
            if (++_sinceWatch < kWatchEvery) continue;
            _sinceWatch = 0;
            if (CanAct()) {
                _blocked = 0;
                continue;
            }
            _blocked += kWatchEvery;
            if (_blocked == kStallFrames) {
                ++_stalls;
                // A picture of the screen that holds the player, beside the report.
                const auto picture =
                    std::filesystem::temp_directory_path() /
                    ("mabrel-monkey-stall-" + std::to_string(_options.seed) + "-" + std::to_string(_stalls) + ".png");
                _d.Shot(picture.string());
                std::cerr << "monkey: stall: " << Describe() << " (the screen: " << picture.string() << ")\n";
                TellTrail();
                TellLog();
            }
            // Blocked: the monkey waits on until the player may act again.
            if (_blocked >= kStallFrames && _blocked < kGiveUpFrames) --i;
            if (_blocked >= kGiveUpFrames) {
                std::cerr << "monkey: no way to act for " << kGiveUpFrames / kFramesPerSecond << " s; giving up\n";
                _gaveUp = true;
                return;
            }
        }
    }

    // What the screen shows, for a stall's report.
    std::string Describe() const {
        std::string out = "scene " + engine::Scenes::ActiveName();
        if (!InputOn()) out += ", input locked";
        if (auto* root = VXCommon::Existing()) {
            if (root->IsMoving()) out += ", moving scenes";
            if (root->IsOpenLoadnAni()) out += ", loading overlay";
        }
        if (auto* scene = game::puzzle_scene::PuzzleScene::instance)
            out += ", board " + std::string(gp::Name(scene->control()->CurrentState())) +
                   (scene->control()->InputEnabled ? "" : " (input off)");
        for (const std::string& name : OpenScreens()) out += ", " + name;
        return out;
    }

    static std::vector<std::string> OpenScreens() {
        std::vector<std::string> out;
        if (!UIManager::Exists()) return out;
        for (E_UI_LAYER layer : {E_UI_LAYER_MAIN, E_UI_LAYER_COMMON, E_UI_LAYER_QUEST, E_UI_LAYER_POPUP})
            for (int i = 0; i < UIManager::instance()->GetUICount(layer); ++i)
                if (engine::Node* node = UIManager::instance()->GetUIObject(layer, i); node && !node->IsDestroying())
                    out.push_back(node->Name());
        for (VXCommonPopup* popup : Driver::CommonPopups()) out.push_back(popup->GetNode()->Name());
        return out;
    }

    // Whether a missing screen's line names one of the screens not built yet.
    bool Unbuilt(std::string_view line) const {
        for (const std::string& name : _unbuilt)
            if (line == std::string(kMissingScreen) + name + "\"") return true;
        return false;
    }
    static std::vector<std::string> ReadUnbuilt() {
        std::vector<std::string> out;
        std::ifstream in(MABREL_UNBUILT_SCREENS);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string name;
            if (words >> name && name[0] != '#') out.push_back(name);
        }
        return out;
    }

    // A text shown under its key: the key is missing from the text table.
    void LookForMissingTexts() {
        for (engine::Scene* scene : engine::Scenes::Loaded())
            for (const auto& root : scene->Roots()) LookForMissingTexts(*root);
    }
    void LookForMissingTexts(engine::Node& node) {
        if (!node.ActiveInHierarchy()) return;
        if (node.GetComponent<engine::UILabel>())
            if (std::string text = shell::LabelText(&node); text.starts_with(kMissingText))
                Missing(text + " on " + node.Name());
        for (const auto& child : node.Children()) LookForMissingTexts(*child);
    }
    void Missing(const std::string& what) {
        if (!_missing.insert(what).second) return;
        std::cerr << "monkey: error: " << what << "\n";
        TellTrail();
        TellLog();
    }

    void NoteScreens() {
        _screens.insert("scene " + engine::Scenes::ActiveName());
        for (const std::string& name : OpenScreens()) _screens.insert(name);
    }

    void Note(std::string input) {
        if (_options.verbose) std::cerr << "monkey: " << input << "\n";
        _trail.push_back(std::move(input));
        if (_trail.size() > kTrail) _trail.pop_front();
    }

    // The game's own lines before the first error, once: its console is off while it plays.
    void TellLog() {
        if (_toldLog) return;
        _toldLog = true;
        std::cerr << "monkey: the log before it:\n";
        for (const std::string& line : _log) std::cerr << "  " << line << "\n";
    }

    void TellTrail() const {
        std::cerr << "monkey: the last inputs:";
        for (const std::string& input : _trail) std::cerr << " [" << input << "]";
        std::cerr << "\n";
    }

    Session& _session;
    Driver& _d;
    MonkeyOptions _options;
    std::mt19937_64 _random;
    std::set<std::string> _screens;
    std::set<std::string> _missing;  // texts, sprites and screens asked for and missing
    std::set<std::string> _gaps;     // screens met that are not built yet
    static constexpr size_t kLogLines = 120;
    std::deque<std::string> _log;  // the game's last lines
    bool _toldLog = false;
    const std::vector<std::string> _unbuilt = ReadUnbuilt();
    std::deque<std::string> _trail;
    int _stalls = 0;
    int _blocked = 0;  // frames in a row the player could not act
    int _sinceWatch = 0;
    bool _gaveUp = false;
    int _sink = 0;
};

}  // namespace

int RunMonkey(engine::Application& app, SessionOptions sessionOptions, const MonkeyOptions& options) {
    if (options.faults) sessionOptions.faults = {options.faultRate, options.seed};
    engine::Log::SetConsole(false);
    Session session(app);
    if (!session.Start(sessionOptions)) {
        std::cout << nlohmann::ordered_json{{"inputs", 0}, {"screens", 0}, {"stalls", 0}, {"errors", 1}}.dump() << "\n";
        return 1;
    }
    Monkey monkey(session, options);
    const int code = monkey.Run();
    session.Stop();
    return code;
}

}  // namespace playtest
