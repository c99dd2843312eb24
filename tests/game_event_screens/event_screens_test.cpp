// The event screens of the frame, by taps against the local server: the exchange's road, a
// claim the server refuses and one it grants, and the shapes the frame draws by its tables.

#include <filesystem>
#include <fstream>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/content/bundle.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/text/markup.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/content/item_util.h"
#include "game/content/resource_manager.h"
#include "game/core/josa.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/events/screens/event_screen.h"
#include "game/events/screens/ui_cake_collect.h"
#include "game/events/screens/ui_concept_stage_event.h"
#include "game/events/screens/ui_event_block_collect.h"
#include "game/events/screens/ui_event_block_collect_accumulate_event.h"
#include "game/lobby/ui_main_status.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class EventScreens : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_N_EXCHANGE", "state": {"blocks": 40}}],
            "errors": [{"request": "Velmor.Event.EventBlockCollectNExchangeEvent_RewardReq",
                        "error": "INVALID_PRODUCT", "times": 1}]})";
    }
    UIBase* Exchange() { return Popup("UI_EventBlockCollect"); }
    engine::Node* Place(int n) {
        return Exchange() ? Exchange()->GetControl("Reward (" + std::to_string(n) + ")") : nullptr;
    }
    std::string Sprite(engine::Node* root, const char* name) {
        engine::Node* node = root ? root->FindDeep(name, true) : nullptr;
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->SpriteName() : "<none>";
    }
    // Taps the place's claim and confirms the question.
    void Claim(int n) {
        ASSERT_TRUE(TapNode(Place(n)->FindDeep("Button_Get", true)));
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        Frames(20);
        ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    }
};

// The road of fifteen places with only the first open; a refused claim shows the server's
// message and leaves the screen taking taps; the granted one shows the reward popup, whose
// close refreshes the road: the place taken, the next one current, the balance lower.
TEST_F(EventScreens, TheExchangeRoadIsClaimedInOrderAndARefusalLeavesItUsable) {
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("EventBlockCollectNExchange"));
    ASSERT_TRUE(RunUntil([this] { return Exchange() && Place(15); }));
    Frames(30);
    EXPECT_EQ(Text(Exchange(), "Label_MyCollectCount"), "40");
    EXPECT_EQ(Sprite(Place(1), "Sprite_Bg"), "img_130_clover_cell_select");
    EXPECT_EQ(Sprite(Place(2), "Sprite_Bg"), "img_130_clover_cell_on");

    Claim(1);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending(); }));
    EXPECT_TRUE(Exchange()->GetClickable());
    Frames(20);

    Claim(1);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && Text(Exchange(), "Label_MyCollectCount") == "30"; }));
    EXPECT_TRUE(Exchange()->GetClickable());
    EXPECT_TRUE(Shown(Exchange(), "Reward (1)") && Place(1)->FindDeep("Disable", true)->ActiveSelf());
    EXPECT_EQ(Sprite(Place(2), "Sprite_Bg"), "img_130_clover_cell_select");

    // Closing forgets the screen for the return after a stage, by the close button or by the
    // back key.
    for (const bool byKey : {false, true}) {
        if (byKey) {
            ASSERT_TRUE(LobbyActions::RunEventButton("EventBlockCollectNExchange"));
            ASSERT_TRUE(RunUntil([this] { return Exchange() && Place(15) && !net->IsSending(); }));
            Frames(30);
        }
        EventStateManager::instance().customEventType = "UIEventBlockCollect";
        if (byKey)
            Exchange()->OnBackButtonClicked();
        else
            ASSERT_TRUE(Tap(Exchange(), "Button_Close"));
        EXPECT_TRUE(EventStateManager::instance().customEventType.empty()) << (byKey ? "back key" : "close button");
        ASSERT_TRUE(RunUntil([this] { return !Exchange(); }));
    }
}

// The boost's question shows the status bar over the screen, under the question and its dark
// sheet, so the gems it asks for stand in sight above the screen's title; the answer hides the
// bar again and puts it back in its own place.
TEST_F(EventScreens, TheBoostsQuestionShowsTheGemsOverTheScreen) {
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    ShowLobby();
    ASSERT_TRUE(LobbyActions::RunEventButton("EventBlockCollectNExchange"));
    ASSERT_TRUE(RunUntil([this] { return Exchange() && Place(15); }));
    Frames(30);
    ASSERT_TRUE(Tap(Exchange(), "Button_Purchase"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    UIBase* status = Screen(E_UI_LAYER_COMMON, "UI_MainStatus");
    ASSERT_NE(status, nullptr);
    auto* bar = status->GetNode()->GetComponent<engine::UIPanel>();
    auto* screen = Exchange()->GetNode()->GetComponent<engine::UIPanel>();
    auto* question = TopMessage()->GetNode()->GetComponent<engine::UIPanel>();
    EXPECT_TRUE(status->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(bar->SortingOrder(), question->SortingOrder());
    EXPECT_GT(bar->Depth(), screen->Depth());
    EXPECT_LT(bar->Depth(), question->Depth() - 1) << "under the question's dark sheet";
    // A small question: one OK and the close button, which cancels.
    EXPECT_TRUE(Shown(TopMessage(), "Confirm_Button"));
    EXPECT_FALSE(Shown(TopMessage(), "Lhs"));

    ASSERT_TRUE(Tap(TopMessage(), "Close_Button"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    Frames(20);
    EXPECT_LT(bar->Depth(), screen->Depth());
}

// The cake's list scrolls to the current reward by the bar's steps and the background follows
// the bar: the current slot stands inside the view. A current reward past the fifteen slots
// scrolls as the first one does; with every reward taken the bar goes to the top.
class CakeScreen : public StageScreenTest {
protected:
    // Products "<set><n>"; the first `taken` of the set are taken.
    static std::string Scenario(char set, int count) {
        std::string rewards, taken;
        for (int n = 1; n <= count; ++n)
            rewards += std::string(n > 1 ? "," : "") + R"({"productId": ")" + set + std::to_string(n) +
                       R"(", "itemType": 100, "itemQty": 5, "cost": 10})";
        // One state for every set, as the server keeps the first it is given.
        for (const char* id :
             {"b1", "b2", "b3", "b4", "b5", "b6",  "b7",  "b8",  "b9",  "b10", "c1",  "c2",  "c3", "c4",
              "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12", "c13", "c14", "c15", "d1",  "d2", "d3",
              "d4", "d5", "d6", "d7", "d8", "d9",  "d10", "d11", "d12", "d13", "d14", "d15", "d16"})
            taken += std::string(taken.empty() ? "" : ",") + "\"" + id + "\"";
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "POINT_BLOCK_COLLECT_N_EXCHANGE", "rewards": [)" +
               rewards + R"(], "state": {"blocks": 5, "taken": [)" + taken + "]}}]}";
    }
    std::string ScenarioJson() const override { return Scenario('a', 15); }
    UIBase* Cake() { return Popup("UI_CakeCollect"); }
};

TEST_F(CakeScreen, TheListScrollsToTheCurrentRewardAndTheBackgroundFollowsTheBar) {
    struct Case {
        char set;
        int count, current;  // -1: none
        float value;
    };
    ShowLobby();
    for (const Case& c :
         {Case{'a', 15, 0, 1.0f}, Case{'b', 15, 10, 0.5f}, Case{'c', 15, -1, 0.0f}, Case{'d', 20, 16, 1.0f}}) {
        SCOPED_TRACE(c.set);
        server->GetScenario() = local::Scenario::FromJson(nlohmann::ordered_json::parse(Scenario(c.set, c.count)));
        ASSERT_TRUE(UICakeCollect::RequestEnter());
        ASSERT_TRUE(RunUntil([this] { return Cake() != nullptr && !net->IsSending(); }));
        Frames(30);
        auto* bar = Cake()->GetControl("ScrollBar")->GetComponent<engine::UIProgressBar>();
        auto* view = Cake()->GetControl("RewardListBox")->GetComponent<engine::UIScrollView>();
        ASSERT_TRUE(bar && view);
        EXPECT_FLOAT_EQ(bar->Value(), c.value);
        EXPECT_NEAR(view->DragAmount().y, c.value, 0.01f);
        // The cake's background, not the popup's frame of the same name.
        EXPECT_NEAR(Cake()->GetControl("CakeView")->FindDeep("Background", true)->LocalPosition().y,
                    (1 - c.value) * -410.0f, 0.5f);
        EXPECT_EQ(Cake()->GetNode()->Find("Background")->LocalPosition(), engine::Vec3(0, 0, 0));
        // The slot the bar scrolled to stands inside the view.
        const int shown = c.current < 0 ? 14 : c.current < UICakeCollect::REWARD_MAX_COUNT ? c.current : 0;
        engine::Node* slot = Cake()->GetControl("Rewards")->Children()[static_cast<size_t>(shown)].get();
        const auto corners = view->Panel()->WorldCorners();
        const engine::Vec3 at = slot->Position();
        EXPECT_GT(at.y, std::min(corners[0].y, corners[2].y));
        EXPECT_LT(at.y, std::max(corners[0].y, corners[2].y));
        Cake()->OnCloseUINow();
        Frames(5);
    }
}

// The attendance gift comes with the town entry's answer, which the status bar has counted
// since the lobby came up; its board leaves the bar's gems as they are while it stands, and after.
class AttendanceBoards : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "ATTENDANCE", "reward": {"itemType": 100, "itemQty": 5}}]})";
    }
    // The cache outlives the test: the board's push would greet the next test's lobby.
    void TearDown() override {
        PushCache::Remove("Velmor.Event.Attendance_NotiPush");
        StageScreenTest::TearDown();
    }
};

TEST_F(AttendanceBoards, TheAttendanceGiftStaysCountedWhileItsBoardStands) {
    Frames(30);
    ASSERT_TRUE(PushCache::Has("Velmor.Event.Attendance_NotiPush"));
    ASSERT_EQ(User().GetGemCount(), 55);
    ASSERT_EQ(User().GetGemDisplayCount(), 55);
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AttendanceDailyEvent", E_UI_CREATE_MODE_ADDITIVE, true);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_AttendanceDailyEvent") != nullptr; }));
    Frames(60);
    UIBase* board = Popup("UI_AttendanceDailyEvent");
    EXPECT_EQ(Text(board, "Label_RewardCount"), "x5");
    EXPECT_EQ(User().GetGemDisplayCount(), 55);
    ASSERT_TRUE(Tap(board, "Button_Confirm", 30));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_AttendanceDailyEvent") == nullptr; }));
    EXPECT_EQ(User().GetGemDisplayCount(), 55);
    EXPECT_TRUE(User().GetGNBDisplayUpdate());

    // Without its push the board shows its texts alone: no picture, no count.
    PushCache::Remove("Velmor.Event.Attendance_NotiPush");
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AttendanceDailyEvent", E_UI_CREATE_MODE_ADDITIVE, true);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_AttendanceDailyEvent") != nullptr; }));
    Frames(30);
    board = Popup("UI_AttendanceDailyEvent");
    EXPECT_EQ(Text(board, "Label_Title"), YUUtils::GetText("text_attendance_1"));
    EXPECT_FALSE(Shown(board, "Sprite_Reward"));
    EXPECT_FALSE(Shown(board, "Texture_Char"));
    EXPECT_EQ(Text(board, "Label_RewardCount"), "");
}

// The anniversary gift is a bonus decoration's picture or a badge's big icon; a gift of any
// other kind shows the board's texts and no picture.
TEST_F(AttendanceBoards, TheAnniversaryGiftShowsADecorationOrABadgeAndNothingElse) {
    struct Case {
        Velmor::Enum::ItemType type;
        bool texture;
        bool sprite;
    };
    for (const Case& c :
         {Case{Velmor::Enum::HEART_TREE_DECO_ITEM, true, false}, Case{Velmor::Enum::BADGE_DECO_ITEM, false, true},
          Case{Velmor::Enum::GEM_ITEM, false, false}}) {
        SCOPED_TRACE(testing::Message() << "item type " << c.type);
        Velmor::Event::AnniversaryAttendance_NotiPush push;
        push.mutable_reward()->set_itemtype(c.type);
        push.mutable_reward()->set_itemsid(1);
        push.mutable_reward()->set_itemqty(3);
        PushCache::Set(push);
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AnniversaryAttendance", E_UI_CREATE_MODE_ADDITIVE,
                                           true);
        ASSERT_TRUE(RunUntil([this] { return Popup("UI_AnniversaryAttendance") != nullptr; }));
        Frames(30);
        UIBase* board = Popup("UI_AnniversaryAttendance");
        EXPECT_EQ(Text(board, "Label_RewardName"), YUUtils::GetText("text_updatereward_1"));
        EXPECT_EQ(Text(board, "Label_Desc"), YUUtils::GetText("text_updatereward_2"));
        EXPECT_EQ(Shown(board, "Texture_Char"), c.texture);
        EXPECT_EQ(Shown(board, "Sprite_Reward"), c.sprite);
        if (c.sprite) {
            auto* icon = board->GetControl("Sprite_Reward")->GetComponent<engine::UISprite>();
            EXPECT_EQ(icon->SpriteName(), ItemUtil::GetBigSpriteName(&push.reward()));
            EXPECT_EQ(icon->SpriteName().find("small"), std::string::npos);
        }
        ASSERT_TRUE(Tap(board, "Button_Confirm", 30));
        ASSERT_TRUE(RunUntil([this] { return Popup("UI_AnniversaryAttendance") == nullptr; }));
    }
    PushCache::Remove("Velmor.Event.AnniversaryAttendance_NotiPush");
}

// The anniversary gift's corner buttons, the guide's and the close, stand beside its title
// ribbon, a margin clear of the tails at either end, and as high as each other.
TEST_F(AttendanceBoards, TheAnniversaryGiftsCornerButtonsStandClearOfItsRibbon) {
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AnniversaryAttendance", E_UI_CREATE_MODE_ADDITIVE, true);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_AnniversaryAttendance") != nullptr; }));
    Frames(30);
    engine::Node* root = Popup("UI_AnniversaryAttendance")->GetNode();
    engine::Node* ribbon = root->FindDeep("Ribbon", true);
    engine::Node* info = root->FindDeep("Button_Info", true);
    engine::Node* close = root->FindDeep("Button_Close", true);
    ASSERT_TRUE(ribbon && info && close);
    // Each by its own face, without the words it carries.
    const auto face = [root](engine::Node* node) {
        const engine::Vec2 at = engine::RelativePosition(*root, *node);
        const engine::Vec2 size = node->GetComponent<engine::UISprite>()->Size();
        return engine::Rect{at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
    };
    const engine::Rect title = face(ribbon), left = face(info), right = face(close);
    constexpr float kGap = 8;  // a finger's margin, and the tails' folds stay in sight
    EXPECT_LE(left.Max().x, title.x - kGap);
    EXPECT_GE(right.x, title.Max().x + kGap);
    EXPECT_NEAR(left.y + left.height / 2, right.y + right.height / 2, 1.0f);
}

// The day's fortune cookie: once open, its count stands beside its medal, the pair in the
// middle, whatever the count's width.
class FortuneCookieBoard : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "todayGiftMedals": 1234, "purse": {"gem": 50, "hp": 5}}})";
    }
    void TearDown() override {
        PushCache::Remove("Velmor.World.TodayKobbleGiftBoxPush");
        StageScreenTest::TearDown();
    }
};

TEST_F(FortuneCookieBoard, TheCountStandsBesideItsMedal) {
    Frames(30);
    ASSERT_TRUE(PushCache::Has("Velmor.World.TodayKobbleGiftBoxPush"));
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Attendance", E_UI_CREATE_MODE_ADDITIVE, true);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Attendance") != nullptr; }));
    Frames(30);
    UIBase* board = Popup("UI_Attendance");
    EXPECT_EQ(Text(board, "Label_RewardCount"), "x1234");
    auto edges = [board](const char* name) {
        auto* widget = board->GetControl(name)->GetComponent<engine::UIWidget>();
        const float x = widget->GetNode()->LocalPosition().x;
        const engine::Rect r = widget->LocalRect();
        return std::pair{x + r.x, x + r.x + r.width};
    };
    auto [medalLeft, medalRight] = edges("Sprite_Reward");
    auto [countLeft, countRight] = edges("Label_RewardCount");
    // The count's box is its printed text, so that the row's gap is the gap seen.
    EXPECT_NEAR(countRight - countLeft, board->GetLabel("Label_RewardCount")->PrintedSize().x, 1.0f);
    EXPECT_NEAR(countLeft - medalRight, 8, 0.5f);
    EXPECT_NEAR(medalLeft, -countRight, 0.5f);
}

// The packed art holds a costume picture for every character the tables can hand out.
std::shared_ptr<const engine::Bundle> PackedArt() {
    return engine::Bundle::FromFile("board_atlas",
                                    std::filesystem::path(MABREL_CONTENT_CDN) / "1.0" / "AOS" / "board_atlas");
}

TEST(CostumePictures, EveryCharacterOfTheTablesHasOne) {
    auto art = PackedArt();
    ASSERT_TRUE(art);
    int characters = 0;
    for (const char* table : {"character_data.csv", "friends_costume_data.csv"}) {
        std::ifstream file(std::filesystem::path(MABREL_ASSETS) / "tables" / table);
        std::string line;
        std::getline(file, line);  // the columns
        while (std::getline(file, line)) {
            const auto at = line.find(",chara_");
            if (at == std::string::npos) continue;
            const std::string spine = line.substr(at + 1, line.find(',', at + 1) - at - 1);
            EXPECT_TRUE(art->Contains(spine + "_icon.png")) << table << ": " << spine;
            ++characters;
        }
    }
    EXPECT_GT(characters, 50);
}

// A character given as the day's gift shows its costume picture, and still its count.
class AttendanceCharacter : public AttendanceBoards {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "ATTENDANCE", "reward": {"itemType": 900, "itemSId": 2811, "itemQty": 1}}]})";
    }
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        auto row = std::make_shared<CharacterRow>();
        row->id = 90002811, row->char_type = 2, row->rarity = 1, row->spinepath = "chara_rabbit";
        source.characters.rows.push_back(row);
    }
};

TEST_F(AttendanceCharacter, TheGiftShowsTheCostumePictureAndItsCount) {
    Frames(30);
    ASSERT_TRUE(PushCache::Has("Velmor.Event.Attendance_NotiPush"));
    // The screens' pictures from the packed art.
    auto art = PackedArt();
    ASSERT_TRUE(art && art->Contains("chara_rabbit_icon.png"));
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back("chara_rabbit_icon.png", art->Asset("chara_rabbit_icon.png"));
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_AttendanceDailyEvent", E_UI_CREATE_MODE_ADDITIVE, true);
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_AttendanceDailyEvent") != nullptr; }));
    Frames(30);
    UIBase* board = Popup("UI_AttendanceDailyEvent");
    EXPECT_FALSE(Shown(board, "Sprite_Reward"));
    ASSERT_TRUE(Shown(board, "Texture_Char"));
    auto* picture = board->GetControl("Texture_Char")->GetComponent<engine::UITexture>();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->GetTexture() != nullptr);
    EXPECT_EQ(Text(board, "Label_RewardCount"), "x1");
    engine::Destroy(&content->node());
}

// The concept event's screen fills one stage per spot of its template: stages beyond the spots
// are neither shown nor counted towards the bonus, a stage from 15 on never shows its reward,
// a costume reward keeps the entry's picture box, and a second, shorter fill leaves nothing of
// the first; an ended period hides every play button, and a plain final reward stands as its
// icon with the character area hidden.
class ConceptScreen : public StageScreenTest {
protected:
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        auto row = std::make_shared<CharacterRow>();
        row->id = 90002811, row->char_type = 2, row->rarity = 1, row->spinepath = "chara_rabbit";
        source.characters.rows.push_back(row);
    }
    static void AddStage(UIConceptStageEvent::EnterRes& res, int stageNo, int stars, Velmor::Enum::ItemType type,
                         int sid = 0) {
        auto* info = res.add_stageinfos();
        info->set_stageno(stageNo);
        info->set_starcnt(stars);
        info->mutable_reward()->set_itemtype(type);
        info->mutable_reward()->set_itemsid(sid);
        info->mutable_reward()->set_itemqty(100);
    }
    engine::Node* Entry(UIBase* screen, const char* spot) {
        engine::Node* node = screen->GetNode()->FindDeep(spot, true);
        return node ? node->Find("StageOrigin") : nullptr;
    }
    static bool On(engine::Node* entry, const char* name) {
        engine::Node* node = entry ? entry->FindDeep(name, true) : nullptr;
        return node && node->ActiveInHierarchy();
    }
};

TEST_F(ConceptScreen, FillsOneStagePerSpotAndLeavesNothingOfAnEarlierFill) {
    auto art = PackedArt();
    ASSERT_TRUE(art && art->Contains("chara_rabbit_icon.png"));
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back("chara_rabbit_icon.png", art->Asset("chara_rabbit_icon.png"));
    auto* screen = dynamic_cast<UIConceptStageEvent*>(EventScreen::Create(*FindEventRow("UIConceptStageEvent")));
    ASSERT_NE(screen, nullptr);
    Frames(5);

    // Twelve stages, numbered from 11, for the template's ten spots; the ten shown have all
    // their stars, the two beyond none.
    UIConceptStageEvent::EnterRes res;
    res.mutable_period()->set_remainmills(3'600'000);
    AddStage(res, 11, 3, Velmor::Enum::CHARACTER_ITEM, 2811);
    for (int n = 12; n <= 22; ++n) AddStage(res, n, n <= 20 ? 3 : 0, Velmor::Enum::BELL_ITEM);
    screen->SetInfo(res);
    EXPECT_TRUE(screen->isAllCompleted);
    // The star count stands on a dark bar: each of its characters in a light ink.
    auto* count = YUUtils::FindComponent<engine::UILabel>(screen->GetNode(), "Label_SpecialRewardCount");
    ASSERT_NE(count, nullptr);
    for (const engine::StyledChar& c : engine::ParseMarkup(count->Text(), count->GetColor()).chars)
        EXPECT_GT(0.2126f * c.color.r + 0.7152f * c.color.g + 0.0722f * c.color.b, 0.6f) << count->Text();
    EXPECT_NE(Entry(screen, "Stage_10"), nullptr);
    EXPECT_TRUE(On(Entry(screen, "Stage_04"), "Reward"));   // stage 14
    EXPECT_FALSE(On(Entry(screen, "Stage_05"), "Reward"));  // stage 15
    engine::Node* first = Entry(screen, "Stage_01");
    ASSERT_TRUE(On(first, "Texture_Char"));
    auto* picture = first->FindDeep("Texture_Char", true)->GetComponent<engine::UITexture>();
    EXPECT_TRUE(picture->GetTexture() != nullptr);
    EXPECT_EQ(picture->Size(), engine::Vec2(64, 64));
    EXPECT_FALSE(On(first, "Button_Play"));  // three stars: played out

    // The period over: no stage plays, whatever its stars; the last stage's gems stand as the
    // final reward's icon.
    UIConceptStageEvent::EnterRes ended;
    AddStage(ended, 1, 0, Velmor::Enum::BELL_ITEM);
    AddStage(ended, 2, 0, Velmor::Enum::BELL_ITEM);
    AddStage(ended, 3, 0, Velmor::Enum::GEM_ITEM);
    screen->SetInfo(ended);
    EXPECT_FALSE(screen->isAllCompleted);
    for (const char* spot : {"Stage_01", "Stage_02", "Stage_03"}) {
        EXPECT_TRUE(On(Entry(screen, spot), "Sprite_BG")) << spot;
        EXPECT_FALSE(On(Entry(screen, spot), "Button_Play")) << spot;
    }
    for (const char* spot : {"Stage_04", "Stage_10"}) EXPECT_FALSE(On(Entry(screen, spot), "Sprite_BG")) << spot;
    EXPECT_TRUE(Shown(screen, "FinalReward"));
    EXPECT_FALSE(Shown(screen, "CharacterRenderTexture"));

    // Level-up bottles, which the bundles hold no picture or figure of, stand as their icons in
    // the entries and as the big icon of the final reward, never as an empty frame.
    UIConceptStageEvent::EnterRes bottles;
    AddStage(bottles, 1, 0, Velmor::Enum::CHARACTER_ITEM, 91);
    AddStage(bottles, 2, 0, Velmor::Enum::CHARACTER_ITEM, 92);
    screen->SetInfo(bottles);
    engine::Node* bottle = Entry(screen, "Stage_01");
    EXPECT_FALSE(On(bottle, "Texture_Char"));
    ASSERT_TRUE(On(bottle, "Sprite_Reward"));
    EXPECT_EQ(bottle->FindDeep("Sprite_Reward", true)->GetComponent<engine::UISprite>()->SpriteName(),
              "icon_180_chaLevelup_bottle_c_small");
    EXPECT_TRUE(Shown(screen, "FinalReward"));
    EXPECT_FALSE(Shown(screen, "CharacterRenderTexture"));
    auto* final = YUUtils::FindComponent<engine::UISprite>(screen->GetNode(), "FinalReward");
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(final->SpriteName(), "icon_180_chaLevelup_bottle_b_big");
    engine::Destroy(&content->node());
}

// A popup that shows a gift stands over a status bar that counts it already: the gift's push
// moved the count and its label together, and the label keeps the new count while the popup
// stands and after it closes.
struct ShownGiftCase {
    const char* name;
    const char* events;  // the scenario's event
    enum { AtLogin, ExchangeClaim, RankClaim } way;
    const char* popup;
    const char* confirm;
    Velmor::Enum::ItemType kind;
    const char* label;  // the bar's label of that kind
    int64_t before;     // the purse's count of that kind
};
class ShownGifts : public StageScreenTest, public testing::WithParamInterface<ShownGiftCase> {
protected:
    std::string ScenarioJson() const override {
        return std::string(R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 300, "bell": 0, "hp": 5}},
            "friends": [{"userKey": "friend-juno", "name": "Juno", "stage": 31, "world": 1, "town": 1}],
            "events": [{)") +
               GetParam().events + "}]}";
    }
    void SetUp() override {
        StageScreenTest::SetUp();
        // The login's own popups wait for the lobby's menu; the screens' claims need none.
        if (GetParam().way == ShownGiftCase::AtLogin)
            UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    }
    // Claims the screen's first reward the way the player does.
    void Claim() {
        if (GetParam().way == ShownGiftCase::ExchangeClaim) {
            ASSERT_TRUE(LobbyActions::RunEventButton("EventBlockCollectNExchange"));
            ASSERT_TRUE(RunUntil([this] { return Popup("UI_EventBlockCollect") != nullptr; }));
            Frames(30);
            engine::Node* place = Popup("UI_EventBlockCollect")->GetControl("Reward (1)");
            ASSERT_TRUE(place && TapNode(place->FindDeep("Button_Get", true)));
            ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
            Frames(20);
            ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
        } else if (GetParam().way == ShownGiftCase::RankClaim) {
            ASSERT_TRUE(LobbyActions::RunEventButton("Button_XmasGiftCollect"));
            ASSERT_TRUE(RunUntil([this] { return Popup("UI_ChristmasEventPopup") != nullptr; }));
            Frames(30);
            ASSERT_TRUE(Tap(Popup("UI_ChristmasEventPopup"), "Button_Reward"));
        }
    }
};

TEST_P(ShownGifts, TheBarReadsTheNewCountWhileThePopupStands) {
    const ShownGiftCase& c = GetParam();
    Frames(30);  // the login's answers
    Claim();
    ASSERT_TRUE(RunUntil([&] { return Popup(c.popup) != nullptr; }));
    Frames(60);
    const int64_t owned = User().GetMoney(c.kind);
    EXPECT_GT(owned, c.before);
    const std::string shown = engine::Format("{0:n0}", owned);
    EXPECT_EQ(Text(UIMainStatus::instance, c.label), shown);
    EXPECT_TRUE(User().GetGNBDisplayUpdate());
    ASSERT_TRUE(Tap(Popup(c.popup), c.confirm));
    ASSERT_TRUE(RunUntil([&] { return Popup(c.popup) == nullptr; }));
    Frames(10);
    EXPECT_EQ(Text(UIMainStatus::instance, c.label), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, ShownGifts,
    testing::Values(
        ShownGiftCase{"RewardPopup",
                      R"("type": "RAZORIV", "state": {"score": 29, "finishRank": 2}, "scores": {"friend-juno": 40},
                         "endInMillis": -3600000, "rankingRewards": [{"from": 1, "to": 50, "itemType": 100, "itemQty": 7}])",
                      ShownGiftCase::AtLogin, "UI_RewardPopup", "Confirm_Button", Velmor::Enum::GEM_ITEM, "Label_Gem",
                      300},
        ShownGiftCase{"RankReward",
                      R"("type": "XMAS_GIFT_COLLECT", "state": {"score": 30}, "scores": {"friend-juno": 90},
                         "endInMillis": -3600000, "rankingRewards": [{"from": 1, "to": 3, "itemType": 100, "itemQty": 7}])",
                      ShownGiftCase::RankClaim, "UI_ChristmasEventRewardPopup", "Button_Confirm",
                      Velmor::Enum::GEM_ITEM, "Label_Gem", 300},
        ShownGiftCase{"Exchange", R"("type": "EVENT_BLOCK_COLLECT_N_EXCHANGE", "state": {"blocks": 40})",
                      ShownGiftCase::ExchangeClaim, "UI_RewardPopup", "Confirm_Button", Velmor::Enum::BELL_ITEM,
                      "Label_Bell", 0}),
    [](const testing::TestParamInfo<ShownGiftCase>& info) { return std::string(info.param.name); });

// Both exchanges end while their screen stands, a boost bought on the event-block one still
// running. On both only the label changes: the play buttons stay on, the running boost keeps
// counting and, once it has run out, the boost is on sale again (the server refuses what comes
// late). The point one judges its play by the period it received, so it still opens a stage.
class EndingExchanges : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        // Gems for both boosts: the blocks' one is bought, the cake's one asked and cancelled.
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 80, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_N_EXCHANGE", "endInMillis": 8000, "boostMillis": 10000},
                       {"type": "POINT_BLOCK_COLLECT_N_EXCHANGE", "endInMillis": 8000}]})";
    }
    static bool ColliderOn(UIBase* screen, const char* name) {
        engine::Node* node = screen ? screen->GetControl(name) : nullptr;
        auto* collider = node ? node->GetComponent<engine::Collider>() : nullptr;
        return collider && collider->Enabled();
    }
    bool Ended(UIBase* screen) { return Text(screen, "Label_Peroid") == YUUtils::GetText("1.1.0_event_common_15"); }
    static std::string Sprite(UIBase* screen, const char* name) {
        engine::Node* node = screen ? screen->GetControl(name) : nullptr;
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->SpriteName() : "<none>";
    }
    static engine::UILabel* Label(UIBase* screen, const char* name) {
        engine::Node* node = screen ? screen->GetControl(name) : nullptr;
        return node ? node->GetComponent<engine::UILabel>() : nullptr;
    }
};

TEST_F(EndingExchanges, TheEndChangesOnlyTheLabel) {
    ShowLobby();
    ASSERT_TRUE(UIEventBlockCollect::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_EventBlockCollect") && !net->IsSending(); }));
    Frames(30);
    UIBase* blocks = Popup("UI_EventBlockCollect");
    ASSERT_FALSE(Ended(blocks));
    ASSERT_TRUE(ColliderOn(blocks, "Button_Purchase"));
    ASSERT_TRUE(Tap(blocks, "Button_Purchase"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([&] { return !net->IsSending() && !TopMessage(); }));
    EXPECT_FALSE(ColliderOn(blocks, "Button_Purchase"));  // the boost runs
    EXPECT_TRUE(ColliderOn(blocks, "Button_Play"));
    // The buttons wear the game's named colours: the live play word brown, the dimmed price's
    // outline grey, a price on sale outlined blue.
    ASSERT_NE(Label(blocks, "Label_Play"), nullptr);
    EXPECT_EQ(Label(blocks, "Label_Play")->GetColor(), ColorHex::brownText());
    ASSERT_NE(Label(blocks, "Label_Purchase_Price"), nullptr);
    EXPECT_EQ(Label(blocks, "Label_Purchase_Price")->EffectColor(), ColorHex::grayStroke());

    ASSERT_TRUE(UICakeCollect::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_CakeCollect") && !net->IsSending(); }));
    Frames(30);
    UIBase* cake = Popup("UI_CakeCollect");
    ASSERT_FALSE(Ended(cake));
    EXPECT_TRUE(ColliderOn(cake, "Button_Purchase"));
    ASSERT_NE(Label(cake, "Label_Purchase_Price"), nullptr);
    EXPECT_EQ(Label(cake, "Label_Purchase_Price")->EffectColor(), ColorHex::blueStroke());
    // The cake's boost asks with Cancel and OK, unlike the small question of the blocks' one.
    ASSERT_TRUE(Tap(cake, "Button_Purchase"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("event_white_block_collect_5"));
    EXPECT_TRUE(Shown(TopMessage(), "Lhs"));
    EXPECT_TRUE(Shown(TopMessage(), "Rhs"));
    EXPECT_FALSE(Shown(TopMessage(), "Close_Button"));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Lhs"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    EXPECT_FALSE(net->IsSending());

    ASSERT_TRUE(RunUntil([&] { return Ended(blocks) && Ended(cake); }));
    EXPECT_FALSE(ColliderOn(blocks, "Button_Purchase"));  // the boost still runs
    EXPECT_TRUE(ColliderOn(blocks, "Button_Play"));
    EXPECT_EQ(Sprite(blocks, "Button_Sprite_Play"), "btn_yellow_big");
    EXPECT_TRUE(ColliderOn(cake, "Button_Purchase"));
    EXPECT_EQ(Sprite(cake, "Button_Sprite_Purchase"), "btn_blue_small");
    ASSERT_TRUE(Tap(cake, "Button_Play"));
    ASSERT_TRUE(RunUntil([this] { return UIGameStart::instance != nullptr && !net->IsSending(); }));
    EXPECT_EQ(TopMessage(), nullptr);
    EXPECT_NE(UIGameStart::instance->GetNode()->GetComponent<UIGameStartEventBlockCollect>(), nullptr);
    UIGameStart::instance->OnCloseUINow();
    Frames(5);
    // An answer that comes with the period over dims the boost and answers the play with the end.
    auto* cakeScreen = dynamic_cast<UICakeCollect*>(cake);
    ASSERT_NE(cakeScreen, nullptr);
    Velmor::Event::PointBlockCollectNExchangeEvent_EnterRes over;
    over.mutable_period()->set_remainmills(0);
    cakeScreen->SetInfo(over);
    Frames(5);
    EXPECT_FALSE(ColliderOn(cake, "Button_Purchase"));
    // The same answer on the blocks' screen starts no countdown of its own: the boost bought
    // before counts on.
    const std::string idle = YUUtils::GetText("text_collectevent_royalpass_main_7");
    auto* blocksScreen = dynamic_cast<UIEventBlockCollect*>(blocks);
    ASSERT_NE(blocksScreen, nullptr);
    Velmor::Event::EventBlockCollectNExchangeEvent_EnterRes blocksOver;
    blocksOver.mutable_period()->set_remainmills(0);
    blocksScreen->SetInfo(blocksOver);
    Frames(5);
    EXPECT_NE(Text(blocks, "Label_UsingBooster"), idle) << "the running boost counts on";
    EXPECT_FALSE(ColliderOn(blocks, "Button_Purchase"));
    ASSERT_TRUE(Tap(cake, "Button_Play"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("1.1.0_event_common_15"));
    EXPECT_FALSE(net->IsSending());
    EXPECT_EQ(UIGameStart::instance, nullptr);
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Tap(cake, "Button_Close"));

    // The boost runs out two seconds after the event.
    ASSERT_TRUE(RunUntil([&] { return Text(blocks, "Label_UsingBooster") == idle; }));
    EXPECT_TRUE(ColliderOn(blocks, "Button_Purchase")) << "the boost's end after the event's end";
    EXPECT_EQ(Sprite(blocks, "Button_Sprite_Purchase"), "btn_blue_small");
}

// The accumulate screen's play label is brown-red while it plays; the gem beside the boost's
// price is dimmed while a bought boost runs and lights again with the button once it runs out.
class AccumulateBoost : public EndingExchanges {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_ACCUMULATE", "boostMillis": 3000}]})";
    }
    static float GemAlpha(UIBase* screen) {
        engine::Node* node = screen ? screen->GetControl("Button_Sprite_Purchase_Currency") : nullptr;
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->GetColor().a : -1;
    }
};

TEST_F(AccumulateBoost, TheGemDimsWhileTheBoostRunsAndLightsWhenItEnds) {
    ShowLobby();
    ASSERT_TRUE(UIEventBlockCollectAccumulateEvent::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_EventBlockCollectAccumulateEvent") && !net->IsSending(); }));
    Frames(30);
    UIBase* screen = Popup("UI_EventBlockCollectAccumulateEvent");
    engine::Node* play = screen->GetControl("Label_Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetComponent<engine::UILabel>()->GetColor(), UIBase::GetColorFromString("8D3517"));
    EXPECT_FLOAT_EQ(GemAlpha(screen), 1.0f);

    ASSERT_TRUE(Tap(screen, "Button_Purchase"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([&] { return !net->IsSending() && !TopMessage(); }));
    EXPECT_FALSE(ColliderOn(screen, "Button_Purchase"));
    EXPECT_FLOAT_EQ(GemAlpha(screen), 0.6f);

    ASSERT_TRUE(RunUntil([&] { return ColliderOn(screen, "Button_Purchase"); }));
    EXPECT_FLOAT_EQ(GemAlpha(screen), 1.0f) << "the gem lights with the button when the boost runs out";
}

// An answer that comes with the period over dims the boost's price and starts no countdown: a
// boost still running counts on, and the screen says no "boost off" of its own.
TEST_F(AccumulateBoost, AnAnswerAfterTheEndStartsNoBoostCountdown) {
    ShowLobby();
    ASSERT_TRUE(UIEventBlockCollectAccumulateEvent::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_EventBlockCollectAccumulateEvent") && !net->IsSending(); }));
    Frames(30);
    auto* screen = dynamic_cast<UIEventBlockCollectAccumulateEvent*>(Popup("UI_EventBlockCollectAccumulateEvent"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Tap(screen, "Button_Purchase"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([&] { return !net->IsSending() && !TopMessage(); }));
    const std::string running = YUUtils::GetText("text_collectevent_royalpass_main_8");
    ASSERT_EQ(Text(screen, "Label_UsingBooster").rfind(running, 0), 0u);

    Velmor::Event::EventBlockCollectAccumulateEvent_EnterRes over;
    over.mutable_period()->set_remainmills(0);
    screen->SetInfo(over);
    Frames(5);
    EXPECT_FALSE(ColliderOn(screen, "Button_Purchase"));
    EXPECT_EQ(Sprite(screen, "Button_Sprite_Purchase"), "btn_dim_small");
    EXPECT_FLOAT_EQ(GemAlpha(screen), 0.6f);
    EXPECT_EQ(Text(screen, "Label_UsingBooster").rfind(running, 0), 0u) << "the running boost counts on";
    EXPECT_FALSE(ColliderOn(screen, "Button_Play"));
    EXPECT_EQ(Sprite(screen, "Button_Sprite_Play"), "btn_dim_big");
}

// The play button remembers the event for the return to the town; leaving the screen by its
// close button or by the back key forgets it, so a later play does not reopen it.
TEST_F(AccumulateBoost, LeavingByTheBackKeyForgetsTheEventAsTheCloseButtonDoes) {
    ShowLobby();
    for (const bool byKey : {false, true}) {
        ASSERT_TRUE(UIEventBlockCollectAccumulateEvent::RequestEnter());
        ASSERT_TRUE(RunUntil([this] { return Popup("UI_EventBlockCollectAccumulateEvent") && !net->IsSending(); }));
        Frames(30);
        UIBase* screen = Popup("UI_EventBlockCollectAccumulateEvent");
        ASSERT_TRUE(Tap(screen, "Button_Play"));
        ASSERT_TRUE(RunUntil([this] { return UIGameStart::instance != nullptr && !net->IsSending(); }));
        EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::EVENT_BLOCK_COLLECT_ACCUMULATE);
        UIGameStart::instance->OnCloseUINow();
        Frames(5);
        screen = Popup("UI_EventBlockCollectAccumulateEvent");
        ASSERT_NE(screen, nullptr);
        if (byKey)
            screen->OnBackButtonClicked();
        else
            ASSERT_TRUE(Tap(screen, "Button_Close"));
        ASSERT_TRUE(RunUntil([this] { return !Popup("UI_EventBlockCollectAccumulateEvent"); }));
        EXPECT_EQ(EventStateManager::instance().eventType(), Velmor::Enum::NONE)
            << (byKey ? "back key" : "close button");
    }
}

// The coin screen keeps a claimed row off until its refill; a refill refused with a message
// draws the last answer's claims again, so that a product still in stock is not left dead.
class AccumulateRefill : public EndingExchanges {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 5}},
            "events": [{"type": "EVENT_BLOCK_COLLECT_ACCUMULATE",
                        "rewards": [{"productId": "coins_1", "itemType": 100, "itemQty": 5, "cost": 10, "max": 3}],
                        "bonus": {"productId": "coins_bonus", "itemType": 100, "itemQty": 30, "cost": 300},
                        "state": {"blocks": 50, "total": 50}}],
            "errors": [{"request": "Velmor.Event.EventBlockCollectAccumulateEvent_EnterReq",
                        "error": "EXPIRED_EVENT", "after": 1, "times": 1}]})";
    }
    static bool RowTakes(UIBase* screen) {
        engine::Node* row = screen ? screen->GetControl("RewardItem") : nullptr;
        engine::Node* button = row ? row->FindDeep("Button_Get", true) : nullptr;
        auto* collider = button ? button->GetComponent<engine::Collider>() : nullptr;
        return collider && collider->Enabled();
    }
};

TEST_F(AccumulateRefill, ARefusedRefillGivesTheClaimedRowBack) {
    ShowLobby();
    ASSERT_TRUE(UIEventBlockCollectAccumulateEvent::RequestEnter());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_EventBlockCollectAccumulateEvent") && !net->IsSending(); }));
    Frames(30);
    UIBase* screen = Popup("UI_EventBlockCollectAccumulateEvent");
    ASSERT_TRUE(RowTakes(screen));
    engine::Node* row = screen->GetControl("RewardItem");
    ASSERT_TRUE(TapNode(row->FindDeep("Button_Get", true)));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_RewardPopup") != nullptr && !net->IsSending(); }));
    EXPECT_FALSE(RowTakes(screen)) << "off from the claim to its refill";
    Frames(30);
    ASSERT_TRUE(Tap(Popup("UI_RewardPopup"), "Confirm_Button"));
    // The refill is refused and told.
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(20);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return !net->IsSending() && TopMessage() == nullptr; }));
    Frames(20);
    ASSERT_EQ(Popup("UI_EventBlockCollectAccumulateEvent"), screen);
    EXPECT_TRUE(RowTakes(screen)) << "the product is still in stock";
    // Drawn as the claim's answer left it: one of three taken; the balance is not counted on
    // the device, it stays as the server last gave it.
    auto* stock = row->FindDeep("Label_Reward_RemainCount", true);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetComponent<engine::UILabel>()->Text(), "1/3");
    EXPECT_EQ(Text(screen, "Label_MyCollectCount"), "50");
}

// Each exchange asks its question in its own text's order: the petals after the item, the
// points before it.
TEST_F(EventScreens, AClaimAsksWithTheCostWhereItsTextPutsIt) {
    struct Case {
        const char* screen;
        const char* question;
    };
    for (const Case& c : {Case{"UIEventBlockCollect", "Trade 20 petals for Bell x5?"},
                          Case{"UICakeCollect", "Trade 20 points for Bell x5?"}}) {
        const EventRow* row = FindEventRow(c.screen);
        ASSERT_NE(row, nullptr) << c.screen;
        EXPECT_EQ(EventScreen::ClaimQuestion(*row, "Bell", 5, 20), c.question) << c.screen;
    }
}

// The road winds in rows of five: each row's last place points down, the others towards the
// next place, left to right and back.
TEST(EventScreenShapes, TheRoadWindsInRowsOfFive) {
    struct Case {
        int index;
        float x, y, arrowX, arrowY, angle;
    };
    for (const Case& c : {Case{0, -204, 120, 51, 0, 180}, Case{4, 204, 120, 0, -60, 90}, Case{5, 204, 0, -51, 0, 0},
                          Case{9, -204, 0, 0, -60, 90}, Case{14, 204, -120, 0, -60, 90}}) {
        auto place = UIEventBlockCollect::PlaceOf(c.index);
        EXPECT_EQ(place.x, c.x) << c.index;
        EXPECT_EQ(place.y, c.y) << c.index;
        EXPECT_EQ(place.arrowX, c.arrowX) << c.index;
        EXPECT_EQ(place.arrowY, c.arrowY) << c.index;
        EXPECT_EQ(place.arrowAngle, c.angle) << c.index;
    }
}

// The reward popup's two forms differ for bonus decorations and badges only.
TEST(EventScreenShapes, TheRewardPopupsFormsDrawTheirItems) {
    using L = UIRewardPopup::Look;
    struct Case {
        int type;
        L reward, pack;
    };
    for (const Case& c : {Case{900, L::Picture, L::Picture}, Case{500, L::Picture, L::Icon},
                          Case{600, L::Badge, L::Icon}, Case{100, L::Icon, L::Icon}}) {
        EXPECT_EQ(UIRewardPopup::LookOf(c.type, true), c.reward) << c.type;
        EXPECT_EQ(UIRewardPopup::LookOf(c.type, false), c.pack) << c.type;
    }
}

TEST(EventScreenShapes, TheBonusBarIsTheTotalOverTheCost) {
    EXPECT_FLOAT_EQ(UIEventBlockCollectAccumulateEvent::BonusFraction(1234, 5000), 0.2468f);
    EXPECT_FLOAT_EQ(UIEventBlockCollectAccumulateEvent::BonusFraction(6000, 5000), 1.0f);
    EXPECT_FLOAT_EQ(UIEventBlockCollectAccumulateEvent::BonusFraction(10, 0), 0.0f);
}

}  // namespace
