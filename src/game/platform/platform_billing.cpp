// The facade's purchase side: the catalogue of store products, the purchase tied to the
// game server's order, and the announced end of real-money sales.
#include <charconv>
#include <ctime>

#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/values/format.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/time_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// The one store code handled as the player's own choice: ShowPurchaseFailure shows it as a notice
// instead of an error.
constexpr int32_t kBillingAppStoreCancelError = -62273;
constexpr size_t kBatch = 20;
// The code a purchase fails with when the kit offers no billing.
constexpr int32_t kNoBillingService = -3841;

// The player's own cancel is a notice; every other failed charge shows on the error ribbon.
void ShowPurchaseFailure(int32_t code) {
    const bool cancelled = code == kBillingAppStoreCancelError;
    MessagePopupManager::instance()->PushMessage(YUUtils::GetText(cancelled ? "text_gem_shop_5" : "text_gem_shop_8"),
                                                 {}, {}, {}, {}, false, E_MSG_POPUP_STATE_SMALL,
                                                 cancelled ? MessageTone::Notice : MessageTone::Error);
}

// Both the announced deadline and the later checks against it read the time here, so they are
// measured on one clock: UTC from TimeManager, in whole milliseconds.
int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(TimeManager::UtcNow().time_since_epoch()).count();
}
}  // namespace

// Json does the quoting and escaping of each value, so a quote inside an id cannot break the text.
// Ids "pk1" and "77" give {"PackageId":"pk1","ShopOrderId":"77"}.
std::string PlatformManager::MakeReturnParam(const std::string& packageId, const std::string& shopOrderId) {
    // Two members in this order, no white space.
    return "{\"PackageId\":" + Orvane::Json(packageId).dump() + ",\"ShopOrderId\":" + Orvane::Json(shopOrderId).dump() +
           "}";
}

// Starts the catalogue from nothing. Clearing _dicProduct matters because GetIABProductList skips
// ids it already holds; without it, old prices would be kept and not asked for again.
void PlatformManager::IABInitialize(std::function<void()> next) {
    _readyToPurcase = false;
    _dicProduct.clear();
    _inappBillingSupported = true;
    LoadProductID(std::move(next));
}

// Collects the store ids from the master data and hands them on for the product request. Called on
// its own, without IABInitialize, it keeps the products already known and asks just for the
// missing ones.
void PlatformManager::LoadProductID(std::function<void()> next) {
    engine::Log::Info("LoadProductID start");
    _productRetryCount = 3;
    _lstProductId.clear();
    if (!_inappBillingSupported) return next();
    auto& masters = SQLiteDataManager::instance();
    if (!masters.IsInit()) masters.Init();
    // billingCpId keeps its present value when the master table or the row is absent.
    if (auto* constants = masters.GetMasterData<GameconstantsMaster>())
        if (auto row = constants->Get<GameconstantsSQLData>("billing_cpid_aos")) billingCpId = row->value;
    auto* market = masters.GetMasterData<ProductmarketdataMaster>();
    if (!market) {
        next();
    } else {
        for (const auto& [id, data] : market->GetDataList()) {
            auto row = std::dynamic_pointer_cast<ProductmarketdataSQLData>(data);
            if (!row) continue;
            // Only the aos id goes into the request; the ios id is merely logged.
            _lstProductId.push_back(row->aos_item_id);
            engine::Log::Debug("package_id : {}, ios_item_id : {}, aos_item_id : {}", row->keyname, row->ios_item_id,
                               row->aos_item_id);
        }
        RequestProductListAsync(_lstProductId, std::move(next));
    }
    engine::Log::Info("LoadProductID end");
}

void PlatformManager::RequestProductListAsync(std::vector<std::string> ids, std::function<void()> next) {
    engine::Log::Info("RequestProductListAsync");
    if (_catalogueRunning) return;
    _catalogueRunning = true;  // set before the routine runs: it may end inside the start
    StartRoutine(CatalogueRoutine(std::move(ids), std::move(next)));
}

engine::Routine PlatformManager::CatalogueRoutine(std::vector<std::string> ids, std::function<void()> next) {
    if (!_inappBillingSupported || ids.empty()) {
        // The flag is cleared before next runs, here and in the callback below, so that next may
        // itself request the catalogue again without being turned away by the running check.
        _catalogueRunning = false;
        next();
        co_return;
    }
    // The success flag is ignored: the caller goes on after a failed load too, and finds whatever
    // arrived in _dicProduct.
    GetIABProductList(std::move(ids), [this, next](bool) {
        _catalogueRunning = false;
        next();
    });
}

// Fetches the products batch by batch: each successful answer removes its batch from ids and calls
// this method again with the rest. With 45 unknown ids the requests carry 20, 20 and 5. next gets
// true once no id is left, or false when the service is missing, the call does not start or the
// retries run out.
void PlatformManager::GetIABProductList(std::vector<std::string> ids, std::function<void(bool)> next) {
    engine::Log::Info("GetIABProductList productCount = {}", ids.size());
    auto billing = Orvane::KitLibrary::Service<Orvane::BillingService>();
    if (!billing) return next(false);
    engine::Log::Info("BillingService is availiable.");
    std::erase_if(ids, [this](const std::string& id) { return _dicProduct.contains(id); });
    if (ids.empty()) return next(true);
    std::vector<std::string> batch(ids.begin(), ids.begin() + static_cast<long>(std::min(kBatch, ids.size())));
    engine::Ref<PlatformManager> self(this);
    bool started = Orvane::KitLibrary::Try([&] {
        auto wanted = std::make_shared<Orvane::StringList>();
        for (const auto& id : batch) wanted->Add(id);
        billing->getProductInfo(wanted, [self, ids, batch, next](bool isSuccess,
                                                                 Orvane::Ptr<Orvane::BillingProductInfoList> result,
                                                                 Orvane::Ptr<Orvane::Error> error) mutable {
            auto* facade = self.Get();
            // With the facade destroyed, next is dropped as well: the one passed by
            // CatalogueRoutine holds a bare this pointer and must not run any more.
            if (!facade) return;
            if (!isSuccess) {
                if (error) engine::Log::Error("Error[{}]: {}", error->getCode(), Orvane::OrEmpty(error->getMessage()));
                // The retry count is shared by all batches of one load, as only LoadProductID
                // resets it. From 3, three failures are each followed by a new request with the
                // same ids, and the fourth ends the load with false.
                if (facade->_productRetryCount < 1) return next(false);
                --facade->_productRetryCount;
                return facade->GetIABProductList(ids, next);
            }
            if (result)
                for (const auto& r : result->getProductList()->ToVector()) {
                    BillingProductInfo info{Orvane::OrEmpty(r->getProductId()), Orvane::OrEmpty(r->getCurrency()),
                                            Orvane::OrEmpty(r->getPrice()), Orvane::OrEmpty(r->getDisplayPrice()),
                                            Orvane::OrEmpty(r->getStoreLocation())};
                    engine::Log::Debug("product {} {} {} {} {}", info.productId, info.currency, info.price,
                                       info.displayPrice, info.storeLocation);
                    // emplace keeps the first entry if the store returns a product id twice.
                    facade->_dicProduct.emplace(info.productId, info);
                }
            // The whole requested batch leaves the list, also ids the store left out, so
            // the walk always reaches its end.
            std::erase_if(
                ids, [&](const std::string& id) { return std::find(batch.begin(), batch.end(), id) != batch.end(); });
            if (!ids.empty())
                facade->GetIABProductList(ids, next);
            else
                next(true);
            // The facade is looked up again because next may run caller code that destroys it.
            if (auto* f = self.Get()) f->_readyToPurcase = true;
        });
    });
    // The answer must be given here too, since CatalogueRoutine clears _catalogueRunning only in
    // its callback; otherwise later loads would be refused.
    if (!started) next(false);
}

void PlatformManager::IABPurchase(const std::string& packageId, const std::string& billingShopOrderId,
                                  const std::string& cpId, const std::string& productId,
                                  std::function<void(const std::string&)> isCompledted,
                                  std::function<void(const std::string&, int32_t)> isFailed) {
    // The network client's address wins when s_serverUrl is set; the facade's own GameServerUrl is
    // the fallback.
    std::string serviceUrl = (s_serverUrl ? s_serverUrl() : GameServerUrl()) + "/billing/serviceURL";
    std::string returnParam = MakeReturnParam(packageId, billingShopOrderId);
    std::string comment;
    auto billing = Orvane::KitLibrary::Service<Orvane::BillingService>();
    // Shared by the missing service and the call that did not start. It captures locals by
    // reference, so it may run only before IABPurchase returns and must not be stored in the kit's
    // callback.
    auto refuse = [&] {
        // No billing service: the store must not stay locked waiting for an answer.
        ShowPurchaseFailure(kNoBillingService);
        if (isFailed) isFailed(returnParam, kNoBillingService);
    };
    if (!billing) return refuse();
    engine::Log::Info(
        "BillingService - DoPurchase {{\n  productId: {}\n  cpId: {}\n  serviceUrl: {}\n  returnParam: {}\n"
        "  shopOrderId: {}\n  comment: {}\n}}",
        productId, cpId, serviceUrl, returnParam, billingShopOrderId, comment);
    engine::Ref<PlatformManager> self(this);
    bool started = Orvane::KitLibrary::Try([&] {
        billing->doPurchase(
            productId, cpId, serviceUrl,
            [self, productId, given = returnParam, isCompledted, isFailed](
                bool isSuccess, Orvane::Text result, Orvane::Text handedBack, Orvane::Ptr<Orvane::Error> error) {
                engine::Log::Info("BillingService - DoPurchase callback: isSuccess: {} {}", isSuccess,
                                  Orvane::OrEmpty(result));
                // The screens read the ids from the parameter the kit hands back with its result;
                // a kit that hands none back gets the one it was given.
                const std::string returnParam = handedBack ? *handedBack : given;
                if (isSuccess) {
                    engine::Log::Info("returnParam {}", returnParam);
                    if (isCompledted) isCompledted(returnParam);
                    // The price comes from the loaded catalogue, so revenue is reported only while
                    // the facade lives and knows the product. The "purchase" event below is sent
                    // regardless.
                    if (auto* facade = self.Get()) {
                        auto it = facade->_dicProduct.find(productId);
                        if (it != facade->_dicProduct.end()) {
                            double price = 0;
                            const std::string& text = it->second.price;
                            // The whole text has to be a number. "4.99" is reported; "1,200" stops
                            // at the comma after reading 1 and is skipped, so no wrong amount is
                            // recorded.
                            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
                            if (ec == std::errc() && end == text.data() + text.size())
                                AttributionManager::trackRevenue(price, it->second.currency);
                        }
                    }
                    AttributionManager::trackEvent("purchase");
                    return;
                }
                // A failure that brings no error object is reported under the same code as a
                // missing service.
                int32_t code = error ? error->getCode() : kNoBillingService;
                engine::Log::Error("BillingService - DoPurchase error {}: {}", code,
                                   error ? Orvane::OrEmpty(error->getMessage()) : std::string());
                // Recorded before isFailed runs, so the caller can already read the error from
                // PlatformExtension.
                PlatformExtension::Log(error);
                ShowPurchaseFailure(code);
                if (isFailed) isFailed(returnParam, code);
            },
            Orvane::Text(returnParam), Orvane::Text(billingShopOrderId), Orvane::Text(comment));
    });
    if (!started) refuse();
}

// Takes two separate values from the push: the end time gives the month and day shown to the
// player, in the device's time zone, while the remaining time sets the deadline. A remainder of
// 3600000 puts the deadline one hour after the present TimeManager time, whatever the device clock
// says.
void PlatformManager::SetEndEpochMills(const Velmor::Store::EndOfBillingPush& push) {
    _isEndDatePushed = true;
    std::time_t seconds = static_cast<std::time_t>(push.endepochmills() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_mon counts from 0, so December arrives as 11 and is stored as 12.
    _endDateMonth = local.tm_mon + 1;
    _endDateDay = local.tm_mday;
    _endDateMillis = NowMillis() + push.remainmills();
}

// Without an announced end there is no limit. With one, buying stops at the very millisecond of
// the deadline, as the comparison is strict.
bool PlatformManager::isPurchasePossible() const { return !_isEndDatePushed || _endDateMillis > NowMillis(); }

// When there is nothing to ask, next runs before this returns and the handle is empty. Otherwise
// the handle belongs to the routine that waits for the player's answer.
engine::RoutineHandle PlatformManager::CheckEndDate(std::function<void(bool)> next) {
    if (!_isEndDatePushed || !isPurchasePossible()) {
        next(true);
        return {};
    }
    return StartRoutine(EndDateRoutine(std::move(next)));
}

engine::Routine PlatformManager::EndDateRoutine(std::function<void(bool)> next) {
    // Held by shared_ptr because the popup's two actions keep it as well and may outlive the
    // routine. An empty optional means the player has not answered yet.
    auto answer = std::make_shared<std::optional<bool>>();
    // OK goes on; Cancel and the back key both answer "no": the player never waits for ever.
    MessagePopupManager::instance()->MessageBox(
        engine::Format(YUUtils::GetText("text_fin_pay_popup_1"), _endDateMonth, _endDateDay),
        UIAction([answer] { *answer = true; }), UIAction([answer] { *answer = false; }));
    while (!answer->has_value()) co_await engine::Seconds(1);
    next(**answer);
}
