#include "game/app/sound_manager.h"

#include "engine/core/time.h"

void SoundManager::PlayBGMFadeInOut(const std::string& name, float fadeOut, float fadeIn) {
    // A running fade is stopped first, so that the new music always starts.
    if (_fade) StopRoutine(_fade);
    _fade = StartRoutine(Fade(name, fadeOut, fadeIn));
}

void SoundManager::PlayBGMFadeOut(float seconds) {
    if (_fade) StopRoutine(_fade);
    _fade = StartRoutine(Fade("", seconds, 0));
}

engine::Routine SoundManager::Fade(std::string next, float fadeOut, float fadeIn) {
    for (float t = 0; t < fadeOut; t += engine::Time::Delta()) {
        _volume = 1 - t / fadeOut;
        co_await engine::NextFrame();
    }
    _bgm = next;
    for (float t = 0; t < fadeIn; t += engine::Time::Delta()) {
        _volume = t / fadeIn;
        co_await engine::NextFrame();
    }
    _volume = next.empty() ? 0 : 1;
}
