// The real-money purchase's popups against the real screen manager: a popup of the purchase
// that a scene move wipes unanswered ends its order, so that the next buy starts.

#include "game/platform/platform_manager.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class PurchasePopupsTest : public StageScreenTest {
protected:
    PurchaseRow Row() {
        PurchaseRow row;
        row.packageId = "qzmvta_p1_01";
        row.confirmName = "Opening ceremony package";
        row.endOfBillingWarning = false;
        row.onEnd = [this] { ++ends; };
        return row;
    }
    // The purchase's confirmation, shown and settled.
    UIMessagePopup* Confirmation() {
        if (!RunUntil([this] { return TopMessage() != nullptr; })) return nullptr;
        Frames(30);
        return TopMessage();
    }
    int ends = 0;
};

TEST_F(PurchasePopupsTest, AConfirmationWipedByASceneMoveEndsTheOrderAndTheNextBuyAsksAgain) {
    PlatformManager::instance().inappBillingSupported(true);
    RealMoneyPurchase& purchase = RealMoneyPurchase::instance();

    purchase.Buy({}, Row());
    ASSERT_NE(Confirmation(), nullptr);
    EXPECT_TRUE(purchase.Busy());

    UIManager::instance()->OnSceneMove();
    Frames(3);
    EXPECT_FALSE(purchase.Busy());
    EXPECT_EQ(ends, 1);

    // The next buy is not refused: its confirmation shows, and its cancel ends it once.
    purchase.Buy({}, Row());
    UIMessagePopup* again = Confirmation();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(purchase.Busy());
    ASSERT_TRUE(Tap(again, "Close_Button"));
    Frames(30);
    EXPECT_FALSE(purchase.Busy());
    EXPECT_EQ(ends, 2);
    UIManager::instance()->OnSceneMove();
    Frames(3);
    EXPECT_EQ(ends, 2);  // an answered popup ends nothing more when it goes
}

}  // namespace
