#pragma once
// A window drawn offscreen with the game's packed atlases loaded, for tests that look at
// the art as the player sees it. One unit is one pixel around the window's centre.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/texture.h"

namespace look_test {

std::string Read(const std::filesystem::path& path);

// What part of a rectangle of a shot is drawn (alpha or colour over the clear colour).
struct Coverage {
    int filled = 0;
    bool edgesClear = true;  // nothing drawn on the rectangle's outermost pixels
};
Coverage Measure(const engine::Image& shot, int x, int y, int w, int h);

class LookFixture : public ::testing::Test {
protected:
    LookFixture(int width, int height);
    void SetUp() override;
    void TearDown() override;

    // A fresh scene with a camera for a window of that size.
    engine::Scene& NewScene(int width, int height);
    // One frame drawn and read back.
    engine::Image Shoot();
    // Written to $MABREL_LOOK_SHOTS/<name>.png when that is set.
    void SaveShot(const engine::Image& shot, const std::string& name) const;

    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
    int width, height;
};

}  // namespace look_test
