// The pass tracks and the stamp cards: a claim the server refuses gives its slot back and the
// granted one marks it in place, and the shapes the screens draw by their rules.

#include "content/Event.pb.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "game/core/josa.h"
#include "game/events/screens/daily_stamp_boards.h"
#include "game/events/screens/event_screen.h"
#include "game/events/screens/royal_pass_events.h"
#include "game/events/screens/stamp_card_events.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/store/shops/ui_popup_item_purchase.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"
#include "game_ui/sound_log.h"

namespace {

class PassScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD", "state": {"count": 120}}],
            "errors": [{"request": "Velmor.Event.EventBlockCollectNRoyalPassRewardEvent_RewardReq",
                        "error": "INVALID_PRODUCT", "times": 1}]})";
    }
    UIBase* Pass() { return Popup("UI_EventBlockCollectNRoyalPassRewardEvent"); }
    // The normal row of slot `n` (from 0), as the screen made it.
    engine::Node* NormalRow(int n) {
        return Pass() ? Pass()->GetNode()->FindDeep("NormalRewardOri_" + std::to_string(n), true) : nullptr;
    }
    static bool ShownIn(engine::Node* row, const char* name) {
        engine::Node* node = row ? row->FindDeep(name, true) : nullptr;
        return node && node->ActiveInHierarchy();
    }
    static bool ColliderOn(engine::Node* row, const char* button) {
        engine::Node* node = row ? row->FindDeep(button, true) : nullptr;
        auto* collider = node ? node->GetComponent<engine::Collider>() : nullptr;
        return collider && collider->Enabled();
    }
};

// A refused claim gives the slot its tap back; the granted one marks it taken, with no popup;
// the slots stay locked on the royal row without the pass.
TEST_F(PassScreens, ARefusedClaimGivesTheSlotBackAndTheGrantedOneMarksItOnce) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_EventBlockCollectNRoyalPassReward"));
    ASSERT_TRUE(RunUntil([this] { return Pass() && NormalRow(0); }));
    Frames(30);
    EXPECT_EQ(Text(Pass(), "Label_MelonBreadCount"), "120[c][a2223b]/500[-][/c]");
    ASSERT_TRUE(ColliderOn(NormalRow(0), "Button_NormalReward"));
    EXPECT_FALSE(ColliderOn(NormalRow(3), "Button_NormalReward"));  // 120 of 150 not reached
    EXPECT_TRUE(Shown(Pass(), "Label_Locked"));
    // The explanation's button says what it opens.
    EXPECT_TRUE(Shown(Pass(), "Label_Alert"));
    EXPECT_EQ(Text(Pass(), "Label_Alert"), YUUtils::GetText("text_event_collect_croquette_26"));

    // The first claim is refused: the slot is off while it is out and takes taps again after.
    auto* pass = dynamic_cast<UIEventBlockCollectNRoyalPassRewardEvent*>(Pass());
    ASSERT_NE(pass, nullptr);
    pass->RequestReward(false, 0);
    EXPECT_FALSE(ColliderOn(NormalRow(0), "Button_NormalReward"));
    // The server's refusal shows its message; once it is read the request has ended.
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    Frames(20);
    EXPECT_TRUE(ColliderOn(NormalRow(0), "Button_NormalReward"));
    EXPECT_FALSE(ShownIn(NormalRow(0), "Sprite_Rewarded"));

    pass->RequestReward(false, 0);
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && ShownIn(NormalRow(0), "Sprite_Rewarded"); }));
    EXPECT_FALSE(ColliderOn(NormalRow(0), "Button_NormalReward"));
    EXPECT_EQ(Popup("UI_RewardPopup"), nullptr);
    EXPECT_TRUE(Pass()->GetClickable());
}

// The rows' captions in Japanese take two lines ("royal" and "reward"): the bun pass prints
// them at a readable size, as the points pass does, rather than shrinking them to a speck.
TEST_F(PassScreens, TheRowCaptionsPrintBothLinesReadablyInJapanese) {
    const ScopedLanguage japanese("JP");
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_EventBlockCollectNRoyalPassReward"));
    ASSERT_TRUE(RunUntil([this] { return Pass() && NormalRow(0) && !net->IsSending(); }));
    Frames(10);
    for (const char* caption : {"Label_NormalReward", "Label_RoyalReward"}) {
        engine::Node* node = Pass()->GetNode()->FindDeep(caption, true);
        auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
        ASSERT_NE(label, nullptr) << caption;
        EXPECT_FALSE(label->Text().empty()) << caption;
        EXPECT_GT(label->PrintedScale(), 0.7f) << caption;
    }
}

// With the pass and the boost's target reached, the boost slot switches the boost on: the slot is
// marked taken without the receive text of a claimed reward, and the boost's badge and running
// line show as a fresh answer with the boost on would draw them.
class PassBoost : public PassScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD", "state": {"count": 120, "pass": true}}]})";
    }
    engine::Node* RoyalRow(int n) {
        return Pass() ? Pass()->GetNode()->FindDeep("RoyalRewardOri_" + std::to_string(n), true) : nullptr;
    }
};

TEST_F(PassBoost, TheBoostSlotIsMarkedTakenWithoutTheReceiveText) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_EventBlockCollectNRoyalPassReward"));
    ASSERT_TRUE(RunUntil([this] { return Pass() && RoyalRow(0); }));
    Frames(30);
    ASSERT_TRUE(ColliderOn(RoyalRow(0), "Button_RoyalReward"));
    EXPECT_FALSE(Shown(Pass(), "EnableAni"));
    EXPECT_EQ(Text(Pass(), "Label_Enable"), YUUtils::GetText("text_collectevent_royalpass_main_7"));
    auto* pass = dynamic_cast<UIEventBlockCollectNRoyalPassRewardEvent*>(Pass());
    ASSERT_NE(pass, nullptr);
    pass->RequestBoost();
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && ShownIn(RoyalRow(0), "Sprite_Rewarded"); }));
    EXPECT_FALSE(ColliderOn(RoyalRow(0), "Button_RoyalReward"));
    EXPECT_FALSE(ShownIn(RoyalRow(0), "ReceiveTextAnimRoot"));
    EXPECT_TRUE(Shown(Pass(), "EnableAni"));
    EXPECT_EQ(Text(Pass(), "Label_Enable"), YUUtils::GetText("text_collectevent_royalpass_main_8"));
    engine::Node* line = Pass()->GetNode()->FindDeep("Label_Enable", true);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetComponent<engine::UILabel>()->GetColor(), UIBase::GetColorFromString("ff9db0"));
    // A claimed royal reward does show its receive text.
    ASSERT_TRUE(ColliderOn(RoyalRow(1), "Button_RoyalReward"));
    pass->RequestReward(true, 1);
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && ShownIn(RoyalRow(1), "Sprite_Rewarded"); }));
    EXPECT_TRUE(ShownIn(RoyalRow(1), "ReceiveTextAnimRoot"));
}

// Every slot of both bread tracks names its quantity under its goods, a costume and a badge as
// much as a pile of bells; the costume shows its picture, or its icon where the bundles hold
// none (as here), never both and never an empty frame.
class PassKinds : public PassBoost {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD", "state": {"count": 120, "pass": true},
                "normalRewards": [{"productId": "n1", "itemType": 900, "itemSId": 2811, "itemQty": 1, "cost": 30},
                                  {"productId": "n2", "itemType": 600, "itemSId": 2, "itemQty": 1, "cost": 60},
                                  {"productId": "n3", "itemType": 400, "itemQty": 300, "cost": 100}],
                "royalPassRewards": [{"productId": "r1", "itemType": 900, "itemSId": 2811, "itemQty": 2, "cost": 30},
                                     {"productId": "r2", "itemType": 600, "itemSId": 2, "itemQty": 1, "cost": 60}]}]})";
    }
    static std::string CountOf(engine::Node* row) {
        engine::Node* label = row ? row->FindDeep("Label_RewardCount", true) : nullptr;
        auto* text = label ? label->GetComponent<engine::UILabel>() : nullptr;
        return text ? text->Text() : "(none)";
    }
};

TEST_F(PassKinds, EverySlotCountsItsGoodsWhateverTheirKind) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("Button_EventBlockCollectNRoyalPassReward"));
    ASSERT_TRUE(RunUntil([this] { return Pass() && NormalRow(2) && RoyalRow(2); }));
    Frames(30);
    EXPECT_EQ(CountOf(NormalRow(0)), "x1");
    EXPECT_TRUE(ShownIn(NormalRow(0), "Sprite_RewardIcon"));
    EXPECT_FALSE(ShownIn(NormalRow(0), "Texture_Char"));
    EXPECT_EQ(CountOf(NormalRow(1)), "x1");
    EXPECT_TRUE(ShownIn(NormalRow(1), "Sprite_RewardIcon"));
    EXPECT_EQ(CountOf(NormalRow(2)), "x300");
    // The royal track begins with its boost, named rather than counted.
    EXPECT_EQ(CountOf(RoyalRow(0)), YUUtils::GetText("text_collectevent_royalpass_main_10"));
    EXPECT_EQ(CountOf(RoyalRow(1)), "x2");
    EXPECT_TRUE(ShownIn(RoyalRow(1), "Sprite_RewardIcon"));
    EXPECT_FALSE(ShownIn(RoyalRow(1), "Texture_Char"));
    EXPECT_EQ(CountOf(RoyalRow(2)), "x1");
}

// While the item card runs, the item shop of a boost carries the card's banner, and the
// banner's own button opens the card.
class ItemStampBanner : public PassScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "ITEM_STAMP", "state": {"used": 2}}]})";
    }
    // From the lobby, the start popup's second item's buy button opens the item shop.
    void OpenItemShop() {
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        ShowLobby();
        ASSERT_TRUE(Tap(Screen(E_UI_LAYER_MAIN, "ui_mainmenu"), "Button_GameStart"));
        ASSERT_TRUE(Idle());
        Frames(30);
        engine::Node* slot = UIGameStart::instance->GetNode()->FindDeep("Item_2", true);
        ASSERT_TRUE(TapNode(slot ? slot->FindDeep("Button_Buy_Item", true) : nullptr));
        ASSERT_TRUE(Idle());
        Frames(30);
    }
};

TEST_F(ItemStampBanner, TheItemShopsBannerOpensTheItemCard) {
    OpenItemShop();
    UIBase* shop = Popup("UI_PopupItemPurchase");
    ASSERT_TRUE(shop);
    engine::Node* banner = shop->GetNode()->FindDeep("UI_ItemStampBanner", true);
    ASSERT_TRUE(banner && banner->GetComponent<UIItemStampBanner>());
    // The banner has a band of its own under the title ribbon, and the message steps down
    // below it: no two of the three boxes meet.
    struct Band {
        float top, bottom;
    };
    auto band = [shop](const char* name) {
        engine::Node* node = shop->GetNode()->FindDeep(name, true);
        auto* widget = node ? node->GetComponent<engine::UIWidget>() : nullptr;
        if (!widget) return Band{0, 0};
        float y = 0;
        for (engine::Node* n = node; n && n != shop->GetNode(); n = n->Parent()) y += n->LocalPosition().y;
        return Band{y + widget->Height() * 0.5f, y - widget->Height() * 0.5f};
    };
    const Band ribbon = band("Ribbon"), strip = band("Sprite_StampBanner"), message = band("Label_Message");
    ASSERT_GT(strip.top, strip.bottom);
    EXPECT_LT(strip.top, ribbon.bottom);
    EXPECT_LT(message.top, strip.bottom);
    // The strip's glow fades over its ends: in every language the words print on its middle
    // four fifths, not out over the fading tips.
    auto* words = banner->FindDeep("Label_StampBanner", true)->GetComponent<engine::UILabel>();
    auto* glow = banner->FindDeep("Sprite_StampBanner", true)->GetComponent<engine::UISprite>();
    for (const char* language : {"EN", "JP", "TW", "KR"}) {
        const ScopedLanguage scoped(language);
        words->SetText(YUUtils::GetText("text_item_stamp_banner"));
        EXPECT_LE(words->PrintedSize().x, glow->Size().x * 0.8f) << language << " " << words->Text();
    }
    ASSERT_TRUE(TapNode(banner->FindDeep("Button_ItemStamp", true)));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_ItemStampEvent") != nullptr; }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Shown(Popup("UI_ItemStampEvent"), "Sprite_Stamp_2"));
    EXPECT_FALSE(Shown(Popup("UI_ItemStampEvent"), "Sprite_Stamp_3"));
}

// A full card claimed: the server no longer sends the card's notice, so the shop's offer read
// again (a sale began or ended meanwhile) comes without it and the banner leaves the shop.
class ItemStampClaimed : public ItemStampBanner {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "ITEM_STAMP", "state": {"used": 3}}]})";
    }
};

TEST_F(ItemStampClaimed, TheShopsOfferReadAgainAfterTheClaimComesWithoutTheBanner) {
    OpenItemShop();
    auto* shop = dynamic_cast<UIPopupItemPurchase*>(Popup("UI_PopupItemPurchase"));
    ASSERT_TRUE(shop);
    ASSERT_TRUE(shop->GetNode()->FindDeep("UI_ItemStampBanner", true));
    bool claimed = false;
    Velmor::NetworkManager::Instance().Request<Velmor::Event::ItemStampEvent_RewardRes>(
        Velmor::Event::ItemStampEvent_RewardReq{},
        [&claimed](const Velmor::Event::ItemStampEvent_RewardRes&) { claimed = true; });
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(claimed);
    shop->RequestItemInfo();
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_FALSE(shop->GetNode()->FindDeep("UI_ItemStampBanner", true));
}

// The sticker card with seven of its eight targets cleared: the cleared stamps show their
// sticker in full colour without a stage, the open one its stage under a faint sticker, and the
// receive button stays off with its grey label. The card's buttons sound once, with the card's
// own sounds and no click of the frame's besides.
class StickerCard : public PassScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 40, "lastStage": 40, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "OVVO_STICKER_STAGE_STAMP", "targetStageNos": [5, 10, 15, 20, 25, 30, 35, 40],
                        "packageId": "set_01"}]})";
    }
    UIBase* Card() { return Popup("UI_StampEvent"); }
    engine::Node* Stamp(int k) {
        return Card() ? Card()->GetNode()->FindDeep("Stamp (" + std::to_string(k) + ")", true) : nullptr;
    }
};

TEST_F(StickerCard, SevenOfEightStampsLeaveReceiveOffAndTheCloseSoundsOnce) {
    ShowLobby();
    ASSERT_TRUE(UIStampEvent::Open());
    ASSERT_TRUE(RunUntil([this] { return Card() && Shown(Card(), "Button_Receive"); }));
    ASSERT_TRUE(Idle());
    auto stage = [](engine::Node* stamp) {
        return stamp->FindDeep("Label_Stage", true)->GetComponent<engine::UILabel>()->Text();
    };
    auto tint = [](engine::Node* stamp) {
        return stamp->FindDeep("Texture Stamp", true)->GetComponent<engine::UITexture>()->GetColor();
    };
    auto shader = [](engine::Node* stamp) {
        return stamp->FindDeep("Texture Stamp", true)->GetComponent<engine::UITexture>()->Shader();
    };
    for (int k = 1; k <= 7; ++k) {
        ASSERT_TRUE(Stamp(k)) << k;
        EXPECT_EQ(stage(Stamp(k)), "") << k;
        EXPECT_EQ(tint(Stamp(k)), UIBase::GetColorFromString("FFFFFFFF")) << k;
        EXPECT_EQ(shader(Stamp(k)), engine::ShaderMode::Normal) << k;
    }
    ASSERT_TRUE(Stamp(8));
    EXPECT_EQ(stage(Stamp(8)), "[0079d7]40[-]\n[0093d7]STAGE");
    EXPECT_EQ(tint(Stamp(8)), UIBase::GetColorFromString("FFFFFF30"));
    EXPECT_EQ(shader(Stamp(8)), engine::ShaderMode::Grey);
    // The open stamp's stage lines sit on the faint sticker's face, wholly below the speech bubble
    // each sticker's art carries over its top 38 hundredths.
    {
        engine::Node* label = Stamp(8)->FindDeep("Label_Stage", true);
        engine::Node* sticker = Stamp(8)->FindDeep("Texture Stamp", true);
        const float textTop = label->LocalPosition().y + label->GetComponent<engine::UILabel>()->PrintedSize().y / 2;
        const float art = sticker->GetComponent<engine::UITexture>()->Size().y;
        const float bubbleBottom = sticker->LocalPosition().y + art / 2 - 0.38f * art;
        EXPECT_LE(textTop, bubbleBottom);
    }
    engine::Node* receive = Card()->GetControl("Button_Receive");
    ASSERT_TRUE(receive);
    auto* collider = receive->GetComponent<engine::Collider>();
    ASSERT_TRUE(collider);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_EQ(Card()->GetControl("Label_ButtonReceive")->GetComponent<engine::UILabel>()->GetColor(),
              ColorHex::grayText());

    SoundLog sounds;
    ASSERT_TRUE(Tap(Card(), "Button_Close"));
    EXPECT_EQ(sounds.played, std::vector<std::string>{"sfx_002"});
}

// With every target cleared the receive button is on with its brown label; a tap sounds once
// and asks for the package.
class FullStickerCard : public StickerCard {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 41, "lastStage": 41, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "OVVO_STICKER_STAGE_STAMP", "targetStageNos": [5, 10, 15, 20, 25, 30, 35, 40],
                        "packageId": "set_01"}]})";
    }
};

TEST_F(FullStickerCard, TheReceiveButtonSoundsOnceAndAsksForThePackage) {
    ShowLobby();
    ASSERT_TRUE(UIStampEvent::Open());
    ASSERT_TRUE(RunUntil([this] { return Card() && Shown(Card(), "Button_Receive"); }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Card()->GetControl("Label_ButtonReceive")->GetComponent<engine::UILabel>()->GetColor(),
              ColorHex::brownText());
    SoundLog sounds;
    ASSERT_TRUE(Tap(Card(), "Button_Receive"));
    EXPECT_EQ(sounds.played, std::vector<std::string>{"sfx_003-01"});
    EXPECT_TRUE(net->IsSending());
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Card());  // the card stays open over the shop page
}

// The stage card draws every row in list order: a reward of item type 0, and a row that comes
// without its reward record, are the green row without a reward plate.
TEST_F(PassScreens, TheStageCardDrawsEveryRowAndOneWithoutARewardIsGreen) {
    ShowLobby();
    const EventRow* row = FindEventRow("UIMainStageClearStampEvent");
    ASSERT_TRUE(row);
    auto* card = dynamic_cast<UIMainStageClearStampEvent*>(EventScreen::Create(*row));
    ASSERT_TRUE(card);
    Velmor::Event::MainStageClearStampEvent_EnterRes res;
    res.mutable_period()->set_remainmills(3600000);
    const struct {
        int stage, itemType, qty;
        bool reward;
    } rows[] = {{10, Velmor::Enum::GEM_ITEM, 5, true}, {11, 0, 3, true}, {12, 0, 0, false}, {13, 1, 1, true}};
    for (const auto& r : rows) {
        auto* info = res.add_stageinfos();
        info->set_stageno(r.stage);
        if (!r.reward) continue;
        info->mutable_reward()->set_itemtype(static_cast<Velmor::Enum::ItemType>(r.itemType));
        info->mutable_reward()->set_itemqty(r.qty);
    }
    card->SetInfo(res);
    Frames(5);
    engine::Node* first = card->GetNode()->FindDeep("Stage (1)", true);
    engine::Node* second = card->GetNode()->FindDeep("Stage (2)", true);
    ASSERT_TRUE(first && second);
    auto value = [](engine::Node* slot) {
        engine::Node* label = slot->FindDeep("Label_Stage_Value", true);
        return label ? label->GetComponent<engine::UILabel>()->Text() : std::string("<none>");
    };
    EXPECT_EQ(value(first), "10");
    EXPECT_TRUE(first->FindDeep("Sprite_Reward_BG", true)->ActiveSelf());
    EXPECT_EQ(value(second), "11");
    EXPECT_FALSE(second->FindDeep("Sprite_Reward_BG", true)->ActiveSelf());
    engine::Node* third = card->GetNode()->FindDeep("Stage (3)", true);
    engine::Node* fourth = card->GetNode()->FindDeep("Stage (4)", true);
    ASSERT_TRUE(third && fourth);
    EXPECT_EQ(value(third), "12");
    EXPECT_FALSE(third->FindDeep("Sprite_Reward_BG", true)->ActiveSelf());
    EXPECT_EQ(third->FindDeep("Sprite_Stage_BG", true)->GetComponent<engine::UISprite>()->SpriteName(),
              "frm_130_stampEvent_green");
    EXPECT_EQ(value(fourth), "13");
    EXPECT_TRUE(fourth->FindDeep("Sprite_Reward_BG", true)->ActiveSelf());
    EXPECT_EQ(card->GetNode()->FindDeep("Stage (5)", true), nullptr);
}

TEST(PassRules, TheBreadBarFillsItsStepAndAStepOfNoSizeIsFull) {
    using S = UIEventBlockCollectNRoyalPassRewardEvent;
    const std::vector<int> costs{100, 250, 500};
    EXPECT_EQ(S::StepOf(costs, 300, 500), 2);
    EXPECT_NEAR(*S::BarValue(costs, 300, 500), (214 + 107 * 50.0 / 250) / 960, 1e-6);
    EXPECT_FLOAT_EQ(*S::BarValue(costs, 0, 500), 0);
    EXPECT_FALSE(S::BarValue(costs, 600, 700).has_value());  // past every cost: the bar keeps its value
    // Equal costs, and a first cost of 0: the step counts as filled, never a division by zero.
    EXPECT_FLOAT_EQ(*S::BarValue({0, 100}, 0, 100), 107.0f / 960);
    EXPECT_FLOAT_EQ(*S::BarValue({100, 100, 200}, 100, 200), 107.0f / 960);
}

// The points strip: with the count at a step's cost the bar's fill ends under that step's
// column, for the first column and a later one, as the player reads the bar against them;
// and the bar's empty part is in sight.
class PointPassScreen : public PassScreens {
protected:
    int count = 240;
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD", "state": {"count": )" +
               std::to_string(count) + "}}]}";
    }
    UIBase* Points() { return Popup("UI_StageClearPointNRoyalPassRewardEvent"); }
};

TEST_F(PointPassScreen, TheFillEndsUnderTheColumnOfTheStepReached) {
    ShowLobby();
    ASSERT_TRUE(UIStageClearPointNRoyalPassRewardEvent::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Points() && Points()->GetNode()->FindDeep("Reward_3", true); }));
    Frames(30);  // past the reveal
    engine::Node* root = Points()->GetNode();
    engine::Node* bar = root->FindDeep("Progress_Reward", true);
    ASSERT_NE(bar, nullptr);
    auto* progress = bar->GetComponent<engine::UIProgressBar>();
    auto* track = bar->GetComponent<engine::UISprite>();
    ASSERT_TRUE(progress && track);
    const float width = track->Size().x;
    // The points run 60 a step from 60: 240 is the fourth column's cost.
    const float fillEnd = -width / 2 + progress->Value() * width;
    engine::Node* column = root->FindDeep("Reward_3", true);
    const float columnX = bar->WorldToLocal(engine::Vec2(column->Position().x, column->Position().y)).x;
    EXPECT_NEAR(fillEnd, columnX, 4.0f) << "fill " << progress->Value();
    // The first column's cost at the bar's first step.
    engine::Node* first = root->FindDeep("Reward_0", true);
    const float firstX = bar->WorldToLocal(engine::Vec2(first->Position().x, first->Position().y)).x;
    EXPECT_NEAR(-width / 2 + 0.121f * width, firstX, 4.0f);
    // The empty part of the bar shows: its track is drawn over the strip's background.
    auto* strip = root->FindDeep("Sprite_StripBG", true)->GetComponent<engine::UISprite>();
    ASSERT_NE(strip, nullptr);
    EXPECT_GT(track->Depth(), strip->Depth());
    // The bar lies under the clipped strip end to end: no bare end shows beside it.
    engine::Node* box = root->FindDeep("RewardListBox", true);
    auto* panel = box->GetComponent<engine::UIPanel>();
    ASSERT_NE(panel, nullptr);
    const engine::Rect clip = panel->FinalClipRegion();
    const engine::Vec2 clipLeft = bar->WorldToLocal(box->LocalToWorld(engine::Vec2(clip.x, clip.y)));
    EXPECT_NEAR(clipLeft.x, -width / 2, 1.0f);
    EXPECT_NEAR(clip.width, width, 1.0f);
    // The shields that promise the rows' closing rewards stand beside the strip's right end, clear
    // of the cells it cuts off there, and inside its frame.
    const float clipRight = box->LocalToWorld(engine::Vec2(clip.x + clip.width, clip.y)).x;
    engine::Node* stripBack = root->FindDeep("Sprite_StripBG", true);
    const float frameRight = stripBack->LocalToWorld(engine::Vec2(strip->Size().x / 2, 0)).x;
    for (const char* name : {"Sprite_LastNormal", "Sprite_LastRoyal"}) {
        engine::Node* shield = root->FindDeep(name, true);
        ASSERT_NE(shield, nullptr) << name;
        const float half = shield->GetComponent<engine::UISprite>()->Size().x / 2;
        EXPECT_GE(shield->LocalToWorld(engine::Vec2(-half, 0)).x, clipRight) << name;
        EXPECT_LE(shield->LocalToWorld(engine::Vec2(half, 0)).x, frameRight) << name;
    }
    // The scroll bar runs in a lane of its own inside the strip's frame: under the royal row and
    // clear of the frame's rim, never across its lower edge.
    engine::Node* stripNode = root->FindDeep("Sprite_StripBG", true);
    engine::Node* scrollBar = root->FindDeep("ScrollBar", true);
    ASSERT_NE(scrollBar, nullptr);
    auto* lane = scrollBar->GetComponent<engine::UISprite>();
    ASSERT_NE(lane, nullptr);
    auto stripY = [stripNode](engine::Node* node) {
        return stripNode->WorldToLocal(engine::Vec2(node->Position().x, node->Position().y)).y;
    };
    constexpr float kFrameRim = 8;
    EXPECT_GT(stripY(scrollBar) - lane->Size().y / 2, -strip->Size().y / 2 + kFrameRim);
    engine::Node* royal = column->FindDeep("Sprite_RoyalRewardBG", true);
    ASSERT_NE(royal, nullptr);
    auto* royalBack = royal->GetComponent<engine::UISprite>();
    ASSERT_NE(royalBack, nullptr);
    EXPECT_LT(stripY(scrollBar) + lane->Size().y / 2, stripY(royal) - royalBack->Size().y / 2);
}

// Scrolled to a later step, the fill still ends under the column reached: the bar's shift per
// unit of scroll is the strip's own travel.
class PointPassScrolled : public PointPassScreen {
protected:
    PointPassScrolled() { count = 660; }  // the eleventh column's cost: the strip opens scrolled
};

TEST_F(PointPassScrolled, TheFillFollowsTheColumnsAsTheStripScrolls) {
    ShowLobby();
    ASSERT_TRUE(UIStageClearPointNRoyalPassRewardEvent::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Points() && Points()->GetNode()->FindDeep("Reward_10", true); }));
    Frames(30);
    engine::Node* root = Points()->GetNode();
    engine::Node* bar = root->FindDeep("Progress_Reward", true);
    auto* progress = bar->GetComponent<engine::UIProgressBar>();
    const float width = bar->GetComponent<engine::UISprite>()->Size().x;
    auto* view = root->FindDeep("RewardListBox", true)->GetComponent<engine::UIScrollView>();
    ASSERT_TRUE(view && view->HorizontalScrollBar());
    for (float scroll : {view->HorizontalScrollBar()->Value(), 0.5f, 0.3f}) {
        view->HorizontalScrollBar()->SetValue(scroll);
        Frames(2);
        engine::Node* column = root->FindDeep("Reward_10", true);
        const float columnX = bar->WorldToLocal(engine::Vec2(column->Position().x, column->Position().y)).x;
        EXPECT_NEAR(-width / 2 + progress->Value() * width, columnX, 4.0f) << "scroll " << scroll;
    }
}

TEST(PassRules, ThePointStepsPassStrictlyBelowTheCountAndTheStripFollowsThem) {
    using S = UIStageClearPointNRoyalPassRewardEvent;
    const std::vector<int> costs{60, 120, 180};
    struct Case {
        int count, max, passed;
        float remain;
    };
    for (const Case& c : {Case{0, 180, 0, 0}, Case{60, 180, 0, 1}, Case{90, 180, 1, 0.5f},
                          Case{500, 180, 2, 380.0f / 60}, Case{200, 200, 3, 0}}) {
        auto p = S::ProgressOf(costs, c.count, c.max);
        EXPECT_EQ(p.passed, c.passed) << c.count;
        EXPECT_FLOAT_EQ(p.remain, c.remain) << c.count;
    }
    EXPECT_FLOAT_EQ(S::ProgressOf({0, 0}, 0, 10).remain, 1);
    EXPECT_FLOAT_EQ(S::ScrollOf(3), 0);
    EXPECT_FLOAT_EQ(S::ScrollOf(8), 0.5f);
    EXPECT_FLOAT_EQ(S::ScrollOf(15), 1);
    EXPECT_FLOAT_EQ(S::FillOf(0, 0.5f, 21, 0, 1.26f), 0.0605f);
    EXPECT_FLOAT_EQ(S::FillOf(3, 0, 21, 0, 1.26f), 2 * 0.1087f + 0.121f);
    EXPECT_FLOAT_EQ(S::FillOf(3, 0, 21, 0.1f, 1.26f), 2 * 0.1087f + 0.121f - 0.126f);
    EXPECT_FLOAT_EQ(S::FillOf(20, 0, 21, 0.5f, 1.26f), 1);
    EXPECT_STREQ(S::BadgeSprite(28), "icon_260_frinedPoint_badge");
    EXPECT_STREQ(S::BadgeSprite(99), "badge_set_deco_13_small_2");
}

TEST(StampRules, TheStickerCardReadsNoFurtherThanBothListsAndItsShopAddressStaysOneSegment) {
    EXPECT_EQ(UIStampEvent::StampCount(8, 8), 8);
    EXPECT_EQ(UIStampEvent::StampCount(8, 5), 5);
    EXPECT_EQ(UIStampEvent::StampCount(10, 12), 8);
    const std::string plain = UIStampEvent::ShopAddress("set_01-b");
    EXPECT_TRUE(plain.ends_with("/R/shop/detail/set_01-b")) << plain;
    const std::string odd = UIStampEvent::ShopAddress("../x?y=1 z");
    EXPECT_TRUE(odd.ends_with("/R/shop/detail/%2E%2E%2Fx%3Fy%3D1%20z")) << odd;
    EXPECT_TRUE(UIItemStampEvent::RewardReady(3, false));
    EXPECT_FALSE(UIItemStampEvent::RewardReady(3, true));
    EXPECT_FALSE(UIItemStampEvent::RewardReady(4, false));
}

// The emoticon event knows only the time it has left: it counts down from its opening, and a
// time of nothing shows the end at once.
TEST_F(PassScreens, TheEmoticonEventCountsDownTheTimeItHasLeft) {
    ShowLobby();
    constexpr int64_t kLeft = ((2LL * 24 + 3) * 60 + 4) * 60 * 1000 + 30 * 1000;  // 2 d 3 h 4 min 30 s
    for (auto [left, expected] : {std::pair{kLeft, YUUtils::GetTextFormat("text_event_date_4", 2, 3, 4)},
                                  {int64_t{0}, YUUtils::GetText("1.1.0_event_common_15")}}) {
        UIEmoticonEvent::remainMills = left;
        UIBase* screen =
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_EmoticonEvent", E_UI_CREATE_MODE_ADDITIVE, false);
        ASSERT_NE(screen, nullptr);
        Frames(3);
        EXPECT_EQ(Text(screen, "Label_Period"), expected) << left;
        screen->OnCloseUINow();
        Frames(2);
    }
    UIEmoticonEvent::remainMills = 0;
}

TEST(StampRules, TheBoardsPlaceTheirDaysOnTheirGrids) {
    for (auto [themed, seq, x, y] : {std::tuple{false, 5, -86.0f, -117.0f},
                                     {false, 6, 64.0f, -117.0f},
                                     {true, 12, -180.0f, -150.0f},
                                     {true, 15, 111.0f, -150.0f}}) {
        engine::Vec3 at = DailyStampBoard::DayPosition(DailyStampBoard::BoardOf(themed), seq);
        EXPECT_FLOAT_EQ(at.x, x) << seq;
        EXPECT_FLOAT_EQ(at.y, y) << seq;
    }
}

}  // namespace
