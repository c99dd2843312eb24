/*
 * Resets the clock and the exception count before a test, then shuts the engine down and compares
 * the exceptions logged with the number the test expects.
 */
#pragma once
// A fresh engine per test: virtual clock, one empty scene, frames stepped by hand.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Log::ResetExceptionCount();
        engine::Scenes::Register("Test", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Test");
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        // Counted after Shutdown, so an exception logged while the scene is torn down fails the
        // test too.
        EXPECT_EQ(engine::Log::ExceptionCount(), expectedExceptions);
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(dt);
    }
    engine::Node* Root(const char* name = "Root") { return scene->CreateRoot(name); }

    engine::Scene* scene = nullptr;
    int expectedExceptions = 0;
};
