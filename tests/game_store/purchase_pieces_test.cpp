// The pieces of the real-money purchase that every screen shares. The store's road (buy,
// cancel, retry, refused requests) is played by the playtest scripts store_*.txt, and the
// server's side of the orders by tests/local_server/market_server_test.cpp.

#include <gtest/gtest.h>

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

}  // namespace
