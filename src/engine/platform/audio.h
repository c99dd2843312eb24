#pragma once
// Sound: clips, a music player and effect players, over SDL2_mixer.
//
// A clip plays on a channel from its samples decoded whole, in the device's format, at its
// first play; the music player's clip is decoded as it plays instead, on the mixer's one music
// stream (a minute of music is ten megabytes in the device's format).
//
// Timing never depends on the device: a clip knows its length from its samples, a player
// counts its own play time on the real (unscaled) clock, and IsPlaying, Time and looping
// behave the same whether sound is heard, the device is the dummy one, or opening it failed
// (then nothing is heard). Volumes are clamped to 0..1.

#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

template <class C>
class Type;

class AudioClip {
public:
    // Null when the file is missing or cannot be decoded.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static std::shared_ptr<AudioClip> FromMemory(std::span<const uint8_t> bytes, std::string name = "");
    // The clip keeps these bytes as they are, shared with whoever holds them, not a copy.
    static std::shared_ptr<AudioClip> FromShared(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                 std::string name = "");
    // A sound that lies as it is in a file, `size` bytes from `offset` on, read from the file as
    // it is needed: the music player streams it from there and never holds it whole (the clip
    // reads it all only to play it on a channel). The clip owns `fd` and closes it; null, with
    // `fd` closed, when the bytes cannot be read.
    static std::shared_ptr<AudioClip> FromFile(int fd, uint64_t offset, uint64_t size, std::string name = "");
    // 16-bit signed interleaved samples.
    static std::shared_ptr<AudioClip> FromSamples(std::span<const int16_t> samples, int rate, int channels,
                                                  std::string name = "");
    ~AudioClip();

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }  // seconds

    // ---- player side ---------------------------------------------------------------------
    // The mixer's chunk, made on first use (or by DecodeAhead, waiting for it); null while silent.
    void* Chunk();
    // Starts making the mixer's chunk on a thread of its own, for a clip about to play: the
    // decoding and the conversion to the device's format are then not in the frame that plays
    // it. A player started before they are done sounds from the first frame after (AudioSource).
    // Nothing when the device is not open or the chunk is made.
    void DecodeAhead();
    // The chunk DecodeAhead started is not made yet.
    bool ChunkMaking() const;
    // The mixer's music, read from the encoded sound as it plays; made on first use, null
    // while silent.
    void* Music();

    // A sound's place in a file the clip has open (FromFile).
    struct FileSpan;

private:
    AudioClip() = default;
    // The encoded sound, read from its file first when the clip was made from one.
    const std::vector<uint8_t>* Data();
    std::string _name;
    float _length = 0;
    void* _chunk = nullptr;     // Mix_Chunk, while the device is open
    std::future<void*> _ahead;  // the chunk DecodeAhead is making
    void* _music = nullptr;     // Mix_Music over _data, while the device is open
    // The encoded sound, to make the chunk when the device opens; null for a clip made from a
    // file until a chunk is made of it.
    std::shared_ptr<const std::vector<uint8_t>> _data;
    std::shared_ptr<const FileSpan> _file;  // the place of the sound in its file, or null
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

enum class AudioGroup { Effect, Music };

class Audio {
public:
    // Starts opening the mixer's library and then the device on a thread of their own, once
    // SDL is started. Players started meanwhile begin at the first frame after the opening;
    // Open waits for it. Idempotent.
    static void OpenAhead();
    // Tells that OpenAhead is to come (the application calls it after its first drawn frame):
    // players started until then begin once the opening that follows has ended.
    static void OpenLater();
    // Opens the device (or waits for OpenAhead's opening); false (and silent from then on) on
    // failure, the mixer's library missing included. Idempotent.
    static bool Open();
    static void Close();
    // Pauses every player (application pause) and resumes them.
    static void PauseAll(bool paused);
    // Advances every player's clock (the engine's Animation stage calls it).
    static void Update(float realDelta);
    // Installs the per-frame update into the engine (idempotent).
    static void Install();
};

// One voice playing one clip: a component so that it lives and dies with its node.
// The music player is an AudioSource in the Music group with loop on.
class AudioSource : public Component {
public:
    static void Describe(Type<AudioSource>& type);
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return _clip; }
    void SetClip(AudioClipPtr clip);
    AudioGroup Group() const { return _group; }
    void SetGroup(AudioGroup group);
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    void SetStreamed(bool streamed);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    // Seconds into the clip.
    float Time() const { return _time; }

    void OnDisable() override;

    // ---- audio side -------------------------------------------------------------------------
    void Advance(float realDelta);
    int Channel() const { return _channel; }  // the mixer's channel it sounds on, or -1

private:
    void ApplyVolume();
    // Puts the clip on the music stream or its chunk on a channel (Play, once the device's
    // opening has ended).
    void Begin();
    // Puts the clip's chunk on a channel, paused when the player is.
    void StartChannel();
    bool Streaming() const;  // the music stream plays this source's clip
    AudioClipPtr _clip;
    AudioClipPtr _oneShot;
    AudioGroup _group = AudioGroup::Effect;
    float _volume = 1;
    bool _loop = false;
    bool _streamed = false;
    bool _playing = false;
    bool _paused = false;
    float _time = 0;
    int _channel = -1;
    // Played while its clip's chunk was still being made ahead: the channel starts at the first
    // frame that finds it made, the player's clock running from the play as it always does.
    bool _chunkDue = false;
    // Played while the device was still to be opened: it begins at the first frame after.
    bool _openDue = false;
};

}  // namespace engine
