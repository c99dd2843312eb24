// The character detail popup over its real template: the level table opens at the character's
// own level (clamped to the table's end), and taps wait for the contents' fade-in.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/content/asset_library.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/content/sqlite_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/ui/ui_character_render_texture.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class InfoPopup : public StageScreenTest {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30,
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [
              {"uuid": 1, "id": 90000411, "type": 1, "grade": 4, "lv": 1, "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 2, "id": 90000411, "type": 1, "grade": 4, "lv": 10, "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 3, "id": 90000411, "type": 1, "grade": 4, "lv": 30, "mainSkill": {"id": 10001, "value": 3000}},
              {"uuid": 4, "id": 90007011, "lv": 10},
              {"uuid": 5, "id": 90000411, "type": 1, "grade": 3, "lv": 20, "mainSkill": {"id": 10001, "value": 3000}}]}})";
    }

    // The level table's rows come from the packed master image.
    void SetUp() override {
        StageScreenTest::SetUp();
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(MABREL_CONTENT_CDN "/../builtin.bundle"));
        SQLiteDataManager::instance().Reset();
        SQLiteDataManager::instance().Init();
        ASSERT_TRUE(SQLiteDataManager::instance().IsInit());
    }
    void TearDown() override {
        SQLiteDataManager::instance().Reset();
        StageScreenTest::TearDown();
    }

    UICharacterInfoPopup* Open(int64_t uuid) {
        CharacterRef c = User().GetCharacterCostumeInfoByUUID(uuid);
        if (!c) return nullptr;
        UICharacterInfoPopup::RequestEnter(c, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        if (!RunUntil([] { return UICharacterInfoPopup::instance != nullptr; })) return nullptr;
        Frames(1);
        return UICharacterInfoPopup::instance;
    }
    // How far the table has scrolled down, in pixels.
    static float Scrolled(UICharacterInfoPopup* popup) {
        engine::Node* table = popup->GetControl("LevelTable");
        auto* view = table ? table->GetComponent<engine::UIScrollView>() : nullptr;
        engine::UIPanel* panel = view ? view->Panel() : nullptr;
        return panel ? -panel->ClipOffset().y : -1;
    }
    static float Cell(UICharacterInfoPopup* popup) {
        engine::Node* grid = popup->GetControl("LevelGrid");
        auto* layout = grid ? grid->GetComponent<engine::UIGrid>() : nullptr;
        return layout ? layout->cellHeight : 0;
    }
    static float View(UICharacterInfoPopup* popup) {
        engine::Node* table = popup->GetControl("LevelTable");
        auto* panel = table ? table->GetComponent<engine::UIScrollView>()->Panel() : nullptr;
        return panel ? panel->FinalClipRegion().height : 0;
    }
};

TEST_F(InfoPopup, TheLevelTableOpensAtTheCharactersLevel) {
    struct Case {
        int64_t uuid;
        int level;
    };
    // The first row, a row of the middle, and the last level, whose row cannot reach the top.
    for (const Case& c : {Case{1, 1}, Case{2, 10}, Case{3, 30}}) {
        SCOPED_TRACE(c.level);
        UICharacterInfoPopup* popup = Open(c.uuid);
        ASSERT_TRUE(popup);
        const float cell = Cell(popup);
        ASSERT_GT(cell, 0);
        const float most = cell * 30 - View(popup);
        EXPECT_FLOAT_EQ(Scrolled(popup), std::min(cell * static_cast<float>(c.level - 1), most));
        popup->OnCloseUINow();
        Frames(2);
    }
}

// The table lists the levels the character can have: every row of the level master for a
// grade-S character, which grows through them all, no row past its grade's top level 20 for a
// grade-A one, and no row past level 10 for a mini character; each table at its last level
// ends on its own row.
TEST_F(InfoPopup, TheLevelTableEndsAtTheCharactersLastLevel) {
    struct Case {
        int64_t uuid;
        bool mini;
        int rows;
    };
    for (const Case& c : {Case{3, false, 30}, Case{5, false, 20}, Case{4, true, 10}}) {
        SCOPED_TRACE(c.uuid);
        CharacterRef owned = User().GetCharacterCostumeInfoByUUID(c.uuid);
        ASSERT_TRUE(owned);
        // The records were made at the login, before this fixture loaded the kinds' master.
        auto record = std::make_shared<CharacterCostumeInfo>(*owned);
        record->isMiniCharacter = c.mini;
        UICharacterInfoPopup::RequestEnter(record, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        ASSERT_TRUE(Idle());  // a mini character's popup opens once its growth price is known
        Frames(2);
        UICharacterInfoPopup* popup = UICharacterInfoPopup::instance;
        ASSERT_TRUE(popup);
        engine::Node* grid = popup->GetControl("LevelGrid");
        ASSERT_TRUE(grid);
        std::vector<std::string> levels;
        for (const auto& child : grid->Children())
            if (child->ActiveSelf()) levels.push_back(child->Name());
        ASSERT_EQ(levels.size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(levels.back(), "LevelItem_" + std::to_string(c.rows));
        EXPECT_FALSE(grid->Find("LevelItem_" + std::to_string(c.rows + 1)));
        // The last row stands at the table's foot, not above rows that are not there.
        EXPECT_FLOAT_EQ(Scrolled(popup), std::max(0.0f, Cell(popup) * static_cast<float>(c.rows) - View(popup)));
        popup->OnCloseUINow();
        Frames(2);
    }
}

// A second entry into the open popup scrolls again, from wherever the player left it.
TEST_F(InfoPopup, ReenteringScrollsToTheNewCharacter) {
    UICharacterInfoPopup* popup = Open(3);
    ASSERT_TRUE(popup);
    const float cell = Cell(popup);
    ASSERT_EQ(Open(2), popup);
    EXPECT_FLOAT_EQ(Scrolled(popup), cell * 9);
}

TEST_F(InfoPopup, TapsWaitForTheContentsToFadeIn) {
    UICharacterInfoPopup* popup = Open(2);
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->GetClickable());
    Frames(30);  // half a second
    EXPECT_TRUE(popup->GetClickable());
}

}  // namespace

namespace {

// The player's own mode offers its close button whatever the record: reopened over a book
// entry (whose mode has none) for a kind the player does not own, the popup can still close.
TEST_F(InfoPopup, ThePlayersModeAlwaysOffersItsCloseButton) {
    CharacterRef owned = User().GetCharacterCostumeInfoByUUID(1);
    ASSERT_TRUE(owned);
    UICharacterInfoPopup::RequestEnter(owned, E_FRIENDSINFO_POPUP_MODE_COLLECTION, true, true, nullptr);
    ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
    Frames(1);
    UICharacterInfoPopup* popup = UICharacterInfoPopup::instance;
    EXPECT_FALSE(popup->GetControl("Button_Close")->ActiveSelf());
    // The kind as the book knows it when the player owns none: its record without a unique id.
    auto kind = std::make_shared<CharacterCostumeInfo>(*owned);
    kind->charUUID = 0;
    UICharacterInfoPopup::RequestEnter(kind, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, false, false, nullptr);
    Frames(1);
    ASSERT_EQ(UICharacterInfoPopup::instance, popup);
    EXPECT_TRUE(popup->GetControl("Button_Close")->ActiveSelf());
    EXPECT_TRUE(popup->GetControl("Button_Confirm")->ActiveSelf());
    EXPECT_FALSE(popup->GetControl("LockInfo")->ActiveSelf());
}

// A book entry of a kind the player never had shows its figure's silhouette in the grade's
// colour; the same kind, owned or collected, shows its own colours again. Grade N has no shade.
TEST_F(InfoPopup, AnUnknownKindIsASilhouetteInItsGradesColour) {
    CharacterRef owned = User().GetCharacterCostumeInfoByUUID(1);
    ASSERT_TRUE(owned);
    auto kind = std::make_shared<CharacterCostumeInfo>(*owned);
    kind->charUUID = 0;
    auto picture = [] {
        engine::Node* node = UICharacterInfoPopup::instance->GetControl("Texture_Char");
        return node ? node->GetComponent<engine::UITexture>() : nullptr;
    };
    struct Case {
        Velmor::Enum::CharacterGrade grade;
        bool known;
        engine::ShaderMode shader;
        const char* colour;
    };
    for (const Case& c : {Case{Velmor::Enum::A, false, engine::ShaderMode::Silhouette, "#824B01FF"},
                          Case{Velmor::Enum::S, false, engine::ShaderMode::Silhouette, "#A24AA2FF"},
                          Case{Velmor::Enum::A, true, engine::ShaderMode::Normal, "#FFFFFFFF"},
                          Case{Velmor::Enum::N, false, engine::ShaderMode::Normal, "#FFFFFFFF"}}) {
        SCOPED_TRACE(static_cast<int>(c.grade));
        kind->charGrade = c.grade;
        UICharacterInfoPopup::RequestEnter(kind, E_FRIENDSINFO_POPUP_MODE_COLLECTION, false, c.known, nullptr);
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
        Frames(1);
        auto* texture = picture();
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Shader(), c.shader);
        EXPECT_EQ(texture->GetColor(), UIBase::GetColorFromString(c.colour));
    }
    // The player's own copy, whatever flags its opener passed.
    UICharacterInfoPopup::RequestEnter(owned, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, false, false, nullptr);
    Frames(1);
    EXPECT_EQ(picture()->Shader(), engine::ShaderMode::Normal);
}

// A kind whose figure cannot be built does not keep the figure the popup showed before: the
// frame takes the kind's own picture instead (none here, so it stands empty).
TEST_F(InfoPopup, AFigureThatCannotBeBuiltLeavesNoOtherFigure) {
    CharacterRef record = User().GetCharacterCostumeInfoByUUID(1);
    ASSERT_TRUE(record);
    auto owned = std::make_shared<CharacterCostumeInfo>(*record);
    owned->spinePath = "chara_bear";
    std::ifstream file(std::filesystem::path(MABREL_ASSETS) / "rigs" / "chara_bear.json");
    std::stringstream rig;
    rig << file.rdbuf();
    engine::AnimationLibrary::AddSkeleton("chara_bear", engine::SkeletonData::Parse(rig.str()));
    auto lost = std::make_shared<CharacterCostumeInfo>(*record);
    lost->spinePath = "chara_nobody";
    for (CharacterRef shown : std::vector<CharacterRef>{owned, lost, owned}) {
        SCOPED_TRACE(shown->spinePath);
        UICharacterInfoPopup::RequestEnter(shown, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true, true, nullptr);
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
        Frames(1);
        engine::Node* node = UICharacterInfoPopup::instance->GetControl("Texture_Char");
        ASSERT_TRUE(node);
        auto* render = node->GetComponent<UICharacterRenderTexture>();
        auto* texture = node->GetComponent<engine::UITexture>();
        ASSERT_TRUE(render && texture);
        const bool figure = shown == owned;
        EXPECT_EQ(render->Player() != nullptr, figure);
        // The figure draws into the widget's render target; without one the target is not shown.
        const auto& target = texture->GetRenderTexture();
        EXPECT_EQ(target && texture->GetTexture() && texture->GetTexture() == target->GetTexture(), figure);
    }
}

// The "Placed" mark tells the player's own slots (town, puzzle, mini), whichever screen opened
// the popup: opened from the challenge squad, a special character in the town shows it and one
// in no slot does not, whatever the squad holds.
class PlacedMark : public InfoPopup {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 30, "lastStage": 30,
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [
              {"uuid": 11, "id": 90002864, "type": 5, "grade": 4, "lv": 8, "slot": "normal",
               "mainSkill": {"id": 50023, "value": 3}},
              {"uuid": 12, "id": 90002864, "type": 5, "grade": 4, "lv": 3, "mainSkill": {"id": 50023, "value": 3}},
              {"uuid": 13, "id": 90000411, "type": 1, "grade": 1, "lv": 3, "slot": "active",
               "mainSkill": {"id": 50023, "value": 3}}],
            "eventStages": {"victories": {"best": 1, "streak": 0, "team": [0, 0, 0, 0, 12]}}},
            "events": [{"type": "CHALLENGE_SUCCESSIVE_VICTORIES"}]})";
    }
};

TEST_F(PlacedMark, FollowsThePlayersOwnSlotsInEveryMode) {
    struct Case {
        int64_t uuid;
        E_FRIENDSINFO_POPUP_MODE mode;
        bool placed;
    };
    // The squad as the challenge screen keeps it: the unseated copy in position 5.
    auto& squad = EventStageState::Victories::dicCharacter;
    squad = {{5, User().GetCharacterCostumeInfoByUUID(12)}};
    for (const Case& c : {Case{11, E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS, true},
                          Case{12, E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS, false},
                          Case{13, E_FRIENDSINFO_POPUP_MODE_SUCCESS_VICTORY_FRIENDS, true},
                          Case{12, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, false},
                          Case{11, E_FRIENDSINFO_POPUP_MODE_PLAYER_FRIENDS, true}}) {
        SCOPED_TRACE(c.uuid);
        CharacterRef record = User().GetCharacterCostumeInfoByUUID(c.uuid);
        ASSERT_TRUE(record);
        UICharacterInfoPopup::RequestEnter(record, c.mode, true, false, nullptr);
        ASSERT_TRUE(RunUntil([] { return UICharacterInfoPopup::instance != nullptr; }));
        Frames(1);
        EXPECT_EQ(UICharacterInfoPopup::instance->GetControl("Sprite_Check")->ActiveSelf(), c.placed);
    }
    squad.clear();
}

}  // namespace
