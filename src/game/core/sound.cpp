/*
 * Forwards sound requests to one player held as a raw pointer and drops them while it is null. The
 * pointer is not owned, so the player has to be uninstalled before it is destroyed.
 */
#include "game/core/sound.h"

#include "game/core/player_place.h"

namespace {
Sound::Player*& Current() {
    static Sound::Player* player = nullptr;
    return player;
}
}  // namespace

void Sound::Install(Player* player) { Current() = player; }

void Sound::Uninstall(const Player* player) {
    // A player that was replaced and leaves late must not silence its successor.
    if (Current() == player) Current() = nullptr;
}

Sound::Player* Sound::Installed() { return Current(); }

void Sound::Play(const std::string& name, bool doNotDuplicate) {
    if (Player* player = Current()) player->PlayEffect(name, doNotDuplicate);
}

void Sound::Loop(const std::string& name) {
    if (Player* player = Current()) player->LoopEffect(name);
}

void Sound::Stop(const std::string& name) {
    if (Player* player = Current()) player->StopEffect(name);
}

void Sound::Music(const std::string& name, bool loop, float fadeOut, float fadeIn) {
    if (Player* player = Current()) player->PlayMusic(name, loop, fadeOut, fadeIn);
}

void Sound::FadeOutMusic(float seconds) {
    if (Player* player = Current()) player->FadeOutMusic(seconds);
}

std::string Sound::TownMusic() {
    // Winter is asked first, so in world 2 during winter the answer is still bgm_lobby_Xmas.
    if (PlayerPlace::Winter()) return "bgm_lobby_Xmas";
    return PlayerPlace::World() == 2 ? "bgm_lobby_S2" : "bgm_lobby";
}
