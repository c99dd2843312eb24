// The new players' board's rules that need no window: the order of a step's missions, when the
// bonus may be claimed, the time left in days or as a countdown, and where each shortcut leads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "game/core/master_source.h"
#include "game/quest/ui_nru_mission.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/yu_utils.h"
#include "quest_screen_fixture.h"
#include "support/game_texts.h"

namespace {

using Mission = Velmor::Mission::NRUMission_Mission;

Mission Make(int id, int cur, int goal, bool rewarded = false, bool lock = false,
             Velmor::Enum::MissionType type = Velmor::Enum::TP_MAIN_STAGE_DEL_BLOCK_LINE) {
    Mission m;
    m.set_id(id);
    m.set_type(type);
    m.set_curpoint(cur);
    m.set_goalpoint(goal);
    m.set_rewarded(rewarded);
    m.set_lock(lock);
    return m;
}

// Claimable first, then in progress, locked, claimed, each by id; the bonus type is not listed.
TEST(NruMissionTest, MissionsShowClaimableInProgressLockedThenClaimed) {
    Velmor::Mission::NRUMission_Step step;
    *step.add_missions() = Make(5, 1, 1, true);
    *step.add_missions() = Make(3, 0, 2);
    *step.add_missions() = Make(7, 0, 1, false, true);
    *step.add_missions() = Make(9, 4, 2);
    *step.add_missions() = Make(1, 3, 3, false, false, Velmor::Enum::TP_MISSION_BONUS_ALL_CLEAR);
    std::vector<int> ids;
    for (const Mission& m : UINRUMission::Ordered(step)) ids.push_back(m.id());
    EXPECT_EQ(ids, (std::vector<int>{9, 3, 7, 5}));
}

// Missions of one key (an id the message repeats) keep the message's order, among enough
// rows that an unstable sort would shuffle them.
TEST(NruMissionTest, MissionsOfEqualKeysKeepTheMessagesOrder) {
    Velmor::Mission::NRUMission_Step step;
    for (int i = 0; i < 40; ++i) {
        *step.add_missions() = Make(4, i, 100);
        *step.add_missions() = Make(2, i, 100);
    }
    std::vector<std::pair<int, int>> shown, expected;
    for (const Mission& m : UINRUMission::Ordered(step)) shown.emplace_back(m.id(), m.curpoint());
    for (int id : {2, 4})
        for (int i = 0; i < 40; ++i) expected.emplace_back(id, i);
    EXPECT_EQ(shown, expected);
}

// Each listed type finds its own wording, keyed by the type's number, with its progress in it.
TEST(NruMissionTest, EachMissionTypeHasItsOwnDescription) {
    testing_support::InstallTexts(MABREL_ASSETS "/tables");
    std::set<std::string> seen;
    for (int i = 0; i < Velmor::Enum::MissionType_descriptor()->value_count(); ++i) {
        const auto type =
            static_cast<Velmor::Enum::MissionType>(Velmor::Enum::MissionType_descriptor()->value(i)->number());
        if (type == Velmor::Enum::TP_MISSION_BONUS_ALL_CLEAR) continue;
        const std::string desc = UINRUMission::MissionDesc(Make(1, 7, 12, false, false, type));
        EXPECT_EQ(desc.find("Key not found"), std::string::npos) << desc;
        if (type != Velmor::Enum::TP_UNUSED) EXPECT_NE(desc.find("7[-]/12"), std::string::npos) << desc;
        EXPECT_TRUE(seen.insert(desc).second) << desc;
    }
    MasterSource::Install(nullptr);
}

TEST(NruMissionTest, TheBonusIsClaimableOnlyAtItsGoal) {
    EXPECT_TRUE(UINRUMission::BonusClaimable(Make(1, 3, 3)));
    EXPECT_FALSE(UINRUMission::BonusClaimable(Make(1, 4, 3)));
    EXPECT_FALSE(UINRUMission::BonusClaimable(Make(1, 2, 3)));
    EXPECT_FALSE(UINRUMission::BonusClaimable(Make(1, 3, 3, true)));
}

// A whole day or more shows in days; less counts down in hours, minutes and seconds.
TEST(NruMissionTest, TheNextMissionsInDaysOrAsACountdown) {
    Velmor::Mission::NRUMission_EnterRes res;
    res.set_existnextmission(true);
    res.set_nextmissionremainmillis(86'400'000);
    EXPECT_FALSE(UINRUMission::BottomBoxText(res).empty());
    res.set_nextmissionremainmillis(86'399'999);
    EXPECT_TRUE(UINRUMission::BottomBoxText(res).empty());
    EXPECT_TRUE(UINRUMission::CountdownText(86'399'999).ends_with("[6cb800]23:59:59"));
    EXPECT_TRUE(UINRUMission::CountdownText(61'000).ends_with("00:01:01"));
    res.set_existnextmission(false);
    EXPECT_FALSE(UINRUMission::BottomBoxText(res).empty());
}

TEST(NruMissionTest, EachMissionTypeHasItsShortcut) {
    using S = UINRUMission::Shortcut;
    struct Case {
        Velmor::Enum::MissionType type;
        S kind;
        std::string button;
    };
    for (const Case& c :
         {Case{Velmor::Enum::TP_UNUSED, S::None, ""},
          Case{Velmor::Enum::TP_MAIN_STAGE_CLEAR_FIRST_3STAR, S::NextStage, ""},
          Case{Velmor::Enum::TP_ITEM_USE_STAGE_ITEM_IN_MAIN_STAGE, S::NextStage, ""},
          Case{Velmor::Enum::TP_ITEM_BUY_LUCKY_BOX_IN_PANKRO_MEDAL_STORE, S::LobbyButton, "Button_MedalShop"},
          Case{Velmor::Enum::TP_SOCIAL_GET_HEART_FROM_HEART_TREE, S::LobbyButton, "Button_Ranking"},
          Case{Velmor::Enum::TP_WORLD_GET_SECRET_TOOL, S::QuestSecret, ""},
          Case{Velmor::Enum::TP_WORLD_GET_COLLECTION_SPECIAL_DECO, S::QuestSpecial, ""},
          Case{Velmor::Enum::TP_CHARACTER_PLAY_NOMRAL_GACHA, S::LobbyButton, "Button_FriendsGacha"},
          Case{Velmor::Enum::TP_CHARACTER_UPGRADE, S::LobbyButton, "Button_MyFriends"},
          Case{Velmor::Enum::TP_MISSION_BONUS_ALL_CLEAR, S::Undefined, ""}}) {
        auto target = UINRUMission::ShortcutOf(c.type);
        EXPECT_EQ(target.kind, c.kind) << c.type;
        EXPECT_EQ(target.button ? target.button : "", c.button) << c.type;
    }
}

// The board's texts carry their own colour codes, which the label's colour tints: on the real
// templates a mission's progress keeps its grey brackets and light-blue count, and the time
// box its grey words and green time, instead of darker shades of the label's colour.
class NruMissionLook : public QuestScreenTest {};

bool Drawn(engine::UILabel& label, const std::string& text, uint32_t rgb) {
    label.SetText(text);
    const engine::Color want((rgb >> 16 & 0xff) / 255.f, (rgb >> 8 & 0xff) / 255.f, (rgb & 0xff) / 255.f, 1);
    std::vector<engine::Vertex> quads;
    label.Fill(quads);
    for (const auto& v : quads)
        if (std::abs(v.color.r - want.r) < 0.01f && std::abs(v.color.g - want.g) < 0.01f &&
            std::abs(v.color.b - want.b) < 0.01f)
            return true;
    return false;
}

TEST_F(NruMissionLook, TheColourCodesOfARowAndOfTheTimeBoxShowAsWritten) {
    testing_support::InstallTexts(MABREL_ASSETS "/tables");
    struct Case {
        const char* screen;
        const char* label;
        std::string text;
        std::vector<uint32_t> colours;
    };
    const std::vector<Case> cases = {
        {"UI_NRUMissionItem", "Label_Desc", UINRUMission::MissionDesc(Make(1, 12, 30)), {0x0466bc, 0xc0c0c0, 0x00a8f4}},
        {"UI_NRUMission", "Label_BottomBoxDesc", UINRUMission::CountdownText(61'000), {0x7e7e7e, 0x6cb800}},
    };
    for (const Case& c : cases) {
        engine::Node* screen = engine::Templates::Instantiate(c.screen, nullptr);
        ASSERT_NE(screen, nullptr) << c.screen;
        engine::Node* node = screen->FindDeep(c.label, true);
        auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
        ASSERT_NE(label, nullptr) << c.label;
        for (uint32_t rgb : c.colours) EXPECT_TRUE(Drawn(*label, c.text, rgb)) << c.label << " " << std::hex << rgb;
    }
    MasterSource::Install(nullptr);
}

// The board over its real template: a locked step's toggle takes no tap and shows neither of
// its sprites, a locked mission only its lock button, and with every reward claimed the board
// shows "Completed" and no bonus area, whatever step is picked.
class NruMissionBoard : public QuestScreenTest {
protected:
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }
    static Velmor::Mission::NRUMission_EnterRes Reply(bool allRewarded) {
        Velmor::Mission::NRUMission_EnterRes res;
        for (int n = 1; n <= 4; ++n) {
            auto* step = res.add_steps();
            step->set_stepno(n);
            step->set_lock(n > 2);
            // The second step is open, its mission not yet.
            *step->add_missions() = Make(n * 100 + 1, 0, 3, allRewarded, n > 1);
            *step->mutable_bonusmission() =
                Make(n * 100 + 99, 0, 1, allRewarded, n > 2, Velmor::Enum::TP_MISSION_BONUS_ALL_CLEAR);
        }
        res.set_curstepno(2);
        res.set_existnextmission(true);
        res.set_nextmissionremainmillis(3 * UINRUMission::kDayMillis);
        res.set_allrewarded(allRewarded);
        return res;
    }
    static bool Shown(engine::Node* root, const char* name) {
        engine::Node* node = root ? root->FindDeep(name, true) : nullptr;
        return node && node->ActiveSelf();
    }
};

TEST_F(NruMissionBoard, LockedStepsAndMissionsAndTheCompletedBoard) {
    testing_support::InstallTexts(MABREL_ASSETS "/tables");
    auto* board = dynamic_cast<UINRUMission*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_NRUMission", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_NE(board, nullptr);
    board->SetInfo(Reply(false));
    Frames(2);
    EXPECT_EQ(board->CurrentTap(), 1);
    for (int n = 1; n <= 4; ++n) {
        engine::Node* toggle = board->GetControl("Toggle (" + std::to_string(n) + ")");
        ASSERT_NE(toggle, nullptr) << n;
        const bool locked = n > 2;
        EXPECT_EQ(toggle->GetComponent<engine::Collider>()->Enabled(), !locked) << n;
        EXPECT_EQ(Shown(toggle, "Sprite_ToggleDisable") || Shown(toggle, "Sprite_ToggleEnable"), !locked) << n;
    }
    EXPECT_TRUE(Shown(board->GetNode(), "Normal"));
    EXPECT_FALSE(Shown(board->GetNode(), "Completed"));

    // The open second step lists its locked mission behind its lock button alone.
    engine::Node* list = board->GetControl("MissionList");
    ASSERT_NE(list, nullptr);
    // Whether a row on show has the named button on show (the row template stays hidden).
    std::function<bool(const engine::Node*, std::string_view)> drawn = [&](const engine::Node* at,
                                                                           std::string_view name) {
        for (const auto& child : at->Children()) {
            if (child->Name() == name && child->ActiveInHierarchy()) return true;
            if (drawn(child.get(), name)) return true;
        }
        return false;
    };
    EXPECT_TRUE(drawn(list, "Button_Lock"));
    for (const char* other : {"Button_Disable", "Button_Reward", "Button_Shortcut"})
        EXPECT_FALSE(drawn(list, other)) << other;

    // Its lock button names the step before in the small popup, which keeps its close button.
    std::function<engine::Node*(engine::Node*)> lockOf = [&](engine::Node* at) -> engine::Node* {
        for (const auto& child : at->Children()) {
            if (child->Name() == "Button_Lock" && child->ActiveInHierarchy()) return child.get();
            if (engine::Node* found = lockOf(child.get())) return found;
        }
        return nullptr;
    };
    engine::Node* lock = lockOf(list);
    ASSERT_NE(lock, nullptr);
    board->GetNode()->AddChild("MessagePopupManager")->AddComponent<MessagePopupManager>();
    board->OnClicked(lock, 0);
    UIMessagePopup* told = nullptr;
    for (int i = 0; i < 120 && !told; ++i) {
        Frames(1);
        for (int k = UIManager::instance()->GetUICount(E_UI_LAYER_POPUP) - 1; k >= 0 && !told; --k)
            if (auto* obj = UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, k))
                told = obj->GetComponent<UIMessagePopup>();
    }
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(Shown(told->GetNode(), "Close_Button"));
    EXPECT_EQ(told->GetLabel("Label_Message") ? told->GetLabel("Label_Message")->Text() : "",
              YUUtils::GetTextFormat("text_nrumission_popup_1", 1));
    told->OnCloseUINow();

    board->SetInfo(Reply(true));
    for (const char* toggle : {"Toggle (1)", "Toggle (2)"}) {
        board->OnClickToggle(board->GetControl(toggle), true);
        Frames(2);
        EXPECT_FALSE(Shown(board->GetNode(), "Normal")) << toggle;
        EXPECT_TRUE(Shown(board->GetNode(), "Completed")) << toggle;
    }
    MasterSource::Install(nullptr);
}

}  // namespace
