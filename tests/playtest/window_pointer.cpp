// The pointer of a shown window: the X server's own, moved and pressed with xdotool, so the
// game reads it from its window's event queue as it reads a player's mouse.
#include <spawn.h>
#include <sys/wait.h>

#include <SDL.h>

#include "driver.h"

extern char** environ;

namespace playtest {

namespace {

// Runs xdotool with these words and waits for it; false when it could not run or failed.
bool Xdotool(std::vector<std::string> words) {
    words.insert(words.begin(), "xdotool");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A screen point of the game (drawable pixels from the bottom left, as Input counts them)
// in the X screen's pixels, from the top left.
std::vector<std::string> MoveTo(engine::Application& app, engine::Vec2 at) {
    int left = 0, top = 0;
    SDL_GetWindowPosition(app.Window(), &left, &top);
    const engine::Vec2 window = app.WindowSize();
    const engine::Vec2 pixels = engine::Renderer::ScreenSize();
    const engine::Vec2 scale = pixels.x > 0 && pixels.y > 0 ? window / pixels : engine::Vec2(1);
    const int x = left + static_cast<int>(at.x * scale.x);
    const int y = top + static_cast<int>((pixels.y - at.y) * scale.y);
    return {"mousemove", std::to_string(x), std::to_string(y)};
}

}  // namespace

void Driver::WindowPointerMove(engine::Vec2 at) {
    if (!Xdotool(MoveTo(*app, at))) {
        std::cerr << "window: xdotool could not move the pointer\n";
        failures++;
    }
}

void Driver::WindowPointerButton(bool down, engine::Vec2 at) {
    std::vector<std::string> words = MoveTo(*app, at);
    words.insert(words.end(), {down ? "mousedown" : "mouseup", "1"});
    if (!Xdotool(words)) {
        std::cerr << "window: xdotool could not press the button\n";
        failures++;
    }
}

void Driver::PaceFrame() {
    constexpr auto kFrame = std::chrono::microseconds(16667);
    const auto now = std::chrono::steady_clock::now();
    if (now < lastFrame + kFrame) std::this_thread::sleep_until(lastFrame + kFrame);
    lastFrame = std::chrono::steady_clock::now();
}

}  // namespace playtest
