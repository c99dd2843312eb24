#pragma once
// A quest screen opened alone: a scene of its own with the screen manager over the real
// templates at the design size. Any exception the engine caught fails the test.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/ui/template.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

class QuestScreenTest : public ::testing::Test {
protected:
    // `clearHooks` empties the framework's hooks, which the libraries filled when they loaded.
    explicit QuestScreenTest(bool clearHooks = false) : _clearHooks(clearHooks) {}

    void SetUp() override {
        engine::Time::Reset();
        engine::Log::ResetExceptionCount();
        engine::Templates::Clear();
        engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
        engine::Renderer::SetScreenSize(1136, 640);
        if (_clearHooks) UIHooks::Get() = {};
        engine::Scenes::Register("Test", [](engine::Scene&) {});
        engine::Scenes::LoadNow("Test");
        ASSERT_TRUE(UIManager::instance());
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Templates::Clear();
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }

private:
    bool _clearHooks;
};
