/*
 * Maps progress from 0 to 1 onto easing curves, and curve names onto Ease values. Evaluate settles
 * both ends before it picks a formula, so the formulas deal with values strictly between 0 and 1.
 */
#include "engine/anim/ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kBack = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of the same width factor, each shifted to its own centre and raised. The comma
// shifts t before the value is computed: 0.5 falls in the second piece, becomes about -0.045 and
// gives 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

// Names match exactly, case included. The count must equal the number of rows: a larger one would
// add entries with an empty name.
constexpr std::array<std::pair<std::string_view, Ease>, 20> kNames{{
    {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},       {"InOutSine", Ease::InOutSine},
    {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},       {"InOutBack", Ease::InOutBack},
    {"OutElastic", Ease::OutElastic}, {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},   {"Step", Ease::Step},
}};

}  // namespace

float Evaluate(Ease ease, float t) {
    // Linear passes a negative t through unchanged; the other curves give 0.
    if (t <= 0) return ease == Ease::Step ? 0.0f : (ease == Ease::Linear ? t : 0.0f);
    // Makes the end exact for curves that merely come close, such as OutExpo, and is where Step
    // jumps to 1.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            // Both halves give 0.5 at t = 0.5, so the curve has no break there.
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            // Overshoots before it settles: t = 0.5 gives about 1.088. Callers must accept results
            // outside 0 to 1 from the Back and Elastic curves.
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            constexpr float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        // The out curve turned round in time and value: 0.5 gives 1 - 0.7656, about 0.234.
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::Step: return 0;
    }
    // Reached by a value that is none of the named curves, which then acts as linear.
    return t;
}

std::optional<Ease> EaseByName(std::string_view name) {
    for (auto& [n, e] : kNames)
        if (n == name) return e;
    // Lets the caller decide about an unknown name; ParseClip makes it an error.
    return std::nullopt;
}

}  // namespace engine
