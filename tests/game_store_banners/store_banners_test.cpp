// The integrated store's package group played against the local server: which banners the
// running events and the time-pass notices give, in which order and with which slots, what a
// step banner and a package's rows show, and the daily heart pass bought from its banner.

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/content/asset_library.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "game/characters/gacha/ui_receive_gacha_ticket.h"
#include "game/content/item_util.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/josa.h"
#include "game/core/push_cache.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/store/integrated/package_banners.h"
#include "game/store/integrated/ui_integrated_store.h"
#include "game/store/packages/package_routes.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/ui_button_base.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

using namespace Velmor::Enum;

class StoreBannersTest : public StageScreenTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT) + "/builtin.bundle"));
        InstallContentServices();
        SQLiteDataManager::instance().Reset();
        SQLiteDataManager::instance().Init();
    }

    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}},
            "events": [
              {"type": "HP_TIME_PASS_DAILY_SALE", "pushes": [{"type": "Velmor.Event.HPTimePassDailySaleEvent_NotiPush",
                "on": ["store"], "body": {"period": {}, "itemType": "HP_TIME_PASS_ITEM", "hpTimePassSId": "PASS_1_HOUR",
                "costGem": 15, "isAblePurchaseToday": true}}]},
              {"type": "RANDOM_TIME_PASS_PACKAGE", "pushes": [{"type": "Velmor.Event.RandomTimePassPackageEvent_NotiPush",
                "on": ["store"], "body": {"period": {}, "itemType": "STAGE_BUFF_TIME_PASS_ITEM",
                "StageBuffTimePassItemSId": "RAINBOW_30MIN", "costGem": 30}}]},
              {"type": "TIME_PASS_PACKAGE"},
              {"type": "NEW_YEAR_PACKAGE"},
              {"type": "PUZZLE_CHEER_UP_PACKAGE"},
              {"type": "ZAPRON_PACKAGE"},
              {"type": "NEW_YEAR_DAY_PACKAGE"}]})";
    }

    UIIntegratedStore* Open() {
        UIIntegratedStore::Open(UIIntegratedStore::E_STORE_TAB_PACKAGE, {});
        RunUntil([this] { return Popup("UI_IntegratedStore") != nullptr; });
        EXPECT_TRUE(Idle());
        Frames(30);
        return dynamic_cast<UIIntegratedStore*>(Popup("UI_IntegratedStore"));
    }
    // The banners of the live package group (a refill leaves the old group destroying).
    static std::vector<engine::Node*> Banners(UIIntegratedStore* store) {
        std::vector<engine::Node*> banners;
        engine::Node* table = store->GetControl("Table");
        if (!table) return banners;
        for (auto& group : table->Children()) {
            if (group->IsDestroying() || group->Name() != "PackageGroup") continue;
            if (engine::Node* grid = YUUtils::FindGameObject(group.get(), "PackageGrid"))
                for (auto& child : grid->Children())
                    if (!child->IsDestroying()) banners.push_back(child.get());
        }
        return banners;
    }
    static std::string LabelIn(engine::Node* root, const char* name) {
        auto* label = YUUtils::FindComponent<engine::UILabel>(root, name);
        return label ? label->Text() : "<none>";
    }
    static bool ShownIn(engine::Node* root, const char* name) {
        engine::Node* node = YUUtils::FindGameObject(root, name);
        return node && node->ActiveInHierarchy();
    }
    bool TapIn(engine::Node* root, const char* name) {
        engine::Node* node = YUUtils::FindGameObject(root, name);
        if (!node || !node->ActiveInHierarchy()) return false;
        engine::Vec2 at = engine::Camera::Main()->WorldToScreen(engine::Vec2(node->Position()));
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(2);
        return true;
    }
};

// The products of a push as the client reads them, whatever the server sends: the time-pass
// package neither shown nor counted, the fixed packages named by their event, an event without
// a package and a package without a market row priced as not on sale.
TEST_F(StoreBannersTest, TheProductsOfAPushTakeTheirIdsPricesAndSlots) {
    Velmor::Store::PackageStorePush push;
    auto group = [&](EventType type, const char* id, int seq = 1) {
        auto* g = push.add_eventpackagegroups();
        g->set_eventtype(type);
        g->set_packageid(id);
        g->set_packageseq(seq);
        g->mutable_period()->set_remainmills(60000);
    };
    group(TIME_PASS_PACKAGE, "");
    group(NEW_YEAR_PACKAGE, "");
    group(ZAPRON_PACKAGE, "", 2);
    group(PUZZLE_CHEER_UP_PACKAGE, "qzmvta_p1_06");
    push.add_alwaysonpackageids("qzmvta_p1_17");
    push.add_alwaysonpackageids("qzmvta_p1_18");

    const PackageProducts products = BuildPackageProducts(push);
    const std::string notOnSale = YUUtils::GetText("text_item_purchase");
    ASSERT_EQ(products.events.size(), 3u);
    EXPECT_EQ(products.events.at(0).packageId, "qzmvta_p1_28");
    EXPECT_EQ(products.events.at(0).productId, RealMoneyPurchase::ProductIdOf("qzmvta_p1_28"));
    EXPECT_FALSE(products.events.at(0).productId.empty());
    EXPECT_EQ(products.events.at(1).eventType, ZAPRON_PACKAGE);
    EXPECT_EQ(products.events.at(1).packageSeq, 2);
    EXPECT_TRUE(products.events.at(1).productId.empty());
    EXPECT_EQ(products.events.at(1).displayRealPrice, notOnSale);
    EXPECT_EQ(products.events.at(2).productId, RealMoneyPurchase::ProductIdOf("qzmvta_p1_06"));
    EXPECT_EQ(products.events.at(2).period.remainmills(), 60000);

    ASSERT_EQ(products.normals.size(), 2u);
    EXPECT_STREQ(NormalBannerTemplate(products.normals.at(0).packageId), "UI_NormalPackage_Monthly");
    EXPECT_STREQ(NormalBannerTemplate(products.normals.at(1).packageId), "UI_NormalPackage");
    EXPECT_STREQ(EventBannerTemplate(PUZZLE_CHEER_UP_PACKAGE), "UI_EventPackage_Normal");
    EXPECT_STREQ(EventBannerTemplate(ZAPRON_PACKAGE), "UI_EventPackage_Zapron");
    // Each kind of banner opens only the packages its route table knows: no screen sells the
    // five-ticket one, and neither kind opens the other's packages nor the lobby's own offer.
    using StorePackages::Banner;
    for (const auto& [id, banner] : std::vector<std::pair<const char*, Banner>>{{"qzmvta_p1_18", Banner::Normal},
                                                                                {"qzmvta_p1_18", Banner::Event},
                                                                                {"qzmvta_p1_14", Banner::Event},
                                                                                {"qzmvta_p1_06", Banner::Normal},
                                                                                {"qzmvta_p1_01", Banner::Event},
                                                                                {"qzmvta_p1_01", Banner::Normal}}) {
        EXPECT_FALSE(StorePackages::OpenByPackageId(id, banner)) << id;
    }
    Frames(5);
    EXPECT_TRUE(Idle());
}

// The store read again after a medal exchange or a sale's boundary keeps only the medal
// discount its new reply brings: one that has ended no longer prices the medal shop.
// An opening while the store is open moves it to the asked tab; that opening's close action,
// like the first one's, runs once the store has left, and only then.
TEST_F(StoreBannersTest, AnOpeningOverTheOpenStoreClosesWithIt) {
    int first = 0, second = 0;
    UIIntegratedStore::Open(UIIntegratedStore::E_STORE_TAB_PACKAGE, [&first] { ++first; });
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_IntegratedStore") != nullptr; }));
    ASSERT_TRUE(Idle());
    UIIntegratedStore::Open(UIIntegratedStore::E_STORE_TAB_GEM, [&second] { ++second; });
    ASSERT_TRUE(Idle());
    Frames(10);
    ASSERT_TRUE(UIIntegratedStore::instance);
    EXPECT_EQ(UIIntegratedStore::instance->Tab(), UIIntegratedStore::E_STORE_TAB_GEM);
    EXPECT_EQ(first + second, 0) << "the store is still open";
    UIIntegratedStore::instance->OnCloseUINow();
    Frames(5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The store's two purchase-terms buttons open the kit's board on the settings' road: on the
// desktop the player is told that the document opens in the phone app.
TEST_F(StoreBannersTest, ThePurchaseTermsButtonsTellWhereTheirDocumentsOpen) {
    struct Language {
        UserDataManager& user;
        std::string kept = user.GetLocalization();
        ~Language() { user.SetLocalization(kept); }
    } language{User()};
    User().SetLocalization("JP");
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    for (const char* button : {"Button_Info_01", "Button_Info_02"}) {
        ASSERT_TRUE(TapIn(store->GetNode(), button)) << button;
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; })) << button;
        EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_setting_terms_offline")) << button;
        ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button")) << button;
        ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; })) << button;
        Frames(30);
    }
}

TEST_F(StoreBannersTest, AStoreReadAgainForgetsAMedalDiscountThatHasEnded) {
    UIIntegratedStore* store = Open();
    ASSERT_TRUE(store);
    Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush sale;
    (*sale.mutable_codepankoromedals())["medal_hammer_1"] = 12;
    PushCache::Set(sale);
    EXPECT_EQ(UIIntegratedStore::GetSaleCost("medal_hammer_1"), 12);
    store->RefreshIntegratedSore();
    ASSERT_TRUE(Idle());
    Frames(5);
    EXPECT_EQ(UIIntegratedStore::GetSaleCost("medal_hammer_1"), 0) << "the scenario runs no medal discount";
}

// The medal shop fills its six slots with the push's first six products and refuses on the
// client what the player can already see: the medal count against the sale price, hearts while
// some are left, and sold-out products that are limited or once a day; any other sold-out
// product goes on to the question.
TEST_F(StoreBannersTest, TheMedalShopShowsSixProductsAndRefusesWhatThePlayerCanSee) {
    UIIntegratedStore* store = Open();
    ASSERT_TRUE(store);
    store->SetTab(UIIntegratedStore::E_STORE_TAB_PANKORO);
    ASSERT_TRUE(Idle());
    Frames(5);
    UserDataManager::instance()->SetPankoroMedalCount(90);
    ASSERT_GT(UserDataManager::instance()->GetHeartCount(), 0);
    Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush sale;
    (*sale.mutable_codepankoromedals())["on_sale"] = 80;
    PushCache::Set(sale);

    struct Row {
        const char* id;
        ItemType type;
        int medals;
        std::optional<std::tuple<bool, bool, bool>> soldOutLimitedOneDay;  // none: no detail
        const char* answer;
    };
    const Row rows[] = {
        {"on_sale", BELL_ITEM, 100, std::nullopt, "text_kobshop_check"},  // 80 of 90 medals
        {"too_dear", BELL_ITEM, 100, std::tuple{false, false, false}, "text_kobshop_lack"},
        {"hearts", HP_ITEM, 10, std::tuple{false, false, false}, "TEXT_HEARTSHOP_5"},
        {"gone_limited", BELL_ITEM, 10, std::tuple{true, true, false}, "text_kobshop_result_10"},
        {"gone_today", BELL_ITEM, 10, std::tuple{true, false, true}, "text_kobshop_result_11"},
        {"gone_other", BELL_ITEM, 10, std::tuple{true, false, false}, "text_kobshop_check"},
        {"seventh", BELL_ITEM, 7, std::nullopt, ""},
        {"eighth", BELL_ITEM, 8, std::nullopt, ""},
        {"ninth", BELL_ITEM, 9, std::nullopt, ""},
    };
    Velmor::Store::PankoroMedalStorePush push;
    push.set_refrashremainmillis(3600000);
    push.set_gachacostpankoromedal(10);
    for (const Row& row : rows) {
        auto* product = push.add_product();
        product->set_productid(row.id);
        product->mutable_itempack()->set_itemtype(row.type);
        product->mutable_itempack()->set_itemsid(1);
        product->mutable_itempack()->set_itemqty(3);
        product->mutable_cost()->set_itemtype(PANKORO_MEDAL_ITEM);
        product->mutable_cost()->set_itemqty(row.medals);
        if (!row.soldOutLimitedOneDay) continue;
        auto& detail = (*push.mutable_details())[row.id];
        detail.set_bought(std::get<0>(*row.soldOutLimitedOneDay));
        detail.set_limited(std::get<1>(*row.soldOutLimitedOneDay));
        detail.set_oneday(std::get<2>(*row.soldOutLimitedOneDay));
    }
    store->SetPankoroMedalStoreInfo(push);
    Frames(2);

    engine::Node* group = nullptr;
    for (auto& child : store->GetControl("Table")->Children())
        if (!child->IsDestroying() && child->Name() == "PankoroMedalGroup") group = child.get();
    ASSERT_TRUE(group);
    engine::Node* first = YUUtils::FindGameObject(group, "Button_List (1)");
    EXPECT_EQ(LabelIn(first, "Label_CostCount"), "100");  // the regular price over the sale's
    EXPECT_EQ(LabelIn(first, "Label_CostSaleCount"), "80");
    EXPECT_TRUE(ShownIn(first, "Sprite_Sale"));
    for (const char* tag : {"Sprite_Limited", "Sprite_SoldoutBG", "Sprite_1Day", "Sprite_TimeLimited"})
        EXPECT_FALSE(ShownIn(first, tag)) << tag;
    EXPECT_EQ(LabelIn(YUUtils::FindGameObject(group, "Button_List (2)"), "Label_CostCount"), "");
    EXPECT_TRUE(ShownIn(YUUtils::FindGameObject(group, "Button_List (4)"), "Sprite_SoldoutBG"));
    EXPECT_FALSE(ShownIn(YUUtils::FindGameObject(group, "Button_List (5)"), "Sprite_1Day"));  // sold out
    EXPECT_EQ(LabelIn(YUUtils::FindGameObject(group, "Button_List (6)"), "Label_CostSaleCount"), "10");
    // A sold-out price is written in the grey ink, its sale count white on a grey rim.
    engine::Node* gone = YUUtils::FindGameObject(group, "Button_List (4)");
    auto* regular = YUUtils::FindComponent<engine::UILabel>(gone, "Label_CostCount");
    auto* count = YUUtils::FindComponent<engine::UILabel>(gone, "Label_CostSaleCount");
    ASSERT_TRUE(regular && count);
    EXPECT_EQ(regular->GetColor(), ColorHex::grayText());
    EXPECT_EQ(count->GetColor(), UIBase::GetColorFromString("#FFFFFFFF"));
    EXPECT_EQ(count->EffectColor(), ColorHex::grayText());

    for (int slot = 0; slot < UIIntegratedStore::kMedalShopSlots; ++slot) {
        const Row& row = rows[slot];
        engine::Node* buy = YUUtils::FindGameObject(
            YUUtils::FindGameObject(group, engine::Format("Button_List ({0})", slot + 1)), "Button_Purchase");
        ASSERT_TRUE(buy) << slot;
        store->OnClickedPankoroStore(buy, slot);
        Frames(2);
        UIMessagePopup* popup = TopMessage();
        ASSERT_TRUE(popup) << row.id;
        const auto& pack = push.product(slot).itempack();
        const std::string expected = std::string(row.answer) == "text_kobshop_check"
                                         ? YUUtils::GetTextFormat(row.answer, ItemUtil::GetItemName(&pack), 3)
                                         : YUUtils::GetText(row.answer);
        EXPECT_EQ(LabelIn(popup->GetNode(), "Label_Message"), expected) << row.id;
        engine::Engine::Destroy(popup->GetNode());
        Frames(2);
    }
}

// The assortment's countdown keeps to the device's clock: the game clock set an hour on
// meanwhile neither ends the wait the server gave nor asks to read the shop again.
TEST_F(StoreBannersTest, TheResetCountdownKeepsToTheDevicesClock) {
    UIIntegratedStore* store = Open();
    ASSERT_TRUE(store && TimeManager::instance());
    store->SetTab(UIIntegratedStore::E_STORE_TAB_PANKORO);
    ASSERT_TRUE(Idle());
    Velmor::Store::PankoroMedalStorePush push;
    push.set_refrashremainmillis(30000);
    push.set_gachacostpankoromedal(10);
    store->SetPankoroMedalStoreInfo(push);
    TimeManager::instance()->SyncWithServerTime(TimeManager::UtcNow() + std::chrono::hours(1));
    Frames(90);

    engine::Node* group = nullptr;
    for (auto& child : store->GetControl("Table")->Children())
        if (!child->IsDestroying() && child->Name() == "PankoroMedalGroup") group = child.get();
    ASSERT_TRUE(group);
    EXPECT_TRUE(LabelIn(group, "Label_ResetTime").starts_with("00:00:"));
    EXPECT_NE(LabelIn(group, "Label_ResetTime"), "00:00:00");
    EXPECT_EQ(TopMessage(), nullptr);
}

// A shorter assortment leaves its last slots coming soon; an assortment whose renewal is due
// says so at once, and its OK reads the shop again.
TEST_F(StoreBannersTest, AShortAssortmentShowsComingSoonAndARenewalDueReadsTheShopAgain) {
    UIIntegratedStore* store = Open();
    ASSERT_TRUE(store);
    store->SetTab(UIIntegratedStore::E_STORE_TAB_PANKORO);
    ASSERT_TRUE(Idle());
    // The newest group: a fill made here stands after the one the store was opened with.
    auto medalGroup = [store] {
        engine::Node* group = nullptr;
        for (auto& child : store->GetControl("Table")->Children())
            if (!child->IsDestroying() && child->Name() == "PankoroMedalGroup") group = child.get();
        return group;
    };
    engine::Node* before = medalGroup();
    Velmor::Store::PankoroMedalStorePush push;
    push.set_gachacostpankoromedal(10);  // no refrashRemainMillis: the renewal is due now
    for (int i = 1; i <= 4; ++i) {
        auto* product = push.add_product();
        product->set_productid("short_" + std::to_string(i));
        product->mutable_itempack()->set_itemtype(BELL_ITEM);
        product->mutable_itempack()->set_itemqty(i);
        product->mutable_cost()->set_itemtype(PANKORO_MEDAL_ITEM);
        product->mutable_cost()->set_itemqty(5);
    }
    store->SetPankoroMedalStoreInfo(push);
    Frames(2);
    engine::Node* group = medalGroup();
    ASSERT_TRUE(group);
    for (int slot = 1; slot <= UIIntegratedStore::kMedalShopSlots; ++slot) {
        engine::Node* cell = YUUtils::FindGameObject(group, engine::Format("Button_List ({0})", slot));
        EXPECT_EQ(ShownIn(cell, "Product_ComingSoon"), slot > 4) << slot;
        EXPECT_EQ(ShownIn(cell, "Product_Normal"), slot <= 4) << slot;
    }
    EXPECT_EQ(LabelIn(group, "Label_ResetTime"), "00:00:00");
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(LabelIn(TopMessage()->GetNode(), "Label_Message"), YUUtils::GetText("text_kobshop_check_3"));
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Frames(5);
    // The server's own assortment now stands, with its renewal ahead.
    engine::Node* again = medalGroup();
    ASSERT_TRUE(again);
    EXPECT_NE(again, before);
    EXPECT_NE(LabelIn(again, "Label_ResetTime"), "00:00:00");
    EXPECT_TRUE(ShownIn(YUUtils::FindGameObject(again, "Button_List (6)"), "Product_Normal"));
}

// The purchase-terms pills show for Japanese players only; the names of their documents show
// in every language, each over its pill. The limited decoration's banner shares their bottom
// row: while it stands pills and names stand clear of it, and once it has closed they go back.
TEST_F(StoreBannersTest, ThePurchaseTermsNamesShowForAllAndStandClearOfTheDecorationBanner) {
    struct Language {
        UserDataManager& user;
        std::string kept = user.GetLocalization();
        ~Language() { user.SetLocalization(kept); }
    } language{User()};
    for (const char* shown : {"JP", "EN", "KR"}) {
        User().SetLocalization(shown);
        const bool japanese = std::string_view(shown) == "JP";
        Velmor::Event::PankoroMedalGachaLimitedProfilePhotoDecoEvent_NotiPush deco;
        deco.mutable_period()->set_endepochmills(engine::Time::WallMillisUtc() + 24 * 3600 * 1000);
        PushCache::Set(deco);
        UIIntegratedStore* store = Open();
        ASSERT_TRUE(store) << shown;
        engine::Node* banner = store->GetControl("Anchor_Limit");
        engine::Node* ribbon = store->GetControl("Sprite_LimitBack");
        engine::Node* pills[] = {store->GetControl("Button_Info_01"), store->GetControl("Button_Info_02")};
        engine::Node* names[] = {store->GetControl("Label_Caution_01"), store->GetControl("Label_Caution_02")};
        ASSERT_TRUE(banner && ribbon && pills[0] && pills[1] && names[0] && names[1]) << shown;
        ASSERT_TRUE(banner->ActiveInHierarchy()) << shown;
        EXPECT_EQ(Text(store, "Label_Caution_01"), YUUtils::GetText("text_gem_shop_12")) << shown;
        EXPECT_EQ(Text(store, "Label_Caution_02"), YUUtils::GetText("text_gem_shop_13")) << shown;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(pills[i]->ActiveInHierarchy(), japanese) << shown << i;
            EXPECT_TRUE(names[i]->ActiveInHierarchy()) << shown << i;
            EXPECT_EQ(names[i]->LocalPosition().x, pills[i]->LocalPosition().x) << shown << i;
        }
        auto half = [](engine::Node* node) { return node->GetComponent<engine::UIWidget>()->Width() / 2; };
        EXPECT_GT(names[0]->LocalPosition().x - half(names[0]), banner->LocalPosition().x + half(ribbon)) << shown;
        EXPECT_GT(pills[0]->LocalPosition().x - half(pills[0]), banner->LocalPosition().x + half(ribbon)) << shown;

        store->UpdateLimitProfile();  // the push is gone: the banner closes
        EXPECT_FALSE(banner->ActiveSelf()) << shown;
        const float home = -170;  // the template's place
        EXPECT_EQ(pills[0]->LocalPosition().x, home) << shown;
        EXPECT_EQ(names[0]->LocalPosition().x, home) << shown;
        store->OnCloseUINow();
        ASSERT_TRUE(RunUntil([] { return UIIntegratedStore::instance == nullptr; })) << shown;
    }
}

// A gem bonus event's own list fills the gem slots by position: a slot it leaves without a
// product (an id without its package row, a place past the list's end) stands hidden, not as an
// empty card. A bonus cell's count before the bonus stands above the count to pay for, and that
// count above the bonus pill.
TEST_F(StoreBannersTest, TheGemSlotsShowOnlyProductsWithTheirCountsClearOfTheBonusPill) {
    Velmor::Event::GemBonusEvent_NotiPush bonus;
    for (const char* id : {"qzmvta_01_s1", "no_such_package", "qzmvta_03_s1"}) bonus.add_packageids(id);
    PushCache::Set(bonus);
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    engine::Node* group = nullptr;
    for (auto& child : store->GetControl("Table")->Children())
        if (!child->IsDestroying() && child->Name() == "GemGroup") group = child.get();
    ASSERT_NE(group, nullptr);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(ShownIn(group, ("Gem_" + std::to_string(n)).c_str()), n == 1 || n == 3) << n;

    engine::Node* cell = YUUtils::FindGameObject(group, "Gem_3");
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(ShownIn(cell, "Label_OrgCount") && ShownIn(cell, "Bonus_Count"));
    auto bounds = [cell](const char* name) {
        return engine::RelativeWidgetBounds(*cell, *YUUtils::FindGameObject(cell, name));
    };
    const engine::Rect before = bounds("Label_OrgCount"), count = bounds("Label_CurCount"),
                       pill = bounds("Bonus_Count");
    EXPECT_GE(count.y, pill.y + pill.height);
    EXPECT_GT(before.Center().y, count.Center().y);
    EXPECT_LE(before.y + before.height, cell->GetComponent<engine::UIWidget>()->Height() / 2);
    store->OnCloseUINow();
    PushCache::Remove<Velmor::Event::GemBonusEvent_NotiPush>();
    Frames(5);
    EXPECT_TRUE(Idle());
}

// A player with medals enough for the exchanges below.
class MedalExchangeTest : public StoreBannersTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "pankoroMedal": 100, "hp": 5}}})";
    }
};

// An exchange's input lock goes with its answer even when the store closed before it came.
TEST_F(MedalExchangeTest, AnExchangeAnsweredAfterTheStoreClosedGivesTheInputBack) {
    UIIntegratedStore* store = Open();
    ASSERT_TRUE(store);
    UIIntegratedStore::UIPankoroMedalShopProduct info;
    info.product.set_productid("medal_hammer_1");
    info.product.mutable_itempack()->set_itemtype(STAGE_GAME_ITEM);
    info.product.mutable_itempack()->set_itemqty(1);
    store->RequestPurchase(info);
    EXPECT_FALSE(root->IsInputEnable());
    store->OnCloseUINow();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_IntegratedStore") == nullptr; }));
    // The trade's message, and once that is gone the input is free.
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(LabelIn(TopMessage()->GetNode(), "Label_Message").find("Key not found"), std::string::npos);
    engine::Engine::Destroy(TopMessage()->GetNode());
    Frames(3);
    EXPECT_TRUE(root->IsInputEnable());
}

// A draw ticket asks on the ticket's own popup, filled with the ticket, the exchange and the
// question once it has loaded.
TEST_F(MedalExchangeTest, ATicketAsksOnItsOwnPopupOnceThatHasLoaded) {
    UIIntegratedStore* store = Open();
    ASSERT_TRUE(store);
    UIIntegratedStore::UIPankoroMedalShopProduct info;
    info.product.set_productid("medal_ticket");
    auto* pack = info.product.mutable_itempack();
    pack->set_itemtype(CHARACTER_GACHA_TICKET_ITEM);
    pack->set_itemsid(PREMIUM_TICKET);
    pack->set_itemqty(2);
    info.isPurchasePossible = true;

    store->OnClickPurchase(info);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ReceiveGachaTicket") != nullptr; }));
    Frames(2);
    auto* ticket = dynamic_cast<UIReceiveGachaTicket*>(Popup("UI_ReceiveGachaTicket"));
    ASSERT_TRUE(ticket);
    EXPECT_EQ(ticket->_ticketID, PREMIUM_TICKET);
    EXPECT_TRUE(ticket->_receiveAction);
    EXPECT_EQ(LabelIn(ticket->GetNode(), "Label_Message"),
              YUUtils::GetTextFormat("text_kobshop_check", ItemUtil::GetItemName(pack), 2));
}

// The server's push and the notices make the banners, in order, each with its slot; the daily
// heart pass bought from its banner charges its gems once and comes back greyed.
TEST_F(StoreBannersTest, TheBannersFollowTheRunningSalesAndTheDailyPassIsBoughtOnce) {
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    // Two notices, then the new-year, cheer-up, Zapron and new-year's-day events; the time pass
    // is not counted.
    EXPECT_EQ(store->EventPackageCount(), 6);
    ASSERT_EQ(store->EventPackages().size(), 4u);
    EXPECT_EQ(store->EventPackages().at(2).packageId, "qzmvta_p1_21");
    EXPECT_EQ(store->NormalPackages().size(), 4u);

    std::vector<engine::Node*> banners = Banners(store);
    std::vector<std::string> names;
    for (engine::Node* banner : banners) names.push_back(banner->Name());
    const std::vector<std::string> expected = {"UI_EventPackage_HPTimePassDaily",
                                               "UI_EventPackage_RandomTimePass",
                                               "UI_EventPackage_NewYear",
                                               "UI_EventPackage_Normal",
                                               "UI_EventPackage_Zapron",
                                               "UI_EventPackage_NewYearDay",
                                               "UI_NormalPackage",
                                               "UI_NormalPackage",
                                               "UI_NormalPackage",
                                               "UI_NormalPackage_Monthly"};
    ASSERT_EQ(names, expected);

    // The Zapron banner offers its first step; the cheer-up banner lists its four rows; the
    // event banners' slots count from the first event, the normal ones from the first normal.
    EXPECT_EQ(LabelIn(banners[4], "Label_BuyCount"), "1/3");
    int rows = 0;
    for (auto& child : YUUtils::FindGameObject(banners[3], "BonusGrid")->Children())
        if (child->ActiveSelf() && !child->IsDestroying()) ++rows;
    EXPECT_EQ(rows, 4);
    {
        // Its fourth row wraps onto a line of its own: centred under the first line's middle
        // row, every picture and count clear of the others and of the buy button.
        engine::Node* cheerUp = banners[3];
        std::vector<engine::Rect> parts;
        std::vector<float> centres;
        for (auto& child : YUUtils::FindGameObject(cheerUp, "BonusGrid")->Children()) {
            if (!child->ActiveSelf() || child->IsDestroying()) continue;
            const engine::Rect icon =
                engine::RelativeWidgetBounds(*cheerUp, *YUUtils::FindGameObject(child.get(), "Sprite_BonusIcon"));
            parts.push_back(icon);
            parts.push_back(
                engine::RelativeWidgetBounds(*cheerUp, *YUUtils::FindGameObject(child.get(), "Label_BonusCount")));
            centres.push_back(icon.Center().x);
        }
        ASSERT_EQ(centres.size(), 4u);
        EXPECT_NEAR(centres[3], centres[1], 0.5f);
        const engine::Rect button =
            engine::RelativeWidgetBounds(*cheerUp, *YUUtils::FindGameObject(cheerUp, "Button_Buy"));
        auto apart = [](const engine::Rect& a, const engine::Rect& b) {
            return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        };
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_GE(parts[i].y, button.y + button.height) << i;
            for (size_t j = i + 1; j < parts.size(); ++j)
                if (i / 2 != j / 2) EXPECT_TRUE(apart(parts[i], parts[j])) << i << " " << j;
        }
    }
    auto slotOf = [](engine::Node* banner) {
        return YUUtils::FindComponent<UIButtonBase>(banner, "Button_Buy")->SlotNumber;
    };
    EXPECT_EQ(slotOf(banners[2]), 0);
    EXPECT_EQ(slotOf(banners[4]), 2);
    EXPECT_EQ(slotOf(banners[5]), 3);
    EXPECT_EQ(slotOf(banners[9]), 3);
    EXPECT_EQ(LabelIn(banners[0], "Label_Price"), "15");

    // A Zapron first step of two items and no character lists both, its tables hidden; the
    // ten-draw pack shows its first row alone.
    auto listed = [](engine::Node* banner) {
        std::vector<std::string> counts;
        for (auto& child : YUUtils::FindGameObject(banner, "BonusGrid")->Children())
            if (child->ActiveSelf() && !child->IsDestroying())
                counts.push_back(LabelIn(child.get(), "Label_BonusCount"));
        return counts;
    };
    EXPECT_EQ(listed(banners[4]), (std::vector<std::string>{"x50", "x1"}));
    EXPECT_FALSE(ShownIn(banners[4], "RewardTable"));
    EXPECT_EQ(LabelIn(banners[9], "Label_RewardCount"), "x10");
    EXPECT_EQ(YUUtils::FindGameObject(banners[9], "BonusGrid"), nullptr);
    // The pictures a banner names keep the template's size: the package's own (the cheer-up
    // event's, a package always on sale's) and the ten-draw pack's ticket.
    auto size = [](engine::Node* banner, const char* name) {
        const auto* picture = YUUtils::FindComponent<engine::UISprite>(banner, name);
        return picture ? std::pair{picture->Width(), picture->Height()} : std::pair{0.0f, 0.0f};
    };
    EXPECT_EQ(YUUtils::FindComponent<engine::UISprite>(banners[3], "Sprite_PackageIcon")->SpriteName(),
              "qzmvta_p1_06_icon");
    EXPECT_EQ(size(banners[3], "Sprite_PackageIcon"), (std::pair{110.0f, 110.0f}));
    EXPECT_EQ(size(banners[6], "Sprite_PackageIcon"), (std::pair{110.0f, 110.0f}));
    EXPECT_EQ(size(banners[9], "Sprite_RewardIcon"), (std::pair{44.0f, 44.0f}));
    // The new-year's-day step names its character's skill; the Zapron banner has no such line.
    EXPECT_EQ(LabelIn(banners[5], "Label_Bonus_Skill"), YUUtils::GetText("text_shop_new_year_day_2"));
    EXPECT_EQ(LabelIn(banners[4], "Label_Bonus_Skill"), "<none>");
    EXPECT_FALSE(LabelIn(banners[0], "Label_Period").empty());

    // The daily heart pass: the question, the gems charged, and a refilled store whose banner
    // can no longer be bought today.
    const int64_t gems = User().GetMoney(GEM_ITEM);
    ASSERT_TRUE(ShownIn(banners[0], "Button_Buy"));
    ASSERT_TRUE(TapIn(banners[0], "Button_Buy"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Rhs"));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_EQ(User().GetMoney(GEM_ITEM), gems - 15);
    ASSERT_EQ(UIIntegratedStore::instance, store);
    banners = Banners(store);
    ASSERT_FALSE(banners.empty());
    EXPECT_EQ(banners[0]->Name(), "UI_EventPackage_HPTimePassDaily");
    EXPECT_FALSE(ShownIn(banners[0], "Button_Buy"));
    EXPECT_TRUE(ShownIn(banners[0], "Button_BuyDisable"));
    EXPECT_TRUE(UIManager::IsInputEnable());

    // The random time pass: its answer names the item bought, and the store fills itself
    // again at once, behind that message, without the pass bought for this run of its event.
    engine::Node* randomPass = banners[1];
    ASSERT_EQ(randomPass->Name(), "UI_EventPackage_RandomTimePass");
    ASSERT_TRUE(TapIn(randomPass, "Button_Buy"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Rhs"));
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_NE(TopMessage(), nullptr);
    EXPECT_EQ(Text(TopMessage(), "Label_Message"),
              YUUtils::GetTextFormat("text_item_heartticket_purchased",
                                     ItemUtil::GetItemName(STAGE_BUFF_TIME_PASS_ITEM, RAINBOW_30MIN)));
    banners = Banners(store);
    ASSERT_GT(banners.size(), 1u);
    for (engine::Node* banner : banners) EXPECT_NE(banner->Name(), "UI_EventPackage_RandomTimePass");
}

// The store with the anniversary pack's event running besides its four packages always on sale.
class AnniversaryBannerTest : public StoreBannersTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}},
            "events": [{"type": "HIGH_PRICE_PACKAGE"}]})";
    }
};

// The anniversary pack's banner: its gems' count and the character's words, and no list of rows.
TEST_F(AnniversaryBannerTest, TheBannerShowsItsGemsAndItsCharactersWords) {
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    engine::Node* banner = nullptr;
    for (engine::Node* b : Banners(store))
        if (b->Name() == "UI_EventPackage_1Year") banner = b;
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(LabelIn(banner, "Label_RewardCount"), "3000");
    EXPECT_EQ(LabelIn(banner, "Label_BonusCount"), YUUtils::GetText("text_package_1st_anniv_5"));
    EXPECT_EQ(YUUtils::FindGameObject(banner, "BonusGrid"), nullptr);
    // The anniversary character's portrait is the template's own.
    EXPECT_EQ(YUUtils::FindComponent<engine::UISprite>(banner, "Sprite_CharIcon")->SpriteName(), "chara_rabbit_icon");
}

// The store with the two step packs whose first step brings a character; only the new-year's-day
// pack's character has its record.
class CharacterStepBannerTest : public StoreBannersTest {
protected:
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        auto row = std::make_shared<CharacterRow>();
        row->id = 90002853, row->keyname = "text_character_name_kobble_star", row->char_type = 1, row->rarity = 2;
        row->spinepath = "chara_bear";
        source.characters.rows.push_back(row);
    }
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}},
            "events": [{"type": "NEW_YEAR_DAY_PACKAGE"}, {"type": "MECKLOU_PACKAGE"}]})";
    }
    static engine::Node* Last(UIIntegratedStore* store, const char* name) {
        engine::Node* found = nullptr;
        for (engine::Node* banner : Banners(store))
            if (banner->Name() == name) found = banner;
        return found;
    }
};

// A first step shows its character's portrait and, when the character has its record, its name,
// with the caption of the skill it brings, above its gems; a later step lists its rows and, with
// no character in it, shows no skill caption at all.
TEST_F(CharacterStepBannerTest, TheStepsCharacterShowsItsPortraitAndItsSkillCaption) {
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    const std::string skill = YUUtils::GetText("text_shop_new_year_day_2");
    const struct {
        const char* banner;
        std::string name, portrait;
        int gems;
    } kFirstSteps[] = {
        {"UI_EventPackage_NewYearDay", YUUtils::GetText("text_character_name_kobble_star"), "chara_bear_icon", 60},
        {"UI_EventPackage_Mecklo", "", "chara_fox_icon", 50},
    };
    for (const auto& step : kFirstSteps) {
        SCOPED_TRACE(step.banner);
        engine::Node* banner = Last(store, step.banner);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(LabelIn(banner, "Label_BuyCount"), "1/3");
        EXPECT_TRUE(ShownIn(banner, "BonusTable"));
        EXPECT_EQ(LabelIn(banner, "Label_Bonus_Name"), step.name);
        const auto* portrait = YUUtils::FindComponent<engine::UISprite>(banner, "Sprite_CharIcon");
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(portrait->SpriteName(), step.portrait);
        EXPECT_TRUE(ShownIn(banner, "Label_Bonus_Skill"));
        EXPECT_EQ(LabelIn(banner, "Label_Bonus_Skill"), skill);
        EXPECT_TRUE(ShownIn(banner, "RewardTable"));
        EXPECT_EQ(LabelIn(banner, "Label_RewardCount"), "x" + std::to_string(step.gems));
    }

    // The server moves both packs on to their second step.
    Velmor::Store::PackageStorePush push;
    for (auto [type, id] : {std::pair{NEW_YEAR_DAY_PACKAGE, "qzmvta_p1_30"}, {MECKLOU_PACKAGE, "qzmvta_p1_34"}}) {
        auto* group = push.add_eventpackagegroups();
        group->set_eventtype(type);
        group->set_packageid(id);
        group->set_packageseq(2);
        group->mutable_period()->set_remainmills(60000);
    }
    store->SetPackageStoreInfo(push);
    Frames(5);
    for (const char* name : {"UI_EventPackage_NewYearDay", "UI_EventPackage_Mecklo"}) {
        SCOPED_TRACE(name);
        engine::Node* banner = Last(store, name);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(LabelIn(banner, "Label_BuyCount"), "2/3");
        EXPECT_FALSE(ShownIn(banner, "BonusTable"));
        EXPECT_FALSE(ShownIn(banner, "Label_Bonus_Skill"));
        int rows = 0;
        for (auto& child : YUUtils::FindGameObject(banner, "BonusGrid")->Children())
            if (child->ActiveSelf() && !child->IsDestroying()) ++rows;
        EXPECT_EQ(rows, 2);
    }
}

// The store with its four packages always on sale, and no package event.
class StoreTabsTest : public StoreBannersTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}}})";
    }
    // The banners' spans against the list's visible left edge, in the list's own space.
    struct Edge {
        float edge;
        std::vector<engine::Rect> banners;
    };
    static Edge EdgeOf(UIIntegratedStore* store) {
        auto* view = store->GetControl("ListView")->GetComponent<engine::UIScrollView>();
        Edge at{view->Panel()->FinalClipRegion().x, {}};
        for (engine::Node* banner : Banners(store))
            at.banners.push_back(engine::RelativeWidgetBounds(view->Panel()->node(), *banner));
        return at;
    }
};

// The gem tab's place follows its formula and still shows the package card at the list's left
// edge whole, while the package tab keeps its first card near the edge.
TEST_F(StoreTabsTest, TheGemTabShowsTheCardAtTheListsEdgeWhole) {
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    store->SetTab(UIIntegratedStore::E_STORE_TAB_GEM);
    Frames(2);
    Edge gems = EdgeOf(store);
    ASSERT_EQ(gems.banners.size(), 4u);
    for (const engine::Rect& r : gems.banners) EXPECT_FALSE(r.x < gems.edge && gems.edge < r.x + r.width);
    EXPECT_GT(gems.banners.back().x + gems.banners.back().width, gems.edge);  // the last card shows

    store->SetTab(UIIntegratedStore::E_STORE_TAB_PACKAGE);
    Frames(2);
    Edge packages = EdgeOf(store);
    EXPECT_GE(packages.banners.front().x, packages.edge);
    EXPECT_LT(packages.banners.front().x, packages.edge + 80);
}

// Each package's title keeps to its ribbon's flat band, in the languages whose titles run
// longest: the ribbon's drawing folds its ends back over 24 of its 192 units on each side and
// rounds the band's corners, so the printed title stays 32 units inside each end.
TEST_F(StoreTabsTest, ThePackageTitlesStayOnTheirRibbonsFlatBand) {
    struct Language {
        UserDataManager& user;
        std::string kept = user.GetLocalization();
        ~Language() { user.SetLocalization(kept); }
    } language{User()};
    for (const char* code : {"KR", "JP"}) {
        SCOPED_TRACE(code);
        User().SetLocalization(code);
        UIIntegratedStore* store = Open();
        ASSERT_NE(store, nullptr);
        const std::vector<engine::Node*> banners = Banners(store);
        ASSERT_EQ(banners.size(), 4u);
        for (engine::Node* banner : banners) {
            auto* title = YUUtils::FindComponent<engine::UILabel>(banner, "Label_PackageTitle");
            engine::Node* ribbon = YUUtils::FindGameObject(banner, "Sprite_TitleBack");
            ASSERT_TRUE(title && ribbon);
            SCOPED_TRACE(title->Text());
            ASSERT_FALSE(title->Text().empty());
            const float band = ribbon->GetComponent<engine::UIWidget>()->Width() - 2 * 32;
            EXPECT_LE(title->PrintedSize().x, band);
            EXPECT_FLOAT_EQ(title->node().LocalPosition().x, ribbon->LocalPosition().x);
        }
        store->OnCloseUINow();
        Frames(5);
        ASSERT_TRUE(Idle());
    }
}

// Only the chosen tab's button is disabled; scrolling the list moves the highlight, never the
// list, and scrolling back left of the gems gives the package tab its highlight again.
TEST_F(StoreTabsTest, TheHighlightFollowsTheTabAndTheScroll) {
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    auto enabled = [store] {
        std::vector<bool> on;
        for (const char* name : {"Button_PackageShop", "Button_GemShop", "Button_PankoroShop"})
            on.push_back(store->GetControl(name)->GetComponent<engine::UIButton>()->IsEnabled());
        return on;
    };
    auto* view = store->GetControl("ListView")->GetComponent<engine::UIScrollView>();
    for (auto tab : {UIIntegratedStore::E_STORE_TAB_PANKORO, UIIntegratedStore::E_STORE_TAB_GEM,
                     UIIntegratedStore::E_STORE_TAB_PACKAGE}) {
        store->SetTab(tab);
        Frames(2);
        EXPECT_EQ(store->Tab(), tab);
        std::vector<bool> expected(3, true);
        expected[tab] = false;
        EXPECT_EQ(enabled(), expected) << tab;
        int i = 0;
        for (const char* name : {"Label_PackageTab", "Label_GemTab", "Label_PankoroTab"}) {
            auto* caption = store->GetControl(name)->GetComponent<engine::UILabel>();
            const bool chosen = i++ == tab;
            EXPECT_EQ(caption->GetColor(), UIBase::GetColorFromString(chosen ? "#FFFBC1FF" : "#054873FF")) << name;
            EXPECT_EQ(caption->EffectColor(), UIBase::GetColorFromString(chosen ? "#CA924AFF" : "#CA924A00")) << name;
        }
    }
    store->SetTab(UIIntegratedStore::E_STORE_TAB_GEM);
    Frames(2);
    const float gems = view->DragAmount().x;
    ASSERT_GT(gems, 0.05f);
    view->SetDragAmount(gems - 0.2f > 0 ? gems - 0.2f : 0.0f, 0);
    const float scrolled = view->DragAmount().x;
    Frames(2);
    EXPECT_EQ(store->Tab(), UIIntegratedStore::E_STORE_TAB_PACKAGE);
    EXPECT_FLOAT_EQ(view->DragAmount().x, scrolled);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true}));
    view->SetDragAmount(1, 0);
    Frames(2);
    EXPECT_EQ(store->Tab(), UIIntegratedStore::E_STORE_TAB_PANKORO);
}

// The list takes the dark backing's width (narrowed by a notch's inset on each side) around the
// same centre, and the finger finds it at run time: a banner where it is drawn, the list's drag
// area between two banners and nothing of the list past its clip, and a flick from a gap
// scrolls the list.
TEST_F(StoreTabsTest, TheListTakesTheBackingsWidthAndTheFingerAcrossIt) {
    const engine::Vec2 screen = engine::UIRoot::ScreenSize();
    struct Case {
        float inset;  // window pixels on each side
    };
    for (const Case c : {Case{0}, Case{screen.x / 16}}) {
        SCOPED_TRACE(c.inset);
        engine::UIRoot::SetSafeArea({c.inset, 0, screen.x - 2 * c.inset, screen.y});
        UIIntegratedStore* store = Open();
        ASSERT_NE(store, nullptr);
        auto* view = store->GetControl("ListView")->GetComponent<engine::UIScrollView>();
        engine::UIPanel* panel = view->Panel();
        const float width = 1020 * (1 - 2 * c.inset / screen.x);
        EXPECT_NEAR(panel->FinalClipRegion().width, width, 0.01f);
        const engine::Node& root = *store->GetControl("ListViewRoot");
        auto inRoot = [&](engine::Vec2 local) { return root.WorldToLocal(panel->node().LocalToWorld(local)); };
        const engine::Rect clip = panel->FinalClipRegion();
        EXPECT_NEAR(inRoot(clip.Center()).x, 0, 0.01f);  // centred on the backing
        auto screenOf = [&](engine::Vec2 inRootSpace) {
            return engine::Camera::Main()->WorldToScreen(root.LocalToWorld(inRootSpace));
        };
        auto inside = [](const engine::Node* hit, const engine::Node* of) {
            return hit && (hit == of || hit->IsChildOf(of));
        };
        std::vector<engine::Node*> banners = Banners(store);
        ASSERT_GE(banners.size(), 3u);
        auto spanOf = [&](engine::Node* banner) {
            const engine::Rect r = engine::RelativeWidgetBounds(root, *banner);
            return r;
        };
        const engine::Rect first = spanOf(banners[0]), second = spanOf(banners[1]);
        EXPECT_TRUE(inside(engine::UICamera::Raycast(screenOf(first.Center())), banners[0]));
        EXPECT_TRUE(inside(engine::UICamera::Raycast(screenOf(second.Center())), banners[1]));
        const engine::Vec2 gap{(first.x + first.width + second.x) / 2, first.Center().y};
        ASSERT_LT(first.x + first.width, second.x);
        engine::Node* area = store->GetControl("DragArea");
        EXPECT_EQ(engine::UICamera::Raycast(screenOf(gap)), area);
        // Past the clip's right edge the banner drawn there under the clip takes no finger.
        const float right = inRoot({clip.x + clip.width, 0}).x;
        for (engine::Node* banner : banners) {
            const engine::Rect r = spanOf(banner);
            if (r.x < right + 4 && right + 4 < r.x + r.width) {
                engine::Node* hit = engine::UICamera::Raycast(screenOf({right + 4, r.Center().y}));
                EXPECT_FALSE(inside(hit, banner));
                EXPECT_NE(hit, area);
            }
        }
        // A flick that starts in the gap moves the list.
        const float before = view->DragAmount().x;
        engine::Vec2 at = screenOf(gap);
        engine::Input::InjectPointerMove(at);
        engine::Input::InjectPointerButton(0, true, at);
        for (int i = 0; i < 8; ++i) {
            at.x -= 12;
            Frames(1);
            engine::Input::InjectPointerMove(at);
        }
        engine::Input::InjectPointerButton(0, false, at);
        Frames(30);
        EXPECT_GT(view->DragAmount().x, before + 0.01f);
        store->OnCloseUI();
        Frames(30);
    }
    engine::UIRoot::SetSafeArea({0, 0, screen.x, screen.y});
}

// The gem tab during a gem bonus event, with the starter gems on offer.
class GemOffersTest : public StoreBannersTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}},
            "events": [
              {"type": "START_GEM", "pushes": [{"type": "Velmor.Event.StartGemEvent_NotiPush", "on": ["store"],
                "body": {"period": {}}}]},
              {"type": "GEM_BONUS", "pushes": [{"type": "Velmor.Event.GemBonusEvent_NotiPush", "on": ["store"],
                "body": {"packageIds": ["qzmvta_01_s1", "qzmvta_02_s1", "qzmvta_03_s1", "qzmvta_04_s1",
                  "qzmvta_05_s1"]}}]}]})";
    }
};

// Each gem cell keeps its counts clear of one another and of its marks: the count before the
// bonus, struck out above or beside the count, and the count itself stand outside the bonus
// pill and the starter's ribbon, so that neither hides a figure the player pays for. The pile
// of gems, however large, keeps inside the card's rim and off the pill.
TEST_F(GemOffersTest, TheCountsOfABonusCellStandClearOfItsPillAndRibbon) {
    UIIntegratedStore* store = Open();
    ASSERT_NE(store, nullptr);
    store->SetTab(UIIntegratedStore::E_STORE_TAB_GEM);
    Frames(2);
    engine::Node* group = nullptr;
    for (auto& child : store->GetControl("Table")->Children())
        if (!child->IsDestroying() && child->Name() == "GemGroup") group = child.get();
    ASSERT_NE(group, nullptr);
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    int struck = 0;
    for (int slot = 1; slot <= 6; ++slot) {
        SCOPED_TRACE(slot);
        engine::Node* cell = YUUtils::FindGameObject(group, "Gem_" + std::to_string(slot));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->ActiveSelf());
        auto box = [cell](const char* name) -> std::optional<engine::Rect> {
            engine::Node* node = YUUtils::FindGameObject(cell, name);
            if (!node || !node->ActiveInHierarchy()) return std::nullopt;
            return engine::RelativeWidgetBounds(*cell, *node);
        };
        const auto count = box("Label_CurCount"), before = box("Label_OrgCount");
        ASSERT_TRUE(count);
        std::vector<engine::Rect> marks;
        for (const char* mark : {"Bonus_Count", "Starter_Ribbon"})
            if (auto r = box(mark)) marks.push_back(*r);
        for (const engine::Rect& mark : marks) EXPECT_FALSE(overlap(*count, mark));
        const auto pile = box("Sprite_Product"), pill = box("Bonus_Count");
        ASSERT_TRUE(pile);
        // The slot's drawing: a 4-pixel margin and a 4-pixel line around its body.
        constexpr float kRim = 8;
        const float half = cell->GetComponent<engine::UIWidget>()->Width() / 2;
        EXPECT_GE(pile->x, -half + kRim);
        if (pill) EXPECT_LE(pile->x + pile->width, pill->x);
        if (!before) continue;
        ++struck;
        EXPECT_FALSE(overlap(*before, *count));
        for (const engine::Rect& mark : marks) EXPECT_FALSE(overlap(*before, mark));
    }
    EXPECT_EQ(struck, 5);  // every bonus product and the starter gems
    EXPECT_EQ(LabelIn(YUUtils::FindGameObject(group, "Gem_6"), "Label_CurCount"), "500");
}

}  // namespace
