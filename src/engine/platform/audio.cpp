#include "engine/platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/read_at.h"
#include "engine/core/reflect.h"
#include "engine/core/system_library.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr int kChannels = 32;  // the mixer's channels, one a sounding clip

// The mixer is opened at run time (system_library.h): with its decoders' libraries it is a
// tenth of what the loader would bind before `main`. The entries the players call:
// clang-format off
#define MABREL_MIXER_ENTRIES(X) \
    X(Mix_OpenAudio)            \
    X(Mix_CloseAudio)           \
    X(Mix_AllocateChannels)     \
    X(Mix_QuerySpec)            \
    X(Mix_LoadWAV_RW)           \
    X(Mix_FreeChunk)            \
    X(Mix_PlayChannel)          \
    X(Mix_HaltChannel)          \
    X(Mix_Volume)               \
    X(Mix_Pause)                \
    X(Mix_Resume)               \
    X(Mix_GetChunk)             \
    X(Mix_LoadMUS_RW)           \
    X(Mix_FreeMusic)            \
    X(Mix_PlayMusic)            \
    X(Mix_HaltMusic)            \
    X(Mix_VolumeMusic)          \
    X(Mix_PauseMusic)           \
    X(Mix_ResumeMusic)
// clang-format on

MABREL_SYSTEM_ENTRIES(MixerEntries, MABREL_MIXER_ENTRIES);

SystemLibrary& MixerLibrary() {
    static SystemLibrary library("libSDL2_mixer-2.0.so.0");
    return library;
}

// The mixer's entries, once its library is open; `complete` is false when it or one of them
// is missing (then the game runs silent).
const MixerEntries& Mixer() {
    static const MixerEntries entries = [] {
        MixerEntries e = MixerEntries::Read(MixerLibrary());
        if (!e.complete) Log::Error("audio: no mixer: {}", MixerLibrary().Error());
        return e;
    }();
    return entries;
}

// What opening the device came to, on the thread that opened it.
struct Opening {
    bool open = false;
    std::string error;
};

struct State {
    bool open = false;
    bool triedOpen = false;
    bool expected = false;                // OpenLater: the device is to be opened
    std::shared_future<Opening> opening;  // while the device is being opened
    bool paused = false;
    float groups[2] = {1, 1};
    std::vector<AudioSource*> playing;
    AudioSource* streaming = nullptr;  // the source the music stream plays
    int stage = 0;
};

State& S() {
    static State state;
    return state;
}

float& GroupRef(AudioGroup g) { return S().groups[g == AudioGroup::Music ? 1 : 0]; }

// A RIFF WAVE file around 16-bit samples.
std::vector<uint8_t> MakeWav(std::span<const int16_t> samples, int rate, int channels) {
    std::vector<uint8_t> out(44 + samples.size() * 2);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, static_cast<uint32_t>(out.size() - 8));
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<uint16_t>(channels));
    put32(24, static_cast<uint32_t>(rate));
    put32(28, static_cast<uint32_t>(rate * channels * 2));
    put16(32, static_cast<uint16_t>(channels * 2));
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, static_cast<uint32_t>(samples.size() * 2));
    std::memcpy(&out[44], samples.data(), samples.size() * 2);
    return out;
}

// The length in seconds of a WAV file of plain integer samples (8, 16 or 32 bits), from its
// header, the first bytes of a file of `whole` bytes: its "fmt " chunk's rate, channels and
// sample size, and its "data" chunk's size, cut to the bytes there are. 0 for any other file (compressed samples,
// floats, no such chunks): the samples then have to be read to be measured.
float PlainWavLength(std::span<const uint8_t> bytes, uint64_t whole) {
    auto get32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto get16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) return 0;
    uint32_t rate = 0, frameBytes = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = get32(at + 4);
        const size_t body = at + 8;
        const size_t left = bytes.size() - body;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            if (size < 16 || left < 16 || get16(body) != 1) return 0;
            const uint16_t channels = get16(body + 2), bits = get16(body + 14);
            if (channels == 0 || (bits != 8 && bits != 16 && bits != 32)) return 0;
            rate = get32(body + 4);
            frameBytes = bits / 8u * channels;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            if (!rate || !frameBytes) return 0;
            const uint64_t samples = std::min<uint64_t>(size, whole - body) / frameBytes;
            return static_cast<float>(samples) / static_cast<float>(rate);
        }
        if (size > left) return 0;
        at = body + size + (size & 1);
    }
    return 0;
}

// The clip's sound decoded whole into the device's format. The mixer converts it in a buffer
// made for the widest step of the conversion (for a mono clip at a quarter of the device's
// rate, four times the sound it holds once converted) and keeps that buffer: the chunk is cut
// to its sound, and the rest given back.
Mix_Chunk* LoadChunk(const std::vector<uint8_t>& data) {
    Mix_Chunk* chunk = Mixer().Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (chunk && chunk->allocated && chunk->abuf && chunk->alen > 0)
        if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
    return chunk;
}

}  // namespace

// A sound's place in a file the clip has open.
struct AudioClip::FileSpan {
    int fd = -1;
    uint64_t offset = 0, size = 0;
    ~FileSpan() {
        if (fd >= 0) close(fd);
    }
};

namespace {

// A reader of the mixer's over a sound's place in its file, read with pread so that it shares
// no position with anyone; the mixer reads it on its own thread as the music plays.
struct SpanReader {
    std::shared_ptr<const AudioClip::FileSpan> file;
    uint64_t at = 0;
};

SDL_RWops* SpanRWops(std::shared_ptr<const AudioClip::FileSpan> file) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new SpanReader{std::move(file), 0};
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<SpanReader*>(self->hidden.unknown.data1)->file->size);
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        auto* reader = static_cast<SpanReader*>(self->hidden.unknown.data1);
        const auto size = static_cast<Sint64>(reader->file->size);
        Sint64 to = whence == RW_SEEK_SET   ? offset
                    : whence == RW_SEEK_CUR ? static_cast<Sint64>(reader->at) + offset
                                            : size + offset;
        if (to < 0) return SDL_SetError("seek before the sound's start");
        reader->at = static_cast<uint64_t>(std::min(to, size));
        return static_cast<Sint64>(reader->at);
    };
    rw->read = [](SDL_RWops* self, void* out, size_t size, size_t count) -> size_t {
        auto* reader = static_cast<SpanReader*>(self->hidden.unknown.data1);
        if (size == 0) return 0;
        const uint64_t left = reader->file->size - reader->at;
        const size_t items = static_cast<size_t>(std::min<uint64_t>(count, left / size));
        if (items == 0) return 0;
        if (!ReadAt(reader->file->fd, reader->file->offset + reader->at, out, items * size)) return 0;
        reader->at += items * size;
        return items;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* self) -> int {
        delete static_cast<SpanReader*>(self->hidden.unknown.data1);
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

Opening OpenDevice() {
    const MixerEntries& mix = Mixer();
    if (!mix.complete) return {false, MixerLibrary().Error()};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || mix.Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        return {false, SDL_GetError()};
    mix.Mix_AllocateChannels(kChannels);
    return {true, {}};
}

// The device's opening is under way on its thread, or expected and not started yet: a
// player started meanwhile begins once it has ended.
bool OpeningPending() {
    const auto& s = S();
    if (s.opening.valid()) return s.opening.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
    return s.expected && !s.triedOpen;
}

// Whether the device is open. An opening still under way on its thread counts as not open
// unless `wait`; one left to the first use (no thread could start) is done now.
bool Opened(bool wait = false) {
    auto& s = S();
    if (s.opening.valid()) {
        if (!wait && s.opening.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
        const Opening opening = s.opening.get();
        s.opening = {};
        s.open = opening.open;
        if (!opening.open) Log::Warning("audio: no device ({}); running silent", opening.error);
    }
    return s.open;
}

}  // namespace

// ---- Audio -----------------------------------------------------------------------------------

void Audio::OpenAhead() {
    auto& s = S();
    if (s.triedOpen) return;
    s.triedOpen = true;
    // One thread opens the mixer's library and then the device.
    try {
        s.opening = std::async(std::launch::async, OpenDevice).share();
    } catch (const std::system_error&) {
        s.opening = std::async(std::launch::deferred, OpenDevice).share();  // no thread: opened at first use
    }
}

void Audio::OpenLater() { S().expected = true; }

bool Audio::Open() {
    OpenAhead();
    return Opened(true);
}

void Audio::Close() {
    auto& s = S();
    for (AudioSource* source : std::vector(s.playing)) source->Stop();
    if (Opened(true)) Mixer().Mix_CloseAudio();
    s.open = false;
    s.triedOpen = false;
    s.expected = false;
}

void Audio::PauseAll(bool paused) {
    S().paused = paused;
    if (!Opened()) return;
    if (paused) {
        Mixer().Mix_Pause(-1);
        Mixer().Mix_PauseMusic();
    } else {
        // A player paused on its own stays paused.
        std::vector<bool> held(kChannels);
        for (AudioSource* source : S().playing)
            if (source->IsPaused() && source->Channel() >= 0 && source->Channel() < kChannels)
                held[source->Channel()] = true;
        for (int channel = 0; channel < kChannels; ++channel)
            if (!held[channel]) Mixer().Mix_Resume(channel);
        if (S().streaming && !S().streaming->IsPaused()) Mixer().Mix_ResumeMusic();
    }
}

void Audio::Update(float realDelta) {
    if (S().paused) return;
    for (AudioSource* source : std::vector(S().playing)) source->Advance(realDelta);
}

void Audio::Install() {
    if (!S().stage) S().stage = Engine::AddStage(FrameStage::Animation, [] { Update(Time::UnscaledDelta()); });
}

// ---- AudioClip -------------------------------------------------------------------------------

AudioClip::~AudioClip() {
    if (_ahead.valid()) _chunk = _ahead.get();
    if (_chunk && Opened()) Mixer().Mix_FreeChunk(static_cast<Mix_Chunk*>(_chunk));
    if (_music && Opened()) Mixer().Mix_FreeMusic(static_cast<Mix_Music*>(_music));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<const std::vector<uint8_t>>((std::istreambuf_iterator<char>(in)),
                                                              std::istreambuf_iterator<char>());
    auto slash = path.find_last_of('/');
    return FromShared(std::move(bytes), path.substr(slash == std::string::npos ? 0 : slash + 1));
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::span<const uint8_t> bytes, std::string name) {
    if (bytes.empty()) return nullptr;
    return FromShared(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()), std::move(name));
}

std::shared_ptr<AudioClip> AudioClip::FromShared(std::shared_ptr<const std::vector<uint8_t>> data, std::string name) {
    if (!data || data->empty()) return nullptr;
    const std::span<const uint8_t> bytes(*data);
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_data = std::move(data);
    // The length comes from the samples, device or not: from the header alone where it tells
    // it, as it does for the game's own sounds (a piece of music is not read whole for it).
    if (float length = PlainWavLength(bytes, bytes.size()); length > 0) {
        clip->_length = length;
        return clip;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &buffer, &length)) {
        int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        if (frameBytes > 0 && spec.freq > 0) clip->_length = static_cast<float>(length) / frameBytes / spec.freq;
        SDL_FreeWAV(buffer);
    } else if (Opened(true) && clip->Chunk()) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mixer().Mix_QuerySpec(&freq, &format, &channels);
        auto* chunk = static_cast<Mix_Chunk*>(clip->_chunk);
        int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
        if (frameBytes > 0 && freq > 0) clip->_length = static_cast<float>(chunk->alen) / frameBytes / freq;
    } else {
        Log::Warning("audio: {} is not a WAV file and cannot be measured without a device", clip->_name);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(int fd, uint64_t offset, uint64_t size, std::string name) {
    auto file = std::make_shared<FileSpan>();
    file->fd = fd;
    file->offset = offset;
    file->size = size;
    if (fd < 0 || size == 0) return nullptr;
    // A plain WAV file's header tells its length; any other sound is read whole to be measured,
    // as a clip of bytes is.
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, 4096)));
    if (!ReadAt(fd, offset, head.data(), head.size())) return nullptr;
    if (float length = PlainWavLength(head, size); length > 0) {
        std::shared_ptr<AudioClip> clip(new AudioClip());
        clip->_name = std::move(name);
        clip->_length = length;
        clip->_file = std::move(file);
        return clip;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    if (!ReadAt(fd, offset, bytes->data(), bytes->size())) return nullptr;
    return FromShared(std::move(bytes), std::move(name));
}

const std::vector<uint8_t>* AudioClip::Data() {
    if (!_data && _file) {
        auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(_file->size));
        if (!ReadAt(_file->fd, _file->offset, bytes->data(), bytes->size())) return nullptr;
        _data = std::move(bytes);
    }
    return _data.get();
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::span<const int16_t> samples, int rate, int channels,
                                                  std::string name) {
    if (rate <= 0 || channels <= 0) return nullptr;
    return FromMemory(MakeWav(samples, rate, channels), std::move(name));
}

void* AudioClip::Chunk() {
    if (_ahead.valid()) _chunk = _ahead.get();
    if (!_chunk && Opened())
        if (const auto* data = Data()) _chunk = LoadChunk(*data);
    return _chunk;
}

bool AudioClip::ChunkMaking() const {
    return _ahead.valid() && _ahead.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void AudioClip::DecodeAhead() {
    if (_chunk || _ahead.valid() || !Data()) return;
    // The device still opening, the thread waits for it: a chunk is made in its format.
    std::shared_future<Opening> opening;
    if (S().opening.valid() && OpeningPending())
        opening = S().opening;
    else if (!Opened())
        return;
    try {
        // The encoded sound does not change while the clip lives, and the clip waits for this.
        _ahead = std::async(std::launch::async, [this, opening]() -> void* {
            if (opening.valid() && !opening.get().open) return nullptr;
            return LoadChunk(*_data);
        });
    } catch (const std::system_error&) {
        // No thread: the chunk is made when it first plays.
    }
}

void* AudioClip::Music() {
    // The stream reads _data, which lives as long as the music, or the sound's file, which its
    // reader keeps open until the mixer lets it go.
    if (!_music && Opened()) {
        if (_data)
            _music = Mixer().Mix_LoadMUS_RW(SDL_RWFromConstMem(_data->data(), static_cast<int>(_data->size())), 1);
        else if (SDL_RWops* rw = _file ? SpanRWops(_file) : nullptr)
            _music = Mixer().Mix_LoadMUS_RW(rw, 1);
    }
    return _music;
}

// ---- AudioSource -----------------------------------------------------------------------------

void AudioSource::Describe(Type<AudioSource>& type) {
    type.Field("volume", &AudioSource::_volume).Field("loop", &AudioSource::_loop).Field("clip", &AudioSource::_clip);
}

AudioSource::~AudioSource() {
    if (_playing || Streaming()) Stop();
    std::erase(S().playing, this);
}

void AudioSource::SetStreamed(bool streamed) {
    if (streamed == _streamed) return;
    if (_playing) Stop();
    _streamed = streamed;
}

bool AudioSource::Streaming() const { return S().streaming == this; }

void AudioSource::SetClip(AudioClipPtr clip) {
    if (_playing) Stop();
    _clip = std::move(clip);
}

void AudioSource::SetGroup(AudioGroup group) {
    _group = group;
    ApplyVolume();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    if ((_channel < 0 && !Streaming()) || !Opened()) return;
    const int volume = static_cast<int>(std::lround(_volume * GroupRef(_group) * MIX_MAX_VOLUME));
    if (Streaming())
        Mixer().Mix_VolumeMusic(volume);
    else
        Mixer().Mix_Volume(_channel, volume);
}

void AudioSource::Play() {
    if (_playing) Stop();
    if (!_clip) return;
    _playing = true;
    _paused = false;
    _time = 0;
    if (_clip->Length() <= 0 && !_loop) {
        _playing = false;  // nothing to hear: done at once
        return;
    }
    // A piece of music that has not begun yet gives way to this one, as the stream it would
    // have had does.
    if (_streamed)
        for (AudioSource* other : std::vector(S().playing))
            if (other != this && other->_openDue && other->_streamed) other->Stop();
    if (std::find(S().playing.begin(), S().playing.end(), this) == S().playing.end()) S().playing.push_back(this);
    // Started before the device is open: it sounds from the first frame after the opening, its
    // clock running from now, as no one hears.
    _openDue = OpeningPending();
    if (!_openDue) Begin();
}

void AudioSource::Begin() {
    // The stream is one: the source that had it is done.
    if (AudioSource* before = S().streaming; _streamed && before) before->Stop();
    auto* music = _streamed ? static_cast<Mix_Music*>(_clip->Music()) : nullptr;
    if (music) {
        S().streaming = this;
        ApplyVolume();  // before the first samples are mixed
        if (Mixer().Mix_PlayMusic(music, _loop ? -1 : 0) != 0)
            S().streaming = nullptr;
        else if (S().paused || _paused)
            Mixer().Mix_PauseMusic();
    }
    // Not streamed, or a sound the stream cannot read: decoded whole. A frame does not wait for
    // a chunk being made ahead: the sound starts a frame or two late, as no one hears.
    if (!Streaming()) {
        if (_clip->ChunkMaking())
            _chunkDue = true;
        else
            StartChannel();
    }
}

void AudioSource::StartChannel() {
    _chunkDue = false;
    auto* chunk = static_cast<Mix_Chunk*>(_clip->Chunk());
    if (!chunk) return;
    _channel = Mixer().Mix_PlayChannel(-1, chunk, _loop ? -1 : 0);
    ApplyVolume();
    if (_channel >= 0 && _paused) Mixer().Mix_Pause(_channel);
}

void AudioSource::Stop() {
    if (Streaming()) {
        if (Opened()) Mixer().Mix_HaltMusic();
        S().streaming = nullptr;
    }
    if (_channel >= 0 && Opened() && _clip && Mixer().Mix_GetChunk(_channel) == _clip->Chunk())
        Mixer().Mix_HaltChannel(_channel);
    _channel = -1;
    _chunkDue = false;
    _openDue = false;
    _playing = false;
    _paused = false;
    _time = 0;
    std::erase(S().playing, this);
}

void AudioSource::Pause() {
    if (!_playing || _paused) return;
    _paused = true;
    if (Streaming() && Opened()) Mixer().Mix_PauseMusic();
    if (_channel >= 0 && Opened()) Mixer().Mix_Pause(_channel);
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    if (Streaming() && Opened() && !S().paused) Mixer().Mix_ResumeMusic();
    if (_channel >= 0 && Opened() && !S().paused) Mixer().Mix_Resume(_channel);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Advance(float realDelta) {
    if (_openDue && !OpeningPending()) {
        _openDue = false;
        if (_playing && _clip) Begin();
    }
    if (_chunkDue && _clip && !_clip->ChunkMaking()) StartChannel();
    if (!_playing || _paused || !_clip) return;
    _time += realDelta;
    float length = _clip->Length();
    if (_time < length) return;
    if (_loop && length > 0)
        _time = std::fmod(_time, length);
    else if (!_loop)
        Stop();
}

MABREL_COMPONENT(AudioSource)

}  // namespace engine
