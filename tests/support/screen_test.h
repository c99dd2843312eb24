#pragma once
// What the tests of the running game's screens share, whatever game they start: frames, waits
// on the local server's answers, the player's login, and a finger's presses and the back key
// on the screens' widgets. A fixture fills `server`, `root` and `net` and then logs in.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "game/app/vx_common.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"
#include "local/server/game_server.h"
#include "support/game_session.h"

namespace testing_support {

class GameScreenTest : public ::testing::Test {
protected:
    // How long a wait on the game lasts before it fails, in wall time.
    explicit GameScreenTest(double waitSeconds) : waitSeconds(waitSeconds) {}

    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(dt);
    }
    bool RunUntil(const std::function<bool()>& done) { return RunUntil(done, waitSeconds); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return testing_support::RunUntil(done, seconds);
    }
    bool Idle() { return testing_support::Idle(*net, *root, waitSeconds); }
    void Login() { ASSERT_TRUE(LogIn(*net, *root, *server, waitSeconds)) << "no login to the town"; }

    UIBase* Screen(E_UI_LAYER layer, const char* name) {
        auto* ui = UIManager::instance()->GetUIBase(layer, name);
        return ui && !ui->GetNode()->IsDestroying() ? ui : nullptr;
    }
    UIBase* Popup(const char* name) { return Screen(E_UI_LAYER_POPUP, name); }
    engine::Vec2 ScreenPoint(engine::Node* node) {
        return engine::Camera::Main()->WorldToScreen(engine::Vec2(node->Position()));
    }
    // Waits until the screens take taps again, as a player waits out a request, a transition
    // or a button's short lock.
    bool AwaitInput(double seconds = 5) {
        return RunUntil([this] { return !root || root->IsInputEnable(); }, seconds);
    }
    // A press and release at a node's place on the screen, as a finger would, once the screens
    // take taps.
    bool TapNode(engine::Node* node, int frames = 1) {
        engine::Ref<engine::Node> held(node);
        AwaitInput();
        return TouchNode(held.Get(), frames);
    }
    // The same press and release at once, whether or not the screens take it.
    bool TouchNode(engine::Node* node, int frames = 1) {
        if (!node || !node->ActiveInHierarchy()) return false;
        engine::Vec2 at = ScreenPoint(node);
        engine::Input::InjectPointerMove(at);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(frames);
        return true;
    }
    bool Tap(UIBase* screen, const char* name, int frames = 1) {
        return TapNode(screen ? screen->GetControl(name) : nullptr, frames);
    }
    void BackKey() {
        engine::Input::InjectKey(engine::Key::Escape, true);
        Frames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        Frames(1);
    }
    UIMessagePopup* TopMessage() {
        auto* manager = UIManager::instance();
        for (int i = manager->GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i)
            if (auto* obj = manager->GetUIObject(E_UI_LAYER_POPUP, i))
                if (auto* p = obj->GetComponent<UIMessagePopup>(); p && !obj->IsDestroying()) return p;
        return nullptr;
    }
    std::string Text(UIBase* screen, const char* name) {
        auto* label = screen ? screen->GetLabel(name) : nullptr;
        return label ? label->Text() : "<none>";
    }

    std::unique_ptr<local::GameServer> server;
    VXCommon* root = nullptr;
    Velmor::NetworkManager* net = nullptr;
    const double waitSeconds;
};

}  // namespace testing_support
