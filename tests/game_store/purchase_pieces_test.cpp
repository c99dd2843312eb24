// The pieces of the real-money purchase that every screen shares. The store's road (buy,
// cancel, retry, refused requests) is played by the playtest scripts store_*.txt, and the
// server's side of the orders by tests/local_server/market_server_test.cpp.

#include <gtest/gtest.h>

#include <memory>

#include "game/core/master_source.h"
#include "game/store/purchase/real_money_purchase.h"

namespace {

// The pieces every screen shares: the kit's return parameter read defensively, and the cancel's
// reason as the error's name or its decimal code.
TEST(PurchasePieces, TheReturnParameterAndTheCancelReason) {
    struct Param {
        const char* text;
        const char* packageId;
        const char* orderId;
    };
    const Param params[] = {
        {R"({"PackageId":"qzmvta_01_s1","ShopOrderId":"MO1"})", "qzmvta_01_s1", "MO1"},
        {R"({"PackageId":"qzmvta_01_s1"})", "qzmvta_01_s1", ""},
        {R"({"ShopOrderId":7})", "", ""},
        {"not json", "", ""},
    };
    for (const Param& p : params) {
        auto ids = RealMoneyPurchase::ReadReturnParam(p.text);
        EXPECT_EQ(ids.packageId, p.packageId) << p.text;
        EXPECT_EQ(ids.orderId, p.orderId) << p.text;
    }
    EXPECT_EQ(RealMoneyPurchase::CancelReason(-62273), "BillingAppStoreCancelError");
    EXPECT_EQ(RealMoneyPurchase::CancelReason(-62228), "BillingUnknownError");
    EXPECT_EQ(RealMoneyPurchase::CancelReason(5), "5");
    EXPECT_EQ(RealMoneyPurchase::CancelReason(-7), "-7");
}

// The success popup counts as the store's cards do, grouped in thousands, whatever the count.
TEST(PurchasePieces, TheSuccessCountIsGroupedAsTheCardsShowIt) {
    auto source = std::make_shared<ListMasterSource>();
    auto row = std::make_shared<TextRow>();
    row->keyname = "text_gem_shop_4";
    row->kr = row->en = row->jp = row->tw = "You received {1} × {0}!";
    source->texts.rows.push_back(row);
    source->texts.loaded = true;
    MasterSource::Install(source);
    const struct {
        int64_t count;
        const char* text;
    } cases[] = {{1, "You received 1 × Gems!"},
                 {320, "You received 320 × Gems!"},
                 {1500, "You received 1,500 × Gems!"},
                 {12000, "You received 12,000 × Gems!"}};
    for (const auto& c : cases)
        EXPECT_EQ(RealMoneyPurchase::SuccessText("text_gem_shop_4", "Gems", c.count), c.text) << c.count;
    MasterSource::Install(std::make_shared<ListMasterSource>());
}

}  // namespace
