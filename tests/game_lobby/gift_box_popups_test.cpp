// The gift-box result popup and the reward-info popup over their real templates: the box
// opening before the rows, the rows one after another, the confirm button only at the end,
// the tournament's ranking in place of a box, and the ten steps laid out in their zigzag.

#include <algorithm>
#include <map>

#include "content/Event.pb.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_gift_box_popups.h"
#include "game/lobby/ui_main_status_gift_box.h"
#include "game/ui/screens.h"
#include "stage_screen_fixture.h"

namespace {
namespace ev = Velmor::Event;

class GiftBoxPopups : public StageScreenTest {
protected:
    UIGiftBoxEventResultPopup* OpenResult(UIGiftBoxEventResultPopup::BoxType type, int rewards) {
        UIBase* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GiftBoxEventResultPopup",
                                                        E_UI_CREATE_MODE_ADDITIVE, false, false);
        auto* popup = dynamic_cast<UIGiftBoxEventResultPopup*>(ui);
        if (!popup) return nullptr;
        popup->SetBoxType(type);
        for (int i = 0; i < rewards; ++i) {
            Velmor::Struct::Reward& r = popup->rewards.emplace_back();
            r.set_itemtype(Velmor::Enum::GEM_ITEM);
            r.set_itemqty(5 * (i + 1));
        }
        popup->PlayAnimation();
        return popup;
    }
    // The rows a player sees under the grid (active and not yet wholly transparent), the
    // template aside.
    static bool Seen(engine::Node* row) {
        auto* widget = row->GetComponent<engine::UIWidget>();
        return row->ActiveSelf() && (!widget || widget->Alpha() > 0);
    }
    static int ShownRows(UIBase* popup) {
        engine::Node* grid = popup->GetControl("RewardGrid");
        int shown = 0;
        for (size_t i = 0; i < grid->ChildCount(); ++i)
            shown += grid->Child(i)->Name() != "Reward (1)" && Seen(grid->Child(i)) ? 1 : 0;
        return shown;
    }
    static std::string Sprite(UIBase* popup, const char* name) {
        return popup->GetControl(name)->GetComponent<engine::UISprite>()->SpriteName();
    }
};

TEST_F(GiftBoxPopups, TheBoxOpensBeforeItsRowsAndTheConfirmComesLast) {
    // The closed and the open box are pictures of their own sizes; each is drawn at its own.
    AddSizedSprites({{"icon_140_giftBox_stage_big", 120, 110}, {"icon_140_giftBox_stage_big_open", 140, 150}});
    auto* popup = OpenResult(UIGiftBoxEventResultPopup::StageBox, 3);
    ASSERT_TRUE(popup);
    // Laid out: the box closed, nothing revealed, no way to close it yet.
    EXPECT_EQ(Sprite(popup, "SpriteGiftBox"), "icon_140_giftBox_stage_big");
    EXPECT_EQ(SpriteSize(popup->GetControl("SpriteGiftBox")), engine::Vec2(120, 110));
    EXPECT_FALSE(Shown(popup, "RewardGrid"));
    EXPECT_FALSE(Shown(popup, "Button_Confirm"));
    BackKey();
    EXPECT_EQ(UIGiftBoxEventResultPopup::instance, popup);
    // Frame by frame: the box opens before any row, the rows come one after another, each
    // where it stays, and the confirm button only once all three stand.
    std::vector<int> seen;
    std::map<std::string, float> firstX;
    engine::Node* grid = popup->GetControl("RewardGrid");
    for (int frame = 0; frame < 600 && !Shown(popup, "Button_Confirm"); ++frame) {
        Frames(1);
        const int rows = Shown(popup, "RewardGrid") ? ShownRows(popup) : 0;
        if (rows > 0) EXPECT_EQ(Sprite(popup, "SpriteGiftBox"), "icon_140_giftBox_stage_big_open");
        if (rows > 0 && (seen.empty() || seen.back() != rows)) seen.push_back(rows);
        for (size_t i = 0; rows > 0 && i < grid->ChildCount(); ++i)
            if (Seen(grid->Child(i))) firstX.emplace(grid->Child(i)->Name(), grid->Child(i)->LocalPosition().x);
    }
    ASSERT_TRUE(Shown(popup, "Button_Confirm"));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(firstX.size(), 3u);
    for (const auto& [name, x] : firstX) EXPECT_EQ(grid->Find(name)->LocalPosition().x, x) << name;
    EXPECT_LT(grid->Find("Reward_1")->LocalPosition().x, grid->Find("Reward_3")->LocalPosition().x);
    EXPECT_EQ(SpriteSize(popup->GetControl("SpriteGiftBox")), engine::Vec2(140, 150));
    EXPECT_FALSE(popup->GetControl("Reward (1)")->ActiveSelf());
    EXPECT_EQ(Text(popup, "Label_No_Reward"), "");
    bool closed = false;
    popup->onClose = [&] { closed = true; };
    Frames(8);
    ASSERT_TRUE(Tap(popup, "Button_Confirm"));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(UIGiftBoxEventResultPopup::instance);
}

TEST_F(GiftBoxPopups, ItemPacksFollowTheRewardsAndTheFirstTakesTheRowTemplate) {
    UIBase* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GiftBoxEventResultPopup",
                                                    E_UI_CREATE_MODE_ADDITIVE, false, false);
    auto* popup = dynamic_cast<UIGiftBoxEventResultPopup*>(ui);
    ASSERT_TRUE(popup);
    popup->SetBoxType(UIGiftBoxEventResultPopup::Comeback);
    Velmor::Struct::Reward& reward = popup->rewards.emplace_back();
    reward.set_itemtype(Velmor::Enum::GEM_ITEM);
    reward.set_itemqty(5);
    for (int qty : {7, 9}) {
        Velmor::Struct::ItemPack& pack = popup->itemPacks.emplace_back();
        pack.set_itemtype(Velmor::Enum::GEM_ITEM);
        pack.set_itemqty(qty);
    }
    popup->PlayAnimation();
    // The order the rows are revealed in, each by the count it shows.
    std::vector<std::string> revealed;
    engine::Node* grid = popup->GetControl("RewardGrid");
    for (int frame = 0; frame < 600 && !Shown(popup, "Button_Confirm"); ++frame) {
        Frames(1);
        for (size_t i = 0; i < grid->ChildCount(); ++i) {
            engine::Node* row = grid->Child(i);
            std::string count = row->FindDeep("Label_RewardCount")->GetComponent<engine::UILabel>()->Text();
            if (Shown(popup, "RewardGrid") && row->ActiveSelf() &&
                std::find(revealed.begin(), revealed.end(), count) == revealed.end())
                revealed.push_back(count);
        }
    }
    ASSERT_TRUE(Shown(popup, "Button_Confirm"));
    EXPECT_TRUE(Shown(popup, "Aura"));
    EXPECT_EQ(revealed, (std::vector<std::string>{"x5", "x7", "x9"}));
    EXPECT_TRUE(popup->GetControl("Reward (1)")->ActiveSelf());
    EXPECT_EQ(grid->ChildCount(), 3u);
}

// The bar's boxes open in place; the medal shop's lucky box, opened by name, pops up.
TEST_F(GiftBoxPopups, OnlyABoxOpenedFromElsewherePopsUp) {
    std::vector<Velmor::Struct::Reward> rewards(1);
    rewards[0].set_itemtype(Velmor::Enum::GEM_ITEM);
    rewards[0].set_itemqty(3);
    UIMainStatus_GiftBoxEvent::CreateResultPopup(UIGiftBoxEventResultPopup::StageBox, rewards);
    ASSERT_TRUE(UIGiftBoxEventResultPopup::instance);
    EXPECT_FALSE(UIGiftBoxEventResultPopup::instance->m_bDoPopupAni);
    UIGiftBoxEventResultPopup::instance->OnCloseUINow();
    Frames(2);
    Screens::Request box;
    box.item = UIGiftBoxEventResultPopup::PankoroBox;
    box.rewards = std::make_shared<std::vector<Velmor::Struct::Reward>>(rewards);
    ASSERT_TRUE(Screens::Open("UI_GiftBoxEventResultPopup", box));
    ASSERT_TRUE(UIGiftBoxEventResultPopup::instance);
    EXPECT_TRUE(UIGiftBoxEventResultPopup::instance->m_bDoPopupAni);
    EXPECT_EQ(UIGiftBoxEventResultPopup::instance->boxType(), UIGiftBoxEventResultPopup::PankoroBox);
}

TEST_F(GiftBoxPopups, TheTournamentShowsItsRankingAndNoBox) {
    auto* popup = OpenResult(UIGiftBoxEventResultPopup::StarTournament, 0);
    ASSERT_TRUE(popup);
    popup->SetRanking(2);
    Frames(2);
    EXPECT_FALSE(Shown(popup, "SpriteGiftBox"));
    EXPECT_TRUE(Shown(popup, "SpriteRanking"));
    EXPECT_FALSE(Shown(popup, "Aura"));
    EXPECT_NE(Text(popup, "Label_Ranking").find('2'), std::string::npos);
    // No box to open and nothing to reveal: the confirm comes within a few frames.
    Frames(12);
    EXPECT_TRUE(Shown(popup, "Button_Confirm"));
    EXPECT_FALSE(Text(popup, "Label_No_Reward").empty());
}

// The box's rewards are owned before the popup opens: with no clear screen still flying its
// amounts in, the bar shows every owned count at once.
TEST_F(GiftBoxPopups, OpeningShowsTheOwnedCountsOnTheBar) {
    auto* user = UserDataManager::instance();
    ASSERT_TRUE(user);
    user->SetGNBDisplayUpdate(false);
    user->AddMoney(E_PRICE_TYPE_GEM, 40);
    user->AddMoney(E_PRICE_TYPE_PANKOROMEDAL, 25);
    ASSERT_NE(user->GetGemDisplayCount(), static_cast<int>(user->GetMoney(E_PRICE_TYPE_GEM)));
    ASSERT_TRUE(OpenResult(UIGiftBoxEventResultPopup::StarBox, 1));
    EXPECT_EQ(user->GetGemDisplayCount(), static_cast<int>(user->GetMoney(E_PRICE_TYPE_GEM)));
    EXPECT_EQ(user->GetPankoroMedalDisplayCount(), static_cast<int>(user->GetMoney(E_PRICE_TYPE_PANKOROMEDAL)));
    user->SetGNBDisplayUpdate(true);
}

TEST_F(GiftBoxPopups, StepsSentOutOfOrderFillTheFirstRowLeftToRightAndTheSecondBack) {
    UIBase* ui =
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GiftBoxRewardInfoPopup", E_UI_CREATE_MODE_ADDITIVE);
    auto* popup = dynamic_cast<UI_GiftBoxRewardInfoPopup*>(ui);
    ASSERT_TRUE(popup);
    ev::StageGiftBoxEvent_GetRewardInfosRes res;
    for (int step : {10, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        auto* info = res.add_rewardinfos();
        info->set_step(step);
        auto* reward = info->add_reward();
        reward->set_itemtype(Velmor::Enum::GEM_ITEM);
        reward->set_itemqty(step);
    }
    popup->SetInfo(res);
    engine::Node* grid = popup->GetControl("Anchor_Reward");
    std::vector<std::string> order;
    for (size_t i = 0; i < grid->ChildCount(); ++i)
        if (grid->Child(i)->ActiveSelf()) order.push_back(grid->Child(i)->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Reward_Group_0", "Reward_Group_1", "Reward_Group_2", "Reward_Group_3",
                                               "Reward_Group_4", "Reward_Group_9", "Reward_Group_8", "Reward_Group_7",
                                               "Reward_Group_6", "Reward_Group_5"}));
    auto count = [&](int group) {
        engine::Node* cell = grid->FindDeep(engine::Format("Reward_Group_{0}", group))->FindDeep("Reward_1");
        return cell->FindDeep("Label_RewardCount")->GetComponent<engine::UILabel>()->Text();
    };
    EXPECT_EQ(count(0), "x1");
    EXPECT_EQ(count(9), "x10");
}

// A chain shorter than ten leaves its last groups empty, and a step with one reward leaves its
// second place empty: no placeholder stands where no reward is.
TEST_F(GiftBoxPopups, GroupsAndPlacesWithoutARewardShowNone) {
    UIBase* ui =
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GiftBoxRewardInfoPopup", E_UI_CREATE_MODE_ADDITIVE);
    auto* popup = dynamic_cast<UI_GiftBoxRewardInfoPopup*>(ui);
    ASSERT_TRUE(popup);
    ev::StarGiftBoxEvent_GetRewardInfosRes res;
    for (int step : {2, 1}) {
        auto* info = res.add_rewardinfos();
        info->set_step(step);
        for (int r = 0; r < step; ++r) {
            auto* reward = info->add_reward();
            reward->set_itemtype(Velmor::Enum::GEM_ITEM);
            reward->set_itemqty(step * 10 + r);
        }
    }
    popup->SetInfo(res);
    engine::Node* grid = popup->GetControl("Anchor_Reward");
    auto place = [&](int group, int k) {
        return grid->FindDeep(engine::Format("Reward_Group_{0}", group))->FindDeep(engine::Format("Reward_{0}", k));
    };
    const struct {
        int group, place;
        bool shown;
    } cases[] = {{0, 1, true}, {0, 2, false}, {1, 1, true}, {1, 2, true}, {2, 1, false}, {9, 2, false}};
    for (const auto& c : cases) {
        engine::Node* cell = place(c.group, c.place);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->ActiveSelf(), c.shown) << "group " << c.group << " place " << c.place;
    }
    EXPECT_EQ(place(1, 2)->FindDeep("Label_RewardCount")->GetComponent<engine::UILabel>()->Text(), "x21");
}

}  // namespace
