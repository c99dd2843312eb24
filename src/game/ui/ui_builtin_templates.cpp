// The framework's built-in templates, needed before any download: the input blocker and
// the message popup. Their art comes from the built-in "ui_common" sheet.
#include "engine/anim/library.h"
#include "engine/physics/collider.h"
#include "game/ui/toolkit_stand_in.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/ui_templates.h"

using namespace engine;

namespace {
constexpr const char* kAtlas = "ui_common";
constexpr Color kBrown{0.43f, 0.27f, 0.16f, 1};
constexpr Color kWhiteText{1, 1, 1, 1};

ScreenSprite* AddSprite(Node* node, const char* sprite, Vec2 size, int depth, Color color = {1, 1, 1, 1}) {
    auto* s = node->AddComponent<ScreenSprite>();
    s->atlas = kAtlas;
    s->spriteName = sprite;
    s->size = size;
    s->depth = depth;
    s->color = color;
    return s;
}

Node* AddLabel(Node* parent, const char* name, Vec2 at, int size, Color color, int depth) {
    Node* node = parent->AddChild(name);
    node->SetLocalPosition(at);
    auto* label = node->AddComponent<ScreenLabel>();
    label->fontSize = size;
    label->color = color;
    label->depth = depth;
    return node;
}

Node* AddButton(Node* parent, const char* name, const char* sprite, Vec2 at, Vec2 size, const char* label) {
    Node* node = parent->AddChild(name);
    node->SetLocalPosition(at);
    AddSprite(node, sprite, size, 4);
    node->AddComponent<BoxCollider>()->SetSize(size);
    node->AddComponent<ScreenButton>();
    if (label) AddLabel(node, label, {0, 2}, 26, kWhiteText, 5);
    return node;
}

std::unique_ptr<Node> InputBlocker() {
    auto root = std::make_unique<Node>("InputBlocker");
    AddSprite(root.get(), "BlackScreen", {1136, 800}, -1, {1, 1, 1, 1.0f / 255});
    return root;
}

std::unique_ptr<Node> MessagePopup() {
    auto root = std::make_unique<Node>("UI_MessagePopup");
    root->AddComponent<ScreenPanel>();
    root->AddComponent<UIMessagePopup>();
    Node* background = root->AddChild("Background");
    AddSprite(background, "popup_frame", {600, 360}, 1);
    Node* ribbon = background->AddChild("Sprite_Ribbon");
    ribbon->SetLocalPosition(Vec2(0, 170));
    AddSprite(ribbon, "popup_ribbon", {340, 64}, 2);
    AddLabel(root.get(), "Label_Message", {0, 40}, 28, kBrown, 3);

    Node* confirm = root->AddChild("Confirm");
    AddButton(confirm, "Confirm_Button", "btn_primary", {0, -65}, {200, 72}, "Label_Confirm");
    Node* select = root->AddChild("Selecrt");
    AddButton(select, "Lhs", "btn_plain", {-120, -65}, {200, 72}, "Label_LeftButton");
    AddButton(select, "Rhs", "btn_primary", {120, -65}, {200, 72}, "Label_RightButton");
    AddButton(root.get(), "Close_Button", "btn_close", {276, 156}, {64, 64}, nullptr);
    return root;
}
}  // namespace

void UITemplates::RegisterBuiltIns() {
    if (!Find("Prefabs_UI/InputBlocker")) Register("Prefabs_UI/InputBlocker", InputBlocker);
    if (!Find("Prefabs_UI/UI_MessagePopup")) Register("Prefabs_UI/UI_MessagePopup", MessagePopup);
    // The shared popup clips: a small overshoot in, a quick shrink out; neither loops.
    auto key = [](float t, Vec4 v, Ease ease = Ease::Linear) { return ClipKey{t, v, ease}; };
    if (!AnimationLibrary::FindClip("main_popup_open")) {
        auto open = std::make_shared<Clip>();
        open->name = "main_popup_open";
        open->length = 0.25f;
        open->tracks.push_back({"",
                                TrackProperty::Scale,
                                {key(0, Vec4(0.7f, 0.7f, 1, 0), Ease::OutQuad), key(0.16f, Vec4(1.05f, 1.05f, 1, 0)),
                                 key(0.25f, Vec4(1, 1, 1, 0))}});
        open->tracks.push_back({"", TrackProperty::Alpha, {key(0, Vec4(0)), key(0.12f, Vec4(1))}});
        AnimationLibrary::AddClip(open);
    }
    if (!AnimationLibrary::FindClip("main_popup_close")) {
        auto close = std::make_shared<Clip>();
        close->name = "main_popup_close";
        close->length = 0.15f;
        close->tracks.push_back(
            {"", TrackProperty::Scale, {key(0, Vec4(1, 1, 1, 0), Ease::InQuad), key(0.15f, Vec4(0.8f, 0.8f, 1, 0))}});
        close->tracks.push_back({"", TrackProperty::Alpha, {key(0, Vec4(1)), key(0.15f, Vec4(0))}});
        AnimationLibrary::AddClip(close);
    }
}
