/*
 * Plays the game's music, sound effects and voice lines through audio sources that Init creates
 * under the manager's node. An effect name is turned into a clip by way of the cache, the aliases,
 * the game's files and the built-in sounds; the clip then goes to a pooled player or to the single
 * voice player. One-shot effects return to the pool by a timed routine, while looping ones stay
 * out until they are stopped. Music has one player, and switches and fades on it run as routines
 * that are stopped before a new one starts. Volumes come from the player's options and are either
 * full or silent.
 */
#include "game/app/sound_manager.h"

#include <algorithm>
#include <span>

#include "engine/content/asset_library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/platform/audio.h"
#include "game/app/vx_common.h"
#include "game/content/resource_manager.h"
#include "game/core/extension.h"
#include "game/core/game_option_manager.h"
#include "game/core/pools.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::Node;
using engine::Ref;

namespace {
// The names callers use for a sound our content keeps under another name: the same piece
// of music, or a name that is no file name. Everything else has a recipe of its own.
const std::map<std::string, std::string, std::less<>> kAliases = {
    {"bgm_lobby", "bgm_town"},     {"bgm_login", "bgm_title"},      {"bgm_ingame", "bgm_stage"},
    {"sfx_005(in)", "sfx_005_in"}, {"sfx_005(out)", "sfx_005_out"}, {"wenah_7", "wenna_7"},
    {"wenah_11", "wenna_11"},      {"wenah_12", "wenna_12"}};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The file name of a path, without folders or extension.
std::string Stem(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // "Audio/sfx_005(in).wav" becomes "sfx_005(in)".
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

AudioClipPtr FromBytes(const std::shared_ptr<const engine::Bytes>& bytes, const std::string& name) {
    // Absent and empty data both come back as null, so callers have one failure to test for.
    if (!bytes || bytes->empty()) return nullptr;
    return AudioClip::FromShared(bytes, name);
}

// A child on the manager's own layer at the identity place.
Node* MakeChild(Node* parent, const std::string& name) {
    Node* child = parent->AddChild(name);
    child->SetLayer(parent->Layer());
    return child;
}
}  // namespace

void SoundManager::Describe(engine::Type<SoundManager>& type) {
    type.Field("m_fBGMVolume", &SoundManager::m_fBGMVolume).Field("m_fEffVolume", &SoundManager::m_fEffVolume);
}

SoundManager* SoundManager::instance() {
    if (!_instance) engine::Log::Info("instance is null");
    return _instance.Get();
}

void SoundManager::Awake() {
    _instance = Ref<SoundManager>(this);
    Sound::Install(this);
}

void SoundManager::OnDestroy() {
    // Cleared only if it still points here: when a newer manager has already taken the place in
    // Awake, destroying the old one must not remove it.
    if (_instance.SameAs(this)) _instance = {};
    Sound::Uninstall(this);
}

void SoundManager::OnApplicationPause(bool paused) {
    // Only the music player is paused and resumed here. The pointer is empty until Init has run.
    if (!_bgm) return;
    if (paused)
        _bgm->Pause();
    else
        _bgm->UnPause();
}

// Must run before sounds are wanted: until then there is no pool and no music or voice player, and
// the play methods find nothing to play on. Each call adds a fresh set of children, so it is meant
// to run once.
void SoundManager::Init() {
    engine::Audio::Install();
    Node* self = GetNode();
    Node* bgm = MakeChild(self, "BGMObject");
    _bgm = Ref<AudioSource>(bgm->AddComponent<AudioSource>());
    _bgm->SetGroup(engine::AudioGroup::Music);
    _bgm->SetLoop(true);
    // Pairs with FindMusicClip, which can hand over a clip that reads from the bundle's file.
    _bgm->SetStreamed(true);
    Node* voice = MakeChild(self, "VoiceObject");
    _voice = Ref<AudioSource>(voice->AddComponent<AudioSource>());
    _voice->SetLoop(false);
    Node* pool = MakeChild(self, "SoundObjectPool");
    // The template stands beside the pool, inactive; only its copies live under the pool.
    Node* source = MakeChild(self, "EffectSoundSource");
    source->AddComponent<AudioSource>()->SetLoop(false);
    source->SetActive(false);
    // The template is remembered because Clear needs it to fill the pool again.
    objEffectSoundSource = Ref<Node>(source);
    EffectGameObjPool = Ref<GameObjectPool>(pool->AddComponent<GameObjectPool>());
    EffectGameObjPool->SetPoolSize(kPoolKey, source, kPoolSize);
}

// Forgets the cached effect clips, then empties the pool and refills it from the template, so new
// players are ready straight away. The music and voice players are left alone.
void SoundManager::Clear() {
    m_dicAudioClipDic.clear();
    if (!EffectGameObjPool) return;
    EffectGameObjPool->Clear(kPoolKey);
    EffectGameObjPool->SetPoolSize(kPoolKey, objEffectSoundSource.Get(), kPoolSize);
}

// Options act as switches: a stored 3 gives 1.0, and 0 or less gives 0.0. Before the common root
// or its options exist, a default-constructed option set decides.
float SoundManager::OptionVolume(int option) const {
    auto* root = VXCommon::Existing();
    GameOptionManager fallback;
    const GameOptionManager* options = root && root->gameOptionManager ? root->gameOptionManager.get() : &fallback;
    return options->GetOption(static_cast<E_GAMEOPTION>(option)) > 0 ? 1.0f : 0.0f;
}

// ---- clips ------------------------------------------------------------------------------

AudioClipPtr SoundManager::LoadClip(const std::string& file) const {
    // When the s_loadAsset hook is set it replaces the game's resources completely; a null from it
    // is not followed by a try at the real files.
    if (s_loadAsset) return s_loadAsset(file);
    return FromBytes(ResourceManager::Load(file), Stem(file));
}

// A null result means no source had the sound. Failures are not remembered, so a missing name goes
// through the whole search again each time.
AudioClipPtr SoundManager::FindEffectClip(const std::string& name) {
    if (auto it = m_dicAudioClipDic.find(name); it != m_dicAudioClipDic.end()) return it->second;
    std::string file = name;
    // The alias is looked up by bare lower-case name, so "Voice/Wenah_7" is loaded as "wenna_7". A
    // name without an alias is kept exactly as given, folders and case included.
    if (auto alias = kAliases.find(Lower(Stem(name))); alias != kAliases.end()) file = alias->second;
    for (const char* ext : {".wav", ".mp3"}) {
        if (auto clip = LoadClip(file + ext)) {
            // Stored under the name the caller used, not the alias, so the next request is
            // answered by the first lookup.
            m_dicAudioClipDic[name] = clip;
            return clip;
        }
    }
    // The built-in fallback is not cached.
    std::string builtIn = "Audio/" + Stem(file);
    if (s_loadAsset) return s_loadAsset(builtIn);
    return FromBytes(engine::AssetLibrary::Main().BuiltIn(builtIn), Stem(file));
}

AudioClipPtr SoundManager::FindMusicClip(const std::string& name) const {
    // "BGM_Lobby" is lowered to "bgm_lobby", aliased to "bgm_town" and looked for as
    // "Assets/AssetBundles/BGM/bgm_town.wav". The alias keys are lower case, so the lowering has
    // to come first.
    std::string file = Lower(name);
    if (auto alias = kAliases.find(file); alias != kAliases.end()) file = alias->second;
    // Assets are found by their file name; the folder only documents where music lives.
    const std::string path = "Assets/AssetBundles/BGM/" + file + ".wav";
    // A piece stored as it is in its bundle streams from the bundle's file: a minute of music
    // is most of a megabyte that would otherwise be held while it plays.
    if (!s_loadAsset)
        if (auto stored = ResourceManager::Stored(path))
            if (auto clip = engine::AudioClip::FromFile(stored->fd, stored->offset, stored->size, Stem(path)))
                return clip;
    // Reached when the hook is set, or when the piece can't be opened in place in its bundle; the
    // clip is then built from loaded data.
    return LoadClip(path);
}

// ---- effects ----------------------------------------------------------------------------

AudioSource* SoundManager::GetEffSound(const std::string& strEffName, bool voice) {
    Node* obj = nullptr;
    if (voice) {
        obj = _voice ? _voice->GetNode() : nullptr;
    } else if (EffectGameObjPool) {
        obj = EffectGameObjPool->GetGameObject(kPoolKey);
        // The node's name records which effect a pooled player is carrying. PlayEffSound and
        // StopEffSound compare it to notice that a player has since been reused for another sound.
        if (obj) obj->SetName(strEffName);
    }
    AudioSource* player = obj ? obj->GetComponent<AudioSource>() : nullptr;
    if (!player) return nullptr;
    AudioClipPtr clip = FindEffectClip(strEffName);
    if (!clip) {
        // The player taken for this call goes straight back.
        if (!voice) EffectGameObjPool->ReturnObject(kPoolKey, obj);
        return nullptr;
    }
    obj->SetActive(true);
    player->SetClip(clip);
    return player;
}

// Returns null when the name is still blocked as a repeat, when no player is available or when no
// clip is found; callers must test the result before using the player.
AudioSource* SoundManager::PlayEffSound(const std::string& strEffName, bool bDoNotDuplicate, bool bLoop, bool bVoice) {
    if (bDoNotDuplicate) {
        if (std::find(lstPlayClip.begin(), lstPlayClip.end(), strEffName) != lstPlayClip.end()) return nullptr;
        lstPlayClip.push_back(strEffName);
        // The delayed call may run after the manager is gone, so it holds a checked reference
        // instead of a raw `this`.
        Ref<SoundManager> self(this);
        Extension::DelayInvoke(
            [self, strEffName] {
                if (!self) return;
                auto& list = self->lstPlayClip;
                if (auto it = std::find(list.begin(), list.end(), strEffName); it != list.end()) list.erase(it);
            },
            kNoRepeatSeconds);
    }
    m_fEffVolume = OptionVolume(E_GAMEOPTION_EFFECT_SOUND);
    AudioSource* player = GetEffSound(strEffName, bVoice);
    if (!player) return nullptr;
    _lastEffect = strEffName;
    // A pooled player that went back or plays another name is no longer this sound.
    std::erase_if(_sounding, [](const auto& entry) {
        return !entry.second || !entry.second->IsPlaying() || entry.second->GetNode()->Name() != entry.first;
    });
    // Added after finished entries were dropped, so the list doesn't grow with every effect ever
    // played.
    _sounding.emplace_back(strEffName, Ref<AudioSource>(player));
    player->SetLoop(bLoop);
    player->SetVolume(m_fEffVolume);
    player->Play();
    // A one-shot effect books its own return to the pool after the clip's length. A looping one
    // has no end to wait for, and the voice player doesn't belong to the pool.
    if (!bLoop && !bVoice)
        Extension::StartCoroutine(_ReturnObject(Ref<Node>(player->GetNode()), player->Clip()->Length()));
    return player;
}

void SoundManager::StopEffSound(const std::string& strEffName) {
    std::erase_if(_sounding, [&](const auto& entry) {
        // Every entry with this name is dropped, but a player is stopped only if its node still
        // bears the name; otherwise it now carries another sound.
        if (entry.first != strEffName) return false;
        AudioSource* player = entry.second.Get();
        if (player && player->GetNode()->Name() == strEffName) {
            const bool looping = player->Loop();
            player->Stop();
            // Only a looping player is returned here. A one-shot still has its _ReturnObject
            // routine pending, and returning it now as well would hand the same node back twice.
            if (looping && EffectGameObjPool) EffectGameObjPool->ReturnObject(kPoolKey, player->GetNode());
        }
        return true;
    });
}

void SoundManager::PlayMusic(const std::string& name, bool loop, float fadeOut, float fadeIn) {
    if (fadeOut > 0 || fadeIn > 0)
        PlayBGMFadeInOut(name, fadeOut, fadeIn);
    else
        PlayBGMSound(name, loop);
}

// Takes a player from the effect pool but follows the music option for its volume. It loops and is
// not entered in _sounding, so StopEffSound can't find it: the caller keeps the returned player
// and ends it, for example through ReturnObject.
AudioSource* SoundManager::PlayEnvironmentSound(const std::string& strEffName) {
    m_fBGMVolume = OptionVolume(E_GAMEOPTION_BGM_SOUND);
    AudioSource* player = GetEffSound(strEffName, false);
    if (!player) return nullptr;
    player->SetLoop(true);
    player->SetVolume(m_fBGMVolume);
    player->Play();
    return player;
}

// Looks the clip up early and asks it to decode ahead of its first use. A clip from the game's
// files also stays in the cache, so the later play gets the same one.
void SoundManager::PrepareEffSound(const std::string& strEffName) {
    if (AudioClipPtr clip = FindEffectClip(strEffName)) clip->DecodeAhead();
}

void SoundManager::ReturnObject(Node* obj, float fWaitSeconds, std::function<void()> next) {
    Extension::DelayInvoke(_ReturnObject(Ref<Node>(obj), fWaitSeconds), std::move(next));
}

// The node may be destroyed during either wait, so it is checked again after each. The reference
// is taken by value because the routine outlives the call that made it.
engine::Routine SoundManager::_ReturnObject(Ref<Node> obj, float fWaitSeconds) {
    AudioSource* player = obj ? obj->GetComponent<AudioSource>() : nullptr;
    // A node without an audio source has nothing to finish playing and goes back without the wait.
    if (!player) {
        if (EffectGameObjPool && obj) EffectGameObjPool->ReturnObject(kPoolKey, obj.Get());
        co_return;
    }
    if (fWaitSeconds > 0) co_await engine::Seconds(fWaitSeconds);
    if (obj)
        if (auto* p = obj->GetComponent<AudioSource>()) p->Stop();
    co_await engine::NextFrame();
    if (EffectGameObjPool && obj) EffectGameObjPool->ReturnObject(kPoolKey, obj.Get());
}

void SoundManager::PlayDefaultButton() {
    // The button sound has a player of its own, made on the first press and reused, so it neither
    // waits for nor uses up a pooled one. A second press while it sounds starts it over on the
    // same player.
    if (!_defualtEff) {
        Node* obj = MakeChild(GetNode(), "DefaultButtonSound");
        _defualtEff = Ref<AudioSource>(obj->AddComponent<AudioSource>());
    }
    AudioClipPtr clip = s_loadAsset ? s_loadAsset("Audio/sfx_button")
                                    : FromBytes(engine::AssetLibrary::Main().BuiltIn("Audio/sfx_button"), "sfx_button");
    if (!clip) return;
    _lastEffect = "sfx_button";
    _defualtEff->SetClip(clip);
    _defualtEff->SetVolume(m_fEffVolume);
    _defualtEff->Play();
}

// ---- music ------------------------------------------------------------------------------

void SoundManager::StopFades() {
    // A switch stops the running fades first, so that two ramps never fight over one player.
    for (auto& fade : _fades) StopRoutine(fade);
    _fades.clear();
}

void SoundManager::StartFade(engine::Routine routine) {
    std::erase_if(_fades, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    auto handle = StartRoutine(std::move(routine));
    // A routine can finish inside StartRoutine without waiting, as a fade-out with time 0 does;
    // there is then nothing to keep for StopFades.
    if (handle.IsRunning()) _fades.push_back(handle);
}

void SoundManager::PlayBGMSound(const std::string& strBGMName, bool loop) {
    // Asking for the piece that is already playing leaves it running instead of starting it from
    // the beginning.
    if (_bgm && _bgm->IsPlaying() && m_CurrentBGM == strBGMName) return;
    m_fBGMVolume = OptionVolume(E_GAMEOPTION_BGM_SOUND);
    if (!_bgm) return;
    AudioClipPtr clip = FindMusicClip(strBGMName);
    if (!clip) return;
    // Done after the clip is known to exist: if the new music is missing, the current piece and a
    // running fade carry on untouched.
    StopFades();
    _bgm->SetClip(clip);
    _bgm->SetLoop(loop);
    _bgm->SetVolume(m_fBGMVolume);
    _bgm->Play();
    m_CurrentBGM = strBGMName;
}

void SoundManager::PlayBGMFadeInOut(const std::string& strBGMName, float fFadeOutTime, float fFadeInTime) {
    // Read before the early return and before the routine starts, because both ramps use this
    // volume as their full level.
    m_fBGMVolume = OptionVolume(E_GAMEOPTION_BGM_SOUND);
    if (_bgm && _bgm->IsPlaying() && m_CurrentBGM == strBGMName) return;
    StopFades();
    StartFade(SwitchMusic(strBGMName, fFadeOutTime, fFadeInTime));
}

// The name is taken by value: the routine still needs it after the fade-out, when the caller's
// string may be gone.
engine::Routine SoundManager::SwitchMusic(std::string name, float fadeOut, float fadeIn) {
    co_await BGMFadeOut(fadeOut);
    // The fade-out may have taken many frames, so the player is checked again before use.
    if (!_bgm) co_return;
    AudioClipPtr clip = FindMusicClip(name);
    if (!clip) co_return;  // the old music stays stopped
    _bgm->SetClip(clip);
    // No loop flag comes this way, so music started through a switch always repeats.
    _bgm->SetLoop(true);
    m_CurrentBGM = name;
    co_await BGMFadeIn(fadeIn);
}

void SoundManager::PlayBGMFadeOut(float fFadeOutTime) {
    StopFades();
    StartFade(BGMFadeOut(fFadeOutTime));
}

void SoundManager::PlayBGMFadeIn(float fFadeInTime) {
    StopFades();
    StartFade(BGMFadeIn(fFadeInTime));
}

engine::Routine SoundManager::BGMFadeOut(float FadeTime) {
    if (_bgm) co_await FadeOut(_bgm, FadeTime);
}

engine::Routine SoundManager::BGMFadeIn(float FadeTime) {
    if (_bgm) co_await FadeIn(_bgm, FadeTime);
}

engine::Routine SoundManager::FadeOut(Ref<AudioSource> audioSource, float FadeTime) {
    if (!audioSource) co_return;
    // Both zero cases must leave here. At full level 0 the step below is 0, and a player that is
    // still audible would never reach silence; a time of 0 would divide by zero.
    if (!(m_fBGMVolume > 0) || !(FadeTime > 0)) {
        audioSource->Stop();
        audioSource->SetVolume(m_fBGMVolume);
        co_return;
    }
    float volume = audioSource->Volume();
    while (volume > 0) {
        // FadeTime is the time from full level to silence. At level 1 and 2 seconds, a frame of
        // 0.1 seconds takes off 0.05, so 20 frames end it; a player starting at 0.5 needs only 10.
        volume -= m_fBGMVolume * engine::Time::Delta() / FadeTime;
        audioSource->SetVolume(std::max(0.0f, volume));
        co_await engine::NextFrame();
        if (!audioSource) co_return;
    }
    audioSource->Stop();
    // The level is put back once the player is stopped, so the next start isn't silent.
    audioSource->SetVolume(m_fBGMVolume);
}

engine::Routine SoundManager::FadeIn(Ref<AudioSource> audioSource, float FadeTime) {
    if (!audioSource) co_return;
    float volume = 0;
    // Silenced before Play, so that no first moment is heard at the old level.
    audioSource->SetVolume(0);
    audioSource->Play();
    // The target is read on each round, so a volume change during the fade is followed. With the
    // music option off or a time of 0 the loop is skipped and the final level is set at once.
    while (volume < m_fBGMVolume && FadeTime > 0) {
        volume += m_fBGMVolume * engine::Time::Delta() / FadeTime;
        audioSource->SetVolume(std::min(volume, m_fBGMVolume));
        co_await engine::NextFrame();
        if (!audioSource) co_return;
    }
    audioSource->SetVolume(m_fBGMVolume);
}

// ---- volumes ----------------------------------------------------------------------------

void SoundManager::SetBGMVolume(float fVolume) {
    // Lasts until the option is next read: starting music or calling GetBGMVolume replaces it with
    // 0 or 1.
    m_fBGMVolume = fVolume;
    if (_bgm) _bgm->SetVolume(fVolume);
}

float SoundManager::GetBGMVolume() {
    // More than a getter: it reads the option again and stores the result, though the level of the
    // running player is not touched.
    m_fBGMVolume = OptionVolume(E_GAMEOPTION_BGM_SOUND);
    return m_fBGMVolume;
}

MABREL_COMPONENT(SoundManager)
MABREL_COMPONENT(SoundTrigger)
