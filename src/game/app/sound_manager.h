#pragma once
// Music and effect sounds of the game.
// TODO(game/app): playback through the engine's audio, volumes and fades in full; for
// now the manager keeps which music plays and stops a running fade before a switch.

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class SoundManager : public engine::Component {
public:
    void Init() {}
    void Clear() {}
    void PlayBGMFadeInOut(const std::string& name, float fadeOut, float fadeIn);
    void PlayBGMFadeOut(float seconds);
    void PlayEffSound(const std::string& name) { lastEffect = name; }
    void PlayDefaultButton() { PlayEffSound("sfx_button"); }
    const std::string& CurrentBGM() const { return _bgm; }
    std::string lastEffect;

private:
    engine::Routine Fade(std::string next, float fadeOut, float fadeIn);
    engine::RoutineHandle _fade;
    std::string _bgm;
    float _volume = 1;
};
