#pragma once
// The few widgets the shell's own screens are built from: a text holder, a button with a
// hit rectangle, a filled bar and plain coloured boxes.
//
// TODO(engine/ui): the widget toolkit's Label, Button and Slider replace these; labels
// hold their text (read by the playtest's `expect` and `tree`) but draw no glyphs yet.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/atlas.h"
#include "game/core/widget_ports.h"

namespace engine {
class Node;
class SpriteRenderer;
}  // namespace engine

class ShellLabel : public engine::Component, public TextPort {
public:
    void SetText(std::string_view text) override { _text = text; }
    std::string Text() const override { return _text; }

private:
    std::string _text;
};

// A tap is a press and release inside the rectangle, both while input is on.
class ShellButton : public engine::Component {
public:
    engine::Vec2 size{200, 60};
    std::function<void()> onClick;
    // Popup buttons answer under the input locks: a popup is the one thing the player may
    // touch while a flow holds the locks (the login keeps its own lock to the town).
    bool ignoreLocks = false;
    // True when a screen position lies inside the button.
    bool Contains(engine::Vec2 screen) const;
    // The button's centre in screen pixels (the playtest taps there).
    engine::Vec2 ScreenCenter() const;
    void Update() override;

private:
    bool _pressed = false;
};

// A horizontal bar whose fill shows a value of 0..1.
class ShellBar : public engine::Component, public ProgressPort {
public:
    void SetValue(float value) override;
    float Value() const override { return _value; }
    engine::SpriteRenderer* fill = nullptr;
    float width = 600;

private:
    float _value = 0;
};

namespace shell {
// The start-up atlas (logo, busy icon) of the built-in resources; null when missing.
engine::AtlasPtr BootAtlas();
// A plain box of one colour, `size` units wide and high, centred on the node.
engine::SpriteRenderer* AddBox(engine::Node* node, engine::Vec2 size, engine::Color color, int order);
// A sprite of the start-up atlas.
engine::SpriteRenderer* AddBootSprite(engine::Node* node, const std::string& frame, int order);
// A child holding a label with `text`.
ShellLabel* AddLabel(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 at);
// A child button: a box, its label, and the action.
ShellButton* AddButton(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 at,
                       engine::Vec2 size, engine::Color color, int order, std::function<void()> onClick);
}  // namespace shell
