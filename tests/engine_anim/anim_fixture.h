#pragma once
// The engine fixture plus a tintable test component, so that colour tracks and tweens
// have something to move with no renderer.

#include "engine/anim/library.h"
#include "engine/anim/property.h"
#include "engine/anim/tween.h"
#include "engine_core/engine_fixture.h"

struct Tint : engine::Component {
    engine::Color color{1};
    std::string frame;
};

class AnimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = [] {
            engine::Properties::Register<Tint>(
                "color", [](Tint& t) { return t.color; }, [](Tint& t, engine::Vec4 c) { t.color = c; });
            engine::Properties::RegisterText<Tint>("frame", [](Tint& t, const std::string& f) { t.frame = f; });
            return true;
        }();
        (void)registered;
    }
    void TearDown() override {
        engine::Tweens::Clear();
        engine::AnimationLibrary::Clear();
        EngineTest::TearDown();
    }
};
