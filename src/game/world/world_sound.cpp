/*
 * Plays looping clips at places in the town and sets their volume from the camera's position and
 * zoom. A WorldSound waits out the loading screen, borrows a player and registers with the one
 * WorldSoundControl. The control remembers the last camera state and mute flag, hands them to a
 * sound on registering, and passes on later changes.
 */
#include "game/world/world_sound.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"

using namespace engine;

namespace {
Ref<WorldSoundControl> s_control;
// The factor is clamped, so distances and zooms outside the bands stay at full or zero volume.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

bool LoadingShown() {
    VXCommon* root = VXCommon::Existing();
    return root && root->IsOpenLoadnAni();
}
}  // namespace

void WorldSound::Describe(Type<WorldSound>& type) {
    type.Field("clip", &WorldSound::_strClipName)
        .Field("maxRange", &WorldSound::_maxRange)
        .Field("rangeBand", &WorldSound::_rangeBand)
        .Field("minScale", &WorldSound::_minScale)
        .Field("scaleBand", &WorldSound::_scaleBand)
        .Field("volume", &WorldSound::defaultVolume);
}
MABREL_COMPONENT(WorldSound)

void WorldSound::Start() { StartRoutine(StartSound()); }

Routine WorldSound::StartSound() {
    if (_strClipName.empty()) co_return;
    // Its sound is made ready while the loading screen is up, off the frames.
    if (SoundManager::Exists()) SoundManager::instance()->PrepareEffSound(_strClipName);
    while (LoadingShown()) co_await EndOfFrame();
    // One of the sound manager's pooled players, looping; silent until the camera places it.
    SoundManager* sounds = SoundManager::Exists() ? SoundManager::instance() : nullptr;
    // The manager is looked up again, since the wait above may have lasted many frames.
    AudioSource* source = sounds ? sounds->PlayEnvironmentSound(_strClipName) : nullptr;
    if (!source) co_return;
    source->SetVolume(0);
    _audioSource = source;
    // Registering comes after _audioSource is set: AddWorldSound computes the first volume at once
    // and needs a player to give it to.
    if (WorldSoundControl* control = WorldSoundControl::instance()) control->AddWorldSound(this);
}

void WorldSound::set_isMute(bool mute) {
    _isMute = mute;
    UpdateVolume();
}

void WorldSound::OnUpdateWorldPosition(float distance, float zoom) {
    // With the default bands a distance of 750 gives 0.5, and a zoom of 0.75 gives 0.25.
    _distanceVolume = Lerp(1, 0, (distance - _maxRange) / _rangeBand);
    _scaleVolume = Lerp(0, 1, (zoom - _minScale) / _scaleBand);
    UpdateVolume();
}

float WorldSound::volume() const {
    if (_isMute) return 0;
    // An ambient sound plays at the music's volume: the music option sets it as well.
    VXCommon* root = VXCommon::Existing();
    float music = root && root->soundManager ? root->soundManager->GetBGMVolume() : 1.0f;
    // The smallest factor counts, not their product: 0.5 and 0.25 give 0.25, which music at 0.8
    // lowers to 0.2.
    return std::min({_distanceVolume, _scaleVolume, _maxVolume}) * music * defaultVolume;
}

void WorldSound::UpdateVolume() {
    if (auto* source = _audioSource.Get()) source->SetVolume(volume());
}

void WorldSound::OnDestroy() {
    // The player stops and goes back to the sound manager's pool at once.
    if (AudioSource* source = _audioSource.Get()) {
        source->Stop();
        if (GameObjectPool* pool = SoundManager::Exists() ? SoundManager::instance()->EffectPool() : nullptr)
            pool->ReturnObject(SoundManager::kPoolKey, source->GetNode());
    }
    _audioSource.Reset();
    if (WorldSoundControl* control = WorldSoundControl::instance()) control->RemoveWorldSound(this);
}

WorldSoundControl* WorldSoundControl::instance() { return s_control.Get(); }

void WorldSoundControl::Awake() { s_control = this; }

void WorldSoundControl::OnDestroy() {
    _lstSound.clear();
    // Cleared just when it still points here, so a control that has taken over since stays
    // registered.
    if (s_control.SameAs(this)) s_control.Reset();
}

void WorldSoundControl::OnUpdateWorldPosition(Vec3 position, float scale) {
    _position = position;
    _scale = scale;
    UpdatePosition();
}

void WorldSoundControl::UpdatePosition() {
    for (auto& ref : _lstSound) {
        WorldSound* sound = ref.Get();
        if (!sound) continue;
        // The position is the town's shift on screen, so dividing by the scale turns it into town
        // units: a shift of -400 at scale 2 centres x = 200. The scale must not be 0.
        float distance = glm::length(Vec2(sound->position()) + Vec2(_position) / _scale);
        sound->OnUpdateWorldPosition(distance, _scale);
    }
}

void WorldSoundControl::set_isMute(bool mute) {
    _isMute = mute;
    for (auto& ref : _lstSound)
        if (ref) ref->set_isMute(mute);
}

void WorldSoundControl::AddWorldSound(WorldSound* sound) {
    if (!sound) return;
    // A sound already in the list is not added twice.
    for (auto& ref : _lstSound)
        if (ref.SameAs(sound)) return;
    _lstSound.push_back(sound);
    sound->set_isMute(_isMute);
    UpdatePosition();
}

void WorldSoundControl::RemoveWorldSound(WorldSound* sound) {
    std::erase_if(_lstSound, [&](const Ref<WorldSound>& r) { return !r || r.SameAs(sound); });
}
