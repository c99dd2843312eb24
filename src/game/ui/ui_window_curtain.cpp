/*
 * A static list holds the sheets: Awake adds one, OnDestroy removes it, and AnyShown scans for one
 * that is shown, so a hidden sheet stays listed without counting.
 */
#include "game/ui/ui_window_curtain.h"

#include <algorithm>

#include "engine/core/reflect.h"

void UIWindowCurtain::Describe(engine::Type<UIWindowCurtain>&) {}

std::vector<engine::Ref<UIWindowCurtain>>& UIWindowCurtain::All() {
    static std::vector<engine::Ref<UIWindowCurtain>> all;
    return all;
}

bool UIWindowCurtain::AnyShown() {
    return std::any_of(All().begin(), All().end(),
                       [](const engine::Ref<UIWindowCurtain>& c) { return c && c->IsActiveAndEnabled(); });
}

void UIWindowCurtain::Awake() {
    // Dead references go first, so the list does not grow across scene changes.
    std::erase_if(All(), [](const engine::Ref<UIWindowCurtain>& c) { return !c; });
    All().push_back(engine::Ref<UIWindowCurtain>(this));
}

void UIWindowCurtain::OnDestroy() {
    std::erase_if(All(), [this](const engine::Ref<UIWindowCurtain>& c) { return !c || c.SameAs(this); });
}

MABREL_COMPONENT(UIWindowCurtain)
