#pragma once
// The one real-money purchase of the game. Every screen that sells for money (the store's gem
// slots, the gem store, each sale package, the events' passes) hands the purchase a row that
// says what it sells and how it differs; the purchase runs the checks, the confirmation, the
// notice check, the market order, the kit's charge, the finish and the success popup.
//
//   PurchaseRow row;
//   row.packageId = product.packageId;
//   row.productId = product.productId;
//   row.priceText = product.displayRealPrice;
//   row.confirmName = row.successName = gemName;
//   row.successCount = [gems](const std::string& id) { return gems.CountOf(id); };
//   RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(row));
//
// The purchase lives on its own object of the persistent scene, so an order that the kit
// charged is finished however the screen that started it ends (closed, a scene move, the back
// key). It keeps every charged order that is not finished yet in the preferences and sends its
// finish again after the next login: the server grants each order once, whatever the client
// asks.
//
// The screen's clickable flag goes off when the player is asked to confirm and on again at
// every end: a cancel, a refusal, a failed charge, a request without its response, the OK of
// the success popup, a popup of the purchase wiped unanswered (a scene move). The row's
// actions run on the purchase, never on the screen: a screen that gives one captures itself by
// engine::Ref and checks it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Store {
class ReadyMarketOrderRes;
class FinishMarketOrderRes;
}  // namespace Velmor::Store
namespace Velmor {
enum class RequestEnd;
}

// What one screen hands the purchase: its product and where it differs from the others.
struct PurchaseRow {
    // The selling screen's class, which names the purchase in the debug log.
    std::string seller = "RealMoneyPurchase";

    // ---- the product ----------------------------------------------------------------------
    std::string packageId;  // the store package (a key of the product tables), sent to open the order
    std::string productId;  // the platform store's product; empty: the package's `aos_item_id`
    std::string priceText;  // {1} of the confirmation; empty: PriceText(productId)

    // ---- the checks -----------------------------------------------------------------------
    // The store and the gem store warn of a coming end of billing before the confirmation;
    // the package screens and the passes only refuse once it has passed.
    bool endOfBillingWarning = true;

    // ---- the confirmation -----------------------------------------------------------------
    std::string confirmKey = "text_gem_shop_3";
    std::string confirmName;  // {0}: the gem's item name, a package's title

    // The failure-care package holds the common root's request input lock from the notice
    // check's answer to every end of the attempt (the finish's answer included), its screen
    // taking clicks again meanwhile.
    bool holdsRequestLock = false;

    // ---- the charge -----------------------------------------------------------------------
    // A screen that offers a single product hands the billing the package id the server
    // answered the order with; the store and the coupon offers hand their own.
    bool billingTakesOrderPackageId = false;

    // ---- the end --------------------------------------------------------------------------
    std::string successKey = "text_gem_shop_4";
    std::string successName;  // {0}
    // The finished package id below is the one the finish was sent for: the charge's return
    // parameter names it, and a retry's answer hands on its own; the final answer's is not read.
    // {0} for the finished package id where it depends on it (a slot offer's bonus count).
    // Unset: successName.
    std::function<std::string(const std::string& packageId)> successNameOf;
    // {1} for the finished package id: the store's gem count of that slot (0 when none), a
    // package 1. Unset: 1.
    std::function<int64_t(const std::string& packageId)> successCount;
    // Runs after the finish, before the success popup (the lobby's first-purchase icons, the
    // starter offer's push, the store's re-entry).
    std::function<void(const std::string& packageId)> onFinished;
    // The OK of the success popup, after the clickable flag is back (an event icon, a
    // refresh, closing the screen).
    std::function<void()> onSuccessOk;
    // Every end of the purchase, successful or not, after the clickable flag is back: a lock
    // the screen holds of its own is released here.
    std::function<void()> onEnd;
};

class RealMoneyPurchase : public engine::Component {
public:
    static void Describe(engine::Type<RealMoneyPurchase>& type);
    // The purchase of the persistent scene, made at the first call.
    static RealMoneyPurchase& instance();
    static RealMoneyPurchase* Existing();

    void Awake() override;
    void OnDestroy() override;

    // The buy click: billing supported, purchases still possible, the end-of-billing warning,
    // then the confirmation. `screen` may be null (a purchase without a screen of its own).
    void Buy(engine::Ref<UIBase> screen, PurchaseRow row);

    // Sends the finish of every order that was charged and not finished in an earlier run, one
    // after the other; each granted one shows its success popup. The login's end calls it.
    void ResumeKeptOrders();

    // Whether an order of this run is between its opening and its end.
    bool Busy() const { return _current.has_value(); }
    // The order ids charged and not yet finished, as the preferences keep them.
    static std::map<std::string, std::string> KeptOrders();

    // ---- the pieces every screen shares ------------------------------------------------------
    // The price text of a platform product: the kit's localised price once the catalogue has
    // it, else "text_item_purchase".
    static std::string PriceText(const std::string& productId);
    // The struck-out price of a package beside its live price, in the live price's currency:
    // "¥" with the table's original yen price when the live price is in yen, else "$" with the
    // original dollar price. Empty when the price table has no whole original price for it.
    static std::string OriginalPriceText(const std::string& packageId, const std::string& livePrice);
    // The platform product of a store package (`aos_item_id` of its market row); empty when
    // the tables have no such package.
    static std::string ProductIdOf(const std::string& packageId);
    // The ids the kit's return parameter carries, each empty when absent or not a text.
    struct ReturnIds {
        std::string packageId, orderId;
    };
    static ReturnIds ReadReturnParam(const std::string& returnParam);
    // The success popup's text: {0} the name, {1} the count, grouped in thousands.
    static std::string SuccessText(const std::string& key, const std::string& name, int64_t count);
    // The cancel's reason for a billing error code: the error's name, or the decimal code.
    static std::string CancelReason(int32_t code);

    // The wait between the charge and each finish.
    static constexpr double kFinishDelaySeconds = 1.0;

private:
    // Watches one popup of the purchase that waits for the player: when the popup goes
    // without either of its actions having run, the order it held ends.
    struct PopupWatch;
    UIAction Answer(const std::shared_ptr<PopupWatch>& watch, std::function<void()> action);
    std::shared_ptr<PopupWatch> WatchPopup(std::function<void()> dropped = {});
    engine::Routine EndDropped(uint64_t order, std::function<void()> dropped);

    struct Order {
        engine::Ref<UIBase> screen;
        PurchaseRow row;
        std::string orderId;            // from the order's opening; the finish falls back to it
        std::string finishedPackageId;  // what the last finish was sent for (the return parameter, a retry)
    };

    void Confirm(engine::Ref<UIBase> screen, PurchaseRow row);
    void OnBuyGem();
    void RequestReadyMarketProductPurchase();
    void OnReady(const Velmor::Store::ReadyMarketOrderRes& res);
    void CompletePurchase(const std::string& returnParam);
    void FailedPurchase(const std::string& returnParam, int32_t code);
    void RequestCompletePurchase(std::string packageId, std::string orderId);
    engine::Routine _requestCompletePurchase(std::string packageId, std::string orderId);
    void OnFinish(const Velmor::Store::FinishMarketOrderRes& res);
    void OnFinishUnanswered(Velmor::RequestEnd why);
    void OnOrderUnanswered(Velmor::RequestEnd why);
    std::string Seller() const;
    void End();
    void EndWithAction(const std::function<void()>& action);
    void SendNextKept();
    void OnKeptFinish(const Velmor::Store::FinishMarketOrderRes& res);
    void OnKeptUnanswered(Velmor::RequestEnd why);

    static void Keep(const std::string& orderId, const std::string& packageId);
    static void Forget(const std::string& orderId);

    std::optional<Order> _current;
    uint64_t _orderSerial = 0;  // counts the orders of this run, so that a late watch ends only its own
    engine::RoutineHandle _finish;
    std::map<std::string, std::string> _resuming;  // order id to package id
    bool _resumeRunning = false;
};
