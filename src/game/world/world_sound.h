#pragma once
// Ambient sounds of the town: a looping clip placed in the town (a fountain, the sea) whose
// volume follows the camera: full within 600 units of the screen centre, fading to silence at
// 900, and silent when zoomed out to 0.5 or below, full from 1.5.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/platform/audio.h"

class WorldSound : public engine::Component {
public:
    static void Describe(engine::Type<WorldSound>& type);

    bool isMute() const { return _isMute; }
    void set_isMute(bool mute);
    engine::Vec3 position() const { return _position; }
    void set_position(engine::Vec3 p) { _position = p; }
    const std::string& clipName() const { return _strClipName; }
    void set_clipName(std::string name) { _strClipName = std::move(name); }
    void OnUpdateWorldPosition(float distance, float zoom);
    void UpdateVolume();
    float volume() const;
    bool isPlaying() const { return static_cast<bool>(_audioSource); }

    float maxRange() const { return _maxRange; }
    float rangeBand() const { return _rangeBand; }
    float minScale() const { return _minScale; }
    float scaleBand() const { return _scaleBand; }

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartSound();
    std::string _strClipName;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Vec3 _position{0};
    float _maxRange = 600, _rangeBand = 300, _minScale = 0.5f, _scaleBand = 1, _maxVolume = 1;
    float _distanceVolume = 0, _scaleVolume = 0;
    bool _isMute = false;
    float defaultVolume = 1;
};

class WorldSoundControl : public engine::Component {
public:
    static WorldSoundControl* instance();
    // Whether a control is alive; reads never make one (teardown must not bring it back).
    static bool Exists() { return instance() != nullptr; }

    void OnUpdateWorldPosition(engine::Vec3 position, float scale);
    void UpdatePosition();
    bool isMute() const { return _isMute; }
    void set_isMute(bool mute);
    void AddWorldSound(WorldSound* sound);
    void RemoveWorldSound(WorldSound* sound);
    size_t Count() const { return _lstSound.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<WorldSound>> _lstSound;
    engine::Vec3 _position{0};
    float _scale = 1;
    bool _isMute = false;
};
