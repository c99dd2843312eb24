// The step packages' step display, on their real templates and master rows: the first step
// tells of the next buy, the later ones do not, and a package of gems and a character (the
// first Mecklo and new-year's-day steps) or another item shows that one's entry, with its
// skill line for a character, the first entry and the plus moved beside it where the member
// moves them.

#include "game/store/packages/ui_step_package.h"

#include <array>

#include "engine/content/asset_library.h"
#include "engine/ui/widget.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/store/purchase/purchase_terms.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

// The screens read the package contents from the packed master image, as after a login.
class StepPackageTest : public StageScreenTest {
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

TEST_F(StepPackageTest, TheStepDisplayFollowsTheServersStep) {
    constexpr float kRowGap = 2;  // design pixels between two boxes of the column
    const struct {
        const char* screen;
        const char* packages[2];  // steps 1 and 2
        bool moves;
        bool firstHasCharacter;  // the first step's gems come with a character
        engine::Vec2 plus;       // "Sprite_Plus" beside an item other than a character
        engine::Vec2 plusCharacter;
        const char* skillKey;  // the character's skill line
    } kMembers[] = {
        {"UI_ZapronPackage", {"qzmvta_p1_21", "qzmvta_p1_22"}, false, false, {}, {}, nullptr},
        {"UI_MeckloPackage",
         {"qzmvta_p1_33", "qzmvta_p1_34"},
         true,
         true,
         {0.2f, 55},
         {-51.3f, 55},
         "text_package_skillname"},
        {"UI_NewYearDayPackageEvent",
         {"qzmvta_p1_29", "qzmvta_p1_30"},
         true,
         true,
         {0.2f, -25.9f},
         {-27.2f, -32.5f},
         "text_package_new_year_day_main_7"},
    };
    ASSERT_NE(SQLiteDataManager::instance().GetMasterData<ProductpackagedataMaster>(), nullptr);
    for (const auto& m : kMembers) {
        SCOPED_TRACE(m.screen);
        const StepPackageMember* member = UIStepPackage::MemberOfScreen(m.screen);
        ASSERT_NE(member, nullptr);
        for (int step = 1; step <= 2; ++step) {
            auto* screen = dynamic_cast<UIStepPackage*>(
                UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, m.screen, E_UI_CREATE_MODE_ADDITIVE, true, false));
            ASSERT_NE(screen, nullptr);
            engine::Node* root = screen->GetNode();
            engine::Node* first = YUUtils::FindGameObject(root, "Item_Pack_1");
            engine::Node* plus = YUUtils::FindGameObject(root, "Sprite_Plus");
            const engine::Vec3 firstBefore = first ? first->LocalPosition() : engine::Vec3();
            const engine::Vec3 plusBefore = plus ? plus->LocalPosition() : engine::Vec3();
            screen->SetInfo(step, m.packages[step - 1], 60'000);
            EXPECT_EQ(screen->packageId(), m.packages[step - 1]);
            EXPECT_EQ(Text(screen, "Label_BuyCount"), YUUtils::GetTextFormat(member->buyCountKey, step));
            EXPECT_EQ(Text(screen, "Label_Desc"),
                      YUUtils::GetText(step == 1 ? member->firstDescKey : member->laterDescKey));
            engine::Node* next = YUUtils::FindGameObject(root, "NextBuyInfo");
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->ActiveSelf(), step == 1) << step;
            if (step == 1) {
                // Under the items, the next buy's line, the time strip, the one-purchase line
                // and the buy button stand one under the other with a gap between each two.
                const char* kColumn[] = {"Sprite_Slot", "Label_NextBuyInfo", "PeriodBack", "Label_Info", "Button_Buy"};
                float above = 0;
                for (const char* name : kColumn) {
                    engine::Node* node = YUUtils::FindGameObject(root, name);
                    auto* box = node ? node->GetComponent<engine::UIWidget>() : nullptr;
                    ASSERT_NE(box, nullptr) << name;
                    float y = 0;
                    for (engine::Node* n = node; n && n != root; n = n->Parent()) y += n->LocalPosition().y;
                    if (name != kColumn[0]) EXPECT_GE(above - (y + box->Height() * 0.5f), kRowGap) << name;
                    above = y - box->Height() * 0.5f;
                }
                // The two purchase-terms pills stand on the popup's face, above its lower rim,
                // and clear of the buy button and of the odds button.
                constexpr float kRim = 16;  // design pixels of the card's rim and shadow
                auto rectOf = [root](const char* name) {
                    engine::Node* node = YUUtils::FindGameObject(root, name);
                    auto* box = node ? node->GetComponent<engine::UIWidget>() : nullptr;
                    engine::Vec2 at{};
                    for (engine::Node* n = node; n && n != root; n = n->Parent())
                        at = {at.x + n->LocalPosition().x, at.y + n->LocalPosition().y};
                    const engine::Vec2 half =
                        box ? engine::Vec2{box->Width() * 0.5f, box->Height() * 0.5f} : engine::Vec2{};
                    return std::array<float, 4>{at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
                };
                engine::Node* frameNode = root->Find("Background");
                auto* frame = frameNode ? frameNode->GetComponent<engine::UIWidget>() : nullptr;
                ASSERT_NE(frame, nullptr);
                const float popupBottom = -frame->Height() * 0.5f;
                for (const char* pill : {PurchaseTerms::kFundsButton, PurchaseTerms::kTradeButton}) {
                    SCOPED_TRACE(pill);
                    ASSERT_NE(YUUtils::FindGameObject(root, pill), nullptr);
                    const auto p = rectOf(pill);
                    EXPECT_GE(p[1], popupBottom + kRim);
                    for (const char* other : {"Button_Buy", "Button_Percentage"}) {
                        if (!YUUtils::FindGameObject(root, other)) continue;
                        const auto o = rectOf(other);
                        const bool apart = p[2] <= o[0] || o[2] <= p[0] || p[3] <= o[1] || o[3] <= p[1];
                        EXPECT_TRUE(apart) << other;
                    }
                }
            }
            // Gems with a character, or with one item of another kind: that one's entry shows,
            // the other's goes, and the gems and the plus stand beside the one shown.
            const bool withCharacter = step == 1 && m.firstHasCharacter;
            engine::Node* character = YUUtils::FindGameObject(root, "Item_Pack_2");
            engine::Node* item = YUUtils::FindGameObject(root, "Item_Pack_3");
            ASSERT_TRUE(character && item && first);
            EXPECT_EQ(character->ActiveSelf(), withCharacter) << step;
            EXPECT_EQ(item->ActiveSelf(), !withCharacter) << step;
            if (withCharacter) {
                // The character is named, with the caption "Skill" beside its skill's line.
                EXPECT_FALSE(Text(screen, "Label_Character_Name").empty());
                EXPECT_EQ(Text(screen, "Label_Character_Skill"), YUUtils::GetText("text_shop_new_year_day_2"));
                EXPECT_EQ(Text(screen, "Label_Skill"), YUUtils::GetText(m.skillKey));
            }
            if (m.moves) {
                EXPECT_FLOAT_EQ(first->LocalPosition().x, withCharacter ? -144.2f : -137.5f);
                EXPECT_FLOAT_EQ(first->LocalPosition().y, withCharacter ? -16.9f : -4.1f);
                ASSERT_NE(plus, nullptr);
                const engine::Vec2 at = withCharacter ? m.plusCharacter : m.plus;
                EXPECT_FLOAT_EQ(plus->LocalPosition().x, at.x);
                EXPECT_FLOAT_EQ(plus->LocalPosition().y, at.y);
            } else {
                EXPECT_EQ(first->LocalPosition(), firstBefore);
                if (plus) EXPECT_EQ(plus->LocalPosition(), plusBefore);
            }
            // On the screen the plus stands in the gap between the two boxes shown, clear of
            // both, at about the gems' height.
            if (plus) {
                engine::Node* shown = withCharacter ? character : item;
                auto at = [root](engine::Node* node) {
                    engine::Vec2 p(0, 0);
                    for (engine::Node* n = node; n && n != root; n = n->Parent())
                        p += engine::Vec2(n->LocalPosition().x, n->LocalPosition().y);
                    return p;
                };
                auto halfWidth = [](engine::Node* box) {
                    engine::Node* slot = YUUtils::FindGameObject(box, "Sprite_Slot");
                    auto* widget = slot ? slot->GetComponent<engine::UIWidget>() : nullptr;
                    return widget ? widget->Width() * 0.5f : 0.0f;
                };
                auto* glyph = plus->GetComponent<engine::UIWidget>();
                const float glyphHalf = glyph ? glyph->Width() * 0.5f : 0;
                const engine::Vec2 p = at(plus), gems = at(first), other = at(shown);
                EXPECT_GE(p.x - glyphHalf, gems.x + halfWidth(first)) << step;
                EXPECT_LE(p.x + glyphHalf, other.x - halfWidth(shown)) << step;
                EXPECT_NEAR(p.y, gems.y, 40) << step;
            }
            screen->OnCloseUINow();
            Frames(2);
        }
    }
}

}  // namespace
