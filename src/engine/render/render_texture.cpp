/*
 * Pairs a texture with a framebuffer that is created only when first bound for drawing. The
 * framebuffer's name is valid just for the context generation it was made in, so each use compares
 * the stored generation with the renderer's current one. Resizing drops the framebuffer, and the
 * next BindFramebuffer makes another.
 */
#include "engine/render/render_texture.h"

#include <cstring>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine {

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, TextureFilter filter) {
    std::shared_ptr<RenderTexture> rt(new RenderTexture());
    rt->_width = width;
    rt->_height = height;
    rt->_filter = filter;
    // Until the framebuffer exists the texture is an empty (transparent) picture of the size.
    rt->_texture = Texture::FromPixels(width, height, {}, filter);
    return rt;
}

RenderTexture::~RenderTexture() {
    // After a context change the old number may name a different framebuffer, so it is deleted
    // only within its own generation.
    if (_fbo && Renderer::Ready() && _generation == Renderer::ContextGeneration()) glDeleteFramebuffers(1, &_fbo);
}

void RenderTexture::Resize(int width, int height) {
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    // Discards the old picture; a call with the same size returned above and keeps it.
    _texture->SetPixels(width, height, {});
    if (_fbo && Renderer::Ready() && _generation == Renderer::ContextGeneration()) glDeleteFramebuffers(1, &_fbo);
    _fbo = 0;
}

bool RenderTexture::BindFramebuffer() {
    if (!Renderer::Ready()) return false;
    if (_fbo && _generation != Renderer::ContextGeneration()) _fbo = 0;
    if (!_fbo) {
        _generation = Renderer::ContextGeneration();
        // Must come before the attachment below, which needs the texture's storage and GL name to
        // exist.
        _texture->Bind();  // uploads the empty picture: the colour storage
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->GlName(), 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // The framebuffer stays bound for the caller, even when the result is false.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Image RenderTexture::ReadPixels() const {
    Image image;
    // Gives an empty image until BindFramebuffer has run in the current context; reading never
    // creates the framebuffer.
    if (!Renderer::Ready() || !_fbo || _generation != Renderer::ContextGeneration()) return image;
    image.width = _width;
    image.height = _height;
    image.rgba.resize(static_cast<size_t>(_width) * _height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Drawing into a render texture puts the picture's top at row 0, so no flip is needed.
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // Binds framebuffer 0, not the one bound before, so a caller in the middle of drawing must
    // bind its target again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

}  // namespace engine
