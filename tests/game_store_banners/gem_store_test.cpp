// The gem store's wait for the platform's catalogue: the loading icon it shows, which locks
// input, goes however the wait ends, the screen's end included. Each product stands at the place
// of its position in the list, a cell on sale names its bonus in the player's language, and a gem
// bonus event sells its own packages; during one each bonus cell strikes out its count before the
// bonus.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/Event.pb.h"
#include "engine/content/asset_library.h"
#include "engine/ui/label.h"
#include "game/app/network_control.h"
#include "game/content/sqlite_data_manager.h"
#include "game/platform/platform_manager.h"
#include "game/store/integrated/ui_gem_store.h"
#include "game/ui/ui_manager.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class GemStoreTest : public StageScreenTest {
protected:
    // The product tables, for the cells' packages.
    static void SetUpTestSuite() {
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT) + "/builtin.bundle"));
        InstallContentServices();
        SQLiteDataManager::instance().Reset();
        SQLiteDataManager::instance().Init();
    }
};

TEST_F(GemStoreTest, TheLoadingLockOfTheCatalogueWaitGoesWithTheWaitAndWithTheScreen) {
    PlatformManager::instance().readyToPurcase(false);
    for (bool closeEarly : {false, true}) {
        UIGemStore::Open();
        ASSERT_TRUE(RunUntil([] { return UIGemStore::instance != nullptr; }));
        Frames(2);
        EXPECT_FALSE(root->IsInputEnable()) << closeEarly;  // the icon's lock
        if (closeEarly) {
            UIGemStore::instance->OnCloseUINow();
            Frames(2);
        } else {
            ASSERT_TRUE(RunUntil([this] { return root->IsInputEnable(); }, 20));
            UIGemStore::instance->OnCloseUINow();
            Frames(2);
        }
        ASSERT_TRUE(RunUntil([] { return UIGemStore::instance == nullptr; }));
        EXPECT_TRUE(root->IsInputEnable()) << closeEarly;
    }
}

// A package without a row leaves its place empty and moves no later product; a sixth product
// stands at the middle. A running gem bonus event sells its own packages in place of the list.
TEST_F(GemStoreTest, EachProductStandsAtThePlaceOfItsPositionAndABonusEventSellsItsOwn) {
    PlatformManager::instance().readyToPurcase(true);
    auto* store = dynamic_cast<UIGemStore*>(UIManager::instance()->OpenStoreScreen("UI_GemStore", true));
    ASSERT_NE(store, nullptr);
    store->SetGemStorePackageIds(
        {"qzmvta_01_s1", "no_such_package", "qzmvta_03_s1", "qzmvta_04_s1", "qzmvta_05_s1", "qzmvta_02_s1"});
    std::vector<int> slots;
    for (const auto& [slot, product] : store->BuyInfo()) slots.push_back(slot);
    EXPECT_EQ(slots, (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_EQ(store->BuyInfo().at(5).packageId, "qzmvta_02_s1");
    struct Place {
        int slot;
        float x, y;
    };
    for (const Place& p :
         {Place{0, -102, 36}, Place{2, -206, -150}, Place{3, 0, -150}, Place{4, 206, -150}, Place{5, 0, 0}}) {
        engine::Node* cell = YUUtils::FindGameObject(store->GetNode(), "ProductGroup_" + std::to_string(p.slot));
        ASSERT_NE(cell, nullptr) << p.slot;
        EXPECT_TRUE(cell->ActiveSelf()) << p.slot;
        EXPECT_EQ(cell->LocalPosition(), engine::Vec3(p.x, p.y, 0)) << p.slot;
    }
    EXPECT_EQ(YUUtils::FindGameObject(store->GetNode(), "ProductGroup_1"), nullptr);
    EXPECT_FALSE(store->GetControl("Bonus_Panel")->ActiveSelf());
    // A cell on sale wears its bonus badge, worded in the player's language.
    YUUtils::s_languageSource = [] { return std::string("KR"); };
    store->SetGemStorePackageIds(
        {"qzmvta_01_s1", "no_such_package", "qzmvta_03_s1", "qzmvta_04_s1", "qzmvta_05_s1", "qzmvta_02_s1"});
    int badges = 0;
    for (int slot : {0, 2, 3, 4, 5}) {
        engine::Node* cell = YUUtils::FindGameObject(store->GetNode(), "ProductGroup_" + std::to_string(slot));
        engine::Node* badge = cell ? YUUtils::FindGameObject(cell, "Bonus_Rate") : nullptr;
        if (!badge || !badge->ActiveSelf()) continue;
        auto* label = YUUtils::FindComponent<engine::UILabel>(badge, "Label_Bonus_Rate");
        ASSERT_NE(label, nullptr) << slot;
        EXPECT_EQ(label->Text(), "보너스") << slot;
        ++badges;
    }
    EXPECT_GT(badges, 0);

    Velmor::Event::GemBonusEvent_NotiPush bonus;
    bonus.add_packageids("qzmvta_04_s1");
    NetworkControl::instance()->SetCache(bonus);
    store->SetGemStorePackageIds(UIGemStore::TestPackageIds());
    ASSERT_EQ(store->BuyInfo().size(), 1u);
    EXPECT_EQ(store->BuyInfo().at(0).packageId, "qzmvta_04_s1");
    EXPECT_TRUE(store->GetControl("Bonus_Panel")->ActiveSelf());
    // The ribbon reads in the player's language, as the cells' badges do.
    auto* ribbon = YUUtils::FindComponent<engine::UILabel>(store->GetNode(), "Label_BonusPanel");
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->Text(), "보너스");
    // The event's push stays cached for the next filling.
    EXPECT_NE(NetworkControl::GetCachedMessage<Velmor::Event::GemBonusEvent_NotiPush>(), nullptr);
    store->OnCloseUINow();
    NetworkControl::RemoveCachedMessage<Velmor::Event::GemBonusEvent_NotiPush>();
    ASSERT_TRUE(RunUntil([] { return UIGemStore::instance == nullptr; }));
}

// The strike line stands across the middle of the count before the bonus, in every cell that
// has a bonus, wherever the count table has put that count.
TEST_F(GemStoreTest, ABonusEventStrikesOutTheCountBeforeTheBonus) {
    Velmor::Event::GemBonusEvent_NotiPush bonus;
    for (const char* id : {"qzmvta_01_s1", "qzmvta_02_s1", "qzmvta_03_s1"}) bonus.add_packageids(id);
    NetworkControl::instance()->SetCache(bonus);
    UIGemStore::Open();
    ASSERT_TRUE(
        RunUntil([] { return UIGemStore::instance != nullptr && !UIGemStore::instance->BuyInfo().empty(); }, 20));
    Frames(2);
    int struck = 0;
    for (int slot : {1, 2}) {  // the first product has no bonus
        engine::Node* cell =
            YUUtils::FindGameObject(UIGemStore::instance->GetNode(), "ProductGroup_" + std::to_string(slot));
        ASSERT_NE(cell, nullptr) << slot;
        engine::Node* arrow = YUUtils::FindGameObject(cell, "Sprite_BonusArrow");
        engine::Node* before = YUUtils::FindGameObject(cell, "Label_OrgCount");
        ASSERT_TRUE(arrow && before) << slot;
        ASSERT_TRUE(arrow->ActiveSelf() && before->ActiveSelf()) << slot;
        // The gem store's arrow stands a unit above the count's middle, just after its start.
        const engine::Vec3 line = arrow->Position(), count = before->Position();
        const engine::Vec2 unit = arrow->Parent() ? arrow->Parent()->LossyScale() : engine::Vec2(1, 1);
        EXPECT_NEAR(line.y - count.y, kGemStoreBonusArrowShiftY * unit.y, 1e-3f) << slot;
        EXPECT_NEAR(line.x - count.x, kBonusArrowShiftX * unit.x, 1e-3f) << slot;
        ++struck;
    }
    EXPECT_EQ(struck, 2);
    UIGemStore::instance->OnCloseUINow();
    NetworkControl::RemoveCachedMessage<Velmor::Event::GemBonusEvent_NotiPush>();
    ASSERT_TRUE(RunUntil([] { return UIGemStore::instance == nullptr; }));
}

// A four-digit count with its bonus reads on its pill in the lines it is written in, in every
// language: never wrapped again where the pill's width falls, nor shrunk out of reading.
TEST_F(GemStoreTest, AFourDigitBonusReadsInItsOwnLinesOnItsPill) {
    Velmor::Event::GemBonusEvent_NotiPush bonus;
    for (const char* id : {"qzmvta_04_s1", "qzmvta_05_s1"}) bonus.add_packageids(id);
    NetworkControl::instance()->SetCache(bonus);
    PlatformManager::instance().readyToPurcase(true);
    auto* store = dynamic_cast<UIGemStore*>(UIManager::instance()->OpenStoreScreen("UI_GemStore", true));
    ASSERT_NE(store, nullptr);
    for (std::string code : {"EN", "JP", "TW", "KR"}) {
        YUUtils::s_languageSource = [code] { return code; };
        store->SetGemStorePackageIds(UIGemStore::TestPackageIds());
        ASSERT_EQ(store->BuyInfo().size(), 2u) << code;
        for (int slot : {0, 1}) {
            engine::Node* cell = YUUtils::FindGameObject(store->GetNode(), "ProductGroup_" + std::to_string(slot));
            auto* label = cell ? YUUtils::FindComponent<engine::UILabel>(cell, "Label_Bonus_Count") : nullptr;
            ASSERT_NE(label, nullptr) << code << slot;
            const std::string& text = label->Text();
            EXPECT_NE(text.find("00"), std::string::npos) << code << slot;
            // The count before the bonus is grouped as the count above the pill is.
            EXPECT_NE(text.find(slot == 0 ? "1,200" : "2,500"), std::string::npos) << code << ": " << text;
            const int written = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            EXPECT_EQ(written, 2) << code << ": " << text;
            EXPECT_EQ(label->LineCount(), written) << code << ": " << text;
            EXPECT_GE(label->PrintedScale(), 0.85f) << code << ": " << text;
            // The pile of gems stands clear of the red tag above it and of the pill beside it.
            auto box = [&](const char* name) {
                engine::Node* n = YUUtils::FindGameObject(cell, name);
                auto* w = n ? n->GetComponent<engine::UIWidget>() : nullptr;
                EXPECT_TRUE(w && n->ActiveSelf()) << name;
                const engine::Vec2 at = n ? engine::Vec2(n->LocalPosition()) : engine::Vec2(0, 0);
                const engine::Vec2 half = w ? w->Size() / 2.0f : engine::Vec2(0, 0);
                return engine::Rect{at.x - half.x, at.y - half.y, 2 * half.x, 2 * half.y};
            };
            const engine::Rect pile = box("Sprite_Product"), tag = box("Bonus_Rate"), pill = box("Bonus_Count");
            EXPECT_LE(pile.y + pile.height, tag.y - 2) << code << slot;
            EXPECT_LE(pile.x + pile.width, pill.x - 4) << code << slot;
        }
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
    store->OnCloseUINow();
    NetworkControl::RemoveCachedMessage<Velmor::Event::GemBonusEvent_NotiPush>();
    ASSERT_TRUE(RunUntil([] { return UIGemStore::instance == nullptr; }));
}

}  // namespace
