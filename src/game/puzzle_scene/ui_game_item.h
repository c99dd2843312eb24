#pragma once
// Two small item screens of the puzzle scene. `UIGameItem` is the item card popup ("UI_GameItem"):
// its card idles, the close button closes it, and buying from it is not offered. `ItemGuideView`
// ("ItemGuideView") is the guide strip of a chosen item: its picture, its description, the
// guide character and a cancel button. The board's own item mode shows its balloons instead,
// so neither is opened by a stage today.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/ui_base.h"

namespace engine {
class UILabel;
}

class UIGameItem : public UIBase {
public:
    static constexpr const char* kTemplate = "UI_GameItem";
    static constexpr const char* kIdleClip = "UI_PopupFriendsInfo_idle";
    static void Describe(engine::Type<UIGameItem>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetInfo() {}

private:
    engine::Ref<engine::Node> _animRoot;
};

class ItemGuideView : public engine::Component {
public:
    static constexpr const char* kTemplate = "ItemGuideView";
    static void Describe(engine::Type<ItemGuideView>& type);
    void Awake() override;
    void HideItemGuide();
    void HideCancleButton();
    void OnCancelButtonClicked() {}

private:
    engine::Ref<engine::Node> _itemSprite;
    engine::Ref<engine::UILabel> _itemDesc;
    engine::Ref<engine::Node> _tobbo;
    engine::Ref<engine::Node> _cancleButton;
};
