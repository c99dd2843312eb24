#include "local/device/theora_video.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/system_library.h"

namespace local {
namespace {

// The decoder's library and the container's are opened at the first film, not linked: nothing
// before that plays one, and with what they need they are a twentieth of what the loader would
// bind before `main` (engine/core/system_library.h).
// clang-format off
#define MABREL_OGG_ENTRIES(X) \
    X(ogg_sync_init)          \
    X(ogg_sync_clear)         \
    X(ogg_sync_buffer)        \
    X(ogg_sync_wrote)         \
    X(ogg_sync_pageout)       \
    X(ogg_stream_init)        \
    X(ogg_stream_clear)       \
    X(ogg_stream_pagein)      \
    X(ogg_stream_packetout)   \
    X(ogg_stream_packetpeek)  \
    X(ogg_page_bos)           \
    X(ogg_page_serialno)
#define MABREL_THEORA_ENTRIES(X) \
    X(th_info_init)              \
    X(th_info_clear)             \
    X(th_comment_init)           \
    X(th_comment_clear)          \
    X(th_setup_free)             \
    X(th_decode_headerin)        \
    X(th_decode_alloc)           \
    X(th_decode_free)            \
    X(th_decode_packetin)        \
    X(th_decode_ycbcr_out)       \
    X(th_packet_isheader)
// clang-format on

struct TheoraEntries {
#define MABREL_THEORA_ENTRY(name) decltype(&::name) name = nullptr;
    MABREL_OGG_ENTRIES(MABREL_THEORA_ENTRY)
    MABREL_THEORA_ENTRIES(MABREL_THEORA_ENTRY)
#undef MABREL_THEORA_ENTRY
    bool complete = false;
};

// The decoder's entries; `complete` is false when its library or one of them is missing
// (then no film opens, as a damaged one does not).
const TheoraEntries& Theora() {
    static const TheoraEntries entries = [] {
        static engine::SystemLibrary container("libogg.so.0");
        static engine::SystemLibrary decoder("libtheoradec.so.1");
        TheoraEntries e;
        e.complete = true;
#define MABREL_THEORA_ENTRY_OF(library, name)                           \
    e.name = reinterpret_cast<decltype(&::name)>(library.Entry(#name)); \
    e.complete = e.complete && e.name;
#define MABREL_OGG_ENTRY(name) MABREL_THEORA_ENTRY_OF(container, name)
#define MABREL_THEORA_ENTRY(name) MABREL_THEORA_ENTRY_OF(decoder, name)
        MABREL_OGG_ENTRIES(MABREL_OGG_ENTRY)
        MABREL_THEORA_ENTRIES(MABREL_THEORA_ENTRY)
#undef MABREL_THEORA_ENTRY
#undef MABREL_OGG_ENTRY
#undef MABREL_THEORA_ENTRY_OF
        if (!e.complete)
            engine::Log::Error("video: no decoder: {}",
                               container.Error().empty() ? decoder.Error() : container.Error());
        return e;
    }();
    return entries;
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Reads the first Theora stream of an Ogg file held in memory. Pages of other streams are
// skipped; the file's bytes are handed to the page reader in one piece at Open.
class TheoraDecoder : public device::VideoDecoder {
public:
    TheoraDecoder() {
        if (!_t.complete) return;
        _t.ogg_sync_init(&_sync);
        _t.th_info_init(&_info);
        _t.th_comment_init(&_comment);
    }
    ~TheoraDecoder() override {
        if (!_t.complete) return;
        if (_decoder) _t.th_decode_free(_decoder);
        if (_setup) _t.th_setup_free(_setup);
        if (_streamOpen) _t.ogg_stream_clear(&_stream);
        _t.th_comment_clear(&_comment);
        _t.th_info_clear(&_info);
        _t.ogg_sync_clear(&_sync);
    }

    bool Open(std::vector<uint8_t> bytes) override {
        if (!_t.complete || _decoder || bytes.empty()) return false;
        char* buffer = _t.ogg_sync_buffer(&_sync, static_cast<long>(bytes.size()));
        if (!buffer) return false;
        std::memcpy(buffer, bytes.data(), bytes.size());
        _t.ogg_sync_wrote(&_sync, static_cast<long>(bytes.size()));
        // Headers: the three packets at the start of the Theora stream.
        int headers = 0;
        ogg_packet packet;
        while (headers < 3) {
            if (_streamOpen && _t.ogg_stream_packetout(&_stream, &packet) > 0) {
                if (_t.th_decode_headerin(&_info, &_comment, &_setup, &packet) <= 0) return false;
                ++headers;
                continue;
            }
            if (!NextPage()) return false;
        }
        _decoder = _t.th_decode_alloc(&_info, _setup);
        if (!_decoder || _info.fps_denominator == 0 || _info.pic_width == 0 || _info.pic_height == 0) return false;
        return true;
    }

    double FrameRate() const override {
        return _decoder ? static_cast<double>(_info.fps_numerator) / _info.fps_denominator : 0.0;
    }

    bool NextFrame(device::VideoFrame& frame) override {
        if (!_decoder || _ended) return false;
        ogg_packet packet;
        for (;;) {
            int got = _t.ogg_stream_packetout(&_stream, &packet);
            if (got < 0) continue;  // a gap in the stream: read on from the next packet
            if (got == 0) {
                if (!NextPage()) return End();
                continue;
            }
            const int result = _t.th_decode_packetin(_decoder, &packet, nullptr);
            if (result == TH_DUPFRAME && _hasPicture) break;
            if (result == 0) {
                _hasPicture = true;
                break;
            }
            if (result < 0) return End();
        }
        th_ycbcr_buffer planes;
        if (_t.th_decode_ycbcr_out(_decoder, planes) != 0) return End();
        ToRgba(planes, frame);
        return true;
    }

private:
    bool End() {
        _ended = true;
        return false;
    }

    // Reads the next page of the Theora stream (the first stream that begins with a Theora
    // header); false at the end of the bytes.
    bool NextPage() {
        ogg_page page;
        while (_t.ogg_sync_pageout(&_sync, &page) != 0) {
            if (!_streamOpen) {
                if (!_t.ogg_page_bos(&page)) continue;
                ogg_stream_state probe;
                _t.ogg_stream_init(&probe, _t.ogg_page_serialno(&page));
                _t.ogg_stream_pagein(&probe, &page);
                ogg_packet first;
                const bool theora = _t.ogg_stream_packetpeek(&probe, &first) > 0 && _t.th_packet_isheader(&first) &&
                                    first.bytes > 7 && std::memcmp(first.packet + 1, "theora", 6) == 0;
                if (!theora) {
                    _t.ogg_stream_clear(&probe);
                    continue;
                }
                _stream = probe;
                _streamOpen = true;
                return true;
            }
            if (_t.ogg_page_serialno(&page) != _stream.serialno) continue;
            if (_t.ogg_stream_pagein(&_stream, &page) == 0) return true;
        }
        return false;
    }

    // The picture region of the decoded planes, BT.601 studio range to RGB.
    void ToRgba(const th_ycbcr_buffer planes, device::VideoFrame& frame) const {
        const int width = static_cast<int>(_info.pic_width), height = static_cast<int>(_info.pic_height);
        const int left = static_cast<int>(_info.pic_x), top = static_cast<int>(_info.pic_y);
        const int xShift = _info.pixel_fmt == TH_PF_444 ? 0 : 1;
        const int yShift = _info.pixel_fmt == TH_PF_420 ? 1 : 0;
        frame.width = width;
        frame.height = height;
        frame.rgba.resize(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            const unsigned char* luma = planes[0].data + static_cast<ptrdiff_t>(top + y) * planes[0].stride + left;
            const int cy = (top + y) >> yShift;
            const unsigned char* blue = planes[1].data + static_cast<ptrdiff_t>(cy) * planes[1].stride;
            const unsigned char* red = planes[2].data + static_cast<ptrdiff_t>(cy) * planes[2].stride;
            uint8_t* out = frame.rgba.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                const int cx = (left + x) >> xShift;
                const int c = 298 * (luma[x] - 16), d = blue[cx] - 128, e = red[cx] - 128;
                out[0] = Clamp((c + 409 * e + 128) >> 8);
                out[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
                out[2] = Clamp((c + 516 * d + 128) >> 8);
                out[3] = 255;
                out += 4;
            }
        }
    }

    const TheoraEntries& _t = Theora();
    ogg_sync_state _sync{};
    ogg_stream_state _stream{};
    bool _streamOpen = false;
    th_info _info{};
    th_comment _comment{};
    th_setup_info* _setup = nullptr;
    th_dec_ctx* _decoder = nullptr;
    bool _hasPicture = false;
    bool _ended = false;
};

class TheoraVideoService : public device::Video {
public:
    std::unique_ptr<device::VideoDecoder> NewDecoder() override { return std::make_unique<TheoraDecoder>(); }
};

}  // namespace

std::unique_ptr<device::Video> TheoraVideo() { return std::make_unique<TheoraVideoService>(); }

}  // namespace local
