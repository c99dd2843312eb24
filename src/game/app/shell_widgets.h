#pragma once
// The few building blocks the shell's own screens are made of, on the engine's widget
// toolkit: a panel per screen, flat boxes, sprites of the start-up atlas, labels drawn
// with the game's fonts, buttons and a filled bar.
//
// A shell button takes a tap only while the common root's input locks are off, unless it
// belongs to a popup (`ignoreLocks`): a popup is the one thing the player may touch while
// a flow such as the login holds the locks.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/atlas.h"
#include "game/core/widget_ports.h"
#include "game/ui/ui_base.h"

namespace engine {
class Node;
class UIButton;
class UILabel;
class UIPanel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace engine

class ShellButton : public engine::Component {
public:
    std::function<void()> onClick;
    bool ignoreLocks = false;
    // The button's centre in screen pixels (the playtest taps there).
    engine::Vec2 ScreenCenter() const;
    // Called by the toolkit's button; applies the lock rule.
    void Fire(int slot);
};

// The screen base of the shell's popups built in code: the screen manager lists, stacks
// and waits on them like any template screen; the back key runs `onBack` (by default the
// ordinary close).
class ShellPopup : public UIBase {
public:
    static void Describe(engine::Type<ShellPopup>& type) { type.Base<UIBase>(); }
    std::function<void()> onBack;
    void OnBackButtonClicked() override {
        if (onBack)
            onBack();
        else
            UIBase::OnBackButtonClicked();
    }
};

// A horizontal bar whose fill shows a value of 0..1, growing from the left.
class ShellBar : public engine::Component, public ProgressPort {
public:
    void SetValue(float value) override;
    float Value() const override { return _value; }
    engine::UIWidget* fill = nullptr;
    float width = 600;
    float height = 24;
    float minimumWidth = 1;

private:
    float _value = 0;
};

namespace shell {
// Common colours of the shell's screens.
extern const engine::Color kInk;
extern const engine::Color kCream;
extern const engine::Color kButtonWarm;
extern const engine::Color kButtonCool;

// The start-up atlas (logo, busy icon) of the built-in resources; null when missing.
engine::AtlasPtr BootAtlas();
// A draw group for a screen; higher depths draw above.
engine::UIPanel* AddPanel(engine::Node* node, int depth);
// A flat box of one colour, `size` pixels, centred on the node.
engine::UITexture* AddBox(engine::Node* node, engine::Vec2 size, engine::Color color, int depth);
// A sprite of the start-up atlas at its own size times `scale`.
engine::UISprite* AddBootSprite(engine::Node* node, const std::string& frame, int depth, float scale = 1);
// A sprite of any registered sheet (the kit, the title art); with a size it is sliced to it.
engine::UISprite* AddGadgetSprite(engine::Node* node, const std::string& sprite, int depth,
                                  engine::Vec2 size = engine::Vec2(0, 0));
// A full-screen picture under `parent` that covers the window whatever its shape.
engine::UISprite* AddBackdrop(engine::Node* parent, const std::string& name, const std::string& sprite, int depth);
// The outline colour that goes with a kit palette's face.
engine::Color GadgetLineColor(const std::string& palette);
// A chunky kit button of a palette ("primary", "plain", "blue", ...), pressed look included.
ShellButton* AddGadgetButton(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 at,
                             engine::Vec2 size, const std::string& palette, int depth, std::function<void()> onClick);
// A child holding a label with `text`.
engine::UILabel* AddLabel(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 at,
                          int fontSize = 28, engine::Color color = kInk, int depth = 20);
// A child button: a box, its label, a collider and the action.
ShellButton* AddButton(engine::Node* parent, const std::string& name, const std::string& text, engine::Vec2 at,
                       engine::Vec2 size, engine::Color color, int depth, std::function<void()> onClick);
// The text of the label on a node or on its child "Label"; empty when there is none.
std::string LabelText(engine::Node* node);
}  // namespace shell
