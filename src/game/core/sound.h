#pragma once
// The game's sounds as every layer asks for them, by asset name ("sfx_003-01"): short
// effects, looping effects and the background music. The shell's sound manager installs
// itself as the player when it wakes and leaves when it is destroyed; while none is
// installed (before the shell starts, in tests of a lower layer) every call is silent and
// the caller goes on.

#include <string>

class Sound {
public:
    // What actually plays: the sound manager, or a test's recorder.
    class Player {
    public:
        virtual ~Player() = default;
        // A one-shot effect; with `doNotDuplicate` the same name is refused for a moment.
        virtual void PlayEffect(const std::string& name, bool doNotDuplicate) = 0;
        // An effect that repeats until Stop names it.
        virtual void LoopEffect(const std::string& name) = 0;
        // Ends every effect of that name that still sounds (a loop, or a long one-shot).
        virtual void StopEffect(const std::string& name) = 0;
        // Switches the music, the old piece fading out and the new one in over the seconds
        // given (0: at once).
        virtual void PlayMusic(const std::string& name, bool loop, float fadeOut, float fadeIn) = 0;
        virtual void FadeOutMusic(float seconds) = 0;
    };

    // The installed player replaces any other; Uninstall only takes away that same one.
    static void Install(Player* player);
    static void Uninstall(const Player* player);
    static Player* Installed();

    static void Play(const std::string& name, bool doNotDuplicate = false);
    static void Loop(const std::string& name);
    static void Stop(const std::string& name);
    static void Music(const std::string& name, bool loop = true, float fadeOut = 0, float fadeIn = 0);
    static void FadeOutMusic(float seconds);

    // The town's music, which the screens over the lobby give back when they leave: the
    // winter piece while the town wears its winter dressing, else the piece of the world the
    // player is in (`PlayerPlace`).
    static std::string TownMusic();
};
