// The real-money purchase: checks, confirmation, notice check, market order, the kit's charge,
// the finish with its retries, and the orders kept across runs.
#include "game/store/purchase/real_money_purchase.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "consts/Enum.pb.h"
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/josa.h"
#include "game/core/preferences.h"
#include "game/kit/kit_billing.h"
#include "game/net/network_manager.h"
#include "game/platform/bqn_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(RealMoneyPurchase)

namespace {

using Json = nlohmann::json;
using namespace Velmor::Store;

// The orders charged and not finished: {"<order id>": {"packageId": "..", "tries": n}}.
constexpr const char* kKeptOrdersKey = "RealMoneyPurchase.KeptOrders";
// Logins at which a kept order still found unpaid is asked again before it is let go.
constexpr int kKeptTries = 3;

engine::Ref<RealMoneyPurchase> s_instance;

Json ReadKept() {
    Json kept = Json::parse(Preferences::GetString(kKeptOrdersKey, "{}"), nullptr, false);
    return kept.is_object() ? kept : Json::object();
}

void WriteKept(const Json& kept) {
    Preferences::SetString(kKeptOrdersKey, kept.dump());
    Preferences::Save();
}

// A text with {0} and {1}, its Korean particles fitted to the names; a text that names other
// arguments shows as it stands.
std::string FormatText(const std::string& key, const std::string& first, const std::string& second) {
    std::string text = YUUtils::GetText(key);
    try {
        return Josa::ReplaceJosa(engine::Format(text, first, second));
    } catch (const std::exception&) {
        return text;
    }
}

// What the success popup of an order finished after a restart names: the gems and their count
// for a package of gems alone, else the package's name and 1.
std::pair<std::string, int64_t> KeptSuccess(const std::string& packageId) {
    auto* packages = SQLiteDataManager::instance().GetMasterData<ProductpackagedataMaster>();
    int64_t gems = 0;
    bool onlyGems = true;
    std::string title;
    if (packages)
        for (const auto& [id, data] : packages->GetDataList()) {
            auto row = std::dynamic_pointer_cast<ProductpackagedataSQLData>(data);
            if (!row || row->keyname != packageId) continue;
            if (title.empty()) title = row->package_name;
            if (row->item_type == Velmor::Enum::GEM_ITEM)
                gems += row->display_real_value;
            else
                onlyGems = false;
        }
    if (onlyGems && gems > 0) return {ItemUtil::GetItemName(Velmor::Enum::GEM_ITEM, 0), gems};
    return {title.empty() ? packageId : YUUtils::GetText(title), 1};
}

void SetClickable(const engine::Ref<UIBase>& screen, bool on) {
    if (UIBase* live = screen.Get()) live->SetClickable(on);
}

void SetRequestLock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(!locked);
}

}  // namespace

void RealMoneyPurchase::Describe(engine::Type<RealMoneyPurchase>&) {}

RealMoneyPurchase& RealMoneyPurchase::instance() {
    if (auto* live = s_instance.Get()) return *live;
    engine::Node* node = engine::Scenes::FindNode("RealMoneyPurchase");
    RealMoneyPurchase* owner = node ? node->GetComponent<RealMoneyPurchase>() : nullptr;
    if (!owner) owner = engine::Scenes::Persistent().CreateRoot("RealMoneyPurchase")->AddComponent<RealMoneyPurchase>();
    s_instance = owner;
    return *owner;
}

RealMoneyPurchase* RealMoneyPurchase::Existing() { return s_instance.Get(); }

void RealMoneyPurchase::Awake() { s_instance = this; }

void RealMoneyPurchase::OnDestroy() {
    // The screen must not stay locked by an order that ends with its owner; the order itself
    // stays kept and is finished after the next login.
    if (_current) {
        SetClickable(_current->screen, true);
        if (_current->row.holdsRequestLock) SetRequestLock(false);
    }
    if (s_instance.Get() == this) s_instance.Reset();
}

// A scene move wipes every popup that is not an error without running its actions; an order
// waiting on such a popup would then hold the purchase for the rest of the run, and every later
// buy would be refused. A wiped confirmation counts as its cancel; the charged order of a wiped
// retry popup stays kept and is finished after the next login.
struct RealMoneyPurchase::PopupWatch {
    uint64_t order = 0;
    bool answered = false;
    std::function<void()> dropped;  // runs at the end of an order whose popup was wiped
    ~PopupWatch() {
        if (answered) return;
        // The owner only while it lives: the purchase itself may be going with the scenes.
        if (RealMoneyPurchase* owner = RealMoneyPurchase::Existing(); owner && owner->_current)
            owner->StartRoutine(owner->EndDropped(order, std::move(dropped)));
    }
};

// ---- step 1: the buy click ------------------------------------------------------------------

void RealMoneyPurchase::Buy(engine::Ref<UIBase> screen, PurchaseRow row) {
    if (_current) {
        engine::Log::Warning("purchase of {} refused: the order of {} runs", row.packageId, _current->row.packageId);
        return;
    }
    if (row.productId.empty()) row.productId = ProductIdOf(row.packageId);
    if (row.priceText.empty()) row.priceText = PriceText(row.productId);
    auto& platform = PlatformManager::instance();
    auto* popups = MessagePopupManager::instance();
    if (!platform.inappBillingSupported()) return popups->PushMessage(YUUtils::GetText("text_gem_shop_6"));
    if (!platform.isPurchasePossible()) return popups->PushMessage(YUUtils::GetText("text_fin_pay_popup_2"));
    if (!row.endOfBillingWarning) return Confirm(std::move(screen), std::move(row));
    engine::Ref<RealMoneyPurchase> self(this);
    auto kept = std::make_shared<PurchaseRow>(std::move(row));
    platform.CheckEndDate([self, screen, kept](bool go) {
        if (auto* owner = self.Get(); owner && go) owner->Confirm(screen, std::move(*kept));
    });
}

void RealMoneyPurchase::Confirm(engine::Ref<UIBase> screen, PurchaseRow row) {
    if (_current) return;
    SetClickable(screen, false);
    std::string text = FormatText(row.confirmKey, row.confirmName, row.priceText);
    _current = Order{std::move(screen), std::move(row), {}};
    ++_orderSerial;
    auto watch = WatchPopup();
    MessagePopupManager::instance()->MessageBox(text, Answer(watch, [this] { OnBuyGem(); }),
                                                Answer(watch, [this] { End(); }));
}

// ---- step 2: the notice check ----------------------------------------------------------------

void RealMoneyPurchase::OnBuyGem() {
    if (!_current) return;
    engine::Ref<RealMoneyPurchase> self(this);
    // A notice that leads out of the game's flow (a forced update, maintenance) never answers:
    // the check is let go unanswered, and the order ends as it does for a wiped popup.
    auto watch = WatchPopup();
    BQNManager::UpdateNotice([self, watch](bool go) {
        watch->answered = true;
        auto* owner = self.Get();
        if (!owner || !owner->_current) return;
        if (owner->_current->row.holdsRequestLock) {
            SetRequestLock(true);
            SetClickable(owner->_current->screen, true);
        }
        if (go) return owner->RequestReadyMarketProductPurchase();
        // A check that failed without a kit error of its own (no notice service) has no text to
        // show, and the facade's note for an absent kit is for the log: the general error then.
        const std::string& kit = PlatformExtension::errorMessage;
        const std::string text =
            kit.empty() || kit == PlatformExtension::kKitAbsent ? YUUtils::GetText("err_etc") : kit;
        MessagePopupManager::instance()->PushMessage(text, {}, {}, {}, {}, false, E_MSG_POPUP_STATE_SMALL,
                                                     MessageTone::Error);
        owner->End();
    });
}

// ---- step 3: opening the order ---------------------------------------------------------------

void RealMoneyPurchase::RequestReadyMarketProductPurchase() {
    ReadyMarketOrderReq req;
    req.set_packageid(_current->row.packageId);
    Velmor::NetworkManager::Instance().Request<ReadyMarketOrderRes>(req, {this, &RealMoneyPurchase::OnReady},
                                                                    {this, &RealMoneyPurchase::OnOrderUnanswered});
}

void RealMoneyPurchase::OnReady(const ReadyMarketOrderRes& res) {
    if (!_current) return;
    if (!res.issuccess() || res.orderid().empty()) {
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_fin_pay_popup_2"));
        return End();
    }
    _current->orderId = res.orderid();
    const PurchaseRow& row = _current->row;
    // Kept before the charge: a run that ends during the charge still finishes it next time.
    Keep(res.orderid(), row.packageId);
    const std::string billingPackage = row.billingTakesOrderPackageId ? res.packageid() : row.packageId;
    PlatformManager::instance().IABPurchase(
        billingPackage, res.orderid(), PlatformManager::billingCpId, row.productId,
        engine::Callback<const std::string&>(this, &RealMoneyPurchase::CompletePurchase),
        engine::Callback<const std::string&, int32_t>(this, &RealMoneyPurchase::FailedPurchase));
}

void RealMoneyPurchase::OnOrderUnanswered(Velmor::RequestEnd) { End(); }

// ---- step 5: the finish ----------------------------------------------------------------------

void RealMoneyPurchase::CompletePurchase(const std::string& returnParam) {
    engine::Log::Debug("{} CompletePurchase returnParam = {}", Seller(), returnParam);
    ReturnIds ids = ReadReturnParam(returnParam);
    // A parameter without the order id finishes the order this purchase opened: an empty
    // finish is never sent.
    if (ids.orderId.empty() && _current) ids.orderId = _current->orderId;
    RequestCompletePurchase(std::move(ids.packageId), std::move(ids.orderId));
}

void RealMoneyPurchase::RequestCompletePurchase(std::string packageId, std::string orderId) {
    engine::Log::Debug("{} RequestCompletePurchase orderId = {} packageId = {}", Seller(), orderId, packageId);
    // One finish at a time: a second charge report, or a retry tapped while a finish waits,
    // replaces the waiting one, so that one order shows one success and one refresh.
    if (_finish) StopRoutine(_finish);
    if (_current) _current->finishedPackageId = packageId;
    _finish = StartRoutine(_requestCompletePurchase(std::move(packageId), std::move(orderId)));
}

engine::Routine RealMoneyPurchase::_requestCompletePurchase(std::string packageId, std::string orderId) {
    co_await engine::Seconds(kFinishDelaySeconds);
    if (orderId.empty()) {
        engine::Log::Error("finish of {} without an order id", packageId);
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_gem_shop_8"));
        End();
        co_return;
    }
    FinishMarketOrderReq req;
    req.set_orderid(orderId);
    Velmor::NetworkManager::Instance().Request<FinishMarketOrderRes>(req, {this, &RealMoneyPurchase::OnFinish},
                                                                     {this, &RealMoneyPurchase::OnFinishUnanswered});
}

void RealMoneyPurchase::OnFinish(const FinishMarketOrderRes& res) {
    // The lock goes with the finish's answer, and a retry does not take it again.
    if (_current && _current->row.holdsRequestLock) SetRequestLock(false);
    const std::string orderId = !res.orderid().empty() ? res.orderid() : (_current ? _current->orderId : std::string());
    if (res.mustretry()) {
        std::string packageId = res.packageid();
        MessagePopupManager::instance()->MessageBox(
            YUUtils::GetText("text_gem_shop_9"),
            Answer(WatchPopup(), [this, packageId, orderId] { RequestCompletePurchase(packageId, orderId); }));
        return;
    }
    Forget(orderId);
    if (!_current) return;
    const PurchaseRow& row = _current->row;
    const std::string packageId = _current->finishedPackageId;
    if (row.onFinished) row.onFinished(packageId);
    if (!_current) return;
    const int64_t count = _current->row.successCount ? _current->row.successCount(packageId) : 1;
    const std::string name =
        _current->row.successNameOf ? _current->row.successNameOf(packageId) : _current->row.successName;
    std::string text = SuccessText(_current->row.successKey, name, count);
    // A success popup wiped unanswered still does what its OK does: the purchase is done.
    MessagePopupManager::instance()->MessageBox(text, Answer(WatchPopup(_current->row.onSuccessOk), [this] {
                                                    if (!_current) return;
                                                    std::function<void()> ok = _current->row.onSuccessOk;
                                                    EndWithAction(ok);
                                                }));
}

void RealMoneyPurchase::OnFinishUnanswered(Velmor::RequestEnd why) {
    if (!_current || _current->orderId.empty()) return End();
    if (why != Velmor::RequestEnd::Error) return End();  // cleared with the queue: the next login finishes it
    // The finish failed after the charge: the screen takes taps again, and the player may ask
    // again now or leave it to the next login.
    SetClickable(_current->screen, true);
    const std::string orderId = _current->orderId;
    const std::string packageId = _current->row.packageId;
    auto watch = WatchPopup();
    MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_gem_shop_9"),
                                                 Answer(watch,
                                                        [this, packageId, orderId] {
                                                            if (_current) SetClickable(_current->screen, false);
                                                            RequestCompletePurchase(packageId, orderId);
                                                        }),
                                                 Answer(watch, [this] { End(); }));
}

// ---- step 6: a failed charge -----------------------------------------------------------------

void RealMoneyPurchase::FailedPurchase(const std::string& returnParam, int32_t code) {
    std::string orderId = ReadReturnParam(returnParam).orderId;
    if (orderId.empty() && _current) orderId = _current->orderId;
    End();
    if (orderId.empty()) return;
    Forget(orderId);
    CancelMarketOrderReq req;
    req.set_orderid(orderId);
    req.set_reason(CancelReason(code));
    Velmor::NetworkManager::Instance().Request<CancelMarketOrderRes>(req);
}

std::string RealMoneyPurchase::Seller() const {
    return _current ? _current->row.seller : std::string("RealMoneyPurchase");
}

// ---- the ends --------------------------------------------------------------------------------

void RealMoneyPurchase::End() { EndWithAction({}); }

void RealMoneyPurchase::EndWithAction(const std::function<void()>& action) {
    if (!_current) return;
    Order ended = std::move(*_current);
    _current.reset();
    if (ended.row.holdsRequestLock) SetRequestLock(false);
    SetClickable(ended.screen, true);
    if (action) action();
    if (ended.row.onEnd) ended.row.onEnd();
}

// ---- popups wiped unanswered ----------------------------------------------------------------

std::shared_ptr<RealMoneyPurchase::PopupWatch> RealMoneyPurchase::WatchPopup(std::function<void()> dropped) {
    auto watch = std::make_shared<PopupWatch>();
    watch->order = _orderSerial;
    watch->dropped = std::move(dropped);
    return watch;
}

UIAction RealMoneyPurchase::Answer(const std::shared_ptr<PopupWatch>& watch, std::function<void()> action) {
    return UIAction(this, [watch, action = std::move(action)] {
        watch->answered = true;
        action();
    });
}

engine::Routine RealMoneyPurchase::EndDropped(uint64_t order, std::function<void()> dropped) {
    // A frame later: the popup goes in the middle of the scene move, with the screens.
    co_await engine::NextFrame();
    if (!_current || order != _orderSerial) co_return;
    engine::Log::Warning("{}: the popup of the order of {} went unanswered", Seller(), _current->row.packageId);
    EndWithAction(dropped);
}

// ---- orders of an earlier run ----------------------------------------------------------------

std::map<std::string, std::string> RealMoneyPurchase::KeptOrders() {
    std::map<std::string, std::string> out;
    const Json kept = ReadKept();  // held here: the loop's proxy does not keep it alive
    for (const auto& [id, entry] : kept.items())
        if (entry.is_object()) out[id] = entry.value("packageId", "");
    return out;
}

void RealMoneyPurchase::Keep(const std::string& orderId, const std::string& packageId) {
    Json kept = ReadKept();
    kept[orderId] = {{"packageId", packageId}, {"tries", 0}};
    WriteKept(kept);
}

void RealMoneyPurchase::Forget(const std::string& orderId) {
    Json kept = ReadKept();
    if (kept.erase(orderId) == 0) return;
    WriteKept(kept);
}

void RealMoneyPurchase::ResumeKeptOrders() {
    if (_resumeRunning) return;
    _resuming = KeptOrders();
    if (_current) _resuming.erase(_current->orderId);
    if (_resuming.empty()) return;
    _resumeRunning = true;
    SendNextKept();
}

void RealMoneyPurchase::SendNextKept() {
    if (_resuming.empty()) {
        _resumeRunning = false;
        return;
    }
    FinishMarketOrderReq req;
    req.set_orderid(_resuming.begin()->first);
    Velmor::NetworkManager::Instance().Request<FinishMarketOrderRes>(req, {this, &RealMoneyPurchase::OnKeptFinish},
                                                                     {this, &RealMoneyPurchase::OnKeptUnanswered});
}

void RealMoneyPurchase::OnKeptFinish(const FinishMarketOrderRes& res) {
    if (_resuming.empty()) return;
    const std::string orderId = _resuming.begin()->first;
    _resuming.erase(_resuming.begin());
    if (res.mustretry()) {
        // Still unpaid: asked again at a few more logins, then let go.
        Json kept = ReadKept();
        if (kept.contains(orderId)) {
            const int tries = kept[orderId].value("tries", 0) + 1;
            if (tries >= kKeptTries)
                kept.erase(orderId);
            else
                kept[orderId]["tries"] = tries;
            WriteKept(kept);
        }
    } else {
        Forget(orderId);
        const auto [name, count] = KeptSuccess(res.packageid());
        MessagePopupManager::instance()->MessageBox(SuccessText("text_gem_shop_4", name, count));
    }
    SendNextKept();
}

void RealMoneyPurchase::OnKeptUnanswered(Velmor::RequestEnd why) {
    if (!_resuming.empty()) {
        // The server knows no such order of this player: nothing is left to finish.
        if (why == Velmor::RequestEnd::Error) Forget(_resuming.begin()->first);
        _resuming.erase(_resuming.begin());
    }
    if (why == Velmor::RequestEnd::Cleared) {
        _resuming.clear();
        _resumeRunning = false;
        return;
    }
    SendNextKept();
}

// ---- the pieces every screen shares ----------------------------------------------------------

std::string RealMoneyPurchase::PriceText(const std::string& productId) {
    auto* platform = PlatformManager::Existing();
    if (platform && platform->readyToPurcase()) {
        auto found = platform->dicProduct().find(productId);
        if (found != platform->dicProduct().end()) return found->second.displayPrice;
    }
    return YUUtils::GetText("text_item_purchase");
}

std::string RealMoneyPurchase::OriginalPriceText(const std::string& packageId, const std::string& livePrice) {
    auto* prices = SQLiteDataManager::instance().GetMasterData<ProductpricedataMaster>();
    auto row =
        prices ? std::dynamic_pointer_cast<ProductpricedataSQLData>(prices->GetTableData(std::string_view(packageId)))
               : nullptr;
    if (!row) return {};
    if (livePrice.starts_with("¥") || livePrice.starts_with("￥")) {
        const std::string& text = row->display_original_price_yen;
        int yen = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), yen);
        return ec == std::errc() && end == text.data() + text.size() ? engine::Format("¥{0:N0}", yen) : std::string();
    }
    const std::string& dollars = row->display_original_price_dollar;
    return dollars.empty() ? std::string() : "$" + dollars;
}

std::string RealMoneyPurchase::ProductIdOf(const std::string& packageId) {
    auto* market = SQLiteDataManager::instance().GetMasterData<ProductmarketdataMaster>();
    if (!market || packageId.empty()) return {};
    auto row = std::dynamic_pointer_cast<ProductmarketdataSQLData>(market->GetTableData(std::string_view(packageId)));
    return row ? row->aos_item_id : std::string();
}

RealMoneyPurchase::ReturnIds RealMoneyPurchase::ReadReturnParam(const std::string& returnParam) {
    ReturnIds ids;
    Json param = Json::parse(returnParam, nullptr, false);
    if (!param.is_object()) return ids;
    auto text = [&](const char* name) {
        auto found = param.find(name);
        return found != param.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    ids.packageId = text("PackageId");
    ids.orderId = text("ShopOrderId");
    return ids;
}

std::string RealMoneyPurchase::SuccessText(const std::string& key, const std::string& name, int64_t count) {
    // Grouped as the store's cards write their counts: "1,500", not "1500".
    return FormatText(key, name, engine::Format("{0:n0}", count));
}

std::string RealMoneyPurchase::CancelReason(int32_t code) { return Orvane::BillingErrorName(code); }
