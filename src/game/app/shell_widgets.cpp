/*
 * Builds the widgets of the shell's screens by adding components to engine nodes and handing back
 * the widget or button for the caller to adjust. A tap goes from the engine's button to
 * ShellButton::Fire, which checks the common root's input locks and then runs the stored action.
 * The button helpers build on the box, sprite and label helpers, placing the label one depth above
 * its face. Sprite helpers still return a widget when their art is missing, so a screen can be
 * laid out without it. The start-up atlas is the one piece of shared state, loaded on first use
 * and kept.
 */
#include "game/app/shell_widgets.h"

#include <algorithm>

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/text/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_root.h"
#include "game/app/vx_common.h"

using engine::Color;
using engine::Vec2;

MABREL_COMPONENT(ShellPopup)

Vec2 ShellButton::ScreenCenter() const {
    engine::Camera* camera = engine::Camera::ForNode(*GetNode());
    if (!camera) camera = engine::Camera::Main();
    return camera ? camera->WorldToScreen(Vec2(GetNode()->Position())) : Vec2(0, 0);
}

void ShellButton::Fire(int) {
    VXCommon* root = VXCommon::Existing();
    // The locks are read at the moment of the tap, so a button built while input was locked works
    // as soon as the locks are off. With no common root there is nothing to ask, and the tap goes
    // through.
    if (!ignoreLocks && root && !root->IsInputEnable()) return;
    if (onClick) onClick();
}

void ShellBar::SetValue(float value) {
    // The value is stored before the fill is checked, so Value() is right even on a bar that has
    // no fill yet. Input outside 0..1 is clamped: 1.3 is kept as 1.
    _value = std::clamp(value, 0.0f, 1.0f);
    if (!fill) return;
    // A sliced fill cannot be narrower than its two rounded ends: below that it stays hidden.
    float shown = width * _value;
    // With width 600 and minimumWidth 40, a value of 0.05 gives 30, so the fill turns transparent
    // but keeps a size of 40. A value of 0.5 gives 300 and shows at that width.
    fill->SetAlpha(shown < minimumWidth ? 0.0f : 1.0f);
    fill->SetSize(Vec2(std::max(minimumWidth, shown), height));
    // Half the width to the left of the bar's centre is its left end: -300 for a width of 600.
    fill->GetNode()->SetLocalPosition(Vec2(-width / 2, 0));
}

namespace shell {

const Color kInk(0.29f, 0.19f, 0.12f, 1);
const Color kCream(0.99f, 0.96f, 0.88f, 1);
const Color kButtonWarm(1.0f, 0.7f, 0.28f, 1);
const Color kButtonCool(0.62f, 0.82f, 0.96f, 1);

engine::AtlasPtr BootAtlas() {
    static engine::AtlasPtr atlas;
    static bool tried = false;
    // The first call settles the outcome, good or bad. After a failure later calls return null at
    // once, without loading or logging again.
    if (tried) return atlas;
    tried = true;
    auto& library = engine::AssetLibrary::Main();
    auto png = library.BuiltIn("boot");
    auto json = library.BuiltIn("boot.atlas");
    if (!png || !json) {
        engine::Log::Missing("atlas", "boot");
        return nullptr;
    }
    // A damaged picture or description must not stop the start-up: the exception is logged and the
    // atlas stays null, the same result callers get when the resource is absent.
    try {
        auto texture = engine::Texture::FromMemory(*png);
        // The view reads the JSON straight from the resource's bytes without copying them; `json`
        // keeps them alive until the parse is done.
        atlas = engine::Atlas::Parse(std::string_view(reinterpret_cast<const char*>(json->data()), json->size()), "",
                                     texture);
    } catch (const std::exception& e) {
        engine::Log::Error("boot atlas: {}", e.what());
    }
    return atlas;
}

engine::UIPanel* AddPanel(engine::Node* node, int depth) {
    auto* panel = node->AddComponent<engine::UIPanel>();
    panel->SetDepth(depth);
    return panel;
}

engine::UITexture* AddBox(engine::Node* node, Vec2 size, Color color, int depth) {
    auto* box = node->AddComponent<engine::UITexture>();
    box->SetTexture(engine::Texture::White());
    box->SetSize(size);
    box->SetColor(color);
    box->SetDepth(depth);
    return box;
}

engine::UISprite* AddBootSprite(engine::Node* node, const std::string& frame, int depth, float scale) {
    auto* sprite = node->AddComponent<engine::UISprite>();
    if (auto atlas = BootAtlas()) {
        sprite->SetAtlas(atlas);
        sprite->SetSpriteName(frame);
        sprite->MakePixelPerfect();
        // MakePixelPerfect has to come first, because the scale multiplies the size it sets.
        // Without the atlas this whole block is skipped and the widget has no picture.
        sprite->SetSize(sprite->Size() * scale);
    }
    sprite->SetDepth(depth);
    return sprite;
}

engine::UISprite* AddGadgetSprite(engine::Node* node, const std::string& sprite, int depth, Vec2 size) {
    auto* widget = node->AddComponent<engine::UISprite>();
    if (auto atlas = engine::UIResources::AtlasOfSprite(sprite)) {
        widget->SetAtlas(atlas);
        widget->SetSpriteName(sprite);
        widget->MakePixelPerfect();
    } else {
        engine::Log::Missing("sprite", sprite);
    }
    // Both sides must be positive for the size to count. The default (0, 0) keeps the picture's
    // own size and leaves the sprite type alone.
    if (size.x > 0 && size.y > 0) {
        widget->SetType(engine::UISpriteType::Sliced);
        widget->SetSize(size);
    }
    widget->SetDepth(depth);
    return widget;
}

engine::UISprite* AddBackdrop(engine::Node* parent, const std::string& name, const std::string& sprite, int depth) {
    engine::Node* node = parent->AddChild(name);
    node->SetLayer(parent->Layer());
    auto* widget = AddGadgetSprite(node, sprite, depth);
    // Covers any window shape: the design picture grown until both sides are filled.
    Vec2 screen = VXCommon::GetResolution();
    // The larger ratio wins, so the picture overflows on one side instead of leaving a gap. A
    // window 1.5 times the design width and 1.2 times its height gives 1.5 for both sides, and the
    // extra height falls outside the window.
    float scale = std::max(screen.x / VXCommon::DEFAULT_SCREEN_WIDTH, screen.y / VXCommon::DEFAULT_SCREEN_HEIGHT);
    widget->SetSize(Vec2(VXCommon::DEFAULT_SCREEN_WIDTH, VXCommon::DEFAULT_SCREEN_HEIGHT) * scale);
    return widget;
}

engine::UILabel* AddLabel(engine::Node* parent, const std::string& name, const std::string& text, Vec2 at, int fontSize,
                          Color color, int depth) {
    auto* node = parent->AddChild(name);
    node->SetLayer(parent->Layer());
    node->SetLocalPosition(at);
    auto* label = node->AddComponent<engine::UILabel>();
    label->SetOverflow(engine::TextOverflow::ResizeFreely);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetDepth(depth);
    label->SetText(text);
    return label;
}

ShellButton* AddButton(engine::Node* parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size,
                       Color color, int depth, std::function<void()> onClick) {
    auto* node = parent->AddChild(name);
    node->SetLayer(parent->Layer());
    node->SetLocalPosition(at);
    auto* face = AddBox(node, size, color, depth);
    node->AddComponent<engine::BoxCollider>()->SetSize(size);
    // The collider starts at the face's size and is then tied to the face, so resizing the face
    // later also moves the edge of the tap area.
    face->SetAutoResizeCollider(true);
    AddLabel(node, "Label", text, Vec2(0, 0), 26, kInk, depth + 1);
    auto* shellButton = node->AddComponent<ShellButton>();
    shellButton->onClick = std::move(onClick);
    auto* button = node->AddComponent<engine::UIButton>();
    button->SetTweenTarget(face);
    // The engine's button calls Fire and not the action itself; binding onClick here directly
    // would bypass the input locks.
    button->SetHandler(engine::Callback<int>(shellButton, &ShellButton::Fire));
    return shellButton;
}

ShellButton* AddGadgetButton(engine::Node* parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size,
                             const std::string& palette, int depth, std::function<void()> onClick) {
    auto* node = parent->AddChild(name);
    node->SetLayer(parent->Layer());
    node->SetLocalPosition(at);
    // The palette is part of the sprite name: "blue" gives "gadget_button_blue_normal" and
    // "gadget_button_blue_pressed". A palette the sheets lack is logged by AddGadgetSprite, and
    // the button still gets its collider and action.
    const std::string normal = "gadget_button_" + palette + "_normal",
                      pressed = "gadget_button_" + palette + "_pressed";
    auto* face = AddGadgetSprite(node, normal, depth, size);
    node->AddComponent<engine::BoxCollider>()->SetSize(size);
    face->SetAutoResizeCollider(true);
    // Light faces take dark ink; coloured faces white letters with an outline of their line colour.
    const bool light = palette == "plain" || palette == "disabled";
    auto* label = AddLabel(node, "Label", text, Vec2(0, 4), 28, light ? kInk : Color(1, 1, 1, 1), depth + 1);
    if (!light) {
        label->SetEffect(engine::TextEffect::Outline);
        label->SetEffectColor(GadgetLineColor(palette));
    }
    auto* shellButton = node->AddComponent<ShellButton>();
    shellButton->onClick = std::move(onClick);
    auto* button = node->AddComponent<engine::UIButton>();
    button->SetTweenTarget(face);
    button->SetStateSprites(normal, normal, pressed, normal);
    button->SetStateColors(Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(0.7f, 0.7f, 0.7f, 1));
    button->SetHandler(engine::Callback<int>(shellButton, &ShellButton::Fire));
    return shellButton;
}

// Matches the palette name exactly, case included. A name outside the table gets the dark ink
// colour.
Color GadgetLineColor(const std::string& palette) {
    struct Row {
        const char* palette;
        Color line;
    };
    // The line colours of the gadget sheet's palettes.
    static const Row rows[] = {{"primary", Color(0x2a / 255.f, 0x8a / 255.f, 0x3a / 255.f, 1)},
                               {"price", Color(0xc2 / 255.f, 0x7a / 255.f, 0, 1)},
                               {"blue", Color(0x25 / 255.f, 0x66 / 255.f, 0xb8 / 255.f, 1)},
                               {"pink", Color(0xc2 / 255.f, 0x3a / 255.f, 0x7a / 255.f, 1)},
                               {"red", Color(0xb3 / 255.f, 0x24 / 255.f, 0x1c / 255.f, 1)}};
    for (const auto& row : rows)
        if (palette == row.palette) return row.line;
    return kInk;
}

// A label on the node itself wins over one on its child. The child name "Label" is the one
// AddButton and AddGadgetButton give theirs, so passing a button's node returns its caption.
std::string LabelText(engine::Node* node) {
    if (!node) return {};
    if (auto* label = node->GetComponent<engine::UILabel>()) return label->Text();
    if (engine::Node* child = node->Find("Label"))
        if (auto* label = child->GetComponent<engine::UILabel>()) return label->Text();
    return {};
}

}  // namespace shell
