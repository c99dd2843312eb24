#pragma once
// The two pass tracks. The blocks the stages collect (the bread event), or the points their
// clears earn (the stage-clear points), fill a normal track open to everyone and a royal track
// that the event's pass unlocks; the royal track begins with a boost slot. Claims mark their
// slot in place: the goods come as inventory pushes, and the screen is filled again only after
// the pass is bought. The pass sells for money in each event's info popup, through the game's
// one real-money purchase.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/events/event_ingame_flags.h"
#include "game/events/screens/event_screen.h"

namespace Velmor::Event {
class EventBlockCollectNRoyalPassRewardEvent_EnterRes;
class StageClearPointNRoyalPassRewardEvent_EnterRes;
}  // namespace Velmor::Event
namespace Velmor::Struct {
class EventProduct;
}

// ---- the pass tracks' shared steps -----------------------------------------------------------------

// A slot's state: locked, claimable (its cost reached and not yet taken), or taken.
enum class PassSlot { Locked, Claimable, Taken };

// A pass screen's buttons: claims go out one at a time, each with its slot's button off until
// any end of its request; the pass purchase refills the open screen.
class PassTrackScreen : public EventScreen {
public:
    static void Describe(engine::Type<PassTrackScreen>& type);

    // The store package whose price the pass button shows, and its platform product.
    std::string packageId, productId, displayRealPrice;

    // The tracks' taps: a normal slot's claim, the royal row's boost (its slot 0) or claim, the
    // pass popup in its buy or explanation form, the stage, the close.
    void OnClicked(engine::Node* obj, int SlotNum) override;
    virtual void RequestReward(bool isRoyalReward, int slot) = 0;
    virtual void RequestBoost() = 0;

protected:
    // The template of the event's pass popup.
    virtual const char* PopupTemplate() const = 0;
    // Marks a slot taken in place: its mark shown (with the receive text for a claimed reward,
    // not for the boost switched on), its tap off, the taken background and outline of its row.
    struct TakenLook {
        const char* normalBg;
        const char* royalBg;
        const char* normalEffect;
        const char* royalEffect;
    };
    void MarkSlotTaken(engine::Node* slot, bool royal, const TakenLook& look, bool receiveText = true);
    // Sends a claim for `productId`; `marked` runs on its answer while the screen stands.
    template <class Req, class Res>
    void SendClaim(engine::Node* button, const std::string& rewardProductId, std::function<void()> marked);
    template <class Req, class Res>
    void SendBoost(engine::Node* button, std::function<void()> marked);
    // Finds the store product and its price, and writes the price on the pass button.
    void InitPrice(const char* package);
    // The pass button's look with and without the pass.
    void SetPassButton(bool owned);
    // Opens the info popup of `popupTemplate` in its buy or explanation form.
    void OpenPassPopup(const char* popupTemplate, bool buyPopup);
    // Starts the current main stage without a strip, leaving quests and an open start popup alone.
    void RequestGameStartPopup() { PlayMainStage({}); }
};

// ---- the bread pass ----------------------------------------------------------------------------------

class UIEventBlockCollectNRoyalPassRewardEvent : public PassTrackScreen {
public:
    using EnterRes = Velmor::Event::EventBlockCollectNRoyalPassRewardEvent_EnterRes;
    static void Describe(engine::Type<UIEventBlockCollectNRoyalPassRewardEvent>& type);
    const EventRow& Row() const override;
    static inline UIEventBlockCollectNRoyalPassRewardEvent* instance = nullptr;

    static bool RequestEnter();
    // Refills the open screen from a fresh enter answer (after the pass purchase).
    static void Refill();

    void Awake() override;
    void InitUI() override;
    void OnDestroy() override;
    void SetInfo(const EnterRes& res, bool reset = false);
    void RequestReward(bool isRoyalReward, int slotNum) override;
    void RequestBoost() override;

    // The current step: the first normal cost at least the count clamped to 0..max; none past
    // every cost.
    static std::optional<int> StepOf(const std::vector<int>& costs, int count, int maxCount);
    // The bar: whole steps of 107 and the share of the current one, over 960; none past every
    // cost (the bar keeps its value). A step of no size counts as filled.
    static std::optional<float> BarValue(const std::vector<int>& costs, int count, int maxCount);

    static constexpr float kStepX = 105, kLeft = -355, kNormalY = 57, kRoyalY = -55;

private:
    engine::Node* RowAt(std::vector<engine::Ref<engine::Node>>& rows, const char* templ, size_t index);
    void DrawNormal(engine::Node* row, const Velmor::Struct::EventProduct& product, int slot);
    void DrawRoyal(engine::Node* row, int slot);
    void MarkTaken(engine::Node* row, bool royal, bool receiveText = true);
    // The boost's mark and line: running (the badge, the running text in its light ink) or not.
    void ShowBoostState(bool running);
    const char* PopupTemplate() const override;

    std::shared_ptr<EnterRes> _res;
    std::vector<engine::Ref<engine::Node>> lstObjNormalReward, lstObjRoyalReward;
    std::vector<int> lstProgressRange;
};

// ---- the stage-clear points ----------------------------------------------------------------------------

class UIStageClearPointNRoyalPassRewardEvent : public PassTrackScreen, public StageClearPointPass {
public:
    using EnterRes = Velmor::Event::StageClearPointNRoyalPassRewardEvent_EnterRes;
    static void Describe(engine::Type<UIStageClearPointNRoyalPassRewardEvent>& type);
    const EventRow& Row() const override;
    static inline UIStageClearPointNRoyalPassRewardEvent* instance = nullptr;

    static bool RequestEnter();
    static void Refill();

    void Awake() override;
    void InitUI() override;
    void OnDestroy() override;
    void SetInfo(const EnterRes& res);
    void RequestReward(bool isRoyalReward, int slot) override;
    void RequestBoost() override;
    void UpdateProgressBar(float scrollValue);
    std::optional<float> StripTravel();
    void onRelativeMove();

    // Steps passed (costs strictly below the count clamped to 0..max) and the share of the
    // current step, from the raw count; a step of no size counts as filled.
    struct Progress {
        int passed = 0;
        float remain = 0;
    };
    static Progress ProgressOf(const std::vector<int>& costs, int count, int maxCount);
    // Where the strip scrolls to for `passed` steps (0..1).
    static float ScrollOf(int passed);
    // The bar's fill at scroll `v` with `rows` rows made.
    static float FillOf(int passed, float remain, int rows, float v, float scrollFactor);
    // The badge sprite of a badge reward, by its id.
    static const char* BadgeSprite(int itemSId);

    // Taken from the strip's layout once it is laid out (see `StripTravel`).
    float scrollFactor = 1.26f;
    int curPointProgress = -1;
    float remainProgress = 0;
    bool isNormalLastRewardRemain = false, isRoyalLastRewardRemain = false;

private:
    void DrawPicture(engine::Node* slot, const Velmor::Struct::EventProduct& product, bool normal);
    void MarkTaken(int slot, bool royal, bool receiveText = true);
    const char* PopupTemplate() const override;
    engine::Routine Reveal(float scroll);

    std::shared_ptr<EnterRes> _res;
    std::vector<engine::Ref<engine::Node>> lstObjNormalReward, lstObjRoyalReward;
    std::vector<Velmor::Struct::EventProduct> lstNormalReward, lstRoyalReward;
    std::vector<int> lstProgressRange;
    std::shared_ptr<engine::RoutineHandle> _reveal;
};

// ---- the info popups ------------------------------------------------------------------------------------

// What each pass's popup says and sells.
struct PassPopupRow {
    const char* templateName;
    const char* orderPackage;  // the package the order names
    const char* title;
    const char* buy;
    const char* cancel;
    const char* confirm;
    const char* priceKey;              // "{0}" the price
    const char* passName;              // {0} of the confirmation
    std::vector<const char*> message;  // joined by line feeds
    void (*refill)();                  // refills the open event screen after the purchase
};

class PassInfoPopup : public UIBase {
public:
    static void Describe(engine::Type<PassInfoPopup>& type);
    virtual const PassPopupRow& Row() const = 0;
    void InitUI() override;
    void SetInfo(const std::string& price, const std::string& productID, bool buyPopup);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    std::string packageId, displayRealPrice, productId;
};

class UIEventBlockCollectNRoyalPassRewardEventInfoPopup : public PassInfoPopup {
public:
    static void Describe(engine::Type<UIEventBlockCollectNRoyalPassRewardEventInfoPopup>& type);
    const PassPopupRow& Row() const override;
};

class UIStageClearPointNRoyalPassRewardEventInfoPopup : public PassInfoPopup {
public:
    static void Describe(engine::Type<UIStageClearPointNRoyalPassRewardEventInfoPopup>& type);
    const PassPopupRow& Row() const override;
};
