// The sale packages on their real templates and the packed product tables: the time left (an
// ended or negative period shows the ended text at once, one running whole days, the hours
// part and the minutes part, without seconds) and what each member's entries show.

#include "game/store/packages/ui_sale_package.h"

#include <map>

#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "engine/content/asset_library.h"
#include "engine/ui/sprite.h"
#include "game/content/item_util.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/push_cache.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_manager.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

// The screens read the package contents from the packed master image, as after a login.
class SalePackagePeriodTest : public StageScreenTest {
protected:
    void SetUp() override {
        StageScreenTest::SetUp();
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT "/builtin.bundle"));
        SQLiteDataManager::instance().Init();
    }
    void TearDown() override {
        SQLiteDataManager::instance().Reset();
        StageScreenTest::TearDown();
    }
};

TEST_F(SalePackagePeriodTest, TheTimeLeftIsDaysHoursAndMinutesOrTheEndedText) {
    const SalePackageMember* member = UISalePackage::MemberOfScreen("UI_PuzzleCheerUpPackage");
    ASSERT_NE(member, nullptr);
    UISalePackage* screen = UISalePackage::Create(*member);
    ASSERT_NE(screen, nullptr);
    const std::string ended = YUUtils::GetText("1.1.0_event_common_15");
    const struct {
        int64_t remainMills;
        std::string shown;
    } kCases[] = {
        {0, ended},
        {-5'000, ended},
        {90'061'000, YUUtils::GetTextFormat("text_event_date_4", 1, 1, 1)},  // 1 d 1 h 1 min 1 s
        {59'000, YUUtils::GetTextFormat("text_event_date_4", 0, 0, 0)},
        {3 * 86'400'000 + 23 * 3'600'000 + 59 * 60'000 + 30'000,
         YUUtils::GetTextFormat("text_event_date_4", 3, 23, 59)},
    };
    for (const auto& c : kCases) {
        screen->SetPeriodInfo(c.remainMills);
        Frames(1);
        EXPECT_EQ(Text(screen, "Label_Period"), c.shown) << c.remainMills;
    }
    // An ended period leaves the buy button to the server.
    screen->SetPeriodInfo(0);
    Frames(1);
    engine::Node* buy = screen->GetControl("Button_Buy");
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->ActiveInHierarchy());
}

// What each member's content entries show, from the packed product tables: the entries are
// numbered among the package's own rows, and the members that differ draw their gems, their
// character and their first count as their row says.
TEST_F(SalePackagePeriodTest, EachMemberFillsItsEntriesFromItsOwnRows) {
    namespace en = Velmor::Enum;
    const std::string x = "x";
    auto gemName = ItemUtil::GetItemName(en::GEM_ITEM, 0);
    const struct {
        const char* screen;
        const char* entry;
        const char* child;
        std::string shown;  // a label's text, or a sprite's name for "Sprite_Pack"
    } kCases[] = {
        // Plain: the rows of this package alone, from "Item_Pack_1" on.
        {"UI_PuzzleCheerUpPackage", "Item_Pack_1", "Label_Count", x + "60"},
        {"UI_PuzzleCheerUpPackage", "Item_Pack_2", "Label_Count", x + "2"},
        {"UI_PuzzleCheerUpPackage", "Item_Pack_2", "Label_Name", ItemUtil::GetItemName(en::STAGE_GAME_ITEM, 201)},
        // Gems as base plus bonus with their name, the character as its card.
        {"UI_MovieOpeningPackageEvent", "Item_Pack_1", "Label_Count", "400+100"},
        {"UI_MovieOpeningPackageEvent", "Item_Pack_1", "Label_Name", gemName},
        {"UI_MovieOpeningPackageEvent", "Item_Pack_2", "Label_Type", YUUtils::GetText("character_card_name")},
        {"UI_MovieOpeningPackageEvent", "Item_Pack_2", "Label_Name", YUUtils::GetText("char_set_27_kob")},
        {"UI_RenewalPackage", "Item_Pack_1", "Label_Count", "600+200"},
        {"UI_RenewalPackage", "Item_Pack_2", "Label_Count", YUUtils::GetText("character_card_name")},
        {"UI_RenewalPackage", "Item_Pack_2", "Label_Name", YUUtils::GetText("text_180_package_renewal_main2")},
        // The gem picture of the member in place of the item's.
        {"UI_RainbowKobblePackage", "Item_Pack_1", "Sprite_Pack", "icon_gem_lv_05"},
        {"UI_NewYearPackage", "Item_Pack_1", "Sprite_Pack", "icon_gem_lv_04"},
        // The first count bare, the later ones with their sign; only gems are named.
        {"UI_1YearAnniversaryPackage", "Item_Pack_1", "Label_Count", "3000"},
        {"UI_1YearAnniversaryPackage", "Item_Pack_2", "Label_Count", x + "5"},
        {"UI_1YearAnniversaryPackage", "Item_Pack_1", "Label_Name", gemName},
    };
    std::map<std::string, UISalePackage*> screens;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.screen) + "/" + c.entry + "/" + c.child);
        UISalePackage*& screen = screens[c.screen];
        if (!screen) {
            const SalePackageMember* member = UISalePackage::MemberOfScreen(c.screen);
            ASSERT_NE(member, nullptr);
            screen = UISalePackage::Create(*member);
            ASSERT_NE(screen, nullptr);
        }
        engine::Node* entry = screen->GetControl(c.entry);
        ASSERT_NE(entry, nullptr);
        engine::Node* child = entry->FindDeep(c.child);
        ASSERT_NE(child, nullptr);
        if (auto* sprite = child->GetComponent<engine::UISprite>())
            EXPECT_EQ(sprite->SpriteName(), c.shown);
        else
            EXPECT_EQ(child->GetComponent<engine::UILabel>()->Text(), c.shown);
    }
    // The achieved stage names the package in its title, its description and the purchase's name.
    UISalePackage* stage = UISalePackage::Create(*UISalePackage::MemberOfScreen("UI_AchieveStagePackage"));
    ASSERT_NE(stage, nullptr);
    stage->SetStageInfo(120, 86'400'000);
    Frames(1);
    const std::string title = YUUtils::GetTextFormat("text_package_achieve_stage_title_1", 120);
    EXPECT_EQ(Text(stage, "Label_Title"), title);
    EXPECT_EQ(Text(stage, "Label_Desc"), YUUtils::GetTextFormat("text_package_achieve_stage_desc_1", 120));
    EXPECT_EQ(stage->TitleText(), title + YUUtils::GetText("text_package_achieve_stage_title_2"));
}

// The post-login sequence makes a package from its cached notice itself: the screen comes over
// its loading frames (named as being made meanwhile, so the sequence waits for it) and then
// counts down from the notice's period.
TEST_F(SalePackagePeriodTest, TheLoginSequenceMakesThePackageAndHandsItTheNoticesPeriod) {
    Velmor::Event::NewYearPackageEvent_PopupNotiPush push;
    push.mutable_period()->set_remainmills(90'061'000);
    PushCache::Set(push);
    const auto& steps = LobbyActions::LoginSteps();
    auto step = steps.find("Velmor.Event.NewYearPackageEvent_PopupNotiPush");
    ASSERT_NE(step, steps.end());
    EXPECT_EQ(step->second(), "UI_NewYearPackage");
    auto* ui = UIManager::instance();
    EXPECT_TRUE(ui->GetUIBase(E_UI_LAYER_POPUP, "UI_NewYearPackage") ||
                ui->IsUIReserved(E_UI_LAYER_POPUP, "UI_NewYearPackage"));
    Frames(5);
    auto* screen = dynamic_cast<UISalePackage*>(ui->GetUIBase(E_UI_LAYER_POPUP, "UI_NewYearPackage"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(screen, "Label_Period"), YUUtils::GetTextFormat("text_event_date_4", 1, 1, 1));
    PushCache::Clear();
}

// The purchase-terms pills show for Japanese players only; the names of their documents show
// in every language.
TEST_F(SalePackagePeriodTest, ThePurchaseTermsPillsShowForJapanesePlayersOnlyTheirNamesForAll) {
    struct Language {
        UserDataManager& user;
        std::string kept = user.GetLocalization();
        ~Language() { user.SetLocalization(kept); }
    } language{*UserDataManager::instance()};
    const char* kScreens[] = {"UI_OpeningCeremonyPackage", "UI_BeginnerPackage", "UI_YelkoPackage",
                              "UI_RelievedPackage", "UI_EnormousPackage"};
    for (const char* code : {"EN", "KR", "TW", "JP"}) {
        UserDataManager::instance()->SetLocalization(code);
        const bool shown = std::string(code) == "JP";
        for (const char* name : kScreens) {
            SCOPED_TRACE(std::string(code) + " " + name);
            UISalePackage* screen = UISalePackage::Create(*UISalePackage::MemberOfScreen(name));
            ASSERT_NE(screen, nullptr);
            for (const char* pill : {PurchaseTerms::kFundsButton, PurchaseTerms::kTradeButton})
                EXPECT_EQ(screen->GetControl(pill)->ActiveInHierarchy(), shown) << pill;
            for (const char* label : {"Label_Caution_01", "Label_Caution_02"})
                EXPECT_TRUE(screen->GetControl(label)->ActiveInHierarchy()) << label;
            EXPECT_EQ(Text(screen, "Label_Caution_01"), YUUtils::GetText("text_gem_shop_12"));
            screen->OnCloseUINow();
        }
        Frames(1);
    }
}

// The beginner package the store opens comes over its loading frames and counts down to its
// lobby icon's end; without the icon it opens with no countdown.
TEST_F(SalePackagePeriodTest, TheBeginnerPackageFromTheStoreCountsDownToItsIcon) {
    const auto type = Velmor::Enum::EventType::BEGINNER_PACKAGE;
    auto& icons = UserDataManager::instance()->m_EventIcons;
    auto* ui = UIManager::instance();
    for (bool withIcon : {false, true}) {
        SCOPED_TRACE(withIcon ? "with the icon" : "without the icon");
        if (withIcon) {
            auto icon = std::make_shared<Velmor::Struct::EventIcon>();
            icon->set_eventtype(type);
            // Two days, one hour and one minute on, and half a minute more.
            icon->set_endepochmills(EpochMillis(TimeManager::UtcNow()) + 176'490'000);
            icons.Set(type, icon);
        }
        ASSERT_TRUE(UISalePackage::OpenByPackageId("qzmvta_p2_01"));
        Frames(5);
        auto* screen = dynamic_cast<UISalePackage*>(ui->GetUIBase(E_UI_LAYER_POPUP, "UI_BeginnerPackage"));
        ASSERT_NE(screen, nullptr);
        const std::string kept = Text(screen, "Label_Period");
        EXPECT_EQ(kept == YUUtils::GetTextFormat("text_event_date_4", 2, 1, 1), withIcon) << kept;
        // Without a time to count down to, its strip goes rather than stand empty.
        engine::Node* strip = YUUtils::FindGameObject(screen->GetNode(), "Period");
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->ActiveSelf(), withIcon);
        screen->OnCloseUINow();
        Frames(1);
    }
    icons.Erase(type);
}

}  // namespace
