/*
 * Plays small effects that need no caller in the board code: a random draw within a group, a
 * particle effect started by name, and an idle clip repeated after pauses. Effects of a group
 * enter themselves in a shared static map as they wake or are enabled and leave it when disabled
 * or destroyed. The draw reads that map anew each round, so members may come and go while it runs.
 * Each routine here runs on the component that started it.
 */
#include "game/puzzle/effects/one_shot_effects.h"

#include <iterator>

#include "engine/anim/clip_player.h"
#include "engine/anim/particles.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"

namespace game::puzzle {

// ---- one effect per group ------------------------------------------------------------------------

void UIOnlyOneEffect::Describe(engine::Type<UIOnlyOneEffect>& type) {
    type.Field("EffectGroup", &UIOnlyOneEffect::EffectGroup);
}
MABREL_COMPONENT(UIOnlyOneEffect)

void UIOnlyOneEffect::Awake() {
    anim = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>());
    Register();
}

// Removing before adding is harmless on the first enable, which finds the entry Awake made. The
// entry is keyed by the object's id, so an object counts once in its group.
void UIOnlyOneEffect::OnEnable() {
    UnRegister();
    Register();
}

void UIOnlyOneEffect::OnDisable() { UnRegister(); }

void UIOnlyOneEffect::Register() { m_dicOnlyOneEffects[EffectGroup][node().InstanceId()] = engine::Ref(this); }

// Looks in the current EffectGroup, so the group must not change while the effect is registered,
// or the old entry stays behind. Using find avoids creating an empty group, which Play would take
// as an existing one.
void UIOnlyOneEffect::UnRegister() {
    auto group = m_dicOnlyOneEffects.find(EffectGroup);
    if (group != m_dicOnlyOneEffects.end()) group->second.erase(node().InstanceId());
}

float UIOnlyOneEffect::PlayEffect() {
    engine::ClipPlayer* player = anim.Get();
    if (!player) return 0;
    player->SetEnabled(true);
    // The name is copied before Stop, so it does not depend on what Stop does to the current clip.
    // An effect that has not played yet falls back to its default clip.
    const std::string clip = player->CurrentClip().empty() ? player->defaultClip : player->CurrentClip();
    player->Stop();
    player->Play(clip);
    return player->Length(clip);
}

void UIOnlyOneEffect::StopEffect() {
    if (engine::ClipPlayer* player = anim.Get()) player->SetEnabled(false);
}

// Waits for the group to exist and to have a first member, then draws until the group is empty,
// which ends the routine.
engine::Routine UIOnlyOneEffect::Play(int EffectGroup) {
    while (!m_dicOnlyOneEffects.contains(EffectGroup)) co_await engine::NextFrame();
    while (m_dicOnlyOneEffects[EffectGroup].empty()) co_await engine::NextFrame();
    for (;;) {
        auto& group = m_dicOnlyOneEffects[EffectGroup];
        if (group.empty()) co_return;
        const int chosen = engine::Random::Range(0, static_cast<int>(group.size()));
        float length = 0;
        int i = 0;
        // A snapshot: an effect may leave the group while it starts or stops.
        std::vector<engine::Ref<UIOnlyOneEffect>> members;
        for (auto& [id, effect] : group) members.push_back(effect);
        // The counter also advances over members that are gone, so it keeps in step with the map's
        // order. With three members and 1 drawn, the second plays and the first and third are
        // stopped; if the drawn one is gone, the length stays 0 and a new draw follows a frame
        // later.
        for (auto& effect : members) {
            if (effect) {
                if (i == chosen)
                    length = effect->PlayEffect();
                else
                    effect->StopEffect();
            }
            ++i;
        }
        co_await engine::Seconds(length);
        if (length <= 0) co_await engine::NextFrame();  // never spin within one frame
    }
}

void OnlyOneEffectPlayer::Describe(engine::Type<OnlyOneEffectPlayer>& type) {
    type.Field("EffectGroup", &OnlyOneEffectPlayer::EffectGroup);
}
MABREL_COMPONENT(OnlyOneEffectPlayer)

void OnlyOneEffectPlayer::OnEnable() {
    // The routine belongs to this component and not to a member, so a twinkle that is switched off
    // does not end the draw for the others.
    if (CanHostRoutines()) StartRoutine(UIOnlyOneEffect::Play(EffectGroup));
}

// ---- particles -------------------------------------------------------------------------------------

void ParticlePlayer::Describe(engine::Type<ParticlePlayer>& type) {
    // Exposed by name so that a clip can call it, as the stage clear banner's clip does for its
    // confetti.
    type.Method("PlayParticle", &ParticlePlayer::PlayParticle);
}
MABREL_COMPONENT(ParticlePlayer)

void ParticlePlayer::PlayParticle(const std::string& strParticleName) {
    engine::Node* found = node().FindDeep(strParticleName);
    if (!found) return;
    // Switched on before playing, since a particle object may be built inactive, like the banner's
    // confetti. An unknown name is ignored.
    found->SetActive(true);
    if (auto* particles = found->GetComponent<engine::ParticleEmitter>()) particles->Play();
}

// ---- random idle -----------------------------------------------------------------------------------

void RandomAnimPlayer::Describe(engine::Type<RandomAnimPlayer>& type) {
    type.Method("StartRandomPlay", &RandomAnimPlayer::StartRandomPlay);
}
MABREL_COMPONENT(RandomAnimPlayer)

void RandomAnimPlayer::Awake() {
    _anim = engine::Ref<engine::ClipPlayer>(node().GetComponentInChildren<engine::ClipPlayer>(true));
    _sprite = engine::Ref<engine::SpriteRenderer>(node().GetComponentInChildren<engine::SpriteRenderer>(true));
}

void RandomAnimPlayer::OnEnable() { StartRandomPlay(); }

// The state between plays: StartRandomPlay sets it before the first pause and RandomPlay after
// each clip, so whatever tint the clip ends on does not stay on screen.
void RandomAnimPlayer::Rest() {
    // Nearly clear until the clip shows it (white at the renderer's neutral doubled tint).
    if (_sprite) _sprite->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 0.01f));
    if (_anim) _anim->Stop();
}

void RandomAnimPlayer::StartRandomPlay() {
    Rest();
    if (CanHostRoutines()) StartRoutine("RandomPlay", RandomPlay());
}

engine::Routine RandomAnimPlayer::RandomPlay() {
    // Each play is followed by a new pause, for as long as the object is active.
    for (;;) {
        co_await engine::Seconds(engine::Random::Range(kShortestPause, kLongestPause));
        // Checked after the pause, because the player may have gone during it.
        if (!_anim) co_return;
        _anim->Play(_anim->defaultClip);
        while (_anim && _anim->IsPlaying()) co_await engine::NextFrame();
        Rest();
    }
}

}  // namespace game::puzzle
