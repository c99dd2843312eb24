/*
 * Opens an SDL window with an OpenGL ES 3.0 context and drives the engine frame by frame: Step
 * feeds events to Input, works out the time step, ticks the engine and swaps the buffers. Open has
 * to succeed first, since Step returns false without a window. Open also lends the GL context to a
 * worker thread that prepares draw states, and frames go undrawn until TakeBackContext joins it,
 * unless a requested picture waits. With a virtual clock, steps have a fixed length and drawing
 * happens only on request.
 */
#include "engine/platform/application.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/audio.h"
#include "engine/platform/input.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

Application* g_current = nullptr;
constexpr double kLongestStep = 0.25;  // a stall (debugger, window drag) is not replayed

Key MapKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        // The editors' modifiers are the left keys; the right ones are keys of their own.
        case SDLK_LSHIFT: return Key::Shift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::Control;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LALT:
        case SDLK_RALT: return Key::Alt;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SYSREQ:
        case SDLK_PRINTSCREEN: return Key::SysReq;
        default: break;
    }
    // Relies on Key listing F1 to F12 in sequence, as SDL does: F5 is 4 past SDLK_F1, so it
    // becomes Key::F1 + 4.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    // SDL's codes below 128 are the ASCII characters themselves. Keys without a character have far
    // larger codes and end as None unless listed above.
    if (sym > 0 && sym < 128) return KeyOf(static_cast<char>(sym));
    return Key::None;
}

int MapButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

Application::Application(ApplicationConfig config) : _config(std::move(config)) {
    // With no TZ the C library reads the zone file again at every local-time conversion; the
    // archive reader makes one for each entry of a bundle's directory, thousands at a start.
    // Naming the same file once, before any other thread runs, keeps every local time as it
    // was and reads the file once.
    setenv("TZ", ":/etc/localtime", 0);
}

// The order matters: the worker uses the window and the context, so it is joined first, which also
// makes the context current here for the renderer's shutdown. The context then goes before its
// window, and the window before SDL's video.
Application::~Application() {
    TakeBackContext(true);
    Renderer::Shutdown();
    Audio::Close();
    if (_gl) SDL_GL_DeleteContext(_gl);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (g_current == this) g_current = nullptr;
}

Application* Application::Current() { return g_current; }

bool Application::Open() {
    if (_window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("window: {}", SDL_GetError());
        return false;
    }
    // Set before anything else can fail, so the destructor quits the subsystems even when no
    // window or context came.
    _sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Every frame is drawn in order with blending, with no depth test and no stencil: the
    // window needs no depth or stencil buffer (a screen's worth of memory each).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (_config.hidden) flags |= SDL_WINDOW_HIDDEN;
    _window = SDL_CreateWindow(_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _config.width,
                               _config.height, flags);
    if (!_window) {
        Log::Error("window: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 320, 180);
    _gl = SDL_GL_CreateContext(_window);
    if (!_gl) {
        Log::Error("OpenGL ES 3.0 context: {}", SDL_GetError());
        SDL_DestroyWindow(_window);
        // Cleared so that Step sees no window and the destructor doesn't destroy it a second time.
        _window = nullptr;
        return false;
    }
    // A virtual clock doesn't follow real time, so its swaps don't wait for the display.
    SDL_GL_SetSwapInterval(_config.vsync && !_config.virtualClock ? 1 : 0);
    g_current = this;
    Renderer::Init();
    LendContext();
    UpdateScreenSize();
    Input::Install();
    Audio::Install();
    if (_config.audio) Audio::OpenAhead();
    if (_config.virtualClock) {
        Time::SetClock(std::make_unique<VirtualClock>());
        Renderer::SetFrameDrawing(false);
    }
    // Read last, so the time spent opening isn't counted in the first step.
    _lastSeconds = Time::RealtimeNow();
    return true;
}

// Lets a worker thread prepare the draw states while the main thread goes on. A GL context can be
// current on one thread at a time, so it is released here before the worker binds it, and the
// worker releases it again before it reports being done.
void Application::LendContext() {
    if (!Renderer::Ready() || SDL_GL_MakeCurrent(_window, nullptr) != 0) return;
    Renderer::SetContextLent(true);
    _prepared = false;
    try {
        _preparing = std::thread([this] {
            if (SDL_GL_MakeCurrent(_window, _gl) == 0) {
                Renderer::PrepareDrawStates();
                SDL_GL_MakeCurrent(_window, nullptr);
            }
            // Set even when the context couldn't be bound; otherwise a caller that doesn't wait
            // would be told "not yet" forever.
            _prepared = true;
        });
    } catch (const std::system_error& error) {
        // No thread to lend it to: the first frame makes the driver's program, as it would.
        Log::Warning("renderer: no thread to prepare the draw states: {}", error.what());
        SDL_GL_MakeCurrent(_window, _gl);
        Renderer::SetContextLent(false);
    }
}

// Returns true once the context is back with the caller's thread, or was never lent. Without
// `wait` it returns false while the worker is still busy; with it, the join blocks until the
// worker ends.
bool Application::TakeBackContext(bool wait) {
    if (!_preparing.joinable()) return true;
    if (!wait && !_prepared) return false;
    _preparing.join();
    if (SDL_GL_MakeCurrent(_window, _gl) != 0) Log::Error("OpenGL ES context: {}", SDL_GetError());
    Renderer::SetContextLent(false);
    return true;
}

void Application::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    // At least 1 by 1, so a window with no drawable area never gives a zero size.
    Renderer::SetScreenSize(std::max(1, w), std::max(1, h));
}

Vec2 Application::WindowSize() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Application::PumpEvents() {
    // Window points to screen pixels from the bottom left.
    auto toScreen = [this](int x, int y) {
        Vec2 window = WindowSize();
        Vec2 pixels = Renderer::ScreenSize();
        Vec2 scale = window.x > 0 && window.y > 0 ? pixels / window : Vec2(1);
        // The half aims at the point's centre, and y is turned over. With an 800 by 600 window on
        // 1600 by 1200 pixels, the mouse at (0, 0) gives (1, 1199).
        return Vec2((static_cast<float>(x) + 0.5f) * scale.x, pixels.y - (static_cast<float>(y) + 0.5f) * scale.y);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: _quit = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!_minimised) {
                            _minimised = true;
                            Audio::PauseAll(true);
                            Engine::SendPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        // SHOWN and MAXIMIZED also come for windows that weren't minimised; the
                        // flag keeps each resume paired with a pause.
                        if (_minimised) {
                            _minimised = false;
                            Audio::PauseAll(false);
                            Engine::SendPause(false);
                            // Restarts the measure, so the time spent minimised doesn't enter the
                            // next step.
                            _lastSeconds = Time::RealtimeNow();
                        }
                        break;
                    default: break;  // focus changes do not pause
                }
                break;
            case SDL_MOUSEMOTION: Input::InjectPointerMove(toScreen(e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (int b = MapButton(e.button.button); b >= 0)
                    Input::InjectPointerButton(b, e.type == SDL_MOUSEBUTTONDOWN, toScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                // SDL marks a reversed wheel as flipped; the sign undoes it, so scrolling has one
                // direction for the engine.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::InjectWheel(e.wheel.preciseY * flip, e.wheel.preciseX * flip);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A touch screen's fingers, for the pinch (a touchpad's gestures come as the wheel).
                if (SDL_GetTouchDeviceType(e.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
                const Vec2 pixels = Renderer::ScreenSize();
                const Input::Touch phase = e.type == SDL_FINGERDOWN ? Input::Touch::Down
                                           : e.type == SDL_FINGERUP ? Input::Touch::Up
                                                                    : Input::Touch::Move;
                // SDL gives finger positions as fractions from the top left. On a 1000 by 500
                // screen, (0.25, 0.2) becomes (250, 400) from the bottom left.
                Input::InjectFinger(static_cast<int64_t>(e.tfinger.fingerId), phase,
                                    Vec2(e.tfinger.x * pixels.x, (1 - e.tfinger.y) * pixels.y));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key gives one press and one release; typed
                // text comes separately through SDL_TEXTINPUT.
                if (!e.key.repeat) Input::InjectKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT: Input::InjectText(e.text.text); break;
            default: break;
        }
    }
}

bool Application::Step(bool draw) {
    if (!_window) return false;
    PumpEvents();
    if (_quit) {
        Engine::SendQuit();
        return false;
    }
    double step;
    if (_config.virtualClock) {
        step = _config.fixedStep;
        // Advanced before the tick, so code that reads the clock during the frame sees the time
        // that the step leads to. A clock of another kind is left alone.
        if (auto* clock = dynamic_cast<VirtualClock*>(&Time::GetClock())) clock->Advance(step);
    } else {
        if (_minimised) {
            // With a null event SDL leaves what it finds in the queue, so the next PumpEvents
            // still gets the restore. The wait keeps a minimised loop from spinning.
            SDL_WaitEventTimeout(nullptr, 100);  // paused: nothing runs until restored
            return true;
        }
        double now = Time::RealtimeNow();
        // A gap of 0.016 s passes as it is, 3 s becomes 0.25, and a clock that went backwards
        // gives 0.
        step = std::clamp(now - _lastSeconds, 0.0, kLongestStep);
        _lastSeconds = now;
    }
    // In real time each frame asks to be drawn; with a virtual clock only the argument or an
    // earlier request does. The request is used up by this one frame.
    bool drawNow = !_config.virtualClock || draw || _drawRequested;
    _drawRequested = false;
    // A picture asked for waits for the context; any other frame goes on without drawing.
    if (!TakeBackContext(drawNow && _config.virtualClock)) drawNow = false;
    Renderer::SetFrameDrawing(drawNow);
    Engine::Tick(static_cast<float>(step));
    // Swaps only after a drawn frame: in an undrawn one the worker may still hold the context.
    if (drawNow) SDL_GL_SwapWindow(_window);
    return !_quit;
}

void Application::Run() {
    while (Step()) {
    }
}

}  // namespace engine
