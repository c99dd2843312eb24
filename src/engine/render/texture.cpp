#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/block_code.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/system_library.h"
#include "engine/core/time.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The picture library is opened at run time (engine/core/system_library.h), as the glyph
// library is: with its decoders' libraries it is a part of what the loader would bind before
// `main`. The start decodes nothing with it (its sheets go up through the strip reader below,
// or are decoded ahead by it), so it is opened by the first picture that needs it, and does
// not hold the loader's lock while the start opens the libraries it does need. The entries
// the pictures call:
// clang-format off
#define MABREL_IMG_ENTRIES(X) \
    X(IMG_Init)               \
    X(IMG_isPNG)              \
    X(IMG_isJPG)              \
    X(IMG_isGIF)              \
    X(IMG_isBMP)              \
    X(IMG_isWEBP)             \
    X(IMG_isSVG)              \
    X(IMG_LoadTyped_RW)       \
    X(IMG_Load)               \
    X(IMG_SavePNG_RW)         \
    X(IMG_SaveJPG_RW)
// clang-format on

MABREL_SYSTEM_ENTRIES(ImgEntries, MABREL_IMG_ENTRIES);

SystemLibrary& ImgLibrary() {
    static SystemLibrary library("libSDL2_image-2.0.so.0");
    return library;
}

// The picture library's entries, initialised once; null when it or one of them is missing
// (then no picture decodes or encodes, and each that would have is blank or empty).
const ImgEntries* Img() {
    static const ImgEntries* entries = [] {
        static const ImgEntries read = ImgEntries::Read(ImgLibrary());
        if (!read.complete) {
            Log::Error("the picture library: {}", ImgLibrary().Error());
            return static_cast<const ImgEntries*>(nullptr);
        }
        read.IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return &read;
    }();
    return entries;
}

// The surface in straight RGBA8 (the decoder's own when it is so already), or null; the
// surface given is taken.
SDL_Surface* AsRgba(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return rgba;
}

// The largest side a picture may claim in its header: what the game draws is far smaller,
// and a damaged header must not make the decoder ask for terabytes.
constexpr uint32_t kMaxDecodedSide = 16384;

uint32_t BigEndian(std::span<const uint8_t> b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + i];
    return v;
}

// The side the header claims, for the formats whose header says it at a fixed place; 0 when
// the header is too short to say.
uint32_t ClaimedSide(std::span<const uint8_t> b, const char* type) {
    const std::string_view kind = type;
    if (kind == "PNG" && b.size() >= 24) return std::max(BigEndian(b, 16, 4), BigEndian(b, 20, 4));
    if (kind == "GIF" && b.size() >= 10) return std::max<uint32_t>(b[6] | b[7] << 8, b[8] | b[9] << 8);
    if (kind == "BMP" && b.size() >= 26) {
        auto side = [&](size_t at) {
            const int32_t v =
                static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
            return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        };
        return std::max(side(18), side(22));
    }
    if (kind == "JPG")
        // The first frame header (SOF0..SOF15 but DHT, JPG and DAC) holds the height and width.
        for (size_t at = 2; at + 9 <= b.size() && b[at] == 0xFF;) {
            const uint8_t marker = b[at + 1];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return std::max(BigEndian(b, at + 5, 2), BigEndian(b, at + 7, 2));
            at += 2 + BigEndian(b, at + 2, 2);
        }
    return 0;
}

SDL_Surface* DecodeSurface(std::span<const uint8_t> bytes) {
    const ImgEntries* img = Img();
    if (!img || bytes.empty()) return nullptr;
    // Only the formats pictures come in, each read by its own decoder: a file of another
    // kind (or none, which the image library would try to read as a headerless format) is no
    // picture of ours.
    SDL_RWops* probe = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const char* type = img->IMG_isPNG(probe)    ? "PNG"
                       : img->IMG_isJPG(probe)  ? "JPG"
                       : img->IMG_isGIF(probe)  ? "GIF"
                       : img->IMG_isBMP(probe)  ? "BMP"
                       : img->IMG_isWEBP(probe) ? "WEBP"
                       : img->IMG_isSVG(probe)  ? "SVG"
                                                : nullptr;
    SDL_RWclose(probe);
    if (!type || ClaimedSide(bytes, type) > kMaxDecodedSide) return nullptr;
    SDL_Surface* surface =
        img->IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, type);
    if (surface && (surface->w > static_cast<int>(kMaxDecodedSide) || surface->h > static_cast<int>(kMaxDecodedSide))) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return AsRgba(surface);
}

// A sheet this big (decoded) goes up in strips of rows as it is read, so that its pixels are
// never held whole beside the context's copy: the town's biggest sheet would otherwise be in
// memory twice while it goes up, and that moment was the game's peak.
constexpr size_t kStripsFrom = size_t{4} << 20;
constexpr size_t kStripBytes = size_t{1} << 20;

struct PngSource {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void ReadPng(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->at) png_error(png, "the picture ends early");
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
}

// Reads a PNG row by row as straight RGBA8 (the decoder's reading of it), a strip of rows at
// a time, into storage the caller hands it: the context's strips as they go up, or pixels
// decoded ahead on a worker thread. A fault stops the reading for good.
class PngRows {
public:
    explicit PngRows(std::span<const uint8_t> bytes) : _source{bytes} {
        _png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        _info = _png ? png_create_info_struct(_png) : nullptr;
    }
    ~PngRows() { png_destroy_read_struct(&_png, _info ? &_info : nullptr, nullptr); }
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // Reads the header: false for a picture of another size than `width` x `height`, an
    // interlaced one or one whose header cannot be read.
    bool Open(int width, int height) {
        if (!_info) return false;
        if (setjmp(png_jmpbuf(_png))) return false;
        png_set_read_fn(_png, &_source, ReadPng);
        // Sheets this big come in bundles whose files matched their hashes: the picture's own
        // checksums of every chunk and of its compressed stream are not summed again (a tenth
        // of its reading). A damaged stream still stops the decoder.
        png_set_crc_action(_png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
        png_set_option(_png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        png_read_info(_png, _info);
        if (png_get_image_width(_png, _info) != static_cast<png_uint_32>(width) ||
            png_get_image_height(_png, _info) != static_cast<png_uint_32>(height) ||
            png_get_interlace_type(_png, _info) != PNG_INTERLACE_NONE)
            return false;
        png_set_expand(_png);  // palettes, small greys and a transparent colour to 8-bit channels
        png_set_strip_16(_png);
        png_set_gray_to_rgb(_png);
        png_set_add_alpha(_png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(_png, _info);
        if (png_get_rowbytes(_png, _info) != static_cast<size_t>(width) * 4) return false;
        _open = true;
        return true;
    }

    // The next `count` rows into `out`, each `stride` bytes after the one before; false
    // once the picture is found damaged (the rows of that strip are then undefined).
    bool Read(uint8_t* out, int count, size_t stride) {
        if (!_open) return false;
        if (setjmp(png_jmpbuf(_png))) {
            _open = false;
            return false;
        }
        for (int r = 0; r < count; ++r) png_read_row(_png, out + static_cast<size_t>(r) * stride, nullptr);
        return true;
    }

private:
    PngSource _source;
    png_structp _png = nullptr;
    png_infop _info = nullptr;
    bool _open = false;
};

int StripRows(int width) {
    return static_cast<int>(std::max<size_t>(1, kStripBytes / (static_cast<size_t>(width) * 4)));
}

// The rows of a strip that is coded in blocks: whole rows of blocks.
int BlockStripRows(int width) {
    const int side = block_code::kSide;
    return std::max(side, StripRows(width) / side * side);
}

// The driver's name of the blocks' format (the alpha's eight levels with the colour's four).
constexpr GLenum kBlocksFormat = 0x83F3;

// The threads that code a strip of blocks as a picture goes up on the main thread.
constexpr int kCodingHelpers = 3;

// Whether the context samples pictures coded in blocks, asked once a context.
bool BlocksSampled() {
    static int asked = -1;
    static bool sampled = false;
    if (asked != Renderer::ContextGeneration()) {
        asked = Renderer::ContextGeneration();
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        sampled = extensions && std::strstr(extensions, "GL_EXT_texture_compression_s3tc") != nullptr;
    }
    return sampled;
}

// Reads the PNG `bytes` of `width` x `height` row by row into the bound texture, in strips.
// False, with nothing uploaded, when its header does not fit (PngRows::Open); rows past a
// fault further on go up blank.
bool UploadPngInStrips(std::span<const uint8_t> bytes, int width, int height) {
    PngRows reader(bytes);
    if (!reader.Open(width, height)) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const int stripRows = StripRows(width);
    std::vector<uint8_t> strip(static_cast<size_t>(stripRows) * rowBytes);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int y = 0; y < height; y += stripRows) {
        const int rows = std::min(stripRows, height - y);
        if (!reader.Read(strip.data(), rows, rowBytes)) std::fill(strip.begin(), strip.end(), uint8_t{0});
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, strip.data());
    }
    return true;
}

Image FromSurface(SDL_Surface* surface) {
    Image image;
    SDL_Surface* rgba = AsRgba(surface);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// An SDL stream that appends to a byte vector, for encoding into memory.
struct VectorStream {
    static SDL_RWops* Open(std::vector<uint8_t>& out) {
        SDL_RWops* rw = SDL_AllocRW();
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->hidden.unknown.data2 = new Sint64(0);
        rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(Bytes(ctx).size()); };
        rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
            Sint64& pos = Pos(ctx);
            Sint64 base = whence == RW_SEEK_SET   ? 0
                          : whence == RW_SEEK_CUR ? pos
                                                  : static_cast<Sint64>(Bytes(ctx).size());
            pos = std::max<Sint64>(0, base + offset);
            return pos;
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
            auto& bytes = Bytes(ctx);
            Sint64& pos = Pos(ctx);
            size_t n = size * count;
            if (bytes.size() < static_cast<size_t>(pos) + n) bytes.resize(static_cast<size_t>(pos) + n);
            std::memcpy(bytes.data() + pos, data, n);
            pos += static_cast<Sint64>(n);
            return count;
        };
        rw->close = [](SDL_RWops* ctx) -> int {
            delete &Pos(ctx);
            SDL_FreeRW(ctx);
            return 0;
        };
        return rw;
    }
    static std::vector<uint8_t>& Bytes(SDL_RWops* ctx) {
        return *static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    }
    static Sint64& Pos(SDL_RWops* ctx) { return *static_cast<Sint64*>(ctx->hidden.unknown.data2); }
};

SDL_Surface* WrapSurface(const Image& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return colors::kClear;
    const uint8_t* p = PixelBytes(x, y);
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

Image Image::Load(const std::string& path) {
    const ImgEntries* img = Img();
    return img ? FromSurface(img->IMG_Load(path.c_str())) : Image{};
}

Image Image::Decode(std::span<const uint8_t> bytes) { return FromSurface(DecodeSurface(bytes)); }

std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> out;
    const ImgEntries* img = Img();
    if (Empty() || !img) return out;
    SDL_Surface* surface = WrapSurface(*this);
    if (!surface) return out;
    if (img->IMG_SavePNG_RW(surface, VectorStream::Open(out), 1) != 0) out.clear();
    SDL_FreeSurface(surface);
    return out;
}

std::vector<uint8_t> Image::EncodeJpg(int quality) const {
    std::vector<uint8_t> out;
    const ImgEntries* img = Img();
    if (Empty() || !img) return out;
    SDL_Surface* surface = WrapSurface(*this);
    if (!surface) return out;
    if (img->IMG_SaveJPG_RW(surface, VectorStream::Open(out), 1, std::clamp(quality, 0, 100)) != 0) out.clear();
    SDL_FreeSurface(surface);
    return out;
}

static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "wb");
    if (!rw) return false;
    bool ok = SDL_RWwrite(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    return SDL_RWclose(rw) == 0 && ok;
}

bool Image::SavePng(const std::string& path) const { return WriteFile(path, EncodePng()); }

Image Image::Crop(int x, int y, int w, int h) const {
    Image out;
    out.width = std::max(0, w);
    out.height = std::max(0, h);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    for (int row = 0; row < out.height; ++row)
        for (int col = 0; col < out.width; ++col) {
            int sx = x + col, sy = y + row;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            std::memcpy(&out.rgba[(static_cast<size_t>(row) * out.width + col) * 4], PixelBytes(sx, sy), 4);
        }
    return out;
}

// ---- decoding ahead ----------------------------------------------------------------------------

namespace {
// Packs `count` RGBA pixels as opaque 5:6:5, rounded to the nearest level.
void ToOpaque16(const uint8_t* rgba, size_t count, uint16_t* out) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + i * 4;
        out[i] = static_cast<uint16_t>((p[0] * 31 + 127) / 255 << 11 | (p[1] * 63 + 127) / 255 << 5 |
                                       (p[2] * 31 + 127) / 255);
    }
}
}  // namespace

namespace {

// Gives pages back to the system on a thread of its own. Unmapping makes every processor that
// runs one of the process's threads drop its cached view of them and waits until each has;
// under load that wait reaches milliseconds, which the main thread, uploading between frames,
// does not spend. Never destroyed: pixels may be let go while the process ends.
class PageReleaser {
public:
    static PageReleaser& Get() {
        static PageReleaser* releaser = new PageReleaser;
        return *releaser;
    }

    void Unmap(void* at, size_t length) {
        {
            std::lock_guard lock(_mutex);
            if (!_started) {
                try {
                    std::thread([this] { Work(); }).detach();
                    _started = true;
                } catch (const std::system_error&) {
                }
            }
            if (_started) {
                _ranges.emplace_back(at, length);
                _wake.notify_one();
                return;
            }
        }
        munmap(at, length);
    }

private:
    void Work() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return !_ranges.empty(); });
            const auto [at, length] = _ranges.front();
            _ranges.pop_front();
            lock.unlock();
            munmap(at, length);
            lock.lock();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::pair<void*, size_t>> _ranges;
    bool _started = false;
};

}  // namespace

// A picture's pixels decoded on a worker thread, row by row, for its texture's first upload.
// They are kept in pages of their own: each strip that has gone up to the context goes back
// to the system at once, so a picture is never held whole beside the context's copy of it.
struct Texture::Ahead {
    Ahead(std::shared_ptr<const std::vector<uint8_t>> picture, int width, int height, bool blocks, bool opaque)
        : encoded(std::move(picture)),
          width(width),
          height(height),
          rowBytes(static_cast<size_t>(width) * (opaque ? 2 : 4)),
          blocks(blocks),
          opaque(opaque) {
        if (blocks) {
            // Coded as it is read: only a strip of pixels at a time, and the blocks whole.
            coded.resize(block_code::CodedSize(width, height));
            return;
        }
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        mapped = (rowBytes * height + page - 1) / page * page;
        void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED) {
            mapped = 0;
            Finish(false);
            return;
        }
        pixels = static_cast<uint8_t*>(at);
    }
    ~Ahead() {
        if (mapped > released) PageReleaser::Get().Unmap(pixels + released, mapped - released);
    }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;

    // On a worker: reads the picture, telling the rows as each strip is in. Rows past a fault
    // stay blank (the pages come zeroed), as they would have gone up.
    // The encoded picture is let go once read.
    void Decode() {
        const auto picture = std::move(encoded);
        PngRows reader(*picture);
        if (!reader.Open(width, height)) return Finish(false);
        {
            std::lock_guard lock(mutex);
            opened = true;
        }
        ready.notify_all();
        if (blocks) return Finish(CodeBlocks(reader));
        const int stripRows = StripRows(width);
        // 5:6:5 rows are read a strip of whole pixels at a time and packed as they come.
        std::vector<uint8_t> strip(opaque ? static_cast<size_t>(stripRows) * width * 4 : 0);
        for (int y = 0; y < height; y += stripRows) {
            if (cancelled.load(std::memory_order_relaxed)) return Finish(false);
            const int rows = std::min(stripRows, height - y);
            if (opaque && reader.Read(strip.data(), rows, static_cast<size_t>(width) * 4)) {
                ToOpaque16(strip.data(), static_cast<size_t>(width) * rows, reinterpret_cast<uint16_t*>(Row(y)));
            } else if (opaque || !reader.Read(Row(y), rows, rowBytes)) {
                std::memset(Row(y), 0, rowBytes * rows);
                break;
            }
            std::lock_guard lock(mutex);
            decodedRows = y + rows;
            ready.notify_all();
        }
        Finish(true);
    }

    // Reads and codes the picture a row of blocks at a time; rows past a fault stay clear
    // (blocks of zeros), as they would have gone up.
    bool CodeBlocks(PngRows& reader) {
        const int stripRows = block_code::kSide;
        const size_t stripBlocks = block_code::CodedSize(width, stripRows);
        std::vector<uint8_t> strip(static_cast<size_t>(stripRows) * rowBytes);
        for (int y = 0; y < height; y += stripRows) {
            if (cancelled.load(std::memory_order_relaxed)) return false;
            const int rows = std::min(stripRows, height - y);
            if (!reader.Read(strip.data(), rows, rowBytes)) break;
            block_code::Code(strip.data(), width, rows, rowBytes, coded.data() + y / stripRows * stripBlocks);
        }
        return true;
    }

    void Finish(bool ok) {
        {
            std::lock_guard lock(mutex);
            finished = true;
            failed = !ok;
            if (ok) decodedRows = height;
        }
        ready.notify_all();
    }

    // On the main thread: waits until the header has been read; false when it could not be
    // (the picture goes the ordinary way then).
    bool WaitOpened() {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return opened || finished; });
        return opened && !(finished && failed);
    }
    // Waits until at least `rows` rows are in (or the decoding ended); the rows in.
    int WaitRows(int rows) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return decodedRows >= rows || finished; });
        return failed ? -1 : decodedRows;
    }

    // Whether every row is in, without waiting.
    bool Done() {
        std::lock_guard lock(mutex);
        return finished && !failed;
    }

    uint8_t* Row(int y) { return pixels + static_cast<size_t>(y) * rowBytes; }
    // Gives the pages wholly before row `y` back to the system.
    void Release(int y) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t upTo = std::min(mapped, static_cast<size_t>(y) * rowBytes / page * page);
        if (upTo <= released) return;
        PageReleaser::Get().Unmap(pixels + released, upTo - released);
        released = upTo;
    }

    std::shared_ptr<const std::vector<uint8_t>> encoded;  // until a worker reads it
    const int width, height;
    const size_t rowBytes;
    const bool blocks;           // coded in blocks on the worker, into `coded`, not decoded
    const bool opaque;           // packed as 5:6:5 pixels on the worker, two bytes each
    std::vector<uint8_t> coded;  // the blocks, whole once finished
    uint8_t* pixels = nullptr;
    size_t mapped = 0, released = 0;
    std::atomic<bool> cancelled{false};
    int64_t scene = 0;  // the scene generation it was asked in
    std::mutex mutex;
    std::condition_variable ready;
    bool opened = false, finished = false, failed = false;
    int decodedRows = 0;
};

namespace {

// The worker threads that decode pictures ahead, in the order asked. A picture whose texture
// has let it go before a worker reached it is skipped; at the process's end the workers
// stop at their next strip.
class AheadDecoder {
public:
    static constexpr int kWorkers = 2;

    static AheadDecoder& Get() {
        static AheadDecoder decoder;
        return decoder;
    }
    ~AheadDecoder() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            for (auto& weak : _queue)
                if (auto job = weak.lock()) job->cancelled = true;
            for (auto& weak : _busy)
                if (auto job = weak.lock()) job->cancelled = true;
        }
        _wake.notify_all();
        for (auto& worker : _workers) worker.join();
    }

    // False when no worker could be started (the picture goes the ordinary way).
    bool Push(const std::shared_ptr<Texture::Ahead>& job) {
        std::lock_guard lock(_mutex);
        if (_stopping) return false;
        try {
            if (_workers.size() < kWorkers) _workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (_workers.empty()) return false;
        }
        _queue.push_back(job);
        _wake.notify_one();
        return true;
    }

private:
    void Work() {
        for (;;) {
            std::shared_ptr<Texture::Ahead> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
                if (_stopping) return;
                job = _queue.front().lock();
                _queue.pop_front();
                if (job) _busy.push_back(job);
            }
            if (!job) continue;
            job->Decode();
            std::lock_guard lock(_mutex);
            std::erase_if(
                _busy, [&](const std::weak_ptr<Texture::Ahead>& busy) { return busy.expired() || busy.lock() == job; });
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::weak_ptr<Texture::Ahead>> _queue;
    std::vector<std::weak_ptr<Texture::Ahead>> _busy;
    std::vector<std::thread> _workers;
    bool _stopping = false;
};

}  // namespace

// ---- Texture ---------------------------------------------------------------------------------

namespace {

// Every texture alive, for ReleaseIdle. Textures may be made and dropped off the main thread.
struct Registry {
    std::mutex mutex;
    std::unordered_set<Texture*> all;
};
Registry& Textures() {
    static Registry* registry = new Registry;  // never destroyed: textures may outlive statics
    return *registry;
}

// The live textures read from encoded pictures, by a hash of the picture's bytes: loaders
// that read one picture each on their own (the widgets' sheet and the board's copy of it)
// get one texture, decoded and uploaded once. A texture given new pixels is no longer that
// picture. Textures may be made off the main thread.
struct Pictures {
    std::mutex mutex;
    std::unordered_map<size_t, std::vector<std::weak_ptr<Texture>>> byKey;
    size_t sweepAt = 64;  // entries past which the expired ones are swept from every hash
};
Pictures& LivePictures() {
    static Pictures* pictures = new Pictures;  // never destroyed: textures may outlive statics
    return *pictures;
}

// What tells pictures apart before their bytes are compared: their size and their length, known
// from a PNG's header and its file without reading the rest (a bundle's eighty sheets are
// measured at every start). Two pictures of one key are the same only when their bytes are.
size_t PictureKey(int width, int height, size_t length) {
    size_t key = std::hash<size_t>{}(length);
    key ^= std::hash<int64_t>{}(static_cast<int64_t>(width) << 32 | static_cast<uint32_t>(height)) +
           0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2);
    return key;
}

}  // namespace

Texture::Texture() {
    std::lock_guard lock(Textures().mutex);
    Textures().all.insert(this);
}

Texture::~Texture() {
    DropAhead();
    {
        std::lock_guard lock(Textures().mutex);
        Textures().all.erase(this);
    }
    if (_gl && _ownsGl && Renderer::Ready() && _generation == Renderer::ContextGeneration()) glDeleteTextures(1, &_gl);
}

int Texture::ReleaseIdle(const std::unordered_set<const Texture*>* drawn) {
    if (!Renderer::Ready()) return 0;
    const int64_t frame = Time::FrameCount();
    int released = 0;
    std::lock_guard lock(Textures().mutex);
    for (Texture* texture : Textures().all) {
        // Pixels decoded ahead for a scene that has come and gone without drawing them.
        if (texture->_ahead && texture->_ahead->scene < Scenes::Generation() - 1) texture->DropAhead();
        // Gone up ahead of the scene that draws them, this one or the one before.
        if (texture->_aheadScene >= Scenes::Generation() - 1) continue;
        if (!texture->FromPicture() || !texture->_ownsGl || !texture->_gl) continue;
        if (texture->_generation != Renderer::ContextGeneration()) continue;
        if (drawn ? drawn->contains(texture) : texture->_boundFrame >= frame - 1) continue;
        glDeleteTextures(1, &texture->_gl);
        texture->_gl = 0;
        texture->_dirty = true;
        ++released;
    }
    return released;
}

namespace {

// The size in a PNG's header, or none when the bytes are no PNG.
bool PngSize(std::span<const uint8_t> bytes, int& width, int& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return false;
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    auto word = [&](size_t at) {
        return static_cast<int64_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    const int64_t w = word(16), h = word(20);
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

namespace {
// The textures with pixels being decoded ahead, so that a frame with none looks at no texture.
std::atomic<int>& AheadCount() {
    static std::atomic<int> count{0};
    return count;
}
}  // namespace

void Texture::DecodeAhead() {
    if (_ahead || !FromPicture() || !_cpu.Empty() || !_ownsGl) return;
    if (_gl && !_dirty && _generation == Renderer::ContextGeneration()) return;  // in the context already
    // Blocks are coded on the worker too, where the context samples them: what goes up then
    // costs the frame that draws it the upload alone.
    const bool blocks = _coding == TextureCoding::Blocks && Renderer::Ready() && BlocksSampled() &&
                        _width <= static_cast<int>(kMaxDecodedSide) && _height <= static_cast<int>(kMaxDecodedSide);
    // Where they cannot be (no context yet, or one without blocks), such a sheet is not read
    // ahead: its pixels would be held whole until a frame draws them, if one does.
    if (_coding == TextureCoding::Blocks && !blocks) return;
    if (blocks && _codedSource) return;  // coded ahead already: read as the sheet goes up
    auto picture = Picture();
    if (!picture) return;
    auto job = std::make_shared<Ahead>(std::move(picture), _width, _height, blocks, _coding == TextureCoding::Opaque16);
    if (!job->pixels && !job->blocks) return;
    job->scene = Scenes::Generation();
    if (!AheadDecoder::Get().Push(job)) return;
    _ahead = std::move(job);
    AheadCount().fetch_add(1);
}

int Texture::UploadDecodedAhead() {
    if (!Renderer::Ready() || AheadCount().load() == 0) return 0;
    int uploaded = 0;
    std::lock_guard lock(Textures().mutex);
    for (Texture* texture : Textures().all) {
        if (!texture->_ahead || !texture->_ahead->Done()) continue;
        const int64_t scene = texture->_ahead->scene;
        texture->Upload();
        texture->_aheadScene = scene;
        ++uploaded;
    }
    return uploaded;
}

void Texture::DropAhead() {
    if (!_ahead) return;
    _ahead->cancelled = true;
    _ahead.reset();
    AheadCount().fetch_sub(1);
}

// Uploads the pixels decoded ahead into the bound texture, each strip as soon as it is in;
// false, with nothing uploaded, when their header could not be read.
bool Texture::UploadAhead() {
    std::shared_ptr<Ahead> ahead = std::move(_ahead);
    AheadCount().fetch_sub(1);
    // Coded for a context that cannot sample blocks, or packed for a texture since given other pixels.
    if (ahead->blocks || ahead->opaque || !ahead->WaitOpened()) return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const int stripRows = StripRows(_width);
    for (int y = 0; y < _height;) {
        const int in = ahead->WaitRows(std::min(y + stripRows, _height));
        if (in < 0) {
            // Stopped half way (the process is ending): what is missing goes up blank.
            ahead->Release(y);
            std::vector<uint8_t> blank(ahead->rowBytes * stripRows, 0);
            for (; y < _height; y += stripRows)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, _width, std::min(stripRows, _height - y), GL_RGBA,
                                GL_UNSIGNED_BYTE, blank.data());
            return true;
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, _width, in - y, GL_RGBA, GL_UNSIGNED_BYTE, ahead->Row(y));
        y = in;
        ahead->Release(y);
    }
    return true;
}

bool Texture::UploadCoded(const std::shared_ptr<const std::vector<uint8_t>>& picture) {
    if (_width > static_cast<int>(kMaxDecodedSide) || _height > static_cast<int>(kMaxDecodedSide)) return false;
    // The picture is read a strip of whole block rows at a time and coded as it comes, so that
    // its pixels are never held whole. Blocks are held until they go up at once (a quarter of
    // the pixels); 5:6:5 rows go up strip by strip.
    const bool blocks = _coding == TextureCoding::Blocks;
    if (blocks && _codedSource && !_ahead) {
        // Coded by the content step from this picture: read and put up as they are.
        if (const auto coded = _codedSource(); coded && coded->size() == block_code::CodedSize(_width, _height)) {
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, kBlocksFormat, _width, _height, 0,
                                   static_cast<GLsizei>(coded->size()), coded->data());
            return true;
        }
        Log::Error("texture {}: its coded blocks cannot be read; coded here", _name);
        _codedSource = nullptr;
        return UploadCoded(picture ? picture : Picture());
    }
    if (std::shared_ptr<Ahead> ahead = _ahead; ahead && ahead->blocks) {
        _ahead.reset();  // taken, not cancelled: the worker finishes the coding
        AheadCount().fetch_sub(1);
        if (ahead->WaitRows(_height) >= 0 && blocks) {
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, kBlocksFormat, _width, _height, 0,
                                   static_cast<GLsizei>(ahead->coded.size()), ahead->coded.data());
            return true;
        }
        // Not coded after all (a damaged header): read here.
        return UploadCoded(Picture());
    }
    const int stripRows = BlockStripRows(_width);
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    const size_t stripBlocks = block_code::CodedSize(_width, stripRows);
    std::vector<uint8_t> coded(blocks ? block_code::CodedSize(_width, _height) : 0);
    std::vector<uint16_t> opaque(blocks ? 0 : static_cast<size_t>(_width) * stripRows);
    if (!blocks) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, _width, _height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    auto code = [&](const uint8_t* rows, int y, int count) {
        if (blocks) {
            block_code::Code(rows, _width, count, rowBytes, coded.data() + y / stripRows * stripBlocks);
            return;
        }
        ToOpaque16(rows, static_cast<size_t>(_width) * count, opaque.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, _width, count, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, opaque.data());
    };
    if (std::shared_ptr<Ahead> ahead = std::move(_ahead)) {
        AheadCount().fetch_sub(1);  // taken, not cancelled: the worker goes on decoding
        if (!ahead->WaitOpened()) return false;
        if (ahead->opaque) {
            // Packed on the worker: each strip goes up as it is in.
            for (int y = 0; y < _height;) {
                const int in = ahead->WaitRows(std::min(y + StripRows(_width), _height));
                if (in < 0) break;  // stopped half way: the rest stays blank
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, _width, in - y, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, ahead->Row(y));
                y = in;
                ahead->Release(y);
            }
            return true;
        }
        for (int y = 0; y < _height; y += stripRows) {
            const int rows = std::min(stripRows, _height - y);
            if (ahead->WaitRows(y + rows) < 0) break;  // stopped half way: the rest stays blank
            code(ahead->Row(y), y, rows);
            ahead->Release(y + rows);
        }
    } else {
        if (!picture) return false;
        PngRows reader(*picture);
        if (!reader.Open(_width, _height)) return false;
        // Blocks are coded on helper threads, a band of block rows each, while the next strip
        // is read: the frame then takes about the reading alone. Two strips are in memory.
        std::vector<uint8_t> strips[2];
        strips[0].resize(static_cast<size_t>(stripRows) * rowBytes);
        if (blocks) strips[1].resize(strips[0].size());
        std::vector<std::future<void>> coding[2];
        auto finish = [](std::vector<std::future<void>>& tasks) {
            for (auto& task : tasks) task.wait();
            tasks.clear();
        };
        int current = 0;
        for (int y = 0; y < _height; y += stripRows) {
            const int rows = std::min(stripRows, _height - y);
            const bool read = reader.Read(strips[current].data(), rows, rowBytes);
            finish(coding[current ^ 1]);
            if (!read) break;  // damaged: the rest stays blank
            if (!blocks) {
                code(strips[current].data(), y, rows);
                continue;
            }
            const int band = (rows + kCodingHelpers * block_code::kSide - 1) / (kCodingHelpers * block_code::kSide) *
                             block_code::kSide;
            for (int from = 0; from < rows; from += band) {
                const uint8_t* in = strips[current].data() + static_cast<size_t>(from) * rowBytes;
                uint8_t* out = coded.data() + block_code::CodedSize(_width, y + from);
                const int count = std::min(band, rows - from);
                const int width = _width;
                try {
                    coding[current].push_back(
                        std::async(std::launch::async, [=] { block_code::Code(in, width, count, rowBytes, out); }));
                } catch (const std::system_error&) {
                    block_code::Code(in, width, count, rowBytes, out);  // no thread to be had: here
                }
            }
            current ^= 1;
        }
        finish(coding[0]);
        finish(coding[1]);
    }
    if (blocks)
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, kBlocksFormat, _width, _height, 0, static_cast<GLsizei>(coded.size()),
                               coded.data());
    return true;
}

TexturePtr Texture::Load(const std::string& path, TextureFilter filter) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<Sint64>(SDL_RWsize(file), 0)));
    const bool read = !bytes.empty() && SDL_RWread(file, bytes.data(), 1, bytes.size()) == bytes.size();
    SDL_RWclose(file);
    if (!read) return nullptr;
    auto texture = FromMemory(bytes, filter);
    if (texture && texture->_name.empty()) texture->_name = path;
    return texture;
}

TexturePtr Texture::FromMemory(std::span<const uint8_t> bytes, TextureFilter filter) {
    return FromPicture(bytes, nullptr, filter);
}

TexturePtr Texture::FromSource(std::span<const uint8_t> bytes, PictureSource source, TextureFilter filter) {
    return FromPicture(bytes, std::move(source), filter);
}

TexturePtr Texture::FromPicture(std::span<const uint8_t> bytes, PictureSource source, TextureFilter filter) {
    int width = 0, height = 0;
    if (!PngSize(bytes, width, height)) {
        Image image = Image::Decode(bytes);
        if (image.Empty()) return nullptr;
        return FromImage(std::move(image), filter);
    }
    std::vector<TexturePtr> seen;  // let go after the lock: the last holder of one may drop it
    std::lock_guard lock(LivePictures().mutex);
    if (TexturePtr same = Shared(width, height, bytes.size(), filter, [bytes] { return bytes; }, seen)) return same;
    std::shared_ptr<const std::vector<uint8_t>> encoded;
    if (!source) encoded = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    return Added(width, height, bytes.size(), filter, std::move(source), std::move(encoded));
}

TexturePtr Texture::FromMeasured(std::span<const uint8_t> head, size_t length, PictureSource source,
                                 TextureFilter filter) {
    int width = 0, height = 0;
    if (!source || !PngSize(head, width, height)) return nullptr;
    // Its bytes are read only when a texture of the same key is alive, to be compared.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    auto read = [&] {
        if (!bytes) bytes = source();
        return bytes ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>();
    };
    std::vector<TexturePtr> seen;
    std::lock_guard lock(LivePictures().mutex);
    if (TexturePtr same = Shared(width, height, length, filter, read, seen)) return same;
    return Added(width, height, length, filter, std::move(source), nullptr);
}

// With the live pictures locked.
TexturePtr Texture::Shared(int width, int height, size_t length, TextureFilter filter,
                           const std::function<std::span<const uint8_t>()>& bytes, std::vector<TexturePtr>& seen) {
    const size_t key = PictureKey(width, height, length);
    auto found = LivePictures().byKey.find(key);
    if (found == LivePictures().byKey.end()) return nullptr;
    for (const auto& live : found->second)
        if (TexturePtr texture = live.lock()) {
            seen.push_back(texture);
            if (texture->_filter != filter || texture->_pictureHash != key) continue;
            if (auto picture = texture->Picture(); picture && picture->size() == length) {
                const auto mine = bytes();
                if (mine.size() == length && std::ranges::equal(*picture, mine)) return texture;
            }
        }
    return nullptr;
}

// With the live pictures locked.
TexturePtr Texture::Added(int width, int height, size_t length, TextureFilter filter, PictureSource source,
                          std::shared_ptr<const std::vector<uint8_t>> encoded) {
    const size_t key = PictureKey(width, height, length);
    auto texture = std::make_shared<Texture>();
    texture->_width = width;
    texture->_height = height;
    texture->_filter = filter;
    texture->_pictureHash = key;
    texture->_source = std::move(source);
    texture->_encoded = std::move(encoded);
    auto& pictures = LivePictures();
    auto& same = pictures.byKey[key];
    std::erase_if(same, [](const std::weak_ptr<Texture>& live) { return live.expired(); });
    same.push_back(texture);
    if (pictures.byKey.size() > pictures.sweepAt) {
        for (auto& [key, live] : pictures.byKey)
            std::erase_if(live, [](const std::weak_ptr<Texture>& one) { return one.expired(); });
        std::erase_if(pictures.byKey, [](const auto& entry) { return entry.second.empty(); });
        pictures.sweepAt = std::max<size_t>(64, 2 * pictures.byKey.size());
    }
    return texture;
}

std::shared_ptr<const std::vector<uint8_t>> Texture::Picture() const {
    if (_encoded || !_source) return _encoded;
    auto picture = _source();
    int width = 0, height = 0;
    if (!picture || !PngSize(*picture, width, height) || width != _width || height != _height) {
        Log::Error("texture {}: its picture can no longer be read", _name);
        return nullptr;
    }
    return picture;
}

bool Texture::Decode() {
    if (!_cpu.Empty()) return true;
    auto picture = Picture();
    if (!picture) return false;
    Image image = Image::Decode(*picture);
    if (image.width != _width || image.height != _height) {
        Log::Error("texture {}: the picture cannot be decoded", _name);
        return false;
    }
    _cpu = std::move(image);
    return true;
}

const Image* Texture::CpuImage() {
    if (_owned) return _owned;
    if (_coverage) return nullptr;
    return Decode() ? &_cpu : nullptr;
}

TexturePtr Texture::FromImage(Image image, TextureFilter filter) {
    auto texture = std::make_shared<Texture>();
    texture->_width = image.width;
    texture->_height = image.height;
    texture->_cpu = std::move(image);
    texture->_filter = filter;
    return texture;
}

TexturePtr Texture::FromPixels(int width, int height, std::span<const uint8_t> rgba, TextureFilter filter) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(rgba.begin(), rgba.end());
    image.rgba.resize(static_cast<size_t>(width) * height * 4, 0);
    return FromImage(std::move(image), filter);
}

TexturePtr Texture::FromOwnedCoverage(const Coverage* coverage, TextureFilter filter) {
    auto texture = std::make_shared<Texture>();
    texture->_coverage = coverage;
    texture->_width = coverage ? coverage->width : 0;
    texture->_height = coverage ? coverage->height : 0;
    texture->_filter = filter;
    return texture;
}

TexturePtr Texture::FromOwnedPixels(const Image* pixels, TextureFilter filter) {
    auto texture = std::make_shared<Texture>();
    texture->_owned = pixels;
    texture->_width = pixels ? pixels->width : 0;
    texture->_height = pixels ? pixels->height : 0;
    texture->_filter = filter;
    return texture;
}

const TexturePtr& Texture::White() {
    static const uint8_t white[4] = {255, 255, 255, 255};
    static TexturePtr texture = [] {
        auto t = FromPixels(1, 1, white, TextureFilter::Point);
        t->SetName("white");
        return t;
    }();
    return texture;
}

void Texture::SetFilter(TextureFilter filter) {
    if (filter == _filter) return;
    _filter = filter;
    _filterDirty = true;
}

void Texture::SetCoding(TextureCoding coding) {
    if (coding == _coding) return;
    _coding = coding;
    _dirty = true;
}

void Texture::SetPixels(int width, int height, std::span<const uint8_t> rgba) {
    DropAhead();
    _encoded.reset();
    _source = nullptr;
    _pictureHash = 0;
    _owned = nullptr;
    _coverage = nullptr;
    _cpu.width = width;
    _cpu.height = height;
    _cpu.rgba.assign(rgba.begin(), rgba.end());
    _cpu.rgba.resize(static_cast<size_t>(width) * height * 4, 0);
    _width = width;
    _height = height;
    _dirty = true;
}

TexturePtr Texture::Wrap(unsigned glName, int width, int height) {
    auto texture = std::make_shared<Texture>();
    texture->_gl = glName;
    texture->_ownsGl = false;
    texture->_width = width;
    texture->_height = height;
    texture->_dirty = false;
    return texture;
}

void Texture::Upload() {
    // The glyph sheet grows within a frame that has drawn from it already: the software
    // driver would finish every draw of the frame so far before its pixels could change.
    // The draws before keep the old texture, which the driver lets go once they are done,
    // and the rest of the frame samples a new one.
    if (_gl && _coverage && _boundFrame == Time::FrameCount() && Renderer::FrameDrawing()) {
        glDeleteTextures(1, &_gl);
        _gl = 0;
    }
    if (!_gl) glGenTextures(1, &_gl);
    glBindTexture(GL_TEXTURE_2D, _gl);
    // The sampling is set before the pixels go up: under the default minifying filter, which
    // reads mipmaps, a driver may make room for a whole chain of them that no texture of ours
    // ever fills.
    const GLint filter = _filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _dirty = false;
    _filterDirty = false;
    _generation = Renderer::ContextGeneration();

    if (_coverage) {
        // White with the coverage as alpha, as the one shader samples every picture. Coverage
        // of another size than the texture's (its owner let it go) uploads blank.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        const bool fits = _coverage->width == _width && _coverage->height == _height &&
                          _coverage->alpha.size() == static_cast<size_t>(_width) * _height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _width, _height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     fits ? _coverage->alpha.data() : nullptr);
        return;
    }
    const bool fromPicture = FromPicture() && _cpu.Empty();
    if (fromPicture && (_coding == TextureCoding::Opaque16 || (_coding == TextureCoding::Blocks && BlocksSampled()))) {
        // Blocks coded ahead are read in place of the picture.
        const bool codedAhead = _coding == TextureCoding::Blocks && _codedSource;
        const auto picture = _ahead || codedAhead ? nullptr : Picture();
        if (UploadCoded(picture)) return;
    }
    if (fromPicture && _ahead && UploadAhead()) return;
    DropAhead();
    const auto picture = fromPicture ? Picture() : nullptr;
    const size_t decodedBytes = static_cast<size_t>(_width) * _height * 4;
    if (picture && decodedBytes >= kStripsFrom && _width <= static_cast<int>(kMaxDecodedSide) &&
        _height <= static_cast<int>(kMaxDecodedSide) && UploadPngInStrips(*picture, _width, _height))
        return;
    // Any other picture is decoded into the decoder's surface and uploaded from there, not
    // copied into the texture's own image: it is in memory twice at most while it goes up (the
    // surface and the context's copy), and once after. One that cannot be decoded is
    // uploaded blank.
    SDL_Surface* decoded = nullptr;
    if (picture) {
        decoded = DecodeSurface(*picture);
        if (decoded && (decoded->w != _width || decoded->h != _height || decoded->pitch != _width * 4)) {
            SDL_FreeSurface(decoded);
            decoded = nullptr;
        }
        if (!decoded) Log::Error("texture {}: the picture cannot be decoded", _name);
    }
    // Owned pixels of another size than the texture's (their owner let them go) upload blank.
    const bool ownedFit =
        _owned && _owned->width == _width && _owned->height == _height && _owned->rgba.size() == decodedBytes;
    const uint8_t* pixels = ownedFit ? _owned->rgba.data() : _cpu.rgba.empty() ? nullptr : _cpu.rgba.data();
    if (decoded) {
        SDL_LockSurface(decoded);
        pixels = static_cast<const uint8_t*>(decoded->pixels);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (decoded) {
        SDL_UnlockSurface(decoded);
        SDL_FreeSurface(decoded);
    }
    if (FromPicture()) _cpu = Image{};  // the context holds the pixels; the picture can give them again
}

unsigned Texture::Bind() {
    if (!Renderer::Ready()) return 0;
    if (_ownsGl && _gl && _generation != Renderer::ContextGeneration()) {
        _gl = 0;  // a name of a context gone
        _dirty = true;
    }
    if (_dirty && _ownsGl) Upload();
    _boundFrame = Time::FrameCount();
    _aheadScene = -1;
    glBindTexture(GL_TEXTURE_2D, _gl);
    if (_filterDirty) {
        GLint f = _filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        _filterDirty = false;
    }
    return _gl;
}

}  // namespace engine
