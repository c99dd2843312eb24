#pragma once
// A fresh engine with the screen manager, the message service, a UI camera over the
// design screen and hooks that record what the framework asked of the game. Clicks are
// real pointer presses at a widget's place on the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "game/core/player_place.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game_ui/sound_log.h"

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace engine;
        Time::Reset();
        Log::ResetExceptionCount();
        Input::Reset();
        UICamera::Reset();
        Templates::Clear();
        Templates::AddDirectory(MABREL_ASSETS "/templates");
        Renderer::SetScreenSize(1136, 640);
        UIHooks::Get() = {};
        PlayerPlace::Reset();
        UIManager::SetInputEnable(true);
        YUUtils::s_languageSource = [] { return std::string("EN"); };
        auto& hooks = UIHooks::Get();
        hooks.setTownInputEnabled = [this](bool on) { townInput = on; };
        hooks.setTownSoundMute = [this](bool on) { townMuted = on; };
        hooks.isInGameScene = [this] { return puzzleExists; };
        hooks.quitGame = [this] { ++quits; };
        Scenes::Register("Test", [](Scene&) {});
        scene = &Scenes::LoadNow("Test");
        Node* cam = scene->CreateRoot("UI Camera");
        cam->AddComponent<Camera>()->SetOrthographicSize(320);
        cam->AddComponent<UICamera>();
        manager = UIManager::instance();
        Node* common = Scenes::Persistent().CreateRoot("VXCommon");
        common->AddChild("MessagePopupManager")->AddComponent<MessagePopupManager>();
        Frames(1);
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        UIHooks::Get() = {};
        UIBase::s_constantSource = nullptr;
        engine::Templates::Clear();
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(dt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }

    // A press and release at a node's place on the screen; false when nothing was hit there.
    bool Click(engine::Node* node) {
        using namespace engine;
        if (!node) return false;
        Camera* camera = Camera::Main();
        Vec2 screen = camera->WorldToScreen(Vec2(node->Position()));
        Input::InjectPointerMove(screen);
        Frames(1);  // the pointer arrives first, so that the press does not count as a drag
        Input::InjectPointerButton(0, true, screen);
        Frames(1);
        Input::InjectPointerButton(0, false, screen);
        Frames(1);
        return true;
    }
    void BackKey() {
        engine::Input::InjectKey(engine::Key::Escape, true);
        Frames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        Frames(1);
    }
    // The top message popup, or null.
    UIMessagePopup* TopMessage() {
        int n = manager->GetUICount(E_UI_LAYER_POPUP);
        for (int i = n - 1; i >= 0; --i)
            if (auto* obj = manager->GetUIObject(E_UI_LAYER_POPUP, i))
                if (auto* p = obj->GetComponent<UIMessagePopup>(); p && !obj->IsDestroying()) return p;
        return nullptr;
    }
    engine::Node* Find(UIBase* screen, const char* name) { return screen ? screen->GetControl(name) : nullptr; }
    std::string LabelText(UIBase* screen, const char* name) {
        auto* label = screen ? screen->GetLabel(name) : nullptr;
        return label ? label->Text() : "<none>";
    }

    engine::Scene* scene = nullptr;
    UIManager* manager = nullptr;
    SoundLog soundLog;
    std::vector<std::string>& sounds = soundLog.played;
    bool townInput = false, townMuted = false;
    bool puzzleExists = false;
    int quits = 0;
};

// A plain screen with a root panel, a close button and an "Open" button.
class UITestScreen : public UIBase {
public:
    static void Describe(engine::Type<UITestScreen>& type) { type.Base<UIBase>(); }
    void InitUI() override {
        layerAtInit = m_uiLayer;
        ++inits;
    }
    void OnClicked(engine::Node* obj, int slot) override {
        UIBase::OnClicked(obj, slot);
        clicks.push_back(obj->Name() + ":" + std::to_string(slot));
        if (obj->Name() == "Button_Close") OnCloseUI();
    }
    void OnPopupAniEnd() override {
        UIBase::OnPopupAniEnd();
        ++aniEnds;
    }
    bool KeepsCommonUIOnTop() const override { return keepsBarOnTop; }
    E_UI_LAYER layerAtInit = E_UI_LAYER_NONE;
    bool keepsBarOnTop = false;
    int inits = 0, aniEnds = 0;
    std::vector<std::string> clicks;
};

// A single-instance screen type.
class UITestSingle : public UIBaseOf<UITestSingle> {
public:
    static void Describe(engine::Type<UITestSingle>& type) { type.Base<UIBase>(); }
};

// Registers a test template: root panel, the screen component, buttons in a row.
void RegisterTestScreen(const std::string& name, bool single = false, bool useBack = false);
