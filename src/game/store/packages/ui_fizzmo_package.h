#pragma once
// "UI_FizzmoPackage": the Fizzmo package event's three real-money offers side by side, each
// box with its own price and buy button, with a help panel and the premium draw's odds. The
// lobby's event button, the store's Fizzmo banner and the post-login notice open it through
// the event's enter request. Buying any box closes the screen and takes the lobby's icon away.

#include <array>
#include <cstdint>
#include <string>

#include "game/ui/ui_base.h"

class UIFizzmoPackage : public UIBaseOf<UIFizzmoPackage> {
public:
    static void Describe(engine::Type<UIFizzmoPackage>& type) { type.Base<UIBase>(); }

    static void RequestEnter();
    // One of the three boxes' packages, or the store banner's own id for the sale.
    static bool Sells(const std::string& packageId);
    static constexpr const char* kPackages[] = {"qzmvta_p1_25", "qzmvta_p1_26", "qzmvta_p1_27"};
    static constexpr const char* kBannerId = "FizzmoPackage";

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void SetInfo(int64_t remainMills);

    struct Offer {
        const char* packageId;
        const char* box;  // the box object
        std::string productId, price;
    };
    const std::array<Offer, 3>& offers() const { return _offers; }

private:
    void OnClickPurchase(const Offer& offer);

    std::array<Offer, 3> _offers{
        {{kPackages[0], "Box (1)", {}, {}}, {kPackages[1], "Box (2)", {}, {}}, {kPackages[2], "Box (3)", {}, {}}}};
    engine::RoutineHandle _countdown;
};
