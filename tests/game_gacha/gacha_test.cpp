// The gacha over its real template and the local server: the store's prices on the four
// offers, a draw revealed and paid once, the ten cards of a ten-draw, refusals that leave the
// screen answering, and the rate popups' order and shares.

#include <algorithm>
#include <cmath>

#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "content/Store.pb.h"
#include "engine/content/asset_library.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/characters/gacha/ui_character_event_notice.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/gacha/ui_gacha_rates.h"
#include "game/characters/gacha/ui_receive_gacha_ticket.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/push_cache.h"
#include "game/core/tutorial_hooks.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game_ui/sound_log.h"
#include "stage_screen_fixture.h"

namespace {
namespace en = Velmor::Enum;
using Velmor::Struct::CharacterGachaRatio;

class GachaScreen : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": )" + std::to_string(gems) +
               R"(, "bell": 5000, "hp": 5},
            "characterMaxInventory": )" +
               std::to_string(capacity) + R"(}, "errors": )" + errors + R"(, "events": )" + events + "}";
    }
    int capacity = 100;
    int gems = 0;
    std::string errors = "[]";
    std::string events = "[]";

    UIGacha* Open() {
        UIGacha::RequestEnterGacha();
        if (!RunUntil([] { return UIGacha::instance && UIGacha::instance->GetGachaState() == E_GACHA_STATE_IDLE; }))
            return nullptr;
        Frames(20);
        return UIGacha::instance;
    }
    static std::string OfferText(UIGacha* g, const char* button, const char* label) {
        engine::Node* b = g->GetControl(button);
        engine::Node* l = b ? b->FindDeep(label, true) : nullptr;
        auto* text = l ? l->GetComponent<engine::UILabel>() : nullptr;
        return text ? text->Text() : "<none>";
    }
    bool WaitState(E_GACHA_STATE state) {
        return RunUntil([state] { return UIGacha::instance && UIGacha::instance->GetGachaState() == state; });
    }
    bool Answering() { return root->IsInputEnable(); }
};

TEST_F(GachaScreen, TheOffersShowTheStoresPricesAndAShortPurseSendsNothing) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    for (const char* b : {"Button_Gacha (1)", "Button_Gacha (2)", "Button_Gacha (3)", "Button_Gacha (4)"})
        EXPECT_TRUE(Shown(g, b)) << b;
    EXPECT_EQ(OfferText(g, "Button_Gacha (1)", "Label_GachaPrice"), std::to_string(g->normalInfo.cost));
    EXPECT_EQ(OfferText(g, "Button_Gacha (4)", "Label_GachaPrice"), std::to_string(g->premium10Info.cost));
    EXPECT_EQ(g->normalInfo.costType, en::BELL_ITEM);
    EXPECT_EQ(g->premiumInfo.costType, en::GEM_ITEM);
    EXPECT_EQ(OfferText(g, "Button_Gacha (2)", "Label_GachaCount"), "10x");
    EXPECT_TRUE(g->GetControl("Button_Gacha (4)")->FindDeep("Sprite_GradeAGacha", true)->ActiveSelf());
    EXPECT_FALSE(g->GetControl("Button_Gacha (3)")->FindDeep("Sprite_GradeAGacha", true)->ActiveSelf());
    // No gems: the shortage message, no draw, the purse untouched.
    ASSERT_TRUE(Tap(g, "Button_Gacha (3)", 10));
    EXPECT_FALSE(net->IsSending());
    ASSERT_TRUE(TopMessage());
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_IDLE);
    EXPECT_EQ(User().GetBellCount(), 5000);
}

// The first-draw lesson offers the normal single draw alone, free, its price in capitals in
// every language and without a currency; the other three offers stay hidden.
TEST_F(GachaScreen, TheFirstDrawLessonOffersOneFreeDrawAlone) {
    const ScopedLanguage shown("JP");
    struct Restore {
        std::function<void(std::function<void(bool)>)>& hook;
        std::function<void(std::function<void(bool)>)> saved = hook;
        ~Restore() { hook = saved; }
    } restore{TutorialHooks::Get().startGachaLesson};
    TutorialHooks::Get().startGachaLesson = [](std::function<void(bool)> ready) { ready(true); };
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    EXPECT_TRUE(Shown(g, "Button_Gacha (1)"));
    EXPECT_EQ(OfferText(g, "Button_Gacha (1)", "Label_GachaPrice"), "FREE");
    EXPECT_EQ(OfferText(g, "Button_Gacha (1)", "Label_GachaCount"), "1回");
    EXPECT_FALSE(g->GetControl("Button_Gacha (1)")->FindDeep("Sprite_PriceType", true)->ActiveSelf());
    for (const char* b : {"Button_Gacha (2)", "Button_Gacha (3)", "Button_Gacha (4)"}) EXPECT_FALSE(Shown(g, b)) << b;
}

TEST_F(GachaScreen, TheBackKeyIsLeftToTheDrawAndAsksNothing) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    BackKey();
    Frames(10);
    EXPECT_EQ(UIGacha::instance, g);
    EXPECT_FALSE(TopMessage());
    // A question over the draw stays until it is answered by its own buttons.
    ASSERT_TRUE(Tap(g, "Button_Gacha (3)", 10));
    ASSERT_TRUE(TopMessage());
    BackKey();
    Frames(10);
    EXPECT_TRUE(TopMessage());
    EXPECT_EQ(UIGacha::instance, g);
}

TEST_F(GachaScreen, ADrawRevealsItsCardPaysOnceAndConfirmReturnsToTheOffers) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    const int price = g->normalInfo.cost;
    ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    EXPECT_TRUE(Answering());
    EXPECT_EQ(User().GetBellCount(), 5000 - price);
    ASSERT_EQ(g->lstResultInfo.size(), 1u);
    EXPECT_EQ(g->resultInfo, g->lstResultInfo.front());
    EXPECT_TRUE(Shown(g, "Card"));
    EXPECT_TRUE(Shown(g, "Button_OneMoreTime"));
    Frames(30);
    ASSERT_TRUE(Tap(g, "Button_Confirm", 5));
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_IDLE);
    EXPECT_TRUE(Shown(g, "Button_Gacha (1)"));
    EXPECT_EQ(User().GetBellCount(), 5000 - price);
}

TEST_F(GachaScreen, ATenDrawWalksItsTenCardsOneConfirmEach) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    ASSERT_TRUE(Tap(g, "Button_Gacha (2)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT_10));
    ASSERT_EQ(g->lstResultInfo.size(), 10u);
    ASSERT_EQ(g->lstResultNew.size(), 10u);
    Frames(30);
    for (int shown = 1; shown < 10; ++shown) {
        ASSERT_TRUE(Tap(g, "Button_Confirm", 3)) << shown;
        EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_OPEN_RESULT_10) << shown;
        EXPECT_EQ(g->lstResultInfo.size(), 10u - shown);
        EXPECT_EQ(g->resultInfo, g->lstResultInfo.front());
    }
    ASSERT_TRUE(Tap(g, "Button_Confirm", 3));
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_IDLE);
}

// A ticket the mailbox drew reveals its friend on the premium opening and ends on the ticket's
// result, its inputs cleared; without a one more beside them, back and confirm stand as a pair
// in the bar's middle, where beside the one more they stand left of it.
TEST_F(GachaScreen, ATicketDrawEndsOnItsOwnResultWithItsTwoButtonsCentred) {
    auto x = [](UIGacha* g, const char* name) { return g->GetControl(name)->LocalPosition().x; };
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    EXPECT_TRUE(Shown(g, "Button_OneMoreTime"));
    EXPECT_LT(x(g, "Button_Back"), x(g, "Button_Confirm"));
    EXPECT_LT(x(g, "Button_Confirm"), x(g, "Button_OneMoreTime"));
    EXPECT_LT(x(g, "Button_Back") + x(g, "Button_Confirm"), 0);
    const CharacterRef won = g->resultInfo;
    ASSERT_TRUE(won);
    g->OnCloseUI();
    ASSERT_TRUE(RunUntil([] { return !UIGacha::instance; }));

    UIGacha::m_eGachaTicketID = en::PREMIUM_TICKET;
    UIGacha::m_nGachaTicketResultUUID = won->charUUID;
    UIGacha::m_nGachaTicketResultCostumeID = won->costumeID;
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIGacha::kTemplate, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT,
                                       false);
    ASSERT_TRUE(WaitState(E_GACHA_STATE_GACHA_TICKET_OPEN_RESULT));
    g = UIGacha::instance;
    EXPECT_EQ(g->resultInfo, won);
    EXPECT_EQ(UIGacha::m_eGachaTicketID, en::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED);
    EXPECT_EQ(UIGacha::m_nGachaTicketResultUUID, 0);
    EXPECT_TRUE(Answering());
    EXPECT_FALSE(Shown(g, "Button_OneMoreTime"));
    EXPECT_TRUE(Shown(g, "Button_Back"));
    EXPECT_TRUE(Shown(g, "Button_Confirm"));
    EXPECT_FLOAT_EQ(x(g, "Button_Back") + x(g, "Button_Confirm"), 0);
    EXPECT_LT(x(g, "Button_Back"), x(g, "Button_Confirm"));
}

// A draw of a kind outside the known ones (a newer server's one-more offer) opens as a normal
// single draw and still reveals its card, giving input back.
TEST_F(GachaScreen, AnUnknownKindOfDrawOpensAsANormalOneAndRevealsItsCard) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    // A character of the player's, from a draw of the store.
    ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    const CharacterRef drawn = g->resultInfo;
    ASSERT_TRUE(drawn);
    Frames(30);
    ASSERT_TRUE(Tap(g, "Button_Confirm", 5));
    ASSERT_EQ(g->GetGachaState(), E_GACHA_STATE_IDLE);
    Velmor::Store::PlayCharacterGachaRes res;
    res.set_result(Velmor::Store::PlayCharacterGachaRes::OK);
    auto* won = res.add_wincharacters();
    won->set_itemuuid(drawn->charUUID);
    won->set_itemuid(drawn->costumeID);
    res.add_isnewcollections(true);
    auto* more = res.mutable_onemoregachainfo();
    more->set_gachatype(static_cast<en::CharacterGachaType>(30001));
    g->OnPlayAnswer(res, static_cast<en::CharacterGachaType>(30001));
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_OPEN_NORMAL);
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    EXPECT_TRUE(Answering());
    EXPECT_TRUE(Shown(g, "Card"));
    EXPECT_EQ(g->oneMoreInfo.gachaType, static_cast<en::CharacterGachaType>(30001));
}

// A set boost whose set no character belongs to shows its badge on the offers of its kind,
// nameless and without a countdown.
class GachaSetBoost : public GachaScreen {
protected:
    void SetUp() override {
        events = R"([{"type": "CHARACTER_GACHA_SET_RATIO_UP", "pushes": [{"type":
            "Velmor.Event.CharacterGachaSetRatioUpEvent_NotiPush", "on": ["gacha"], "body": {"normalSetNo": 99}}]}])";
        GachaScreen::SetUp();
    }
};

TEST_F(GachaSetBoost, ASetWithoutCharactersShowsItsBadgeWithoutACountdown) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    engine::Node* badge = g->GetControl("Button_Gacha (1)")->FindDeep("Gacha_SetRatioUp", true);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_TRUE(g->strSetUpNameNormal.empty());
    // No countdown ran: the period label keeps no time ("6d 23h 59m left" when one runs).
    const std::string left = OfferText(g, "Button_Gacha (1)", "Label_ChanceUp_Period_Yellow");
    EXPECT_EQ(left.find("23"), std::string::npos) << left;
    // The premium offers have no set of their own: no badge.
    EXPECT_FALSE(g->GetControl("Button_Gacha (3)")->FindDeep("Gacha_SetRatioUp", true)->ActiveSelf());
}

// A set boost on a set that characters belong to: the set badge's own labels name the set
// (the rate badge beside it carries labels of the same names and stays hidden).
class GachaNamedSetBoost : public GachaScreen {
protected:
    void SetUp() override {
        events = R"([{"type": "CHARACTER_GACHA_SET_RATIO_UP", "pushes": [{"type":
            "Velmor.Event.CharacterGachaSetRatioUpEvent_NotiPush", "on": ["gacha"], "body": {"normalSetNo": 1}}]}])";
        GachaScreen::SetUp();
        // The set's name comes from the packed character master.
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT "/builtin.bundle"));
        SQLiteDataManager::instance().Reset();
        SQLiteDataManager::instance().Init();
        ASSERT_TRUE(SQLiteDataManager::instance().IsInit());
    }
    void TearDown() override {
        SQLiteDataManager::instance().Reset();
        GachaScreen::TearDown();
    }
};

TEST_F(GachaNamedSetBoost, TheSetBadgeNamesItsSet) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    engine::Node* badge = g->GetControl("Button_Gacha (1)")->FindDeep("Gacha_SetRatioUp", true);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->ActiveSelf());
    ASSERT_FALSE(g->strSetUpNameNormal.empty());
    EXPECT_FALSE(g->GetControl("Button_Gacha (1)")->FindDeep("Gacha_ChanceUp", true)->ActiveSelf());
    auto* label = badge->FindDeep("Label_ChanceUp_Yellow", true)->GetComponent<engine::UILabel>();
    EXPECT_EQ(label->Text(), YUUtils::GetTextFormat("text_gacha_prob_up_set", g->strSetUpNameNormal));
    auto* left = badge->FindDeep("Label_ChanceUp_Period_Yellow", true)->GetComponent<engine::UILabel>();
    EXPECT_FALSE(left->Text().empty());
}

// A sale of the normal single draw: its offer shows the sale price, and the one more after a
// normal ten-draw is that single draw, at the same sale price with the regular one struck.
class GachaSale : public GachaScreen {
protected:
    void SetUp() override {
        events = R"([{"type": "CHARACTER_GACHA_DISCOUNT", "pushes": [{"type":
            "Velmor.Event.CharacterGachaDiscount_NotiPush", "on": ["gacha", "gacha_draw"], "body":
            {"gachaDiscountCostMap": {"10001": {"discountCost": {"itemType": "BELL_ITEM", "itemQty": 7}}}}}]}])";
        GachaScreen::SetUp();
    }
    static std::string OneMoreText(UIGacha* g, const char* label) { return OfferText(g, "Button_OneMoreTime", label); }
};

TEST_F(GachaSale, TheOneMoreAfterATenDrawTakesTheSinglesSale) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    EXPECT_EQ(OfferText(g, "Button_Gacha (1)", "Label_GachaPrice"), "7");
    EXPECT_EQ(OfferText(g, "Button_Gacha (2)", "Label_GachaPrice"), std::to_string(g->normal10Info.cost));
    ASSERT_TRUE(Tap(g, "Button_Gacha (2)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT_10));
    Frames(30);
    EXPECT_EQ(g->oneMoreInfo.gachaType, en::NORMAL_GACHA);
    EXPECT_TRUE(g->GetControl("Button_OneMoreTime")->FindDeep("OneMoreTime_Sale", true)->ActiveSelf());
    EXPECT_EQ(OneMoreText(g, "Label_OneMoreTimePrice"), "7");
    EXPECT_EQ(OneMoreText(g, "Label_OneMoreTime_OrgPrice"), std::to_string(g->oneMoreInfo.cost));
}

// The struck price stands over the sale's price, its strike across it, and keeps a margin under
// the top rim of the button's face (its outline begins 4 of the art's 72 rows down).
TEST_F(GachaSale, TheStruckPriceStandsOverTheSalePriceClearOfTheFacesTopRim) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    engine::Node* button = g->GetControl("Button_Gacha (1)");
    ASSERT_TRUE(button);
    engine::Node* struck = button->FindDeep("Label_Gacha_OrgPrice", true);
    engine::Node* price = button->FindDeep("Label_GachaPrice", true);
    engine::Node* arrow = button->FindDeep("Sale_Arrow", true);
    ASSERT_TRUE(struck && price && arrow && struck->ActiveInHierarchy());
    auto* label = struck->GetComponent<engine::UILabel>();
    const float height = button->GetComponent<engine::UISprite>()->Size().y;
    const float faceTop = height / 2 - height * 4 / 72;
    const float struckY = engine::RelativeWidgetBounds(*button, *struck).Center().y;
    EXPECT_LE(struckY + label->PrintedSize().y / 2, faceTop - 16);
    EXPECT_GE(struckY - engine::RelativeWidgetBounds(*button, *price).Center().y, 14);
    const engine::Rect strike = engine::RelativeWidgetBounds(*button, *arrow);
    EXPECT_NEAR(strike.Center().y, struckY, 3);
    EXPECT_GE(strike.width, label->PrintedSize().x);
}

// A free normal draw of the bonus event: the offer reads "Free" and the one more after it
// "FREE", the same in every language.
class GachaFreeBonus : public GachaScreen {
protected:
    void SetUp() override {
        events = R"([{"type": "CHARACTER_GACHA_BONUS", "pushes": [{"type":
            "Velmor.Event.CharacterGachaBonusEvent_NotiPush", "on": ["gacha", "gacha_draw"], "body":
            {"normalRemainCnt": 0, "isNormalFree": true, "premiumRemainCnt": 5}}]}])";
        gems = 1000;
        GachaScreen::SetUp();
    }

    void DrawFree(const char* language, const std::string& offerPrice, const std::string& oneMorePrice) {
        const ScopedLanguage shown(language);
        UIGacha* g = Open();
        ASSERT_TRUE(g);
        EXPECT_EQ(OfferText(g, "Button_Gacha (1)", "Label_GachaPrice"), offerPrice);
        EXPECT_EQ(OfferText(g, "Button_Gacha (3)", "Label_GachaPrice"), std::to_string(g->premiumInfo.cost));
        ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
        ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
        Frames(30);
        EXPECT_EQ(User().GetBellCount(), 5000);
        EXPECT_EQ(OfferText(g, "Button_OneMoreTime", "Label_OneMoreTimePrice"), oneMorePrice);
    }
};

// The balloon's body stands 7 units above the balloon's own middle (its tail hangs below): the
// free draw's line alone stands in the body's middle, as do the count and its line together.
static double BalloonMiss(engine::Node* badge, bool oneLine) {
    engine::Node* balloon = badge->FindDeep("Sprite_BonusBG", true);
    engine::Node* count = badge->FindDeep("Label_Bonus_Yellow_Remain", true);
    engine::Node* line = badge->FindDeep("Label_Bonus_Yellow_Free", true);
    if (!balloon || !count || !line) return 1e9;
    const float body = engine::RelativeWidgetBounds(*badge, *balloon, true).Center().y + 7;
    const float words = oneLine ? engine::RelativeWidgetBounds(*badge, *line, true).Center().y
                                : (engine::RelativeWidgetBounds(*badge, *count, true).Center().y +
                                   engine::RelativeWidgetBounds(*badge, *line, true).Center().y) /
                                      2;
    return std::abs(words - body);
}

TEST_F(GachaFreeBonus, TheBalloonsWordsStandInItsBody) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    EXPECT_LE(BalloonMiss(g->GetControl("Button_Gacha (1)")->FindDeep("Gacha_BonusEvent", true), true), 1.5);
    EXPECT_LE(BalloonMiss(g->GetControl("Button_Gacha (3)")->FindDeep("Gacha_BonusEvent", true), false), 1.5);
    ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    Frames(30);
    EXPECT_LE(BalloonMiss(g->GetControl("Button_OneMoreTime")->FindDeep("OneMore_BonusEvent", true), true), 1.5);
}

TEST_F(GachaFreeBonus, TheFreeDrawReadsTheSameInJapanese) { DrawFree("JP", "Free", "FREE"); }

TEST_F(GachaFreeBonus, InEnglishTheOfferIsFreeAndTheOneMoreFREE) { DrawFree("EN", "Free", "FREE"); }

// The premium bonus rides on the one more of a premium single draw only: after a premium
// ten-draw its badge stays away, after a single draw it counts the remaining draws.
TEST_F(GachaFreeBonus, ThePremiumBonusShowsOnTheOneMoreOfASingleDrawOnly) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->GetControl("Button_Gacha (3)")->FindDeep("Gacha_BonusEvent", true)->ActiveSelf());
    EXPECT_FALSE(g->GetControl("Button_Gacha (4)")->FindDeep("Gacha_BonusEvent", true)->ActiveSelf());
    ASSERT_TRUE(Tap(g, "Button_Gacha (4)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT_10));
    Frames(30);
    engine::Node* badge = g->GetControl("Button_OneMoreTime")->FindDeep("OneMore_BonusEvent", true);
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->ActiveSelf());
    ASSERT_TRUE(Tap(g, "Button_Back"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_IDLE));
    ASSERT_TRUE(Tap(g, "Button_Gacha (3)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    Frames(30);
    EXPECT_TRUE(badge->ActiveSelf());
    ASSERT_TRUE(g->bonusEventPush);
    EXPECT_EQ(OfferText(g, "Button_OneMoreTime", "Label_Bonus_Yellow_Remain"),
              YUUtils::GetTextFormat("gacha_5add1_text_1", g->bonusEventPush->premiumremaincnt()));
}

// A rate boost on both families: each offer names its family's odds, and the one more after a
// draw carries the badge, in the template's words after a normal draw (also after a premium
// draw wrote its own over them) and "text_character_gacha_prob_4" after a premium one.
class GachaRatioUp : public GachaScreen {
protected:
    void SetUp() override {
        events = R"([{"type": "CHARACTER_GACHA_RATIO_UP", "pushes": [{"type":
            "Velmor.Event.CharacterGachaRatioUpEvent_NotiPush", "on": ["gacha", "gacha_draw"], "body":
            {"normal": true, "premium": true}}]}])";
        gems = 1000;
        GachaScreen::SetUp();
    }
    // The one more's badge words after a draw from `button`, back at the offers afterwards.
    std::string OneMoreWords(UIGacha* g, const char* button) {
        if (!Tap(g, button) || !WaitState(E_GACHA_STATE_OPEN_RESULT)) return "<no result>";
        Frames(30);
        engine::Node* badge = g->GetControl("Button_OneMoreTime")->FindDeep("OneMore_ChanceUp", true);
        const std::string words =
            badge && badge->ActiveSelf() ? OfferText(g, "Button_OneMoreTime", "Label_ChanceUp_Yellow") : "<no badge>";
        if (!Tap(g, "Button_Confirm", 5) || !WaitState(E_GACHA_STATE_IDLE)) return "<stuck>";
        Frames(10);
        return words;
    }
};

TEST_F(GachaRatioUp, TheOneMoreAfterANormalDrawKeepsItsOwnWords) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    EXPECT_EQ(OfferText(g, "Button_Gacha (2)", "Label_ChanceUp_Yellow"),
              YUUtils::GetText("text_character_gacha_prob_7"));
    EXPECT_EQ(OfferText(g, "Button_Gacha (4)", "Label_ChanceUp_Yellow"),
              YUUtils::GetText("text_character_gacha_prob_4_2"));
    const std::string normal = YUUtils::GetText("text_character_gacha_prob_7");
    EXPECT_EQ(OneMoreWords(g, "Button_Gacha (1)"), normal);
    EXPECT_EQ(OneMoreWords(g, "Button_Gacha (3)"), YUUtils::GetText("text_character_gacha_prob_4"));
    EXPECT_EQ(OneMoreWords(g, "Button_Gacha (1)"), normal);
}

class GachaRefusals : public GachaScreen {
protected:
    void SetUp() override {
        errors =
            R"([{"request": "Velmor.Store.PlayCharacterGachaReq", "error": "INVALID_CHARACTER_GACHA", "times": 1}])";
        GachaScreen::SetUp();
    }
};

// A refused draw from the offers, then a refused one-more: nothing stays locked, and the
// one-more, whose sending dropped the cards still waiting, leaves its card on show, whose
// confirm goes back to the offers.
TEST_F(GachaRefusals, RefusedDrawsLeaveNoLockAndARefusedOneMoreKeepsItsCard) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    Tap(TopMessage(), "Confirm_Button", 20);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_IDLE);
    EXPECT_TRUE(Answering());
    EXPECT_EQ(User().GetBellCount(), 5000);
    // The next draw goes through; the one-more after it finds no room.
    ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    // A one-more of another kind than the server offered is refused.
    g->oneMoreInfo.gachaType = en::NORMAL_10_GACHA;
    g->oneMoreInfo.costType = en::BELL_ITEM;
    g->oneMoreInfo.cost = 1;
    Frames(30);
    ASSERT_TRUE(Tap(g, "Button_OneMoreTime"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    Tap(TopMessage(), "Confirm_Button", 20);
    ASSERT_TRUE(Idle());
    // The refusal changes no state: the card stays, with no card waiting behind it.
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_OPEN_RESULT);
    EXPECT_TRUE(Shown(g, "CardInfoAndButtons"));
    EXPECT_TRUE(g->lstResultInfo.empty());
    EXPECT_TRUE(g->lstResultNew.empty());
    EXPECT_TRUE(Answering());
    ASSERT_TRUE(Tap(g, "Button_Confirm"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_IDLE));
    EXPECT_FALSE(Shown(g, "CardInfoAndButtons"));
    EXPECT_TRUE(Shown(g, "Button_Gacha (1)"));
    EXPECT_TRUE(Answering());
}

// Two secret tools waiting for cards the player skips: "Button_Back" announces both, one
// banner after the other, never two at once.
TEST_F(GachaScreen, SkippedCardsAnnounceTheirToolsOneAtATime) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    ASSERT_TRUE(Tap(g, "Button_Gacha (1)"));
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    Frames(30);
    // Tools of no shown card (a kind id's tool number never reaches these).
    for (int tool : {9001, 9002}) {
        Velmor::Mission::SecretToolAcquisitionPush push;
        push.mutable_secrettool()->set_uid(tool);
        push.mutable_secrettool()->set_toolid(tool);
        UIGacha::AddSecretToolAcquisitionPush(push);
    }
    ASSERT_TRUE(Tap(g, "Button_Back", 1));
    EXPECT_TRUE(UIGacha::lstReserved.empty());
    int most = 0, shown = 0;
    engine::Node* last = nullptr;
    for (int frame = 0; frame < 60 * 20 && (UIManager::instance()->IsQueueRunning() || frame < 2); ++frame) {
        Frames(1);
        int now = 0;
        for (int i = 0; i < UIManager::instance()->GetUICount(E_UI_LAYER_COMMON); ++i)
            if (engine::Node* n = UIManager::instance()->GetUIObject(E_UI_LAYER_COMMON, i);
                n && n->Name() == "UI_AlertSecretTool" && !n->IsDestroying()) {
                ++now;
                if (n != last) ++shown, last = n;
            }
        most = std::max(most, now);
    }
    EXPECT_EQ(most, 1);
    EXPECT_EQ(shown, 2);
}

// Each button clicks once, with the sound every click plays, and still does its work: the
// single draw opens its result, the result's back button goes back to the offers and either
// collection button leaves for the collection.
TEST_F(GachaScreen, ItsButtonsClickOnce) {
    const auto clicks = [this](UIGacha* g, const char* button) {
        SoundLog log;
        if (!Tap(g, button, 1)) return -1;
        return static_cast<int>(std::count(log.played.begin(), log.played.end(), "sfx_003-01"));
    };
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    EXPECT_EQ(clicks(g, "Button_Gacha (1)"), 1);
    ASSERT_TRUE(WaitState(E_GACHA_STATE_OPEN_RESULT));
    Frames(30);
    EXPECT_EQ(clicks(g, "Button_Back"), 1);
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_IDLE);
    // The lesson's collection button stands among the result's buttons: both are clicked as
    // the screen hears them.
    for (const char* button : {"Button_ShowMyFriends", "Button_CharacterManage"}) {
        g = UIGacha::instance ? UIGacha::instance : Open();
        ASSERT_TRUE(g) << button;
        Frames(30);
        {
            SoundLog log;
            g->OnClicked(g->GetControl(button), 0);
            EXPECT_EQ(std::count(log.played.begin(), log.played.end(), "sfx_003-01"), 1) << button;
        }
        ASSERT_TRUE(RunUntil([] { return UICharacterManage::instance != nullptr; })) << button;
        Frames(30);
        UICharacterManage::instance->OnCloseUINow();
        ASSERT_TRUE(RunUntil([] { return UICharacterManage::instance == nullptr; })) << button;
        Frames(60);
    }
}

// An answer OK without a character has nothing to reveal: the offers stay and input answers.
TEST_F(GachaScreen, AnEmptyAnswerGoesBackToTheOffers) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    Velmor::Store::PlayCharacterGachaRes empty;
    empty.set_result(Velmor::Store::PlayCharacterGachaRes::OK);
    g->OnPlayAnswer(empty, en::NORMAL_10_GACHA);
    Frames(2);
    EXPECT_EQ(g->GetGachaState(), E_GACHA_STATE_IDLE);
    EXPECT_TRUE(g->lstResultInfo.empty());
    EXPECT_TRUE(Answering());
}

// The event notice's picture: fetched once at 642 x 466 when the banner names it, shown from
// the kept copy at every later opening; an opening before it arrives waits for that same
// download; a failed one is tried again; a new event's picture replaces the old, and the old
// one's late arrival is dropped.
TEST_F(GachaScreen, TheEventNoticeKeepsItsPictureForLaterOpenings) {
    struct Download {
        std::string url;
        int width, height;
        std::function<void(std::shared_ptr<engine::Texture>)> done;
    };
    std::vector<Download> downloads;
    auto saved = UIHooks::Get().downloadTexture;
    UIHooks::Get().downloadTexture = [&downloads](const std::string& url, int w, int h, auto done) {
        downloads.push_back({url, w, h, std::move(done)});
    };
    const std::vector<uint8_t> white{255, 255, 255, 255};
    auto picture = [&white] { return engine::Texture::FromPixels(1, 1, white); };
    auto open = [this]() -> engine::UITexture* {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UICharacterEventNotice::kTemplate,
                                           E_UI_CREATE_MODE_ADDITIVE, false);
        Frames(2);
        UIBase* notice = Popup(UICharacterEventNotice::kTemplate);
        engine::Node* content = notice ? notice->GetControl("Texture_Content") : nullptr;
        return content ? content->GetComponent<engine::UITexture>() : nullptr;
    };
    auto close = [this] {
        if (UIBase* notice = Popup(UICharacterEventNotice::kTemplate)) notice->OnCloseUI();
        RunUntil([this] { return !Popup(UICharacterEventNotice::kTemplate); }, 5);
    };

    UICharacterEventNotice::SetEvent("http://127.0.0.1/a.png", "");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].url, "http://127.0.0.1/a.png");
    EXPECT_EQ(downloads[0].width, 642);
    EXPECT_EQ(downloads[0].height, 466);
    engine::UITexture* shown = open();
    ASSERT_TRUE(shown);
    EXPECT_EQ(downloads.size(), 1u);  // the banner's download is awaited, not doubled
    downloads[0].done(picture());
    ASSERT_TRUE(UICharacterEventNotice::_tex);
    EXPECT_EQ(shown->GetTexture(), UICharacterEventNotice::_tex);
    close();
    // The gacha opened again builds its banner again: the kept picture serves.
    UICharacterEventNotice::SetEvent("http://127.0.0.1/a.png", "");
    shown = open();
    ASSERT_TRUE(shown);
    EXPECT_EQ(downloads.size(), 1u);
    EXPECT_EQ(shown->GetTexture(), UICharacterEventNotice::_tex);
    close();

    // A new event: its picture is fetched; the first one failing, the next opening asks again.
    UICharacterEventNotice::SetEvent("http://127.0.0.1/b.png", "");
    EXPECT_FALSE(UICharacterEventNotice::_tex);
    ASSERT_EQ(downloads.size(), 2u);
    downloads[1].done(nullptr);
    shown = open();
    ASSERT_EQ(downloads.size(), 3u);
    EXPECT_EQ(downloads[2].url, "http://127.0.0.1/b.png");
    UICharacterEventNotice::SetEvent("http://127.0.0.1/c.png", "");
    downloads[2].done(picture());  // b's picture, come after c replaced it
    EXPECT_FALSE(UICharacterEventNotice::_tex);
    ASSERT_EQ(downloads.size(), 4u);
    downloads[3].done(picture());
    EXPECT_TRUE(UICharacterEventNotice::_tex);
    close();
    UIHooks::Get().downloadTexture = saved;
    UICharacterEventNotice::SetEvent("", "");
}

// The event's banner shows the picture its notice names, fetched from its address.
TEST_F(GachaScreen, TheEventBannerFetchesItsPictureFromItsAddress) {
    UIGacha* g = Open();
    ASSERT_TRUE(g);
    ASSERT_FALSE(g->GetNode()->FindDeep("Button_GachaChanceUpEventBanner", true));
    std::vector<std::pair<engine::UITexture*, std::string>> fetched;
    auto saved = UIHooks::Get().setTextureFromUrl;
    UIHooks::Get().setTextureFromUrl = [&fetched](engine::UITexture* tex, const std::string& url) {
        fetched.emplace_back(tex, url);
    };
    Velmor::Event::CharacterGachaEvent_BannerPush banner;
    banner.set_iconurl("http://127.0.0.1/banner_icon.png");
    PushCache::Set(std::make_shared<Velmor::Event::CharacterGachaEvent_BannerPush>(banner));
    g->UpdateEventBanner();
    UIHooks::Get().setTextureFromUrl = saved;
    PushCache::Remove<Velmor::Event::CharacterGachaEvent_BannerPush>();
    UICharacterEventNotice::SetEvent("", "");

    engine::Node* built = g->GetNode()->FindDeep("Button_GachaChanceUpEventBanner", true);
    ASSERT_TRUE(built);
    engine::Node* picture = built->FindDeep("Texture_Banner", true);
    ASSERT_TRUE(picture);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].first, picture->GetComponent<engine::UITexture>());
    EXPECT_EQ(fetched[0].second, "http://127.0.0.1/banner_icon.png");
}

CharacterGachaRatio Rate(int kind, en::CharacterGrade grade, double ratio, bool up = false) {
    CharacterGachaRatio r;
    r.set_charitemuid(kind);
    r.set_grade(grade);
    r.set_ratio(ratio);
    r.set_ratioup(up);
    return r;
}

// The rate popup's premium list switched to the grade-A view and back, after the player
// scrolled it, starts its rows where the list first showed them, level with the normal list's:
// a list left shifted under its frame cuts its last row off.
TEST_F(GachaScreen, ThePremiumListSwitchedBothWaysKeepsItsRowsInPlace) {
    UIGacha* gacha = Open();
    ASSERT_TRUE(gacha);
    gacha->OnClicked(gacha->GetControl("Button_GachaHelp"), 0);
    ASSERT_TRUE(RunUntil([] { return UIGachaPercentagePopup::instance != nullptr; }));
    Frames(30);
    UIGachaPercentagePopup* popup = UIGachaPercentagePopup::instance;
    auto firstRowY = [popup](const char* root) {
        engine::Node* node = popup->GetControl(root);
        auto* list = node ? node->GetComponentInChildren<VXUIScrollView>(true) : nullptr;
        VXUIListItem* row = list ? list->GetItem(0) : nullptr;
        return row ? row->GetNode()->Position().y : -1e6f;
    };
    const float normal = firstRowY("NormalGachaListViewRoot");
    const float premium = firstRowY("PremiumGachaListViewRoot");
    ASSERT_GT(premium, -1e6f);
    EXPECT_FLOAT_EQ(premium, normal);
    for (const char* button : {"Button_ShowAGrade", "Button_ShowAllGrade", "Button_ShowAGrade"}) {
        SCOPED_TRACE(button);
        // A drag down the list first.
        engine::Node* root = popup->GetControl("PremiumGachaListViewRoot");
        root->GetComponentInChildren<VXUIScrollView>(true)->MoveRelative(engine::Vec2(0, 40));
        popup->OnClicked(popup->GetControl(button), 0);
        Frames(30);
        EXPECT_NEAR(firstRowY("PremiumGachaListViewRoot"), premium, 1e-4f);
        EXPECT_NEAR(firstRowY("NormalGachaListViewRoot"), normal, 1e-4f);
    }
}

TEST(GachaRates, HigherGradesFirstThenTheTensDigitThenTheHundreds) {
    std::vector<CharacterGachaRatio> rows = {Rate(90000321, en::C, 1), Rate(90002853, en::S, 1),
                                             Rate(90000411, en::C, 1), Rate(90000412, en::C, 2),
                                             Rate(90002811, en::C, 3), Rate(90002842, en::A, 1)};
    GachaRates::Sort(rows);
    std::vector<int> kinds;
    for (const auto& r : rows) kinds.push_back(r.charitemuid());
    // Among the grade-C rows: tens digit 1 before 2 (411 before 321), then hundreds 4 before 28;
    // 90000411 and 90000412 tie on all keys and keep their order.
    EXPECT_EQ(kinds, (std::vector<int>{90002853, 90002842, 90000411, 90000412, 90002811, 90000321}));
}

TEST(GachaRates, TheGradeAViewSharesEquallyAndTheOthersShowTheirRate) {
    const auto row = Rate(90002842, en::A, 7.126, true);
    EXPECT_EQ(GachaRates::RateText(row), "7.13%");
    EXPECT_EQ(GachaRates::RateText(row, 3), "33.33%");
    EXPECT_EQ(GachaRates::RateText(row, 8), "12.50%");
}

// One ticket's or package's rates: the listed draws merged into one sorted list whatever the
// ticket (another draw ignored), titled by the ticket, a ticket outside the table keeping the
// template's words.
TEST_F(GachaScreen, TheRatesOfATicketMergeTheListedDrawsAndAreTitledByTheTicket) {
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GachaPercentageByType", E_UI_CREATE_MODE_ADDITIVE, false);
    Frames(2);
    UIGachaPercentageByType* popup = UIGachaPercentageByType::instance;
    ASSERT_TRUE(popup);
    Velmor::Store::GetCharacterGachaRatiosRes res;
    auto add = [&res](int type, const CharacterGachaRatio& row) {
        *(*res.mutable_charactergacharatio())[type].add_ratios() = row;
    };
    add(en::NORMAL_GACHA, Rate(90000321, en::C, 40));
    add(en::PREMIUM_GACHA, Rate(90002853, en::S, 2));
    add(20003, Rate(90000411, en::C, 30));
    add(30001, Rate(90002811, en::S, 9));
    const std::string templateTitle = Text(popup, "Label_GachaTitle"), templateInfo = Text(popup, "Label_Info");
    const struct {
        int ticket;
        std::string title, info;
    } kCases[] = {
        {30001, templateTitle, templateInfo},
        {en::NORMAL_TICKET, YUUtils::GetText("text_character_gacha_normal"),
         YUUtils::GetText("text_character_gacha_prob_3_2")},
        {en::PREMIUM_TICKET, YUUtils::GetText("text_character_gacha_premium"),
         YUUtils::GetText("text_character_gacha_prob_3_2")},
        {en::BORVIK_FIX_TICKET, YUUtils::GetText("text_popup_characterticket_1"),
         YUUtils::GetText("text_popup_characterticket_2")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.ticket);
        popup->SetInfo(res, static_cast<en::CharacterGachaTicketItemSId>(c.ticket));
        std::vector<int> kinds;
        for (const auto& r : popup->lstRatio) kinds.push_back(r.charitemuid());
        EXPECT_EQ(kinds, (std::vector<int>{90002853, 90000411, 90000321}));
        EXPECT_EQ(Text(popup, "Label_GachaTitle"), c.title);
        EXPECT_EQ(Text(popup, "Label_Info"), c.info);
    }
}

// The ticket's question: the ticket named in the asking text, the caller's own message, the
// template's message for a ticket outside the table, the ticket's rates above it, and a yes
// that runs its action once while no runs nothing.
TEST_F(GachaScreen, TheTicketQuestionNamesItsTicketShowsItsRatesAndRunsItsActionOnce) {
    auto open = [this] {
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_ReceiveGachaTicket", E_UI_CREATE_MODE_ADDITIVE, false);
        Frames(2);
        return UIReceiveGachaTicket::instance;
    };
    int runs = 0;
    auto action = [&runs] { ++runs; };
    UIReceiveGachaTicket* popup = open();
    ASSERT_TRUE(popup);
    const std::string templateMessage = Text(popup, "Label_Message");
    popup->SetInfo(static_cast<en::CharacterGachaTicketItemSId>(30001), action, "");
    EXPECT_EQ(Text(popup, "Label_Message"), templateMessage) << "a ticket outside the table keeps the template's";
    popup->SetInfo(en::HARLO_FIX_TICKET, action, "");
    EXPECT_EQ(Text(popup, "Label_Message"),
              YUUtils::GetTextFormat("text_item_use", YUUtils::GetText("text_item_harlo_ticket")));
    EXPECT_EQ(Text(popup, "Label_Percentage"), YUUtils::GetText("text_character_gacha_prob"));

    // The rates of the ticket open over the question, which stays.
    ASSERT_TRUE(Tap(popup, "Button_Percentage"));
    ASSERT_TRUE(RunUntil([] { return UIGachaPercentageByType::instance != nullptr; }));
    EXPECT_TRUE(UIReceiveGachaTicket::instance);
    UIGachaPercentageByType::instance->OnCloseUINow();
    Frames(5);

    popup->SetInfo(en::PREMIUM_TICKET, action, "Buy the ticket?");
    EXPECT_EQ(Text(popup, "Label_Message"), "Buy the ticket?");
    engine::Node* yes = popup->GetControl("Button_Receive");
    popup->OnClicked(yes, 0);
    popup->OnClicked(yes, 0);
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(RunUntil([] { return !UIReceiveGachaTicket::instance; }));

    popup = open();
    ASSERT_TRUE(popup);
    popup->SetInfo(en::NORMAL_TICKET, action, "");
    ASSERT_TRUE(Tap(popup, "Button_Cancel"));
    ASSERT_TRUE(RunUntil([] { return !UIReceiveGachaTicket::instance; }));
    EXPECT_EQ(runs, 1);
}

}  // namespace
