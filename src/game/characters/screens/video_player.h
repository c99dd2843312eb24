#pragma once
// Plays a video from an address into a render texture, for the screens that show clips.
// The decoding is the device's: it installs a Decoder, which prepares an address and then
// hands out frames. The player reports a prepared video, the end of one, and a failure
// (no decoder, an address it cannot open), each through a callback bound to its owner.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/render_texture.h"

class VideoPlayer : public engine::Component {
public:
    static void Describe(engine::Type<VideoPlayer>& type);

    // The device's side: opens an address, draws the next frame into a target and says
    // whether one came. Null on a device without video.
    class Decoder {
    public:
        virtual ~Decoder() = default;
        virtual bool Open(const std::string& url) = 0;
        // Advances by `seconds`; false once the video has ended.
        virtual bool Advance(float seconds, engine::RenderTexture& target) = 0;
        virtual void Close() = 0;
    };
    // Installed by a device that decodes video. The desktop build has no video library and
    // its content no clip, so none is installed there: every preparation fails, and the
    // screens show no clip button (CanDecode).
    static inline std::function<std::unique_ptr<Decoder>()> s_decoderFactory;
    static bool CanDecode() { return static_cast<bool>(s_decoderFactory); }

    enum class Source { Url };
    Source source = Source::Url;
    std::string url;
    float playbackSpeed = 1;
    engine::RenderTexturePtr targetTexture;

    engine::Callback<> prepareCompleted;
    engine::Callback<> loopPointReached;
    engine::Callback<> errorReceived;

    // Opens `url`; prepareCompleted or errorReceived follows.
    void Prepare();
    void Play() { _playing = _decoder != nullptr; }
    void Stop();
    bool IsPlaying() const { return _playing; }

    void Update() override;
    void OnDestroy() override { Stop(); }

private:
    std::unique_ptr<Decoder> _decoder;
    bool _playing = false;
};
