#pragma once
// A texture that cameras draw into (a live character shown by a texture widget, the
// colour-matrix pass). Shared by the camera that fills it and whatever shows it; its
// Texture reads with (0, 0) at the top left like any picture. Made at any time; the GL
// objects are created on first use by the renderer.

#include <memory>

#include "engine/render/texture.h"

namespace engine {

class RenderTexture {
public:
    static std::shared_ptr<RenderTexture> Create(int width, int height, TextureFilter filter = TextureFilter::Linear);
    ~RenderTexture();

    int Width() const { return _width; }
    int Height() const { return _height; }
    void Resize(int width, int height);
    // The colour texture, to put on sprites and widgets.
    const TexturePtr& GetTexture() const { return _texture; }
    // Reads the pixels back (row 0 at the top); empty with no GL context.
    Image ReadPixels() const;

    // ---- renderer side ----------------------------------------------------------------
    // Binds the framebuffer, creating it first; false with no GL context.
    bool BindFramebuffer();

private:
    RenderTexture() = default;
    int _width = 0;
    int _height = 0;
    TextureFilter _filter = TextureFilter::Linear;
    TexturePtr _texture;
    unsigned _fbo = 0;
    int _generation = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
