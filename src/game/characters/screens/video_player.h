#pragma once
// Plays a video from an address into a render texture, for the screens that show clips.
// The address names a content asset ("Assets/AssetBundles/Movies/friend_kobble.ogv"), read
// through the game's bundles as any other content; the decoding is the device's video
// service (game/platform/device.h). The player reports a prepared video, the end of one, and
// a failure (no video service, an address the content lacks, bytes the device cannot
// decode), each through a callback bound to its owner.
//
// Pictures follow the video's own rate times `playbackSpeed`, on the engine's frame clock;
// each is fitted into the target (letterboxed, its aspect kept).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/render_texture.h"

namespace device {
class VideoDecoder;
struct VideoFrame;
}  // namespace device

class VideoPlayer : public engine::Component {
public:
    static void Describe(engine::Type<VideoPlayer>& type);
    VideoPlayer();
    ~VideoPlayer() override;

    // Whether the device decodes video at all.
    static bool CanDecode();

    enum class Source { Url };
    Source source = Source::Url;
    std::string url;
    float playbackSpeed = 1;
    engine::RenderTexturePtr targetTexture;

    engine::Callback<> prepareCompleted;
    engine::Callback<> loopPointReached;
    engine::Callback<> errorReceived;

    // Reads and opens `url`; prepareCompleted or errorReceived follows, on a later frame.
    void Prepare();
    // Starts a prepared video with its first picture.
    void Play();
    void Stop();
    bool IsPlaying() const { return _playing; }
    // Pictures put into the target since the last Play.
    int FramesShown() const { return _shown; }
    // Lets the target's pictures go: it shows nothing until the next video plays.
    void ReleaseTarget();

    void Update() override;
    void OnDestroy() override { Stop(); }

private:
    void Fail();
    bool ShowNext();
    void Upload();

    std::unique_ptr<device::VideoDecoder> _decoder;
    std::unique_ptr<device::VideoFrame> _frame;
    std::vector<uint8_t> _fitted;
    bool _playing = false;
    int _preparing = 0;  // the preparation an answer belongs to
    double _clock = 0;   // seconds of the video played
    double _rate = 0;
    int _shown = 0;
};
