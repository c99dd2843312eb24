// The character collection against the local server, by taps on the real widgets: the way in
// from the lobby, the filters and orders, placing a card in the town through its detail
// popup (also when the server refuses), the heart harvest, and the level-up's price.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/content/asset_library.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/characters/character_timers.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/characters/screens/ui_friends_level_up.h"
#include "game/core/push_cache.h"
#include "game/lobby/ui_main_menu.h"
#include "game/ui/status_bar_state.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"
#include "game_ui/sound_log.h"

namespace {

class Collection : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3, "pankoroMedal": 20000},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [
              {"uuid": 1, "id": 90000411, "type": 1, "grade": 1, "lv": 10, "slot": "normal",
               "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 2, "id": 90000411, "type": 1, "grade": 1, "lv": 3, "mainSkill": {"id": 10001, "value": 3300}},
              {"uuid": 3, "id": 90002811, "type": 2, "grade": 1, "lv": 7, "mainSkill": {"id": 20001, "value": 2}},
              {"uuid": 4, "id": 90002853, "type": 1, "grade": 3, "lv": 5, "mainSkill": {"id": 50044, "value": 3}},
              {"uuid": 5, "id": 90000412, "type": 1, "grade": 2, "lv": 9, "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 6, "id": 90000411, "type": 1, "grade": 1, "lv": 1, "mainSkill": {"id": 10001, "value": 3300}}]})" +
               Errors() + "}";
    }
    virtual std::string Errors() const { return ""; }

    void SetUp() override {
        StageScreenTest::SetUp();
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        ShowLobby();
    }
    UIBase* Menu() { return Screen(E_UI_LAYER_MAIN, "ui_mainmenu"); }
    UICharacterManage* Open() {
        EXPECT_TRUE(Tap(Menu(), "Button_MyFriends"));
        EXPECT_TRUE(RunUntil([] {
            return UICharacterManage::instance && UICharacterManage::m_bClickable &&
                   !UIManager::instance()->HasPreparedUI();
        }));
        EXPECT_TRUE(Idle());
        Frames(10);
        return UICharacterManage::instance;
    }
    // The level-up view of character 2, every friend a material and thirty levels out of reach.
    UICharacterManage* OpenLevelUp() {
        UICharacterManage* screen = Open();
        if (!screen) return nullptr;
        screen->targetCostumeInfo = User().GetCharacterCostumeInfoByUUID(2);
        EXPECT_TRUE(screen->targetCostumeInfo);
        if (!screen->targetCostumeInfo) return nullptr;
        for (const auto& c : User().GetFriendsCostumeInfoList(false)) c->isLevelUpMaterial = true;
        Velmor::Character::EnterCharacterLevelUpRes res;
        for (int l = 1; l <= 30; ++l) res.add_growthinfos()->set_totalexp(1000000);
        screen->SetLevelUpInfo(res);
        screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
        Frames(10);
        return screen;
    }
    // Opens the detail popup of the player's character `uuid`, presses `button` on it and
    // waits for the message that answers (a question, or a refusal): null when none comes.
    UIMessagePopup* PressInDetail(int64_t uuid, const char* button) {
        CharacterRef character = User().GetCharacterCostumeInfoByUUID(uuid);
        EXPECT_TRUE(character);
        if (!character) return nullptr;
        UICharacterInfoPopup::RequestEnter(character, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        if (!RunUntil([] { return UICharacterInfoPopup::instance != nullptr; })) return nullptr;
        Frames(40);
        UIBase* popup = UICharacterInfoPopup::instance;
        popup->OnClicked(popup->GetControl(button), 0);
        if (!RunUntil([this] { return TopMessage() != nullptr; })) return nullptr;
        return TopMessage();
    }
    std::vector<int64_t> Ids(const std::vector<CharacterRef>& cards) {
        std::vector<int64_t> ids;
        for (const auto& c : cards) ids.push_back(c->charUUID);
        return ids;
    }
    std::string Text(UIBase* screen, const char* label) {
        auto* l = screen ? screen->GetLabel(label) : nullptr;
        return l ? l->Text() : std::string();
    }
};

// The count against the room's limit; a main character's tab lists its own kind only (not a
// special one), the level order puts the higher level first.
TEST_F(Collection, TabsAndOrdersListTheOwnedCards) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(Text(screen, "Label_CharCount"), "(6/100)");
    ASSERT_EQ(screen->Cards().size(), 6u);

    ASSERT_TRUE(Tap(screen, "Button_CharSelect_1"));
    for (const auto& c : screen->Cards()) {
        EXPECT_EQ(c->charType, Velmor::Enum::KOBBLE_CHARACTER) << c->charUUID;
        EXPECT_FALSE(c->isSpecialCharacter) << c->charUUID;
    }
    engine::Node* arrow = screen->GetNode()->FindDeep("Sprite_PopupListBtn", true);
    ASSERT_TRUE(arrow);
    EXPECT_FLOAT_EQ(arrow->LocalRotation(), 0);
    ASSERT_TRUE(Tap(screen, "PopupBtn", 30));
    // The drop-down's entries are made when it opens, under the list itself; the arrow turns
    // down over them and the order in force carries the mark.
    EXPECT_FLOAT_EQ(arrow->LocalRotation(), -90);
    engine::Node* byLevel = screen->GetNode()->FindDeep("PopupList_0", true);
    engine::Node* byGrade = screen->GetNode()->FindDeep("PopupList_1", true);
    ASSERT_TRUE(byLevel && byGrade);
    EXPECT_FALSE(byLevel->FindDeep("Sprite_Select", true)->ActiveSelf());
    EXPECT_TRUE(byGrade->FindDeep("Sprite_Select", true)->ActiveSelf());
    ASSERT_TRUE(TapNode(byLevel, 2));
    std::vector<int> levels;
    for (const auto& c : screen->Cards()) levels.push_back(c->charLevel);
    EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend())) << ::testing::PrintToString(levels);
    Frames(30);
    EXPECT_FLOAT_EQ(arrow->LocalRotation(), 0);
}

// The screen leads to the friends' guide, as the book and the draw do: its six pages open over it.
TEST_F(Collection, TheGuideButtonOpensTheFriendsGuide) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Tap(screen, "Button_GuideBook"));
    EXPECT_TRUE(RunUntil([this] { return Screen(E_UI_LAYER_POPUP, "UI_GuideBook") != nullptr; }));
}

// The filter tabs' row keeps to the screen's left edge at every width, as far from it on a wide
// screen as on the design's (it stood centred, away from the buttons and the list under it), and
// ends clear of the sort drop-down beside it; each caption keeps inside its own tab, clear of its rim.
TEST_F(Collection, TheTabsKeepToTheLeftEdgeClearOfTheSortListAndHoldTheirCaptions) {
    auto measure = [this](int width, int height) {
        SCOPED_TRACE(width);
        engine::Renderer::SetScreenSize(width, height);
        Frames(2);
        float gap = -1;
        UICharacterManage* screen = Open();
        EXPECT_TRUE(screen);
        if (!screen) return gap;
        engine::Node* root = screen->GetNode();
        auto widget = [root](const char* name) {
            engine::Node* n = root->FindDeep(name, true);
            return n ? n->GetComponent<engine::UIWidget>() : nullptr;
        };
        auto* back = widget("Sprite_Back");
        auto* sort = widget("CustomPopupList");
        engine::Node* row = root->FindDeep("CharSelectBtns", true);
        EXPECT_TRUE(back && sort && row && row->ChildCount() > 0);
        if (!back || !sort || !row) return gap;
        // World corners: bottom left first, top right third.
        float left = 1e9f, right = -1e9f;
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            engine::Node* tab = row->Child(i);
            auto* frame = tab->GetComponent<engine::UIWidget>();
            engine::Node* caption = tab->FindDeep("Label_CharSelect", true);
            if (!caption || !tab->ActiveSelf()) continue;
            EXPECT_TRUE(frame) << tab->Name();
            if (!frame) continue;
            const auto outer = frame->WorldCorners();
            const auto inner = caption->GetComponent<engine::UIWidget>()->WorldCorners();
            // The tab's picture leaves a clear margin of 8 in 100 at each end and draws its rim
            // inside that: a caption as wide as the drawn tab sits on the rim.
            const float rim = (outer[2].x - outer[0].x) * 0.1f;
            EXPECT_GE(inner[0].x, outer[0].x + rim) << tab->Name();
            EXPECT_LE(inner[2].x, outer[2].x - rim) << tab->Name();
            left = std::min(left, outer[0].x);
            right = std::max(right, outer[2].x);
        }
        EXPECT_LT(left, right);
        EXPECT_GE(left, back->WorldCorners()[0].x);
        EXPECT_LT(right, sort->WorldCorners()[0].x);
        // The gap in the root's units, which the wider screen does not scale.
        const engine::UIRoot* ui = engine::UIRoot::Find(root);
        if (ui) gap = ui->GetNode()->WorldToLocal(engine::Vec2(left, 0)).x + ui->ActiveWidth() / 2;
        EXPECT_TRUE(Tap(screen, "Button_Close"));
        EXPECT_TRUE(RunUntil([] { return !UICharacterManage::instance; }));
        EXPECT_TRUE(Idle());
        return gap;
    };
    const float design = measure(1136, 640), wide = measure(2400, 1080);
    engine::Renderer::SetScreenSize(1136, 640);
    EXPECT_GT(design, 0);
    EXPECT_NEAR(wide, design, 2);
}

// On a taller screen (4:3) the collection's card list grows, and the gaps under the title, under
// the slots' shelf and under the draw and book buttons take even shares of the rest of the extra
// height (none takes it all, which left the tabs floating in an empty band); the list keeps its
// distance from the screen's foot, and so does the level-up view's grown card list, with the
// hint above it and the materials' decks above the hint, none of them overlapping; the grade-up
// button stands on the guide's board at both shapes, and the grade-up view's cards and panel
// leave no band wider than the design's under the title or over the board.
TEST_F(Collection, ATallerScreenPartsItsRowsEvenly) {
    struct Rows {
        float gaps[3];
        float listFoot, listHeight, levelUpFoot, levelUpHeight, extra;
        float gradeUpAbove, gradeUpBelow;  // the grade-up view's bands under the title and over the board
    };
    auto measure = [this](int width, int height) {
        engine::Renderer::SetScreenSize(width, height);
        Frames(2);
        Rows rows{};
        UICharacterManage* screen = Open();
        EXPECT_TRUE(screen);
        if (!screen) return rows;
        const engine::UIRoot* root = engine::UIRoot::Find(screen->GetNode());
        EXPECT_TRUE(root);
        if (!root) return rows;
        const float screenHeight = root->ActiveHeight();
        rows.extra = screenHeight - engine::UIRoot::kDesignHeight;
        // A widget's top and bottom edges in the root's units, measured from the screen's top.
        auto edges = [&](const char* name) {
            engine::Node* n = screen->GetNode()->FindDeep(name, true);
            auto* w = n ? n->GetComponent<engine::UIWidget>() : nullptr;
            EXPECT_TRUE(w) << name;
            if (!w) return std::pair{0.f, 0.f};
            const auto corners = w->WorldCorners();
            auto fromTop = [&](engine::Vec2 world) {
                return screenHeight / 2 - root->GetNode()->WorldToLocal(world).y;
            };
            return std::pair{fromTop(corners[2]), fromTop(corners[0])};
        };
        const auto title = edges("Ribbon"), shelf = edges("Sprite_BG_Top"), draw = edges("Button_Gacha"),
                   tabs = edges("Button_CharSortAll"), list = edges("MainListViewRoot");
        rows.gaps[0] = shelf.first - title.second;
        rows.gaps[1] = draw.first - shelf.second;
        rows.gaps[2] = tabs.first - draw.second;
        rows.listFoot = screenHeight - list.second;
        rows.listHeight = list.second - list.first;
        EXPECT_LT(tabs.second, list.first) << width << "x" << height;
        screen->targetCostumeInfo = User().GetCharacterCostumeInfoByUUID(2);
        screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
        Frames(2);
        const auto materials = edges("CardListViewRoot"), hint = edges("Label_LevelUpDesc"),
                   deck = edges("SelectedVictims_1"), levelUp = edges("Button_LevelUp");
        rows.levelUpFoot = screenHeight - materials.second;
        rows.levelUpHeight = materials.second - materials.first;
        EXPECT_LT(hint.second, materials.first) << width << "x" << height;
        EXPECT_LT(levelUp.second, materials.first) << width << "x" << height;
        EXPECT_LT(deck.second, hint.first) << width << "x" << height;
        EXPECT_GT(deck.first, title.second) << width << "x" << height;
        // The grade-up button stands on the guide's board, not across its top edge.
        screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_GRADEUP);
        Frames(2);
        const auto board = edges("Sprite_Tree_Back_05"), gradeUp = edges("Button_GradeUp"),
                   info = edges("GradeUpInfoGroup");
        EXPECT_GT(gradeUp.first, board.first) << width << "x" << height;
        EXPECT_LT(gradeUp.second, board.second) << width << "x" << height;
        EXPECT_GT(gradeUp.first, info.second) << width << "x" << height;
        // Its cards and their panel fill the height between the title and the board: a taller
        // screen stands the panel under the cards, clear of them, rather than leaving bands.
        const auto target = edges("TargetCard"), card = edges("GradeUpCard");
        rows.gradeUpAbove = std::min(target.first, info.first) - title.second;
        rows.gradeUpBelow = board.first - std::max(card.second, info.second);
        if (rows.extra > 0) EXPECT_GT(info.first, card.second) << width << "x" << height;
        screen->SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
        EXPECT_TRUE(Tap(screen, "Button_Close"));
        EXPECT_TRUE(RunUntil([] { return !UICharacterManage::instance; }));
        EXPECT_TRUE(Idle());
        return rows;
    };
    const Rows design = measure(1136, 640), tall = measure(1024, 768);
    engine::Renderer::SetScreenSize(1136, 640);
    ASSERT_GT(tall.extra, 200);
    EXPECT_GT(tall.listHeight, design.listHeight * 1.2f);
    EXPECT_GT(tall.levelUpHeight, design.levelUpHeight * 1.2f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float grown = tall.gaps[i] - design.gaps[i];
        EXPECT_GT(grown, tall.extra / 8);
        EXPECT_LT(grown, tall.extra / 2);
        EXPECT_NEAR(grown, tall.gaps[0] - design.gaps[0], 2);
    }
    EXPECT_NEAR(tall.listFoot, design.listFoot, 1);
    EXPECT_NEAR(tall.levelUpFoot, design.levelUpFoot, 1);
    for (float band : {tall.gradeUpAbove, tall.gradeUpBelow}) {
        EXPECT_GT(band, 10);
        EXPECT_LT(band, design.gradeUpAbove);
    }
}

// The shop's answer sets the golden ticket's price even when the player has left the mini tab
// before it came: the ticket's gem check then compares with the shop's price, not the first 5.
TEST_F(Collection, TheShopsAnswerSetsTheTicketPriceWhateverTabItFinds) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_EQ(CharacterManageTimers::ticketBuffCost(), 5);
    screen->OnClicked(screen->GetControl("Button_CharSelect_7"), 0);
    screen->OnClicked(screen->GetControl("Button_CharSelect_1"), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(CharacterManageTimers::ticketBuffCost(), 20);  // the game's constant
    CharacterManageTimers::Reset();
}

// A card placed through its detail popup takes the town slot of its kind on the server; the
// town slot's old character goes.
TEST_F(Collection, ACardTakesItsTownSlotAfterTheSwapQuestion) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    UIMessagePopup* question = PressInDetail(2, "Button_EquipVillage");
    ASSERT_TRUE(question);
    Frames(30);
    engine::Node* ok = question->GetNode()->FindDeep("Rhs", true);
    ASSERT_TRUE(ok);
    question->OnClicked(ok, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(User().GetEquippedFriendsUUID(E_FRIENDS_INDEX_1), 2);
}

// With no swap question to answer (an empty slot) the placement goes at once, and its click
// sound plays with it besides the tap's own; a slot whose holder is worth asking about plays
// only the tap's until the question is answered.
TEST_F(Collection, APlacementWithoutTheSwapQuestionSoundsAsItGoes) {
    ASSERT_TRUE(Open());
    struct Case {
        int64_t uuid;
        E_FRIENDS_INDEX slot;
        bool asked;
    };
    for (const Case& k : {Case{3, E_FRIENDS_INDEX_2, false}, Case{2, E_FRIENDS_INDEX_1, true}}) {
        SCOPED_TRACE(k.uuid);
        UICharacterInfoPopup::RequestEnter(User().GetCharacterCostumeInfoByUUID(k.uuid),
                                           E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
        Frames(40);
        SoundLog log;
        UIBase* popup = UICharacterInfoPopup::instance;
        popup->OnClicked(popup->GetControl("Button_EquipVillage"), 0);
        EXPECT_EQ(std::count(log.played.begin(), log.played.end(), "sfx_003-01"), k.asked ? 1 : 2);
        if (k.asked) {
            ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
            Frames(30);
            TopMessage()->OnClicked(TopMessage()->GetNode()->FindDeep("Lhs", true), 0);
            Frames(30);
            EXPECT_NE(User().GetEquippedFriendsUUID(k.slot), k.uuid);
            UICharacterInfoPopup::instance->OnCloseUINow();
        } else {
            ASSERT_TRUE(Idle());
            EXPECT_EQ(User().GetEquippedFriendsUUID(k.slot), k.uuid);
        }
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance == nullptr; }));
    }
}

// The lock buttons go by what they say: the one shown while unlocked asks to lock and locks,
// the one shown while locked asks to unlock and unlocks; the popup then shows the other one.
TEST_F(Collection, TheLockButtonsLockAndUnlockAsTheySay) {
    ASSERT_TRUE(Open());
    struct Case {
        const char* button;
        const char* question;
        bool locked;
    };
    for (const Case& k : {Case{"Button_Unlock", "text_character_lock_popup_1", true},
                          Case{"Button_Lock", "text_character_lock_popup_2", false}}) {
        SCOPED_TRACE(k.button);
        UIMessagePopup* question = PressInDetail(2, k.button);
        ASSERT_TRUE(question);
        CharacterRef c = User().GetCharacterCostumeInfoByUUID(2);
        EXPECT_EQ(Text(question, "Label_Message"), YUUtils::GetTextFormat(k.question, YUUtils::GetText(c->charName)));
        Frames(30);
        question->OnClicked(question->GetNode()->FindDeep("Rhs", true), 0);
        ASSERT_TRUE(Idle());
        Frames(2);
        EXPECT_EQ(User().GetCharacterCostumeInfoByUUID(2)->isLocked, k.locked);
        UICharacterInfoPopup* popup = UICharacterInfoPopup::instance;
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->GetControl("Lock")->ActiveSelf(), k.locked);
        EXPECT_EQ(popup->GetControl("Unlock")->ActiveSelf(), !k.locked);
        popup->OnCloseUINow();
        Frames(3);
    }
}

// The detail popup's level-up hands the character to the collection screen with the status bar
// shown: a hidden bar is shown, a bar already shown is left alone (no second slide).
TEST_F(Collection, TheLevelUpViewShowsOnlyAHiddenStatusBar) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    std::vector<int> barStates;
    UIManager::s_onCommonUIState.Add(engine::Callback<int>(screen, [&](int s) { barStates.push_back(s); }));
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        screen->SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
        if (hidden) UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, false);
        ASSERT_EQ(StatusBarState::current, hidden ? UIManager::kCommonHide : UIManager::kCommonShow);
        barStates.clear();
        UICharacterInfoPopup::RequestEnter(User().GetCharacterCostumeInfoByUUID(2),
                                           E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
        Frames(40);
        UIBase* popup = UICharacterInfoPopup::instance;
        popup->OnClicked(popup->GetControl("Button_LevelUp"), 0);
        ASSERT_TRUE(Idle());
        Frames(2);
        EXPECT_FALSE(UICharacterInfoPopup::instance);
        EXPECT_EQ(screen->Mode(), E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
        EXPECT_EQ(StatusBarState::current, UIManager::kCommonShow);
        EXPECT_EQ(barStates, hidden ? std::vector<int>{UIManager::kCommonShow} : std::vector<int>{});
    }
}

// The level-up view's target card is that character's card: the face and emblem of its grade,
// its level, the marks of its own skills and no others, and one emblem only.
TEST_F(Collection, TheLevelUpTargetWearsItsOwnGradeAndSkills) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    for (const auto& c : User().GetFriendsCostumeInfoList(false)) c->isLevelUpMaterial = true;
    Velmor::Character::EnterCharacterLevelUpRes res;
    for (int l = 1; l <= 30; ++l) res.add_growthinfos()->set_totalexp(1000000);
    screen->SetLevelUpInfo(res);
    auto sprite = [screen](const char* name) {
        engine::Node* card = screen->GetControl("Card_LvUp");
        engine::Node* n = card ? card->FindDeep(name, true) : nullptr;
        auto* s = n && n->ActiveInHierarchy() ? n->GetComponent<engine::UISprite>() : nullptr;
        return s ? s->SpriteName() : std::string("(hidden)");
    };
    struct Case {
        int64_t uuid;
        const char *face, *emblem;
    };
    for (const Case& t : {Case{2, "img_mycard_front_c", "icon_mycard_emblem_c"},
                          Case{4, "img_mycard_front_a", "icon_mycard_emblem_a"}}) {
        SCOPED_TRACE(t.uuid);
        screen->SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
        screen->targetCostumeInfo = User().GetCharacterCostumeInfoByUUID(t.uuid);
        ASSERT_TRUE(screen->targetCostumeInfo);
        screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
        Frames(2);
        const CharacterCostumeInfo& c = *screen->targetCostumeInfo;
        EXPECT_EQ(sprite("Sprite_Card"), t.face);
        EXPECT_EQ(sprite("Sprite_CardGrade"), t.emblem);
        engine::Node* level = screen->GetControl("Card_LvUp")->FindDeep("Label_CardLevel", true);
        ASSERT_TRUE(level && level->GetComponent<engine::UILabel>());
        EXPECT_EQ(level->GetComponent<engine::UILabel>()->Text(),
                  YUUtils::GetTextFormat("text_main_level_2", c.charLevel));
        EXPECT_EQ(sprite("Sprite_SkillIcon_1"), UIBase::GetSkillTypeSpriteName(c.mainSkill.skillID));
        EXPECT_EQ(sprite("Sprite_SkillIcon_2"), "(hidden)");
        engine::Node* extras = screen->GetControl("Card_LvUp_Extras");
        ASSERT_TRUE(extras);
        EXPECT_FALSE(extras->FindDeep("Sprite_Grade", true));
        engine::Node* light = extras->FindDeep("Sprite_GradeLight", true);
        ASSERT_TRUE(light);
        EXPECT_EQ(light->ActiveSelf(), c.charGrade == Velmor::Enum::A);
        // The light frames the card from behind: it never washes over the figure.
        auto* glow = light->GetComponent<engine::UIWidget>();
        auto* face = screen->GetControl("Card_LvUp")->GetComponent<engine::UIWidget>();
        ASSERT_TRUE(glow && face);
        EXPECT_LT(glow->Depth(), face->Depth());
    }
}

// The level-up preview walks the server's tables: a material's experience by its own grade and
// level, its medal price by the target's grade and the material's level. Experience that just
// fills the level shows the next level at 0 per cent; experience past the last level stops
// there with the full gauge, and the price still counts every material.
TEST_F(Collection, TheLevelUpPreviewWalksTheServersTables) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    CharacterRef target = User().GetCharacterCostumeInfoByUUID(2);
    ASSERT_TRUE(target);
    // As the detail popup hands it over on the preview's answer; the test's kinds are all
    // allowed to feed a level-up.
    screen->targetCostumeInfo = target;
    for (const auto& c : User().GetFriendsCostumeInfoList(false)) c->isLevelUpMaterial = true;
    const int level = screen->targetCostumeInfo->charLevel, grade = screen->targetCostumeInfo->charGrade;
    const int own = screen->targetCostumeInfo->charExp;

    // Tables whose entries tell where they were read: experience 1000 x grade + level, price
    // 100 x grade + level; `needs` are the levels' totals.
    auto tables = [](const std::vector<int>& needs) {
        Velmor::Character::EnterCharacterLevelUpRes res;
        for (int need : needs) res.add_growthinfos()->set_totalexp(need);
        for (int g = 1; g <= 4; ++g) {
            auto* exps = res.add_expsbygrade();
            auto* costs = res.add_costpankoromedalsbygrade();
            for (int l = 1; l <= 30; ++l) {
                exps->add_expsbylv(1000 * g + l);
                costs->add_costpankoromedalbylv(100 * g + l);
            }
        }
        return res;
    };
    auto gain = [](const std::vector<CharacterRef>& ms) {
        int sum = 0;
        for (const auto& m : ms) sum += 1000 * m->charGrade + m->charLevel;
        return sum;
    };
    auto price = [grade](const std::vector<CharacterRef>& ms) {
        int sum = 0;
        for (const auto& m : ms) sum += 100 * grade + m->charLevel;
        return sum;
    };
    auto levelText = [](int n) { return YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", n); };
    auto removeLast = [screen] {
        engine::Node* remove = screen->GetControl("Button_Remove");
        ASSERT_TRUE(remove);
        screen->OnClicked(remove, static_cast<int>(screen->SelectedVictims().size()) - 1);
    };

    screen->SetLevelUpInfo(tables(std::vector<int>(30, 1000000)));
    screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
    Frames(10);
    // The deck's rows report their place in the list.
    engine::Node* card = screen->GetNode()->FindDeep("LevelUpCardDeck_0", true);
    ASSERT_TRUE(card);
    for (int i = 0; i < 3; ++i) screen->OnClicked(card, i);
    ASSERT_EQ(screen->SelectedVictims().size(), 3u);
    std::vector<CharacterRef> chosen = screen->SelectedVictims();
    // A material of another grade than the target's tells the two lookups apart.
    ASSERT_TRUE(
        std::any_of(chosen.begin(), chosen.end(), [grade](const CharacterRef& m) { return m->charGrade != grade; }));

    {
        SCOPED_TRACE("just fills the level");
        chosen.pop_back();
        std::vector<int> needs(30, 1000000);
        needs[static_cast<size_t>(level - 1)] = own + gain(chosen);
        screen->SetLevelUpInfo(tables(needs));
        removeLast();
        ASSERT_EQ(screen->SelectedVictims().size(), 2u);
        EXPECT_EQ(Text(screen, "Label_LevelUpInfo_Level"), levelText(level + 1));
        EXPECT_EQ(Text(screen, "Label_Progress_LevelUp_Exp"), "0%");
        EXPECT_EQ(screen->LevelUpPrice(), price(chosen));
    }
    {
        SCOPED_TRACE("past the last level");
        chosen.pop_back();
        screen->SetLevelUpInfo(tables(std::vector<int>(static_cast<size_t>(level + 1), 1)));
        removeLast();
        ASSERT_EQ(screen->SelectedVictims().size(), 1u);
        EXPECT_EQ(Text(screen, "Label_LevelUpInfo_Level"), levelText(level + 1));
        EXPECT_EQ(Text(screen, "Label_Progress_LevelUp_Exp"), YUUtils::GetText("TEXT_CHARACTER_MANAGE_13"));
        EXPECT_EQ(screen->LevelUpPrice(), price(chosen));
        EXPECT_EQ(Text(screen, "Label_LevelUpPrice"), engine::Format("{0:n0}", price(chosen)));
    }
}

// A deck's remove button puts its material back into the row of the material list that holds
// it; a chosen material that no row holds any more (locked since it was chosen) stays chosen.
TEST_F(Collection, ARemovedMaterialGoesBackOnlyToARowThatHoldsIt) {
    UICharacterManage* screen = OpenLevelUp();
    ASSERT_TRUE(screen);
    engine::Node* card = screen->GetNode()->FindDeep("LevelUpCardDeck_0", true);
    engine::Node* remove = screen->GetControl("Button_Remove");
    ASSERT_TRUE(card && remove);
    screen->OnClicked(card, 0);
    screen->OnClicked(card, 1);
    ASSERT_EQ(screen->SelectedVictims().size(), 2u);
    const CharacterRef locked = screen->SelectedVictims()[0];
    locked->isLocked = true;
    screen->OnClicked(remove, 1);  // listed: it goes, and the list is drawn again without the locked one
    ASSERT_EQ(screen->SelectedVictims().size(), 1u);
    screen->OnClicked(remove, 0);
    ASSERT_EQ(screen->SelectedVictims().size(), 1u);
    EXPECT_EQ(screen->SelectedVictims()[0], locked);
    locked->isLocked = false;
}

// The level-up view has its own sort drop-down, on the hint's row between the hint and the
// level-up button: it opens there and orders the material list by level or by grade.
TEST_F(Collection, TheLevelUpViewsOwnDropDownOrdersTheMaterials) {
    UICharacterManage* screen = OpenLevelUp();
    ASSERT_TRUE(screen);
    engine::Node* group = screen->GetControl("CardLevelUpGroup");
    ASSERT_TRUE(group);
    engine::Node* list = group->FindDeep("CustomPopupList", true);
    ASSERT_TRUE(list && list->ActiveInHierarchy());
    ASSERT_GE(screen->Materials().size(), 3u);
    auto corners = [group](const char* name) {
        engine::Node* n = group->FindDeep(name, true);
        auto* w = n ? n->GetComponent<engine::UIWidget>() : nullptr;
        EXPECT_TRUE(w) << name;
        return w ? w->WorldCorners() : std::array<engine::Vec2, 4>{};
    };
    const auto drop = corners("PopupBtn"), hint = corners("Label_LevelUpDesc"), button = corners("Button_LevelUp");
    EXPECT_GT(drop[0].x, hint[2].x);
    EXPECT_LT(drop[2].x, button[0].x);

    auto pick = [&](const char* entry) {
        ASSERT_TRUE(TapNode(list->FindDeep("PopupBtn", true), 30));
        engine::Node* item = list->FindDeep(entry, true);
        ASSERT_TRUE(item && item->ActiveInHierarchy()) << entry;
        ASSERT_TRUE(TapNode(item, 30)) << entry;
    };
    auto order = [screen] {
        std::vector<int64_t> ids;
        for (const auto& c : screen->Materials()) ids.push_back(c->charUUID);
        return ids;
    };
    pick("PopupList_0");
    std::vector<int> levels;
    for (const auto& c : screen->Materials()) levels.push_back(c->charLevel);
    EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend())) << ::testing::PrintToString(levels);
    const std::vector<int64_t> byLevel = order();
    pick("PopupList_1");
    std::vector<int> grades;
    for (const auto& c : screen->Materials()) grades.push_back(c->charGrade);
    EXPECT_TRUE(std::is_sorted(grades.rbegin(), grades.rend())) << ::testing::PrintToString(grades);
    EXPECT_NE(order(), byLevel);  // the scenario's materials tell the two orders apart
}

// A level-up material stands in its deck as its flat picture, a character as its live figure;
// a deck that held the material and then takes a character shows the figure again.
class MaterialDeck : public Collection {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3, "pankoroMedal": 20000},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [
              {"uuid": 1, "id": 90000411, "type": 1, "grade": 1, "lv": 3, "slot": "normal",
               "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 2, "id": 90009011, "type": 9, "grade": 1, "lv": 1},
              {"uuid": 3, "id": 90000411, "type": 1, "grade": 1, "lv": 2, "mainSkill": {"id": 10001, "value": 3300}}]}})";
    }
    // The client's rows of the two kinds, with their rigs, so that the figures can stand.
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        for (auto [id, type, rig] :
             {std::tuple{90000411, 1, "chara_bear"}, std::tuple{90009011, 9, "chara_tortoise"}}) {
            auto row = std::make_shared<CharacterRow>();
            row->id = id, row->char_type = type, row->rarity = 1, row->spinepath = rig;
            source.characters.rows.push_back(row);
            std::ifstream file(std::filesystem::path(MABREL_ASSETS) / "rigs" / (std::string(rig) + ".json"));
            std::stringstream text;
            text << file.rdbuf();
            engine::AnimationLibrary::AddSkeleton(rig, engine::SkeletonData::Parse(text.str()));
        }
    }
};

TEST_F(MaterialDeck, AMaterialShowsItsPictureAndACharacterItsFigure) {
    // A picture the content lacks falls back to the built-in one.
    ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT_CDN "/../builtin.bundle"));
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    screen->targetCostumeInfo = User().GetCharacterCostumeInfoByUUID(1);
    ASSERT_TRUE(screen->targetCostumeInfo);
    for (const auto& c : User().GetFriendsCostumeInfoList(false)) c->isLevelUpMaterial = true;
    Velmor::Character::EnterCharacterLevelUpRes res;
    for (int l = 1; l <= 30; ++l) res.add_growthinfos()->set_totalexp(1000000);
    for (int g = 1; g <= 4; ++g) {
        auto* exps = res.add_expsbygrade();
        auto* costs = res.add_costpankoromedalsbygrade();
        for (int l = 1; l <= 30; ++l) exps->add_expsbylv(10), costs->add_costpankoromedalbylv(10);
    }
    screen->SetLevelUpInfo(res);
    screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
    Frames(10);
    engine::Node* row = screen->GetNode()->FindDeep("LevelUpCardDeck_0", true);
    ASSERT_TRUE(row);
    // The material first, whichever row the order gave it: a second tap puts a row back.
    auto isMaterial = [screen] { return screen->SelectedVictims()[0]->charType == Velmor::Enum::LV_UP_MATERIAL; };
    screen->OnClicked(row, 0);
    ASSERT_EQ(screen->SelectedVictims().size(), 1u);
    const int other = isMaterial() ? 1 : 0;
    if (other == 0) {
        screen->OnClicked(row, 0);
        screen->OnClicked(row, 1);
    }
    screen->OnClicked(row, other);
    ASSERT_EQ(screen->SelectedVictims().size(), 2u);
    ASSERT_TRUE(isMaterial());
    Frames(5);

    struct Deck {
        engine::UITexture* texture;
        UICharacterRenderTexture* figure;
    };
    auto deck = [screen](int d) {
        engine::Node* node = screen->GetNode()->FindDeep(engine::Format("SelectedVictims_{0}", d + 1), true);
        engine::Node* tex = node ? node->FindDeep("Texture_Char", true) : nullptr;
        return Deck{tex ? tex->GetComponent<engine::UITexture>() : nullptr,
                    tex ? tex->GetComponent<UICharacterRenderTexture>() : nullptr};
    };
    auto expectFigure = [](const Deck& d, const char* rig) {
        ASSERT_TRUE(d.texture && d.figure);
        EXPECT_TRUE(d.figure->Enabled());
        EXPECT_EQ(d.figure->CharName, rig);
        ASSERT_TRUE(d.figure->Target());
        EXPECT_EQ(d.texture->GetTexture(), d.figure->Target()->GetTexture());
    };
    // The picture itself comes with the packed content, which the test has not: what shows is
    // anything but a live figure.
    auto expectPicture = [](const Deck& d) {
        ASSERT_TRUE(d.texture);
        if (!d.figure) return;
        EXPECT_FALSE(d.figure->Enabled());
        EXPECT_TRUE(d.figure->CharName.empty());
        EXPECT_FALSE(d.figure->Player());
        if (d.figure->Target()) EXPECT_NE(d.texture->GetTexture(), d.figure->Target()->GetTexture());
    };
    {
        SCOPED_TRACE("both chosen");
        expectPicture(deck(0));
        expectFigure(deck(1), "chara_bear");
    }
    engine::Node* remove = screen->GetControl("Button_Remove");
    ASSERT_TRUE(remove);
    {
        SCOPED_TRACE("the material put back: its deck takes the character");
        screen->OnClicked(remove, 0);
        ASSERT_EQ(screen->SelectedVictims().size(), 1u);
        Frames(5);
        expectFigure(deck(0), "chara_bear");
    }
    {
        SCOPED_TRACE("the material chosen again, then the character put back: the figure's deck takes it");
        screen->OnClicked(row, other == 1 ? 0 : 1);
        ASSERT_EQ(screen->SelectedVictims().size(), 2u);
        screen->OnClicked(remove, 0);
        ASSERT_EQ(screen->SelectedVictims().size(), 1u);
        ASSERT_TRUE(isMaterial());
        Frames(5);
        expectPicture(deck(0));
    }
}

// A refused placement leaves the button answering: its collider comes back.
class RefusedEquip : public Collection {
    std::string Errors() const override {
        return R"(, "errors": [{"request": "Velmor.Character.EquipCharacterNormalSlotReq",
                                 "error": "ALREADY_EQUIPPED_CHARACTER", "times": 1}])";
    }
};

TEST_F(RefusedEquip, TheButtonAnswersAgain) {
    ASSERT_TRUE(Open());
    // The refusal's message waits for its answer.
    UIMessagePopup* error = PressInDetail(3, "Button_EquipVillage");
    ASSERT_TRUE(error);
    UIBase* popup = UICharacterInfoPopup::instance;
    error->OnClicked(error->GetNode()->FindDeep("Confirm_Button", true), 0);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UICharacterInfoPopup::instance);
    auto* collider = popup->GetControl("Button_EquipVillage")->GetComponent<engine::Collider>();
    ASSERT_TRUE(collider);
    EXPECT_TRUE(collider->Enabled());
    EXPECT_NE(User().GetEquippedFriendsUUID(E_FRIENDS_INDEX_2), 3);
}

// The level-up and grade-up results stand a C or B character on its plain shelf under the
// figure, and an A or S one on the shining shelf in the same place, tinted by its grade; no
// emblem stands in the screen's corner.
TEST_F(Collection, TheLevelUpResultStandsEachGradeOnItsShelf) {
    const struct {
        int64_t uuid;
        bool shining;
    } cards[] = {{1, false}, {5, false}, {4, true}};
    for (E_FRIENDS_LEVELUP_MODE mode : {E_FRIENDS_LEVELUP_MODE_LEVEL_UP, E_FRIENDS_LEVELUP_MODE_GRADE_UP})
        for (const auto& card : cards) {
            SCOPED_TRACE(engine::Format("mode {0}, character {1}", static_cast<int>(mode), card.uuid));
            CharacterRef c = User().GetCharacterCostumeInfoByUUID(card.uuid);
            ASSERT_TRUE(c);
            UIFriendsLevelUp::m_eFriendsLevelUpMode = mode;
            UIFriendsLevelUp::beforeCostumeInfo = c;
            UIFriendsLevelUp::afterCostumeInfo = c;
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIFriendsLevelUp::kTemplate,
                                               E_UI_CREATE_MODE_ADDITIVE);
            UIBase* result = Popup(UIFriendsLevelUp::kTemplate);
            ASSERT_TRUE(result);
            Frames(5);
            engine::Node* plain = result->GetControl("Sprite_GradeLow");
            engine::Node* shining = result->GetControl("Sprite_Grade");
            ASSERT_TRUE(plain && shining);
            EXPECT_EQ(plain->ActiveSelf(), !card.shining);
            EXPECT_EQ(shining->ActiveSelf(), card.shining);
            EXPECT_EQ(shining->LocalPosition(), plain->LocalPosition()) << "both shelves stand under the figure";
            auto* sprite = shining->GetComponent<engine::UISprite>();
            ASSERT_TRUE(sprite);
            EXPECT_EQ(sprite->SpriteName().rfind("img_cardSelect_shelf", 0), 0u) << sprite->SpriteName();
            if (card.shining) EXPECT_EQ(sprite->Shader(), engine::ShaderMode::DoubledTint) << "tinted by its grade";
            result->OnCloseUINow();
            Frames(3);
        }
}

// The result's figure replaces the character's picture (its icon on the level-up, the picture
// under the rig's own name on the grade-up) only when that picture exists; the grade-up films it
// from lower and stands the picture 10 up in its group. Either way the picture shows 336 units
// of the scene, so the figure's cheer stays whole.
TEST_F(Collection, TheResultsFigureReplacesItsPictureOnlyWhenThePictureExists) {
    CharacterRef base = User().GetCharacterCostumeInfoByUUID(5);
    ASSERT_TRUE(base);
    // The built screens, rigs and pictures, as the game reads them.
    engine::Node* served = engine::Scenes::Persistent().CreateRoot("ToolResourceManager");
    auto* table = served->AddComponent<ToolResourceManager>();
    for (const char* name : {"ui_prefabs", "game_data", "board_atlas"}) {
        auto bytes = engine::ReadFileBytes(std::filesystem::path(MABREL_CONTENT_CDN) / "1.0" / "AOS" / name);
        auto bundle = bytes ? engine::Bundle::FromBytes(name, *bytes) : nullptr;
        ASSERT_TRUE(bundle) << name;
        for (const std::string& asset : bundle->AssetNames())
            table->lstObject().emplace_back(asset, bundle->Asset(asset));
    }
    struct Case {
        E_FRIENDS_LEVELUP_MODE mode;
        const char* rig;  // the town's plain characters are drawn from a rig but have no picture
        bool figure;
        float cameraHeight;
        engine::Vec3 place;
    };
    for (const Case& k : {Case{E_FRIENDS_LEVELUP_MODE_LEVEL_UP, "chara_bear", true, 50, {0, 14, 0}},
                          Case{E_FRIENDS_LEVELUP_MODE_GRADE_UP, "chara_rabbit", true, 45, {0, 10, 0}},
                          Case{E_FRIENDS_LEVELUP_MODE_LEVEL_UP, "Normal_Character1", false, 0, {0, 14, 0}},
                          Case{E_FRIENDS_LEVELUP_MODE_GRADE_UP, "Normal_Character1", false, 0, {0, 14, 0}}}) {
        SCOPED_TRACE(engine::Format("mode {0}, {1}", static_cast<int>(k.mode), k.rig));
        auto c = UserDataManager::GetCopyCostumeInfo(*base);
        c->spinePath = k.rig;
        UIFriendsLevelUp::m_eFriendsLevelUpMode = k.mode;
        UIFriendsLevelUp::beforeCostumeInfo = c;
        UIFriendsLevelUp::afterCostumeInfo = c;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIFriendsLevelUp::kTemplate, E_UI_CREATE_MODE_ADDITIVE);
        UIBase* result = Popup(UIFriendsLevelUp::kTemplate);
        ASSERT_TRUE(result);
        Frames(40);  // the popup's opening scale settled
        engine::Node* picture = result->GetControl("Texture_Char");
        ASSERT_TRUE(picture);
        auto* render = picture->GetComponent<UICharacterRenderTexture>();
        auto* texture = picture->GetComponent<engine::UITexture>();
        EXPECT_EQ(picture->LocalPosition(), k.place);
        if (k.figure) {
            ASSERT_TRUE(render && render->Player() && render->CharacterCamera() && render->Target());
            const engine::Vec3 lift =
                render->CharacterCamera()->GetNode()->LocalPosition() - render->Player()->LocalPosition();
            EXPECT_NEAR(lift.x, 0, 1e-3);
            EXPECT_NEAR(lift.y, k.cameraHeight, 1e-3);
            EXPECT_EQ(texture->Size(), engine::Vec2(256, 256));
            EXPECT_EQ(texture->GetRenderTexture(), render->Target());
            EXPECT_EQ(render->Target()->Height(), 256);
            EXPECT_FLOAT_EQ(render->CharacterCamera()->OrthographicSize(), 168 * std::abs(picture->LossyScale().y));
        } else {
            EXPECT_FALSE(render && render->Player()) << "no picture, no figure";
            EXPECT_FALSE(texture->GetTexture());
        }
        result->OnCloseUINow();
        Frames(3);
    }
    engine::Engine::DestroyImmediate(served);
}

// The level-up result's gauge runs from the before record to the after one: within one level
// straight to the after share; over levels it fills once per level, the level label counting
// up with each fill; at the grade's top level the gauge gives way to its full look with the
// top level's text still shown over it.
TEST_F(Collection, TheLevelUpResultsGaugeRunsLevelByLevel) {
    ASSERT_TRUE(Open());
    CharacterRef base = User().GetCharacterCostumeInfoByUUID(2);
    ASSERT_TRUE(base && base->charGrade == Velmor::Enum::C);
    struct Case {
        int beforeLevel, beforeExp, afterLevel, afterExp, afterTotal;
        bool top;
    };
    // Grade C tops out at level 10.
    for (const Case& k : {Case{3, 14, 3, 70, 140, false}, Case{3, 0, 6, 90, 180, false}, Case{7, 50, 10, 0, 0, true}}) {
        SCOPED_TRACE(engine::Format("{0} -> {1}", k.beforeLevel, k.afterLevel));
        auto before = UserDataManager::GetCopyCostumeInfo(*base);
        before->charLevel = k.beforeLevel, before->charExp = k.beforeExp, before->charTotalExp = 140;
        auto after = UserDataManager::GetCopyCostumeInfo(*base);
        after->charLevel = k.afterLevel, after->charExp = k.afterExp, after->charTotalExp = k.afterTotal;
        UIFriendsLevelUp::m_eFriendsLevelUpMode = E_FRIENDS_LEVELUP_MODE_LEVEL_UP;
        UIFriendsLevelUp::beforeCostumeInfo = before;
        UIFriendsLevelUp::afterCostumeInfo = after;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UIFriendsLevelUp::kTemplate, E_UI_CREATE_MODE_ADDITIVE);
        UIBase* result = Popup(UIFriendsLevelUp::kTemplate);
        ASSERT_TRUE(result);
        std::vector<std::string> levels;
        int zeros = 0;
        std::string last;
        for (int f = 0; f < 1200; ++f) {
            const std::string level = Text(result, "Label_FriendsLevel");
            if (levels.empty() || levels.back() != level) levels.push_back(level);
            const std::string percent = Text(result, "Label_Progress_Exp");
            if (percent == "0%" && last != "0%") ++zeros;
            last = percent;
            Frames(1);
        }
        std::vector<std::string> expected;
        for (int l = k.beforeLevel; l <= k.afterLevel; ++l)
            expected.push_back(YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", l));
        EXPECT_EQ(levels, expected);
        engine::Node* bar = result->GetControl("Progress_Exp");
        engine::Node* full = result->GetControl("Texture_GaugeEffect");
        engine::Node* label = result->GetControl("Label_Progress_Exp");
        ASSERT_TRUE(bar && full && label);
        EXPECT_EQ(bar->ActiveInHierarchy(), !k.top);
        EXPECT_EQ(full->ActiveInHierarchy(), k.top);
        EXPECT_TRUE(label->ActiveInHierarchy());
        if (k.top) {
            EXPECT_EQ(Text(result, "Label_Progress_Exp"), YUUtils::GetText("TEXT_CHARACTER_MANAGE_13"));
        } else {
            EXPECT_EQ(Text(result, "Label_Progress_Exp"), "50%");
            EXPECT_NEAR(bar->GetComponent<engine::UIProgressBar>()->Value(), 0.5f, 0.01f);
            // The bar starts again from empty after each level it fills.
            EXPECT_EQ(zeros, k.afterLevel - k.beforeLevel);
        }
        result->OnCloseUINow();
        Frames(3);
    }
}

// The heart-producing character's harvest adds hearts once; with full hearts a note says so
// and nothing is sent.
// The grade-up view by the grade it leads to: S lights both glows with the level-up stars and
// the bright arrow, A only the smaller glow with the draw's stars, a lower grade no glow; the
// next level, an empty gauge and the gem price as a plain number in every case.
TEST_F(Collection, TheGradeUpViewLightsUpByTheNextGrade) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    screen->targetCostumeInfo = User().GetCharacterCostumeInfoByUUID(2);
    ASSERT_TRUE(screen->targetCostumeInfo);
    engine::Node* root = screen->GetNode();
    auto part = [&](const char* name) {
        engine::Node* n = root->FindDeep("CradGradeUpGroup", true)->FindDeep(name, true);
        EXPECT_TRUE(n) << name;
        return n;
    };
    auto text = [&](const char* name) { return part(name)->GetComponent<engine::UILabel>()->Text(); };
    auto sprite = [&](engine::Node* n) { return n->GetComponent<engine::UISprite>()->SpriteName(); };
    struct Case {
        Velmor::Enum::CharacterGrade grade;
        bool group, lightS, lightA;
        const char *star, *arrow;
    };
    for (const Case& c : {Case{Velmor::Enum::S, true, true, true, "effect_levelUp_04", "img_upgrade_arrow_normal"},
                          Case{Velmor::Enum::A, true, false, true, "effect_gacha_09", "img_upgrade_arrow"},
                          Case{Velmor::Enum::B, false, false, false, nullptr, "img_upgrade_arrow"}}) {
        SCOPED_TRACE(c.arrow);
        Velmor::Character::EnterCharacterGradeUpRes res;
        res.set_charitemuuid(2);
        res.mutable_nextgrowthinfo()->set_grade(c.grade);
        res.mutable_nextgrowthinfo()->set_lv(12);
        res.set_costgem(1500);
        screen->SetGradeUpInfo(res);
        screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_GRADEUP);
        Frames(2);
        EXPECT_EQ(part("GradeUpEffectGroup")->ActiveSelf(), c.group);
        if (c.group) {
            EXPECT_EQ(part("Sprite_Light_S")->ActiveSelf(), c.lightS);
            EXPECT_EQ(part("Sprite_Light_A")->ActiveSelf(), c.lightA);
            for (const auto& star : part("Stars")->Children()) EXPECT_EQ(sprite(star.get()), c.star);
        }
        EXPECT_EQ(sprite(part("Sprite_Arrow")), c.arrow);
        EXPECT_EQ(text("Label_GradeUpInfo_Level"), YUUtils::GetTextFormat("TEXT_MAIN_LEVEL", 12));
        EXPECT_EQ(text("Label_Progress_GradeUp_Exp"), "0%");
        EXPECT_EQ(text("Label_GradeUpPrice"), "1500");
        screen->SetMode(E_CHARACTERMANAGE_MODE_NORMAL);
    }
}

TEST_F(Collection, AReadySlotHarvestsHeartsOnce) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    const int hearts = User().GetHeartCount();
    engine::Node* slot = screen->GetNode()->FindDeep("EquippedFriends_1", true);
    ASSERT_TRUE(slot);
    engine::Node* receive = slot->FindDeep("Button_Receive", true);
    ASSERT_TRUE(receive && receive->ActiveInHierarchy());
    screen->OnClicked(receive, 1);
    ASSERT_TRUE(Idle());
    EXPECT_GT(User().GetHeartCount(), hearts);
    // The slot counts down again: its balloon is gone.
    EXPECT_FALSE(receive->ActiveInHierarchy());
}

// The card list pulled past its start, or past its end, springs back to where it rests: no
// further in and no higher.
TEST_F(Collection, ACardListPulledPastItsEndsSpringsBackToItsPlace) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* view = screen->GetNode()->FindDeep("MainListView", true);
    ASSERT_TRUE(view);
    auto* scroll = view->GetComponent<engine::UIScrollView>();
    ASSERT_TRUE(scroll);
    const engine::Vec3 rest = view->LocalPosition();
    for (float pull : {300.0f, -300.0f}) {
        scroll->Press(true);
        for (int i = 0; i < 10; ++i) {
            scroll->Drag(engine::Vec2(pull / 10, 0));
            Frames(1);
        }
        scroll->Press(false);
        Frames(120);
        EXPECT_NEAR(view->LocalPosition().x, rest.x, 1) << pull;
        EXPECT_NEAR(view->LocalPosition().y, rest.y, 1) << pull;
    }
}

// A production slot shows its balloon only once nothing of its period is left: a product still
// part of a second away counts down, as the server would refuse its harvest.
TEST_F(Collection, AProductShowsReadyOnlyWhenItsTimeHasCome) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* slot = screen->GetNode()->FindDeep("EquippedFriends_1", true);
    ASSERT_TRUE(slot);
    engine::Node* balloon = slot->FindDeep("BalloonGroup", true);
    engine::Node* timer = slot->FindDeep("TimerGroup", true);
    ASSERT_TRUE(balloon && timer);
    const struct {
        double millisLeft;
        bool ready;
    } cases[] = {{5000, false}, {600, false}, {0, true}, {-2000, true}};
    for (const auto& c : cases) {
        Velmor::Character::CharacterSkillValueSyncPush push;
        push.add_equippedskillvalues(c.millisLeft);
        User().UpdateEquippedCharacterSkillValue(push);
        screen->RefreshProductionSkillInfo(1);
        EXPECT_EQ(balloon->ActiveSelf(), c.ready) << c.millisLeft;
        EXPECT_EQ(timer->ActiveSelf(), !c.ready) << c.millisLeft;
    }
}

// A heart harvest waits while the hearts are full, a heart pass runs or hearts are unlimited:
// each says so with its own note (the pass first), nothing is sent and the balloon answers
// again.
TEST_F(Collection, AHeartHarvestWaitsWhileHeartsCannotGrow) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* receive = screen->GetNode()->FindDeep("EquippedFriends_1", true)->FindDeep("Button_Receive", true);
    ASSERT_TRUE(receive && receive->ActiveInHierarchy());
    const struct {
        int hearts;
        bool pass, unlimited;
        const char* note;
    } cases[] = {{5, false, false, "TEXT_POST_POP_2"},
                 {3, true, false, "TEXT_POST_POP_3"},
                 {3, false, true, "text_event_heart_3"},
                 {5, true, true, "TEXT_POST_POP_3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        User().SetHeartInfo(c.hearts, c.pass, 0, c.unlimited);
        screen->OnClicked(receive, 1);
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        UIMessagePopup* note = TopMessage();
        EXPECT_EQ(Text(note, "Label_Message"), YUUtils::GetText(c.note));
        EXPECT_EQ(User().GetHeartCount(), c.hearts);
        EXPECT_TRUE(User().GetGNBDisplayUpdate());
        EXPECT_TRUE(receive->GetComponent<engine::Collider>()->Enabled());
        Frames(30);
        note->OnClicked(note->GetNode()->FindDeep("Rhs", true), 0);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));
    }
    EXPECT_TRUE(receive->ActiveInHierarchy());
}

// The golden ticket counts down in whole hours, minutes and seconds (no days); once it is
// over the buy button shows instead.
TEST_F(Collection, TheGoldenTicketCountsDownInHours) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* time = screen->GetControl("Anchor_TicketBuffTime");
    engine::Node* buy = screen->GetControl("Anchor_TicketBuff_Purchase");
    ASSERT_TRUE(time && buy);
    const struct {
        double millis;
        const char* shown;
    } cases[] = {{3725000, "1:02:05"}, {100.0 * 3600 * 1000 + 500, "100:00:00"}, {0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        CharacterManageTimers::remainTimeGoldTicket(c.millis);
        screen->UpdateMiniKobGoldenTicket();
        Frames(1);
        EXPECT_EQ(time->ActiveSelf(), c.millis > 0);
        EXPECT_EQ(buy->ActiveSelf(), !(c.millis > 0));
        if (c.millis > 0) EXPECT_EQ(Text(screen, "Label_TicketBuffTime"), c.shown);
    }
    CharacterManageTimers::Reset();
}

// A harvest whose screen closes before the answer still lands, and the status bar, frozen for
// the flying product, shows the counts again.
TEST_F(Collection, AHarvestAnsweredAfterTheScreenClosedThawsTheStatusBar) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    const int hearts = User().GetHeartCount();
    engine::Node* receive = screen->GetNode()->FindDeep("EquippedFriends_1", true)->FindDeep("Button_Receive", true);
    ASSERT_TRUE(receive && receive->ActiveInHierarchy());
    screen->OnClicked(receive, 1);
    EXPECT_FALSE(User().GetGNBDisplayUpdate());
    engine::Destroy(screen->GetNode());
    Frames(1);
    ASSERT_FALSE(UICharacterManage::instance);
    ASSERT_TRUE(Idle());
    EXPECT_GT(User().GetHeartCount(), hearts);
    EXPECT_TRUE(User().GetGNBDisplayUpdate());
}

// The mini characters' explanation holds the status bar's taps while it is open, and gives
// them back when it closes or when the screen goes with it open. It draws over the sort
// drop-down, and a tap on the drop-down's button while it is open only closes it.
TEST_F(Collection, TheMiniInfoPanelHoldsTheStatusBarWhileOpen) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    UIBase* bar = Screen(E_UI_LAYER_COMMON, "UI_MainStatus");
    ASSERT_TRUE(bar && bar->GetClickable());
    engine::Node* info = screen->GetNode()->FindDeep("Button_Mini_Info", true);
    engine::Node* panel = screen->GetNode()->FindDeep("Popup_Info", true);
    ASSERT_TRUE(info && panel);
    for (bool closeByScreen : {false, true}) {
        screen->OnClicked(info, 0);
        Frames(20);
        EXPECT_TRUE(panel->ActiveInHierarchy());
        EXPECT_FALSE(bar->GetClickable());
        EXPECT_FALSE(info->GetComponent<engine::Collider>()->Enabled());
        if (closeByScreen) break;
        engine::Node* sort = screen->GetNode()->FindDeep("PopupBtn", true);
        ASSERT_TRUE(sort && sort->ActiveInHierarchy());
        EXPECT_GT(engine::UIPanel::Find(*panel)->Depth(), engine::UIPanel::Find(*sort)->Depth());
        ASSERT_TRUE(TapNode(sort));
        Frames(30);
        EXPECT_FALSE(panel->ActiveInHierarchy());
        EXPECT_FALSE(screen->GetNode()->FindDeep("Sprite_PopupBG", true)->ActiveInHierarchy());
        EXPECT_TRUE(bar->GetClickable());
        EXPECT_TRUE(info->GetComponent<engine::Collider>()->Enabled());
    }
    engine::Destroy(screen->GetNode());
    Frames(1);
    EXPECT_TRUE(bar->GetClickable());
}

// A placed character's town slot plays its effect over the slot for the length of its clip.
TEST_F(Collection, TheEquipEffectPlaysOverTheTownSlotForItsClip) {
    engine::AnimationLibrary::LoadClipFile(
        R"({"clips": [{"name": "UICharacterEquipEff", "length": 0.5, "tracks": [{"path": "Sprite_EquipGlow",
            "property": "alpha", "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 1}]}]}]})");
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* eff = screen->GetNode()->FindDeep("CharacterEquipEff", true);
    ASSERT_TRUE(eff);
    screen->ShowEquipEff(Velmor::Enum::KOBBLE_CHARACTER, false, false);
    EXPECT_TRUE(eff->ActiveInHierarchy());
    EXPECT_EQ(eff->Parent()->Name(), "EquippedFriends_1");
    Frames(25);
    EXPECT_TRUE(eff->ActiveInHierarchy());
    Frames(10);
    EXPECT_FALSE(eff->ActiveInHierarchy());
}

// An A-grade mini in the mini slot.
class MiniSlot : public Collection {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3, "miniTicket": 100},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [{"uuid": 1, "id": 90000411, "lv": 10, "slot": "normal"},
                           {"uuid": 2, "id": 90007013, "type": 7, "grade": 3, "lv": 4, "slot": "mini",
                            "mainSkill": {"id": 70011, "value": 245}}]}})";
    }
    static bool Shown(engine::Node* root, const char* name) {
        engine::Node* n = root->FindDeep(name, true);
        return n && n->ActiveInHierarchy();
    }
    static std::string SpriteOf(engine::Node* root, const char* name) {
        engine::Node* n = root->FindDeep(name, true);
        auto* sprite = n ? n->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->SpriteName() : std::string();
    }
};

// The mini's grade lights its card; once the mini is taken off, the card is a plain empty one:
// nothing of the mini (level, skill, emblem, light) stays on it.
TEST_F(MiniSlot, ShowsTheGradeAndEmptiesWhenTheMiniGoes) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* panel = screen->GetControl("MiniCharacterInfo");
    ASSERT_TRUE(panel);
    engine::Node* card = panel->FindDeep("MiniCharacterCard", true);
    ASSERT_TRUE(card);
    EXPECT_TRUE(Shown(panel, "Sprite_GradeLight"));
    EXPECT_EQ(SpriteOf(panel, "Sprite_GradeLight"), "effect_levleup_select_03");
    EXPECT_TRUE(Shown(card, "Sprite_CardGrade"));
    EXPECT_TRUE(Shown(card, "SkillGroup_1"));

    UIMessagePopup* question = PressInDetail(2, "Button_RemoveMini");
    ASSERT_TRUE(question);
    Frames(30);
    question->OnClicked(question->GetNode()->FindDeep("Rhs", true), 0);
    ASSERT_TRUE(Idle());
    ASSERT_FALSE(User().GetEquippedMiniCostumeInfo());

    EXPECT_FALSE(Shown(panel, "Sprite_GradeLight"));
    EXPECT_FALSE(Shown(panel, "EquipEff"));
    EXPECT_EQ(Text(screen, "Label_MyMiniCharacter"), "");
    EXPECT_EQ(card->FindDeep("Label_CardLevel", true)->GetComponent<engine::UILabel>()->Text(), "");
    EXPECT_EQ(SpriteOf(card, "Sprite_Card"), "img_mycard_front_n");
    for (const char* part : {"SkillGroup_1", "Texture_CardEffect", "Texture_Char"})
        EXPECT_FALSE(Shown(card, part)) << part;
    EXPECT_TRUE(Shown(card, "Sprite_NoChar"));
    EXPECT_EQ(SpriteOf(card, "Sprite_NoChar"), "icon_250_miniKob_none");
    EXPECT_TRUE(Shown(card, "Sprite_CardGrade"));
    EXPECT_EQ(SpriteOf(card, "Sprite_CardGrade"), "icon_card_emblem_none") << "the grey emblem of no grade";
}

// The mini tab: the owned minis and the shop's offers in one list, in the material order,
// which the player picks in the tab (the owned list's order is its own). The squirrel is sold only during a sale the
// shop reply does not announce here: the notice the client holds (one without a period) shows its card closed with no
// end date, and once that notice is used up the next visit leaves the squirrel out.
class MiniShop : public Collection {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3, "miniTicket": 100},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [{"uuid": 1, "id": 90000411, "lv": 10, "slot": "normal"},
                           {"uuid": 2, "id": 90007013, "type": 7, "grade": 3, "lv": 4, "slot": "mini",
                            "mainSkill": {"id": 70011, "value": 245}},
                           {"uuid": 3, "id": 90007021, "type": 7, "grade": 1, "lv": 9,
                            "mainSkill": {"id": 70021, "value": 245}}]},
            "events": [{"type": "LIMITED_MINI_CHARACTER_SALE",
                        "pushes": [{"type": "Velmor.Event.LimitedMiniCharacterSaleEvent_NotiPush",
                                    "on": ["never"], "body": {"charItemUIds": [90007041]}}]}]})";
    }
    // The client's rows of the four minis: owned bear (grade 3) and fox, offered rabbit and squirrel.
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        for (auto [id, rarity, skill] : {std::tuple{90007013, 3, 70011}, std::tuple{90007021, 1, 70021},
                                         std::tuple{90007031, 1, 70031}, std::tuple{90007041, 1, 70041}}) {
            auto row = std::make_shared<CharacterRow>();
            row->id = id, row->char_type = Velmor::Enum::MINI_CHARACTER, row->rarity = rarity;
            row->special_type = 2, row->main_skill = skill;
            source.characters.rows.push_back(row);
        }
    }
    static const CharacterCostumeInfo* Kind(const std::vector<CharacterRef>& cards, int kind) {
        for (const auto& c : cards)
            if (c->costumeID == kind) return c.get();
        return nullptr;
    }
};

// The shop's answer uses up the sale's notice also when the player has left the tab before it
// came: kept, the notice would list the closed squirrel at the next visit, after its sale.
TEST_F(MiniShop, TheSaleNoticeGoesWithTheShopsAnswerWhateverTabItFinds) {
    Velmor::Event::LimitedMiniCharacterSaleEvent_NotiPush sale;
    sale.add_charitemuids(90007041);
    PushCache::Set(sale);
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Tap(screen, "Button_CharSelect_7"));
    // Back on the first tab within the same frame, before the shop can answer.
    engine::Node* first = screen->GetControl("Button_CharSelect_0");
    ASSERT_TRUE(first);
    screen->OnClicked(first, 0);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(PushCache::Get<Velmor::Event::LimitedMiniCharacterSaleEvent_NotiPush>());
    ASSERT_TRUE(Tap(screen, "Button_CharSelect_7"));
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(Kind(screen->Cards(), 90007041)) << "the sale's notice was used up";
    EXPECT_TRUE(Kind(screen->Cards(), 90007031)) << "the open offer stays";
}

TEST_F(MiniShop, OwnedAndOfferedMinisShareTheListAndThePickedOrder) {
    Velmor::Event::LimitedMiniCharacterSaleEvent_NotiPush sale;
    sale.add_charitemuids(90007041);
    PushCache::Set(sale);
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    // The owned list sorted by level leaves the mini tab in its own order.
    ASSERT_TRUE(Tap(screen, "PopupBtn", 30));
    ASSERT_TRUE(screen->GetNode()->FindDeep("PopupList_0", true));
    screen->OnClicked(screen->GetNode()->FindDeep("PopupList_0", true), 0);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(Tap(screen, "Button_CharSelect_7"));
    ASSERT_TRUE(Idle());
    const std::vector<CharacterRef> shown = screen->Cards();
    // The bear's chain is owned; the rabbit is on open sale, the squirrel closed.
    const CharacterCostumeInfo* rabbit = Kind(shown, 90007031);
    const CharacterCostumeInfo* squirrel = Kind(shown, 90007041);
    ASSERT_TRUE(rabbit && squirrel);
    EXPECT_TRUE(rabbit->needToPurchase);
    EXPECT_FALSE(rabbit->isClose);
    EXPECT_FALSE(rabbit->storeId.empty());
    EXPECT_TRUE(squirrel->isClose);
    EXPECT_EQ(squirrel->expireDate, kDateTimeMin) << "no period, no end date";
    EXPECT_FALSE(PushCache::Get<Velmor::Event::LimitedMiniCharacterSaleEvent_NotiPush>());
    // By rarity (the list's first order) the grade-3 bear leads; by level the level-9 fox.
    EXPECT_EQ(shown.front()->charUUID, 2);

    ASSERT_TRUE(Tap(screen, "PopupBtn", 30));
    engine::Node* byLevel = screen->GetNode()->FindDeep("PopupList_0", true);
    ASSERT_TRUE(byLevel);
    screen->OnClicked(byLevel, 0);
    ASSERT_TRUE(Idle());
    const std::vector<CharacterRef>& reordered = screen->Cards();
    EXPECT_EQ(reordered.front()->charUUID, 3);
    EXPECT_TRUE(Kind(reordered, 90007031)) << "the offers stay listed";
    EXPECT_FALSE(Kind(reordered, 90007041)) << "closed, and no notice lists it now";
    EXPECT_EQ(reordered.size(), shown.size() - 1);

    // The order picked on the mini tab is the one the drop-down shows on the other tabs too:
    // back to rarity there, and under "All" the bear (grade 3) comes before the fox (level 9),
    // which led while the owned list kept the level order picked first.
    ASSERT_TRUE(Tap(screen, "PopupBtn", 30));
    engine::Node* byGrade = screen->GetNode()->FindDeep("PopupList_1", true);
    ASSERT_TRUE(byGrade);
    screen->OnClicked(byGrade, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(screen->Cards().front()->charUUID, 2);
    ASSERT_TRUE(Tap(screen, "Button_CharSortAll"));
    ASSERT_TRUE(Idle());
    std::vector<int64_t> order;
    for (const auto& c : screen->Cards()) order.push_back(c->charUUID);
    const auto fox = std::find(order.begin(), order.end(), 3), bear = std::find(order.begin(), order.end(), 2);
    ASSERT_TRUE(fox != order.end() && bear != order.end()) << ::testing::PrintToString(order);
    EXPECT_LT(bear, fox) << ::testing::PrintToString(order);
}

// An offer's card carries its ticket price in place of a level (it has none until adopted); an
// owned mini's card shows its level, and so does a pooled row that showed an offer before.
TEST_F(MiniShop, AnOffersCardShowsItsPriceAndNoLevel) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* view = screen->GetNode()->FindDeep("MainListView", true);
    ASSERT_TRUE(view);
    auto shown = [](engine::Node* row, const char* name) {
        engine::Node* n = row->FindDeep(name, true);
        return n && n->ActiveInHierarchy();
    };
    auto text = [](engine::Node* row, const char* name) {
        engine::Node* n = row->FindDeep(name, true);
        auto* label = n ? n->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : std::string();
    };
    auto check = [&](int wantOffers, int wantOwned) {
        int offers = 0, owned = 0;
        for (auto& grid : view->Children())
            for (auto& row : grid->Children()) {
                if (!row->ActiveSelf()) continue;
                if (shown(row.get(), "Anchor_PurchaseGroup")) {
                    ++offers;
                    EXPECT_FALSE(shown(row.get(), "Label_CardLevel")) << "an offer has no level";
                    EXPECT_EQ(text(row.get(), "Label_MiniTicket_Cost"), "30");
                } else {
                    ++owned;
                    EXPECT_TRUE(shown(row.get(), "Label_CardLevel"));
                    EXPECT_NE(text(row.get(), "Label_CardLevel"), YUUtils::GetTextFormat("text_main_level_2", 0));
                }
            }
        EXPECT_EQ(offers, wantOffers);
        EXPECT_EQ(owned, wantOwned);
    };
    ASSERT_TRUE(Tap(screen, "Button_CharSelect_7"));
    ASSERT_TRUE(Idle());
    {
        SCOPED_TRACE("mini tab");
        check(1, 2);
    }
    ASSERT_TRUE(Tap(screen, "Button_CharSortAll"));
    ASSERT_TRUE(Idle());
    {
        SCOPED_TRACE("all, on the same pooled rows");
        check(0, 3);
    }
}

// An offer not yet adopted shows the lock group in its locked state, as a mark: pressing it asks
// nothing and sends nothing (there is no copy to lock). An owned mini's lock button works.
TEST_F(MiniShop, AnOffersLockIsAMarkAndOnlyAnOwnedMinisLockAsks) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Tap(screen, "Button_CharSelect_7"));
    ASSERT_TRUE(Idle());
    const std::vector<CharacterRef> shown = screen->Cards();
    CharacterRef rabbit;
    for (const auto& c : shown)
        if (c->costumeID == 90007031) rabbit = c;
    ASSERT_TRUE(rabbit && rabbit->needToPurchase);
    auto collider = [](UIBase* popup, const char* name) {
        engine::Node* n = popup->GetControl(name);
        auto* col = n ? n->GetComponent<engine::Collider>() : nullptr;
        return col && col->Enabled();
    };
    UICharacterInfoPopup::RequestEnter(rabbit, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, false, false, nullptr);
    ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
    Frames(40);
    UIBase* popup = UICharacterInfoPopup::instance;
    auto shownPart = [popup](const char* name) {
        engine::Node* n = popup->GetNode()->FindDeep(name, true);
        return n && n->ActiveInHierarchy();
    };
    EXPECT_TRUE(shownPart("Lock"));
    EXPECT_FALSE(shownPart("Unlock"));
    EXPECT_FALSE(collider(popup, "Button_Lock"));
    popup->OnClicked(popup->GetControl("Button_Lock"), 0);
    Frames(10);
    EXPECT_FALSE(TopMessage()) << "no question about a copy the player does not have";
    ASSERT_TRUE(Idle());

    // The fox re-enters the open popup once its level-up price has come.
    UICharacterInfoPopup::RequestEnter(User().GetCharacterCostumeInfoByUUID(3), E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS,
                                       true, true, nullptr);
    ASSERT_TRUE(
        RunUntil([] { return UICharacterInfoPopup::cardInfo && UICharacterInfoPopup::cardInfo->charUUID == 3; }));
    Frames(2);
    popup->OnClicked(popup->GetControl("Button_Unlock"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"),
              YUUtils::GetTextFormat("text_character_lock_popup_1",
                                     YUUtils::GetText(UICharacterInfoPopup::cardInfo->charName)));
    EXPECT_TRUE(collider(UICharacterInfoPopup::instance, "Button_Unlock"));
}

// The ticket panel is counted as the screen opens, before the mini tab first shows it: the
// purse's tickets, and a golden ticket that runs counts down in place of its buy button.
TEST_F(MiniSlot, TheTicketPanelIsCountedBeforeTheMiniTabOpens) {
    CharacterManageTimers::remainTimeGoldTicket(3725000);
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->GetControl("MiniCharacterTicketInfo")->ActiveSelf());
    EXPECT_EQ(Text(screen, "Label_Ticket"), "100");
    EXPECT_TRUE(screen->GetControl("Anchor_TicketBuffTime")->ActiveSelf());
    EXPECT_FALSE(screen->GetControl("Anchor_TicketBuff_Purchase")->ActiveSelf());
    EXPECT_FALSE(Text(screen, "Label_TicketBuffTime").empty());
    CharacterManageTimers::Reset();
}

// The mini slot's skill gauge fills as the recharge passes; drawn again once the skill is
// ready, it is full, wherever the stopped countdown had left it.
TEST_F(MiniSlot, TheSkillGaugeIsFullOnceTheRechargeHasRunOut) {
    CharacterManageTimers::remainTimeActivateSkill(3000);
    CharacterManageTimers::totalTimeActiveSkill = 10000;
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* icon = screen->GetControl("MiniCharacterInfo")->FindDeep("Sprite_SkillIcon", true);
    ASSERT_TRUE(icon);
    auto* gauge = icon->GetComponent<engine::UISprite>();
    EXPECT_GT(gauge->FillAmount(), 0.65f);
    EXPECT_LT(gauge->FillAmount(), 0.95f);
    EXPECT_NE(Text(screen, "Label_RemainTime"), "");
    CharacterManageTimers::remainTimeActivateSkill(0);
    screen->RefreshEquippedMiniCharacter();
    EXPECT_EQ(gauge->FillAmount(), 1.0f);
    EXPECT_EQ(Text(screen, "Label_RemainTime"), "");
    CharacterManageTimers::Reset();
}

// The golden ticket costs 5 gems until the mini shop tells its price; a price above the gems
// offers the gem shop and buys nothing, one within them asks, buys and starts the ticket.
TEST_F(MiniSlot, TheGoldenTicketIsBoughtAtTheShopsPriceWhenTheGemsReach) {
    CharacterManageTimers::Reset();
    EXPECT_EQ(CharacterManageTimers::ticketBuffCost(), 5);
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(Tap(screen, "Button_CharSelect_7"));
    ASSERT_TRUE(Idle());
    const int price = CharacterManageTimers::ticketBuffCost();
    EXPECT_NE(price, 5) << "the shop's own price";
    EXPECT_EQ(Text(screen, "Label_TicketBuff_Purchase_Cost"), std::to_string(price));

    CharacterManageTimers::ticketBuffCost(User().GetGemCount() + 1);
    screen->OnClicked(screen->GetControl("Button_TicketBuff_Purchase"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("TEXT_HEARTSHOP_9"));
    TopMessage()->OnClicked(TopMessage()->GetNode()->FindDeep("Lhs", true), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() == nullptr; }));

    CharacterManageTimers::ticketBuffCost(price);
    const int gems = User().GetGemCount();
    screen->OnClicked(screen->GetControl("Button_TicketBuff_Purchase"), 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_minikob_golden_4"));
    EXPECT_EQ(User().GetGemCount(), gems) << "nothing is bought before the answer";
    TopMessage()->OnClicked(TopMessage()->GetNode()->FindDeep("Confirm_Button", true), 0);
    ASSERT_TRUE(RunUntil([this] {
        return TopMessage() && Text(TopMessage(), "Label_Message") == YUUtils::GetText("text_minikob_golden_5");
    }));
    EXPECT_EQ(User().GetGemCount(), gems - price);
    EXPECT_GT(CharacterManageTimers::remainTimeGoldTicket(), 0);
    EXPECT_NE(Text(screen, "Label_TicketBuffTime"), "");
    CharacterManageTimers::Reset();
}

// A friend of every main kind in its town slot, drawn from the game's own rigs.
class TownSlotPictures : public Collection {
protected:
    static constexpr struct {
        int id, type;
        const char* rig;
    } kFriends[] = {{90000411, 1, "chara_bear"},
                    {90002811, 2, "chara_rabbit"},
                    {90001031, 3, "chara_owl"},
                    {90001041, 4, "chara_squirrel"},
                    {90001051, 5, "chara_fox"}};
    std::string ScenarioJson() const override {
        std::string characters;
        for (const auto& f : kFriends)
            characters += std::string(characters.empty() ? "" : ",") + R"({"uuid": )" + std::to_string(f.type) +
                          R"(, "id": )" + std::to_string(f.id) + R"(, "type": )" + std::to_string(f.type) +
                          R"(, "grade": 1, "lv": 1, "slot": "normal", "mainSkill": {"id": 10001, "value": 3000}})";
        return R"({"player": {"stage": 30, "lastStage": 30, "tutorials": ["E_TUTORIAL_INDEX_START_GACHA",
            "E_TUTORIAL_INDEX_CHARACTER_MANAGE", "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"], "characters": [)" +
               characters + "]}}";
    }
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        for (const auto& f : kFriends) {
            auto row = std::make_shared<CharacterRow>();
            row->id = f.id, row->char_type = f.type, row->rarity = 1, row->spinepath = f.rig;
            source.characters.rows.push_back(row);
            std::ifstream file(std::filesystem::path(MABREL_ASSETS) / "rigs" / (std::string(f.rig) + ".json"));
            std::stringstream text;
            text << file.rdbuf();
            engine::AnimationLibrary::AddSkeleton(f.rig, engine::SkeletonData::Parse(text.str()));
        }
    }
};

// Every town slot's picture holds its whole friend, the ears above the head too: the figure's
// bounds stay inside what the slot's camera films.
TEST_F(TownSlotPictures, HoldTheirWholeFriends) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    for (const auto& f : kFriends) {
        SCOPED_TRACE(f.rig);
        engine::Node* cell = screen->GetNode()->FindDeep("EquippedFriends_" + std::to_string(f.type), true);
        ASSERT_TRUE(cell);
        auto* picture = cell->FindDeep("Texture_Char", true)->GetComponent<UICharacterRenderTexture>();
        ASSERT_TRUE(picture && picture->Player() && picture->CharacterCamera() && picture->Target());
        EXPECT_EQ(picture->CharName, f.rig);
        engine::Node* body = picture->Player()->Find("Character");
        auto* figure = body ? body->GetComponent<engine::SkeletonAnimation>() : nullptr;
        ASSERT_TRUE(figure);
        engine::Bounds bounds = figure->GetBounds();
        ASSERT_FALSE(bounds.empty);
        const engine::Vec2 scale = body->LossyScale();
        const engine::Vec3 feet = body->Position();
        engine::Camera* camera = picture->CharacterCamera();
        const engine::Vec3 eye = camera->GetNode()->Position();
        const float halfHeight = camera->OrthographicSize();
        const float halfWidth = halfHeight * static_cast<float>(picture->Target()->Width()) /
                                static_cast<float>(picture->Target()->Height());
        EXPECT_LT(feet.y + bounds.max.y * scale.y, eye.y + halfHeight);
        EXPECT_GT(feet.y + bounds.min.y * scale.y, eye.y - halfHeight);
        EXPECT_GT(feet.x + bounds.min.x * scale.x, eye.x - halfWidth);
        EXPECT_LT(feet.x + bounds.max.x * scale.x, eye.x + halfWidth);
    }
}

// Each town slot's skill marks, counting down or ready, stand above its friend's face and stay
// clear of the top panel's edge and of the title ribbon.
TEST_F(TownSlotPictures, SkillMarksStandAboveTheFacesUnderThePanelsEdge) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* root = screen->GetNode();
    engine::Node* panel = root->FindDeep("Sprite_BG_Top", true);
    engine::Node* ribbon = root->FindDeep("Ribbon", true);
    ASSERT_TRUE(panel && ribbon);
    const float panelTop = engine::RelativeWidgetBounds(*root, *panel).Max().y;
    const engine::Rect title = engine::RelativeWidgetBounds(*root, *ribbon);
    for (double millisLeft : {5000.0, 0.0}) {
        SCOPED_TRACE(millisLeft);
        Velmor::Character::CharacterSkillValueSyncPush push;
        for (size_t i = 0; i < std::size(kFriends); ++i) push.add_equippedskillvalues(millisLeft);
        User().UpdateEquippedCharacterSkillValue(push);
        for (const auto& f : kFriends) screen->RefreshProductionSkillInfo(f.type);
        for (const auto& f : kFriends) {
            SCOPED_TRACE(f.rig);
            engine::Node* cell = root->FindDeep("EquippedFriends_" + std::to_string(f.type), true);
            ASSERT_TRUE(cell);
            engine::Node* group = cell->FindDeep("MainSkillGroup", true);
            engine::Node* texture = cell->FindDeep("Texture_Char", true);
            auto* picture = texture->GetComponent<UICharacterRenderTexture>();
            ASSERT_TRUE(group && picture && picture->Player() && picture->CharacterCamera());
            EXPECT_EQ(cell->FindDeep("TimerGroup", true)->ActiveSelf(), millisLeft > 0);
            // The figure's feet and top on the screen: the picture shows what its camera films.
            engine::Node* body = picture->Player()->Find("Character");
            const engine::Bounds bounds = body->GetComponent<engine::SkeletonAnimation>()->GetBounds();
            const float half = picture->CharacterCamera()->OrthographicSize();
            const float bottom = picture->CharacterCamera()->GetNode()->Position().y - half;
            const engine::Rect frame = engine::RelativeWidgetBounds(*root, *texture);
            auto onScreen = [&](float y) {
                return frame.y + frame.height * (body->Position().y + y * body->LossyScale().y - bottom) / (2 * half);
            };
            const float feet = onScreen(bounds.min.y), top = onScreen(bounds.max.y);
            // What the group shows: the icon, and the countdown's bar or the balloon.
            float low = 1e9f, high = -1e9f, left = 1e9f, right = -1e9f;
            for (const char* part : {"Sprite_SkillIcon", "Progress_Time", "Button_Receive"}) {
                engine::Node* node = group->FindDeep(part, true);
                if (!node || !node->ActiveInHierarchy()) continue;
                const engine::Rect r = engine::RelativeWidgetBounds(*root, *node);
                low = std::min(low, r.y), high = std::max(high, r.Max().y);
                left = std::min(left, r.x), right = std::max(right, r.Max().x);
            }
            const engine::Rect marks{left, low, right - left, high - low};
            // The face lies below three fifths of the figure's height (ears included).
            EXPECT_GT(marks.y, feet + (top - feet) * 3 / 5);
            EXPECT_LE(marks.Max().y, panelTop);
            if (marks.x < title.Max().x && marks.Max().x > title.x) EXPECT_LE(marks.Max().y, title.y);
        }
    }
}

// Only the first town slot holds a friend: each other slot shows its plain town character, who
// walks in the town in its place, drawn in full, on the low shelf without a grade.
class EmptyTownSlots : public TownSlotPictures {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30, "tutorials": ["E_TUTORIAL_INDEX_START_GACHA",
            "E_TUTORIAL_INDEX_CHARACTER_MANAGE", "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"], "characters": [
            {"uuid": 1, "id": 90000411, "type": 1, "grade": 1, "lv": 1, "slot": "normal",
             "mainSkill": {"id": 10001, "value": 3000}}]}})";
    }
};

TEST_F(EmptyTownSlots, ShowTheirPlainTownCharactersInFull) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        engine::Node* cell = screen->GetNode()->FindDeep("EquippedFriends_" + std::to_string(slot), true);
        ASSERT_TRUE(cell);
        auto* picture = cell->FindDeep("Texture_Char", true)->GetComponent<UICharacterRenderTexture>();
        ASSERT_TRUE(picture && picture->Player());
        EXPECT_EQ(picture->CharName, slot == 1 ? std::string("chara_bear") : "Normal_Character" + std::to_string(slot));
        EXPECT_EQ(picture->charColor, engine::Color(1, 1, 1, 1));
        EXPECT_EQ(cell->FindDeep("Sprite_GradeLow", true)->ActiveSelf(), slot != 1);
        EXPECT_EQ(cell->FindDeep("MainSkillGroup", true)->ActiveSelf(), slot == 1);
    }
}

// The orders' keys in their ranks: in the level order equal levels and experience fall to the
// grade, then materials first, then type and kind; new cards lead the owned list only.
TEST(CardOrder, KeysDecideInTheirRanks) {
    auto card = [](int64_t id, int grade, int level, int exp, int type, int kind, bool isNew = false) {
        auto c = std::make_shared<CharacterCostumeInfo>();
        c->charUUID = id, c->charGrade = static_cast<Velmor::Enum::CharacterGrade>(grade), c->charLevel = level;
        c->charExp = exp, c->charType = static_cast<Velmor::Enum::CharacterType>(type), c->costumeID = kind;
        c->isNew = isNew;
        return c;
    };
    const int kMaterial = Velmor::Enum::LV_UP_MATERIAL;
    std::vector<CharacterRef> cards = {card(1, 1, 5, 0, 2, 20),
                                       card(2, 2, 5, 0, 1, 10),
                                       card(3, 2, 5, 0, kMaterial, 90),
                                       card(4, 1, 9, 0, 1, 11),
                                       card(5, 1, 5, 3, 1, 12),
                                       card(6, 1, 1, 0, 3, 30, true),
                                       nullptr,
                                       card(7, 1, 5, 0, 1, 13)};
    struct Case {
        E_CARD_SORT_MODE mode;
        bool withNew;
        std::vector<int64_t> order;
    };
    for (const Case& c : {Case{E_CARD_SORT_MODE_LEVEL, true, {6, 4, 5, 3, 2, 7, 1}},
                          Case{E_CARD_SORT_MODE_LEVEL, false, {4, 5, 3, 2, 7, 1, 6}},
                          Case{E_CARD_SORT_MODE_RARITY, false, {3, 2, 4, 5, 7, 1, 6}}}) {
        std::vector<CharacterRef> sorted = cards;
        UICharacterManage::SortCards(sorted, c.mode, c.withNew);
        std::vector<int64_t> ids;
        for (const auto& r : sorted) ids.push_back(r->charUUID);
        EXPECT_EQ(ids, c.order) << c.mode << " " << c.withNew;
    }
}

// The filter values of the tabs: a main character's tab leaves its special kinds out, the
// puzzle tab takes them, the extras tab lists materials and special kinds.
TEST(CardFilter, TabsListTheirCards) {
    CharacterCostumeInfo kobble, special, puzzle, material, mini;
    kobble.charType = special.charType = puzzle.charType = Velmor::Enum::KOBBLE_CHARACTER;
    special.isSpecialCharacter = puzzle.isSpecialCharacter = true;
    puzzle.mainSkill = CharacterSkillInfo::FromId(50021);
    material.charType = Velmor::Enum::LV_UP_MATERIAL;
    mini.charType = Velmor::Enum::MINI_CHARACTER;
    struct Case {
        int tab;
        std::vector<bool> passes;  // kobble, special, puzzle, material, mini
    };
    for (const Case& c : {Case{1, {true, false, false, false, false}}, Case{0, {false, false, true, false, false}},
                          Case{6, {false, true, true, true, false}}, Case{7, {false, false, false, false, true}}}) {
        const int filter = UICharacterManage::FilterOfTab(c.tab);
        std::vector<bool> got;
        for (const auto* r : {&kobble, &special, &puzzle, &material, &mini})
            got.push_back(UICharacterManage::PassesFilter(*r, filter));
        EXPECT_EQ(got, c.passes) << "tab " << c.tab;
    }
}

}  // namespace

class ManyCards : public Collection {
protected:
    std::string ScenarioJson() const override {
        std::string cards;
        for (int i = 1; i <= 40; ++i) {
            const bool mini = i > 28;
            const int id = mini ? 90007010 + (i - 28) % 4 + 1 : 90000411;
            cards += engine::Format(R"({0}{{"uuid": {1}, "id": {2}, "type": {3}, "grade": 1, "lv": 3}})",
                                    i > 1 ? "," : "", i, id, mini ? 7 : 1);
        }
        return R"({"player": {"stage": 30, "lastStage": 30, "purse": {"gem": 50, "hp": 3, "pankoroMedal": 20000},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"], "characters": [)" +
               cards + "]}}";
    }
};

// A card a lesson points at is brought into the owned list's view whole: one far down the
// list to the view's middle, the last one against the view's far edge, the first at its start.
TEST_F(ManyCards, AShownCardStandsWholeInTheView) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    engine::Node* view = screen->GetNode()->FindDeep("MainListView", true);
    ASSERT_TRUE(view);
    auto* scroll = view->GetComponent<engine::UIScrollView>();
    ASSERT_TRUE(scroll && scroll->Panel());
    const int last = static_cast<int>(screen->CardList().GetKeyList().size()) - 1;
    ASSERT_GT(last, 20);
    for (int index : {20, last, 0}) {
        SCOPED_TRACE(index);
        screen->ShowCard(index);
        Frames(2);
        engine::Node* row = screen->CardList().GetObj(index);
        ASSERT_TRUE(row && row->ActiveInHierarchy()) << "the card's row is filled";
        const engine::Rect card = engine::RelativeWidgetBounds(*view, *row);
        const engine::Rect clip = scroll->Panel()->FinalClipRegion();
        const float soft = scroll->Panel()->ClipSoftness().x;
        EXPECT_GE(card.x, clip.x + soft - 1);
        EXPECT_LE(card.x + card.width, clip.x + clip.width - soft + 1);
        Frames(120);
        EXPECT_NEAR(engine::RelativeWidgetBounds(*view, *row).x, card.x, 1) << "and stays there";
    }
}

// Each card list of the screen rests where it opened, its first card at the view's left edge;
// pulled past its start it springs back there, and flung or pulled past its end it stops with
// its last card at the right edge. The owned list in a main tab and in the mini tab (whose
// ticket panel narrows it), and the level-up's material list.
TEST_F(ManyCards, EveryCardListSpringsBackToItsEnds) {
    UICharacterManage* screen = Open();
    ASSERT_TRUE(screen);
    CharacterRef target = User().GetCharacterCostumeInfoByUUID(1);
    ASSERT_TRUE(target);
    const struct {
        const char* name;
        std::function<void()> show;
        const char* view;
    } lists[] = {
        {"main tab", [&] { Tap(screen, "Button_CharSelect_1"); }, "MainListView"},
        {"mini tab", [&] { Tap(screen, "Button_CharSelect_7"); }, "MainListView"},
        {"materials",
         [&] {
             screen->targetCostumeInfo = target;
             for (const auto& c : User().GetFriendsCostumeInfoList(false)) c->isLevelUpMaterial = true;
             screen->SetMode(E_CHARACTERMANAGE_MODE_CARD_LEVELUP);
         },
         "CardListView"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        engine::Node* view = screen->GetNode()->FindDeep(list.view, true);
        ASSERT_TRUE(view);
        auto* scroll = view->GetComponent<engine::UIScrollView>();
        ASSERT_TRUE(scroll && scroll->Panel());
        // The rows' outer edges and the view's inner ones, in the view's frame.
        auto rows = [view] {
            float lo = 1e9f, hi = -1e9f;
            for (auto& grid : view->Children())
                for (auto& row : grid->Children())
                    if (row->ActiveSelf()) {
                        engine::Rect b = engine::RelativeWidgetBounds(*view, *row, true);
                        lo = std::min(lo, b.x), hi = std::max(hi, b.x + b.width);
                    }
            return std::pair{lo, hi};
        };
        auto edges = [scroll] {
            engine::Rect clip = scroll->Panel()->FinalClipRegion();
            const float soft = scroll->Panel()->ClipSoftness().x;
            return std::pair{clip.x + soft, clip.x + clip.width - soft};
        };
        auto pull = [&](float by, int frames) {
            scroll->Press(true);
            for (int i = 0; i < frames; ++i) {
                scroll->Drag(engine::Vec2(by / static_cast<float>(frames), 0));
                Frames(1);
            }
            scroll->Press(false);
            Frames(240);
        };
        list.show();
        ASSERT_TRUE(RunUntil([&] { return rows().first < rows().second; }));
        Frames(60);
        ASSERT_GT(rows().second - rows().first, edges().second - edges().first) << "the list outgrows its view";
        const engine::Vec3 rest = view->LocalPosition();
        EXPECT_NEAR(rows().first, edges().first, 1);
        pull(300, 10);
        EXPECT_NEAR(view->LocalPosition().x, rest.x, 1);
        EXPECT_NEAR(view->LocalPosition().y, rest.y, 1);
        pull(-2400, 4);  // a hard flick, gliding on past the end
        EXPECT_NEAR(rows().second, edges().second, 1);
        const engine::Vec3 end = view->LocalPosition();
        pull(-300, 10);
        EXPECT_NEAR(view->LocalPosition().x, end.x, 1);
        pull(5000, 4);
        EXPECT_NEAR(view->LocalPosition().x, rest.x, 1);
    }
}
