// mabrel-playtest: the real game on a virtual clock, driven only by pointer and key events.
//   mabrel-playtest script FILE|-   one command a line (see RunCommand)
// Common options: --scenario FILE --seed N --size WxH --language en|jp|tw.
// The last line printed is JSON: {"errors": N}; the exit code is non-zero on any error.
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/http/http.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "game/app/game_start.h"
#include "game/app/shell_widgets.h"
#include "game/app/vx_common.h"
#include "game/core/preferences.h"
#include "game/ui/ui_manager.h"
#include "local/server/game_server.h"
#include "soak.h"

namespace {
using engine::Node;

struct Driver {
    engine::Application* app = nullptr;
    local::GameServer* server = nullptr;
    std::filesystem::path dataDir, content;
    std::string serverUrl;
    int failures = 0;

    // While a transfer is in flight the virtual clock keeps pace with the real one, so the
    // server on its thread answers within the game's time-outs as it would in a window.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (engine::Http::Active() > 0) std::this_thread::sleep_for(std::chrono::microseconds(kRealFrameMicros));
            app->Step(false);
        }
    }
    static constexpr int kRealFrameMicros = 16667;
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // The named node of the top-most popup that has one (a message over a popup shares
    // button names with it), else the first in the scenes.
    Node* Find(const std::string& name) {
        if (auto* screens = UIManager::Exists() ? UIManager::instance() : nullptr)
            for (int i = screens->GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i)
                if (Node* popup = screens->GetUIObject(E_UI_LAYER_POPUP, i); popup && !popup->IsDestroying())
                    if (Node* node = popup->FindDeep(name, true); node && node->ActiveInHierarchy()) return node;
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
    bool Tap(const std::string& name) {
        if (!WaitFor(name, 10)) return false;
        Node* node = Find(name);
        engine::Camera* camera = engine::Camera::ForNode(*node);
        if (!camera) camera = engine::Camera::Main();
        if (!camera) return false;
        engine::Vec2 at = camera->WorldToScreen(engine::Vec2(node->Position()));
        // The pointer arrives first, so the press does not count as a drag.
        engine::Input::InjectPointerMove(at);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(2);
        return true;
    }
    bool InTown() {
        auto* root = VXCommon::Existing();
        return engine::Scenes::ActiveName() == "VXWorld" && root && !root->IsMoving() && !root->IsOpenLoadnAni();
    }
    // From wherever the game is to the idle town, answering what the login asks.
    // With `stopLabel`, stops as soon as that label's text begins with `stopText`.
    bool Login(const std::string& language, const std::string& stopLabel = {}, const std::string& stopText = {}) {
        for (int i = 0; i < 60 * 120; ++i) {
            if (!stopLabel.empty() && shell::LabelText(Find(stopLabel)).starts_with(stopText)) return true;
            if (InTown()) {
                Seconds(1.5);
                return true;
            }
            if (Find("UI_SelectLanguagePopup") && !Find("UI_MessagePopup")) {
                Tap(language == "EN"   ? "Button_English"
                    : language == "TW" ? "Button_ChineseTraditional"
                                       : "Button_Japanese");
                Tap("Confirm_Button");
            } else if (Find("Confirm_Button")) {
                Tap("Confirm_Button");
            } else if (Find("Rhs")) {
                Tap("Rhs");
            } else if (Find("Start Button (Guest)")) {
                Tap("Start Button (Guest)");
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
    bool Shot(const std::string& file) {
        bool saved = false;
        engine::Renderer::CaptureAtEndOfFrame([&](const engine::Image& image) { saved = image.SavePng(file); });
        app->Step(true);
        return saved;
    }
};

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Mabrel playtest driver"};
    std::string scenario, size = "1136x640", language = "en", script;
    uint64_t seed = 1;
    cli.add_option("--scenario", scenario);
    cli.add_option("--seed", seed);
    cli.add_option("--size", size);
    cli.add_option("--language", language);
    std::string server, keepData;
    cli.add_option("--data-dir", keepData, "a data folder kept between runs (default: a fresh one, removed after)");
    cli.add_option("--server", server, "a game server to play against instead of the in-process one");
    auto* scriptCmd = cli.add_subcommand("script", "run a script of commands");
    scriptCmd->add_option("file", script)->required();
    playtest::SoakOptions soak;
    auto* soakCmd = cli.add_subcommand("soak", "a bot plays stages many times (see soak.h)");
    soakCmd->add_option("--stages", soak.stages, "A-B");
    soakCmd->add_option("--plays", soak.plays);
    soakCmd->add_flag("--verbose", soak.verbose, "one line per play");
    soakCmd->fallthrough();  // the common options may follow the form
    cli.require_subcommand(1);
    CLI11_PARSE(cli, argc, argv);

    int width = 1136, height = 640;
    std::sscanf(size.c_str(), "%dx%d", &width, &height);
    engine::ApplicationConfig config;
    config.hidden = true;
    config.virtualClock = true;
    config.audio = false;
    config.width = width;
    config.height = height;
    engine::Application app(config);
    if (!app.Open()) {
        std::cout << R"({"errors": 1})" << "\n";
        return 1;
    }
    engine::Random::Seed(seed);
    soak.seed = seed;
    if (*soakCmd) return playtest::RunSoak(app, soak);
    // A fresh data folder each run, unless one is named (a second start of the same player).
    std::filesystem::path dataDir =
        keepData.empty() ? std::filesystem::temp_directory_path() / ("mabrel-playtest-" + std::to_string(::getpid()))
                         : std::filesystem::path(keepData);
    if (keepData.empty()) std::filesystem::remove_all(dataDir);
    std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::filesystem::path content = bin.parent_path() / "content";
    Driver driver{&app};
    std::unique_ptr<local::GameServer> local;
    if (server.empty()) {
        local::ServerOptions options;
        options.dataDir = dataDir / "server";
        options.contentDir = content / "cdn";
        options.scenarioFile = scenario;
        try {
            local = std::make_unique<local::GameServer>(options);
        } catch (const std::exception& e) {
            std::cerr << "server: " << e.what() << "\n";
            std::cout << R"({"errors": 1})" << "\n";
            return 1;
        }
        if (!local->Start()) {
            std::cout << R"({"errors": 1})" << "\n";
            return 1;
        }
        server = local->BaseUrl();
    }
    driver.server = local.get();
    driver.dataDir = dataDir;
    driver.content = content;
    driver.serverUrl = server;
    if (!shell::PrepareGame({dataDir / "game", content, server})) driver.failures++;
    engine::Scenes::LoadNow("CorpLogoScene");

    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << "cannot read " << script << "\n";
            std::cout << R"({"errors": 1})" << "\n";
            return 1;
        }
        in = &file;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(*in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string cmd;
        if (!(words >> cmd) || cmd[0] == '#') continue;
        bool ok = true;
        std::string arg;
        // Names of `wait` and `tap` are the rest of the line (node names hold spaces).
        std::string rest;
        std::getline(words, rest);
        rest.erase(0, rest.find_first_not_of(' '));
        std::istringstream restWords(rest);
        if (cmd == "login")
            ok = driver.Login(Upper(language));
        else if (cmd == "login-until") {
            std::string label, text;
            std::getline(restWords, label, '|');
            std::getline(restWords, text);
            while (!label.empty() && label.back() == ' ') label.pop_back();
            text.erase(0, text.find_first_not_of(' '));
            ok = driver.Login(Upper(language), label, text);
        } else if (cmd == "wait")
            ok = !rest.empty() && driver.WaitFor(rest);
        else if (cmd == "tap")
            ok = !rest.empty() && driver.Tap(rest);
        else if (cmd == "seconds") {
            double s = 0;
            ok = static_cast<bool>(restWords >> s);
            driver.Seconds(s);
        } else if (cmd == "back") {
            engine::Input::InjectKey(engine::Key::Escape, true);
            driver.Frames(1);
            engine::Input::InjectKey(engine::Key::Escape, false);
            driver.Frames(1);
        } else if (cmd == "expect") {
            std::string text;
            restWords >> arg;
            std::getline(restWords, text);
            text.erase(0, text.find_first_not_of(' '));
            std::string shown = shell::LabelText(driver.Find(arg));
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
            ok = ok && driver.Shot(picture.string());
        } else if (cmd == "tree") {
            for (engine::Scene* scene : engine::Scenes::Loaded())
                for (auto& root : scene->Roots()) driver.Tree(root.get(), 0, std::cout);
        } else if (cmd == "bot" || cmd == "swap" || cmd == "drag") {
            std::cout << cmd << ": not yet\n";
        } else {
            std::cerr << "line " << lineNo << ": unknown command " << cmd << "\n";
            ok = false;
        }
        if (!ok) {
            std::cerr << "line " << lineNo << " failed: " << line << "\n";
            driver.failures++;
        }
    }
    int errors = driver.failures + engine::Log::ExceptionCount() + engine::Log::MissingCount();
    engine::Engine::Shutdown();
    if (local) local->Stop();
    if (keepData.empty()) std::filesystem::remove_all(dataDir);
    std::cout << nlohmann::json{{"errors", errors}}.dump() << "\n";
    return errors == 0 ? 0 : 1;
}
