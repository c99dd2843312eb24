#pragma once
// A small particle emitter for board and town effects: bursts and a steady rate, each
// particle with a lifetime, a speed in a cone, gravity, and colour and size blended from
// birth to death. Particles live in the emitter's local space; the drawing module reads
// Particles() and draws the texture frame. Advances with no display.

#include <string>
#include <vector>

#include "engine/anim/animation_step.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

struct Particle {
    Vec2 position{0};
    Vec2 velocity{0};
    float age = 0;
    float lifetime = 1;
    Color color{1};
    float size = 1;
};

class ParticleEmitter : public Component, public Animated {
public:
    static void Describe(Type<ParticleEmitter>& type);

    int burst = 10;      // particles at Play
    float rate = 0;      // particles per second while playing
    float duration = 0;  // seconds of emission at `rate`; 0: until stopped
    float lifetime = 1;  // seconds
    float speedMin = 50, speedMax = 100;
    float angle = 90, spread = 360;  // direction and cone width, degrees
    Vec2 gravity{0, -200};
    Color startColor{1}, endColor{1, 1, 1, 0};
    float startSize = 16, endSize = 4;
    std::string frame;  // the atlas frame each particle shows
    int maxParticles = 500;
    bool playOnEnable = false;

    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop() { _emitting = false; }
    void Clear() { _particles.clear(); }
    bool IsEmitting() const { return _emitting; }
    // Emitting or with particles left.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    void Emit(int count);

    void OnEnable() override;
    void OnDisable() override { LeaveAnimationStep(); }
    void Advance(float delta, float unscaledDelta) override;

private:
    std::vector<Particle> _particles;
    bool _emitting = false;
    float _elapsed = 0;
    float _owed = 0;  // fractional particles carried between frames
};

}  // namespace engine
