#include "game/ui/ui_button_base.h"

#include "engine/ui/button.h"
#include "game/ui/ui_base.h"

void UIButtonBase::Describe(engine::Type<UIButtonBase>& type) { type.Field("SlotNumber", &UIButtonBase::SlotNumber); }

void UIButtonBase::OnClick() {
    if (!onClicked) return;
    if (engine::Node* manager = Manager.Get()) {
        if (auto* screen = manager->GetComponent<UIBase>(); screen && !screen->GetClickable()) return;
    }
    auto handler = onClicked;  // the handler may destroy this relay
    handler(GetNode(), SlotNumber);
}

void UIButtonBase::Listen(engine::UIButton& button) {
    // A callback of this relay's own method compares equal to itself, so a second Add is a no-op;
    // the owner's other callbacks (an older binding) go first.
    button.onClick.RemoveOwner(this);
    button.onClick.Add(engine::Callback<>(this, &UIButtonBase::OnClick));
}

namespace {
int forcing = 0;  // forced clicks under way; a handler may force another
}

void UIButtonBase::OnClickForce() {
    if (!onClicked) return;
    auto handler = onClicked;
    struct Forcing {
        Forcing() { ++forcing; }
        ~Forcing() { --forcing; }
    } during;
    handler(GetNode(), SlotNumber);
}

bool UIButtonBase::Forced() { return forcing > 0; }

MABREL_COMPONENT(UIButtonBase)
