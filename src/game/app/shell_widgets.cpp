#include "game/app/shell_widgets.h"

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/app/vx_common.h"

using engine::Vec2;

namespace {
engine::Camera* CameraFor(const engine::Node* node) {
    if (auto* camera = engine::Camera::ForLayer(node->Layer())) return camera;
    return engine::Camera::Main();
}
}  // namespace

bool ShellButton::Contains(Vec2 screen) const {
    auto* camera = CameraFor(GetNode());
    if (!camera) return false;
    Vec2 world = camera->ScreenToWorld(screen);
    Vec2 center(GetNode()->Position());
    return std::abs(world.x - center.x) <= size.x / 2 && std::abs(world.y - center.y) <= size.y / 2;
}

Vec2 ShellButton::ScreenCenter() const {
    auto* camera = CameraFor(GetNode());
    return camera ? camera->WorldToScreen(Vec2(GetNode()->Position())) : Vec2(0, 0);
}

void ShellButton::Update() {
    VXCommon* root = VXCommon::Existing();
    bool inputOn = ignoreLocks || !root || root->IsInputEnable();
    if (engine::Input::GetMouseButtonDown(0)) _pressed = inputOn && Contains(engine::Input::MousePosition());
    if (engine::Input::GetMouseButtonUp(0)) {
        bool hit = _pressed && inputOn && Contains(engine::Input::MousePosition());
        _pressed = false;
        if (hit && onClick) onClick();
    }
}

void ShellBar::SetValue(float value) {
    _value = std::clamp(value, 0.0f, 1.0f);
    if (!fill) return;
    fill->GetNode()->SetLocalScale(engine::Vec3(width * _value, 24, 1));
    fill->GetNode()->SetLocalPosition(Vec2(-width / 2 + width * _value / 2, 0));
}

namespace shell {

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

engine::SpriteRenderer* AddBox(engine::Node* node, Vec2 size, engine::Color color, int order) {
    static engine::AtlasPtr white = engine::Atlas::Single("white", engine::Texture::White());
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->SetFrame(white, "white");
    sprite->SetShader(engine::ShaderMode::Normal);
    sprite->SetTint(color);
    sprite->SetSortingOrder(order);
    Vec2 pixels = sprite->LocalSize();
    node->SetLocalScale(engine::Vec3(size.x / std::max(1.0f, pixels.x), size.y / std::max(1.0f, pixels.y), 1));
    return sprite;
}

engine::SpriteRenderer* AddBootSprite(engine::Node* node, const std::string& frame, int order) {
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    if (auto atlas = BootAtlas()) {
        if (!sprite->SetFrame(atlas, frame)) engine::Log::Missing("sprite", frame);
    }
    sprite->SetSortingOrder(order);
    return sprite;
}

ShellLabel* AddLabel(engine::Node* parent, const std::string& name, const std::string& text, Vec2 at) {
    auto* node = parent->AddChild(name);
    node->SetLayer(parent->Layer());
    node->SetLocalPosition(at);
    auto* label = node->AddComponent<ShellLabel>();
    label->SetText(text);
    return label;
}

ShellButton* AddButton(engine::Node* parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size,
                       engine::Color color, int order, std::function<void()> onClick) {
    auto* node = parent->AddChild(name);
    node->SetLayer(parent->Layer());
    node->SetLocalPosition(at);
    auto* face = node->AddChild("Background");
    face->SetLayer(parent->Layer());
    AddBox(face, size, color, order);
    AddLabel(node, "Label", text, Vec2(0, 0));
    auto* button = node->AddComponent<ShellButton>();
    button->size = size;
    button->onClick = std::move(onClick);
    return button;
}

}  // namespace shell
