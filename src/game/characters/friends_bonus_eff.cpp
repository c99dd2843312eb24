/*
 * Starts a text clip over a star glow and can hide the stars alone, skipping either part when its
 * reference is empty.
 */
#include "game/characters/friends_bonus_eff.h"

#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"

void FriendsBonusEff::Describe(engine::Type<FriendsBonusEff>& type) {
    type.Field("_textAni", &FriendsBonusEff::_textAni)
        .Field("_starParticle", &FriendsBonusEff::_starParticle)
        .Method("Init", &FriendsBonusEff::Init)
        .Method("HideBackLight", &FriendsBonusEff::HideBackLight);
}
MABREL_COMPONENT(FriendsBonusEff)

void FriendsBonusEff::Init() {
    if (_starParticle) _starParticle->SetActive(true);
    // Activated before Play below, so the clip starts when the effect's own node is already
    // active.
    node().SetActive(true);
    if (_textAni) _textAni->Play();
}

void FriendsBonusEff::HideBackLight() {
    if (_starParticle) _starParticle->SetActive(false);
}

void FriendsBonusEff::OnDestroy() {
    _textAni = {};
    _starParticle = {};
}
