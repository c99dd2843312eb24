/*
 * Builds the test screens' node trees in code instead of loading them: registering a name stores a
 * builder that makes a root panel, one of two screen components and three clickable buttons.
 */
#include "screen_fixture.h"

#include "engine/render/texture.h"

using namespace engine;

MABREL_COMPONENT(UITestScreen)
MABREL_COMPONENT(UITestSingle)

namespace {
Node* AddButton(Node* parent, const char* name, Vec2 at) {
    Node* b = parent->AddChild(name);
    b->SetLocalPosition(at);
    auto* sprite = b->AddComponent<UITexture>();
    sprite->SetTexture(Texture::White());
    sprite->SetSize({120, 60});
    sprite->SetDepth(2);
    // Same size as the sprite, so the area that takes a press matches the one drawn.
    b->AddComponent<BoxCollider>()->SetSize({120, 60});
    b->AddComponent<UIButton>();
    return b;
}
}  // namespace

void RegisterTestScreen(const std::string& name, bool single, bool useBack) {
    // Captured by value because the builder outlives this call, and the string behind the name
    // reference may be gone when it runs.
    UITemplates::Register(name, [name, single, useBack] {
        auto root = std::make_unique<Node>(name);
        root->AddComponent<UIPanel>();
        // The casts give both branches one type; pointers to two sibling classes do not convert to
        // each other.
        UIBase* screen = single ? static_cast<UIBase*>(root->AddComponent<UITestSingle>())
                                : static_cast<UIBase*>(root->AddComponent<UITestScreen>());
        screen->UseBackButton = useBack;
        AddButton(root.get(), "Button_Close", {200, 100});
        Node* row = root->AddChild("Row");
        AddButton(row, "Button_Open", {-200, 100});
        // A deeper namesake: the shallow one keeps the name, both report clicks.
        AddButton(row, "Button_Close", {0, -200});
        return root;
    });
}
