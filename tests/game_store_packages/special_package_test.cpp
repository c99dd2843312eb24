// The special package played through its screen against the local server: a refused buy,
// the free pack, the gem packs and the bonus once all three are in. The gem-priced bundles:
// the dessert package opened by name, and the time-pass package, whose passes run once bought.
// The combo hot deal's rows and the comeback welcome's rows, laid out on their templates; the
// heart coupon's rows; the Fizzmo packs' boxes, each asking for its own price.

#include "game/store/packages/ui_special_package.h"

#include <fstream>
#include <sstream>

#include "game/store/packages/ui_combo_hot_deal.h"
#include "game/store/packages/ui_fizzmo_package.h"
#include "game/store/packages/ui_gem_package.h"
#include "game/store/packages/ui_slot_package.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/store/purchase/real_money_purchase.h"

#include "content/Event.pb.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/tween_component.h"
#include "engine/content/asset_library.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/panel.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/player_changes.h"
#include "game/core/push_cache.h"
#include "game/events/screens/ui_event_leaderboard.h"
#include "game/lobby/ui_main_status.h"
#include "game/platform/platform_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_hooks.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class SpecialPackageTest : public StageScreenTest {
protected:
    static constexpr int kBonusGems = 50;  // the local server's bonus of the default offer
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}},
            "events": [{"type": "SPECIAL_PACKAGE"}],
            "errors": [{"request": "Velmor.Event.SpecialPackageEvent_BuyReq", "error": "NOT_ENOUGH_GEM", "times": 1}]})";
    }
    UISpecialPackage* Open() {
        UISpecialPackage::RequestEnter();
        RunUntil([this] { return Popup("UI_SpecialPackage") != nullptr; });
        Frames(30);
        return dynamic_cast<UISpecialPackage*>(Popup("UI_SpecialPackage"));
    }
    engine::Node* Entry(UIBase* screen, int n) {
        return YUUtils::FindGameObject(screen->GetNode(), "Item_Pack_" + std::to_string(n));
    }
    bool TapIn(UIBase* screen, int entry, const char* button) {
        engine::Node* node = YUUtils::FindGameObject(Entry(screen, entry), button);
        if (!node || !node->ActiveInHierarchy()) return false;
        engine::Vec2 at = engine::Camera::Main()->WorldToScreen(engine::Vec2(node->Position()));
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(2);
        return true;
    }
    // The product tables of the packed master image, as the screens that build their offers at
    // creation read them after a login.
    void LoadMasters() {
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT "/builtin.bundle"));
        SQLiteDataManager::instance().Init();
    }
    void TearDown() override {
        SQLiteDataManager::instance().Reset();
        StageScreenTest::TearDown();
    }
    static std::string LabelIn(engine::Node* root, const char* name) {
        auto* label = YUUtils::FindComponent<engine::UILabel>(root, name);
        return label ? label->Text() : "<none>";
    }
    // Answers the message on top: its right button (OK of a question), else its only one.
    void AnswerMessage() {
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Frames(30);
        UIBase* top = TopMessage();
        if (!Tap(top, "Rhs")) ASSERT_TRUE(Tap(top, "Confirm_Button"));
        ASSERT_TRUE(Idle());
        Frames(30);
    }
    // The free pack (after the scenario's one refusal) and both gem packs: the bonus is due.
    void BuyAllThree(UISpecialPackage* screen) {
        ASSERT_TRUE(TapIn(screen, 1, "Button_Free"));
        AnswerMessage();  // the free pack's refusal
        ASSERT_TRUE(TapIn(screen, 1, "Button_Free"));
        ASSERT_TRUE(Idle());
        AnswerMessage();
        for (int n : {2, 3}) {
            ASSERT_TRUE(TapIn(screen, n, "Button_Buy"));
            AnswerMessage();
            AnswerMessage();
        }
        ASSERT_EQ(Text(screen, "Label_Progress"), "3/3");
        Screens::Register("UI_ChristmasEventRewardPopup", [](const Screens::Request& request) {
            UIChristmasEventRewardPopup::Open(request.rewards->front(), request.title, true);
        });
    }
    engine::Node* Take(UISpecialPackage* screen) { return YUUtils::FindGameObject(Entry(screen, 4), "Button_Receive"); }
    bool TakeUsable(UISpecialPackage* screen) {
        auto* collider = Take(screen)->GetComponent<engine::Collider>();
        return collider && collider->Enabled();
    }
};

TEST_F(SpecialPackageTest, ARefusedBuyLeavesInputTheFreePackCountsAndTheBonusClosesTheScreen) {
    UISpecialPackage* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(screen, "Label_Progress"), "0/3");

    // The server refuses the free pack once: its message, then the screen takes taps again.
    ASSERT_TRUE(TapIn(screen, 1, "Button_Free"));
    AnswerMessage();
    EXPECT_TRUE(UIManager::IsInputEnable());
    EXPECT_EQ(Text(screen, "Label_Progress"), "0/3");

    // The free pack: no question, no lock.
    ASSERT_TRUE(TapIn(screen, 1, "Button_Free"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Text(screen, "Label_Progress"), "1/3");
    EXPECT_FALSE(YUUtils::FindGameObject(Entry(screen, 1), "Button_Free")->ActiveInHierarchy());
    EXPECT_TRUE(YUUtils::FindGameObject(Entry(screen, 1), "Button_Free_Disable")->ActiveInHierarchy());
    AnswerMessage();

    // A gem pack: the question locks input until the answer, which charges the price.
    const int64_t gems = User().GetMoney(Velmor::Enum::GEM_ITEM);
    ASSERT_TRUE(TapIn(screen, 2, "Button_Buy"));
    AnswerMessage();  // the question
    AnswerMessage();  // bought
    EXPECT_TRUE(UIManager::IsInputEnable());
    EXPECT_EQ(Text(screen, "Label_Progress"), "2/3");
    EXPECT_LT(User().GetMoney(Velmor::Enum::GEM_ITEM), gems);

    ASSERT_TRUE(TapIn(screen, 3, "Button_Buy"));
    AnswerMessage();
    AnswerMessage();
    EXPECT_EQ(Text(screen, "Label_Progress"), "3/3");

    // The bonus: the event reward popup under the bonus's title, then the screen closes.
    Screens::Register("UI_ChristmasEventRewardPopup", [](const Screens::Request& request) {
        UIChristmasEventRewardPopup::Open(request.rewards->front(), request.title, true);
    });
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    ASSERT_TRUE(UIMainStatus::instance);
    const int64_t beforeBonus = User().GetMoney(Velmor::Enum::GEM_ITEM);
    ASSERT_TRUE(TapIn(screen, 4, "Button_Receive"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") != nullptr; }));
    Frames(30);
    UIBase* bonus = Popup("UI_ChristmasEventRewardPopup");
    EXPECT_EQ(Text(bonus, "Label_ChristmasEvent"), YUUtils::GetText("text_140_pack_special_3"));
    // The bonus's gems are the player's with their push, on the status bar while they show.
    const int64_t withBonus = beforeBonus + kBonusGems;
    EXPECT_EQ(User().GetMoney(Velmor::Enum::GEM_ITEM), withBonus);
    EXPECT_EQ(Text(UIMainStatus::instance, "Label_Gem"), std::to_string(withBonus));
    EXPECT_TRUE(Popup("UI_SpecialPackage") != nullptr);  // it waits for the bonus to be seen
    // The package stays lit beneath the bonus: the dimming stays under the package.
    auto* packagePanel = Popup("UI_SpecialPackage")->GetNode()->GetComponent<engine::UIPanel>();
    ASSERT_NE(packagePanel, nullptr);
    ASSERT_NE(UIManager::instance()->DimmingPanel(), nullptr);
    EXPECT_LT(UIManager::instance()->DimmingPanel()->Depth(), packagePanel->Depth());
    ASSERT_TRUE(Tap(bonus, "Button_Confirm"));
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_SpecialPackage") == nullptr; }));
    Frames(30);
    EXPECT_EQ(Text(UIMainStatus::instance, "Label_Gem"), std::to_string(withBonus));
}

// The bonus asked for and the screen closed before its answer: the bonus still shows and the
// lobby's button still goes.
TEST_F(SpecialPackageTest, TheBonusOutlivesItsScreen) {
    UISpecialPackage* screen = Open();
    ASSERT_NE(screen, nullptr);
    BuyAllThree(screen);
    // Heard for the rest of the run: the list outlives the test.
    static std::vector<int> soldOut;
    soldOut.clear();
    PlayerChanges::Get().packageSoldOut.Add(engine::Callback<int>([](int type) { soldOut.push_back(type); }));

    const int64_t gems = User().GetMoney(Velmor::Enum::GEM_ITEM);
    screen->OnClicked(Take(screen), 3);
    screen->OnCloseUINow();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") != nullptr; }));
    EXPECT_EQ(soldOut, std::vector<int>{Velmor::Enum::SPECIAL_PACKAGE});
    EXPECT_EQ(Popup("UI_SpecialPackage"), nullptr);
    // The status bar counts the bonus.
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_ChristmasEventRewardPopup"), "Button_Confirm"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") == nullptr; }));
    Frames(30);
    EXPECT_TRUE(User().GetGNBDisplayUpdate());
    EXPECT_EQ(User().GetGemDisplayCount(), gems + kBonusGems);
}

// "Take" is off from the tap until its claim ends: a second tap sends nothing, and a claim that
// ends unanswered (the queue cleared, the server's refusal) leaves it usable for another.
class SpecialPackageClaimTest : public SpecialPackageTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}},
            "events": [{"type": "SPECIAL_PACKAGE"}],
            "errors": [{"request": "Velmor.Event.SpecialPackageEvent_BuyReq", "error": "NOT_ENOUGH_GEM", "times": 1},
                       {"request": "Velmor.Event.SpecialPackageEvent_RewardReq", "error": "NOT_ENOUGH_GEM", "times": 1}]})";
    }
};

TEST_F(SpecialPackageClaimTest, TakeIsOffWhileItsClaimIsInFlight) {
    UISpecialPackage* screen = Open();
    ASSERT_NE(screen, nullptr);
    BuyAllThree(screen);
    ASSERT_TRUE(TakeUsable(screen));
    auto& net = Velmor::NetworkManager::Instance();

    // Cleared with the queue before its answer.
    screen->OnClicked(Take(screen), 3);
    EXPECT_FALSE(TakeUsable(screen));
    EXPECT_TRUE(User().GetGNBDisplayUpdate());  // the claim holds no count back
    const uint64_t ended = net.UnansweredCount();
    screen->OnClicked(Take(screen), 3);  // held: nothing more is sent
    net.ClearQueue();
    EXPECT_EQ(net.UnansweredCount(), ended + 1);
    EXPECT_TRUE(TakeUsable(screen));

    // Refused by the server: its message, then "Take" again.
    ASSERT_TRUE(TapIn(screen, 4, "Button_Receive"));
    EXPECT_FALSE(TakeUsable(screen));
    AnswerMessage();
    EXPECT_TRUE(TakeUsable(screen));
    EXPECT_EQ(Popup("UI_ChristmasEventRewardPopup"), nullptr);

    // Answered: it stays off under the bonus until the screen closes.
    ASSERT_TRUE(TapIn(screen, 4, "Button_Receive"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventRewardPopup") != nullptr; }));
    EXPECT_FALSE(TakeUsable(screen));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_ChristmasEventRewardPopup"), "Button_Confirm"));
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_SpecialPackage") == nullptr; }));
}

// The dessert package opened by name, as the dessert and cartoon-stage screens open it: its
// entries show no counts, one gem short leads to the gem shop and buys nothing, gems equal to
// the price buy it, and what the opener handed runs once it is bought.
class DessertPackageTest : public SpecialPackageTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 40, "bell": 0, "hp": 5}},
            "events": [{"type": "COLLECT_MATERIALS_N_CREATE_SET_PACKAGE", "costGem": 40}]})";
    }
};

TEST_F(DessertPackageTest, GemsEqualToThePriceBuyItAndTheOpenerHearsOfIt) {
    int bought = 0;
    ASSERT_TRUE(Screens::Open("UI_DessertEventPackage", {.onDone = [&bought] { ++bought; }}));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_DessertEventPackage") != nullptr; }));
    Frames(30);
    UIBase* screen = Popup("UI_DessertEventPackage");
    EXPECT_EQ(Text(screen, "Label_Price"), "40");
    auto* secondName = YUUtils::FindComponent<engine::UILabel>(
        YUUtils::FindGameObject(screen->GetNode(), "Item_Pack_2"), "Label_Name");
    ASSERT_NE(secondName, nullptr);
    EXPECT_EQ(secondName->Text(), YUUtils::GetText("text_kobpack_item_1"));
    // The entries show their pictures and names, not their counts.
    for (int n = 1; n <= 3; ++n) {
        engine::Node* count = YUUtils::FindGameObject(Entry(screen, n), "Label_Count");
        EXPECT_TRUE(!count || !count->ActiveInHierarchy()) << "the count of entry " << n << " shows";
    }

    // One gem short: the way to the gem shop, and nothing is asked of the server.
    User().SetGemCount(39);
    ASSERT_TRUE(Tap(screen, "Button_Buy"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("TEXT_HEARTSHOP_9"));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Close_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    EXPECT_EQ(bought, 0);
    ASSERT_EQ(Popup("UI_DessertEventPackage"), screen);
    User().SetGemCount(40);

    ASSERT_TRUE(Tap(screen, "Button_Buy"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_NE(Text(TopMessage(), "Label_Message").find(YUUtils::GetText("text_140_pack_30m_rainbowkob_1")),
              std::string::npos);
    AnswerMessage();  // OK: the buy goes
    EXPECT_EQ(bought, 1);
    EXPECT_TRUE(UIManager::IsInputEnable());
    EXPECT_EQ(User().GetMoney(Velmor::Enum::GEM_ITEM), 0);
    AnswerMessage();  // the bought message closes the package
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_DessertEventPackage") == nullptr; }));
}

// The time-pass package names its two passes by their package texts and shows no counts; paid
// in gems, it keeps its legal notices' buttons hidden even for a Japanese player; the purchase
// spends its price and the passes it holds run at once.
class TimePassPackageTest : public SpecialPackageTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "bell": 0, "hp": 5}},
            "events": [{"type": "TIME_PASS_PACKAGE", "costGem": 50}]})";
    }
};

TEST_F(TimePassPackageTest, NamesItsPassesWithoutCountsAndItsPassesRunOnceBought) {
    const GemPackageMember* member = UIGemPackage::MemberOfScreen("UI_TimePassPackageEvent");
    ASSERT_NE(member, nullptr);
    // The player's language for this test only.
    struct Language {
        UserDataManager& user;
        std::string kept = user.GetLocalization();
        ~Language() { user.SetLocalization(kept); }
    } language{User()};
    User().SetLocalization("JP");
    member->enter({});
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_TimePassPackageEvent") != nullptr; }));
    Frames(30);
    UIBase* screen = Popup("UI_TimePassPackageEvent");
    EXPECT_EQ(Text(screen, "Label_Price"), "50");
    for (const char* pill : {PurchaseTerms::kFundsButton, PurchaseTerms::kTradeButton}) {
        engine::Node* node = YUUtils::FindGameObject(screen->GetNode(), pill);
        ASSERT_NE(node, nullptr) << pill;
        EXPECT_FALSE(node->ActiveInHierarchy()) << pill;
    }
    const struct {
        int entry;
        const char* name;
    } kNamed[] = {{1, "text_kobpack_item_1"}, {2, "text_kobpack_item_2"}};
    for (const auto& row : kNamed) {
        engine::Node* entry = Entry(screen, row.entry);
        ASSERT_NE(entry, nullptr);
        auto* name = YUUtils::FindComponent<engine::UILabel>(entry, "Label_Name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->Text(), YUUtils::GetText(row.name)) << row.entry;
    }
    for (int n = 1; n <= 3; ++n) {
        engine::Node* count = YUUtils::FindGameObject(Entry(screen, n), "Label_Count");
        EXPECT_TRUE(!count || !count->ActiveInHierarchy()) << "the count of entry " << n << " shows";
    }

    ASSERT_TRUE(Tap(screen, "Button_Buy"));
    AnswerMessage();  // OK: the buy goes
    EXPECT_TRUE(UIManager::IsInputEnable());
    EXPECT_EQ(User().GetMoney(Velmor::Enum::GEM_ITEM), 0);
    EXPECT_TRUE(User().GetUsingStageBuffTimePass(Velmor::Enum::RAINBOW));
    EXPECT_TRUE(User().GetUsingStageBuffTimePass(Velmor::Enum::RANDOM));
    AnswerMessage();  // the bought message closes the package
    EXPECT_TRUE(RunUntil([this] { return Popup("UI_TimePassPackageEvent") == nullptr; }));
}

}  // namespace

// The combo hot deal's rows, laid out from three offers at the second step: the earlier one
// done, the current one buyable under the step mark, the later one locked; and the heart
// coupons in minutes below an hour and in whole hours from one.
TEST_F(SpecialPackageTest, TheHotDealsRowsFollowTheCurrentStep) {
    ASSERT_TRUE(Screens::Open("UI_ComboHotDeal"));
    auto* deal = dynamic_cast<UIComboHotDeal*>(Popup("UI_ComboHotDeal"));
    ASSERT_NE(deal, nullptr);
    const int coupons[] = {30, 120, 90};
    for (int k = 1; k <= 3; ++k) {
        ComboHotDealBuyInfo offer;
        offer.packageId = "deal_" + std::to_string(k);
        offer.display_original_price = "200";
        offer.display_real_price = "100";
        offer.lstReward = {{ComboHotDealReward::kGems, 0, 10 * k},
                           {ComboHotDealReward::kHeartCoupon, coupons[k - 1], 1}};
        deal->m_dicBuyInfo[k] = offer;
    }
    deal->RefreshBuyInfo(2);
    Frames(2);
    engine::Node* list = deal->GetControl("ProductList");
    ASSERT_NE(list, nullptr);
    const struct {
        int step;
        float x;
        bool lock, touches;
        std::string coupon;
    } kRows[] = {
        {1, -213, false, false, YUUtils::GetTextFormat("TEXT_ITEM_HEARTCOUPON_MINUTE", 30)},
        {2, 0, false, true, YUUtils::GetTextFormat("TEXT_ITEM_HEARTCOUPON_HOUR", 2)},
        {3, 213, true, false, YUUtils::GetTextFormat("TEXT_ITEM_HEARTCOUPON_HOUR", 1)},
    };
    for (const auto& row : kRows) {
        engine::Node* node = YUUtils::FindGameObject(list, "ProductGroup_" + std::to_string(row.step));
        ASSERT_NE(node, nullptr) << row.step;
        EXPECT_TRUE(node->ActiveInHierarchy()) << row.step;
        EXPECT_FLOAT_EQ(node->LocalPosition().x, row.x) << row.step;
        EXPECT_EQ(YUUtils::FindGameObject(node, "Sprite_Lock")->ActiveSelf(), row.lock) << row.step;
        auto* collider = YUUtils::FindGameObject(node, "Button_Buy")->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->Enabled(), row.touches) << row.step;
        EXPECT_EQ(LabelIn(node, "Label_HeartCoupon"), row.coupon) << row.step;
        EXPECT_EQ(LabelIn(node, "Label_Gem"), "x" + std::to_string(10 * row.step)) << row.step;
    }
    engine::Node* mark = deal->GetControl("CurrentStepMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_FLOAT_EQ(mark->LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(mark->LocalPosition().y, -2.6f);
}

// The comeback welcome's rows stand 100 apart around the middle and fade in one after the
// other; a badge shows its text instead of a count. Its garlands appear and then sway.
TEST_F(SpecialPackageTest, TheComebackRowsStandAroundTheMiddleAndFadeInInTurn) {
    namespace en = Velmor::Enum;
    const struct {
        std::vector<std::pair<en::ItemType, int>> rewards;  // kind and count
        std::vector<float> xs;
    } kCases[] = {
        {{{en::GEM_ITEM, 30}, {en::BADGE_DECO_ITEM, 1}, {en::BELL_ITEM, 500}}, {-100, 0, 100}},
        {{{en::GEM_ITEM, 5}}, {0}},
    };
    // The garlands' rig, as the content bundles hold it.
    {
        std::ifstream rig(std::string(MABREL_ASSETS) + "/rigs/result_garland.json");
        ASSERT_TRUE(rig.good());
        std::stringstream text;
        text << rig.rdbuf();
        engine::AnimationLibrary::AddSkeleton("result_garland", engine::SkeletonData::Parse(text.str()));
    }
    for (const auto& c : kCases) {
        Velmor::Event::ComebackRewardEvent_NotiPush push;
        for (const auto& [type, qty] : c.rewards) {
            auto* reward = push.add_rewards();
            reward->set_rewardtype(en::ITEM_REWARD);
            reward->set_itemtype(type);
            reward->set_itemsid(1);
            reward->set_itemqty(qty);
        }
        PushCache::Set(push);
        auto* screen = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_ComebackBoxEff",
                                                          E_UI_CREATE_MODE_ADDITIVE, true, false);
        ASSERT_NE(screen, nullptr);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            engine::Node* row = YUUtils::FindGameObject(screen->GetNode(), "RewardObj_" + std::to_string(i + 1));
            ASSERT_NE(row, nullptr) << i;
            EXPECT_FLOAT_EQ(row->LocalPosition().x, c.xs[i]) << i;
            EXPECT_FLOAT_EQ(row->LocalPosition().y, -9) << i;
            auto* fade = row->GetComponent<engine::TweenAlpha>();
            ASSERT_NE(fade, nullptr) << i;
            EXPECT_FLOAT_EQ(fade->delay, 0.5f + 0.2f * static_cast<float>(i)) << i;
            EXPECT_FLOAT_EQ(fade->from, 0) << i;
            const bool badge = c.rewards[i].first == en::BADGE_DECO_ITEM;
            EXPECT_EQ(LabelIn(row, "Label_Reward"),
                      badge ? YUUtils::GetText("common_badge") : std::to_string(c.rewards[i].second))
                << i;
        }
        // Both garlands come in with their appearing clip and then sway.
        std::vector<engine::SkeletonAnimation*> garlands;
        for (const char* side : {"Texture_Garland_Left", "Texture_Garland_Right"}) {
            engine::Node* garland = YUUtils::FindGameObject(screen->GetNode(), side);
            ASSERT_NE(garland, nullptr) << side;
            auto* spine = garland->GetComponentInChildren<engine::SkeletonAnimation>(true);
            ASSERT_NE(spine, nullptr) << side;
            ASSERT_TRUE(spine->HasData()) << side;
            EXPECT_TRUE(spine->GetNode()->ActiveInHierarchy()) << side;
            ASSERT_NE(spine->State()->Current(0), nullptr) << side;
            EXPECT_EQ(spine->State()->Current(0)->Name(), "APPEAR") << side;
            garlands.push_back(spine);
        }
        EXPECT_TRUE(RunUntil([&] {
            for (auto* spine : garlands)
                if (auto now = spine->State()->Current(0); !now || now->Name() != "IDLE") return false;
            return true;
        }));
        screen->OnCloseUINow();
        PushCache::Remove<Velmor::Event::ComebackRewardEvent_NotiPush>();
        Frames(2);
    }
}

// The limited heart-ticket panel labels itself when it is made; its dates come from its
// carrier, and until then no bare placeholder shows.
TEST_F(SpecialPackageTest, TheLimitedTicketPanelLabelsItselfAndTakesItsDatesFromItsCarrier) {
    engine::Node* root = engine::Scenes::Active()->CreateRoot("LimitedBuyHPTimePass");
    for (const char* name : {"Label_LimitedTicketDesc", "Label_LimitedTag", "Label_LimitedTicketPeriod"})
        root->AddChild(name)->AddComponent<engine::UILabel>()->SetText("stale");
    auto* panel = root->AddComponent<UIHPTimePassTicketLimitedEvent>();
    Frames(2);
    EXPECT_EQ(LabelIn(root, "Label_LimitedTicketDesc"), YUUtils::GetText("text_item_heartticket_purchase_4"));
    EXPECT_EQ(LabelIn(root, "Label_LimitedTag"), YUUtils::GetText("text_item_heartticket_purchase_3"));
    EXPECT_EQ(LabelIn(root, "Label_LimitedTicketPeriod"), "");
    panel->SetPeriod(3, 1, 3, 14);
    EXPECT_EQ(LabelIn(root, "Label_LimitedTicketPeriod"), "3/1 - 3/14");
}

// The heart coupon's three offers stand 209 apart from x = -218 at y = -95, each named for its
// pass, its picture placed as its row has it; the third alone sparkles.
TEST_F(SpecialPackageTest, TheHeartCouponRowsStandInTurnAndTheThirdSparkles) {
    LoadMasters();
    auto* screen = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HPTimePassPackage",
                                                      E_UI_CREATE_MODE_ADDITIVE, true, false);
    ASSERT_NE(screen, nullptr);
    const float pictureY[] = {143, 150, 137};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        engine::Node* row = YUUtils::FindGameObject(screen->GetNode(), "Package_Item_" + std::to_string(k + 1));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->ActiveSelf());
        EXPECT_FLOAT_EQ(row->LocalPosition().x, 209.0f * static_cast<float>(k) - 218);
        EXPECT_FLOAT_EQ(row->LocalPosition().y, -95);
        EXPECT_EQ(LabelIn(row, "Label_PackageName"),
                  YUUtils::GetText("1.1.0_package_heartticket_" + std::to_string(k + 5)));
        engine::Node* picture = YUUtils::FindGameObject(row, "Sprite_Pack");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetComponent<engine::UISprite>()->SpriteName(),
                  "icon_110_shop_heartPackage_product_0" + std::to_string(k + 1));
        EXPECT_FLOAT_EQ(picture->LocalPosition().y, pictureY[k]);
        engine::Node* sparkle = YUUtils::FindGameObject(row, "PackageAni");
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->ActiveSelf(), k == 2);
    }
    screen->OnCloseUINow();
    Frames(2);
}

// The Fizzmo packs' three boxes, each with its own price: a box's buy asks for its own price
// alone, and the cancel gives the screen its taps back. Outside Japanese the two notices'
// buttons stay hidden, and the help opens over the screen without closing it.
class FizzmoPackageTest : public SpecialPackageTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 100, "bell": 0, "hp": 5}},
            "events": [{"type": "FIZZMO_PACKAGE"}]})";
    }
};

TEST_F(FizzmoPackageTest, EachBoxAsksForItsOwnPriceAndTheHelpLeavesTheScreenOpen) {
    LoadMasters();
    PlatformManager& kit = PlatformManager::instance();
    kit.inappBillingSupported(true);
    std::map<std::string, BillingProductInfo> products;
    const char* prices[] = {"$1.11", "$2.22", "$3.33"};
    for (int k = 0; k < 3; ++k) {
        const std::string product = RealMoneyPurchase::ProductIdOf(UIFizzmoPackage::kPackages[k]);
        ASSERT_FALSE(product.empty()) << k;
        products[product] = {product, "USD", "1", prices[k], "US"};
    }
    kit.dicProduct(products);
    kit.readyToPurcase(true);

    UIFizzmoPackage::RequestEnter();
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_FizzmoPackage") != nullptr; }));
    Frames(30);
    UIBase* screen = Popup("UI_FizzmoPackage");
    EXPECT_FALSE(YUUtils::FindGameObject(screen->GetNode(), "Button_Info (1)")->ActiveSelf());
    EXPECT_FALSE(YUUtils::FindGameObject(screen->GetNode(), "Button_Info (2)")->ActiveSelf());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        engine::Node* box = YUUtils::FindGameObject(screen->GetNode(), "Box (" + std::to_string(k + 1) + ")");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(LabelIn(box, "Label_Product"), YUUtils::GetText("text_fizznopack_main_" + std::to_string(k + 3)));
        EXPECT_EQ(LabelIn(box, "Label_CurPrice"), prices[k]);
        engine::Node* buy = YUUtils::FindGameObject(box, "Button_Buy");
        ASSERT_TRUE(buy && buy->ActiveInHierarchy());
        ASSERT_TRUE(TapNode(buy));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Frames(30);
        EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetTextFormat("text_fizznopack_popup_1", prices[k]));
        EXPECT_FALSE(screen->GetClickable());
        ASSERT_TRUE(Tap(TopMessage(), "Lhs"));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
        Frames(30);
        EXPECT_TRUE(screen->GetClickable());
        EXPECT_FALSE(RealMoneyPurchase::instance().Busy());
    }

    engine::Node* help = YUUtils::FindGameObject(screen->GetNode(), "Sprite_InfoPopup");
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(Tap(screen, "Button_Help"));
    Frames(60);
    EXPECT_TRUE(help->ActiveInHierarchy());
    EXPECT_EQ(Popup("UI_FizzmoPackage"), screen);
    EXPECT_TRUE(screen->GetClickable());
    kit.dicProduct({});
    kit.readyToPurcase(false);
}
