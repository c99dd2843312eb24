/*
 * Loads a video's bytes through the resource manager, decodes them with the device's video service
 * and draws the pictures, scaled, into a render texture. Prepare has to succeed before Play does
 * anything, since Play needs the decoder that the load callback stores. From then on Update
 * compares a clock with the number of pictures shown and pulls the missing ones. Stop drops the
 * decoder, so playing again takes another Prepare.
 */
#include "game/characters/screens/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/content/resource_manager.h"
#include "game/platform/device.h"

void VideoPlayer::Describe(engine::Type<VideoPlayer>& type) {
    type.Field("url", &VideoPlayer::url).Field("playbackSpeed", &VideoPlayer::playbackSpeed);
}
MABREL_COMPONENT(VideoPlayer)

VideoPlayer::VideoPlayer() : _frame(std::make_unique<device::VideoFrame>()) {}
// Defined here because the header only forward-declares the decoder and frame types, and
// unique_ptr needs them complete to delete them.
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::CanDecode() { return device::Get().video != nullptr; }

void VideoPlayer::Prepare() {
    Stop();
    const int preparing = ++_preparing;
    if (!CanDecode() || url.empty()) return Fail();
    engine::Ref<VideoPlayer> self(this);
    // The bundles know their assets by file name.
    ResourceManager::LoadAsync(engine::FileNameOf(url), [self, preparing](std::shared_ptr<const engine::Bytes> bytes) {
        VideoPlayer* player = self.Get();
        if (!player || preparing != player->_preparing) return;  // gone, or asked again since
        device::Video* video = device::Get().video.get();
        std::unique_ptr<device::VideoDecoder> decoder = video ? video->NewDecoder() : nullptr;
        // A decoder is kept only once it has opened with a positive frame rate, so Update can rely
        // on `_rate` whenever `_decoder` is set.
        if (!bytes || !decoder || !decoder->Open(std::vector<uint8_t>(bytes->begin(), bytes->end())) ||
            decoder->FrameRate() <= 0)
            return player->Fail();
        player->_decoder = std::move(decoder);
        player->_rate = player->_decoder->FrameRate();
        if (player->prepareCompleted) player->prepareCompleted();
    });
}

void VideoPlayer::Fail() {
    engine::Log::Warning("video {} cannot be played here", url);
    if (errorReceived) errorReceived();
}

void VideoPlayer::Play() {
    if (!_decoder || _playing) return;
    _playing = true;
    _clock = 0;
    _shown = 0;
    if (!ShowNext()) {
        Stop();
        if (loopPointReached) loopPointReached();
    }
}

// Leaves `_shown` and the target's last picture as they are; ReleaseTarget clears the latter.
void VideoPlayer::Stop() {
    ++_preparing;  // an answer still on its way is for nobody now
    _playing = false;
    _decoder.reset();
}

void VideoPlayer::ReleaseTarget() {
    _fitted.clear();
    _fitted.shrink_to_fit();
    if (targetTexture) targetTexture->GetTexture()->SetPixels(targetTexture->Width(), targetTexture->Height(), {});
}

// Picture n stands from n / rate seconds on; a slow frame skips the pictures it passed.
void VideoPlayer::Update() {
    if (!_playing || !_decoder) return;
    // A negative speed counts as zero, which holds the current picture.
    _clock += engine::Time::Delta() * std::max(0.0f, playbackSpeed);
    // At 25 pictures a second and a clock of 0.1 s, floor(2.5) + 1 makes three pictures due.
    const int due = static_cast<int>(std::floor(_clock * _rate)) + 1;
    bool ended = false;
    bool fresh = false;
    while (_shown < due) {
        if (!_decoder->NextFrame(*_frame)) {
            ended = true;
            break;
        }
        ++_shown;
        fresh = true;
    }
    // Only the newest decoded picture is uploaded, also when the video ended in this same frame.
    if (fresh) Upload();
    if (!ended) return;
    // Stopping comes before the callback, so a handler may call Prepare for another video without
    // this Stop cancelling it.
    Stop();
    if (loopPointReached) loopPointReached();
}

bool VideoPlayer::ShowNext() {
    if (!_decoder->NextFrame(*_frame)) return false;
    ++_shown;
    Upload();
    return true;
}

// Fits the picture into the target, centred and letterboxed (bilinear), and hands it to the
// texture.
void VideoPlayer::Upload() {
    // Without a target the pictures still decode and count, so the end is reported all the same.
    if (!targetTexture || _frame->width <= 0 || _frame->height <= 0) return;
    const int tw = targetTexture->Width(), th = targetTexture->Height();
    if (tw <= 0 || th <= 0) return;
    const int fw = _frame->width, fh = _frame->height;
    // The smaller ratio makes both sides fit: 640x360 into 320x320 gives 0.5, a 320x180 picture
    // with 70 rows above and below.
    const double scale = std::min(static_cast<double>(tw) / fw, static_cast<double>(th) / fh);
    const int w = std::clamp(static_cast<int>(fw * scale), 1, tw), h = std::clamp(static_cast<int>(fh * scale), 1, th);
    const int left = (tw - w) / 2, top = (th - h) / 2;
    _fitted.assign(static_cast<size_t>(tw) * th * 4, 0);
    for (size_t i = 3; i < _fitted.size(); i += 4) _fitted[i] = 255;  // black bars
    // Source positions in 1/256 pixels, sampled at pixel centres.
    struct Tap {
        int at, next, weight;
    };
    auto taps = [scale](int count, int size) {
        std::vector<Tap> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Doubling 4 pixels to 8, output 1 maps to 0.25: pixels 0 and 1, weight 64. The clamp
            // keeps outputs 0 and 7 on the edge pixels.
            const double p = std::clamp((i + 0.5) / scale - 0.5, 0.0, size - 1.0);
            const int at = static_cast<int>(p);
            out[static_cast<size_t>(i)] = {at, std::min(size - 1, at + 1), static_cast<int>((p - at) * 256)};
        }
        return out;
    };
    const std::vector<Tap> xs = taps(w, fw), ys = taps(h, fh);
    const uint8_t* pixels = _frame->rgba.data();
    for (int y = 0; y < h; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        const uint8_t* row0 = pixels + static_cast<size_t>(ty.at) * fw * 4;
        const uint8_t* row1 = pixels + static_cast<size_t>(ty.next) * fw * 4;
        uint8_t* to = _fitted.data() + (static_cast<size_t>(top + y) * tw + left) * 4;
        for (int x = 0; x < w; ++x, to += 4) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            for (int c = 0; c < 3; ++c) {
                const int a = row0[tx.at * 4 + c] * (256 - tx.weight) + row0[tx.next * 4 + c] * tx.weight;
                const int b = row1[tx.at * 4 + c] * (256 - tx.weight) + row1[tx.next * 4 + c] * tx.weight;
                // Each pass's weights sum to 256, so the two together scale by 65536, which the
                // shift removes.
                to[c] = static_cast<uint8_t>((a * (256 - ty.weight) + b * ty.weight) >> 16);
            }
        }
    }
    targetTexture->GetTexture()->SetPixels(tw, th, _fitted);
}
