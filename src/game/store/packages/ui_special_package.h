#pragma once
// "UI_SpecialPackage": three packs of items sold for gems while the special-package event
// runs (the first one free) and a bonus once all three are bought. The lobby's event button
// and the post-login notice open it through RequestEnter; the server counts the packs bought,
// and the screen redraws the bought pack and the progress after each answer. Once the bonus
// is taken the lobby's button goes and the screen closes.

#include <cstdint>
#include <memory>

#include "game/ui/ui_base.h"

namespace Velmor::Event {
class SpecialPackageEvent_EnterRes;
}
namespace Velmor::Struct {
class Reward;
}

class UISpecialPackage : public UIBaseOf<UISpecialPackage> {
public:
    static void Describe(engine::Type<UISpecialPackage>& type) { type.Base<UIBase>(); }

    static void RequestEnter();

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void SetInfo(const Velmor::Event::SpecialPackageEvent_EnterRes& res);

    // The answer of a pack's buy: the pack shown as bought, the progress, the bonus once all
    // three are in.
    void PurchasedItem(int slot, int purchasedCnt);

    static constexpr int kPacks = 3;  // the fourth entry is the bonus

private:
    void RequestBuyItem(int slot);
    void SetProgress(int purchasedCnt);
    void ShowBuyUsed(engine::Node* entry);
    void SetReceiveUsable(engine::Node* button, bool usable);
    void RequestReward();
    // The bonus's claim in flight: "Button_Receive" switched off, and usable again when the
    // claim ends unanswered.
    void SetClaiming(bool claiming);
    engine::Routine ShowRewardPopup(std::shared_ptr<Velmor::Struct::Reward> reward);
    std::string PackTitle(int slot) const;

    std::shared_ptr<Velmor::Event::SpecialPackageEvent_EnterRes> _res;
    engine::RoutineHandle _countdown;
    bool _claiming = false;
};
