#pragma once
// Stands in for the sound manager while it lives: the names of the sounds asked for, in order.

#include <functional>
#include <string>
#include <vector>

#include "game/core/sound.h"

struct SoundLog : Sound::Player {
    SoundLog() { Sound::Install(this); }
    ~SoundLog() override { Sound::Uninstall(this); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    void PlayEffect(const std::string& name, bool doNotDuplicate) override {
        played.push_back(name);
        if (heard) heard(name, doNotDuplicate);
    }
    void LoopEffect(const std::string& name) override { played.push_back(name); }
    void StopEffect(const std::string& name) override { stopped.push_back(name); }
    void PlayMusic(const std::string& name, bool, float, float) override { music.push_back(name); }
    void FadeOutMusic(float) override { music.emplace_back(); }

    std::vector<std::string> played, stopped, music;
    // Told of each one-shot effect as it is asked for, with its no-repeat flag.
    std::function<void(const std::string& name, bool doNotDuplicate)> heard;
};
