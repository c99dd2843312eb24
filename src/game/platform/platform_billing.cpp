// The facade's purchase side: the catalogue of store products, the purchase tied to the
// game server's order, and the announced end of real-money sales.
#include <charconv>
#include <ctime>

#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/values/format.h"
#include "game/core/time_manager.h"
#include "game/core/yu_utils.h"
#include "game/platform/adjust_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"

namespace {
constexpr int32_t kBillingAppStoreCancelError = -62273;
constexpr size_t kBatch = 20;

int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(TimeManager::UtcNow().time_since_epoch()).count();
}
}  // namespace

std::string PlatformManager::MakeReturnParam(const std::string& packageId, const std::string& shopOrderId) {
    // Two members in this order, no white space.
    return "{\"PackageId\":" + Orvane::Json(packageId).dump() + ",\"ShopOrderId\":" + Orvane::Json(shopOrderId).dump() +
           "}";
}

void PlatformManager::IABInitialize(std::function<void()> next) {
    _readyToPurcase = false;
    _dicProduct.clear();
    _inappBillingSupported = true;
    LoadProductID(std::move(next));
}

void PlatformManager::LoadProductID(std::function<void()> next) {
    engine::Log::Info("LoadProductID start");
    _productRetryCount = 3;
    _lstProductId.clear();
    if (!_inappBillingSupported) return next();
    if (s_billingCpIdConstant)
        if (auto cp = s_billingCpIdConstant()) billingCpId = *cp;
    if (!s_productIds) return next();
    _lstProductId = s_productIds();
    for (const auto& id : _lstProductId) engine::Log::Debug("aos_item_id : {}", id);
    RequestProductListAsync(_lstProductId, std::move(next));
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
        _catalogueRunning = false;
        next();
        co_return;
    }
    GetIABProductList(std::move(ids), [this, next](bool) {
        _catalogueRunning = false;
        next();
    });
}

void PlatformManager::GetIABProductList(std::vector<std::string> ids, std::function<void(bool)> next) {
    engine::Log::Info("GetIABProductList productCount = {}", ids.size());
    if (!Orvane::Native::Orvane_hasService(OrvaneServiceBilling) ||
        !Orvane::KitLibrary::Symbol("Orvane_getProductInfo"))
        return next(false);
    engine::Log::Info("BillingService is availiable.");
    std::erase_if(ids, [this](const std::string& id) { return _dicProduct.contains(id); });
    if (ids.empty()) return next(true);
    std::vector<std::string> batch(ids.begin(), ids.begin() + static_cast<long>(std::min(kBatch, ids.size())));
    std::string wanted = Orvane::Json(batch).dump();
    engine::Ref<PlatformManager> self(this);
    Orvane::CallAsync(
        "Orvane_getProductInfo",
        [wanted](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_getProductInfo(wanted.c_str(), d, c); },
        [self, ids, batch, next](const Orvane::Answer& answer) mutable {
            auto* facade = self.Get();
            if (!facade) return;
            if (!answer.isSuccess) {
                engine::Log::Error("Error[{}]: {}", answer.error.code, answer.error.message);
                if (facade->_productRetryCount < 1) return next(false);
                --facade->_productRetryCount;
                return facade->GetIABProductList(ids, next);
            }
            if (answer.result && answer.result->is_array())
                for (const auto& r : *answer.result) {
                    BillingProductInfo info{r.value("productId", ""), r.value("currency", ""), r.value("price", ""),
                                            r.value("displayPrice", ""), r.value("storeLocation", "")};
                    engine::Log::Debug("product {} {} {} {}", info.productId, info.currency, info.price,
                                       info.displayPrice);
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
            if (auto* f = self.Get()) f->_readyToPurcase = true;
        });
}

void PlatformManager::IABPurchase(const std::string& packageId, const std::string& billingShopOrderId,
                                  const std::string& cpId, const std::string& productId,
                                  std::function<void(const std::string&)> isCompledted,
                                  std::function<void(const std::string&, int32_t)> isFailed) {
    std::string serviceUrl = (s_serverUrl ? s_serverUrl() : gameServerUrl()) + "/billing/serviceURL";
    std::string returnParam = MakeReturnParam(packageId, billingShopOrderId);
    std::string comment;
    if (!Orvane::Native::Orvane_hasService(OrvaneServiceBilling) || !Orvane::KitLibrary::Symbol("Orvane_doPurchase")) {
        // No billing service: the store must not stay locked waiting for an answer.
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_gem_shop_8"));
        if (isFailed) isFailed(returnParam, Orvane::kEntryMissingError);
        return;
    }
    engine::Log::Info(
        "BillingService - DoPurchase {{\n  productId: {}\n  cpId: {}\n  serviceUrl: {}\n  returnParam: {}\n"
        "  shopOrderId: {}\n  comment: {}\n}}",
        productId, cpId, serviceUrl, returnParam, billingShopOrderId, comment);
    engine::Ref<PlatformManager> self(this);
    // The texts are copied for the call and freed when it completes.
    Orvane::CallAsync(
        "Orvane_doPurchase",
        [=](OrvaneCompletion d, uint32_t c) {
            Orvane::Native::Orvane_doPurchase(productId.c_str(), cpId.c_str(), serviceUrl.c_str(), returnParam.c_str(),
                                              billingShopOrderId.c_str(), comment.c_str(), d, c);
        },
        [self, productId, returnParam, isCompledted, isFailed](const Orvane::Answer& answer) {
            std::string result = answer.result ? answer.result->value("result", "") : "";
            engine::Log::Info("BillingService - DoPurchase callback: isSuccess: {} {}", answer.isSuccess, result);
            if (answer.isSuccess) {
                engine::Log::Info("returnParam {}", returnParam);
                if (isCompledted) isCompledted(returnParam);
                if (auto* facade = self.Get()) {
                    auto it = facade->_dicProduct.find(productId);
                    if (it != facade->_dicProduct.end()) {
                        double price = 0;
                        const std::string& text = it->second.price;
                        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
                        if (ec == std::errc() && end == text.data() + text.size())
                            AdjustManager::TrackRevenue(price, it->second.currency);
                    }
                }
                AdjustManager::TrackEvent("purchase");
                return;
            }
            engine::Log::Error("BillingService - DoPurchase error {}: {}", answer.error.code, answer.error.message);
            PlatformExtension::Log(&answer.error);
            MessagePopupManager::instance()->PushMessage(YUUtils::GetText(
                answer.error.code == kBillingAppStoreCancelError ? "text_gem_shop_5" : "text_gem_shop_8"));
            if (isFailed) isFailed(returnParam, answer.error.code);
        });
}

void PlatformManager::SetEndEpochMills(const Velmor::Store::EndOfBillingPush& push) {
    _isEndDatePushed = true;
    std::time_t seconds = static_cast<std::time_t>(push.endepochmills() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    _endDateMonth = local.tm_mon + 1;
    _endDateDay = local.tm_mday;
    _endDateMillis = NowMillis() + push.remainmills();
}

bool PlatformManager::isPurchasePossible() const { return !_isEndDatePushed || _endDateMillis > NowMillis(); }

engine::RoutineHandle PlatformManager::CheckEndDate(std::function<void(bool)> next) {
    if (!_isEndDatePushed || !isPurchasePossible()) {
        next(true);
        return {};
    }
    return StartRoutine(EndDateRoutine(std::move(next)));
}

engine::Routine PlatformManager::EndDateRoutine(std::function<void(bool)> next) {
    auto answer = std::make_shared<std::optional<bool>>();
    // The close button and the back key both answer "no": the player never waits for ever.
    MessagePopupManager::instance()->PushMessage(
        engine::Format(YUUtils::GetText("text_fin_pay_popup_1"), _endDateMonth, _endDateDay),
        UIAction([answer] { *answer = true; }), UIAction([answer] { *answer = false; }), "",
        YUUtils::GetText("cm_bt_ok"));
    while (!answer->has_value()) co_await engine::Seconds(1);
    next(**answer);
}
