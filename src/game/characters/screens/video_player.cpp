#include "game/characters/screens/video_player.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

void VideoPlayer::Describe(engine::Type<VideoPlayer>& type) {
    type.Field("url", &VideoPlayer::url).Field("playbackSpeed", &VideoPlayer::playbackSpeed);
}
MABREL_COMPONENT(VideoPlayer)

void VideoPlayer::Prepare() {
    Stop();
    std::unique_ptr<Decoder> decoder = s_decoderFactory ? s_decoderFactory() : nullptr;
    if (!decoder || url.empty() || !decoder->Open(url)) {
        engine::Log::Warning("video {} cannot be played here", url);
        if (errorReceived) errorReceived();
        return;
    }
    _decoder = std::move(decoder);
    if (prepareCompleted) prepareCompleted();
}

void VideoPlayer::Stop() {
    _playing = false;
    if (_decoder) _decoder->Close();
    _decoder.reset();
}

void VideoPlayer::Update() {
    if (!_playing || !_decoder || !targetTexture) return;
    if (_decoder->Advance(engine::Time::Delta() * playbackSpeed, *targetTexture)) return;
    Stop();
    if (loopPointReached) loopPointReached();
}
