#pragma once
// Pictures in memory (Image) and on the GPU (Texture).
//
// An Image is straight RGBA8, row 0 at the top. It is what screen capture returns and
// what PNG and JPEG encoding takes. A Texture is shared (std::shared_ptr) by the atlases,
// sprites and widgets that show it; it keeps its pixels until a GL context exists, so
// textures can be made, measured and handed around with nothing drawn (tests, headless
// logic), and it is uploaded on first use by the renderer.
//
// A texture read from an encoded picture (a file or bytes) keeps only the encoded form: its
// size comes from the picture's header, its pixels are decoded when it is first drawn and
// let go once the GL context holds them; a new context (tests make one each) decodes them
// again. A picture whose bytes can be read again where they are kept (a bundle's entry) is
// not even kept encoded: the texture asks its source for them each time it decodes. Pixels given in memory stay in
// memory, once: in the texture, or with an owner that changes them in place. Texture coordinates have (0, 0) at the top
// left of the picture, for images and render textures alike.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the top

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y), y counted from the top, as 0..1 colour.
    Color Pixel(int x, int y) const;
    const uint8_t* PixelBytes(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    // Decodes PNG, JPEG or any format the image library knows; empty on failure.
    static Image Load(const std::string& path);
    static Image Decode(std::span<const uint8_t> bytes);

    // Encodings; empty (or false) on failure. JPEG drops alpha; quality is 0..100.
    std::vector<uint8_t> EncodePng() const;
    std::vector<uint8_t> EncodeJpg(int quality = 90) const;
    bool SavePng(const std::string& path) const;
    // A copy of the rectangle (x, y, w, h), y from the top; parts outside stay transparent.
    Image Crop(int x, int y, int w, int h) const;
};

// A white picture's coverage, one byte a pixel, row 0 at the top: what the glyph sheet
// holds. As a texture it samples as white with this alpha, at a quarter of an RGBA
// picture's memory both here and in the GL context.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;  // width * height

    bool Empty() const { return width <= 0 || height <= 0; }
};

enum class TextureFilter { Point, Linear };

// How a picture is kept in the GL context: as its pixels, four bytes each; coded in blocks of
// 4 x 4 (engine/core/block_code.h) at one byte a pixel, a little lossy, for sheets whose art
// allows it (a driver that cannot sample blocks is given the pixels); or as opaque 5:6:5
// pixels, two bytes each, for an opaque picture whose gradients are soft (a stage backdrop):
// the software driver samples these as fast as whole pixels, where blocks cost it more.
enum class TextureCoding { Pixels, Blocks, Opaque16 };

// Gives a picture's encoded bytes again, from where they are kept; null when they can no longer
// be had. Called on the main thread.
using PictureSource = std::function<std::shared_ptr<const std::vector<uint8_t>>()>;

class Texture {
public:
    // A missing or undecodable file gives null (callers probe optional textures).
    static std::shared_ptr<Texture> Load(const std::string& path, TextureFilter filter = TextureFilter::Linear);
    static std::shared_ptr<Texture> FromMemory(std::span<const uint8_t> bytes,
                                               TextureFilter filter = TextureFilter::Linear);
    // A PNG that `source` gives again when it must be decoded: only its size is kept here. A
    // picture of another kind is decoded now and kept as pixels. Bytes that the source no
    // longer gives, or gives at another size, upload blank.
    static std::shared_ptr<Texture> FromSource(std::span<const uint8_t> bytes, PictureSource source,
                                               TextureFilter filter = TextureFilter::Linear);
    // The same from the picture's first bytes alone (a PNG's header) and its whole length:
    // nothing else of it is read until it is decoded, or shared with a texture of the same
    // picture. Null when the header is no PNG's.
    static std::shared_ptr<Texture> FromMeasured(std::span<const uint8_t> head, size_t length, PictureSource source,
                                                 TextureFilter filter = TextureFilter::Linear);
    static std::shared_ptr<Texture> FromImage(Image image, TextureFilter filter = TextureFilter::Linear);
    // Raw RGBA8 pixels, row 0 at the top.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const uint8_t> rgba,
                                               TextureFilter filter = TextureFilter::Point);
    // Pixels that their owner keeps and changes (the glyph sheet): read at each upload and
    // never copied here. The owner keeps `pixels` alive at one size while the texture lives,
    // and calls MarkChanged after writing to them.
    static std::shared_ptr<Texture> FromOwnedPixels(const Image* pixels, TextureFilter filter = TextureFilter::Linear);
    // The same for coverage (the glyph sheet), kept on the GPU at one byte a pixel; an owner
    // that gives it another size calls CoverageResized.
    static std::shared_ptr<Texture> FromOwnedCoverage(const Coverage* coverage,
                                                      TextureFilter filter = TextureFilter::Linear);
    // A 1x1 white texture, for flat colour.
    static const std::shared_ptr<Texture>& White();

    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    Vec2 Size() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    TextureFilter Filter() const { return _filter; }
    void SetFilter(TextureFilter filter);
    // Only a texture read from an encoded picture is coded in blocks; others keep their pixels.
    // Takes effect at the next upload.
    TextureCoding Coding() const { return _coding; }
    void SetCoding(TextureCoding coding);
    // The picture's blocks as the content step coded them (engine/core/block_code.h), which a
    // context that samples blocks takes as they are, with no pixels in between: a texture
    // coded in blocks whose source gives them at its size uploads those. Without them, or
    // where they are damaged (of another length), the picture is coded as it goes up.
    void SetCodedSource(PictureSource coded) { _codedSource = std::move(coded); }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Replaces the pixels (size may change); uploaded again on next use.
    void SetPixels(int width, int height, std::span<const uint8_t> rgba);
    // The owner's pixels have changed: uploaded again on next use.
    void MarkChanged() { _dirty = true; }
    // The owned coverage was given another size: the texture takes it, and uploads again.
    void CoverageResized() {
        if (_coverage && !_coverage->Empty()) _width = _coverage->width, _height = _coverage->height;
        _dirty = true;
    }
    // The pixels, decoded first for a texture of an encoded picture; null for render textures,
    // wrapped GL textures and coverage (its owner has it), or when the picture cannot be
    // decoded.
    const Image* CpuImage();

    // Starts decoding the picture on a worker thread, for one that the frames to come are
    // known to draw while the main thread has other work first (a scene that is loading, a
    // login waiting on its answers): its first upload then only copies the rows, waiting for
    // those not yet in. Only a PNG not in the context yet is decoded ahead; a picture kept as
    // 5:6:5 pixels is packed so on the worker, at half the memory until it goes up. Its pixels are let
    // go as they go up, when the texture is given other pixels or dies, or at the first frame
    // of the second scene after the one it was asked in, if nothing drew it by then.
    void DecodeAhead();
    bool DecodingAhead() const { return _ahead != nullptr; }
    struct Ahead;  // the pixels of a picture decoded ahead (the texture's source)

    // ---- renderer side ----------------------------------------------------------------
    // Lets the GL context go of every texture read from an encoded picture that was not
    // bound in the frame before this one, or, given `drawn`, that is not among the textures
    // the frame to come draws; each is decoded and uploaded again when next drawn. The
    // renderer calls it on the first frame of a new scene with what that frame draws, so that
    // what only the scene before drew is gone before the new one uploads its own, and what
    // both draw stays. The count let go.
    static int ReleaseIdle(const std::unordered_set<const Texture*>* drawn = nullptr);

    // Uploads every picture whose decoding ahead has ended, at the start of a frame, drawn or
    // not: the frame that first draws them finds them in the context, and their pixels are
    // not held beside that frame's own work. They stay in the context through the next scene
    // change (ReleaseIdle), until drawn. The count uploaded.
    static int UploadDecodedAhead();

    // The GL name, uploading first if needed; 0 when there is no GL context.
    unsigned Bind();
    unsigned GlName() const { return _gl; }
    // A texture that wraps a GL texture owned elsewhere (render textures).
    static std::shared_ptr<Texture> Wrap(unsigned glName, int width, int height);

private:
    friend class RenderTexture;
    void Upload();
    static std::shared_ptr<Texture> FromPicture(std::span<const uint8_t> bytes, PictureSource source,
                                                TextureFilter filter);
    // The live texture of the same picture, or null; `bytes` gives this one's, asked for only when
    // one of the same key is alive.
    static std::shared_ptr<Texture> Shared(int width, int height, size_t length, TextureFilter filter,
                                           const std::function<std::span<const uint8_t>()>& bytes,
                                           std::vector<std::shared_ptr<Texture>>& seen);
    static std::shared_ptr<Texture> Added(int width, int height, size_t length, TextureFilter filter,
                                          PictureSource source, std::shared_ptr<const std::vector<uint8_t>> encoded);
    // Whether the pixels come from an encoded picture, kept or read again.
    bool FromPicture() const { return _encoded || _source; }
    // The encoded picture: the one kept, or the source's when it is of this texture's size.
    std::shared_ptr<const std::vector<uint8_t>> Picture() const;
    // Decodes the encoded picture into the pixels when they are not in memory.
    bool Decode();
    bool UploadAhead();
    // Codes the picture (decoded ahead, or read here) as its coding says into the bound
    // texture; false, with nothing uploaded, when it cannot be read.
    bool UploadCoded(const std::shared_ptr<const std::vector<uint8_t>>& picture);
    void DropAhead();
    std::shared_ptr<Ahead> _ahead;  // the picture's pixels being decoded on a worker thread
    int64_t _aheadScene = -1;       // the scene generation it went up ahead for, until drawn
    Image _cpu;
    const Image* _owned = nullptr;                         // pixels kept by the owner, in place of _cpu
    const Coverage* _coverage = nullptr;                   // or coverage kept by the owner
    std::shared_ptr<const std::vector<uint8_t>> _encoded;  // the picture it was read from, if kept
    PictureSource _source;                                 // gives the picture again, when not kept
    PictureSource _codedSource;                            // gives its blocks coded ahead, if there are
    size_t _pictureHash = 0;                               // of the picture's size and length, for FromMemory's sharing
    int _width = 0;
    int _height = 0;
    TextureFilter _filter = TextureFilter::Linear;
    TextureCoding _coding = TextureCoding::Pixels;
    unsigned _gl = 0;
    bool _ownsGl = true;
    bool _dirty = true;
    bool _filterDirty = true;
    int _generation = 0;  // the GL context the name belongs to
    int64_t _boundFrame = -1;
    std::string _name;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
