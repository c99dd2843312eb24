#pragma once
// The one-bundle packages sold for gems: the time-pass package and the dessert event's
// package. Each is entered through its event's request, shows the bundle the server sends
// with its gem price and time left, and is bought with its event's buy request after the
// gem check and a confirmation. One class for both; the template's name picks its row.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class Reward;
class Period;
}  // namespace Velmor::Struct

struct GemPackageMember {
    const char* member;    // the member's own class name, which names its buy in the log
    const char* screen;    // template name
    int eventType;         // the lobby icon removed after the purchase
    const char* button;    // the lobby's event-bar button
    const char* push;      // the cached notice the post-login sequence enters it for; null: none
    const char* titleKey;  // the bundle in the confirmation and the bought message
    std::vector<std::pair<const char*, const char*>> labels;  // fixed labels at creation
    bool infoButtons;                                         // the two legal notices' buttons exist (always hidden)
    int secondRowNameOnly;  // index of the entry always named "text_kobpack_item_1"; -1: none
    bool namesTimePasses;   // the 30-minute rainbow and random passes get their package names
    // Enters the package; `onBought` runs after a purchase, once the lobby's icon has gone (the
    // screen that opened the package redraws its offer).
    void (*enter)(std::function<void()> onBought);
    void (*buy)(engine::Ref<UIBase> screen);
};

class UIGemPackage : public UIBaseOf<UIGemPackage> {
public:
    static void Describe(engine::Type<UIGemPackage>& type) { type.Base<UIBase>(); }

    static const std::vector<GemPackageMember>& Members();
    static const GemPackageMember* MemberOfScreen(const std::string& screen);

    void InitUI() override;
    void Start() override;  // the status bar shows over the package
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void SetInfo(const Velmor::Struct::Period& period, const std::vector<Velmor::Struct::Reward>& rewards, int costGem);
    void SetOnBought(std::function<void()> onBought) { _onBought = std::move(onBought); }
    // The buy's answer: input back, the bought message, the lobby's icon gone.
    void Purchased();

    int costGem() const { return _costGem; }

private:
    const GemPackageMember* _member = nullptr;
    int _costGem = 0;
    std::function<void()> _onBought;
    engine::RoutineHandle _countdown;
};
