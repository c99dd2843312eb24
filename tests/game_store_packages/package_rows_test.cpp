// Every package a screen sells has its rows in the packed product tables, and every screen its
// template: a package without a market row cannot be bought, one without contents shows
// nothing and the server grants nothing for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "game/store/packages/ui_fizzmo_package.h"
#include "game/store/packages/ui_gem_package.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/store/packages/ui_slot_package.h"
#include "game/store/packages/ui_step_package.h"
#include "game/store/purchase/real_money_purchase.h"
#include "local/server/handlers/master_image.h"

namespace {

struct Row {
    int type, value, original;
};

class PackageRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        image = std::make_unique<local::MasterImage>(std::filesystem::path(MABREL_CONTENT) / "cdn");
        ASSERT_TRUE(image->IsOpen());
        image->Select("SELECT keyname, aos_item_id FROM product_market_data",
                      [](sqlite3_stmt* s) { market[local::MasterImage::Text(s, 0)] = local::MasterImage::Text(s, 1); });
        image->Select(
            "SELECT keyname, item_type, display_real_value, display_original_value FROM product_package_data "
            "ORDER BY id",
            [](sqlite3_stmt* s) {
                contents[local::MasterImage::Text(s, 0)].push_back(
                    {sqlite3_column_int(s, 1), sqlite3_column_int(s, 2), sqlite3_column_int(s, 3)});
            });
    }
    static void TearDownTestSuite() { image.reset(); }

    static void ExpectSold(const std::string& package) {
        SCOPED_TRACE(package);
        EXPECT_FALSE(market[package].empty()) << "no market row";
        EXPECT_FALSE(contents[package].empty()) << "no contents";
    }
    // The row's class name goes into the purchase's log, which cannot take a null name.
    static void ExpectNamed(const char* member, const std::string& screen) {
        EXPECT_TRUE(member && *member) << screen << " names no member";
    }
    static void ExpectTemplate(const std::string& screen) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MABREL_ASSETS) / "templates" / (screen + ".xml")))
            << screen;
    }

    static inline std::unique_ptr<local::MasterImage> image;
    static inline std::map<std::string, std::string> market;
    static inline std::map<std::string, std::vector<Row>> contents;
};

TEST_F(PackageRows, EveryScreenSellsPackagesOfTheTablesAndHasItsTemplate) {
    std::set<std::string> seen;
    for (const auto& member : UISalePackage::Members()) {
        ExpectNamed(member.member, member.screen);
        ExpectTemplate(member.screen);
        ExpectSold(member.packageId);
        EXPECT_TRUE(seen.insert(member.packageId).second) << member.packageId << " sold twice";
        EXPECT_EQ(UISalePackage::MemberOfPackage(member.packageId), &member);
    }
    for (const auto& member : UIStepPackage::Members()) {
        ExpectNamed(member.member, member.screen);
        ExpectTemplate(member.screen);
    }
    for (const auto& member : UIGemPackage::Members()) {
        ExpectNamed(member.member, member.screen);
        ExpectTemplate(member.screen);
    }
    for (const char* id : {"qzmvta_p1_21", "qzmvta_p1_22", "qzmvta_p1_23", "qzmvta_p1_29", "qzmvta_p1_30",
                           "qzmvta_p1_31", "qzmvta_p1_33", "qzmvta_p1_34", "qzmvta_p1_35"})
        ExpectSold(id);
    for (const char* id : UIFizzmoPackage::kPackages) ExpectSold(id);
    ExpectTemplate("UI_FizzmoPackage");
    for (const auto& member : UISlotPackage::Members()) {
        ExpectNamed(member.member, member.screen);
        ExpectTemplate(member.screen);
        for (const char* id : member.packages) ExpectSold(id);
    }
}

TEST_F(PackageRows, CouponOffersHoldOneMainRowAndOneBonusAndTheFailureCareOneRowWithItsBonus) {
    // A second main or bonus row would replace the first on the screen but still be granted.
    for (const auto& member : UISlotPackage::Members())
        for (const char* id : member.packages) {
            SCOPED_TRACE(id);
            int main = 0, bonus = 0;
            for (const Row& row : contents[id]) (row.type == member.mainItemType ? main : bonus)++;
            EXPECT_EQ(main, 1);
            EXPECT_EQ(bonus, 1);
        }
    const auto& care = contents["qzmvta_g1_01"];
    ASSERT_EQ(care.size(), 1u);
    EXPECT_EQ(care[0].type, Velmor::Enum::GEM_ITEM);
    EXPECT_LT(care[0].original, care[0].value) << "the base amount is below the whole, the bonus their difference";
}

}  // namespace

// The slot offers' success message counts the offer the finished package is, whichever slot was
// tapped: its bonus as {0} and its main count as {1}; a package of none of them gives 0 and 0.
TEST(SlotPackageSuccess, CountsTheFinishedPackagesOffer) {
    std::map<int, UISlotPackage::Offer> offers;
    offers[0].packageId = "qzmvta_p1_08";
    offers[0].itemCount = 1, offers[0].bonusItemCount = 30;
    offers[1].packageId = "qzmvta_p1_18";
    offers[1].itemCount = 5, offers[1].bonusItemCount = 100;
    offers[2].itemCount = 7, offers[2].bonusItemCount = 9;  // a slot without its package row
    PurchaseRow row;
    row.successName = "tapped";
    UISlotPackage::SetSuccessCounts(row, offers);
    ASSERT_TRUE(row.successNameOf && row.successCount);
    const struct {
        const char* packageId;
        const char* name;
        int64_t count;
    } cases[] = {{"qzmvta_p1_18", "100", 5}, {"qzmvta_p1_08", "30", 1}, {"qzmvta_p1_19", "0", 0}, {"", "0", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(row.successNameOf(c.packageId), c.name) << c.packageId;
        EXPECT_EQ(row.successCount(c.packageId), c.count) << c.packageId;
    }
}
