#pragma once
// The playtest driver's hands: the real game on a virtual clock, reached only through
// pointer and key events. Each form of mabrel-playtest (script, gallery, monkey, measure)
// drives the game through one Driver; `Session` starts the game with its local server in
// this process, as the game's own start does.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/physics/collider.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "game/app/shell_widgets.h"
#include "game/app/vx_common.h"
#include "game/core/core_utils.h"
#include "game/core/player_place.h"
#include "game/core/user_data_manager.h"
#include "game/kit/kit_tables.h"
#include "game/lobby/ui_main_menu.h"
#include "game/puzzle/board/best_move.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/screens/stage/ui_game_pause.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_popup_moves_add.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game/tools/common/tool_scene.h"
#include "game/tools/quest/quest_tables.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/vx_common_popup.h"
#include "game/world/world_control.h"
#include "game/world/world_drag_panel.h"
#include "local/server/game_server.h"
#include "packer_run.h"

namespace playtest {
using engine::Node;

struct Driver {
    engine::Application* app = nullptr;
    local::GameServer* server = nullptr;
    std::filesystem::path dataDir, content;
    std::string serverUrl;
    std::string language = "EN";       // of the login's language choice
    std::filesystem::path bin;         // this program's folder
    std::filesystem::path galleryDir;  // where `screen` puts its pictures
    int failures = 0;
    int screens = 0;
    // Called by the login as soon as the idle town stands (the launch's stopwatch).
    std::function<void()> onTown;

    // A transfer in flight is first given up to `transferWait` of real time to finish before
    // the next frame, so that the frame a reply lands in does not hang on how fast the server
    // thread answers: the game seeds its random draws from the frame count, and a play must
    // not depend on the machine's load. A reply later than that (a dropped or delayed one)
    // then has the virtual clock keep pace with the real one, so the server answers within
    // the game's time-outs as it would in a window.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (window) PaceFrame();
            if (!window) PumpKit();
            if (aim.load() == kAimArmed && engine::Http::Active() > 0) StartAimedKill();
            if (!window) AwaitTransfers();
            if (!window && engine::Http::Active() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(realFrameMicros));
            if (stepper)
                stepper();
            else
                app->Step(false);
            // A player who quits starts again: the driver plays on in the same process.
            if (app->QuitRequested()) {
                ++quits;
                app->CancelQuit();
            }
            gameMillis.store(static_cast<int64_t>(engine::Time::Realtime() * 1000.0), std::memory_order_relaxed);
            gameWallMillis.store(engine::Time::WallMillisUtc(), std::memory_order_relaxed);
            if (aim.load() == kAimInFlight && engine::Http::Active() == 0) aim.store(kAimAfter);
            if (afterFrame) afterFrame();
            if (filmEvery > 0 && ++filmFrame % filmEvery == 0) {
                char name[32];
                std::snprintf(name, sizeof name, "%04d.png", ++filmShots);
                Shot((filmDir / name).string());
            }
        }
    }
    // `die-inside MS`: the game killed with SIGKILL at a random moment within MS milliseconds
    // of wall time after the next request goes out, from a thread of its own, so that the kill
    // may land anywhere in the server's handling of the request as well as in the client's.
    // `killNote` (the ledger, in the kill form) gets "kill inside MS" when the kill came while
    // the request was in flight, else "kill after MS".
    static constexpr int kAimOff = 0, kAimArmed = 1, kAimInFlight = 2, kAimAfter = 3;
    std::atomic<int> aim{kAimOff};
    double aimMillis = 0;
    std::filesystem::path killNote;
    void StartAimedKill() {
        aim.store(kAimInFlight);
        std::random_device device;
        const double delay = std::uniform_real_distribution<double>(0, aimMillis)(device);
        std::thread([this, delay] {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delay));
            const bool inside = aim.load() == kAimInFlight;
            if (!killNote.empty()) {
                std::ofstream(killNote, std::ios::app) << (inside ? "kill inside " : "kill after ")
                                                       << static_cast<int>(delay * 1000) << " us" << std::endl;
            }
            std::raise(SIGKILL);
        }).detach();
    }
    // `film SECONDS DIR`: a picture every SECONDS of game time into DIR/0001.png and on,
    // whatever the script does meanwhile; `film off` stops it.
    int filmEvery = 0, filmFrame = 0, filmShots = 0;
    std::optional<engine::Vec3> cameraMark;
    std::filesystem::path filmDir;
    // The kit answers from its own thread; unless the game runs in a window its jobs are run
    // here, before each frame, so that its answers too land in the same frames on any machine.
    bool kitPumped = false;
    void PumpKit() {
        if (!kitPumped) {
            Orvane::OrvanePINVOKE::Desktop_setManualPump(1);
            kitPumped = true;
        }
        for (int job = 0; job < kKitJobsPerFrame && Orvane::OrvanePINVOKE::Desktop_pump() != 0; ++job) {
        }
    }
    static constexpr int kKitJobsPerFrame = 64;
    std::chrono::milliseconds transferWait{2000};
    void AwaitTransfers() {
        if (engine::Http::Active() == 0) return;
        const auto end = std::chrono::steady_clock::now() + transferWait;
        while (engine::Http::Active() > 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            engine::Http::Poll();
        }
    }
    // The game's seconds since start in milliseconds, for the server's clock on its own thread:
    // the server's day moves with the game's (hearts refill while a script waits).
    static inline std::atomic<int64_t> gameMillis{0};
    // The game's own wall clock at the last frame (its virtual one in a headless run); 0 before
    // the first frame. The server in the same process tells the time by it.
    static inline std::atomic<int64_t> gameWallMillis{0};
    // How often the game was asked to quit (the quit question answered yes).
    int quits = 0;
    // Called after every frame (the kill form's ledger).
    std::function<void()> afterFrame;
    // Real time a frame takes while a transfer is in flight (a frame's length at 60 a second).
    int realFrameMicros = 16667;
    // Runs one frame in place of a plain undrawn step (the measure form times its frames).
    std::function<void()> stepper;
    void Seconds(double s) {
        if (!window) return Frames(static_cast<int>(s * 60 + 0.5));
        // On the real clock a second is a second of the wall, whatever the frame rate.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < end) Frames(1);
    }
    // ---- the pointer ------------------------------------------------------------------------
    // With `window` the game runs in a shown window on the real clock and the pointer is the
    // window system's own (window_pointer.cpp): each press and move goes through the X server
    // and the window's event queue, as a player's mouse does. Else events go straight to Input.
    bool window = false;
    void PointerMove(engine::Vec2 at) {
        if (window)
            WindowPointerMove(at);
        else
            engine::Input::InjectPointerMove(at);
    }
    void PointerButton(bool down, engine::Vec2 at) {
        if (window)
            WindowPointerButton(down, at);
        else
            engine::Input::InjectPointerButton(0, down, at);
    }
    void WindowPointerMove(engine::Vec2 at);
    void WindowPointerButton(bool down, engine::Vec2 at);
    // Holds a shown window's frames to about 60 a second (no vsync under a virtual display).
    void PaceFrame();
    std::chrono::steady_clock::time_point lastFrame;
    // The named node of the top-most popup that has one (a message over a popup shares
    // button names with it), else the first in the scenes.
    // A hidden node of that name does not hide a shown one (an event strip's play button over
    // the popup's own hidden one).
    // Shallowest first, then earliest, as the screens' own lookup.
    // `skip` passes over that many matches first (a "NAME#N" lookup takes the Nth, from 1).
    static Node* FindActive(Node* root, const std::string& name, int* skip = nullptr) {
        std::vector<Node*> level{root};
        while (!level.empty()) {
            std::vector<Node*> next;
            for (Node* n : level) {
                if (!n->ActiveInHierarchy() || n->IsDestroying()) continue;
                if (n->Name() == name && (!skip || (*skip)-- == 0)) return n;
                for (size_t i = 0; i < n->ChildCount(); ++i) next.push_back(n->Child(i));
            }
            level = std::move(next);
        }
        return nullptr;
    }
    // A button shown and taking taps.
    bool Answerable(const std::string& name) {
        Node* node = Find(name);
        auto* collider = node ? node->GetComponent<engine::Collider>() : nullptr;
        return node && (!collider || collider->Enabled());
    }
    Node* Find(const std::string& name) {
        // "Parent/Child": the child found below the parent found first.
        if (size_t cut = name.find('/'); cut != std::string::npos) {
            Node* parent = Find(name.substr(0, cut));
            Node* child = parent ? parent->FindDeep(name.substr(cut + 1), true) : nullptr;
            return child && child->ActiveInHierarchy() ? child : nullptr;
        }
        // "NAME#N": the Nth shown node of that name in the top-most popup that has one (the
        // copies of one row, such as the store's banners), else in the scenes (the status bar's
        // gift boxes), so that a script names a copy in every shape of the window.
        if (size_t hash = name.rfind('#'); hash != std::string::npos && hash + 1 < name.size() &&
                                           name.find_first_not_of("0123456789", hash + 1) == std::string::npos) {
            const int nth = std::stoi(name.substr(hash + 1));
            if (nth <= 0) return nullptr;
            const std::string base = name.substr(0, hash);
            if (auto* screens = UIManager::Exists() ? UIManager::instance() : nullptr)
                for (int i = screens->GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i)
                    if (Node* popup = screens->GetUIObject(E_UI_LAYER_POPUP, i); popup && !popup->IsDestroying()) {
                        int skip = nth - 1;
                        if (Node* node = FindActive(popup, base, &skip)) return node;
                    }
            int skip = nth - 1;
            for (engine::Scene* scene : engine::Scenes::Loaded())
                for (const auto& root : scene->Roots())
                    if (Node* node = FindActive(root.get(), base, &skip)) return node;
            return nullptr;
        }
        if (auto* screens = UIManager::Exists() ? UIManager::instance() : nullptr)
            for (int i = screens->GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i)
                if (Node* popup = screens->GetUIObject(E_UI_LAYER_POPUP, i); popup && !popup->IsDestroying())
                    if (Node* node = FindActive(popup, name)) return node;
        Node* node = engine::Scenes::FindNode(name);
        return node && node->ActiveInHierarchy() ? node : nullptr;
    }
    bool WaitFor(const std::string& name, double seconds = 60) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (Find(name)) return true;
            Frames(1);
        }
        return false;
    }
    // `offset` moves the touch from the node's origin, in world units (a walking character's
    // origin is its feet, the bottom edge of its touch box).
    // A finger lands once the screens take input again, as a player waits out a request or a
    // transition; a lock that never goes lets the tap be lost, and the script shows it.
    void AwaitInput(double seconds = 10) {
        for (int i = 0; i < seconds * 60; ++i) {
            VXCommon* root = VXCommon::Existing();
            if (!root || root->IsInputEnable()) return;
            Frames(1);
        }
        std::cerr << "the screens took no input for " << seconds << " s\n";
    }
    bool Tap(const std::string& name, engine::Vec2 offset = engine::Vec2(0)) {
        if (!WaitFor(name, 10)) return false;
        AwaitInput();
        Node* node = Find(name);
        if (!node) return false;
        engine::Camera* camera = CameraFor(*node);
        if (!camera) return false;
        engine::Vec2 at = camera->WorldToScreen(engine::Vec2(node->Position()) + offset);
        // The pointer arrives first, so the press does not count as a drag.
        PointerMove(at);
        Frames(1);
        PointerButton(true, at);
        Frames(1);
        PointerButton(false, at);
        Frames(2);
        return true;
    }
    // A press held on a node for `seconds`, then released where it was.
    bool Hold(const std::string& name, double seconds) {
        if (!WaitFor(name, 10)) return false;
        AwaitInput();
        Node* node = Find(name);
        if (!node) return false;
        engine::Camera* camera = CameraFor(*node);
        if (!camera) return false;
        engine::Vec2 at = camera->WorldToScreen(engine::Vec2(node->Position()));
        PointerMove(at);
        Frames(1);
        PointerButton(true, at);
        Seconds(seconds);
        PointerButton(false, at);
        Frames(2);
        return true;
    }
    // The camera that draws a node: one kept to a tree that holds it (the screens' camera over
    // a scene), else one of the node's own scene (the board's), else the first that sees it.
    // Where a node stands on the screen, through the camera that draws it.
    static engine::Vec2 ScreenOf(const Node& node) {
        engine::Camera* camera = CameraFor(node);
        return camera ? camera->WorldToScreen(engine::Vec2(node.Position())) : engine::Vec2(-1e6f);
    }
    static constexpr float kOverPixels = 12;
    static engine::Camera* CameraFor(const Node& node) {
        for (engine::Camera* c : engine::Camera::All())
            if (c->Subtree() && c->Sees(node)) return c;
        for (engine::Camera* c : engine::Camera::All())
            if (c->GetNode()->GetScene() == node.GetScene() && c->Sees(node)) return c;
        engine::Camera* camera = engine::Camera::ForNode(node);
        return camera ? camera : engine::Camera::Main();
    }
    bool InTown() {
        auto* root = VXCommon::Existing();
        return engine::Scenes::ActiveName() == "VXWorld" && root && !root->IsMoving() && !root->IsOpenLoadnAni();
    }
    // The lobby's post-login sequence to its end, as a player who wants the lobby sees it
    // through: the quest board that ends it up to stage 20 is closed. The town stands a
    // moment before its lobby is made and slides its buttons in, so the lobby is settled once
    // its sequence has ended and its buttons stand where a tap finds them. After a login, a
    // lesson that the town's quests begin holds the sequence and the script answers it
    // (`lessonsAnswered` false); going home waits for the sequence whatever runs.
    void SettleLobby(bool lessonsAnswered = false) {
        for (int i = 0; i < 60 * 30; ++i) {
            // A friend's town has no lobby of its own to wait for.
            if (PlayerPlace::Visiting()) return;
            if (LobbyStanding()) return;
            if (auto* tutorials = TutorialManager::instance();
                !lessonsAnswered && tutorials && tutorials->IsTutorialOnProgress())
                return;
            if (Find("UI_Quest/Button_Close")) {
                Seconds(1);  // the board's opening
                Tap("UI_Quest/Button_Close");
                Seconds(1);
            }
            Frames(1);
        }
    }
    static bool LobbyStanding() {
        UIMainMenu* menu = UIMainMenu::instance;
        if (!menu || menu->IsLoginProcess() || menu->GetState() == E_MAIN_UI_STATE_IDLE) return false;
        if (!menu->GetClickable() || !UIManager::IsInputEnable()) return false;
        for (auto* slide : menu->GetNode()->GetComponentsInChildren<engine::TweenAnchorOffset>())
            if (slide->Enabled()) return false;
        return true;
    }
    // From wherever the game is to the idle town, answering what the login asks.
    // With `stopLabel`, stops as soon as that label's text begins with `stopText`, or with one of
    // its forms between '|' (a text of the server's, per language); a stop text "key:NAME" is
    // the text of that key in the language the game runs in.
    // Signs in as a guest, or with a messenger account when `account` is set.
    bool Login(const std::string& language, const std::string& stopLabel = {}, const std::string& stopText = {},
               bool account = false) {
        auto stopped = [&] {
            if (stopLabel.empty()) return false;
            std::string shown = shell::LabelText(Find(stopLabel));
            if (!stopText.starts_with("key:")) {
                std::istringstream forms(stopText);
                for (std::string form; std::getline(forms, form, '|');)
                    if (!form.empty() && shown.starts_with(form)) return true;
                return false;
            }
            std::string text = CoreUtils::GetText(std::string_view(stopText).substr(4));
            return !text.empty() && shown.starts_with(text);
        };
        for (int i = 0; i < 60 * 120; ++i) {
            if (stopped()) return true;
            if (InTown()) {
                if (onTown) onTown();
                // A label of the town's first moments (the opening scene's) is waited for there.
                for (int f = 0; !stopLabel.empty() && f < 60 * 60; ++f) {
                    if (stopped()) return true;
                    Frames(1);
                }
                Seconds(1.5);
                SettleLobby();
                return true;
            }
            if (Find("UI_SelectLanguagePopup") && !Find("UI_MessagePopup")) {
                Tap(language == "EN"   ? "Button_English"
                    : language == "TW" ? "Button_ChineseTraditional"
                    : language == "KR" ? "Button_Korean"
                                       : "Button_Japanese");
                Tap("Confirm_Button");
            } else if (Find("Confirm_Button") || Find("Rhs")) {
                // An answered popup's buttons are off while it closes, and the next message may
                // open where a tap would land: only a button that takes taps is pressed.
                if (Answerable("Confirm_Button"))
                    Tap("Confirm_Button");
                else if (Answerable("Rhs"))
                    Tap("Rhs");
            } else if (Find("Start Button (Guest)")) {
                Tap(account ? "Start Button" : "Start Button (Guest)");
            }
            Frames(1);
        }
        return false;
    }
    void Tree(Node* node, int depth, std::ostream& out) {
        if (!node->ActiveInHierarchy()) return;
        out << std::string(depth * 2, ' ') << node->Name();
        std::string text = shell::LabelText(node);
        if (!text.empty() && node->GetComponent<engine::UILabel>()) out << " \"" << text << "\"";
        auto p = node->Position();
        out << " (" << static_cast<int>(p.x) << ", " << static_cast<int>(p.y) << ")\n";
        for (size_t i = 0; i < node->ChildCount(); ++i) Tree(node->Child(i), depth + 1, out);
    }
    // ---- the board -------------------------------------------------------------------------
    // A press on one cell, dragged onto another, released: the mouse as the finger. Cells are
    // (column, row) from the bottom left, as the board counts them.
    bool DragCells(int x0, int y0, int x1, int y1) {
        auto* scene = game::puzzle_scene::PuzzleScene::instance;
        if (!scene) return false;
        const engine::Vec2 a = scene->BoardToScreen(engine::Vec2(kCell * x0, kCell * y0));
        const engine::Vec2 b = scene->BoardToScreen(engine::Vec2(kCell * x1, kCell * y1));
        Drag(a, b);
        return true;
    }
    // The stage editor's play test, played by best swaps until the board's test has ended
    // (a record is written then) or `maxSwaps` swaps are made. The board there stands on its
    // own camera with no puzzle scene around it.
    bool ToolBot(int maxSwaps) {
        auto* control = game::puzzle::GameControl::instance;
        if (!control || !control->board() || !control->viewCamera()) return false;
        int swaps = 0;
        for (int i = 0; i < kBotSeconds * 60; ++i) {
            if (maxSwaps > 0 && swaps >= maxSwaps) return true;
            if (control->result != game::puzzle::StageResult::Playing) {
                Seconds(2);  // the end's record and effects
                std::cout << "tool-bot: " << swaps << " swaps, "
                          << (control->result == game::puzzle::StageResult::Cleared ? "cleared" : "failed") << "\n";
                return true;
            }
            if (!control->InputEnabled || control->CurrentState() != game::puzzle::TurnState::Waiting_Swap) {
                Frames(1);
                continue;
            }
            auto move = game::puzzle::FindBestMove(*control->board(), control);
            if (!move) {
                Frames(1);
                continue;
            }
            engine::Node* anchor = control->board()->anchor();
            engine::Camera* camera = control->viewCamera();
            auto at = [&](int x, int y) {
                return camera->WorldToScreen(anchor->LocalToWorld(engine::Vec2(kCell * x, kCell * y)));
            };
            Drag(at(move->from.x, move->from.y), at(move->to.x, move->to.y));
            ++swaps;
            Frames(2);
        }
        std::cerr << "tool-bot: the play test did not end in " << kBotSeconds << " s\n";
        return false;
    }
    // Script points are on the design screen (1136 x 640), whatever the window: the window
    // shows the design whole and centred, so the same point lands on the same thing.
    static engine::Vec2 FromDesign(engine::Vec2 p) {
        constexpr engine::Vec2 kDesign(1136, 640);
        const engine::Vec2 screen = engine::Renderer::ScreenSize();
        const float k = std::min(screen.x / kDesign.x, screen.y / kDesign.y);
        return screen * 0.5f + (p - kDesign * 0.5f) * k;
    }
    void Drag(engine::Vec2 a, engine::Vec2 b) {
        PointerMove(a);
        PointerButton(true, a);
        Frames(1);
        PointerMove((a + b) * 0.5f);
        Frames(1);
        PointerMove(b);
        Frames(1);
        PointerButton(false, b);
        Frames(1);
    }
    // A finger on a node: the pointer arrives, presses, moves by `by` design points at about
    // 12 a frame (a steady drag, not a flick) and lifts where it ends.
    bool FingerDrag(const std::string& name, engine::Vec2 by) {
        if (!WaitFor(name, 10)) return false;
        engine::Vec2 at = ScreenOf(*Find(name));
        const engine::Vec2 step = (FromDesign(by) - FromDesign(engine::Vec2(0))) /
                                  static_cast<float>(std::max(1, static_cast<int>(glm::length(by) / 12)));
        const engine::Vec2 end = at + FromDesign(by) - FromDesign(engine::Vec2(0));
        PointerMove(at);
        Frames(1);
        PointerButton(true, at);
        Frames(1);
        while (glm::length(end - at) > glm::length(step) * 0.5f) {
            at += step;
            PointerMove(at);
            Frames(1);
        }
        PointerButton(false, at);
        Frames(2);
        return true;
    }
    // A screen of that type stands open (a closed one may linger until the scene goes).
    template <class T>
    static bool Open() {
        return T::instance && !T::instance->IsDestroying() && T::instance->GetNode()->ActiveInHierarchy();
    }
    // The stage has ended, or waits for the player on a screen over the board.
    static bool StageOver() {
        auto* scene = game::puzzle_scene::PuzzleScene::instance;
        return !scene || scene->control()->result != game::puzzle::StageResult::Playing || Open<UIPopupMovesAdd>() ||
               Open<UIResultClear>() || Open<UIResultFail>();
    }
    static bool MayPlay() {
        auto* scene = game::puzzle_scene::PuzzleScene::instance;
        if (!scene || StageOver() || Open<UIGamePause>() || Open<UIGameStart>()) return false;
        auto* control = scene->control();
        return control->InputEnabled && control->CurrentState() == game::puzzle::TurnState::Waiting_Swap;
    }
    // An in-game lesson is running and holds the board at rest, its input off: it waits for the
    // player on a speech, a guide page or its own forced move.
    static bool HeldByLesson() {
        auto* lessons = TutorialManager::instance();
        auto* scene = game::puzzle_scene::PuzzleScene::instance;
        return lessons && lessons->IsInGameTutorialOnProgress() && scene && !scene->control()->InputEnabled &&
               scene->control()->CurrentState() == game::puzzle::TurnState::Waiting_Swap;
    }
    static constexpr int kLessonHoldSeconds = 20;
    // Waits until the board takes a swap again or the stage is over.
    // With `heldByLesson`, a board that waits for a swap with its input held off counts too.
    bool Settle(double seconds = 60, bool heldByLesson = false) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (MayPlay() || StageOver()) return true;
            if (heldByLesson && game::puzzle_scene::PuzzleScene::instance &&
                game::puzzle_scene::PuzzleScene::instance->control()->CurrentState() ==
                    game::puzzle::TurnState::Waiting_Swap)
                return true;
            Frames(1);
        }
        auto* scene = game::puzzle_scene::PuzzleScene::instance;
        std::cerr << "the board never settled: "
                  << (scene ? std::string(game::puzzle::Name(scene->control()->CurrentState())) : "no board")
                  << (scene && !scene->control()->InputEnabled ? ", input off" : "")
                  << (Open<UIGamePause>() ? ", paused" : "") << (Open<UIGameStart>() ? ", start popup" : "") << "\n";
        return false;
    }
    bool Swap(int x0, int y0, int x1, int y1) {
        if (!Settle()) return false;
        if (!MayPlay() || !DragCells(x0, y0, x1, y1)) return false;
        Frames(2);
        // A lesson's forced swap: the lesson holds the board still after it and goes on.
        if (auto* lessons = TutorialManager::instance(); lessons && lessons->IsInGameTutorialOnProgress())
            return Settle(60, true);
        return Settle();
    }
    // Plays the stage as a goal-seeking player to its end: the clear or fail screen, or the
    // continue offer when the moves run out.
    // Plays the stage to its end, or only `maxSwaps` swaps when above 0 (then returns once they
    // are made, so a script can take pictures mid-play).
    // `buys`: offered more moves when they run out, the bot takes them (with gems) that many
    // times and plays on: a planned win that the falls of the blocks might deny at one shape.
    // `until`: once it holds over the resting board the bot stops there, as after its last counted swap.
    bool Bot(int maxSwaps = 0, game::puzzle::MoveChoice choice = game::puzzle::MoveChoice::Best, int buys = 0,
             const std::function<bool()>& until = {}) {
        if (!game::puzzle_scene::PuzzleScene::instance && !WaitFor("GameHUD", 30)) return false;
        int swaps = 0, heldFrames = 0;
        bool rested = false;
        for (int i = 0; i < kBotSeconds * 60; ++i) {
            // The last of a counted run of swaps plays out before the next command: a tap meant for
            // the board's buttons lands on a board at rest, as a player's after the move.
            if (maxSwaps > 0 && swaps >= maxSwaps) return Settle(60, true);
            if (buys > 0 && Open<UIPopupMovesAdd>()) {
                --buys;
                std::cout << "bot: " << swaps << " swaps, more moves taken\n";
                // The offer's price, then the question whether to spend the gems.
                if (!Tap("Confirm_Button") || !Tap("Rhs")) return false;
                for (int j = 0; j < 20 * 60 && (Open<UIPopupMovesAdd>() || !MayPlay()); ++j) Frames(1);
                continue;
            }
            if (StageOver()) {
                // The end request is answered, then a screen opens over the board.
                for (int j = 0; j < 20 * 60 &&
                                !(Open<UIPopupMovesAdd>() || Open<UIResultClear>() || Open<UIResultFail>() || InTown());
                     ++j)
                    Frames(1);
                if (buys > 0 && Open<UIPopupMovesAdd>()) continue;  // taken at the loop's top
                std::cout << "bot: " << swaps << " swaps, "
                          << (Open<UIResultClear>()     ? "cleared"
                              : Open<UIResultFail>()    ? "failed"
                              : Open<UIPopupMovesAdd>() ? "out of moves"
                                                        : "left")
                          << "\n";
                return true;
            }
            if (!MayPlay()) {
                rested = false;
                // A lesson holds the board until its speeches and pages are confirmed, which the
                // bot does not do for the script: said at once rather than after the bot's time.
                if (HeldByLesson()) {
                    if (++heldFrames > kLessonHoldSeconds * 60) {
                        std::cerr << "bot: a lesson holds the board (tap through its speeches and pages first)\n";
                        return false;
                    }
                } else {
                    heldFrames = 0;
                }
                Frames(1);
                continue;
            }
            heldFrames = 0;
            if (until && until()) return true;
            // The board takes a press only after it has seen the finger up: a press already
            // down when it came to rest is the one it took for the last swap. The finger is up
            // over the resting board for a frame, as a player's is between two swaps.
            if (!rested) {
                rested = true;
                Frames(1);
                continue;
            }
            auto* scene = game::puzzle_scene::PuzzleScene::instance;
            auto move = game::puzzle::FindBestMove(*scene->board(), scene->control(), choice);
            if (!move) {
                Frames(1);  // no swap matches: the board shuffles
                continue;
            }
            DragCells(move->from.x, move->from.y, move->to.x, move->to.y);
            Frames(2);
            // Only a swap the board took counts; a drag it let pass is made again.
            if (!MayPlay()) ++swaps;
        }
        std::cerr << "bot: the stage did not end in " << kBotSeconds << " s\n";
        return false;
    }
    // ---- the script language ------------------------------------------------------------
    // One command of a script; false when it failed (reported with its line).
    bool Command(const std::string& line, int lineNo) {
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd) || cmd[0] == '#') return true;
        bool ok = true;
        std::string arg;
        // Names of `wait` and `tap` are the rest of the line (node names hold spaces).
        std::string rest;
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(' '));
        std::istringstream restWords(rest);
        if (cmd == "login")
            ok = Login(language);
        else if (cmd == "die")
            // The game killed at once, as the system kills it: nothing is saved on the way out.
            std::raise(SIGKILL);
        else if (cmd == "pause") {
            // The player leaves the game a moment (minimising is a pause) and comes back.
            engine::Engine::SendPause(true);
            engine::Engine::SendPause(false);
        } else if (cmd == "die-inside") {
            ok = static_cast<bool>(restWords >> aimMillis) && aimMillis >= 0;
            if (ok) aim.store(kAimArmed);
        } else if (cmd == "login-account")
            ok = Login(language, {}, {}, true);
        else if (cmd == "login-until") {
            std::string label, text;
            std::getline(restWords, label, '|');
            std::getline(restWords, text);
            while (!label.empty() && label.back() == ' ') label.pop_back();
            text.erase(0, text.find_first_not_of(' '));
            ok = Login(language, label, text);
        } else if (cmd == "wait")
            ok = !rest.empty() && WaitFor(rest);
        else if (cmd == "tap") {
            // tap NAME, or tap NAME @DX,DY to touch that far from the node's origin
            engine::Vec2 offset(0);
            std::string name = rest;
            if (size_t at = rest.rfind(" @"); at != std::string::npos) {
                std::istringstream parts(rest.substr(at + 2));
                char comma = 0;
                if (parts >> offset.x >> comma >> offset.y && comma == ',')
                    name = rest.substr(0, at);
                else
                    offset = engine::Vec2(0);
            }
            ok = !name.empty() && Tap(name, offset);
        } else if (cmd == "hold") {
            // hold SECONDS NAME
            double s = 0;
            std::string name;
            ok = static_cast<bool>(restWords >> s);
            std::getline(restWords, name);
            name.erase(0, name.find_first_not_of(' '));
            ok = ok && !name.empty() && Hold(name, s);
        } else if (cmd == "seconds") {
            double s = 0;
            ok = static_cast<bool>(restWords >> s);
            Seconds(s);
        } else if (cmd == "back") {
            engine::Input::InjectKey(engine::Key::Escape, true);
            Frames(1);
            engine::Input::InjectKey(engine::Key::Escape, false);
            Frames(1);
        } else if (cmd == "expect") {
            std::string text;
            restWords >> arg;
            std::getline(restWords, text);
            text.erase(0, text.find_first_not_of(' '));
            // "\n" in the expected text stands for a line break.
            for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
                text.replace(at, 2, "\n");
            std::string shown = shell::LabelText(Find(arg));
            ok = shown == text;
            if (!ok) std::cerr << "line " << lineNo << ": " << arg << " reads \"" << shown << "\"\n";
        } else if (cmd == "shot") {
            // A relative picture name lands in the build's "shots" folder, beside bin/.
            ok = static_cast<bool>(restWords >> arg);
            std::filesystem::path picture = arg;
            if (ok && picture.is_relative()) {
                picture = bin.parent_path() / "shots" / picture;
                std::filesystem::create_directories(picture.parent_path());
            }
            ok = ok && Shot(picture.string());
        } else if (cmd == "gone") {
            // gone NAME: nothing of that name is shown (a tap that must not have opened it).
            ok = static_cast<bool>(restWords >> arg) && !Find(arg);
            if (!ok) std::cerr << "line " << lineNo << ": " << arg << " is shown\n";
        } else if (cmd == "over") {
            // over NAME OTHER: the two stand on one spot of the screen (a copy over its original).
            std::string first, second;
            restWords >> first >> second;
            ok = !second.empty() && WaitFor(first, 10) && WaitFor(second, 10);
            if (ok) {
                const engine::Vec2 a = ScreenOf(*Find(first)), b = ScreenOf(*Find(second));
                ok = glm::length(a - b) <= kOverPixels;
                if (!ok)
                    std::cerr << "line " << lineNo << ": " << first << " stands at (" << a.x << ", " << a.y << "), "
                              << second << " at (" << b.x << ", " << b.y << ")\n";
            }
        } else if (cmd == "film") {
            double every = 0;
            std::filesystem::path dir;
            if (rest == "off") {
                filmEvery = 0;
            } else if ((ok = static_cast<bool>(restWords >> every >> dir) && every > 0)) {
                if (dir.is_relative()) dir = bin.parent_path() / "shots" / dir;
                std::filesystem::create_directories(dir);
                // The same film taken up again after a pause goes on with its numbering.
                if (dir != filmDir) filmShots = 0;
                filmDir = dir;
                filmEvery = std::max(1, static_cast<int>(every * 60 + 0.5));
                filmFrame = 0;
            }
        } else if (cmd == "tree") {
            for (engine::Scene* scene : engine::Scenes::Loaded())
                for (auto& root : scene->Roots()) Tree(root.get(), 0, std::cout);
        } else if (cmd == "swap") {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            ok = static_cast<bool>(restWords >> x0 >> y0 >> x1 >> y1) && Swap(x0, y0, x1, y1);
        } else if (cmd == "drag") {
            // drag X Y X Y: a flick between two design points (counted from the bottom left);
            // drag NAME DX DY: a finger pressed on a shown node, moved by DX DY design points
            // (up when DY is positive) in small steps and lifted, wherever the screen's shape
            // puts the node.
            float y0 = 0, x1 = 0, y1 = 0;
            std::string first;
            ok = static_cast<bool>(restWords >> first >> x1 >> y1);
            char* end = nullptr;
            const float x0 = ok ? std::strtof(first.c_str(), &end) : 0;
            if (ok && end && *end == '\0') {
                y0 = x1, x1 = y1;
                ok = static_cast<bool>(restWords >> y1);
                if (ok) Drag(FromDesign(engine::Vec2(x0, y0)), FromDesign(engine::Vec2(x1, y1)));
            } else {
                ok = ok && FingerDrag(first, engine::Vec2(x1, y1));
            }
        } else if (cmd == "wheel") {
            // wheel X Y STEPS [SIDEWAYS]: the pointer at (X, Y), then the wheel turned (up zooms
            // in), and tilted by SIDEWAYS steps (to the right when positive).
            float x = 0, y = 0, steps = 0, sideways = 0;
            ok = static_cast<bool>(restWords >> x >> y >> steps);
            if (ok && !(restWords >> sideways)) sideways = 0;
            if (ok) {
                PointerMove(FromDesign(engine::Vec2(x, y)));
                Frames(1);
                engine::Input::InjectWheel(steps, sideways);
                Frames(2);
            }
        } else if (cmd == "pinch") {
            // pinch X Y SPREAD: two fingers 100 apart about (X, Y) spread to SPREAD times that in
            // one move (below 1 they close in), then lifted.
            float x = 0, y = 0, spread = 1;
            ok = static_cast<bool>(restWords >> x >> y >> spread) && spread > 0;
            if (ok) {
                const engine::Vec2 centre = FromDesign(engine::Vec2(x, y));
                const engine::Vec2 half = (FromDesign(engine::Vec2(50, 0)) - FromDesign(engine::Vec2(0)));
                engine::Input::InjectFinger(1, engine::Input::Touch::Down, centre - half);
                engine::Input::InjectFinger(2, engine::Input::Touch::Down, centre + half);
                Frames(1);
                engine::Input::InjectFinger(2, engine::Input::Touch::Move, centre + half * (2 * spread - 1));
                Frames(1);
                engine::Input::InjectFinger(2, engine::Input::Touch::Up, centre + half * (2 * spread - 1));
                engine::Input::InjectFinger(1, engine::Input::Touch::Up, centre - half);
                Frames(2);
            }
        } else if (cmd == "camera") {
            // camera [MIN_ZOOM MAX_ZOOM | mark | same]: prints the town camera; with bounds, fails
            // outside them.
            WorldControl* world = WorldControl::instance();
            WQWorldDragPanel* panel = world ? world->dragPanel() : nullptr;
            ok = panel != nullptr;
            if (ok) {
                engine::Vec3 at = panel->GetPosition();
                float zoom = panel->worldScale();
                std::cout << "camera " << at.x << " " << at.y << " zoom " << zoom << " (" << panel->minScale() << " to "
                          << panel->maxScale() << ")" << (panel->InputEnabled() ? "" : " panel input off")
                          << (world->isInputEnabled() ? "" : " town input off") << "\n";
                // camera mark keeps where it stands; camera same fails when it has moved since.
                std::string word;
                if (restWords >> word && (word == "mark" || word == "same")) {
                    if (word == "mark") cameraMark = at;
                    ok = word == "mark" || (cameraMark && glm::length(*cameraMark - at) < 0.5f);
                    if (!ok) std::cerr << "line " << lineNo << ": the town's camera moved\n";
                } else if (float high = 0; !word.empty() && restWords >> high) {
                    const float low = std::strtof(word.c_str(), nullptr);
                    ok = zoom >= low - 1e-3f && zoom <= high + 1e-3f;
                }
            }
        } else if (cmd == "bot") {
            // bot [weak] [N] [buy] [until NAME TEXT]: "weak" plays as a careless player, to lose a
            // stage on purpose; "buy" takes the offer of more moves, once, when they run out;
            // "until" stops on the resting board once the label NAME reads TEXT.
            int maxSwaps = 0, buys = 0;
            auto choice = game::puzzle::MoveChoice::Best;
            std::function<bool()> until;
            for (std::string word; restWords >> word;)
                if (word == "weak") {
                    choice = game::puzzle::MoveChoice::Weakest;
                } else if (word == "buy") {
                    buys = 1;
                } else if (word == "until") {
                    std::string label, text;
                    restWords >> label;
                    std::getline(restWords, text);
                    text.erase(0, text.find_first_not_of(' '));
                    until = [this, label, text] { return shell::LabelText(Find(label)) == text; };
                } else {
                    maxSwaps = std::atoi(word.c_str());
                }
            ok = Bot(maxSwaps, choice, buys, until);
        } else if (cmd == "home") {
            ok = Home();
        } else if (cmd == "open") {
            // open NAME: a screen that no button of the game opens, by its registered opener.
            ok = Screens::Open(rest);
            if (!ok) std::cerr << "open: no opener for " << rest << "\n";
        } else if (cmd == "tool") {
            // tool KIND DIR: the content editor of that kind on the tool folder DIR, in place
            // of the game's scenes.
            std::string kind, dir;
            ok = static_cast<bool>(restWords >> kind >> dir);
            std::string error;
            ok = ok && tools::ToolScenes::Start({kind, dir, content}, &error);
            if (!error.empty()) std::cerr << "line " << lineNo << ": " << error << "\n";
            if (ok) Frames(3);
        } else if (cmd == "tool-expand") {
            // tool-expand DIR: the editors' files expanded from the assets into DIR
            const PackerRun stages = RunPacker(bin, {"--assets", MABREL_ASSETS, "--expand-tools", rest, "--quiet"});
            for (const std::string& error : stages.errors) std::cerr << "line " << lineNo << ": " << error << "\n";
            ok = stages.status == 0;
            try {
                if (ok) tools::quest::ExpandQuestsForTools(MABREL_ASSETS, rest);
            } catch (const std::exception& e) {
                std::cerr << "line " << lineNo << ": " << e.what() << "\n";
                ok = false;
            }
        } else if (cmd == "tool-adopt") {
            // tool-adopt DIR: what the editors changed in DIR written back into the assets
            // The packer writes each stage file it adopted; it ends with 1 when it refused some
            // (each told on its error output), which is no failure of the line.
            const PackerRun stages = RunPacker(bin, {"--assets", MABREL_ASSETS, "--adopt-tools", rest});
            constexpr std::string_view kRefused = "mabrel-pack: not adopted: ";
            bool refusedOnly = !stages.errors.empty();
            for (const std::string& error : stages.errors) {
                const bool refused = error.starts_with(kRefused);
                refusedOnly = refusedOnly && refused;
                std::cerr << "line " << lineNo << ": "
                          << (refused ? "not adopted: " + error.substr(kRefused.size()) : error) << "\n";
            }
            ok = stages.status == 0 || (stages.status == 1 && refusedOnly);
            try {
                if (!ok) throw std::runtime_error("the stages were not adopted, so neither are the quests");
                tools::quest::QuestAdoptReport quests = tools::quest::AdoptQuestsFromTools(MABREL_ASSETS, rest);
                for (const std::string& quest : quests.changed) std::cout << "adopted quest " << quest << "\n";
                for (const std::string& why : quests.refused)
                    std::cerr << "line " << lineNo << ": not adopted: " << why << "\n";
            } catch (const std::exception& e) {
                std::cerr << "line " << lineNo << ": " << e.what() << "\n";
                ok = false;
            }
        } else if (cmd == "tool-bot") {
            int maxSwaps = 0;
            restWords >> maxSwaps;
            ok = ToolBot(maxSwaps);
        } else if (cmd == "type") {
            // type TEXT: the rest of the line typed into the selected field
            engine::Input::InjectText(rest);
            Frames(2);
        } else if (cmd == "key") {
            // key NAME: one press of Return, Backspace, Escape or SysReq (the print-screen key)
            const std::map<std::string, engine::Key> keys = {{"Return", engine::Key::Return},
                                                             {"Backspace", engine::Key::Backspace},
                                                             {"Escape", engine::Key::Escape},
                                                             {"SysReq", engine::Key::SysReq}};
            auto it = keys.find(rest);
            ok = it != keys.end();
            if (ok) {
                engine::Input::InjectKey(it->second, true);
                Frames(1);
                engine::Input::InjectKey(it->second, false);
                Frames(1);
            }
        } else if (cmd == "keydown" || cmd == "keyup") {
            // keydown Shift|Control ... keyup Shift|Control: a modifier held across commands
            ok = rest == "Shift" || rest == "Control";
            if (ok) {
                engine::Input::InjectKey(rest == "Shift" ? engine::Key::Shift : engine::Key::Control, cmd == "keydown");
                Frames(1);
            }
        } else if (cmd == "rtap") {
            // rtap NAME: a right click on the node
            ok = WaitFor(rest, 10);
            Node* node = ok ? Find(rest) : nullptr;
            engine::Camera* camera = node ? CameraFor(*node) : nullptr;
            ok = camera != nullptr;
            if (ok) {
                engine::Vec2 at = camera->WorldToScreen(engine::Vec2(node->Position()));
                PointerMove(at);
                Frames(1);
                engine::Input::InjectPointerButton(1, true, at);
                Frames(1);
                engine::Input::InjectPointerButton(1, false, at);
                Frames(2);
            }
        } else if (cmd == "screen") {
            // A picture of the gallery, named after the screen.
            ok = static_cast<bool>(restWords >> arg) && !galleryDir.empty();
            if (ok) {
                ok = Shot((galleryDir / (arg + ".png")).string());
                ++screens;
                std::cout << "screen " << arg << (ok ? "" : " (no picture)") << "\n";
            }
        } else {
            std::cerr << "line " << lineNo << ": unknown command " << cmd << "\n";
            ok = false;
        }
        if (!ok) {
            std::cerr << "line " << lineNo << " failed: " << line << "\n";
            failures++;
        }
        return ok;
    }
    // Back to the idle town: every popup closed, the town's own screens standing.
    // The common popups that stand open anywhere in the scenes.
    static void CommonPopups(Node* node, std::vector<VXCommonPopup*>& out) {
        if (!node->ActiveInHierarchy() || node->IsDestroying()) return;
        if (auto* popup = node->GetComponent<VXCommonPopup>()) out.push_back(popup);
        for (size_t i = 0; i < node->ChildCount(); ++i) CommonPopups(node->Child(i), out);
    }
    static std::vector<VXCommonPopup*> CommonPopups() {
        std::vector<VXCommonPopup*> out;
        for (engine::Scene* scene : engine::Scenes::Loaded())
            for (auto& root : scene->Roots()) CommonPopups(root.get(), out);
        return out;
    }
    // Back to the idle town: every popup closed, the town's own screens standing.
    bool Home() {
        for (int i = 0; i < 30 * 60; ++i) {
            auto popups = CommonPopups();
            bool screens = UIManager::Exists() && UIManager::instance()->GetUICount(E_UI_LAYER_POPUP) > 0;
            if (InTown() && popups.empty() && !screens) {
                Seconds(1);  // the last close clips play out
                SettleLobby(true);
                Frames(2);  // buttons the lobby made again on its way in take their places
                return true;
            }
            if (i % 30 == 0) {  // closing takes its clip; ask again twice a second
                for (auto* popup : popups) popup->ClosePopup();
                if (screens) UIManager::instance()->CloseUIAll();
            }
            Frames(1);
        }
        return false;
    }
    static constexpr float kCell = 67;  // board units between cell centres
    static constexpr int kBotSeconds = 600;

    bool Shot(const std::string& file) {
        bool saved = false;
        engine::Renderer::CaptureAtEndOfFrame([&](const engine::Image& image) { saved = image.SavePng(file); });
        app->Step(true);
        return saved;
    }
};

}  // namespace playtest

namespace playtest {

// How a form starts the game: the common options of every form.
struct SessionOptions {
    std::string scenario;
    std::string server;    // an outside game server; empty: the local one, in this process
    std::string keepData;  // a data folder kept between runs; empty: a fresh one, removed after
    bool window = false;   // a shown window on the real clock, the pointer through the X server
    std::string ledger;    // where the acknowledged state is noted while playing (kill.h); empty: nowhere
    std::string language = "EN";
    local::FaultOptions faults;  // on the local server's replies
};

// The game and its local server in this process, as the game's own start wires them; the
// driver acts on it. Stop (or the destructor) shuts the engine and the server down and
// removes a fresh data folder.
class Session {
public:
    explicit Session(engine::Application& app) { driver.app = &app; }
    ~Session() { Stop(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the server, prepares the game and opens the logo scene; false (with the reason
    // on stderr) when the game cannot start.
    bool Start(const SessionOptions& options);
    void Stop();
    local::GameServer* Server() const { return _server.get(); }
    // Exceptions caught by the engine and missing assets, sprites, clips and texts so far,
    // with the driver's failed steps.
    int Errors() const { return driver.failures + engine::Log::ExceptionCount() + engine::Log::MissingCount(); }

    Driver driver;

private:
    std::unique_ptr<local::GameServer> _server;
    bool _removeData = false;
    bool _started = false;
};

}  // namespace playtest
