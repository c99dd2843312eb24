#pragma once
// The application runner: opens the resizable window (design size 1136 x 640), creates the
// GL ES 3.0 context and the renderer, opens audio, and runs the frame loop, calling
// Engine::Tick once a frame after feeding the window's events to Input.
//
// Minimising sends Engine::SendPause(true) and restoring SendPause(false); plain focus
// loss does nothing. Closing the window (or Quit) sends Engine::SendQuit and ends Run.
//
// Virtual-clock mode (tests, the playtest driver): the engine's clock becomes a
// VirtualClock advanced by a fixed step per frame, there is no vsync wait, and a frame is
// drawn only when asked (Step(true) or RequestDraw). With no display, run with
// SDL_VIDEODRIVER=offscreen; with no sound device audio runs silent with the same timing.
//
// As the window opens, its context is lent to a thread of its own, which prepares the
// renderer's draw states (Renderer::PrepareDrawStates) while the game starts; each frame takes
// it back once that is done, never waiting for it. A frame before then runs but is not drawn,
// unless it is a picture asked for on a virtual clock, which waits.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/math.h"

struct SDL_Window;

namespace engine {

struct ApplicationConfig {
    std::string title = "Mabrel";
    int width = 1136;
    int height = 640;
    bool hidden = false;          // no window shown (playtest)
    bool virtualClock = false;    // fixed steps, no vsync, draw on request
    float fixedStep = 1.0f / 60;  // seconds per frame in virtual-clock mode
    bool vsync = true;
    bool audio = true;  // open the sound device (failure runs silent)
};

class Application {
public:
    explicit Application(ApplicationConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // False when no window or GL context could be made (the reason is logged).
    bool Open();
    bool IsOpen() const { return _window != nullptr; }

    // Runs frames until quit.
    void Run();
    // One frame: events, Engine::Tick, and (when asked, or always with a real clock) drawing
    // and presenting. Returns false once quit was asked for.
    bool Step(bool draw = false);
    // Asks the next Step to draw even in virtual-clock mode.
    void RequestDraw() { _drawRequested = true; }
    void Quit() { _quit = true; }
    // Takes back a quit not yet carried out (a driver that plays on after a player quits).
    void CancelQuit() { _quit = false; }
    bool QuitRequested() const { return _quit; }

    // Window size in screen pixels; the drawable size may differ on high-density screens.
    Vec2 WindowSize() const;
    const ApplicationConfig& Config() const { return _config; }
    SDL_Window* Window() const { return _window; }

    // The one running application, or null.
    static Application* Current();

private:
    void PumpEvents();
    void UpdateScreenSize();
    void LendContext();
    // Makes the context current here again once the draw states are prepared (or, with
    // `wait`, after waiting for them); false while it is still lent.
    bool TakeBackContext(bool wait);

    ApplicationConfig _config;
    SDL_Window* _window = nullptr;
    void* _gl = nullptr;
    bool _quit = false;
    bool _minimised = false;
    bool _drawRequested = false;
    double _lastSeconds = 0;
    bool _sdlStarted = false;
    std::thread _preparing;  // holds the context while it prepares the draw states
    std::atomic<bool> _prepared{false};
};

}  // namespace engine
