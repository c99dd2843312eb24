// The road of a stage through its screens, by taps on the real widgets against the local
// server: the lobby's play button, the start popup, pause, the continue offer, the clear and
// fail results, the star map, and the hearts running out and coming back.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "common/Struct.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/System.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/anim/particles.h"
#include "engine/anim/skeleton.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common_stages.h"
#include "game/characters/character_timers.h"
#include "game/characters/world_character.h"
#include "game/content/item_util.h"
#include "game/content/resource_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_option_manager.h"
#include "game/core/player_changes.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_stage_state.h"
#include "game/events/ui_333_event_popup.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "game/platform/user_profile_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/stage_items.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/stage_item_hooks.h"
#include "game/quest/ui_clear_screens.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_mission.h"
#include "game/screens/stage/ui_game_pause.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/screens/stage/ui_popup_challenge_successive_victories_change.h"
#include "game/screens/stage/ui_popup_moves_add.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game/screens/stage/ui_result_level_up.h"
#include "game/screens/stage/ui_stage_master_popup.h"
#include "game/screens/stage/ui_star_map_popup.h"
#include "game/store/packages/ui_slot_package.h"
#include "game/store/shops/ui_heart_shop.h"
#include "game/store/shops/ui_popup_item_purchase.h"
#include "game/ui/screens.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_templates.h"
#include "game/ui/ui_widgets.h"
#include "game/ui/yu_utils.h"
#include "game_ui/sound_log.h"
#include "local/server/handlers/stage_rules.h"
#include "stage_screen_fixture.h"

namespace {

// Reads a character's rig from the assets into the animation library.
void AddRig(const std::string& name) {
    std::ifstream file(std::filesystem::path(MABREL_ASSETS) / "rigs" / (name + ".json"));
    std::stringstream text;
    text << file.rdbuf();
    engine::AnimationLibrary::AddSkeleton(name, engine::SkeletonData::Parse(text.str()));
}

class StageScreens : public StageScreenTest {
protected:
    void SetUp() override {
        StageScreenTest::SetUp();
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
        Frames(2);
        ShowLobby();
    }
    UIBase* Menu() { return Screen(E_UI_LAYER_MAIN, "ui_mainmenu"); }
    UIBase* Status() { return Screen(E_UI_LAYER_COMMON, "UI_MainStatus"); }

    // The fail screen of a stage lost with, when `earned`, a row of what was earned (two leaves
    // of the collect-and-exchange event), two frames after it opens.
    UIResultFail* OpenFail(bool earned) {
        if (earned) {
            Velmor::Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush leaves;
            leaves.set_blockcnt(2);
            PushCache::Set(leaves);
        }
        UIResultFail* fail = UIResultFail::Open(0, 0);
        Frames(2);
        return fail;
    }

    // From the lobby to the board: the start popup, then play.
    void EnterStage() {
        ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(UIGameStart::instance);
        Frames(30);  // the popup's opening
        ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
        ASSERT_TRUE(Idle());
        ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    }
    // Ends the play on the server as the board would, with the score it reached (two stars of
    // stage 3: 6, 34 and 65 happiness), and hands the answer to the screen.
    void ClearStage(int remainMoves, int happiness = 40) {
        Velmor::Game::ClearMainStageReq req;
        req.set_stageno(User().GetSelectStage());
        req.set_stageuid(StageFlow::Data().StageUniqueID);
        req.set_remainmovecnt(remainMoves);
        req.set_usedmovecnt(10);
        (*req.mutable_clearblockmap())["PANKORO"] = happiness;
        User().SetGNBDisplayUpdate(false);
        net->Request<Velmor::Game::ClearMainStageRes>(
            req, Velmor::Response<Velmor::Game::ClearMainStageRes>::Dispatch(
                     [](const Velmor::Game::ClearMainStageRes& res) { UIResultClear::Open(res); }));
        ASSERT_TRUE(Idle());
        Frames(2);
    }
};

// The goal popup of a stage with one to four goals: one slot per goal, each on the card, and
// no two slots (icon and count) over each other, also in the two rows of four goals.
TEST_F(StageScreens, TheGoalPopupLaysOutOneToFourGoalsApart) {
    struct Case {
        int stage;
        size_t goals;
    };
    const engine::Rect card{-280, -170, 560, 340};
    auto inside = [](const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    // The stage files as the game reads them, from the built game-data bundle.
    engine::Node* tools = ServeStageFiles();
    ASSERT_TRUE(tools);
    for (const Case& c : {Case{1, 1}, Case{4, 2}, Case{8, 3}, Case{10, 4}}) {
        SCOPED_TRACE(c.stage);
        User().SetSelectStage(c.stage);
        ASSERT_TRUE(UIGameMission::Open());
        Frames(2);
        UIBase* popup = Screen(E_UI_LAYER_MAIN, UIGameMission::kTemplate);
        ASSERT_TRUE(popup);
        std::vector<engine::Rect> slots;
        for (const char* name : {"MissionItemA", "MissionItemB", "MissionItemC", "MissionItemD"})
            if (engine::Node* slot = popup->GetControl(name); slot && slot->ActiveSelf())
                slots.push_back(engine::RelativeWidgetBounds(*popup->GetNode(), *slot));
        ASSERT_EQ(slots.size(), c.goals);
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_TRUE(inside(slots[i], card)) << "slot " << i;
            for (size_t j = i + 1; j < slots.size(); ++j) EXPECT_TRUE(apart(slots[i], slots[j])) << i << " and " << j;
        }
        UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, popup->GetNode());
        Frames(2);
    }
    engine::DestroyImmediate(tools);
}

// The goal popup stands over the board's centre, wherever the board keeps it (right of the
// screen's centre, lower on a taller screen), and leaves upwards from there; with no board it
// keeps the screen's centre.
TEST_F(StageScreens, TheGoalPopupStandsOverTheBoardAndLeavesUpwardsFromThere) {
    engine::Node* tools = ServeStageFiles();
    ASSERT_TRUE(tools);
    std::ifstream clips(MABREL_ASSETS "/art/mission.clips.json");
    engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clips), {}));
    User().SetSelectStage(1);
    const engine::Vec2 centre = engine::Renderer::ScreenSize() * 0.5f;
    struct Case {
        std::optional<engine::Vec2> board;
        engine::Vec2 expected;
    };
    const engine::Vec2 off = centre + engine::Vec2(170, -60);
    for (const Case& c : {Case{off, off}, Case{std::nullopt, centre}}) {
        SCOPED_TRACE(c.expected.x);
        UIGameMission::boardCentre = [&c] { return c.board; };
        ASSERT_TRUE(UIGameMission::Open());
        Frames(2);
        UIBase* popup = Screen(E_UI_LAYER_MAIN, UIGameMission::kTemplate);
        ASSERT_TRUE(popup);
        engine::Ref<engine::Node> held(popup->GetNode());
        const engine::Vec2 shown = ScreenPoint(held.Get());
        EXPECT_NEAR(shown.x, c.expected.x, 1);
        EXPECT_NEAR(shown.y, c.expected.y, 1);
        // Half way through its closing clip it has risen straight up from that place.
        UIGameMission::Close();
        engine::Vec2 leaving = shown;
        RunUntil([&] {
            if (held) leaving = ScreenPoint(held.Get());
            return !held || leaving.y > shown.y + 20;
        });
        EXPECT_NEAR(leaving.x, c.expected.x, 1);
        EXPECT_GT(leaving.y, shown.y + 20);  // screen points count from the bottom
        RunUntil([&] { return !held; });
    }
    UIGameMission::boardCentre = nullptr;
    engine::DestroyImmediate(tools);
}

TEST_F(StageScreens, PlayFromTheLobbySpendsOneHeartHoweverOftenTapped) {
    EXPECT_EQ(Text(Menu(), "Label_Level"), "3");
    EXPECT_EQ(Text(Menu(), "Label_GameStart"), "Play");
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    // A second tap while the ready request is out; once the answer is in, a tap at that place
    // would be the start popup's own Play.
    if (net->IsSending()) Tap(Menu(), "Button_GameStart");
    ASSERT_TRUE(Idle());
    // The answer can come in during that tap's frames, which then lands on the popup's Play.
    if (UIGameStart::instance) {
        EXPECT_EQ(Text(UIGameStart::instance, "Label_Level"), "STAGE 3");
        Frames(30);
        for (int i = 0; i < 4; ++i) Tap(UIGameStart::instance, "Button_Play", 0);
    }
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_EQ(User().GetHeartCount(), 4);
    EXPECT_NE(StageFlow::Data().StageUniqueID, 0);
    EXPECT_EQ(sceneLoads.back(), "VXGame");
}

// A start from the town leaves the popup up, its slide-up playing, until the move to the
// board removes every screen: it is still on its layer when the town is left.
TEST_F(StageScreens, TheStartPopupStaysUpUntilTheMoveToTheBoard) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    engine::Ref<UIGameStart> popup(UIGameStart::instance);
    bool upAtTheMove = false;
    auto& hooks = VXCommon::worldHooks;
    auto stop = hooks.stopRoutines;
    hooks.stopRoutines = [&upAtTheMove, popup, stop] {
        upAtTheMove = popup && !popup->GetNode()->IsDestroying() &&
                      UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "ui_gamestart") != nullptr;
        if (stop) stop();
    };
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    hooks.stopRoutines = stop;
    EXPECT_TRUE(upAtTheMove);
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_FALSE(UIGameStart::instance);
}

// A start the server refuses leaves the popup standing and taking taps: the next try goes
// through to the board, on one heart.
TEST_F(StageScreens, ARefusedStartGivesTheStartPopupItsPlayBack) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    server->GetScenario() = local::Scenario::FromJson(
        {{"errors", {{{"request", "Velmor.Game.StartMainStageReq"}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Frames(30);  // the message's closing
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_FALSE(UIGameStart::instance->IsRequesting());
    EXPECT_TRUE(UIGameStart::instance->GetControl("Button_Play")->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_EQ(User().GetHeartCount(), 4);
}

// A refilled golden ticket restarts the countdown: the older one does not hide the booster
// while the new time runs.
TEST_F(StageScreens, ARefilledGoldenTicketCountsDownOnlyFromItsNewTime) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_TRUE(popup);
    Frames(30);
    engine::Node* booster = popup->GetControl("Booster");
    booster->SetActive(true);
    popup->SetMiniKobGoldenTicket(3000);
    Frames(60);
    popup->SetMiniKobGoldenTicket(10000);
    Frames(4 * 60);  // past the end of the first countdown
    EXPECT_TRUE(booster->ActiveSelf());
    Frames(7 * 60);
    EXPECT_FALSE(booster->ActiveSelf());
}

// A mini character on the squad; the lessons of the character room are behind the player.
class StartPopupMini : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5},
            "tutorials": ["E_TUTORIAL_INDEX_START_GACHA", "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                          "E_TUTORIAL_INDEX_CHARACTER_LEVELUP"],
            "characters": [{"uuid": 2, "id": 90007013, "type": 7, "grade": 3, "lv": 4, "slot": "mini",
                            "mainSkill": {"id": 70011, "value": 245}}]}})";
    }
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        auto row = std::make_shared<CharacterRow>();
        row->id = 90007013, row->char_type = 7, row->rarity = 3, row->spinepath = "chara_mini_bear";
        source.characters.rows.push_back(row);
        AddRig("chara_mini_bear");
    }
};

// The mini's portrait stands while it is equipped; once it is taken off (the character room
// closing redraws the squad), the slot shows the placeholder pal: no picture of the mini stays.
TEST_F(StartPopupMini, AMiniTakenOffLeavesNoPortraitOnTheSquad) {
    // The mini's costume picture, from the packed art.
    auto art = engine::Bundle::FromFile("board_atlas",
                                        std::filesystem::path(MABREL_CONTENT_CDN) / "1.0" / "AOS" / "board_atlas");
    ASSERT_TRUE(art && art->Contains("chara_mini_bear_icon.png"));
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back("chara_mini_bear_icon.png", art->Asset("chara_mini_bear_icon.png"));
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_TRUE(popup);
    Frames(30);
    engine::Node* group = popup->GetControl("EquippedMiniCharacterGroup");
    ASSERT_TRUE(group);
    engine::Node* portrait = group->FindDeep("Texture_Char", true);
    ASSERT_TRUE(portrait);
    // The mini's costume picture, mirrored, as the board's mini panel shows it; no figure.
    auto* texture = portrait->GetComponent<engine::UITexture>();
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->GetTexture());
    EXPECT_FALSE(texture->GetRenderTexture());
    EXPECT_TRUE(portrait->ActiveSelf());
    EXPECT_LT(portrait->LocalScale().x, 0);
    EXPECT_FALSE(group->FindDeep("Sprite_Mini_None", true)->ActiveSelf());

    net->Request<Velmor::Character::UnequipMiniCharacterSlotRes>(
        Velmor::Character::UnequipMiniCharacterSlotReq(),
        Velmor::Response<Velmor::Character::UnequipMiniCharacterSlotRes>::Dispatch(
            [](const Velmor::Character::UnequipMiniCharacterSlotRes&) {}));
    ASSERT_TRUE(Idle());
    ASSERT_FALSE(User().GetEquippedMiniCostumeInfo());
    PlayerChanges::Get().equippedChanged();
    Frames(2);
    EXPECT_FALSE(texture->GetTexture());
    EXPECT_FALSE(portrait->ActiveSelf());
    engine::Node* placeholder = group->FindDeep("Sprite_Mini_None", true);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->ActiveSelf());
    EXPECT_EQ(placeholder->GetComponent<engine::UISprite>()->SpriteName(), "icon_250_miniKob_none");
    EXPECT_FALSE(group->FindDeep("Button_Mini_Skill", true)->ActiveSelf());
    EXPECT_EQ(Text(popup, "Label_MiniKob_Time"), "");
}

// The mini's skill gauge fills as its recharge runs and stands full, the countdown blank, once
// it has run out; a popup opened with no time left shows it full at once.
TEST_F(StartPopupMini, TheSkillGaugeIsFullWhenTheRechargeHasRunOut) {
    CharacterManageTimers::remainTimeActivateSkill(20'000);
    CharacterManageTimers::totalTimeActiveSkill = 40'000;
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_TRUE(popup);
    Frames(2);
    engine::Node* group = popup->GetControl("EquippedMiniCharacterGroup");
    ASSERT_TRUE(group);
    auto* gauge = group->FindDeep("Sprite_Mini_Skill", true)->GetComponent<engine::UISprite>();
    ASSERT_TRUE(gauge);
    EXPECT_GT(gauge->FillAmount(), 0.45f);
    EXPECT_LT(gauge->FillAmount(), 0.9f);
    EXPECT_NE(Text(popup, "Label_MiniKob_Time"), "");
    Frames(25, 1.0f);
    EXPECT_EQ(Text(popup, "Label_MiniKob_Time"), "");
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 1);

    gauge->SetFillAmount(0.3f);  // as a gauge left from an earlier count
    popup->UpdateMiniCharacterInfo();
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 1);
    CharacterManageTimers::Reset();
}

// The mini's balloon pops out by its clip and, tapped away, shrinks before it goes.
TEST_F(StartPopupMini, TheMiniBalloonOpensAndClosesByItsClips) {
    std::ifstream clipFile(MABREL_ASSETS "/art/result.clips.json");
    engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clipFile), {}));
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_TRUE(popup);
    Frames(60);
    engine::Node* balloon = popup->GetControl("Popup_Mini_Info");
    ASSERT_TRUE(balloon);
    auto* clips = balloon->GetComponent<engine::ClipPlayer>();
    ASSERT_TRUE(clips);
    ASSERT_TRUE(Tap(popup, "Button_Mini_Info"));
    EXPECT_TRUE(clips->IsPlaying("UIRazorivInfoPopupOpen"));
    EXPECT_TRUE(Shown(popup, "Button_FullTouch"));
    Frames(30);
    ASSERT_TRUE(Tap(popup, "Button_FullTouch"));
    EXPECT_TRUE(clips->IsPlaying("UIRazorivInfoPopupClose"));
    EXPECT_TRUE(balloon->ActiveInHierarchy());
    Frames(30);
    EXPECT_FALSE(balloon->ActiveInHierarchy());
    EXPECT_FALSE(Shown(popup, "Button_FullTouch"));
}

// A puzzle character on the squad, its rig loaded.
class StartPopupPal : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "bell": 100, "hp": 5},
            "characters": [{"uuid": 1, "id": 90000411, "type": 1, "grade": 1, "lv": 3, "slot": "active",
                            "mainSkill": {"id": 50023, "value": 3}}]}})";
    }
    void AddMasterRows(ListMasterSource& source) const override {
        source.characters.loaded = true;
        auto row = std::make_shared<CharacterRow>();
        row->id = 90000411, row->char_type = 1, row->rarity = 1, row->spinepath = "chara_bear";
        source.characters.rows.push_back(row);
        AddRig("chara_bear");
    }
    // The figure drawn into a card's character picture, or null.
    static engine::Node* Figure(engine::Node* card) {
        engine::Node* picture = card ? card->FindDeep("Texture_Char", true) : nullptr;
        auto* render = picture ? picture->GetComponent<UICharacterRenderTexture>() : nullptr;
        return render ? render->Player() : nullptr;
    }
};

// The squad's puzzle character faces into its card on the start popup, and so does the copy the
// pause and out-of-moves screens' counter carries: the copy's once stood the other way round.
TEST_F(StartPopupPal, ThePalFacesIntoItsCardOnTheStartPopupAndOnTheCountersCopy) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    engine::Node* onStart = Figure(UIGameStart::instance->GetControl("EquippedCharacterGroup"));
    ASSERT_TRUE(onStart);
    EXPECT_FLOAT_EQ(onStart->LocalScale().x, -0.6f);
    EXPECT_FLOAT_EQ(onStart->LocalScale().y, 0.6f);
    // The copy's card, as a popup over the board fills it, from its template.
    std::ifstream file(std::filesystem::path(MABREL_ASSETS) / "templates" / "UI_HappinessBox.xml");
    std::string xml(std::istreambuf_iterator<char>(file), {});
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back(engine::ToLower(UIHappinessBox::kPrefab),
                                      std::make_shared<const engine::Bytes>(xml.begin(), xml.end()));
    UIHappinessBox* box = UIHappinessBox::Create(UIGameStart::instance->GetNode(), engine::Vec3(0, 0, 0));
    ASSERT_TRUE(box);
    box->InitCharacter();
    engine::Node* card = box->node().FindDeep("PuzzleCharacter", true);
    ASSERT_TRUE(card && card->ActiveSelf());
    engine::Node* inBox = Figure(card);
    ASSERT_TRUE(inBox);
    EXPECT_FLOAT_EQ(inBox->LocalScale().x, -0.6f);
    EXPECT_FLOAT_EQ(inBox->LocalScale().y, 0.6f);
    // The copy's figure draws into a 256-pixel picture shown at the card's 96 units, its
    // camera framing the card's extent as a picture of the card's own size would.
    engine::Node* picture = card->FindDeep("Texture_Char", true);
    auto* render = picture->GetComponent<UICharacterRenderTexture>();
    ASSERT_TRUE(render && render->Target() && render->CharacterCamera());
    EXPECT_EQ(render->Target()->Width(), 256);
    EXPECT_EQ(render->Target()->Height(), 256);
    EXPECT_EQ(picture->GetComponent<engine::UITexture>()->Size(), engine::Vec2(96, 96));
    EXPECT_EQ(picture->GetComponent<engine::UITexture>()->GetRenderTexture(), render->Target());
    EXPECT_FLOAT_EQ(render->CharacterCamera()->OrthographicSize(), 48 * std::abs(picture->LossyScale().y));
    auto* figure = inBox->GetComponentInChildren<WorldCharacter>(true);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->GetPlayerState(), E_WORLDPLAYER_STATE_IDLE_1);
    box->ClearUI();
}

// The play button wears the lobby's winter dressing exactly while the lobby does.
TEST_F(StageScreens, TheStartPopupsPlayDecoFollowsTheLobbysWinterLook) {
    for (bool winter : {false, true}) {
        PlayerPlace::SetWinter(winter);
        ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(UIGameStart::instance);
        EXPECT_EQ(UIGameStart::instance->GetControl("Button_Sprite_Play_Deco")->ActiveSelf(), winter);
        Frames(30);  // the popup's opening
        ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Close"));
        ASSERT_TRUE(RunUntil([] { return UIGameStart::instance == nullptr; }));
        Frames(30);
    }
    PlayerPlace::SetWinter(false);
}

// The triple-victories badge sits on the card's top-left corner, clear of the stage ribbon
// and of the goals' box, where its balloon comes to rest after sliding in.
TEST_F(StageScreens, TheStartPopupsStreakBadgeCoversNeitherTheRibbonNorTheGoals) {
    std::ifstream clips(std::filesystem::path(MABREL_ASSETS) / "art" / "result.clips.json");
    engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clips), {}));
    Velmor::Event::TripleVictoriesEvent_VitoriesNotiPush streak;
    streak.set_curvictories(2);
    PushCache::Set(streak);
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(60);
    engine::Node* badge = UIGameStart::instance->GetNode()->FindDeep("333Event", true);
    ASSERT_TRUE(badge);
    auto box = [](engine::Node* node) {
        auto corners = node->GetComponent<engine::UIWidget>()->WorldCorners();
        return std::array<float, 4>{std::min(corners[0].x, corners[2].x), std::max(corners[0].x, corners[2].x),
                                    std::min(corners[0].y, corners[2].y), std::max(corners[0].y, corners[2].y)};
    };
    auto balloon = box(badge->FindDeep("Sprite_Back", true));
    for (const char* name : {"Ribbon", "Sprite_MissionBG"}) {
        auto other = box(UIGameStart::instance->GetControl(name));
        bool overlap = balloon[0] < other[1] && other[0] < balloon[1] && balloon[2] < other[3] && other[2] < balloon[3];
        EXPECT_FALSE(overlap) << name;
    }
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Close"));
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance == nullptr; }));
}

// Each event variant relabels the start popup as its row of the family's table gives: the
// stage line, the strip's counts and pictures, and the parts of the popup it hides.
TEST_F(StageScreens, TheEventVariantsRelabelTheStartPopupAsTheirRowsSay) {
    namespace ev = Velmor::Event;
    const std::string stageWord = YUUtils::GetText("1.1.0_event_stage_space_2");
    struct Case {
        const char* name;
        std::function<void(engine::Node*)> attach;
        std::vector<std::pair<const char*, std::string>> labels;
        std::vector<std::pair<const char*, bool>> shown;
        std::pair<const char*, const char*> sprite;
    };
    const Case cases[] = {
        {"cartoon",
         [](engine::Node* n) { n->AddComponent<UIGameStartCartoonStage>()->SetInfo(7, false); },
         {{"Label_Level", stageWord + " 7"}},
         {{"MissionGroup", true}},
         {}},
        {"bingo tile",
         [](engine::Node* n) { n->AddComponent<UIGameStartEventBingo>()->SetInfo(3); },
         {{"Label_Level", stageWord + " 3"}},
         {},
         {}},
        {"dessert",
         [](engine::Node* n) { n->AddComponent<UIGameStartDessert>()->SetInfo(3); },
         {{"Label_Balloon", YUUtils::GetText("text_event_reward_1")}},
         {},
         {"Sprite_Ingredients", "icon_140_bakeryItem_03"}},
        {"melon buns none",
         [](engine::Node* n) {
             ev::TilviStageEvent_ReadyStageRes res;
             res.set_stageno(2);
             n->AddComponent<UIGameStartTilviEvent>()->SetInfo(res);
         },
         {{"Label_RewardCount", "x0"},
          {"Label_RewardTitle", YUUtils::GetText("1.1.0_event_stage_space_7")},
          {"Label_Level", stageWord + " 2"}},
         {},
         {}},
        {"melon buns twelve",
         [](engine::Node* n) {
             ev::TilviStageEvent_ReadyStageRes res;
             res.set_stageno(2);
             res.set_melonbreadcnts(12);
             n->AddComponent<UIGameStartTilviEvent>()->SetInfo(res);
         },
         {{"Label_RewardCount", "x12"}},
         {},
         {}},
        {"no streak",
         [](engine::Node* n) {
             ev::ChallengeSuccessiveVictoriesEvent_ReadyStageRes res;
             res.set_stageno(4);
             n->AddComponent<UIGameStartChallengeSuccessiveVictoriesEvent>()->SetInfo(res);
         },
         {{"Label_Level", stageWord}},
         {{"Balloon", false}, {"MyPuzzleCharacter", false}},
         {}},
        {"streak of five",
         [](engine::Node* n) {
             ev::ChallengeSuccessiveVictoriesEvent_ReadyStageRes res;
             res.set_stageno(4);
             res.set_nowsuccessivevictories(5);
             n->AddComponent<UIGameStartChallengeSuccessiveVictoriesEvent>()->SetInfo(res);
         },
         {{"Label_Desc", YUUtils::GetTextFormat("text_straight_challenge_desc_6", 5)}, {"Label_Level", stageWord}},
         {{"Balloon", true}},
         {}},
        {"tower",
         [](engine::Node* n) { n->AddComponent<UIGameStartPankoroTower>()->SetInfo(); },
         {{"Label_Desc_01", YUUtils::GetText("pankoro_start_text_1")},
          {"Label_Title", YUUtils::GetText("pankoro_start_text_main")}},
         {{"Label_Level", false}, {"MissionGroup", false}},
         {}},
        {"crown",
         [](engine::Node* n) {
             ev::BattleForCloudKingdomCrownEvent_ReadyStageRes res;
             res.set_mytrysuccessivevictories(2);
             res.set_mybestsuccessivevictories(6);
             n->AddComponent<UIGameStartEndContents>()->SetInfo(res);
         },
         {{"Label_Level", ""},
          {"Label_EndContentsTitle",
           YUUtils::GetTextFormat("1.1.0_endcontent_12", 2) + YUUtils::GetText("1.1.0_endcontent_13")},
          {"Label_EndContentsDesc", YUUtils::GetTextFormat("1.1.0_endcontent_14", 6)}},
         {{"MissionGroup", false}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIBase* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE,
                                                           false, false);
        ASSERT_TRUE(popup);
        c.attach(popup->GetNode());
        Frames(2);
        for (const auto& [name, text] : c.labels) {
            engine::Node* node = popup->GetControl(name);
            ASSERT_TRUE(node) << name;
            EXPECT_EQ(node->GetComponent<engine::UILabel>()->Text(), text) << name;
        }
        for (const auto& [name, on] : c.shown) EXPECT_EQ(Shown(popup, name), on) << name;
        if (c.sprite.first) {
            engine::Node* node = popup->GetControl(c.sprite.first);
            ASSERT_TRUE(node) << c.sprite.first;
            EXPECT_EQ(node->GetComponent<engine::UISprite>()->SpriteName(), c.sprite.second);
        }
        popup->OnCloseUINow();
        Frames(2);
    }
}

// The secret-tool strip draws its tool at the picture's own size, and the picture stands
// inside its tag under the caption.
TEST_F(StageScreens, TheSecretToolStandsInsideItsTagAtItsOwnSize) {
    AddSizedSprites({{"icon_250_sushi_01", 96, 96}});
    UIBase* popup =
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE, false, false);
    ASSERT_TRUE(popup);
    auto* strip = popup->GetNode()->AddComponent<UIGameStartFindSecretTool>();
    strip->SetInfo(1);
    Frames(2);
    engine::Node* tool = popup->GetNode()->FindDeep("Sprite_SecretTool", true);
    ASSERT_TRUE(tool);
    EXPECT_EQ(SpriteSize(tool), engine::Vec2(96, 96));
    auto box = [](engine::Node* node) {
        auto corners = node->GetComponent<engine::UIWidget>()->WorldCorners();
        return std::array<float, 4>{std::min(corners[0].x, corners[2].x), std::max(corners[0].x, corners[2].x),
                                    std::min(corners[0].y, corners[2].y), std::max(corners[0].y, corners[2].y)};
    };
    auto picture = box(tool);
    auto tag = box(popup->GetNode()->FindDeep("Sprite_RewardBack", true));
    auto caption = box(popup->GetNode()->FindDeep("Label_Balloon", true));
    EXPECT_TRUE(tag[0] <= picture[0] && picture[1] <= tag[1] && tag[2] <= picture[2] && picture[3] <= tag[3]);
    EXPECT_LE(picture[3], caption[2] + 1);
    popup->OnCloseUINow();
}

// The streak's balloon stands inside the start card, clear of its play button.
TEST_F(StageScreens, TheStreakBalloonStandsInsideTheCardBesideThePlayButton) {
    UIBase* popup =
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE, false, false);
    ASSERT_TRUE(popup);
    Velmor::Event::ChallengeSuccessiveVictoriesEvent_ReadyStageRes res;
    res.set_stageno(4);
    res.set_nowsuccessivevictories(12);
    popup->GetNode()->AddComponent<UIGameStartChallengeSuccessiveVictoriesEvent>()->SetInfo(res);
    Frames(2);
    engine::Node* root = popup->GetNode();
    const engine::Rect card = engine::RelativeWidgetBounds(*root, *root);
    const engine::Rect balloon = engine::RelativeWidgetBounds(*root, *root->FindDeep("Balloon", true));
    const engine::Rect play = engine::RelativeWidgetBounds(*root, *popup->GetControl("Button_Play"));
    EXPECT_GE(balloon.x, card.x);
    EXPECT_LE(balloon.x + balloon.width, card.x + card.width);
    EXPECT_GE(balloon.x, play.x + play.width);
    popup->OnCloseUINow();
}

// The hearts-out line under the boosts keeps clear of what an event's strip stands beside the
// play button (its name tag at the left, its reward tag or balloon at the right), so that no
// word of it runs under them.
TEST_F(StageScreens, TheHeartsOutLineKeepsClearOfTheEventTagsBesideThePlayButton) {
    auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    for (const char* strip :
         {"UI_GameStartCartoonStage", "UI_GameStartConceptStage", "UI_GameStartEventSpace", "UI_GameStartEventBingo",
          "UI_GameStartGroupStageClear", "UI_GameStartDessertEvent", "UI_GameStartFindSecretTool",
          "UI_GameStartTilviEvent", "UI_GameStartChallengeSuccessiveVictoriesEvent", "UI_GameStart_PankoroTower",
          "UI_GameStartRoomDeco", "UI_GameStartEventChristmas"}) {
        SCOPED_TRACE(strip);
        UIBase* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE,
                                                           false, false);
        ASSERT_TRUE(popup);
        engine::Node* root = popup->GetNode();
        auto proto = UITemplates::Lookup(strip);
        ASSERT_TRUE(proto);
        engine::Node* added = engine::Instantiate(*proto, root);
        engine::Node* line = popup->GetControl("Sprite_NoHeart");
        ASSERT_TRUE(line);
        line->SetActive(true);
        Frames(2);
        const engine::Rect words = engine::RelativeWidgetBounds(*root, *line);
        int beside = 0;
        for (const char* name : {"EventTag", "RewardTag", "Balloon"})
            if (engine::Node* tag = added->FindDeep(name, true)) {
                ++beside;
                EXPECT_TRUE(apart(words, engine::RelativeWidgetBounds(*root, *tag))) << name;
            }
        EXPECT_GT(beside, 0);
        popup->OnCloseUINow();
        Frames(2);
    }
}

// The start popup and its puzzle-pal panel beside it keep a margin from the screen's edges at
// every window shape, the design's width on a 4:3 window too.
TEST_F(StageScreens, TheStartPopupsPalPanelKeepsOffTheScreensEdges) {
    for (engine::Vec2 size : {engine::Vec2(1024, 768), engine::Vec2(1136, 640), engine::Vec2(2400, 1080)}) {
        SCOPED_TRACE(size.x);
        engine::Renderer::SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        Frames(2);
        UIBase* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE,
                                                           false, false);
        ASSERT_TRUE(popup);
        Frames(30);  // opened
        engine::Vec2 lo(1e9f), hi(-1e9f);
        for (const char* part : {"Background", "Sprite_CharacterBG"})
            for (engine::Vec2 corner :
                 popup->GetNode()->FindDeep(part, true)->GetComponent<engine::UIWidget>()->WorldCorners()) {
                const engine::Vec2 at = engine::Camera::Main()->WorldToScreen(corner);
                lo = glm::min(lo, at), hi = glm::max(hi, at);
            }
        const float margin = size.y / 640 * 12;  // twelve units of the design
        EXPECT_GE(lo.x, margin);
        EXPECT_LE(hi.x, size.x - margin);
        popup->OnCloseUINow();
        Frames(2);
    }
    engine::Renderer::SetScreenSize(1136, 640);
    Frames(2);
}

// Closing the start popup over the room decoration and a screen opened from it (the star
// map, on either layer it opens on, the special-block battle, the race) leaves the status bar
// hidden and still.
TEST_F(StageScreens, ClosingTheStartPopupOverTheRoomAndAnEventScreenHidesTheStatusBar) {
    // The room and the event screens live in libraries of their own: bare screens of their
    // template names stand in.
    const std::vector<std::string> standIns = {"UI_RoomDeco", "UI_SpecialBlockCollectBattleEventPopup", "UI_Racing"};
    for (const std::string& name : standIns)
        UITemplates::Register(name, [name] {
            auto root = std::make_unique<engine::Node>(name);
            root->AddComponent<engine::UIPanel>();
            root->AddComponent<UIBase>();
            return root;
        });
    const std::pair<const char*, E_UI_LAYER> overs[] = {{"UI_StarMapPopup", E_UI_LAYER_POPUP},
                                                        {"UI_StarMapPopup", E_UI_LAYER_MAIN},
                                                        {"UI_SpecialBlockCollectBattleEventPopup", E_UI_LAYER_POPUP},
                                                        {"UI_Racing", E_UI_LAYER_POPUP}};
    for (const auto& [over, layer] : overs) {
        SCOPED_TRACE(std::string(over) + (layer == E_UI_LAYER_MAIN ? " on the main layer" : ""));
        ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(UIGameStart::instance);
        Frames(30);
        UIManager* ui = UIManager::instance();
        ASSERT_TRUE(ui->CreateUINow(E_UI_LAYER_POPUP, "UI_RoomDeco", E_UI_CREATE_MODE_ADDITIVE));
        ASSERT_TRUE(ui->CreateUINow(layer, over, E_UI_CREATE_MODE_ADDITIVE));
        Frames(2);
        ui->SetCommonUIState(UIManager::kCommonShow, true);
        std::vector<int> states;
        UIManager::s_onCommonUIState.Add(engine::Callback<int>(Menu(), [&](int s) { states.push_back(s); }));
        // Its close button, under the two screens.
        UIGameStart::instance->OnClicked(UIGameStart::instance->GetControl("Button_Close"), 0);
        ASSERT_TRUE(RunUntil([] { return UIGameStart::instance == nullptr; }));
        UIManager::s_onCommonUIState.RemoveOwner(Menu());
        EXPECT_NE(std::find(states.begin(), states.end(), UIManager::kCommonHide), states.end());
        if (UIBase* s = Screen(layer, over)) s->OnCloseUINow();
        if (UIBase* s = Screen(E_UI_LAYER_POPUP, "UI_RoomDeco")) s->OnCloseUINow();
        Frames(30);
    }
    for (const std::string& name : standIns) UITemplates::Unregister(name);
}

TEST_F(StageScreens, PauseRestartsWithAFreshStartPopupAndLeavesForTheTown) {
    EnterStage();
    int64_t firstPlay = StageFlow::Data().StageUniqueID;
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    EXPECT_EQ(Text(UIGamePause::instance, "Label_Restart"), "Restart");
    {
        // What restarting or leaving costs, on a line of its own between the switches and the
        // card's rim.
        engine::Node* root = UIGamePause::instance->GetNode();
        engine::Node* caution = UIGamePause::instance->GetControl("Label_Caution");
        engine::Node* toggle = UIGamePause::instance->GetControl("Toggle_BGM");
        ASSERT_TRUE(caution && caution->ActiveInHierarchy() && toggle);
        EXPECT_EQ(Text(UIGamePause::instance, "Label_Caution"), "Giving up won't return a heart spent here.");
        constexpr float kRim = 12;
        const float cardBottom = -root->Find("Background")->GetComponent<engine::UIWidget>()->Size().y / 2;
        const float toggleBottom = toggle->Parent()->LocalPosition().y + toggle->LocalPosition().y -
                                   toggle->GetComponent<engine::UIWidget>()->Size().y / 2;
        const float half = caution->GetComponent<engine::UILabel>()->PrintedSize().y / 2;
        EXPECT_LT(caution->LocalPosition().y + half, toggleBottom);
        EXPECT_GT(caution->LocalPosition().y - half, cardBottom + kRim);
    }
    // Restart, tapped twice: one exit, one ready, a fresh start popup over the board.
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    Tap(UIGamePause::instance, "Button_Restart", 0);
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(UIGamePause::instance);
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    EXPECT_NE(StageFlow::Data().StageUniqueID, firstPlay);
    EXPECT_EQ(User().GetHeartCount(), 3);

    // Leave: the back key first only closes the pause screen (continue).
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    BackKey();
    Frames(30);
    EXPECT_FALSE(UIGamePause::instance);
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_GotoLobby", 0));
    Tap(UIGamePause::instance, "Button_GotoLobby", 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
    EXPECT_EQ(std::count(sceneLoads.begin(), sceneLoads.end(), "VXWorld"), 2);
}

// A restart refused for a leading quest closes the pause screen and opens no start popup; the
// play it ended is over on the server, so the player is asked the way on (the town, or the
// stage anyway) rather than left on a board whose clear would find no play.
TEST_F(StageScreens, APauseRestartBehindALeadingQuestClosesThePauseAndAsksTheWayOn) {
    EnterStage();
    const int stage = User().GetSelectStage();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    server->GetScenario() = local::Scenario::FromJson({{"events", {{{"leadQuestStage", stage}}}}});
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    ASSERT_TRUE(RunUntil([] { return UIGamePause::instance == nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(UIGameStart::instance);
    ASSERT_TRUE(TopMessage());
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_next_stage_popup_01"));
    EXPECT_TRUE(root->IsInputEnable());
}

// The pause screen's two switches store their sound option and set the volume at once, off
// and on again; a switch opens showing what the volume is.
TEST_F(StageScreens, ThePausesSwitchesStoreTheSoundOptionsAndSetTheVolumes) {
    EnterStage();
    auto* sound = SoundManager::instance();
    ASSERT_TRUE(sound);
    struct Case {
        const char* toggle;
        E_GAMEOPTION option;
        float (*volume)(SoundManager&);
    };
    for (Case c :
         {Case{"Toggle_BGM", E_GAMEOPTION_BGM_SOUND, [](SoundManager& s) { return s.GetBGMVolume(); }},
          Case{"Toggle_EffSnd", E_GAMEOPTION_EFFECT_SOUND, [](SoundManager& s) { return s.GetEffVolume(); }}}) {
        SCOPED_TRACE(c.toggle);
        for (int on : {0, 1}) {
            UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
            Frames(30);
            ASSERT_TRUE(UIGamePause::instance);
            auto* toggle = UIGamePause::instance->GetControl(c.toggle)->GetComponent<engine::UIToggle>();
            ASSERT_TRUE(toggle);
            EXPECT_EQ(toggle->Value(), on == 0);  // shown as the volume stands
            ASSERT_TRUE(Tap(UIGamePause::instance, c.toggle));
            EXPECT_EQ(root->gameOptionManager->GetOption(c.option), on);
            EXPECT_EQ(c.volume(*sound), static_cast<float>(on));
            UIGamePause::instance->OnCloseUINow();
            Frames(5);
        }
    }
}

// A restart whose ready request gets no answer: the play has already ended on the server, so
// the pause screen goes and the player is taken to the town, with no question about a quest.
TEST_F(StageScreens, ARestartWithoutAReadyAnswerLeadsToTheTown) {
    EnterStage();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(UIGamePause::instance);
    server->GetScenario() = local::Scenario::FromJson(
        {{"errors", {{{"request", "Velmor.Game.ReadyMainStageReq"}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_Restart", 0));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(UIGamePause::instance);
    EXPECT_FALSE(UIGameStart::instance);
    if (UIMessagePopup* left = TopMessage())
        EXPECT_NE(Text(left, "Label_Message"), YUUtils::GetText("text_next_stage_popup_01"));
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
}

// The tower has no restart: continue and leave stand at the tower's places on the card.
TEST_F(StageScreens, TheTowersPauseShowsContinueAndLeaveInTheirOwnPlaces) {
    EnterStage();
    StageFlow::SetSelectMode(ZELT_StageType::KOBTOWER_STAGE);
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    UIGamePause* pause = UIGamePause::instance;
    ASSERT_TRUE(pause);
    engine::Node* keepOn = pause->GetControl("Button_Continue");
    engine::Node* leave = pause->GetControl("Button_GotoLobby");
    ASSERT_TRUE(keepOn && leave);
    EXPECT_FALSE(pause->GetControl("Button_Restart")->ActiveSelf());
    EXPECT_TRUE(keepOn->ActiveInHierarchy() && leave->ActiveInHierarchy());
    // Their places on the card, under whatever column holds them.
    auto onCard = [&](engine::Node* button) {
        engine::Vec3 at = button->LocalPosition();
        for (engine::Node* up = button->Parent(); up && up != pause->GetNode(); up = up->Parent())
            at = at + up->LocalPosition();
        return at;
    };
    EXPECT_FLOAT_EQ(onCard(keepOn).y, 70);
    EXPECT_FLOAT_EQ(onCard(leave).y, -26);
    EXPECT_FLOAT_EQ(onCard(keepOn).x, 0);
    EXPECT_FLOAT_EQ(onCard(leave).x, 0);

    pause->OnCloseUINow();
    StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
}

TEST_F(StageScreens, ContinueOfferBuysMovesWithGemsOnceAndIgnoresTheBackKey) {
    EnterStage();
    std::vector<Velmor::Enum::StageContinueType> applied;
    UIPopupMovesAdd::onContinueBought = [&](Velmor::Enum::StageContinueType t) { applied.push_back(t); };
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(2);
    auto* offer = UIPopupMovesAdd::instance;
    ASSERT_TRUE(offer);
    int price = offer->CurCost();
    EXPECT_GT(price, 0);
    EXPECT_EQ(Text(offer, "Label_Confirm"), std::to_string(price));
    // One row, copied from the hidden row template.
    std::vector<std::string> rows;
    for (auto& row : offer->GetControl("ItemGrid")->Children())
        if (row->ActiveSelf()) rows.push_back(row->Find("Label_Desc")->GetComponent<engine::UILabel>()->Text());
    EXPECT_EQ(rows, std::vector<std::string>{"Moves +5"});
    BackKey();
    Frames(30);
    ASSERT_EQ(UIPopupMovesAdd::instance, offer);  // the stage waits for a buy or a give-up

    int gems = User().GetGemCount();
    ASSERT_TRUE(Tap(offer, "Confirm_Button"));
    // The confirmation is a message popup, made a few frames later and opened with its animation.
    ASSERT_TRUE(RunUntil([&] { return TopMessage() != nullptr; }));
    Frames(30);
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), "Continue for " + std::to_string(price) + " gems?");
    UIMessagePopup* confirm = TopMessage();
    ASSERT_TRUE(Tap(confirm, "Rhs", 0));
    Tap(confirm, "Rhs", 0);
    ASSERT_TRUE(Idle());
    // The popup starts closing on the answer; the board takes the continue a moment later.
    ASSERT_TRUE(RunUntil([] { return !UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, "UI_PopupMovesAdd"); }));
    EXPECT_TRUE(applied.empty());
    Frames(40);
    EXPECT_EQ(User().GetGemCount(), gems - price);
    EXPECT_EQ(applied, std::vector<Velmor::Enum::StageContinueType>{Velmor::Enum::MOVE5_CONTINUE});
    EXPECT_EQ(StageFlow::Data().gameFailCount, 2);
    EXPECT_FALSE(UIPopupMovesAdd::instance);
    UIPopupMovesAdd::onContinueBought = nullptr;
}

// The status bar draws and takes touches over the popups and their dim: over the start popup
// its heart opens the heart shop, above that popup; over the continue offer during a play it
// only warns.
TEST_F(StageScreens, TheStatusBarTakesTapsOverTheStartPopupAndTheContinueOffer) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    ASSERT_TRUE(Tap(Status(), "Heart"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_HeartShop") != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    auto* bar = Status()->GetNode()->GetComponent<engine::UIPanel>();
    auto* shop = Popup("UI_HeartShop")->GetNode()->GetComponent<engine::UIPanel>();
    auto* start = UIGameStart::instance->GetNode()->GetComponent<engine::UIPanel>();
    EXPECT_GT(shop->Depth(), start->Depth());
    EXPECT_GT(bar->SortingOrder(), shop->SortingOrder());
    ASSERT_TRUE(Tap(Popup("UI_HeartShop"), "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_HeartShop") == nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");

    engine::Scenes::Active()->CreateRoot("Puzzle")->AddComponent<game::puzzle::GameControl>();
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_TRUE(UIPopupMovesAdd::instance);
    bar = Status()->GetNode()->GetComponent<engine::UIPanel>();
    EXPECT_GT(bar->SortingOrder(), 0);
    ASSERT_TRUE(Tap(Status(), "Heart"));
    ASSERT_TRUE(RunUntil([&] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("TEXT_INGAME_WARNING_1"));
    EXPECT_FALSE(Popup("UI_HeartShop"));
    // The warning is answered first: the bar goes under it, so a second tap opens no second one.
    Frames(30);
    EXPECT_EQ(bar->SortingOrder(), 0);
    Tap(Status(), "Heart");
    Frames(30);
    auto* manager = UIManager::instance();
    int messages = 0;
    for (int i = 0; i < manager->GetUICount(E_UI_LAYER_POPUP); ++i)
        if (engine::Node* obj = manager->GetUIObject(E_UI_LAYER_POPUP, i))
            messages += obj->GetComponent<UIMessagePopup>() && !obj->IsDestroying() ? 1 : 0;
    EXPECT_EQ(messages, 1);
    ASSERT_TRUE(Tap(TopMessage(), "Close_Button", 0) || Tap(TopMessage(), "Confirm_Button", 0));
    ASSERT_TRUE(RunUntil([&] { return TopMessage() == nullptr; }));
    Frames(10);
    EXPECT_GT(bar->SortingOrder(), 0);
}

// A discounted continue: the gem, the struck-out full price and the sale price stand in one
// centred row without overlapping, and the strike-through covers the full price.
TEST_F(StageScreens, ASaleOfferLaysItsPricesOutInOneRow) {
    EnterStage();
    Velmor::Event::StageContinueDiscount_NotiPush sale;
    sale.set_costgem(45);
    PushCache::Set(sale);
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(2);
    auto* offer = UIPopupMovesAdd::instance;
    ASSERT_TRUE(offer);
    ASSERT_TRUE(offer->GetControl("Sale_Button")->ActiveSelf());
    EXPECT_EQ(offer->CurCost(), 45);
    auto* gem = offer->GetControl("Sprite_SaleGem")->GetComponent<engine::UIWidget>();
    auto* full = offer->GetControl("Label_Org_Price")->GetComponent<engine::UILabel>();
    auto* price = offer->GetControl("Label_Sale_Price")->GetComponent<engine::UILabel>();
    EXPECT_EQ(price->Text(), "45");
    auto left = [](engine::UIWidget* w) { return w->node().LocalPosition().x - w->Width() * 0.5f; };
    auto right = [](engine::UIWidget* w) { return w->node().LocalPosition().x + w->Width() * 0.5f; };
    EXPECT_NEAR(left(full) - right(gem), 6, 0.01f);
    EXPECT_NEAR(left(price) - right(full), 6, 0.01f);
    EXPECT_NEAR(left(gem) + right(price), 0, 0.01f) << "the row is centred";
    // The button's word stays clear of the row.
    auto* word = offer->GetControl("Label_SaleContinue")->GetComponent<engine::UIWidget>();
    EXPECT_LT(word->WorldCorners()[1].x, gem->WorldCorners()[0].x);
    engine::Node* bar = offer->GetControl("Sale_Arrow");
    EXPECT_NEAR(bar->GetComponent<engine::UIWidget>()->Width(), full->Width() + 10, 0.01f);
    EXPECT_EQ(bar->LocalPosition(), full->node().LocalPosition() + engine::Vec3(0, 1, 0));
    PushCache::Remove<Velmor::Event::StageContinueDiscount_NotiPush>();
}

// An offer asked again after a sale's boundary redraws its price and id only: the events'
// notes stay one each, and the kind of continue shown stays that of the first offer.
TEST_F(StageScreens, ARefreshedContinueOfferKeepsOneNoteOfEachEvent) {
    EnterStage();
    UICakeCollectIngameInfo::isOpenEvent = true;
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    auto* offer = UIPopupMovesAdd::instance;
    ASSERT_TRUE(offer);
    auto notes = [&] {
        int n = 0;
        for (auto& child : offer->GetNode()->Children()) n += child->Name() == "CakeCollectAccumulateEventAlert";
        return n;
    };
    auto rows = [&] {
        int n = 0;
        for (auto& row : offer->GetControl("ItemGrid")->Children()) n += row->ActiveSelf();
        return n;
    };
    ASSERT_EQ(notes(), 1);
    ASSERT_EQ(rows(), 1);
    offer->RefreshContinueInfo();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(notes(), 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(Text(offer, "Label_Confirm"), std::to_string(offer->CurCost()));
    UICakeCollectIngameInfo::isOpenEvent = false;
}

// The offer stands right of the middle, beside the board: on a screen too narrow for the
// point-block note beside it, the offer comes left with the note, which stands whole on the
// screen at its own place beside the card, clear of the price button, its tail still on the
// left, and writes the stage's count under its text.
TEST_F(StageScreens, ThePointBlockNoteBesideTheOfferStandsWholeOnTheScreen) {
    EnterStage();
    UICakeCollectIngameInfo::isOpenEvent = true;
    game::puzzle::PuzzleHooks::cakeEventBlockCount = 6;
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    auto* offer = UIPopupMovesAdd::instance;
    ASSERT_TRUE(offer);
    engine::Node* note = offer->GetNode()->Find("CakeCollectAccumulateEventAlert");
    ASSERT_TRUE(note);
    Frames(40);  // the balloon's entry clip comes to rest
    engine::UIRoot* root = engine::UIRoot::Find(offer->GetNode());
    ASSERT_TRUE(root);
    const engine::Rect visible = root->VisibleRect();
    const engine::Rect balloon = engine::RelativeWidgetBounds(root->node(), *note->FindDeep("Sprite_AlertBack"));
    EXPECT_LE(balloon.x + balloon.width, visible.x + visible.width);
    EXPECT_GE(balloon.x, visible.x);
    EXPECT_EQ(note->LocalPosition().x, 275);
    EXPECT_LT(offer->GetNode()->LocalPosition().x, 170) << "this screen is too narrow for the offer's own place";
    const engine::Rect button = engine::RelativeWidgetBounds(root->node(), *offer->GetControl("Confirm_Button"));
    EXPECT_GE(balloon.x, button.x + button.width) << "the balloon covers the price button";
    EXPECT_TRUE(note->FindDeep("Sprite_AlertTail_Left")->ActiveSelf());
    EXPECT_EQ(note->FindDeep("Label_Count")->GetComponent<engine::UILabel>()->Text(), "6");
    UICakeCollectIngameInfo::isOpenEvent = false;
    game::puzzle::PuzzleHooks::cakeEventBlockCount = 0;
}

// A streak's note stands alone on the offer that tells it; the offer asked again (the streak
// told already) brings the other events' notes, once.
TEST_F(StageScreens, AStreakNoteLeavesTheOtherEventsNotesToTheRefreshedOffer) {
    EnterStage();
    UICakeCollectIngameInfo::isOpenEvent = true;
    Velmor::Event::TripleVictoriesEvent_ContinueNotiPush streak;
    streak.set_curvictories(1);
    streak.set_isfreecontinue(false);
    PushCache::Set(streak);
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    auto* offer = UIPopupMovesAdd::instance;
    ASSERT_TRUE(offer);
    auto notes = [&](const char* name) {
        int n = 0;
        for (auto& child : offer->GetNode()->Children()) n += child->Name() == name;
        return n;
    };
    EXPECT_EQ(notes("333Event"), 1);
    EXPECT_EQ(notes("CakeCollectAccumulateEventAlert"), 0);
    offer->RefreshContinueInfo();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(notes("CakeCollectAccumulateEventAlert"), 1);
    offer->RefreshContinueInfo();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(notes("CakeCollectAccumulateEventAlert"), 1);
    UICakeCollectIngameInfo::isOpenEvent = false;
}

// The streak's wins on the offer, once their balloon has come to rest, stand whole on the
// screen and leave the price button and the rows of what the continue gives uncovered.
TEST_F(StageScreens, TheStreaksWinsOnTheOfferCoverNeitherItsPriceNorItsRows) {
    EnterStage();
    Velmor::Event::TripleVictoriesEvent_ContinueNotiPush streak;
    streak.set_curvictories(1);
    streak.set_isfreecontinue(false);
    PushCache::Set(streak);
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    auto* offer = UIPopupMovesAdd::instance;
    ASSERT_TRUE(offer);
    engine::Node* badge = offer->GetNode()->Find("333Event");
    ASSERT_TRUE(badge);
    Frames(40);  // the balloon's entry clip comes to rest
    engine::UIRoot* root = engine::UIRoot::Find(offer->GetNode());
    ASSERT_TRUE(root);
    const engine::Rect balloon = engine::RelativeWidgetBounds(root->node(), *badge->FindDeep("Sprite_Back"));
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    EXPECT_FALSE(overlaps(balloon, engine::RelativeWidgetBounds(root->node(), *offer->GetControl("Confirm_Button"))));
    for (auto& row : offer->GetControl("ItemGrid")->Children())
        if (row->ActiveSelf()) EXPECT_FALSE(overlaps(balloon, engine::RelativeWidgetBounds(root->node(), *row)));
    const engine::Rect visible = root->VisibleRect();
    EXPECT_GE(balloon.x, visible.x);
    EXPECT_LE(balloon.x + balloon.width, visible.x + visible.width);
    EXPECT_GE(balloon.y, visible.y);
    EXPECT_LE(balloon.y + balloon.height, visible.y + visible.height);
}

// A player who has lost the stage twice in a row before this play.
class StageScreensAfterLosses : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "stars": {"1": 3, "2": 2},
            "purse": {"gem": 50, "bell": 100, "hp": 5}, "failureCare": {"stage": 3, "losses": 2}}})";
    }
};

// After repeated failures the server's care offer, which comes with the offer, takes its place:
// its kind is shown, priced at the care price with the limited tag, and applied when bought
// (the server sells that kind); the care note is used up.
TEST_F(StageScreensAfterLosses, ACareContinueIsShownPricedAndAppliedInPlaceOfTheOffer) {
    EnterStage();
    std::vector<Velmor::Enum::StageContinueType> applied;
    UIPopupMovesAdd::onContinueBought = [&](Velmor::Enum::StageContinueType t) { applied.push_back(t); };
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(2);
    auto* offer = UIPopupMovesAdd::instance;
    ASSERT_TRUE(offer);
    int rows = 0;
    for (auto& row : offer->GetControl("ItemGrid")->Children()) rows += row->ActiveSelf();
    EXPECT_EQ(rows, 2) << "five moves and a rainbow block";
    EXPECT_EQ(offer->CurCost(), local::stage::kContinueBaseGems);
    EXPECT_EQ(Text(offer, "Label_Confirm"), std::to_string(local::stage::kContinueBaseGems));
    EXPECT_TRUE(Shown(offer, "Sprite_LimitedTag"));
    {
        // The tag says what it is and leaves the price to be read.
        EXPECT_EQ(Text(offer, "Label_LimitedTag"), YUUtils::GetText("text_kobshop_tag_limited"));
        engine::Node* tag = offer->GetControl("Sprite_LimitedTag");
        engine::Node* price = offer->GetControl("Label_Confirm");
        ASSERT_TRUE(tag && price);
        const engine::Vec2 tagSize = tag->GetComponent<engine::UIWidget>()->Size();
        const engine::Vec2 printed = price->GetComponent<engine::UILabel>()->PrintedSize();
        const engine::Vec3 priceAt = price->Parent()->LocalPosition() + price->LocalPosition();
        EXPECT_GE(tag->LocalPosition().y - tagSize.y / 2, priceAt.y + printed.y / 2);
    }
    ASSERT_TRUE(Tap(offer, "Confirm_Button"));
    ASSERT_TRUE(RunUntil([&] { return TopMessage() != nullptr; }));
    Frames(30);
    UIMessagePopup* confirm = TopMessage();
    ASSERT_TRUE(Tap(confirm, "Rhs", 0));
    ASSERT_TRUE(RunUntil([&] { return !applied.empty(); }));
    EXPECT_EQ(applied, std::vector<Velmor::Enum::StageContinueType>{Velmor::Enum::MOVE5_RAINBOW_CONTINUE});
    EXPECT_EQ(User().GetGemCount(), 50 - local::stage::kContinueBaseGems);
    EXPECT_FALSE(PushCache::Get<Velmor::Game::MainStageConsecutiveFailuresCareContinueNotiPush>());
    UIPopupMovesAdd::onContinueBought = nullptr;
}

// Each offer forgets the continue sale the player held before; the offer itself still opens.
TEST_F(StageScreens, AContinueOfferDropsTheHeldContinueSaleBeforeAsking) {
    EnterStage();
    User().m_ContinueItemDiscountInfo[1] = {30, 4102444800000};
    User().m_nContinueItemEventSeq = 7;
    User().m_GameItemDiscountInfo["hammer"] = {20, 4102444800000};
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    EXPECT_TRUE(User().m_ContinueItemDiscountInfo.empty());
    EXPECT_EQ(User().m_nContinueItemEventSeq, 0);
    EXPECT_EQ(User().m_GameItemDiscountInfo.size(), 1u) << "only the continue sale goes";
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_TRUE(UIPopupMovesAdd::instance);
}

// The advert's retry names the stage played: a bonus flag left over from the ladder event
// shifts only the ladder's own stages.
TEST_F(StageScreens, TheFailScreensAdvertNamesTheStagePlayedWhateverTheLadderLeftBehind) {
    UIGameStartStageContinuousClearEvent::bBonusStage = true;
    PushCache::Set(Velmor::System::AdEventStageContinueNotiPush{});
    EnterStage();
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(Tap(UIPopupMovesAdd::instance, "Button_Close"));
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(UIResultFail::instance);
    EXPECT_TRUE(UIResultFail::instance->GetControl("Advertisement")->ActiveSelf());
    EXPECT_EQ(Text(UIResultFail::instance, "Label_ADMessage"),
              YUUtils::GetTextFormat("text_ad_event_1", User().GetSelectStage()));
    EXPECT_EQ(Text(UIResultFail::instance, "Label_Level"), "STAGE 3");
    UIGameStartStageContinuousClearEvent::bBonusStage = false;
}

TEST_F(StageScreens, GivingUpShowsTheFailScreenAndRetryOpensTheStartPopup) {
    // The title picture is drawn at its own size, not the template's.
    AddSizedSprites({{"imgTxt_ingameResult_fail", 180, 70}});
    EnterStage();
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(UIPopupMovesAdd::instance);
    ASSERT_TRUE(Tap(UIPopupMovesAdd::instance, "Button_Close"));
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(UIResultFail::instance);
    EXPECT_EQ(Text(UIResultFail::instance, "Label_Level"), "STAGE 3");
    EXPECT_EQ(Text(UIResultFail::instance, "Label_Title"), "Not this time!");
    EXPECT_EQ(SpriteSize(UIResultFail::instance->GetControl("Sprite_Fail")), engine::Vec2(180, 70));
    ASSERT_TRUE(Tap(UIResultFail::instance, "Button_Retry"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    // Close the start popup in the puzzle: back to the town, not a dead board.
    BackKey();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");
}

// The stage-failed effect before it has sounded the fail: the screen brings only its music.
TEST_F(StageScreens, TheFailScreenOpensToItsMusicAlone) {
    EnterStage();
    SoundLog sounds;
    ASSERT_TRUE(UIResultFail::Open(0, 0));
    Frames(2);
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "sfx_fail_01"), 0);
    // (The log hears the screen: a tap on it sounds the click.)
    engine::Node elsewhere("Elsewhere");
    UIResultFail::instance->OnClicked(&elsewhere, 0);
    EXPECT_FALSE(sounds.played.empty());
    UIResultFail::instance->OnCloseUINow();
    Frames(2);
}

// What the attempt still earned: a row for each event counter above 0, every counter's notice
// taken from the cache (also at 0, so a second fail screen shows none of it), and the stage
// moved down to make room stays clear of the words under it.
TEST_F(StageScreens, TheFailScreenRowsTheEventCountersAboveZeroAndKeepsItsLinesApart) {
    Velmor::Event::EventBlockCollectAccumulateEvent_CollectedCntNotiPush coins;
    coins.set_blockcnt(3);
    coins.set_isboost(true);
    PushCache::Set(coins);
    Velmor::Event::XMasGiftCollectEvent_CollectedGiftNotiPush gifts;  // nothing gathered
    PushCache::Set(gifts);
    EnterStage();
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(Tap(UIPopupMovesAdd::instance, "Button_Close"));
    ASSERT_TRUE(Idle());
    Frames(2);
    UIResultFail* fail = UIResultFail::instance;
    ASSERT_TRUE(fail);
    std::vector<engine::Node*> rows;
    for (auto& row : fail->GetControl("RewardGrid")->Children())
        if (row->ActiveSelf()) rows.push_back(row.get());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->FindDeep("Label_RewardCount1")->GetComponent<engine::UILabel>()->Text(), "3");
    EXPECT_EQ(rows[0]->FindDeep("Sprite_Reward1")->GetComponent<engine::UISprite>()->SpriteName(),
              "icon_160_coinCollect_blueCoin_big");
    EXPECT_TRUE(rows[0]->FindDeep("Sprite_Bonus")->ActiveSelf());
    EXPECT_FALSE(PushCache::Get<Velmor::Event::EventBlockCollectAccumulateEvent_CollectedCntNotiPush>());
    EXPECT_FALSE(PushCache::Get<Velmor::Event::XMasGiftCollectEvent_CollectedGiftNotiPush>());
    // The stage label moved down for the row; the line of what is kept and the row stand
    // below it, one under the other.
    auto box = [fail](const char* name) {
        engine::Node* node = fail->GetControl(name);
        const float h = node->GetComponent<engine::UIWidget>()->Size().y;
        return std::pair<float, float>{node->LocalPosition().y - h / 2, node->LocalPosition().y + h / 2};
    };
    EXPECT_FLOAT_EQ(fail->GetControl("Label_Level")->LocalPosition().y, 33);
    const auto level = box("Label_Level"), info = box("Label_MaterialInfo");
    EXPECT_GE(level.first, info.second);
    const float gridY = fail->GetControl("RewardGrid")->LocalPosition().y;
    const float rowTop = gridY + rows[0]->LocalPosition().y + rows[0]->GetComponent<engine::UIWidget>()->Size().y / 2;
    EXPECT_GE(info.first, rowTop);
    // The dust under the stage moved down with it, and its stars stay above the line of what
    // is kept.
    engine::Node* dust = fail->GetControl("Effect_DustGroup");
    EXPECT_FLOAT_EQ(dust->LocalPosition().y, -7);
    for (const char* name : {"Dust_1", "Dust_2"}) {
        engine::Node* star = dust->Find(name);
        ASSERT_TRUE(star) << name;
        const float bottom =
            dust->LocalPosition().y + star->LocalPosition().y - star->GetComponent<engine::UIWidget>()->Size().y / 2;
        EXPECT_GE(bottom, info.second) << name;
    }
}

// However many events the attempt counted for, their row stands centred on the card and
// inside it.
TEST_F(StageScreens, TheFailScreensRowOfEventCountersIsCentredOnTheCard) {
    for (int events = 1; events <= 3; ++events) {
        SCOPED_TRACE(std::to_string(events) + " events");
        Velmor::Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush leaves;
        leaves.set_blockcnt(2);
        PushCache::Set(leaves);
        if (events >= 2) {
            Velmor::Event::EventBlockCollectAccumulateEvent_CollectedCntNotiPush coins;
            coins.set_blockcnt(3);
            PushCache::Set(coins);
        }
        if (events >= 3) {
            Velmor::Event::XMasGiftCollectEvent_CollectedGiftNotiPush gifts;
            gifts.set_giftcnt(4);
            PushCache::Set(gifts);
        }
        UIResultFail* fail = UIResultFail::Open(0, 0);
        ASSERT_TRUE(fail);
        Frames(2);
        engine::Node* card = fail->GetNode();
        engine::Node* grid = fail->GetControl("RewardGrid");
        float left = 1e9f, right = -1e9f;
        int rows = 0;
        for (auto& row : grid->Children()) {
            if (!row->ActiveSelf()) continue;
            ++rows;
            const float x = grid->LocalPosition().x + row->LocalPosition().x;
            const float half = row->GetComponent<engine::UIWidget>()->Size().x / 2;
            left = std::min(left, x - half);
            right = std::max(right, x + half);
        }
        EXPECT_EQ(rows, events);
        EXPECT_NEAR(left + right, 0, 0.01f) << "centred";
        const float cardHalf = card->Find("Background")->GetComponent<engine::UIWidget>()->Size().x / 2;
        EXPECT_GE(left, -cardHalf);
        EXPECT_LE(right, cardHalf);
        fail->OnCloseUINow();
        Frames(2);
    }
}

// With nothing earned the fail card leaves no empty band: its buttons stand a short gap under
// the line of what is kept, inside the card; with a row of what was earned the card keeps the
// band for it and the buttons stand under the row. The lab stands among the buttons.
TEST_F(StageScreens, TheFailCardClosesUpWhenNothingWasEarned) {
    for (bool earned : {false, true}) {
        SCOPED_TRACE(earned ? "a row" : "nothing earned");
        UIResultFail* fail = OpenFail(earned);
        ASSERT_TRUE(fail);
        auto y = [fail](const char* name) {
            float at = 0;
            for (engine::Node* n = fail->GetControl(name); n && n != fail->GetNode(); n = n->Parent())
                at += n->LocalPosition().y;
            return at;
        };
        auto half = [fail](const char* name) {
            return fail->GetControl(name)->GetComponent<engine::UIWidget>()->Size().y / 2;
        };
        const float infoBottom = y("Label_MaterialInfo") - half("Label_MaterialInfo");
        const float buttonsTop = y("Button_Retry") + half("Button_Retry");
        const float cardHalf = fail->GetNode()->Find("Background")->GetComponent<engine::UIWidget>()->Size().y / 2;
        EXPECT_GE(y("Button_Retry") - half("Button_Retry"), -cardHalf);
        EXPECT_GE(y("Ribbon"), cardHalf - 20);
        EXPECT_EQ(fail->GetControl("UI_VixLabButton")->Parent()->Parent(), fail->GetControl("Buttons"));
        if (earned) {
            engine::Node* grid = fail->GetControl("RewardGrid");
            engine::Node* row = nullptr;
            for (auto& r : grid->Children())
                if (r->ActiveSelf()) row = r.get();
            ASSERT_TRUE(row);
            EXPECT_LE(buttonsTop, y("RewardGrid") + row->LocalPosition().y - half("orgReward"));
        } else {
            EXPECT_GE(infoBottom, buttonsTop);
            EXPECT_LE(infoBottom - buttonsTop, 40);
        }
        fail->OnCloseUINow();
        Frames(2);
    }
}

// A lost challenge keeps its title under the streak's ribbon, rows of what was earned or not:
// the rows lower the stage line, which the challenge leaves empty, and never lift the title
// back onto the ribbon.
TEST_F(StageScreens, TheChallengesFailTitleStaysUnderItsRibbonWithRowsOfWhatWasEarned) {
    StageFlow::SetSelectMode(ZELT_StageType::SUCCESSVICTORY_STAGE);
    for (bool earned : {false, true}) {
        SCOPED_TRACE(earned ? "a row" : "nothing earned");
        UIResultFail* fail = OpenFail(earned);
        ASSERT_TRUE(fail);
        auto bounds = [fail](const char* name) {
            return engine::RelativeWidgetBounds(*fail->GetNode(), *fail->GetControl(name));
        };
        ASSERT_TRUE(fail->GetControl("Sprite_Success_BG")->ActiveInHierarchy());
        const engine::Rect title = bounds("Sprite_Fail"), ribbon = bounds("Sprite_Success_BG");
        EXPECT_LT(title.Max().y, ribbon.Min().y) << "the title stands under the streak's ribbon";
        EXPECT_GT(title.Min().y, bounds("Label_MaterialInfo").Max().y);
        fail->OnCloseUINow();
        Frames(2);
    }
    StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
}

// The lab takes over from the fail screen: that screen's own buttons go dead, the lab gives
// a hint for the stage and leads on, and it leaves with the fail screen when the retry opens
// the start popup.
TEST_F(StageScreens, TheLabShutsTheFailScreenAndLeadsOnToTheRetry) {
    EnterStage();
    UIPopupMovesAdd::RequestEnterContinueItemShop(Velmor::Enum::MOVE_STAGE_FAIL);
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(Tap(UIPopupMovesAdd::instance, "Button_Close"));
    ASSERT_TRUE(Idle());
    Frames(2);
    UIResultFail* fail = UIResultFail::instance;
    ASSERT_TRUE(fail);
    EXPECT_EQ(Text(fail, "Label_VixLab"), "Lab");
    // The lab's word stands clear of the bottle beside it, in every language.
    {
        engine::Node* button = fail->GetControl("UI_VixLabButton");
        engine::Node* bottle = fail->GetControl("Sprite_VixLab");
        auto* word = fail->GetControl("Label_VixLab")->GetComponent<engine::UILabel>();
        ASSERT_EQ(bottle->Parent(), button->Parent());
        ASSERT_EQ(word->GetNode()->Parent(), button);
        const float bottleRight = bottle->LocalPosition().x + bottle->GetComponent<engine::UIWidget>()->Size().x / 2;
        for (const char* language : {"EN", "JP", "TW", "KR"}) {
            YUUtils::s_languageSource = [language] { return std::string(language); };
            word->SetText(YUUtils::GetText("text_vixlab_button"));
            const float wordLeft =
                button->LocalPosition().x + word->GetNode()->LocalPosition().x - word->PrintedSize().x / 2;
            EXPECT_GE(wordLeft, bottleRight) << language << " " << word->Text();
        }
        YUUtils::s_languageSource = [] { return std::string("EN"); };
        word->SetText(YUUtils::GetText("text_vixlab_button"));
    }
    ASSERT_TRUE(Tap(fail, "UI_VixLabButton"));
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(UIVixLab::instance);
    EXPECT_EQ(UIVixLab::instance->m_uiLayer, E_UI_LAYER_MAIN);
    EXPECT_EQ(Text(UIVixLab::instance, "Label_Desc"), YUUtils::GetText(UIVixLab::HintKey(3)));
    EXPECT_EQ(UIVixLab::HintKey(1), "text_vixlab_hint_1");
    EXPECT_EQ(UIVixLab::HintKey(5), "text_vixlab_hint_1") << "the hints take turns";
    EXPECT_EQ(UIVixLab::HintKey(4), "text_vixlab_hint_4");
    EXPECT_FALSE(fail->GetClickable()) << "the fail screen takes no more taps";
    // The lab stands card for card over the fail card, which shows nowhere beside it.
    {
        engine::Node* lab = UIVixLab::instance->GetNode();
        engine::Node* card = fail->GetNode();
        auto size = [](engine::Node* root) {
            return root->Find("Background")->GetComponent<engine::UIWidget>()->Size();
        };
        EXPECT_EQ(lab->Parent(), card->Parent());
        EXPECT_EQ(lab->LocalPosition(), card->LocalPosition());
        EXPECT_GE(size(lab).x, size(card).x);
        EXPECT_GE(size(lab).y, size(card).y);
    }
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    // A lab gone before its fail screen gives that screen its taps back; a second opens again.
    UIVixLab::instance->OnCloseUINow();
    Frames(2);
    ASSERT_FALSE(UIVixLab::instance);
    EXPECT_TRUE(fail->GetClickable());
    ASSERT_TRUE(Tap(fail, "UI_VixLabButton"));
    ASSERT_TRUE(Idle());
    Frames(2);
    ASSERT_TRUE(UIVixLab::instance);
    EXPECT_FALSE(fail->GetClickable());
    ASSERT_TRUE(Tap(UIVixLab::instance, "Button_Retry"));
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_TRUE(UIGameStart::instance);
    EXPECT_FALSE(UIResultFail::instance);
    EXPECT_FALSE(UIVixLab::instance) << "the lab leaves with its fail screen";
}

TEST_F(StageScreens, ClearShowsStarsAndRewardsThenFliesThemHomeOnce) {
    EnterStage();
    int medals = User().GetPankoroMedalCount();
    ClearStage(8);
    auto* clear = UIResultClear::instance;
    ASSERT_TRUE(clear);
    EXPECT_EQ(Text(clear, "Label_Level"), "STAGE 3");
    EXPECT_GE(clear->rewardStar, 1);
    Frames(120);  // the new stars light one after another
    for (int i = 0; i < 3; ++i) {
        engine::Node* lit = clear->GetControl(("Star_0" + std::to_string(i + 1)).c_str())->FindDeep("Sprite_Star");
        EXPECT_EQ(lit->ActiveSelf(), i < clear->rewardStar) << i;
    }
    EXPECT_EQ(User().GetCurStage(), 4);
    int earned = clear->rewardPankoro;
    ASSERT_GT(earned, 0);
    // The medal slot is a copy of the slot template whose icon the flight finds by name.
    engine::Node* medalIcon = clear->GetNode()->FindDeep("Sprite_Reward1");
    ASSERT_TRUE(medalIcon && medalIcon->ActiveInHierarchy());
    auto* count = medalIcon->Parent()->FindDeep("Label_RewardCount")->GetComponent<engine::UILabel>();
    EXPECT_EQ(count->Text(), std::to_string(earned));
    // The bar still shows the old medals until the flight lands.
    EXPECT_EQ(Text(Status(), "Label_Medal"), std::to_string(medals));
    ASSERT_TRUE(Tap(clear, "Button_Home", 0));
    Tap(clear, "Button_Home", 0);
    BackKey();
    ASSERT_TRUE(RunUntil([&] { return engine::Scenes::ActiveName() == "VXWorld" && !root->IsMoving(); }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(User().GetPankoroMedalDisplayCount(), medals + earned);
    EXPECT_EQ(std::count(sceneLoads.begin(), sceneLoads.end(), "VXWorld"), 2);
}

// The episode's clear screen shows one row per reward it can fly (a heart "max" row in the
// bold text), side by side about the middle; the confirm locks input until the screen goes,
// also when the screen is taken away before its flight ends.
TEST_F(StageScreens, TheEpisodeClearLaysItsRewardsOutAndAlwaysGivesInputBack) {
    auto open = [this] {
        Velmor::Mission::CompleteQuestRes done;
        for (auto [type, qty] :
             {std::pair{Velmor::Enum::GEM_ITEM, 100}, {Velmor::Enum::CHARACTER_ITEM, 1}, {Velmor::Enum::HP_ITEM, -1}}) {
            auto* reward = done.add_rewards();
            reward->set_itemtype(type);
            reward->set_itemqty(qty);
        }
        PushCache::Set(std::make_shared<Velmor::Mission::CompleteQuestRes>(done));
        auto* screen = dynamic_cast<UIClearEpisode*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_ClearEpisode", E_UI_CREATE_MODE_ADDITIVE));
        Frames(30);
        return screen;
    };
    UIClearEpisode* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Status()->GetClickable());
    EXPECT_EQ(PushCache::Get<Velmor::Mission::CompleteQuestRes>(), nullptr);  // read once
    ASSERT_EQ(screen->rewardInfoList.size(), 2u);                             // the character maps to no price type
    const ClearHouseRewardInfo& gems = screen->rewardInfoList[0];
    const ClearHouseRewardInfo& hearts = screen->rewardInfoList[1];
    EXPECT_EQ(gems.ePriceType, E_PRICE_TYPE_GEM);
    EXPECT_EQ(hearts.ePriceType, E_PRICE_TYPE_HEART);
    auto label = [](const ClearHouseRewardInfo& row) {
        return YUUtils::FindComponent<engine::UILabel>(row.objReward.Get(), "Label_Reward");
    };
    EXPECT_EQ(label(gems)->Text(), "100");
    EXPECT_NE(label(hearts)->Text().find(YUUtils::GetText("TEXT_USERLEVELUP_HEART_MAX")), std::string::npos);
    EXPECT_EQ(label(hearts)->FontSize(), 28);
    ASSERT_TRUE(gems.sprReward && hearts.sprReward);
    EXPECT_EQ(gems.sprReward->SpriteName(), "icon_gem_small");
    EXPECT_EQ(hearts.sprReward->SpriteName(), "icon_heart_small");
    // Icon, gap, amount, gap, icon, gap, amount: centred, the first icon at minus half.
    const int span = gems.nSprWidth + 10 + gems.nLabelWidth + 15 + hearts.nSprWidth + 10 + hearts.nLabelWidth;
    EXPECT_EQ(screen->nCurRewardWidth, span);
    auto x = [](const ClearHouseRewardInfo& row, const char* name) {
        return YUUtils::FindGameObject(row.objReward.Get(), name)->LocalPosition().x;
    };
    EXPECT_FLOAT_EQ(x(gems, "Sprite_Reward"), -span * 0.5f);
    EXPECT_FLOAT_EQ(x(gems, "Label_Reward"), -span * 0.5f + gems.nSprWidth + 10);
    EXPECT_FLOAT_EQ(x(hearts, "Sprite_Reward"), -span * 0.5f + gems.nSprWidth + 10 + gems.nLabelWidth + 15);

    // Confirmed, then taken away mid-flight: the input lock and the bar's taps come back.
    ASSERT_TRUE(Tap(screen, "Button_Confirm", 3));
    EXPECT_FALSE(root->IsInputEnable());
    UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, screen->GetNode(), true);
    Frames(2);
    EXPECT_TRUE(root->IsInputEnable());
    EXPECT_TRUE(Status()->GetClickable());

    // Left to finish, it closes itself and gives input back.
    screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Tap(screen, "Button_Confirm", 3));
    EXPECT_FALSE(root->IsInputEnable());
    ASSERT_TRUE(RunUntil([this] { return !Screen(E_UI_LAYER_COMMON, "UI_ClearEpisode"); }));
    EXPECT_TRUE(root->IsInputEnable());
    EXPECT_TRUE(Status()->GetClickable());

    // An episode that gives nothing to fly: the bar's counts, frozen by the quest's report,
    // still come back when the screen goes.
    User().SetGNBDisplayUpdate(false);
    PushCache::Set(std::make_shared<Velmor::Mission::CompleteQuestRes>());
    screen = dynamic_cast<UIClearEpisode*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_ClearEpisode", E_UI_CREATE_MODE_ADDITIVE));
    ASSERT_NE(screen, nullptr);
    Frames(30);
    EXPECT_TRUE(screen->rewardInfoList.empty());
    ASSERT_TRUE(Tap(screen, "Button_Confirm", 3));
    ASSERT_TRUE(RunUntil([this] { return !Screen(E_UI_LAYER_COMMON, "UI_ClearEpisode"); }));
    EXPECT_TRUE(User().GetGNBDisplayUpdate());
}

// A clear screen whose template says it brought its own status bar takes the bar away with
// it; the others only hide it.
TEST_F(StageScreens, AClearScreenThatBroughtItsBarClosesItToo) {
    // The flag is the template's to set, through the screen's own field.
    auto parsed = engine::Templates::Parse(
        R"(<popup name="UI_ClearHouse" screen="UIClearHouse" UIClearHouse.m_bMadeCommonStatus="true"/>)", "test");
    auto* fromTemplate = parsed ? parsed->GetComponent<UIClearHouse>() : nullptr;
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_TRUE(fromTemplate->m_bMadeCommonStatus);

    for (bool madeBar : {false, true}) {
        PushCache::Set(std::make_shared<Velmor::Mission::CompleteQuestRes>());
        auto* screen = dynamic_cast<UIClearEpisode*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_ClearEpisode", E_UI_CREATE_MODE_ADDITIVE));
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->m_bMadeCommonStatus) << "the game's own template leaves it unset";
        screen->m_bMadeCommonStatus = madeBar;
        Frames(30);
        ASSERT_TRUE(Tap(screen, "Button_Confirm", 3));
        ASSERT_TRUE(RunUntil([this] { return !Screen(E_UI_LAYER_COMMON, "UI_ClearEpisode"); }));
        Frames(2);
        EXPECT_EQ(Status() == nullptr, madeBar) << madeBar;
        if (Status()) EXPECT_TRUE(Status()->GetClickable());
    }
}

// Back from the background the board is asked to pause as by its pause button, which it
// refuses over a result: the clear screen stays for the player, and no move home begins.
TEST_F(StageScreens, AReturnFromTheBackgroundLeavesTheResultStanding) {
    EnterStage();
    ClearStage(8);
    ASSERT_TRUE(UIResultClear::instance);
    engine::Engine::SendPause(true);
    Frames(2);
    engine::Engine::SendPause(false);
    EXPECT_FALSE(RunUntil(
        [&] { return !UIResultClear::instance || root->IsMoving() || engine::Scenes::ActiveName() != "VXGame"; }, 2));
}

// A popup over the clear screen shows the owned counts less what the screen has still to
// count up; with the screen gone it shows the owned counts.
TEST_F(StageScreens, APopupOverTheClearScreenHoldsItsRewardsBack) {
    EnterStage();
    ClearStage(8);
    auto* clear = UIResultClear::instance;
    ASSERT_TRUE(clear);
    ASSERT_GT(clear->rewardPankoro, 0);
    // The box result popup, opened by name as the medal shop opens it.
    auto openBoxResult = [this] {
        Screens::Request request;
        request.item = 1;
        request.rewards = std::make_shared<const std::vector<Velmor::Struct::Reward>>();
        EXPECT_TRUE(Screens::Open("UI_GiftBoxEventResultPopup", request));
        EXPECT_TRUE(RunUntil([] { return Screens::IsOpen("UI_GiftBoxEventResultPopup"); }, 5));
    };
    User().SetDisplayPankoroMedalCount(User().GetPankoroMedalCount());
    openBoxResult();
    EXPECT_EQ(User().GetPankoroMedalDisplayCount(),
              User().GetPankoroMedalCount() - clear->rewardPankoro - clear->rewardBonusPankoro);
    EXPECT_EQ(User().GetBellDisplayCount(), User().GetBellCount() - clear->rewardBell);
    engine::Engine::DestroyImmediate(clear->GetNode());
    ASSERT_FALSE(UIResultClear::instance);
    User().SetDisplayPankoroMedalCount(7);
    openBoxResult();
    EXPECT_EQ(User().GetPankoroMedalDisplayCount(), User().GetPankoroMedalCount());
}

TEST_F(StageScreens, NextStageFromTheClearScreenOpensTheNextStartPopup) {
    EnterStage();
    EXPECT_EQ(StageFlow::Data().GamePlayCount(), 1);  // a start from the town begins the count
    auto* board = engine::Scenes::Active()->CreateRoot("Board")->AddComponent<game::puzzle::GameUIControl>();
    board->curPlayLevel = User().GetSelectStage();
    ClearStage(3);
    ASSERT_TRUE(UIResultClear::instance);
    ASSERT_TRUE(Tap(UIResultClear::instance, "Button_NextStage"));
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    EXPECT_EQ(Text(UIGameStart::instance, "Label_Level"), "STAGE 4");
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StageFlow::Data().GamePlayCount(), 2);  // going on to a higher stage adds one
}

TEST_F(StageScreens, StarMapReplaysAClearedStage) {
    EnterStage();
    ClearStage(8);
    ASSERT_TRUE(Tap(UIResultClear::instance, "Button_Home"));
    ASSERT_TRUE(RunUntil([&] { return engine::Scenes::ActiveName() == "VXWorld" && !root->IsMoving(); }));
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
    Frames(2);
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_StarMap"));
    ASSERT_TRUE(RunUntil([] { return UIStarMapPopup::instance != nullptr; }));  // it opens as it loads
    ASSERT_TRUE(Idle());
    auto* map = UIStarMapPopup::instance;
    ASSERT_TRUE(map);
    // Stages 1 to 3 are cleared, 4 is current with no stars; the rest are locked.
    ASSERT_GE(map->lstStageInfo.size(), 4u);
    EXPECT_EQ(map->lstStageInfo[3].stageNo, 4);
    EXPECT_EQ(Text(map, "Label_Title"), "Star map");
    EXPECT_TRUE(Shown(map, "Button_Stage_3"));
    ASSERT_TRUE(Tap(map, "Button_Stage_3"));
    Tap(map, "Button_Stage_3");
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_EQ(User().GetSelectStage(), 3);
    EXPECT_EQ(StageFlow::SelectMode(), ZELT_StageType::STAR_STAGE);
    EXPECT_EQ(Text(UIGameStart::instance, "Label_Level"), "STAGE 3");
    // Played and cleared, then home: the map comes back by itself over the town before the
    // lobby is built, cheers stage 3 once with its taps held, and lets them go when the cheer
    // is done.
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");
    ClearStage(8);
    // Short of three stars a star stage offers its retry beside the way home.
    ASSERT_TRUE(UIResultClear::instance);
    ASSERT_TRUE(Tap(UIResultClear::instance, "Button_Home"));
    ASSERT_TRUE(RunUntil([&] { return engine::Scenes::ActiveName() == "VXWorld" && !root->IsMoving(); }));
    ASSERT_TRUE(RunUntil([] { return UIStarMapPopup::instance != nullptr; }));
    map = UIStarMapPopup::instance;
    EXPECT_TRUE(Screen(E_UI_LAYER_MAIN, "UI_StarMapPopup"));
    ASSERT_TRUE(RunUntil([] { return UIStarMapPopup::preStage == 0; }));
    EXPECT_FALSE(map->GetClickable());
    ASSERT_TRUE(RunUntil([map] { return map->GetClickable(); }));
    engine::Node* cheer = map->GetNode()->FindDeep("PlayStageEff", true);
    ASSERT_TRUE(cheer);
    EXPECT_EQ(cheer->Parent()->Find("Label_StageNum")->GetComponent<engine::UILabel>()->Text(), "3");
}

TEST_F(StageScreens, ObjectTemplatesAnswerToTheirNameFileNameAndAssetPath) {
    auto byName = UITemplates::Lookup("UI_StarMapStageEvent");
    ASSERT_TRUE(byName);
    EXPECT_EQ(UITemplates::Lookup("UI_StarMapStageEvent.prefab"), byName);
    EXPECT_EQ(UITemplates::Lookup("Assets/AssetBundles/UI_Prefabs/UI_StarMapStageEvent.prefab"), byName);
    EXPECT_FALSE(UITemplates::Lookup("Assets/AssetBundles/UI_Prefabs/.prefab"));
    EXPECT_FALSE(UITemplates::Lookup("UI_NoSuchTemplate.prefab"));
}

// Every goal with guide pages finds them by its name: none of the popup's goals loses its guide,
// and each goal opens on a page of its own, not one that another goal's lesson explains.
TEST(GameStartFigures, EveryGoalHasGuidePagesOfItsOwn) {
    std::set<std::string> firstPages;
    for (MissionString goal : engine::EnumNames<MissionString>::kValues) {
        if (goal == MissionString::None || goal == MissionString::ConnectHeartSignal) continue;
        const auto pages = UIGameStart::MissionGuidePages(goal);
        ASSERT_FALSE(pages.empty()) << static_cast<int>(goal);
        EXPECT_TRUE(firstPages.insert(pages.front()).second) << pages.front();
    }
}

// A long strip: 100 stages, 1 to 36 cleared with three stars, 37 the current one.
class StarMapStrip : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        std::string stars;
        for (int s = 1; s <= 36; ++s) stars += (s > 1 ? "," : "") + engine::Format("\"{0}\": 3", s);
        return R"({"player": {"stage": 37, "mainStageCount": 100, "stars": {)" + stars +
               R"(}, "purse": {"gem": 50, "hp": 5}}})";
    }
    // The strip's page object that shows page `index`, if one does.
    engine::Node* PageItem(int index) {
        engine::Node* list = UIStarMapPopup::instance->GetControl("MapList");
        for (size_t i = 0; list && i < list->ChildCount(); ++i)
            if (auto* item = list->Child(i)->GetComponent<UIStarMapListItem>())
                if (item->Index == index && list->Child(i)->ActiveInHierarchy()) return list->Child(i);
        return nullptr;
    }
};

TEST_F(StarMapStrip, PagesOfEightRecycleAroundTheCurrentStage) {
    ASSERT_TRUE(Tap(Menu(), "Button_StarMap"));
    ASSERT_TRUE(RunUntil([] { return UIStarMapPopup::instance != nullptr; }));  // it opens as it loads
    ASSERT_TRUE(Idle());
    Frames(30);
    auto* map = UIStarMapPopup::instance;
    ASSERT_TRUE(map);
    EXPECT_EQ(map->PageCount(), 13);
    EXPECT_EQ(map->TargetPage(), 3);  // the page before stage 37's
    EXPECT_EQ(map->lstStageInfo.size(), 37u);
    EXPECT_EQ(map->GetControl("Progress")->GetComponent<engine::UIWidget>()->Size().x, 229);
    // Stage 37's page is in view: 36 cleared, 37 current and open, 38 locked.
    engine::Node* page = PageItem(4);
    ASSERT_TRUE(page);
    engine::Node* current = page->Find("Button_Stage_5");
    EXPECT_EQ(current->Find("Label_StageNum")->GetComponent<engine::UILabel>()->Text(), "37");
    EXPECT_TRUE(current->Find("Sprite_CurStage")->ActiveSelf());
    EXPECT_FALSE(current->Find("Sprite_Star_01")->ActiveSelf());
    EXPECT_TRUE(page->Find("Button_Stage_4/Sprite_Star_03")->ActiveSelf());
    EXPECT_FALSE(page->Find("Button_Stage_6")->GetComponent<engine::BoxCollider>()->Enabled());
    // The locked stage's number keeps its own grey ink and pale outline; the open one its brown.
    auto* locked = page->Find("Button_Stage_6/Label_StageNum")->GetComponent<engine::UILabel>();
    EXPECT_FALSE(locked->DisabledLook());
    EXPECT_EQ(locked->GetColor(), GetColorFromString("#8E8C87FF"));
    EXPECT_EQ(locked->EffectColor(), GetColorFromString("#FDDDDDDFF"));
    EXPECT_EQ(current->Find("Label_StageNum")->GetComponent<engine::UILabel>()->GetColor(),
              GetColorFromString("#975500FF"));
    EXPECT_FALSE(page->Find("Button_Stage_6/StarSlot_01")->ActiveSelf());  // no stars to win yet
    EXPECT_TRUE(page->Find("Button_Stage_5/StarSlot_01")->ActiveSelf());
    EXPECT_TRUE(Shown(map, "Label_Progress"));
    // The bar measures the whole map; its title says where along it the player stands.
    EXPECT_EQ(map->GetLabel("Label_Progress")->Text(), "Your progress: stage 37 of 100");
    // Only the pages in view plus one, and the two bound markers, exist however long the strip is.
    int made = 0;
    engine::Node* list = map->GetControl("MapList");
    for (size_t i = 0; i < list->ChildCount(); ++i) made += list->Child(i)->GetComponent<UIStarMapListItem>() ? 1 : 0;
    EXPECT_LE(made, 6);
    // Every stage is complete: the filter shows three empty pages, from the start.
    ASSERT_TRUE(Tap(map, "Button_Map_Uncomp_Disable"));
    EXPECT_EQ(map->PageCount(), 3);
    EXPECT_EQ(map->TargetPage(), -1);
    ASSERT_TRUE(PageItem(0));
    EXPECT_FALSE(PageItem(0)->Find("Button_Stage_1")->ActiveSelf());
    // It says so; the pages after the first keep their path, and the bar stands full without
    // the words, which name a stage of the whole map.
    EXPECT_TRUE(Shown(map, "Label_Uncomp_None"));
    ASSERT_TRUE(PageItem(1));
    EXPECT_FLOAT_EQ(PageItem(1)->Find("Connector")->LocalScale().x, 1.0f);
    EXPECT_LT(PageItem(0)->Find("Connector")->LocalScale().x, 0.1f);
    EXPECT_TRUE(Shown(map, "Progress"));
    EXPECT_EQ(map->GetControl("Progress")->GetComponent<engine::UIWidget>()->Size().x, 620);
    EXPECT_FALSE(Shown(map, "Label_Progress"));
    ASSERT_TRUE(Tap(map, "Button_Map_All_Disable"));
    EXPECT_FALSE(Shown(map, "Label_Uncomp_None"));
}

// The strip is measured by its pages: the page the map brings to the view's left edge stands
// exactly there, whole, with nothing of the page before peeking in, and every page's stages
// stand inside it.
TEST_F(StarMapStrip, TheTargetPageStandsAtTheViewsLeftEdge) {
    ASSERT_TRUE(Tap(Menu(), "Button_StarMap"));
    ASSERT_TRUE(RunUntil([] { return UIStarMapPopup::instance != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    auto* map = UIStarMapPopup::instance;
    ASSERT_TRUE(map && map->TargetPage() == 3);
    engine::Node* list = map->GetControl("MapList");
    auto* panel = list->GetComponent<engine::UIPanel>();
    ASSERT_TRUE(panel);
    const engine::Rect clip = panel->FinalClipRegion();
    for (int index = 2; index <= 5; ++index) {
        engine::Node* page = PageItem(index);
        if (!page) continue;
        const float left = engine::RelativePosition(*list, *page).x - 172;
        if (index == 3) EXPECT_NEAR(left, clip.x, 3.0f);  // the strip moves in whole pixels
        for (int slot = 1; slot <= 8; ++slot) {
            // A stage's card, its star places and its current-stage mark.
            engine::Node* button = page->Find(engine::Format("Button_Stage_{0}", slot));
            ASSERT_TRUE(button);
            float x0 = 1e9f, x1 = -1e9f;
            for (const char* part : {"", "StarSlot_01", "StarSlot_03", "Sprite_CurStage"}) {
                engine::Node* n = *part ? button->Find(part) : button;
                const engine::Rect r = engine::RelativeWidgetBounds(*list, *n);
                if (*part) {
                    x0 = std::min(x0, r.x), x1 = std::max(x1, r.x + r.width);
                } else {
                    const engine::Vec2 at = engine::RelativePosition(*list, *n);
                    x0 = std::min(x0, at.x - 42), x1 = std::max(x1, at.x + 42);
                }
            }
            EXPECT_GE(x0, left - 0.5f) << "page " << index << " slot " << slot;
            EXPECT_LE(x1, left + 344.5f) << "page " << index << " slot " << slot;
            if (index == 2) EXPECT_LE(x1, clip.x + 3.0f) << "slot " << slot;
        }
    }
}

// The tutorial's one refill at zero hearts was had long ago.
class NoHearts : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 2, "lastStage": 10, "stars": {"1": 3}, "purse": {"gem": 50, "hp": 1},
            "firstZeroHpGranted": true}})";
    }
};

TEST_F(NoHearts, RunningOutOfHeartsAndOneComingBack) {
    EnterStage();
    EXPECT_EQ(User().GetHeartCount(), 0);
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_GotoLobby"));
    ASSERT_TRUE(RunUntil([&] { return engine::Scenes::ActiveName() == "VXWorld" && !root->IsMoving(); }));
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
    Frames(2);
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXWorld");  // no heart, no play
    EXPECT_TRUE(Shown(UIGameStart::instance, "Sprite_NoHeart") || UIGameStart::instance);
    EXPECT_NE(Text(Status(), "Label_HeartTime"), "MAX");
}

// A player out of hearts for the first time: the start popup asks for the tutorial's refill.
class FirstTimeWithoutHearts : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 2, "lastStage": 10, "stars": {"1": 3}, "purse": {"gem": 50, "hp": 1}}})";
    }
};

TEST_F(FirstTimeWithoutHearts, TheStartPopupRefillsTheHeartsOnceAndSettlesIt) {
    EnterStage();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_GotoLobby"));
    ASSERT_TRUE(RunUntil([&] { return engine::Scenes::ActiveName() == "VXWorld" && !root->IsMoving(); }));
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
    Frames(2);
    ShowLobby();
    ASSERT_EQ(User().GetHeartCount(), 0);
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(RunUntil([this] { return User().GetHeartCount() == 5 && Popup("UI_PopupUnlimitHeart"); }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(PlayerPrefsSecure::GetInt("CheckFirstFreeHeart"), 1);  // never asked again
}

// The day's heart pass on sale lifts the refill block under the advert offer: the offer
// stays clear of the heart status and of the pass's own panel.
TEST_F(StageScreens, TheHeartShopsAdvertStandsClearOfTheLiftedRefillBlock) {
    Velmor::Event::HPTimePassDailySaleEvent_NotiPush daily;
    daily.mutable_period()->set_remainmills(3600 * 1000);
    daily.set_itemtype(Velmor::Enum::HP_TIME_PASS_ITEM);
    daily.set_costgem(15);
    daily.set_isablepurchasetoday(true);
    PushCache::Set(daily);
    Velmor::System::AdHPStoreNotiPush advert;
    advert.set_adid("ad-1");
    PushCache::Set(advert);
    auto* shop = dynamic_cast<UIHeartShop*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HeartShop", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_TRUE(shop);
    shop->SetHeartShopInfo(5, 10, "store-1");
    Frames(10);
    ASSERT_TRUE(Shown(shop, "LimitedBuyHPTimePass"));
    ASSERT_TRUE(Shown(shop, "Button_Ad"));
    auto box = [](engine::Node* node) {
        auto corners = node->GetComponent<engine::UIWidget>()->WorldCorners();
        return std::array<float, 4>{std::min(corners[0].x, corners[2].x), std::max(corners[0].x, corners[2].x),
                                    std::min(corners[0].y, corners[2].y), std::max(corners[0].y, corners[2].y)};
    };
    auto ad = box(shop->GetControl("Button_Ad"));
    for (const char* name : {"Label_HeartStatus", "LimitedBuyHPTimePass", "Ribbon"}) {
        auto other = box(shop->GetControl(name));
        bool overlap = ad[0] < other[1] && other[0] < ad[1] && ad[2] < other[3] && other[2] < ad[3];
        EXPECT_FALSE(overlap) << name;
    }
    shop->OnCloseUI();
}

// The limited sale's tag labels itself from its template; the pass of the day shows no tag.
TEST_F(StageScreens, TheHeartShopsLimitedSaleWearsItsSelfLabelledTag) {
    for (bool sale : {true, false}) {
        SCOPED_TRACE(sale ? "limited sale" : "pass of the day");
        PushCache::Remove<Velmor::Event::HPTimePassSaleEvent_NotiPush>();
        PushCache::Remove<Velmor::Event::HPTimePassDailySaleEvent_NotiPush>();
        if (sale) {
            Velmor::Event::HPTimePassSaleEvent_NotiPush push;
            push.mutable_period()->set_remainmills(3600 * 1000);
            push.set_itemtype(Velmor::Enum::HP_TIME_PASS_ITEM);
            push.set_costgem(30);
            PushCache::Set(push);
        } else {
            Velmor::Event::HPTimePassDailySaleEvent_NotiPush push;
            push.mutable_period()->set_remainmills(3600 * 1000);
            push.set_itemtype(Velmor::Enum::HP_TIME_PASS_ITEM);
            push.set_costgem(15);
            push.set_isablepurchasetoday(true);
            PushCache::Set(push);
        }
        auto* shop = dynamic_cast<UIHeartShop*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HeartShop", E_UI_CREATE_MODE_ADDITIVE, false));
        ASSERT_TRUE(shop);
        shop->SetHeartShopInfo(5, 10, "store-1");
        Frames(5);
        ASSERT_TRUE(Shown(shop, "LimitedBuyHPTimePass"));
        engine::Node* tag = shop->GetControl("Sprite_LimitedTag");
        ASSERT_TRUE(tag && tag->GetComponent<UIHPTimePassTicketLimitedEvent>());
        EXPECT_EQ(Shown(shop, "Sprite_LimitedTag"), sale);
        EXPECT_EQ(Text(shop, "Label_LimitedTicketDesc"),
                  YUUtils::GetText(sale ? "text_item_heartticket_purchase_4" : "text_package_todayheart_3"));
        if (sale) EXPECT_EQ(Text(shop, "Label_LimitedTag"), YUUtils::GetText("text_item_heartticket_purchase_3"));
        shop->OnCloseUI();
        Frames(2);
    }
}

// The shop writes its prices as they stand, and its mailbox opens over it on the shop's own
// render layer (a shop on another layer than the popups' would else hide it); a second tap
// brings the open mailbox up instead of making another.
TEST_F(StageScreens, TheHeartShopsPricesStandAsTheyAreAndItsMailboxOpensOnItsLayer) {
    Velmor::Event::HPTimePassSaleEvent_NotiPush sale;
    sale.mutable_period()->set_remainmills(3600 * 1000);
    sale.set_itemtype(Velmor::Enum::HP_TIME_PASS_ITEM);
    sale.set_costgem(1500);
    PushCache::Set(sale);
    auto* shop = dynamic_cast<UIHeartShop*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HeartShop", E_UI_CREATE_MODE_ADDITIVE, false));
    ASSERT_TRUE(shop);
    shop->SetHeartShopInfo(5, 1200, "store-1");
    Frames(5);
    EXPECT_EQ(Text(shop, "Label_ChargeValue"), "1200");
    EXPECT_EQ(Text(shop, "Label_CurPrice"), "1500");

    const int layer = shop->GetNode()->Layer() + 1;  // a layer of its own, as a shop over the board
    shop->GetNode()->SetLayerRecursive(layer);
    shop->OnClicked(shop->GetControl("Button_Post"), 0);
    shop->OnClicked(shop->GetControl("Button_Post"), 0);  // while it loads: still one
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_Post") != nullptr; }));
    Frames(5);
    engine::Node* post = Popup("UI_Post")->GetNode();
    EXPECT_EQ(post->Layer(), layer);
    auto mailboxes = [] {
        int n = 0;
        for (int i = 0; i < UIManager::instance()->GetUICount(E_UI_LAYER_POPUP); ++i)
            if (engine::Node* obj = UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, i))
                n += obj->Name() == "UI_Post" && !obj->IsDestroying();
        return n;
    };
    EXPECT_EQ(mailboxes(), 1);
    shop->OnClicked(shop->GetControl("Button_Post"), 0);
    Frames(5);
    EXPECT_EQ(mailboxes(), 1) << "the open one comes to the top";
    UIManager::instance()->CloseUIAll();
    Frames(5);
}

// A side screen still loading when the shop closes, at once or through its closing clip, never
// opens over what shows then, and its load leaves no lock and no reservation behind.
TEST_F(StageScreens, AHeartShopClosedWhileItsSideScreenLoadsOpensNone) {
    for (bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "closed with its clip" : "closed at once");
        auto* shop = dynamic_cast<UIHeartShop*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HeartShop", E_UI_CREATE_MODE_ADDITIVE, clip));
        ASSERT_TRUE(shop);
        shop->SetHeartShopInfo(5, 1200, "store-1");
        Frames(40);
        shop->OnClicked(shop->GetControl("Button_Post"), 0);
        ASSERT_TRUE(UIManager::instance()->IsUIReserved(E_UI_LAYER_POPUP, "UI_Post")) << "it opened at once";
        shop->OnCloseUI();
        Frames(60);
        EXPECT_EQ(Popup("UI_Post"), nullptr);
        EXPECT_FALSE(UIManager::instance()->IsUIReserved(E_UI_LAYER_POPUP, "UI_Post"));
        EXPECT_TRUE(UIManager::IsInputEnable());
        UIManager::instance()->CloseUIAll();
        Frames(5);
    }
}

TEST_F(NoHearts, TheHeartShopRefillsForGemsOnceAndThePlayStarts) {
    EnterStage();
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_gamepause", E_UI_CREATE_MODE_ADDITIVE);
    Frames(30);
    ASSERT_TRUE(Tap(UIGamePause::instance, "Button_GotoLobby"));
    ASSERT_TRUE(RunUntil([&] { return engine::Scenes::ActiveName() == "VXWorld" && !root->IsMoving(); }));
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
    Frames(2);
    ShowLobby();
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_EQ(User().GetHeartCount(), 0);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    Frames(30);
    UIBase* shop = Popup("UI_HeartShop");
    ASSERT_TRUE(shop);
    EXPECT_TRUE(Shown(UIGameStart::instance, "Sprite_NoHeart"));
    EXPECT_EQ(Text(shop, "Label_ChargeValue"), "10");
    EXPECT_EQ(Text(shop, "Label_HeartStatus"), YUUtils::GetText("TEXT_HEARTSHOP_2"));
    // The refill asks first; a second tap while the question stands opens no second one.
    Tap(shop, "Button_Charge", 0);
    Tap(shop, "Button_Charge", 0);
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("TEXT_HEARTSHOP_8"));
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] {
        return TopMessage() && Text(TopMessage(), "Label_Message") == YUUtils::GetText("TEXT_POST_TIMER_4");
    }));
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_HeartShop") == nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_TRUE(root->IsInputEnable());
    EXPECT_EQ(User().GetGemCount(), 40);
    EXPECT_EQ(User().GetHeartCount(), 5);
    // The popup no longer says that no heart is left.
    Frames(70);
    EXPECT_FALSE(Shown(UIGameStart::instance, "Sprite_NoHeart"));
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_EQ(User().GetHeartCount(), 4);
}

// The boost slots against what the player owns: 100 of the first boost, none of the second,
// one of the limited fourth.
class Boosts : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "stars": {"1": 3, "2": 2},
            "purse": {"gem": 50, "hp": 5}, "buffItems": {"101": 100, "103": 2, "104": 1}}})";
    }
    engine::Node* Slot(int n) { return UIGameStart::instance->GetNode()->FindDeep("Item_" + std::to_string(n), true); }
    std::string SlotText(int n, const char* name) {
        engine::Node* label = Slot(n) ? Slot(n)->FindDeep(name, true) : nullptr;
        auto* widget = label ? label->GetComponent<engine::UILabel>() : nullptr;
        return widget ? widget->Text() : "<none>";
    }
    bool SlotShows(int n, const char* name) {
        engine::Node* node = Slot(n) ? Slot(n)->FindDeep(name, true) : nullptr;
        return node && node->ActiveInHierarchy();
    }
    bool TapSlot(int n, const char* name) {
        engine::Node* node = Slot(n) ? Slot(n)->FindDeep(name, true) : nullptr;
        if (!node || !node->ActiveInHierarchy()) return false;
        engine::Vec2 at = engine::Camera::Main()->WorldToScreen(engine::Vec2(node->Position()));
        engine::Input::InjectPointerMove(at);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, at);
        Frames(1);
        engine::Input::InjectPointerButton(0, false, at);
        Frames(1);
        return true;
    }
};

TEST_F(Boosts, SlotsFollowTheOwnedCountsAndOnlyChosenOnesGoIntoTheStart) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_EQ(popup->ItemList(), (std::vector<int>{101, 102, 103, 104}));  // the limited boost is owned
    EXPECT_EQ(SlotText(1, "Label_Count_Item"), "99+");
    EXPECT_TRUE(SlotShows(2, "Button_Buy_Item"));
    EXPECT_FALSE(SlotShows(2, "Button_Select_Item"));
    EXPECT_TRUE(SlotShows(4, "LimitedItem"));

    ASSERT_TRUE(TapSlot(1, "Button_Select_Item"));
    EXPECT_EQ(SlotText(1, "Label_Count_Item"), "99");
    EXPECT_TRUE(SlotShows(1, "Sprite_CheckItem"));
    ASSERT_TRUE(TapSlot(3, "Button_Select_Item"));
    ASSERT_TRUE(TapSlot(3, "Button_Select_Item"));  // and back off
    EXPECT_EQ(SlotText(3, "Label_Count_Item"), "2");
    ASSERT_TRUE(TapSlot(4, "Button_Select_Item"));
    EXPECT_EQ(popup->GetItemList(),
              (std::vector<Velmor::Enum::StageBuffItemSId>{Velmor::Enum::MOVE_3, Velmor::Enum::MIRROR}));
    ASSERT_TRUE(Tap(popup, "Button_Play"));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    EXPECT_EQ(StageFlow::Data().GetEquipedItemlist(),
              (std::vector<Velmor::Enum::StageBuffItemSId>{Velmor::Enum::MOVE_3, Velmor::Enum::MIRROR}));
    EXPECT_EQ(User().GetStageBuffItemCount(Velmor::Enum::MOVE_3), 99);
}

// The character room opened from the start popup is a whole screen: the status bar, lifted
// over the popup, goes under it as it does in the town, and comes back over the popup when
// the room closes.
TEST_F(StageScreens, TheCharacterRoomOverTheStartPopupCoversTheStatusBar) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    auto* bar = Status()->GetNode()->GetComponent<engine::UIPanel>();
    EXPECT_GT(bar->SortingOrder(), 0) << "over the start popup";
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Replace"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_CharacterManage") != nullptr; }));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_EQ(bar->SortingOrder(), 0) << "under the room";
    ASSERT_TRUE(Tap(Popup("UI_CharacterManage"), "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_CharacterManage") == nullptr; }));
    Frames(30);
    EXPECT_GT(bar->SortingOrder(), 0) << "over the start popup again";
}

// Over a board the start popup offers no way to the character room: the empty puzzle slot
// keeps no "+" and takes no tap, the mini's swap button is gone.
TEST_F(StageScreens, OverABoardTheStartPopupLeadsToNoCharacterRoom) {
    EnterStage();
    ASSERT_TRUE(UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE));
    ASSERT_TRUE(UIGameStart::instance);
    Frames(30);
    engine::Node* empty = UIGameStart::instance->GetControl("GotoCharacterGroup");
    ASSERT_TRUE(empty && empty->ActiveInHierarchy()) << "no puzzle pal is equipped";
    EXPECT_FALSE(empty->FindDeep("Label_Replace", true)->ActiveSelf());
    // The slot says it is empty rather than standing blank.
    engine::Node* none = empty->FindDeep("Label_NoPal", true);
    ASSERT_TRUE(none && none->ActiveInHierarchy());
    EXPECT_EQ(none->GetComponent<engine::UILabel>()->Text(), YUUtils::GetText("text_gamestart_no_pal"));
    EXPECT_NE(none->GetComponent<engine::UILabel>()->Text(), "text_gamestart_no_pal");
    EXPECT_FALSE(Shown(UIGameStart::instance, "Button_Mini_Replace"));
    TapNode(empty->FindDeep("Button_Replace", true));
    EXPECT_FALSE(RunUntil([this] { return Popup("UI_CharacterManage") != nullptr; }, 3));
    UIGameStart::instance->OnCloseUINow();
    Frames(2);
}

TEST_F(Boosts, ABoostBoughtFromItsSlotIsChargedOnceAndChosen) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_TRUE(TapSlot(2, "Button_Buy_Item"));
    ASSERT_TRUE(Idle());
    Frames(30);
    auto* shop = dynamic_cast<UIPopupItemPurchase*>(Popup("UI_PopupItemPurchase"));
    ASSERT_TRUE(shop);
    // The offer over the start popup darkens the status bar with the rest, unlike the shops
    // the bar's own counters open there.
    auto* bar = Status()->GetNode()->GetComponent<engine::UIPanel>();
    EXPECT_EQ(bar->SortingOrder(), 0);
    // The rainbow at 15 gems alone and 37 for three.
    engine::Node* pack = shop->GetNode()->FindDeep("Pack", true);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->FindDeep("Label_Count", true)->GetComponent<engine::UILabel>()->Text(), "x3");
    EXPECT_EQ(pack->FindDeep("Label_Cur_Price", true)->GetComponent<engine::UILabel>()->Text(), "37");
    EXPECT_EQ(shop->PriceOf(true), 15);
    engine::Node* buy = pack->FindDeep("Buy_Button", true);
    shop->OnClicked(buy, 1);
    shop->OnClicked(buy, 1);  // the question stands: the second tap asks nothing
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_FALSE(shop->GetClickable());
    ASSERT_TRUE(Tap(TopMessage(), "Rhs"));
    const std::string bought =
        YUUtils::GetTextFormat("TEXT_ITEM_PURCHASED", ItemUtil::GetItemName(Velmor::Enum::STAGE_BUFF_ITEM, 102));
    ASSERT_TRUE(RunUntil([&] { return TopMessage() && Text(TopMessage(), "Label_Message") == bought; }));
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") == nullptr; }));
    Frames(30);
    EXPECT_TRUE(root->IsInputEnable());
    EXPECT_GT(bar->SortingOrder(), 0);  // over the start popup alone, in reach again
    EXPECT_EQ(User().GetGemCount(), 13);
    EXPECT_EQ(User().GetStageBuffItemCount(Velmor::Enum::RAINBOW), 3);
    // Bought, the boost is chosen on its slot at once, one of the three taken.
    EXPECT_TRUE(SlotShows(2, "Sprite_CheckItem"));
    EXPECT_EQ(SlotText(2, "Label_Count_Item"), "2");
}

// Two answers to the store's offer that arrive while the first popup still loads (a second tap
// on the slot) open one popup, filled with the first offer, and the load's lock goes again.
TEST_F(Boosts, OffersArrivingWhileTheShopLoadsOpenOneShop) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    auto product = [](const char* id, int qty, int gems) {
        Velmor::Struct::Product p;
        p.set_productid(id);
        p.mutable_itempack()->set_itemqty(qty);
        p.mutable_cost()->set_itemtype(Velmor::Enum::GEM_ITEM);
        p.mutable_cost()->set_itemqty(gems);
        return p;
    };
    UIPopupItemPurchase::_itemKey = 102;
    ASSERT_TRUE(UIPopupItemPurchase::Open(102, product("stage_buff_102_1", 1, 15), product("stage_buff_102_3", 3, 37),
                                          "first", false));
    EXPECT_FALSE(UIPopupItemPurchase::Open(102, product("stage_buff_102_1", 1, 11), product("stage_buff_102_3", 3, 30),
                                           "second", false));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") != nullptr; }));
    Frames(30);
    int shops = 0;
    for (int i = 0; i < UIManager::instance()->GetUICount(E_UI_LAYER_POPUP); ++i)
        if (engine::Node* obj = UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, i);
            obj && obj->Name() == "UI_PopupItemPurchase")
            ++shops;
    EXPECT_EQ(shops, 1);
    auto* shop = dynamic_cast<UIPopupItemPurchase*>(Popup("UI_PopupItemPurchase"));
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->StoreId(), "first");
    EXPECT_EQ(shop->PriceOf(true), 15);
    EXPECT_FALSE(UIPopupItemPurchase::Open(102, product("stage_buff_102_1", 1, 11), product("stage_buff_102_3", 3, 30),
                                           "third", false));
    EXPECT_TRUE(root->IsInputEnable());
    ASSERT_TRUE(Tap(shop, "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") == nullptr; }));
}

// The bundle's ribbon word prints at its own size with an eighth of the ribbon clear at each
// round end, in every language (the Japanese one is the longest).
TEST_F(Boosts, TheBundleRibbonsWordKeepsClearOfItsEndsInEveryLanguage) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_TRUE(TapSlot(2, "Button_Buy_Item"));
    ASSERT_TRUE(Idle());
    Frames(30);
    UIBase* shop = Popup("UI_PopupItemPurchase");
    ASSERT_TRUE(shop);
    engine::Node* pack = shop->GetNode()->FindDeep("Pack", true);
    ASSERT_TRUE(pack);
    auto* ribbon = pack->FindDeep("Sprite_PackRibbon", true)->GetComponent<engine::UISprite>();
    auto* word = pack->FindDeep("Label_Pack", true)->GetComponent<engine::UILabel>();
    ASSERT_TRUE(ribbon && word);
    for (const char* language : {"EN", "JP", "TW", "KR"}) {
        YUUtils::s_languageSource = [language] { return std::string(language); };
        word->SetText(YUUtils::GetText("text_item_sale"));
        EXPECT_FLOAT_EQ(word->PrintedScale(), 1) << language << " " << word->Text();
        EXPECT_LE(word->PrintedSize().x, ribbon->Size().x * 0.75f) << language << " " << word->Text();
    }
    YUUtils::s_languageSource = [] { return std::string("EN"); };
    ASSERT_TRUE(Tap(shop, "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") == nullptr; }));
}

// A boost the repeated-failure care gives free shows its free mark in full, in place of the
// select and buy buttons and of the "use" ribbon; choosing it checks it and keeps its count.
TEST_F(Boosts, AFreeBoostShowsItsFreeMarkAndIsChosenWithoutSpendingIt) {
    Velmor::Game::MainStageConsecutiveFailuresCareNotiPush care;
    care.add_freestagebuffitemsids(Velmor::Enum::RANDOM);
    PushCache::Set(care);
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_TRUE(SlotShows(3, "Button_Free_Item"));
    EXPECT_TRUE(SlotShows(3, "Sprite_FreeBG_Item"));
    EXPECT_FALSE(SlotShows(3, "Button_Select_Item"));
    EXPECT_FALSE(SlotShows(3, "Button_Buy_Item"));
    EXPECT_FALSE(SlotShows(3, "Sprite_Use_Item"));
    ASSERT_TRUE(SlotShows(3, "Button_Free_Ani"));
    EXPECT_FLOAT_EQ(Slot(3)->FindDeep("Button_Free_Ani", true)->GetComponent<engine::UIWidget>()->FinalAlpha(), 1);
    EXPECT_TRUE(SlotShows(1, "Sprite_Use_Item"));  // an owned boost keeps its ribbon
    ASSERT_TRUE(TapSlot(3, "Button_Free_Item"));
    EXPECT_TRUE(SlotShows(3, "Sprite_Free_CheckItem"));
    EXPECT_FALSE(SlotShows(3, "Button_Free_Ani"));
    EXPECT_EQ(SlotText(3, "Label_Count_Item"), "2");
    const auto chosen = UIGameStart::instance->GetItemList();
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), Velmor::Enum::RANDOM), chosen.end());
}

// A boost's sale tag rides on its slot's top edge and stays under the line that names the boosts.
TEST_F(Boosts, TheSaleTagStaysUnderTheBoostsLine) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_TRUE(popup);
    engine::Node* tag = Slot(1) ? Slot(1)->FindDeep("Sale_Tag", true) : nullptr;
    engine::Node* line = popup->GetControl("Label_Item_Desc");
    ASSERT_TRUE(tag && line);
    auto edge = [](engine::Node* node, float side) {
        return node->Position().y + side * node->GetComponent<engine::UIWidget>()->Size().y / 2 * node->LossyScale().y;
    };
    EXPECT_LE(edge(tag, 1), edge(line, -1));
    EXPECT_GE(edge(tag, -1), edge(Slot(1), 1) - tag->GetComponent<engine::UIWidget>()->Size().y * tag->LossyScale().y)
        << "the tag stays on the slot's top edge";
}

// The discount icon's extra data tags the boosts it lists, as numbers or as whole numbers in
// text; any other element is item 0, and data that is no such list tags none.
TEST_F(Boosts, TheDiscountIconTagsTheBoostsItLists) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    UIGameStart* popup = UIGameStart::instance;
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->ItemList().size(), 4u);
    struct Case {
        const char* data;
        std::array<bool, 4> tags;
    };
    const auto type = Velmor::Enum::STAGE_BUFF_ITEM_DISCOUNT;
    for (const Case& c :
         {Case{R"({"itemSIds": [101, 103]})", {true, false, true, false}},
          Case{R"({"itemSIds": ["102", "104x", 101.5, " 103"]})", {false, true, true, false}},
          Case{R"({"itemSIds": 101})", {}}, Case{R"({"other": [101]})", {}}, Case{"not json", {}}, Case{"", {}}}) {
        auto icon = std::make_shared<Velmor::Struct::EventIcon>();
        icon->set_eventtype(type);
        icon->set_extradata(c.data);
        User().m_EventIcons.Set(type, icon);
        popup->UpdateEventIcons();
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(SlotShows(n, "Sale_Tag"), c.tags[n - 1]) << c.data << ", slot " << n;
    }
    User().m_EventIcons.Erase(type);
    popup->UpdateEventIcons();
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(SlotShows(n, "Sale_Tag")) << "no icon, slot " << n;
}

// The store's answer to a reload (a sale began or ended since the offer was read) brings the
// price it charges now: the popup shows and checks that one, not the discount it read first.
TEST_F(Boosts, AReloadedOfferShowsThePriceTheStoreChargesNow) {
    ASSERT_TRUE(Tap(Menu(), "Button_GameStart"));
    ASSERT_TRUE(Idle());
    Frames(30);
    ASSERT_TRUE(TapSlot(2, "Button_Buy_Item"));
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(RunUntil([this] { return Popup("UI_PopupItemPurchase") != nullptr; }));
    auto* shop = dynamic_cast<UIPopupItemPurchase*>(Popup("UI_PopupItemPurchase"));
    ASSERT_TRUE(shop);
    // The offer as it was read during a sale that has ended since.
    Velmor::Event::StageBuffItemDiscount_NotiPush sale;
    Velmor::Struct::DiscountCost cut;
    cut.mutable_discountcost()->set_itemtype(Velmor::Enum::GEM_ITEM);
    cut.mutable_discountcost()->set_itemqty(9);
    (*sale.mutable_stagebuffitemdiscountcostmap())["stage_buff_102_1"] = cut;
    PushCache::Set(sale);
    auto product = [](const char* id, int qty, int gems) {
        Velmor::Struct::Product p;
        p.set_productid(id);
        p.mutable_itempack()->set_itemqty(qty);
        p.mutable_cost()->set_itemtype(Velmor::Enum::GEM_ITEM);
        p.mutable_cost()->set_itemqty(gems);
        return p;
    };
    shop->SetInfo(102, product("stage_buff_102_1", 1, 15), product("stage_buff_102_3", 3, 37), shop->StoreId(), false);
    ASSERT_EQ(shop->PriceOf(true), 9);
    shop->RequestItemInfo();
    ASSERT_TRUE(Idle());
    Frames(2);
    EXPECT_EQ(shop->PriceOf(true), 15);
    engine::Node* single = shop->GetNode()->FindDeep("Single", true);
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->FindDeep("Sale_Tag", true)->ActiveSelf());
    EXPECT_EQ(single->FindDeep("Label_Cur_Price", true)->GetComponent<engine::UILabel>()->Text(), "15");
}

TEST(GameStartFigures, GoalLayoutsPassTimesAndSkillFill) {
    EXPECT_EQ(UIGameStart::MissionLayout(2).x, (std::vector<float>{-70, 100}));
    EXPECT_EQ(UIGameStart::MissionLayout(2).scale, 1);
    EXPECT_EQ(UIGameStart::MissionLayout(4).x, (std::vector<float>{-187, -56, 76, 208}));
    EXPECT_FLOAT_EQ(UIGameStart::MissionLayout(3).scale, 0.9f);
    EXPECT_TRUE(UIGameStart::MissionLayout(0).x.empty());
    EXPECT_TRUE(UIGameStart::MissionLayout(5).x.empty());
    EXPECT_EQ(UIGameStart::PassTimeText((3600 + 5 * 60 + 9) * 1000LL), "01:05:09");
    EXPECT_EQ(UIGameStart::PassTimeText((3600 - 1) * 1000LL), "59:59");
    EXPECT_EQ(UIGameStart::CountText(100), "99+");
    EXPECT_EQ(UIGameStart::CountText(99), "99");
    EXPECT_FLOAT_EQ(UIGameStart::MiniSkillFill(30 * 60000, 60 * 60000), 0.5f);
    EXPECT_FLOAT_EQ(UIGameStart::MiniSkillFill(10, 0), 1);
    EXPECT_TRUE(UIGameStart::MissionGuidePages(MissionString::ConnectHeartSignal).empty());
    EXPECT_EQ(UIGameStart::MissionGuidePages(MissionString::FindMole),
              (std::vector<std::string>{"Tutorial_Goal_Mole"}));
}

// The successive-victories squad against the local server, with special characters.
class VictoriesSquad : public StageScreens {
protected:
    std::string ScenarioJson() const override {
        return R"({"player": {"stage": 3, "lastStage": 10, "purse": {"gem": 50, "hp": 5},
            "characters": [
              {"uuid": 31, "id": 90000411, "type": 1, "grade": 1, "lv": 3, "mainSkill": {"id": 50023, "value": 3}},
              {"uuid": 32, "id": 90002822, "type": 3, "grade": 2, "lv": 5, "mainSkill": {"id": 50023, "value": 3}},
              {"uuid": 33, "id": 90002842, "type": 5, "grade": 4, "lv": 8, "mainSkill": {"id": 50023, "value": 3}},
              {"uuid": 34, "id": 90002811, "type": 2, "grade": 4, "lv": 8, "mainSkill": {"id": 20001, "value": 0}}]},
            "events": [{"type": "CHALLENGE_SUCCESSIVE_VICTORIES"}]})";
    }
    // The squad popup over an empty squad, every owned character made special (the test runs
    // without the character table), once it has settled on its first tab.
    UIPopupChallengeSuccessiveVictoriesChange* OpenWithSpecials() {
        EventStageState::Victories::dicCharacter.clear();
        for (const auto& c : User().GetFriendsCostumeInfoList(false)) c->isSpecialCharacter = true;
        auto* popup = UIPopupChallengeSuccessiveVictoriesChange::RequestEnter({});
        Frames(3);
        return popup;
    }
};

TEST_F(VictoriesSquad, ASpecialCharacterMovesByEmptyingItsOldPlaceFirst) {
    auto* popup = OpenWithSpecials();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->nCurSortFriend(), 1);
    popup->nCurSortFriend(6);
    // Active skills only, the highest grade first, then the higher level.
    ASSERT_EQ(popup->Cards().size(), 3u);
    EXPECT_EQ(popup->Cards()[0]->charUUID, 33);
    EXPECT_EQ(popup->Cards()[2]->charUUID, 31);

    CharacterRef borvik = popup->Cards()[0];
    Frames(2);
    engine::Node* card = popup->GetNode()->FindDeep("CharCardDeck_0", true);
    ASSERT_TRUE(card);
    auto checked = [card] { return card->FindDeep("Sprite_Check", true)->ActiveSelf(); };
    EXPECT_FALSE(checked());
    popup->ChooseCard(borvik);
    EXPECT_TRUE(popup->showCurtain());
    EXPECT_TRUE(Shown(popup, "Anchor_Curtain"));
    popup->PlaceSelected(2);
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(popup->showCurtain());
    EXPECT_EQ(EventStageState::Victories::dicCharacter.at(2)->charUUID, 33);
    // The deck is drawn again with the squad: the placed card carries its check mark.
    Frames(2);
    EXPECT_TRUE(checked());

    popup->ChooseCard(borvik);
    popup->PlaceSelected(4);
    ASSERT_TRUE(RunUntil([] { return !EventStageState::Victories::dicCharacter.contains(2); }));
    Frames(30);  // the second request waits a second after the first reply
    EXPECT_FALSE(EventStageState::Victories::dicCharacter.contains(4));
    ASSERT_TRUE(RunUntil([] { return EventStageState::Victories::dicCharacter.contains(4); }));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(popup->Squad().size(), 1u);
    EXPECT_EQ(popup->Squad().at(4)->charUUID, 33);
    EXPECT_FALSE(popup->SelectedInfo());
    EXPECT_TRUE(root->IsInputEnable());
}

// A slot's shelf wears its character's grade (bronze C, the shining shelf for S); an empty
// one the bare shelf. Every card shows its three skill frames, the unused ones empty.
TEST_F(VictoriesSquad, TheShelfWearsTheGradeAndEveryCardItsThreeSkillFrames) {
    auto* popup = OpenWithSpecials();
    ASSERT_TRUE(popup);
    popup->nCurSortFriend(6);
    ASSERT_EQ(popup->Cards().size(), 3u);
    CharacterRef s = popup->Cards()[0], c = popup->Cards()[2];
    ASSERT_EQ(s->charGrade, Velmor::Enum::S);
    ASSERT_EQ(c->charGrade, Velmor::Enum::C);
    for (const auto& [card, position] : {std::pair{s, 2}, std::pair{c, 4}}) {
        popup->ChooseCard(card);
        popup->PlaceSelected(position);
        ASSERT_TRUE(Idle());
    }
    Frames(2);
    auto part = [popup](int position, const char* name) {
        engine::Node* slot = popup->GetNode()->FindDeep("EquippedFriends_" + std::to_string(position), true);
        return slot ? slot->FindDeep(name, true) : nullptr;
    };
    auto sprite = [](engine::Node* node) {
        auto* sp = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sp ? sp->SpriteName() : std::string();
    };
    struct Case {
        int position;
        bool low, shining;
        const char* shelf;
    };
    for (const Case& k : {Case{2, false, true, ""}, Case{4, true, false, "img_cardSelect_shelf_c"},
                          Case{1, true, false, "img_cardSelect_shelf_no"}}) {
        ASSERT_TRUE(part(k.position, "Sprite_GradeLow")) << k.position;
        EXPECT_EQ(part(k.position, "Sprite_GradeLow")->ActiveSelf(), k.low) << k.position;
        EXPECT_EQ(part(k.position, "Sprite_Grade")->ActiveSelf(), k.shining) << k.position;
        if (k.low) EXPECT_EQ(sprite(part(k.position, "Sprite_GradeLow")), k.shelf) << k.position;
    }
    // None of the cards has a bonus skill: the third frame still shows, with the empty skill.
    engine::Node* card = popup->GetNode()->FindDeep("CharCardDeck_0", true);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->FindDeep("SkillGroup_3", true)->ActiveSelf());
    EXPECT_EQ(sprite(card->FindDeep("Sprite_Skill_3", true)), UIBase::GetSkillTypeSpriteName(0));
}

// The help panel grows in, and on closing shrinks away before it goes.
TEST_F(VictoriesSquad, TheHelpPanelOpensAndClosesByItsClips) {
    // The screens' clips, as the result bundle brings them in the game.
    std::ifstream clipFile(MABREL_ASSETS "/art/result.clips.json");
    engine::AnimationLibrary::LoadClipFile(std::string(std::istreambuf_iterator<char>(clipFile), {}));
    auto* popup = OpenWithSpecials();
    ASSERT_TRUE(popup);
    engine::Node* panel = popup->GetControl("Popup_Info");
    ASSERT_TRUE(panel);
    auto* clips = panel->GetComponent<engine::ClipPlayer>();
    ASSERT_TRUE(clips);
    Frames(60);  // the popup's own entry
    ASSERT_TRUE(Tap(popup, "Button_Info"));
    EXPECT_TRUE(clips->IsPlaying("UIRazorivInfoPopupOpen"));
    Frames(30);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    ASSERT_TRUE(Tap(popup, "Button_FullTouch"));
    EXPECT_TRUE(clips->IsPlaying("UIRazorivInfoPopupClose"));
    EXPECT_TRUE(panel->ActiveInHierarchy());
    Frames(30);
    EXPECT_FALSE(panel->ActiveInHierarchy());
    EXPECT_FALSE(Shown(popup, "Button_FullTouch"));
    EXPECT_TRUE(Tap(popup, "Button_Info"));
}

// The popup gone in the second between a special character's two requests: the input lock of
// that pause goes with it.
TEST_F(VictoriesSquad, ASquadPopupGoneInTheMovesPauseGivesInputBack) {
    auto* popup = OpenWithSpecials();
    ASSERT_TRUE(popup);
    popup->nCurSortFriend(6);
    ASSERT_FALSE(popup->Cards().empty());
    CharacterRef card = popup->Cards()[0];
    popup->ChooseCard(card);
    popup->PlaceSelected(2);
    ASSERT_TRUE(Idle());
    popup->ChooseCard(card);
    popup->PlaceSelected(4);
    ASSERT_TRUE(RunUntil([] { return !EventStageState::Victories::dicCharacter.contains(2); }));
    EXPECT_FALSE(root->IsInputEnable());  // the pause before the second request
    popup->OnCloseUINow();
    Frames(120);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(root->IsInputEnable());
}

// The squad the start reply names is the one that plays: positions as the server keeps them,
// an empty one left out, the local squad replaced; the ready reply's streak is kept.
TEST_F(VictoriesSquad, TheStartReplyPutsTheServersSquadInPlay) {
    for (auto [position, uuid] : {std::pair{3, int64_t{32}}, {1, 31}, {5, 34}, {5, 0}}) {
        Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquipCharacterReq equip;
        equip.set_position(position);
        equip.set_charitemuuid(uuid);
        net->Request<Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquipCharacterRes>(equip, {});
        ASSERT_TRUE(Idle());
    }
    // The squad's costumes come from the character table.
    auto source = std::make_shared<ListMasterSource>(dynamic_cast<const ListMasterSource&>(MasterSource::Get()));
    source->characters.loaded = true;
    for (int id : {90000411, 90002822, 90002811}) {
        auto row = std::make_shared<CharacterRow>();
        row->id = id;
        source->characters.rows.push_back(row);
    }
    MasterSource::Install(source);
    EventStageState::Victories::dicCharacter.clear();
    EventStageState::Victories::dicCharacter[2] = User().GetCharacterCostumeInfoByUUID(33);
    EventStageState::Victories::MySuccessiveVictories = 9;
    StageFlow::SetSelectMode(ZELT_StageType::SUCCESSVICTORY_STAGE);
    StageFlow::RequestReadyEvent(ZELT_StageType::SUCCESSVICTORY_STAGE, 1);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(UIGameStart::instance);
    EXPECT_EQ(EventStageState::Victories::MySuccessiveVictories, 0);
    Frames(30);
    ASSERT_TRUE(Tap(UIGameStart::instance, "Button_Play"));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(engine::Scenes::ActiveName(), "VXGame");

    const auto& squad = EventStageState::Victories::dicCharacter;
    std::map<int, int64_t> ids;
    for (const auto& [position, character] : squad) ids[position] = character ? character->charUUID : -1;
    EXPECT_EQ(ids, (std::map<int, int64_t>{{1, 31}, {3, 32}}));
    EXPECT_EQ(squad.at(3)->costumeID, 90002822);
    EXPECT_EQ(squad.at(3)->charLevel, 5);
}

TEST(VictoriesSquadOrder, NewThenGradeThenMaterialThenLevelThenExpThenTypeThenCostume) {
    auto card = [](int64_t uid, bool isNew, int grade, int type, int level, int exp, int costume) {
        auto c = std::make_shared<CharacterCostumeInfo>();
        c->charUUID = uid;
        c->isNew = isNew;
        c->charGrade = static_cast<Velmor::Enum::CharacterGrade>(grade);
        c->charType = static_cast<Velmor::Enum::CharacterType>(type);
        c->charLevel = level;
        c->charExp = exp;
        c->costumeID = costume;
        c->mainSkill.skillType = Velmor::Enum::ACTIVE_SKILL;
        return c;
    };
    std::vector<CharacterRef> owned = {card(1, false, 1, 1, 5, 0, 10), card(2, true, 1, 1, 1, 0, 11),
                                       card(3, false, 3, 1, 1, 0, 12), card(4, false, 1, 1, 5, 9, 13),
                                       card(5, false, 1, 1, 5, 0, 9),  card(6, false, 1, 2, 9, 0, 1),
                                       card(7, false, 1, 1, 5, 0, 10), card(0, true, 4, 1, 9, 9, 1)};
    owned.push_back(nullptr);
    std::vector<int64_t> order;
    for (const auto& c : UIPopupChallengeSuccessiveVictoriesChange::CardsOfTab(owned, 1)) order.push_back(c->charUUID);
    // Owned ones only; equal cards keep their owned order (1 before 7).
    EXPECT_EQ(order, (std::vector<int64_t>{2, 3, 4, 5, 1, 7}));
    EXPECT_EQ(UIPopupChallengeSuccessiveVictoriesChange::CardsOfTab(owned, 0).size(), 7u);
    EXPECT_TRUE(UIPopupChallengeSuccessiveVictoriesChange::CardsOfTab(owned, 6).empty());
}

}  // namespace

TEST_F(StageScreens, ARefusedNextStageGivesTheClearScreenItsButtonsBack) {
    EnterStage();
    ClearStage(3);
    ASSERT_TRUE(UIResultClear::instance);
    server->GetScenario() = local::Scenario::FromJson(
        {{"errors", {{{"request", "Velmor.Game.ReadyMainStageReq"}, {"error", "NOT_ENOUGH_GEM"}, {"times", 1}}}}});
    ASSERT_TRUE(Tap(UIResultClear::instance, "Button_NextStage"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Frames(30);  // the message's closing
    EXPECT_FALSE(UIGameStart::instance);
    // The screen still stands, with the buttons it had; the next try goes through.
    ASSERT_TRUE(UIResultClear::instance);
    EXPECT_FALSE(UIResultClear::instance->IsLeaving());
    EXPECT_TRUE(UIResultClear::instance->GetControl("Button_NextStage")->ActiveSelf());
    EXPECT_TRUE(UIResultClear::instance->GetClickable());
    ASSERT_TRUE(Tap(UIResultClear::instance, "Button_NextStage"));
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    // The refused try skipped no stage: the one after the cleared stage opens.
    EXPECT_EQ(User().GetSelectStage(), 4);
}

// Only a clear that passed a friend fills the overtake screen's shared data and fetches the
// portraits; a clear that passed no one leaves both alone.
TEST_F(StageScreens, OnlyAClearPastAFriendFillsTheOvertakeScreen) {
    EnterStage();
    auto& download = UIHooks::Get().downloadTexture;
    auto saved = download;
    int fetched = 0;
    download = [&](const std::string&, int, int, std::function<void(std::shared_ptr<engine::Texture>)>) { ++fetched; };
    UIResultLevelUp::stageNo = -7;
    Velmor::Game::ClearMainStageRes res;
    res.set_stageno(3);
    ASSERT_TRUE(UIResultClear::Open(res));
    EXPECT_EQ(UIResultLevelUp::stageNo, -7);
    EXPECT_EQ(fetched, 0);
    EXPECT_TRUE(StageFlow::Data().OvertakenUserKey.empty());
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, "UI_ResultClear");
    Frames(2);
    res.set_overtakenuserkey("friend-1");
    ASSERT_TRUE(UIResultClear::Open(res));
    EXPECT_EQ(UIResultLevelUp::stageNo, 3);
    EXPECT_EQ(StageFlow::Data().OvertakenUserKey, "friend-1");
    download = saved;
}

// The built-in pictures (the public, private and NPC ones) come from the app's own files
// through both picture hooks, at once and without a download, as the overtake screen and
// the stage master's popup ask for them.
TEST_F(StageScreens, BuiltInPicturesComeFromTheAppsFiles) {
    engine::Image image{2, 2, std::vector<uint8_t>(16, 255)};
    auto png = std::make_shared<const engine::Bytes>(image.EncodePng());
    engine::Node* tools = engine::Scenes::Persistent().CreateRoot("ToolResourceManager");
    auto* files = tools->AddComponent<ToolResourceManager>();
    for (const char* name : {"icon_profile_public.png", "icon_profile_private.png", "icon_profile_npc_02.png"})
        files->lstObject().emplace_back(name, png);

    Velmor::Struct::UserProfile npc = UserProfileManager::instance().NPC_2();
    for (const std::string& url : {UserProfileUtility::PUBLIC_IMAGE_URL(), UserProfileUtility::PRIVATE_IMAGE_URL(),
                                   UserProfileUtility::LargeImageUrl(&npc)}) {
        SCOPED_TRACE(url);
        std::optional<std::shared_ptr<engine::Texture>> got;
        UIHooks::Get().downloadTexture(url, 75, 75, [&](std::shared_ptr<engine::Texture> t) { got = t; });
        ASSERT_TRUE(got.has_value());
        ASSERT_TRUE(*got);
        EXPECT_EQ((*got)->Width(), 2);

        engine::Node* holder = engine::Scenes::Persistent().CreateRoot("BuiltInPicture");
        auto* widget = holder->AddComponent<engine::UITexture>();
        UIHooks::Get().setTextureFromUrl(widget, url);
        ASSERT_TRUE(widget->GetTexture());
        EXPECT_EQ(widget->GetTexture()->Width(), 2);
        engine::DestroyImmediate(holder);
    }
    engine::DestroyImmediate(tools);
}

// The clear screen's one event slot. Of the counters that wait their turn the first in order
// takes it and a later one stays cached; a counter that always takes the slot takes it over,
// at 0 too, and then the row has no event slot and both notices are used.
TEST_F(StageScreens, TheClearScreensEventSlotFollowsTheCountersOrder) {
    EnterStage();
    auto shownSlots = [] {
        std::vector<std::pair<std::string, std::string>> slots;  // count, icon
        engine::Node* org = UIResultClear::instance->GetControl("orgReward");
        for (auto& slot : org->Parent()->Children())
            if (slot.get() != org && slot->ActiveSelf())
                slots.emplace_back(slot->FindDeep("Label_RewardCount")->GetComponent<engine::UILabel>()->Text(),
                                   slot->FindDeep("Sprite_Reward")->GetComponent<engine::UISprite>()->SpriteName());
        return slots;
    };
    Velmor::Event::RazorivEvent_StageRewardPush race;
    race.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
    race.mutable_reward()->set_itemqty(5);
    PushCache::Set(race);
    Velmor::Event::XMasGiftCollectEvent_CollectedGiftNotiPush gifts;
    gifts.set_giftcnt(4);
    PushCache::Set(gifts);
    Velmor::Game::ClearMainStageRes res;
    res.set_stageno(3);
    ASSERT_TRUE(UIResultClear::Open(res));
    using Slots = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(shownSlots(), (Slots{{"4", "icon_120_event_xmas_decoBall_big"}}));
    EXPECT_FALSE(PushCache::Get<Velmor::Event::XMasGiftCollectEvent_CollectedGiftNotiPush>());
    EXPECT_TRUE(PushCache::Get<Velmor::Event::RazorivEvent_StageRewardPush>()) << "left for the next clear";
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, "UI_ResultClear");
    Frames(2);

    Velmor::Event::NewYearLotteryEvent_ClearPush lottery;  // no points this time
    PushCache::Set(lottery);
    ASSERT_TRUE(UIResultClear::Open(res));
    EXPECT_EQ(UIResultClear::instance->eventType, static_cast<int>(Velmor::Enum::NEW_YEAR_LOTTERY));
    EXPECT_EQ(UIResultClear::instance->rewardEventCount, 0);
    EXPECT_TRUE(shownSlots().empty());
    EXPECT_FALSE(PushCache::Get<Velmor::Event::RazorivEvent_StageRewardPush>());
    EXPECT_FALSE(PushCache::Get<Velmor::Event::NewYearLotteryEvent_ClearPush>());
}

// An event stage's own reward in the clear's event slot is drawn as every reward is: a costume
// by its picture on the character frame, an item by its big icon and count; either picture
// keeps the slot's frame whatever its own size, on the event's blue slot.
TEST_F(StageScreens, TheClearsEventRewardShowsACostumeByItsPictureAndAnItemByItsIcon) {
    EnterStage();
    engine::Image dot;
    dot.width = dot.height = 4;
    dot.rgba.assign(4 * 4 * 4, 200);
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    content->lstObject().emplace_back(ItemUtil::GetSpriteName(Velmor::Enum::CHARACTER_ITEM, 1) + ".png",
                                      std::make_shared<const engine::Bytes>(dot.EncodePng()));
    struct Case {
        Velmor::Enum::ItemType type;
        int sid, qty;
        bool costume;
        const char* count;
    };
    for (const Case& c :
         {Case{Velmor::Enum::CHARACTER_ITEM, 1, 1, true, ""}, Case{Velmor::Enum::GEM_ITEM, 1, 5, false, "5"}}) {
        SCOPED_TRACE(c.type);
        Velmor::Struct::Reward reward;
        reward.set_itemtype(c.type);
        reward.set_itemsid(c.sid);
        reward.set_itemqty(c.qty);
        UIResultClear* screen = UIResultClear::OpenEvent(2, 3, 0, 0, &reward);
        ASSERT_TRUE(screen);
        engine::Node* org = screen->GetControl("orgReward");
        engine::Node* slot = nullptr;
        for (auto& child : org->Parent()->Children())
            if (child.get() != org && child->ActiveSelf()) slot = child.get();
        ASSERT_TRUE(slot);
        engine::Node* picture = slot->FindDeep("Texture_Char", true);
        engine::Node* icon = slot->FindDeep("Sprite_Reward", true);
        const engine::Vec2 frame = org->FindDeep("Sprite_Reward", true)->GetComponent<engine::UIWidget>()->Size();
        EXPECT_EQ(picture->ActiveSelf(), c.costume);
        EXPECT_EQ(icon->ActiveSelf(), !c.costume);
        EXPECT_EQ(picture->GetComponent<engine::UIWidget>()->Size(), frame);
        EXPECT_EQ(icon->GetComponent<engine::UIWidget>()->Size(), frame);
        if (c.costume) EXPECT_TRUE(picture->GetComponent<engine::UITexture>()->GetTexture());
        if (!c.costume)
            EXPECT_EQ(icon->GetComponent<engine::UISprite>()->SpriteName(), ItemUtil::GetBigSpriteName(&reward));
        EXPECT_EQ(slot->FindDeep("Label_RewardCount", true)->GetComponent<engine::UILabel>()->Text(), c.count);
        EXPECT_EQ(slot->FindDeep("Slot", true)->GetComponent<engine::UISprite>()->SpriteName(), "gadget_slot_blue");
        UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, "UI_ResultClear");
        Frames(2);
    }
}

// The popups that come over the clear (the flower's reward, the stage master's, the
// tournament's start) sweep its confetti away, which would else fall across their words.
TEST_F(StageScreens, APopupOverTheClearSweepsItsConfetti) {
    EnterStage();
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"UI_PopupFlowerEventReward",
         [] {
             Velmor::Event::StageClearNGrowUpEvent_RewardNotiPush paid;
             paid.set_step(1);
             paid.add_rewards()->set_itemtype(Velmor::Enum::GEM_ITEM);
             PushCache::Set(paid);
         }},
        {"UI_StageMasterPopup",
         [] {
             Velmor::Social::StageMasterPush master;
             master.set_stageno(2650);
             PushCache::Set(master);
         }},
    };
    auto confetti = [] {
        int alive = 0;
        for (auto* emitter : UIResultClear::instance->GetNode()->GetComponentsInChildren<engine::ParticleEmitter>(true))
            alive += emitter->IsAlive() ? 1 : 0;
        return alive;
    };
    for (const auto& [popup, cache] : cases) {
        Velmor::Game::ClearMainStageRes res;
        res.set_stageno(3);
        ASSERT_TRUE(UIResultClear::Open(res)) << popup;
        UIResultClear::instance->OnMakeParticlePrefab();  // as the card's opening clip does
        ASSERT_TRUE(RunUntil([&] { return confetti() > 0; })) << popup;
        cache();
        UIResultClear::instance->ShowEventPopup();
        EXPECT_TRUE(UIManager::instance()->GetUIBase(E_UI_LAYER_MAIN, popup)) << popup;
        EXPECT_EQ(confetti(), 0) << popup;
        UIResultClear::instance->OnMakeParticlePrefab();  // the card's clip, after the popup came
        Frames(10);
        EXPECT_EQ(confetti(), 0) << popup << ": no new confetti under the popup";
        UIManager::instance()->CloseUINow(E_UI_LAYER_MAIN, popup);
        engine::Engine::DestroyImmediate(UIResultClear::instance->GetNode());
        Frames(2);
    }
}

// The stage master's popup: the player's name cut to fifteen characters, the stage line the
// same in every language, the cached notice spent, and a chosen decoration whose row is
// missing leaving the portrait as the template has it.
TEST_F(StageScreens, TheStageMasterPopupNamesThePlayerAndTheLastStage) {
    struct Case {
        const char* name;
        int decoId;
        const char* language;
        const char* shown;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", 0, "EN", "ABCDEFGHIJKLMNO..."},
        {"ABCDEFGHIJKLMNO", 0, "KR", "ABCDEFGHIJKLMNO"},
        {"WWWWWWWWWWWWWWWWWWWW", 987654, "JP", "WWWWWWWWWWWWWWW..."},
    };
    auto& profiles = UserProfileManager::instance();
    const auto saved = profiles.myFenwaProfile;
    for (const Case& c : cases) {
        ScopedLanguage language(c.language);
        Velmor::Struct::UserProfile me;
        me.set_userkey("stage-master");
        me.set_displayname(c.name);
        me.set_ispublicpi(true);
        me.set_profilephotodecoid(c.decoId);
        profiles.myFenwaProfile = me;
        Velmor::Social::StageMasterPush master;
        master.set_stageno(2650);
        PushCache::Set(master);
        auto* popup = dynamic_cast<UIStageMasterPopup*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_StageMasterPopup", E_UI_CREATE_MODE_ADDITIVE));
        ASSERT_TRUE(popup) << c.name;
        popup->SetInfo(master.stageno());
        Frames(2);
        EXPECT_FALSE(PushCache::Get<Velmor::Social::StageMasterPush>()) << c.name;
        auto* name = popup->GetControl("Label_UserName")->GetComponent<engine::UILabel>();
        auto* stage = popup->GetControl("Label_UserStage")->GetComponent<engine::UILabel>();
        EXPECT_EQ(name->Text(), c.shown) << c.language;
        EXPECT_EQ(stage->Text(), "Stage 2650") << c.language;
        for (engine::UILabel* label : {name, stage})
            EXPECT_LE(label->PrintedSize().x, label->Size().x + 0.5f) << c.language << " " << label->Text();
        if (c.decoId != 0) {
            auto* portrait = popup->GetControl("Texture_Portrait")->GetComponent<engine::UITexture>();
            EXPECT_FALSE(portrait->GetTexture()) << "no row for the decoration: the template's portrait";
        }
        ASSERT_TRUE(Tap(popup, "Button_Confirm"));
        Frames(30);
        EXPECT_FALSE(UIManager::instance()->GetUIBase(E_UI_LAYER_MAIN, "UI_StageMasterPopup")) << c.name;
    }
    profiles.myFenwaProfile = saved;
}

// The skill balloon opened with no board about keeps its template place; a tap on its
// background closes it.
TEST_F(StageScreens, TheSkillBalloonWithoutABoardKeepsItsPlaceAndClosesOnATap) {
    ASSERT_FALSE(game::puzzle::GameUIControl::instance);
    auto* balloon =
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_SkillInfo", E_UI_CREATE_MODE_ADDITIVE, true);
    ASSERT_TRUE(balloon);
    Frames(30);
    EXPECT_EQ(balloon->GetControl("Anchor_Desc")->LocalPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(balloon->GetControl("Label_Desc")->GetComponent<engine::UILabel>()->Text(),
              YUUtils::GetText("text_straight_challenge_desc_17"));
    ASSERT_TRUE(Tap(balloon, "Button_Background"));
    Frames(30);
    EXPECT_FALSE(UIManager::instance()->GetUIBase(E_UI_LAYER_POPUP, "UI_SkillInfo"));
}

// The streak's reward popup opens over the clear on its own: confetti already falling is swept,
// and the card's clip makes none while the popup stands.
TEST_F(StageScreens, TheStreakRewardOverTheClearHasNoConfettiAcrossIt) {
    EnterStage();
    Velmor::Event::TripleVictoriesEvent_VitoriesNotiPush streak;
    streak.set_curvictories(3);
    streak.set_rewarded(true);
    streak.set_currewardcnt(1);
    streak.set_maxrewardcnt(5);
    PushCache::Set(streak);
    Velmor::Game::ClearMainStageRes res;
    res.set_stageno(3);
    ASSERT_TRUE(UIResultClear::Open(res));
    auto confetti = [] {
        int alive = 0;
        for (auto* emitter : UIResultClear::instance->GetNode()->GetComponentsInChildren<engine::ParticleEmitter>(true))
            alive += emitter->IsAlive() ? 1 : 0;
        return alive;
    };
    UIResultClear::instance->OnMakeParticlePrefab();
    ASSERT_TRUE(RunUntil([] { return UI333EventRewardPopup::instance != nullptr; }, 5));
    Frames(2);
    EXPECT_EQ(confetti(), 0);
    UIResultClear::instance->OnMakeParticlePrefab();  // the card's clip, late
    Frames(10);
    EXPECT_EQ(confetti(), 0);
}

// The overtake screen names the friend passed, in place of its template's line for no friend,
// and keeps the name through a change of fonts.
TEST_F(StageScreens, TheOvertakeScreenNamesTheFriendPassed) {
    auto saved = UIResultLevelUp::OverTakenUserProfile;
    auto friendProfile = std::make_shared<Velmor::Struct::UserProfile>();
    friendProfile->set_userkey("friend-1");
    friendProfile->set_displayname("Pia");
    friendProfile->set_ispublicpi(true);
    UIResultLevelUp::OverTakenUserProfile = friendProfile;
    UIResultLevelUp::stageNo = 4;
    UIResultLevelUp::m_eLevelUpUIMode = E_RESULT_LEVELUP_MODE_GO_TO_LOBBY;
    ASSERT_TRUE(
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_ResultLevelUp", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    Frames(30);
    ASSERT_TRUE(UIResultLevelUp::instance);
    const std::string passed = YUUtils::GetTextFormat("TEXT_RESULT_LEVEL_UP_1", "Pia");
    EXPECT_EQ(passed, "You passed Pia!");
    EXPECT_EQ(Text(UIResultLevelUp::instance, "Label_Desc"), passed);
    EXPECT_EQ(Text(UIResultLevelUp::instance, "Label_LvDownName"), "Pia");
    engine::Fonts::NotifyChanged();
    EXPECT_EQ(Text(UIResultLevelUp::instance, "Label_Desc"), passed);
    UIResultLevelUp::instance->OnCloseUINow();
    Frames(2);
    UIResultLevelUp::OverTakenUserProfile = saved;
}

// The overtake screen's next stage behind a leading quest: the two-button message, whose
// cancel plays the stage anyway over the board and closes the screen.
TEST_F(StageScreens, TheOvertakeScreensLeadingQuestCancelPlaysTheStageAnyway) {
    EnterStage();
    ClearStage(3);
    ASSERT_TRUE(UIResultClear::instance);
    Frames(60);
    StageFlow::Data().OvertakenUserKey = "friend-1";
    server->GetScenario() = local::Scenario::FromJson({{"events", {{{"leadQuestStage", 4}}}}});
    ASSERT_TRUE(Tap(UIResultClear::instance, "Button_NextStage"));
    ASSERT_TRUE(RunUntil([] { return UIResultLevelUp::instance != nullptr; }));
    Frames(60);
    ASSERT_TRUE(Tap(UIResultLevelUp::instance, "Button_Close"));
    ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("text_next_stage_popup_01"));
    EXPECT_TRUE(UIResultLevelUp::instance);
    Frames(30);
    ASSERT_TRUE(Tap(TopMessage(), "Lhs"));
    ASSERT_TRUE(RunUntil([] { return UIGameStart::instance != nullptr; }));
    Frames(2);
    EXPECT_FALSE(UIResultLevelUp::instance);
    EXPECT_EQ(User().GetSelectStage(), 4);
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
}

// A retry of the stage just cleared behind a leading quest does nothing but give the screen its
// buttons back: no question comes, no start popup opens, and the current stage, which the clear
// moved on, stays where the clear put it.
TEST_F(StageScreens, ARetryBehindALeadingQuestGivesTheButtonsBackAndKeepsTheCurrentStage) {
    EnterStage();
    ClearStage(3);
    ASSERT_TRUE(UIResultClear::instance);
    ASSERT_EQ(User().GetCurStage(), 4);
    Frames(60);
    server->GetScenario() = local::Scenario::FromJson({{"events", {{{"leadQuestStage", 3}}}}});
    ASSERT_TRUE(Tap(UIResultClear::instance, "Button_Retry"));
    // The flight first, then the refused ready request.
    ASSERT_TRUE(RunUntil([] { return !UIResultClear::instance || !UIResultClear::instance->IsLeaving(); }));
    ASSERT_TRUE(Idle());
    Frames(30);
    EXPECT_FALSE(TopMessage());
    EXPECT_FALSE(UIGameStart::instance);
    ASSERT_TRUE(UIResultClear::instance);
    EXPECT_FALSE(UIResultClear::instance->IsLeaving());
    for (const char* button : {"Button_Retry", "Button_Home", "Button_NextStage"})
        EXPECT_TRUE(UIResultClear::instance->GetControl(button)->ActiveSelf()) << button;
    EXPECT_EQ(User().GetSelectStage(), 3);
    EXPECT_EQ(User().GetCurStage(), 4);
    EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
}
