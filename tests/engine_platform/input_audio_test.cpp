// Latched pointer and keys, sound timing with no device, and chunks made ahead.

#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/system_library.h"
#include "engine/core/time.h"
#include "engine/platform/audio.h"
#include "engine/platform/input.h"

using namespace engine;

namespace {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Install();
        Input::Reset();
        Audio::Install();
        Scenes::Register("Test", [](Scene&) {});
        scene = &Scenes::LoadNow("Test");
    }
    void TearDown() override {
        Engine::Shutdown();
        Input::Reset();
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    void Frame(float dt = 1.0f / 60) { Engine::Tick(dt); }
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(PlatformTest, ClickShorterThanAFrameIsSeenDownThenUp) {
    Input::InjectPointerButton(0, true, {10, 20});
    Input::InjectPointerButton(0, false, {12, 20});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(10, 20));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(12, 20));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // A held drag: down once, held while moving, the delta in pixels.
    Input::InjectPointerButton(0, true, {0, 0});
    Frame();
    Input::InjectPointerMove({5, 7});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MouseDelta(), Vec2(5, 7));
}

TEST_F(PlatformTest, KeysWheelTextAndTheWidgetHook) {
    Input::InjectKey(Key::Escape, true);
    Input::InjectKey(Key::Escape, false);
    Input::InjectKey(Key::Shift, true);
    Input::InjectWheel(1.5f);
    Input::InjectWheel(0, -2);  // a turn to the left adds to the frame's sideways steps alone
    Input::InjectText("가나");
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Shift));
    EXPECT_EQ(Input::WheelDelta(), 1.5f);
    EXPECT_EQ(Input::WheelDeltaX(), -2.0f);
    EXPECT_EQ(Input::TextTyped(), "가나");
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Shift));
    EXPECT_EQ(Input::WheelDelta(), 0.0f);
    EXPECT_EQ(Input::WheelDeltaX(), 0.0f);
    EXPECT_EQ(Input::TextTyped(), "");
    EXPECT_EQ(KeyOf('A'), KeyOf('a'));

    EXPECT_FALSE(Input::IsPointerOverWidget());  // nobody answers yet
    Input::SetWidgetHitQuery([](Vec2 p) { return p.y > 100; });
    Input::InjectPointerMove({0, 150});
    Frame();
    EXPECT_TRUE(Input::IsPointerOverWidget());
    EXPECT_FALSE(Input::IsOverWidget({0, 50}));
    Input::SetWidgetHitQuery(nullptr);
}

// One finger is no pinch; with two, every move scales the frame's ratio by the change of
// their distance, and lifting either of them ends the pinch.
TEST_F(PlatformTest, TwoFingersPinchByTheChangeOfTheirDistance) {
    Input::InjectFinger(7, Input::Touch::Down, {100, 100});
    Input::InjectFinger(7, Input::Touch::Move, {160, 100});
    Frame();
    EXPECT_EQ(Input::PinchRatio(), 1.0f);
    Input::InjectFinger(9, Input::Touch::Down, {160, 200});  // 100 apart
    Input::InjectFinger(9, Input::Touch::Move, {160, 250});  // 150
    Input::InjectFinger(7, Input::Touch::Move, {160, 50});   // 200
    Frame();
    EXPECT_FLOAT_EQ(Input::PinchRatio(), 2.0f);
    EXPECT_FALSE(Input::GetPinchEnded());
    Frame();
    EXPECT_EQ(Input::PinchRatio(), 1.0f);                // nothing moved this frame
    Input::InjectFinger(3, Input::Touch::Move, {0, 0});  // a finger never placed changes nothing
    Input::InjectFinger(9, Input::Touch::Up, {160, 250});
    Frame();
    EXPECT_EQ(Input::PinchRatio(), 1.0f);
    EXPECT_TRUE(Input::GetPinchEnded());
    Input::InjectFinger(7, Input::Touch::Up, {160, 50});  // the last finger ends no pinch
    Frame();
    EXPECT_FALSE(Input::GetPinchEnded());
}

TEST_F(PlatformTest, SoundKeepsItsTimingWithNoDevice) {
    Audio::Open();                              // the dummy driver or none: timing is the same
    std::vector<int16_t> samples(22050, 1000);  // half a second of stereo at 22050 Hz
    auto clip = AudioClip::FromSamples(samples, 22050, 2, "beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-4f);
    EXPECT_EQ(AudioClip::FromMemory({}, "none"), nullptr);
    EXPECT_EQ(AudioClip::Load("no/such.wav"), nullptr);

    auto* source = scene->CreateRoot("Sound")->AddComponent<AudioSource>();
    source->SetVolume(3);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1);
    EXPECT_EQ(source->Volume(), 0.0f);
    source->SetClip(clip);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    for (int i = 0; i < 20; ++i) Frame(0.02f);  // 0.4 s
    EXPECT_TRUE(source->IsPlaying());
    source->Pause();
    for (int i = 0; i < 20; ++i) Frame(0.02f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.4f, 0.03f);
    source->UnPause();
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_FALSE(source->IsPlaying());  // ended at 0.5 s

    // Looping goes on and wraps; application pause stops the clock.
    source->SetLoop(true);
    source->Play();
    for (int i = 0; i < 40; ++i) Frame(0.02f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.3f, 0.03f);
    Audio::PauseAll(true);
    Frame(0.1f);
    EXPECT_NEAR(source->Time(), 0.3f, 0.03f);
    Audio::PauseAll(false);
    Audio::Close();
}

namespace {
// A RIFF WAVE file: its "fmt " chunk, any chunks between, and a "data" chunk that says it
// holds `dataSize` bytes of which `dataBytes` are there.
std::vector<uint8_t> Wave(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                          const std::vector<std::pair<std::string, uint32_t>>& between, uint32_t dataSize,
                          uint32_t dataBytes) {
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) { out.insert(out.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    auto put32 = [&](uint32_t v) { put(&v, 4); };
    auto put16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    put32(0);
    put("WAVEfmt ", 8);
    put32(16);
    put16(format);
    put16(channels);
    put32(rate);
    put32(rate * channels * bits / 8);
    put16(static_cast<uint16_t>(channels * bits / 8));
    put16(bits);
    for (const auto& [id, size] : between) {
        put(id.data(), 4);
        put32(size);
        out.resize(out.size() + size + (size & 1), 0);
    }
    put("data", 4);
    put32(dataSize);
    out.resize(out.size() + dataBytes, 0x11);
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(&out[4], &riff, 4);
    return out;
}
}  // namespace

TEST_F(PlatformTest, AClipIsMeasuredAsItsSamplesAreFromItsHeaderOrTheSamples) {
    // Each file's length as the samples read whole give it, against the clip's own.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"8-bit mono", Wave(1, 1, 8000, 8, {}, 4000, 4000)},
        {"16-bit stereo", Wave(1, 2, 44100, 16, {}, 44100 * 4 / 3, 44100 * 4 / 3)},
        {"32-bit", Wave(1, 2, 48000, 32, {}, 96000, 96000)},
        {"a chunk of odd size before the samples", Wave(1, 2, 22050, 16, {{"LIST", 7}, {"junk", 4}}, 8820, 8820)},
        {"samples cut short of their chunk's size", Wave(1, 1, 22050, 16, {}, 44100, 22050)},
        {"a frame cut in two", Wave(1, 2, 22050, 16, {}, 4002, 4002)},
        {"float samples, measured once read", Wave(3, 1, 16000, 32, {}, 32000, 32000)},
    };
    for (const Case& c : cases) {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(c.file.data(), static_cast<int>(c.file.size())), 1, &spec, &buffer,
                                 &length),
                  nullptr)
            << c.what << ": " << SDL_GetError();
        const float read =
            static_cast<float>(length) / (SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels) / spec.freq;
        SDL_FreeWAV(buffer);
        auto clip = AudioClip::FromMemory(c.file, c.what);
        ASSERT_NE(clip, nullptr) << c.what;
        EXPECT_NEAR(clip->Length(), read, 1e-5f) << c.what;
        EXPECT_GT(clip->Length(), 0) << c.what;
    }
    // A file that is no WAV at all is not measured.
    const std::vector<uint8_t> noise(64, 0x5a);
    auto clip = AudioClip::FromMemory(noise, "noise");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Length(), 0);
}

// A clip of a bundle's bytes keeps those bytes, not a copy of them, for as long as it lives:
// it measures and plays as one made from a copy, after its giver has let them go.
TEST_F(PlatformTest, AClipOfSharedBytesKeepsThemAndNoCopy) {
    EXPECT_EQ(AudioClip::FromShared(nullptr, "none"), nullptr);
    EXPECT_EQ(AudioClip::FromShared(std::make_shared<const std::vector<uint8_t>>(), "empty"), nullptr);
    const std::vector<uint8_t> file = Wave(1, 2, 22050, 16, {}, 44100, 44100);
    auto copied = AudioClip::FromMemory(file, "copied");
    auto bytes = std::make_shared<const std::vector<uint8_t>>(file);
    std::weak_ptr<const std::vector<uint8_t>> given = bytes;
    auto shared = AudioClip::FromShared(std::move(bytes), "shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(given.expired()) << "the clip holds the bytes it was given";
    EXPECT_EQ(given.use_count(), 1) << "and nothing else does";
    EXPECT_FLOAT_EQ(shared->Length(), copied->Length());
    const bool open = Audio::Open();
    if (open) {
        ASSERT_NE(shared->Chunk(), nullptr);
        EXPECT_EQ(static_cast<Mix_Chunk*>(shared->Chunk())->alen, static_cast<Mix_Chunk*>(copied->Chunk())->alen);
    }
    shared.reset();
    copied.reset();
    EXPECT_TRUE(given.expired()) << "they go with the clip";
    if (open) Audio::Close();
}

// A clip of a sound in a file, between other bytes, reads only its own span of the file: it
// measures as a clip of those bytes does, streams as music from the file and plays on a
// channel the same chunk. A sound its header cannot measure is read whole and measured so.
TEST_F(PlatformTest, AClipOfASpanOfAFileMeasuresAndPlaysAsItsBytes) {
    const std::vector<uint8_t> wave = Wave(1, 2, 22050, 16, {{"LIST", 26}}, 44100, 44100);
    const std::vector<uint8_t> floats = Wave(3, 1, 22050, 32, {}, 88200, 88200);
    const std::string path = ::testing::TempDir() + "/mabrel-span-" + std::to_string(getpid()) + ".bin";
    std::vector<uint8_t> file(999, 0x42);
    const uint64_t waveAt = file.size();
    file.insert(file.end(), wave.begin(), wave.end());
    const uint64_t floatsAt = file.size();
    file.insert(file.end(), floats.begin(), floats.end());
    file.insert(file.end(), 777, 0x24);
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(out);
        ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
        std::fclose(out);
    }
    auto open = [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); };
    auto bytes = AudioClip::FromMemory(wave, "bytes");
    auto spanned = AudioClip::FromFile(open(), waveAt, wave.size(), "spanned");
    ASSERT_NE(spanned, nullptr);
    EXPECT_FLOAT_EQ(spanned->Length(), bytes->Length());
    EXPECT_FLOAT_EQ(spanned->Length(), 0.5f);
    // Samples cut short by the span's end count to there, as a file cut short.
    EXPECT_NEAR(AudioClip::FromFile(open(), waveAt, wave.size() - 22050, "cut")->Length(), 0.25f, 1e-4f);
    auto floatBytes = AudioClip::FromMemory(floats, "float bytes");
    auto floatSpan = AudioClip::FromFile(open(), floatsAt, floats.size(), "float span");
    ASSERT_NE(floatSpan, nullptr);
    EXPECT_FLOAT_EQ(floatSpan->Length(), floatBytes->Length());
    EXPECT_NEAR(floatSpan->Length(), 1.0f, 0.01f);
    EXPECT_EQ(AudioClip::FromFile(open(), file.size() - 10, 100, "past the end"), nullptr);
    EXPECT_EQ(AudioClip::FromFile(-1, 0, 100, "no file"), nullptr);
    if (Audio::Open()) {
        Node* node = scene->CreateRoot("Music");
        auto* source = node->AddComponent<AudioSource>();
        source->SetStreamed(true);
        source->SetClip(spanned);
        source->Play();
        EXPECT_NE(spanned->Music(), nullptr) << "the mixer read the header through the span";
        for (int i = 0; i < 10; ++i) Frame(0.02f);
        EXPECT_TRUE(source->IsPlaying());
        source->Stop();
        ASSERT_NE(spanned->Chunk(), nullptr);
        EXPECT_EQ(static_cast<Mix_Chunk*>(spanned->Chunk())->alen, static_cast<Mix_Chunk*>(bytes->Chunk())->alen);
        // The mixer lets the stream go, and with it the file, as the clip goes.
        Engine::DestroyImmediate(node);
        spanned.reset();
        bytes.reset();
        Audio::Close();
    }
    std::remove(path.c_str());
}

TEST_F(PlatformTest, AClipDecodedAheadPlaysTheChunkItMadeAndMayGoWhileItDecodes) {
    if (!Audio::Open()) GTEST_SKIP() << "no mixer: no chunk is made";
    std::vector<int16_t> samples(44100, 1000);  // a second of stereo at 22050 Hz: converted for the device
    auto ahead = AudioClip::FromSamples(samples, 22050, 2, "ahead");
    auto played = AudioClip::FromSamples(samples, 22050, 2, "played");
    ahead->DecodeAhead();
    ahead->DecodeAhead();  // once
    void* chunk = ahead->Chunk();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(ahead->Chunk(), chunk);
    ahead->DecodeAhead();  // made already: nothing
    EXPECT_EQ(ahead->Chunk(), chunk);
    ASSERT_NE(played->Chunk(), nullptr);
    EXPECT_EQ(static_cast<Mix_Chunk*>(chunk)->alen, static_cast<Mix_Chunk*>(played->Chunk())->alen);
    // Dropped before anything plays it: it waits for its chunk and lets it go.
    for (int i = 0; i < 4; ++i) AudioClip::FromSamples(samples, 22050, 2, "dropped")->DecodeAhead();
    auto* source = scene->CreateRoot("Sound")->AddComponent<AudioSource>();
    source->SetClip(ahead);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    Audio::Close();
}

// A player started while its clip's chunk is still being made ahead does not wait for it: it
// plays by its own clock at once, and its channel starts in the first frame that finds the
// chunk made, paused if the player is; one stopped before that never sounds.
TEST_F(PlatformTest, APlayerOfAChunkBeingMadeSoundsOnceItIsMade) {
    if (!Audio::Open()) GTEST_SKIP() << "no mixer: no chunk is made";
    SystemLibrary mixer("libSDL2_mixer-2.0.so.0");
    auto chunkOn = reinterpret_cast<Mix_Chunk* (*)(int)>(mixer.Entry("Mix_GetChunk"));
    auto playingOn = reinterpret_cast<int (*)(int)>(mixer.Entry("Mix_Playing"));
    auto pausedOn = reinterpret_cast<int (*)(int)>(mixer.Entry("Mix_Paused"));
    ASSERT_TRUE(chunkOn && playingOn && pausedOn);
    // Twenty seconds of stereo at 11025 Hz: converted for the device over some milliseconds.
    std::vector<int16_t> samples(11025 * 2 * 20, 1000);
    struct Case {
        const char* name;
        bool pause;  // paused before its chunk is made
        bool stop;   // stopped before its chunk is made
    };
    for (const Case& c : {Case{"played", false, false}, Case{"paused", true, false}, Case{"stopped", false, true}}) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::FromSamples(samples, 11025, 2, c.name);
        auto* source = scene->CreateRoot(c.name)->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetLoop(true);
        clip->DecodeAhead();
        const bool making = clip->ChunkMaking();
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        if (making) EXPECT_EQ(source->Channel(), -1) << "the play waited for the chunk";
        if (c.pause) source->Pause();
        if (c.stop) source->Stop();
        void* chunk = clip->Chunk();  // waits for it
        ASSERT_NE(chunk, nullptr);
        Frame(0.02f);
        if (c.stop) {
            EXPECT_FALSE(source->IsPlaying());
            EXPECT_EQ(source->Channel(), -1);
            for (int channel = 0; channel < 32; ++channel)
                if (playingOn(channel)) EXPECT_NE(chunkOn(channel), chunk) << "a stopped player sounded";
        } else {
            ASSERT_GE(source->Channel(), 0);
            EXPECT_EQ(chunkOn(source->Channel()), chunk);
            EXPECT_EQ(pausedOn(source->Channel()) != 0, c.pause);
            EXPECT_EQ(source->IsPlaying(), !c.pause);
            if (c.pause) {
                source->UnPause();
                EXPECT_EQ(pausedOn(source->Channel()), 0);
            }
        }
        source->Stop();
        Engine::DestroyImmediate(source->GetNode());
    }
    Audio::Close();
}

TEST_F(PlatformTest, AChunkHoldsItsConvertedSoundAndNoMore) {
    if (!Audio::Open()) GTEST_SKIP() << "no mixer: no chunk is made";
    SystemLibrary mixer("libSDL2_mixer-2.0.so.0");
    auto query = reinterpret_cast<int (*)(int*, Uint16*, int*)>(mixer.Entry("Mix_QuerySpec"));
    ASSERT_TRUE(query);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(query(&rate, &format, &channels), 0);
    const size_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<size_t>(channels);
    // Mono at a quarter of the device's rate, made ready ahead and at first play alike: the
    // mixer's conversion works in a buffer many times the sound's size.
    std::vector<int16_t> samples(rate / 4, 1000);  // a second
    for (bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "ahead" : "at first play");
        auto clip = AudioClip::FromSamples(samples, rate / 4, 1, "lap");
        if (ahead) clip->DecodeAhead();
        auto* chunk = static_cast<Mix_Chunk*>(clip->Chunk());
        ASSERT_NE(chunk, nullptr);
        EXPECT_NEAR(static_cast<double>(chunk->alen), static_cast<double>(frameBytes * rate), frameBytes * 64.0);
        EXPECT_LE(malloc_usable_size(chunk->abuf), chunk->alen + 4096);
        // The sound is all there: a steady level to its last frame, in the device's format.
        if (format == AUDIO_S16SYS) {
            const auto* out = reinterpret_cast<const int16_t*>(chunk->abuf);
            const size_t values = chunk->alen / 2;
            for (size_t at : {values / 2, values - 64 * static_cast<size_t>(channels)}) EXPECT_NEAR(out[at], 1000, 20);
        }
    }
    Audio::Close();
}

TEST_F(PlatformTest, TheMusicStreamPlaysOneSourceAtATime) {
    if (!Audio::Open()) GTEST_SKIP() << "no mixer: nothing streams";
    SystemLibrary mixer("libSDL2_mixer-2.0.so.0");  // the mixer's own view of its stream
    auto playing = reinterpret_cast<int (*)()>(mixer.Entry("Mix_PlayingMusic"));
    auto paused = reinterpret_cast<int (*)()>(mixer.Entry("Mix_PausedMusic"));
    auto volume = reinterpret_cast<int (*)(int)>(mixer.Entry("Mix_VolumeMusic"));
    auto channelPaused = reinterpret_cast<int (*)(int)>(mixer.Entry("Mix_Paused"));
    ASSERT_TRUE(playing && paused && volume && channelPaused);
    std::vector<int16_t> samples(22050, 1000);
    auto clip = AudioClip::FromSamples(samples, 22050, 2, "tune");
    Node* firstNode = scene->CreateRoot("First");
    auto* first = firstNode->AddComponent<AudioSource>();
    auto* second = scene->CreateRoot("Second")->AddComponent<AudioSource>();
    for (AudioSource* source : {first, second}) {
        source->SetStreamed(true);
        source->SetClip(clip);
        source->SetLoop(true);
    }
    first->Play();
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_NEAR(first->Time(), 0.2f, 0.03f);

    // The second takes the stream; the first's stop leaves it playing.
    second->Play();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    first->Stop();
    EXPECT_EQ(playing(), 1);
    second->SetVolume(0.5f);
    EXPECT_EQ(volume(-1), 64);
    second->Pause();
    Audio::PauseAll(true);
    Audio::PauseAll(false);  // the source's own pause stands
    EXPECT_EQ(paused(), 1);
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_FALSE(second->IsPlaying());
    second->UnPause();
    EXPECT_EQ(paused(), 0);
    for (int i = 0; i < 20; ++i) Frame(0.02f);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_NEAR(second->Time(), 0.4f, 0.03f);
    Audio::PauseAll(true);  // started during the application's pause: silent until it ends
    second->Play();
    EXPECT_EQ(paused(), 1);
    Audio::PauseAll(false);
    EXPECT_EQ(paused(), 0);

    // A source that goes while it has the stream gives it back.
    first->Play();
    Engine::DestroyImmediate(firstNode);
    EXPECT_EQ(playing(), 0);
    second->Play();
    EXPECT_TRUE(second->IsPlaying());

    // A player on a channel, paused on its own, stays paused through the application's pause.
    auto* effect = scene->CreateRoot("Effect")->AddComponent<AudioSource>();
    effect->SetClip(clip);
    effect->SetLoop(true);
    effect->Play();
    ASSERT_GE(effect->Channel(), 0);
    effect->Pause();
    Audio::PauseAll(true);
    Audio::PauseAll(false);
    EXPECT_EQ(channelPaused(effect->Channel()), 1);
    Audio::PauseAll(true);
    effect->UnPause();  // the application's pause still holds it
    EXPECT_EQ(channelPaused(effect->Channel()), 1);
    Audio::PauseAll(false);
    EXPECT_EQ(channelPaused(effect->Channel()), 0);
    Audio::Close();
    EXPECT_FALSE(second->IsPlaying());
}

// The application opens the device after its first drawn frame: what plays before then
// begins once the opening has ended, its clock running from its own start, and a piece of
// music started meanwhile gives way to a later one as the stream would have it.
TEST_F(PlatformTest, PlayersStartedBeforeTheDeviceOpensBeginOnceItIs) {
    Audio::OpenLater();
    std::vector<int16_t> samples(22050, 1000);
    auto clip = AudioClip::FromSamples(samples, 22050, 2, "tune");
    auto* older = scene->CreateRoot("Older")->AddComponent<AudioSource>();
    auto* music = scene->CreateRoot("Music")->AddComponent<AudioSource>();
    auto* effect = scene->CreateRoot("Effect")->AddComponent<AudioSource>();
    for (AudioSource* source : {older, music}) {
        source->SetStreamed(true);
        source->SetClip(clip);
        source->SetLoop(true);
    }
    effect->SetClip(clip);
    effect->SetLoop(true);
    older->Play();
    music->Play();
    effect->Play();
    EXPECT_FALSE(older->IsPlaying());
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(effect->Time(), 0.2f, 0.03f);
    EXPECT_EQ(effect->Channel(), -1);  // nothing sounds yet

    if (!Audio::Open()) GTEST_SKIP() << "no mixer: nothing sounds";
    SystemLibrary mixer("libSDL2_mixer-2.0.so.0");
    auto playing = reinterpret_cast<int (*)()>(mixer.Entry("Mix_PlayingMusic"));
    ASSERT_TRUE(playing);
    Frame(0.02f);
    EXPECT_EQ(playing(), 1);
    EXPECT_GE(effect->Channel(), 0);
    EXPECT_NEAR(effect->Time(), 0.22f, 0.03f);
    EXPECT_FALSE(older->IsPlaying());
    music->Stop();
    EXPECT_EQ(playing(), 0);
    effect->Stop();
    Audio::Close();
}
