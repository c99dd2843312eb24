#pragma once
// Three small effect players that templates put on their objects; no board code starts them:
// - UIOnlyOneEffect: of the effects of one group, one chosen at random plays at a time
//   (OnlyOneEffectPlayer runs the draw of a group while its object is active);
// - ParticlePlayer: starts a named particle effect among its descendants;
// - RandomAnimPlayer: plays its idle clip again and again after random pauses.

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class ClipPlayer;
class SpriteRenderer;
template <class C>
class Type;
}  // namespace engine

namespace game::puzzle {

class UIOnlyOneEffect : public engine::Component {
public:
    static void Describe(engine::Type<UIOnlyOneEffect>& type);
    // The group is known before the effect registers (code-built objects pass it here).
    explicit UIOnlyOneEffect(int effectGroup = 0) : EffectGroup(effectGroup) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { UnRegister(); }

    void Register();
    void UnRegister();
    // Restarts the animator's clip; its length in seconds (0 without an animator).
    float PlayEffect();
    void StopEffect();
    // Plays one random member of the group after another, for as long as its host lives.
    static engine::Routine Play(int EffectGroup);

    int EffectGroup = 0;
    // By group, the effects by their object's id. Kept for the whole process; a group's map,
    // once made, stays.
    static inline std::map<int, std::map<uint64_t, engine::Ref<UIOnlyOneEffect>>> m_dicOnlyOneEffects;

private:
    engine::Ref<engine::ClipPlayer> anim;
};

// Runs the draw of one effect group for as long as its object is active: the scene data's
// way to start `UIOnlyOneEffect::Play` (a banner's twinkles, one at a time).
class OnlyOneEffectPlayer : public engine::Component {
public:
    static void Describe(engine::Type<OnlyOneEffectPlayer>& type);
    explicit OnlyOneEffectPlayer(int effectGroup = 0) : EffectGroup(effectGroup) {}
    void OnEnable() override;

    int EffectGroup = 0;
};

class ParticlePlayer : public engine::Component {
public:
    static void Describe(engine::Type<ParticlePlayer>& type);
    void PlayParticle(const std::string& strParticleName);
};

class RandomAnimPlayer : public engine::Component {
public:
    static void Describe(engine::Type<RandomAnimPlayer>& type);
    static constexpr float kShortestPause = 0.5f, kLongestPause = 3.0f;

    void Awake() override;
    void OnEnable() override;
    void StartRandomPlay();

private:
    engine::Routine RandomPlay();
    void Rest();
    engine::Ref<engine::ClipPlayer> _anim;
    engine::Ref<engine::SpriteRenderer> _sprite;
};

}  // namespace game::puzzle
