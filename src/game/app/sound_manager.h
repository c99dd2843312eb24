#pragma once
// The one player of every sound of the game: the background music, one voice at a time,
// short effects from a pool of players, the town's looping environment sounds, and the
// built-in button sound that works before any content bundle is loaded.
//
// The common root makes it once and calls Init; it lives for the whole process. Loudness is
// not a slider: the two sound options ("BGMSound", "EffSound") hold 0 or 1 and that is the
// volume. Sounds are named by asset name; a name that our content spells differently is
// looked up through a small table of aliases. With no sound device everything runs the
// same and nothing is heard (the engine's players count time on their own).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/platform/audio.h"
#include "game/core/pools.h"
#include "game/core/sound.h"

// It is the player behind the foundation's Sound calls from its Awake to its destruction.
class SoundManager : public engine::Component, public Sound::Player {
public:
    static void Describe(engine::Type<SoundManager>& type);
    // The instance set at creation; logs "instance is null" when there is none.
    static SoundManager* instance();
    static bool Exists() { return static_cast<bool>(_instance); }

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Builds the music, voice and effect players and the pool of ten effect players.
    void Init();
    // Drops every cached clip and refills the pool with fresh players.
    void Clear();

    // ---- effects ---------------------------------------------------------------------------
    // Plays an effect (or a voice on the single voice player). With `bDoNotDuplicate` the same
    // name is refused for 0.2 seconds. A one-shot effect goes back to the pool by itself.
    engine::AudioSource* PlayEffSound(const std::string& strEffName, bool bDoNotDuplicate = false, bool bLoop = false,
                                      bool bVoice = false);
    engine::AudioSource* GetEffSound(const std::string& strEffName, bool voice);
    // A looping effect at the music volume, owned by the caller until it hands it back.
    engine::AudioSource* PlayEnvironmentSound(const std::string& strEffName);
    // Finds an effect that is about to play and starts making it ready for the mixer on a
    // thread of its own (engine::AudioClip::DecodeAhead), so that its first play does not.
    void PrepareEffSound(const std::string& strEffName);
    void ReturnObject(engine::Node* obj, float fWaitSeconds, std::function<void()> next = nullptr);
    engine::Routine _ReturnObject(engine::Ref<engine::Node> obj, float fWaitSeconds);
    void PlayDefaultButton();
    // Stops every effect of that name still sounding; a looping one goes back to the pool.
    void StopEffSound(const std::string& strEffName);

    // ---- Sound::Player ---------------------------------------------------------------------
    void PlayEffect(const std::string& name, bool doNotDuplicate) override { PlayEffSound(name, doNotDuplicate); }
    void LoopEffect(const std::string& name) override { PlayEffSound(name, false, true); }
    void StopEffect(const std::string& name) override { StopEffSound(name); }
    void PlayMusic(const std::string& name, bool loop, float fadeOut, float fadeIn) override;
    void FadeOutMusic(float seconds) override { PlayBGMFadeOut(seconds); }

    // ---- music -----------------------------------------------------------------------------
    void PlayBGMSound(const std::string& strBGMName, bool loop = true);
    void PlayBGMFadeInOut(const std::string& strBGMName, float fFadeOutTime, float fFadeInTime);
    void PlayBGMFadeOut(float fFadeOutTime);
    void PlayBGMFadeIn(float fFadeInTime);
    engine::Routine BGMFadeOut(float FadeTime);
    engine::Routine BGMFadeIn(float FadeTime);
    engine::Routine FadeOut(engine::Ref<engine::AudioSource> audioSource, float FadeTime);
    engine::Routine FadeIn(engine::Ref<engine::AudioSource> audioSource, float FadeTime);

    // ---- volumes ---------------------------------------------------------------------------
    void SetBGMVolume(float fVolume);
    // Reads the music option again.
    float GetBGMVolume();
    void SetEffVolume(float fVolume) { m_fEffVolume = fVolume; }
    float GetEffVolume() const { return m_fEffVolume; }

    const std::string& CurrentBGM() const { return m_CurrentBGM; }
    engine::AudioSource* BGMAudioSource() const { return _bgm.Get(); }
    engine::AudioSource* VoiceAudioSource() const { return _voice.Get(); }
    GameObjectPool* EffectPool() const { return EffectGameObjPool.Get(); }

    // Finds a clip by asset name (bundles, then built-in "Audio/"); replaceable in tests.
    static inline std::function<std::shared_ptr<engine::AudioClip>(const std::string& file)> s_loadAsset;

    static constexpr int kPoolSize = 10;
    static constexpr float kNoRepeatSeconds = 0.2f;
    static inline const char* const kPoolKey = "SoundEffect";

    float m_fBGMVolume = 1;
    float m_fEffVolume = 1;

private:
    std::shared_ptr<engine::AudioClip> LoadClip(const std::string& file) const;
    std::shared_ptr<engine::AudioClip> FindEffectClip(const std::string& name);
    std::shared_ptr<engine::AudioClip> FindMusicClip(const std::string& name) const;
    engine::Routine SwitchMusic(std::string name, float fadeOut, float fadeIn);
    void StopFades();
    void StartFade(engine::Routine routine);
    float OptionVolume(int option) const;

    static inline engine::Ref<SoundManager> _instance;

    engine::Ref<engine::AudioSource> _bgm;
    engine::Ref<engine::AudioSource> _voice;
    engine::Ref<engine::AudioSource> _defualtEff;
    engine::Ref<engine::Node> objEffectSoundSource;
    engine::Ref<GameObjectPool> EffectGameObjPool;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> m_dicAudioClipDic;
    std::vector<std::string> lstPlayClip;
    // The effect players started, by the name they play, until they stop or are reused.
    std::vector<std::pair<std::string, engine::Ref<engine::AudioSource>>> _sounding;
    std::vector<engine::RoutineHandle> _fades;
    std::string m_CurrentBGM;
    std::string _lastEffect;
};

// A sound cue driven by an animation: its `trigger` value is keyed in a clip, and the whole
// part of it is kept in `_trigger` each frame.
class SoundTrigger : public engine::Component {
public:
    static void Describe(engine::Type<SoundTrigger>& type) {
        type.Field("trigger", &SoundTrigger::trigger).Field("_group", &SoundTrigger::_group);
    }
    void Update() override {
        if (_trigger != static_cast<int>(trigger)) _trigger = static_cast<int>(trigger);
    }

    std::vector<std::string> clips;
    float trigger = 0;

private:
    int _group = 0;
    int _trigger = 0;
};
