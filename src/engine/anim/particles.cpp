/*
 * Creates particles in bursts and at a steady rate, then moves, blends and removes them step by
 * step. Play resets the emission clock and emits the burst; Advance emits what the rate has
 * earned, updates the particles and erases those whose life is over. New particles are therefore
 * aged in the same step that emits them. Particles alive from an earlier Play are kept.
 */
#include "engine/anim/particles.h"

#include <cmath>
#include <numbers>

#include "engine/core/random.h"

namespace engine {

void ParticleEmitter::Describe(Type<ParticleEmitter>& type) {
    type.Field("burst", &ParticleEmitter::burst)
        .Field("rate", &ParticleEmitter::rate)
        .Field("duration", &ParticleEmitter::duration)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("speedMin", &ParticleEmitter::speedMin)
        .Field("speedMax", &ParticleEmitter::speedMax)
        .Field("angle", &ParticleEmitter::angle)
        .Field("spread", &ParticleEmitter::spread)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("endSize", &ParticleEmitter::endSize)
        .Field("frame", &ParticleEmitter::frame)
        .Field("playOnEnable", &ParticleEmitter::playOnEnable)
        .Method("Play", &ParticleEmitter::Play)
        .Method("Stop", &ParticleEmitter::Stop);
}

void ParticleEmitter::OnEnable() {
    JoinAnimationStep();
    if (playOnEnable) Play();
}

void ParticleEmitter::Play() {
    // With a rate of 0 only the burst comes out and IsEmitting stays false.
    _emitting = rate > 0;
    _elapsed = 0;
    _owed = 0;
    Emit(burst);
}

void ParticleEmitter::Emit(int count) {
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    // Particles beyond maxParticles are dropped, not owed to a later step.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        // The spread is the full cone width, half to each side: angle 90 with spread 30 gives 75
        // to 105 degrees.
        float a = (angle + Random::Range(-spread / 2, spread / 2)) * kRadians;
        float speed = Random::Range(speedMin, speedMax);
        p.velocity = Vec2(std::cos(a), std::sin(a)) * speed;
        p.lifetime = lifetime;
        p.color = startColor;
        p.size = startSize;
        _particles.push_back(p);
    }
}

void ParticleEmitter::Advance(float delta, float) {
    if (_emitting) {
        _elapsed += delta;
        // At rate 30 a step of 0.0625 s earns 1.875: one particle is emitted and 0.875 carried, so
        // the next equal step reaches 2.75 and emits two.
        _owed += rate * delta;
        int whole = static_cast<int>(_owed);
        _owed -= static_cast<float>(whole);
        Emit(whole);
        if (duration > 0 && _elapsed >= duration) _emitting = false;
    }
    for (Particle& p : _particles) {
        p.age += delta;
        p.velocity += gravity * delta;
        p.position += p.velocity * delta;
        // A lifetime of 0 counts as fully aged, which avoids the division; the erase below removes
        // it in this step.
        float t = p.lifetime > 0 ? std::min(1.0f, p.age / p.lifetime) : 1.0f;
        p.color = startColor + (endColor - startColor) * t;
        p.size = startSize + (endSize - startSize) * t;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace engine

using engine::ParticleEmitter;
MABREL_COMPONENT(ParticleEmitter)
