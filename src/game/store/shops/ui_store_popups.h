#pragma once
// The small popups of the store beside the medal shortage notice (ui_popup_not_enough_vix.h)
// and the free-heart note (ui_popup_unlimit_heart.h): the bell shortage that leads to the
// current stage, the material shortage that leads back to a fresh start popup, the player's
// gems split into paid and free, and the offer of a gift box.

#include <functional>
#include <string>

#include "game/ui/ui_base.h"

// "UI_PopupEmptyBell": too few bells for what the player chose; its play button opens the start
// popup of the player's current stage.
class UIPopupEmptyBell : public UIBase {
public:
    static void Describe(engine::Type<UIPopupEmptyBell>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // Asks the server for the current stage and opens its start popup (needs no popup).
    static void ShowGameStartPopup();
};

// Too few materials: both buttons lead to a fresh start popup of the current stage. Nothing
// in the game opens it; it keeps its template-less form.
class UINotEnoughMaterialPopup : public UIBase {
public:
    static void Describe(engine::Type<UINotEnoughMaterialPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
};

// "UI_PurchaseInfoPopup": the gems held, paid and free, from the settings screen.
class UIPurchaseInfoPopup : public UIBaseOf<UIPurchaseInfoPopup> {
public:
    static void Describe(engine::Type<UIPurchaseInfoPopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

// "UI_GiftBoxPurchasePopup": a gift box of the status bar's gift-box event, with its picture,
// title and text; its button runs `onClickPurchase` and the popup stays.
class UIGiftBoxPurchasePopup : public UIBase {
public:
    static void Describe(engine::Type<UIGiftBoxPurchasePopup>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    void SetBoxSpriteName(const std::string& sprite);
    void SetTitle(const std::string& title);
    void SetDesc(const std::string& desc);
    std::function<void()> onClickPurchase;
};
