#include "game/app/shell_widgets.h"

#include <algorithm>

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/app/vx_common.h"

using engine::Color;
using engine::Vec2;

MABREL_COMPONENT(ShellPopup)

Vec2 ShellButton::ScreenCenter() const {
    engine::Camera* camera = engine::Camera::ForLayer(GetNode()->Layer());
    if (!camera) camera = engine::Camera::Main();
    return camera ? camera->WorldToScreen(Vec2(GetNode()->Position())) : Vec2(0, 0);
}

void ShellButton::Fire(int) {
    VXCommon* root = VXCommon::Existing();
    if (!ignoreLocks && root && !root->IsInputEnable()) return;
    if (onClick) onClick();
}

void ShellBar::SetValue(float value) {
    _value = std::clamp(value, 0.0f, 1.0f);
    if (!fill) return;
    fill->SetSize(Vec2(std::max(1.0f, width * _value), height));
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
    if (tried) return atlas;
    tried = true;
    auto& library = engine::AssetLibrary::Main();
    auto png = library.BuiltIn("boot");
    auto json = library.BuiltIn("boot.atlas");
    if (!png || !json) {
        engine::Log::Missing("atlas", "boot");
        return nullptr;
    }
    try {
        auto texture = engine::Texture::FromMemory(*png);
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
        sprite->SetSize(sprite->Size() * scale);
    }
    sprite->SetDepth(depth);
    return sprite;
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
    face->SetAutoResizeCollider(true);
    AddLabel(node, "Label", text, Vec2(0, 0), 26, kInk, depth + 1);
    auto* shellButton = node->AddComponent<ShellButton>();
    shellButton->onClick = std::move(onClick);
    auto* button = node->AddComponent<engine::UIButton>();
    button->SetTweenTarget(face);
    button->SetHandler(engine::Callback<int>(shellButton, &ShellButton::Fire));
    return shellButton;
}

std::string LabelText(engine::Node* node) {
    if (!node) return {};
    if (auto* label = node->GetComponent<engine::UILabel>()) return label->Text();
    if (engine::Node* child = node->Find("Label"))
        if (auto* label = child->GetComponent<engine::UILabel>()) return label->Text();
    return {};
}

}  // namespace shell
