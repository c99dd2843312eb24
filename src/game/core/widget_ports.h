#pragma once
// The few widget operations the core helpers need, so that the core stays below the widget
// toolkit: the screen framework adapts the toolkit's labels and sliders to these ports, so
// that countdowns and text helpers can drive them.

#include <string>
#include <string_view>

#include "engine/core/math.h"

class TextPort {
public:
    virtual ~TextPort() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string Text() const = 0;
    virtual void SetTint(engine::Color color) { (void)color; }
    virtual engine::Color Tint() const { return engine::Color(1, 1, 1, 1); }
};

class ProgressPort {
public:
    virtual ~ProgressPort() = default;
    virtual void SetValue(float value) = 0;
    virtual float Value() const = 0;
};
