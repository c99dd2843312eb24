// The ranking board's rows over the real templates: what a row offers the player, on the own
// row and on another player's.

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/ui_ranking_list.h"
#include "game/ui/vx_scroll_view.h"
#include "game/ui/yu_utils.h"
#include "stage_screen_fixture.h"

namespace {

class RankingRows : public StageScreenTest {
protected:
    UIRankingList* Open() {
        UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RankingList", E_UI_CREATE_MODE_ADDITIVE);
        if (!Idle()) return nullptr;
        Frames(10);
        return UIRankingList::instance;
    }
    // The board's first row, on the stage tab.
    UIRankingListItem* FirstRow() {
        UIRankingList* screen = Open();
        if (!screen) return nullptr;
        auto rows = screen->GetNode()->GetComponentsInChildren<UIRankingListItem>();
        return rows.empty() ? nullptr : rows.front();
    }
};

class ShortRanking : public RankingRows {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5},
                       "tutorials": ["E_TUTORIAL_LOBBY_RANKING"]},
            "friends": [{"userKey": "friend-1", "name": "Pia", "stage": 40}]})";
    }
};

class LongRanking : public RankingRows {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5},
                       "tutorials": ["E_TUTORIAL_LOBBY_RANKING"]},
            "friends": [{"userKey": "friend-1", "name": "Pia", "stage": 90},
                        {"userKey": "friend-2", "name": "Olli", "stage": 80},
                        {"userKey": "friend-3", "name": "Juno", "stage": 70},
                        {"userKey": "friend-4", "name": "Ro", "stage": 60},
                        {"userKey": "friend-5", "name": "Ilse", "stage": 50},
                        {"userKey": "friend-6", "name": "Tam", "stage": 40}]})";
    }
};

// With a tree gift standing, every row the server does not name as holding no gift shows its
// mark, the player's own row too; the own row offers no visit and no heart to send, and a
// row named in the list shows no mark.
TEST_F(RankingRows, TheOwnRowOffersNoVisitAndNoHeartButShowsTheTreeGift) {
    UIRankingListItem* first = FirstRow();
    ASSERT_TRUE(first);
    engine::Node* node = first->GetNode();
    auto shown = [node](const char* name) {
        engine::Node* part = node->FindDeep(name, true);
        return part && part->ActiveInHierarchy();
    };
    UserDataManager::instance()->heartTreeGiftType = Velmor::Enum::HP_GIFT;
    RankingListInfo row;
    row.nRank = 2;
    row.nScore = 3;
    row.userNick = "Ann";
    row.userKey = "f-ann";
    first->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
    EXPECT_FALSE(shown("Sprite_MyRank"));
    EXPECT_TRUE(shown("Sprite_HeartTreeGift"));
    EXPECT_TRUE(shown("Button_SendHeart"));

    row.userKey = PlatformManager::instance().userKey();
    first->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
    EXPECT_TRUE(shown("Sprite_MyRank"));
    EXPECT_TRUE(shown("Sprite_HeartTreeGift"));
    EXPECT_FALSE(shown("Button_SendHeart"));
    EXPECT_FALSE(shown("Button_VisitHome"));

    row.noHeartTreeGiftUser = true;
    first->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
    EXPECT_FALSE(shown("Sprite_HeartTreeGift"));
}

// The decoration points stand where the stage would, under the name and clear of the badge,
// with and without a title tag.
TEST_F(RankingRows, TheDecorationPointsStartWhereTheStageDoesClearOfTheBadge) {
    UIRankingListItem* first = FirstRow();
    ASSERT_TRUE(first);
    engine::Node* node = first->GetNode();
    // Edges in the screen's pixels: the world frame is scaled to the view.
    auto corners = [node](const char* name) {
        auto* widget = node->FindDeep(name, true)->GetComponent<engine::UIWidget>();
        auto c = widget->WorldCorners();
        const float pixel = (c[1].x - c[0].x) / widget->Width();
        return std::pair{c[0].x / pixel, c[1].x / pixel};
    };
    auto left = [&](const char* name) { return corners(name).first; };
    auto right = [&](const char* name) { return corners(name).second; };
    RankingListInfo row;
    row.nRank = 5;
    row.nScore = 40;
    row.userNick = "Ann";
    row.userKey = "f-ann";
    for (int title : {0, 1}) {
        row.titleTag = title;
        first->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
        const float stage = left("Label_Stage");
        first->SetUserInfo(row, E_FRIENDSLIST_TAB_DECO_POINT);
        SCOPED_TRACE(title);
        EXPECT_NEAR(left("Label_Deco"), stage, 1.0f);
        EXPECT_GT(left("Label_Deco"), right("Sprite_Badge"));
        EXPECT_GT(stage, right("Sprite_Badge"));
    }
}

// A row's score reads "Stage n" or "DecoPoint n" in every language; an NPC's row shows none.
TEST_F(RankingRows, TheScoreReadsTheSameInEveryLanguage) {
    UIRankingListItem* first = FirstRow();
    ASSERT_TRUE(first);
    engine::Node* node = first->GetNode();
    auto text = [node](const char* name) {
        return node->FindDeep(name, true)->GetComponent<engine::UILabel>()->Text();
    };
    RankingListInfo row;
    row.nRank = 5;
    row.nScore = 40;
    row.userNick = "Ann";
    row.userKey = "f-ann";
    for (const char* language : {"EN", "KR", "JP", "TW"}) {
        ScopedLanguage scoped(language);
        SCOPED_TRACE(language);
        first->SetUserInfo(row, E_FRIENDSLIST_TAB_STAGE);
        EXPECT_EQ(text("Label_Stage"), "Stage 40");
        first->SetUserInfo(row, E_FRIENDSLIST_TAB_DECO_POINT);
        EXPECT_EQ(text("Label_Deco"), "DecoPoint 40");
    }
    RankingListInfo npc = row;
    npc.userKey = "NPC_CLOUD_ROBOT";
    first->SetUserInfo(npc, E_FRIENDSLIST_TAB_DECO_POINT);
    EXPECT_EQ(text("Label_Deco"), "");
}

// The frame and medal go by the place, an NPC's too: behind a single friend the two NPCs stand
// second and third with the silver and bronze medals; below the podium an NPC reads "-".
TEST_F(RankingRows, AnNpcRowTakesThePodiumOfItsPlace) {
    UIRankingListItem* first = FirstRow();
    ASSERT_TRUE(first);
    engine::Node* node = first->GetNode();
    auto shown = [node](const char* name) {
        engine::Node* part = node->FindDeep(name, true);
        return part && part->ActiveInHierarchy();
    };
    auto sprite = [node](const char* name) {
        engine::Node* part = node->FindDeep(name, true);
        auto* s = part ? part->GetComponent<engine::UISprite>() : nullptr;
        return s ? s->SpriteName() : std::string();
    };
    struct Case {
        int rank;
        const char* icon;  // none: the rank label reads "-"
        const char* frame;
    };
    RankingListInfo npc;
    npc.userKey = "NPC_ZIBZIB_CAT";
    for (const Case& c : {Case{2, "icon_ranking_silver", "frm_ranking_silver"},
                          Case{3, "icon_ranking_bronze", "frm_ranking_bronze"}, Case{7, nullptr, "frm_cell_gray"}}) {
        SCOPED_TRACE(c.rank);
        npc.nRank = c.rank;
        first->SetUserInfo(npc, E_FRIENDSLIST_TAB_STAGE);
        EXPECT_EQ(shown("Sprite_RankIcon"), c.icon != nullptr);
        EXPECT_EQ(shown("Label_Rank"), c.icon == nullptr);
        if (c.icon) EXPECT_EQ(sprite("Sprite_RankIcon"), c.icon);
        EXPECT_EQ(sprite("Button_Row"), c.frame);
        EXPECT_EQ(node->FindDeep("Label_Rank", true)->GetComponent<engine::UILabel>()->Text(), "-");
        EXPECT_FALSE(shown("Sprite_Badge"));
        EXPECT_FALSE(shown("Button_SendHeart"));
    }
}

// The title table holds one title, so that a row naming it draws its tag.
class TitledRankingRows : public RankingRows {
protected:
    static constexpr int kTitle = 70000001;
    void SetUp() override {
        RankingRows::SetUp();
        auto& masters = SQLiteDataManager::instance();
        auto* titles = masters.GetMasterData<TitledataMaster>();
        if (!titles) titles = masters.RegistMasterData<TitledataMaster>();
        auto row = std::make_shared<TitledataSQLData>();
        row->id = kTitle;
        row->bonusdeco_name = "text_title_tag_puzzler";
        row->spritetag_name = "title_tag_pink";
        titles->GetDataList().Set(kTitle, row);
    }
    void TearDown() override {
        RankingRows::TearDown();
        SQLiteDataManager::instance().UnInit();
    }
};

// The name, the score and the title tag stand inside the row's frame, with and without a tag,
// on both boards: the words clear of the frame's rim (a score drawn over the lower edge reads
// as cut); the tag within the frame, naming its title, clear of the score and of the heart.
TEST_F(TitledRankingRows, NameScoreAndTitleStayInsideTheRow) {
    UIRankingListItem* first = FirstRow();
    ASSERT_TRUE(first);
    engine::Node* node = first->GetNode();
    auto* frame = node->FindDeep("Button_Row", true)->GetComponent<engine::UIWidget>();
    auto corners = frame->WorldCorners();
    const auto [frameLow, frameHigh] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    const float unit = (frameHigh - frameLow) / frame->Height();  // world per layout unit
    constexpr float kRim = 4;                                     // the frame's painted rim
    // The rows' heights in layout units from the frame's middle.
    auto middle = [&](engine::UIWidget* w) {
        auto c = w->WorldCorners();
        auto [low, high] = std::minmax({c[0].y, c[1].y, c[2].y, c[3].y});
        return ((low + high) / 2 - (frameLow + frameHigh) / 2) / unit;
    };
    const float half = frame->Height() / 2;
    RankingListInfo row;
    row.nRank = 5;
    row.nScore = 40;
    row.userNick = "Ann";
    row.userKey = "f-ann";
    auto across = [](engine::UIWidget* w, float width) {
        auto c = w->WorldCorners();
        const float pixel = (c[1].x - c[0].x) / w->Width();
        return std::pair{c[0].x / pixel, c[0].x / pixel + width};
    };
    // The row is drawn untitled again after its titled turn, as a recycled row is.
    for (int title : {0, kTitle, 0})
        for (E_FRIENDSLIST_TAB tab : {E_FRIENDSLIST_TAB_STAGE, E_FRIENDSLIST_TAB_DECO_POINT}) {
            row.titleTag = title;
            first->SetUserInfo(row, tab);
            SCOPED_TRACE(testing::Message() << "title " << title << " tab " << tab);
            // A title lowers the name block and the decoration points onto the tag's line.
            const bool titled = title == kTitle;
            EXPECT_EQ(node->FindDeep("NameBlock", true)->LocalPosition().y, titled ? -11.0f : 0.0f);
            EXPECT_EQ(node->FindDeep("Label_Deco", true)->LocalPosition().y, titled ? -40.0f : -33.0f);
            for (const char* name : {"Label_Name", tab == E_FRIENDSLIST_TAB_STAGE ? "Label_Stage" : "Label_Deco"}) {
                auto* label = node->FindDeep(name, true)->GetComponent<engine::UILabel>();
                ASSERT_TRUE(label);
                const float words = label->PrintedSize().y / 2;
                EXPECT_GE(middle(label) - words, -half + kRim) << name;
                EXPECT_LE(middle(label) + words, half - kRim) << name;
            }
            engine::Node* tag = node->FindDeep("Sprite_TitleTag", true);
            ASSERT_EQ(tag->ActiveSelf(), title == kTitle);
            if (title != kTitle) continue;
            auto* sprite = tag->GetComponent<engine::UIWidget>();
            EXPECT_LE(middle(sprite) + sprite->Height() / 2, half + 0.01f) << "Sprite_TitleTag";
            EXPECT_GE(middle(sprite) - sprite->Height() / 2, -half - 0.01f) << "Sprite_TitleTag";
            auto* name = tag->FindDeep("Label_TitleTag", true)->GetComponent<engine::UILabel>();
            EXPECT_EQ(name->Text(), YUUtils::GetText("text_title_tag_puzzler"));
            EXPECT_NE(name->Text(), "text_title_tag_puzzler");
            auto* score = node->FindDeep(tab == E_FRIENDSLIST_TAB_STAGE ? "Label_Stage" : "Label_Deco", true)
                              ->GetComponent<engine::UILabel>();
            auto* heart = node->FindDeep("Sprite_HeartTreeGift", true)->GetComponent<engine::UIWidget>();
            const auto [tagLeft, tagRight] = across(sprite, sprite->Width());
            EXPECT_GT(tagLeft, across(score, score->PrintedSize().x).second) << "over the score";
            EXPECT_LT(tagRight, across(heart, 0).first) << "over the heart";
        }
}

// Each tab's description stands over its group, the badge tab's too, and the badge group keeps
// its own line on what raises the badge; a board's tab hides that line with its group.
TEST_F(ShortRanking, EveryTabShowsItsDescriptionAndTheBadgeTabItsOwnLine) {
    UIRankingList* screen = Open();
    ASSERT_TRUE(screen);
    auto label = [screen](const char* name) -> engine::UILabel* {
        engine::Node* node = screen->GetControl(name);
        return node && node->ActiveInHierarchy() ? node->GetComponent<engine::UILabel>() : nullptr;
    };
    struct Case {
        E_FRIENDSLIST_TAB tab;
        const char* desc;
        bool badgeLine;
    };
    for (const Case& c : {Case{E_FRIENDSLIST_TAB_BADGE, "text_rank_page_20", true},
                          Case{E_FRIENDSLIST_TAB_DECO_POINT, "text_rank_page_02", false},
                          Case{E_FRIENDSLIST_TAB_STAGE, "text_rank_page_04", false}}) {
        SCOPED_TRACE(c.desc);
        screen->SetTab(c.tab);
        ASSERT_TRUE(Idle());
        engine::UILabel* desc = label("Label_RankDesc");
        ASSERT_TRUE(desc);
        EXPECT_EQ(desc->Text(), YUUtils::GetText(c.desc));
        engine::UILabel* badge = label("Label_BadgeDesc");
        EXPECT_EQ(badge != nullptr, c.badgeLine);
        if (badge) EXPECT_EQ(badge->Text(), YUUtils::GetText("text_rank_page_07"));
    }
}

// A board of a few rows fits its view and opens at the top; the lesson's pointing at a row
// near its end still brings that row up, two rows below the first shown, and pointing at a row
// above the view brings the view back down to it.
TEST_F(ShortRanking, TheLessonsRowComesUpEvenInAListShorterThanTheView) {
    UIRankingList* screen = Open();
    ASSERT_TRUE(screen);
    auto* view = screen->GetControl("RankingList")->GetComponent<VXUIScrollView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->IsLessThanRegion()) << screen->GetListCount() << " rows";
    EXPECT_EQ(view->GetCurrentItemIndex(), 0);
    // Redrawn by the reply, the list still lies over its background: its top row does not ride
    // over the frame's upper edge.
    auto* background = screen->GetControl("Sprite_ListBG")->GetComponent<engine::UIWidget>();
    engine::Node* top = screen->GetFriendListItem(screen->rows().front().userKey);
    auto* row = top ? top->GetComponent<engine::UIWidget>() : nullptr;
    ASSERT_TRUE(background && row);
    // Lower and upper edges in the widgets' own units.
    auto edges = [unit = 0.0f, background](engine::UIWidget* w) mutable {
        auto c = background->WorldCorners();
        auto [lo, hi] = std::minmax({c[0].y, c[1].y, c[2].y, c[3].y});
        unit = (hi - lo) / background->Height();
        c = w->WorldCorners();
        std::tie(lo, hi) = std::minmax({c[0].y, c[1].y, c[2].y, c[3].y});
        return std::pair{lo / unit, hi / unit};
    };
    const auto [bgLow, bgHigh] = edges(background);
    const auto [rowLow, rowHigh] = edges(row);
    EXPECT_GT(bgHigh - rowHigh, 4.0f);
    EXPECT_GT(rowLow - bgLow, 4.0f);
    const std::string npc = UserProfileManager::instance().NPC_2().userkey();
    int index = -1;
    for (int i = 0; i < static_cast<int>(screen->rows().size()); ++i)
        if (screen->rows()[i].userKey == npc) index = i;
    ASSERT_GE(index, 3) << "the second non-player row follows the friends and the player";
    screen->RefreshFriendsList(npc);
    Frames(2);
    // Scrolled down the list (never up past its top) by whole rows.
    EXPECT_GT(view->GetNode()->LocalPosition().y, 0);
    EXPECT_EQ(view->GetCurrentItemIndex(), index - 2);
    EXPECT_TRUE(screen->GetFriendListItem(npc));
    // Pointed from there at the top row, or at a player the board lacks (its first row then),
    // the view comes back up to its top.
    const std::string first = screen->rows().front().userKey;
    for (const std::string& key : {first, std::string("no-such-player")}) {
        SCOPED_TRACE(key);
        screen->RefreshFriendsList(npc);
        Frames(2);
        ASSERT_EQ(view->GetCurrentItemIndex(), index - 2);
        screen->RefreshFriendsList(key);
        Frames(2);
        EXPECT_EQ(view->GetCurrentItemIndex(), 0);
        EXPECT_EQ(view->GetNode()->LocalPosition().y, 0);
        EXPECT_TRUE(screen->GetFriendListItem(first));
    }
}

// On a board longer than its view, the lesson's row far down it comes up from the top: one
// jump of the view reaches only a few rows, so the list takes it until the row is shown.
TEST_F(LongRanking, TheLessonsRowFarDownComesUpFromTheTop) {
    UIRankingList* screen = Open();
    ASSERT_TRUE(screen);
    auto* view = screen->GetControl("RankingList")->GetComponent<VXUIScrollView>();
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->IsLessThanRegion()) << screen->GetListCount() << " rows";
    const std::string npc = UserProfileManager::instance().NPC_2().userkey();
    int index = -1;
    for (int i = 0; i < static_cast<int>(screen->rows().size()); ++i)
        if (screen->rows()[i].userKey == npc) index = i;
    ASSERT_GE(index, 6) << "the second non-player row follows the six friends and the player";
    screen->RefreshFriendsList(screen->rows().front().userKey);
    Frames(2);
    ASSERT_EQ(view->GetCurrentItemIndex(), 0);
    screen->RefreshFriendsList(npc);
    Frames(2);
    EXPECT_GE(view->GetCurrentItemIndex(), 3);
    EXPECT_TRUE(screen->GetFriendListItem(npc));
}

}  // namespace
