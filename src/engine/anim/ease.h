#pragma once
// Easing curves of tweens and clip keys: each maps progress 0..1 to 0..1 (the back and
// elastic curves overshoot in between).

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    InBounce,
    OutBounce,
    Step,  // holds the start value until the end
};

float Evaluate(Ease ease, float t);
// The ease by its name in templates and clip files ("OutQuad"); none when unknown.
std::optional<Ease> EaseByName(std::string_view name);

}  // namespace engine
