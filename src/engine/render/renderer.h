#pragma once
// The batched quad renderer: once a frame (the engine's Draw stage) it lets every camera,
// in depth order, collect the drawables it sees into a draw list, sorts that list, merges
// runs of equal draw state into single draw calls and draws them with OpenGL ES 3.0.
//
// The platform layer (Application) creates the GL context and calls Init; without Init
// nothing is drawn but everything else runs (textures keep their pixels, counters stay 0).
// Screen capture reads back the finished frame; ask for it before the frame's end-of-frame
// routines run (they run after drawing) or read it at once with CaptureNow.

#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;

struct RenderStats {
    int drawCalls = 0;  // glDrawElements calls, passes included
    int quads = 0;      // quads submitted (meshes count their triangles / 2)
    int vertices = 0;
    int items = 0;     // draw list items
    int rebuilds = 0;  // drawables that rebuilt their geometry this frame
    int cameras = 0;
};

class Renderer {
public:
    // Sets up GL objects and hooks the Draw stage. Needs a current GL ES 3.0 context.
    static bool Init();
    static void Shutdown();
    static bool Ready();
    // Counts GL contexts the renderer was set up on; GL names of an older one are stale.
    static int ContextGeneration();

    // Draws one invisible quad in the draw state a frame of the game begins with, into the
    // window's framebuffer, so that the driver makes what it makes for a state at its first
    // draw (a software driver compiles a program for each combination of blend, texture
    // format and sampling) now rather than in the first frame. Runs on whichever thread the
    // context is current on, and changes no pixel and no state a frame relies on.
    static void PrepareDrawStates();
    // While the context is lent to another thread (Application prepares the draw states on
    // one as the game starts), Ready() is false: nothing is uploaded, drawn or read until the
    // context is back, and a frame in between is not drawn. It is lent before any picture has
    // gone up, so that what is let go meanwhile has no name in the context to delete.
    static void SetContextLent(bool lent);

    // The window's drawable size in pixels (set by the platform layer on every resize).
    static void SetScreenSize(int width, int height);
    static Vec2 ScreenSize();

    // Draws one frame now (the Draw stage calls this while frame drawing is on).
    static void RenderFrame();
    // Whether the Draw stage draws (off between requested pictures on a virtual clock).
    static void SetFrameDrawing(bool on);
    static bool FrameDrawing();
    // Draws a camera's items into its target at once (outside the frame: tests, capture).
    static void RenderCamera(Camera& camera);

    // Counters of the last frame.
    static const RenderStats& Stats();
    // Collects and sorts what every camera sees and counts the draw calls that would take,
    // with no GL call: a frame's batching without its rasterising (benchmarks time it).
    static RenderStats Batch();
    // Waits until GL has finished every command given (benchmarks time whole frames).
    static void Finish();

    // The current contents of the window's back buffer, row 0 at the top; empty without GL.
    static Image CaptureNow();
    // Calls `done` with the frame just drawn, right after this frame's drawing.
    static void CaptureAtEndOfFrame(std::function<void(const Image&)> done);

    // Called by drawables that rebuilt their geometry (see Drawable).
    static void CountRebuild();
    // Called when a texture's contents were replaced while geometry pointing into them may
    // already be collected (the glyph atlas, cleared when full, while labels are filled): the
    // camera being collected is collected once more, so that what it gathered before the
    // change is filled again from the new contents.
    static void CollectAgain();
};

}  // namespace engine
