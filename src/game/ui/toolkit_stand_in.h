#pragma once
// The few widget kinds the screen framework drives: panel, sprite, label, button and
// toggle, with a pointer router that delivers a released touch to the top button.
// TODO(engine/ui): the toolkit's Panel, Sprite, Label, Button and Toggle replace these; the
// framework reaches widgets only through the members below, so the swap stays local.

#include <string>
#include <string_view>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/core/widget_ports.h"

// A draw group: its widgets draw above every panel of lower depth (sorting order first).
class ScreenPanel : public engine::Component {
public:
    static void Describe(engine::Type<ScreenPanel>& type);
    int depth = 0;
    int sortingOrder = 0;
    float alpha = 1;
    // The panel a node draws in: its own, else the nearest ancestor's.
    static ScreenPanel* Of(const engine::Node* node);
};

// A coloured, sized picture of an atlas frame.
class ScreenSprite : public engine::Component {
public:
    static void Describe(engine::Type<ScreenSprite>& type);
    std::string atlas;
    std::string spriteName;
    engine::Vec2 size{0, 0};
    engine::Color color{1, 1, 1, 1};
    int depth = 0;  // within its panel
};

class ScreenLabel : public engine::Component, public TextPort {
public:
    static void Describe(engine::Type<ScreenLabel>& type);
    void SetText(std::string_view text) override { text_ = std::string(text); }
    std::string Text() const override { return text_; }
    void SetTint(engine::Color c) override { color = c; }
    engine::Color Tint() const override { return color; }
    std::string text_;
    engine::Color color{1, 1, 1, 1};
    int fontSize = 24;
    int depth = 1;
};

// Reports a released touch inside its collider (a BoxCollider on the same node).
class ScreenButton : public engine::Component {
public:
    static void Describe(engine::Type<ScreenButton>& type);
    engine::CallbackList<> onClick;
    bool isEnabled = true;
    void Click() {
        if (isEnabled) onClick.Invoke();
    }
};

class ScreenToggle : public engine::Component {
public:
    static void Describe(engine::Type<ScreenToggle>& type);
    bool value = false;
    engine::CallbackList<> onChange;
    // The toggle whose change is being reported; null outside a report.
    static inline ScreenToggle* current = nullptr;
    bool Started() const { return _started; }
    void Set(bool on, bool notify = true);
    void Start() override { _started = true; }

private:
    bool _started = false;
};

// Delivers the frame's released touch to the top button under it: the one whose panel has
// the highest sorting order and depth, then the highest widget depth. Colliders without a
// button (input blockers) stop the touch.
class ScreenPointer {
public:
    static void Install();
    // The object a screen point would hit, or null; for tests and the playtest driver.
    static engine::Node* HitAt(engine::Vec2 screen);
};
