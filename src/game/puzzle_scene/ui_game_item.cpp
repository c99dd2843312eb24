/*
 * Connects two small item components to the nodes of their templates: the popup plays an idle clip
 * on its card and closes itself from its close button, and the guide looks up its parts on waking
 * and can hide itself or its cancel button. Node references are tested before use, so a template
 * without the card or the cancel button just skips that step.
 */
#include "game/puzzle_scene/ui_game_item.h"

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "game/puzzle/effects/effect_helpers.h"

void UIGameItem::Describe(engine::Type<UIGameItem>& type) { type.Base<UIBase>(); }

void UIGameItem::InitUI() {
    UIBase::InitUI();
    _animRoot = engine::Ref<engine::Node>(GetControl("AnimRoot"));
    if (_animRoot) game::puzzle::PlayEffectClip(_animRoot.Get(), kIdleClip);
}

void UIGameItem::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // "Button_Purchase" sells nothing here.
    if (obj->Name() == "Button_Close") OnCloseUI();
}

void ItemGuideView::Describe(engine::Type<ItemGuideView>& type) {
    type.Method("HideItemGuide", &ItemGuideView::HideItemGuide)
        .Method("HideCancleButton", &ItemGuideView::HideCancleButton)
        .Method("OnCancelButtonClicked", &ItemGuideView::OnCancelButtonClicked);
}

void ItemGuideView::Awake() {
    _itemSprite = engine::Ref<engine::Node>(node().Find("Sprite_Item"));
    // A template without this node leaves the label reference empty.
    engine::Node* desc = node().Find("Label_ItemDesc");
    _itemDesc = engine::Ref<engine::UILabel>(desc ? desc->GetComponent<engine::UILabel>() : nullptr);
    _tobbo = engine::Ref<engine::Node>(node().Find("Sprite_Tobbo"));
    _cancleButton = engine::Ref<engine::Node>(node().Find("Button_Cancel"));
}

void ItemGuideView::HideItemGuide() { node().SetActive(false); }

void ItemGuideView::HideCancleButton() {
    if (_cancleButton) _cancleButton->SetActive(false);
}

MABREL_COMPONENT(UIGameItem)
MABREL_COMPONENT(ItemGuideView)
