// The stage editor in its tool scene, on a tool folder expanded from the assets: the list of a
// mode, the settings panel writing into the board and from there into the saved stage, and
// the cell selection by clicks, modifiers and boxes.

#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_scene.h"
#include "game/tools/common/tool_store.h"
#include "game/tools/stage/map_tool_list_control.h"
#include "game/tools/stage/stage_info_control.h"
#include "game/tools/stage/tile_selector.h"
#include "game_app/app_fixture.h"
#include "packer/core/tools_expand.h"
#include "unreadable_file.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using game::puzzle::BoardTile;
using game::puzzle::GameControl;
using game::puzzle::GameUIControl;
using tools::stage::MapMode;
using tools::stage::MapToolListControl;
using tools::stage::SelectOption;
using tools::stage::StageInfoControl;
using tools::stage::TileSelector;
using tools::stage::TileStateInfo;
using Json = nlohmann::ordered_json;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StageEditor : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        toolRoot = dir / "tool";
        packer::ExpandForTools(MABREL_ASSETS, toolRoot);
        std::string error;
        ASSERT_TRUE(tools::ToolScenes::Start({"stage", toolRoot, MABREL_CONTENT}, &error)) << error;
        Frames(3);
        editor = MapToolListControl::instance();
        info = StageInfoControl::instance();
        ASSERT_TRUE(editor && info && TileSelector::instance());
    }
    void TearDown() override {
        tools::ToolPaths::SetRoot({});
        AppTest::TearDown();
    }
    engine::UIInput* Input(const std::string& name, const char* under = nullptr) {
        engine::Node* scope = info->GetNode();
        if (under) scope = scope->FindDeep(under);
        engine::Node* node = scope ? scope->FindDeep(name) : nullptr;
        if (node && under) node = node->FindDeep(name);  // a group's input sits under its key
        return node ? node->GetComponent<engine::UIInput>() : nullptr;
    }
    std::string LabelText(engine::Node* root, const char* name) {
        engine::Node* node = root->FindDeep(name);
        auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : "<none>";
    }
    engine::Vec2 ScreenOf(int x, int y) {
        BoardTile* tile = GameUIControl::instance->GetBoardTile(x, y);
        EXPECT_TRUE(tile);
        return GameControl::instance->viewCamera()->WorldToScreen(tile->GetNode()->LocalToWorld(engine::Vec2(0, 0)));
    }
    // A press and release at one point, with a modifier.
    void Click(engine::Vec2 at, SelectOption option = SelectOption::None) {
        TileSelector::Pointer p{at, true, true, false, false, option};
        TileSelector::instance()->Step(p);
        p.leftDown = false;
        p.leftHeld = false;
        p.leftUp = true;
        TileSelector::instance()->Step(p);
    }
    fs::path toolRoot;
    MapToolListControl* editor = nullptr;
    StageInfoControl* info = nullptr;
};

TEST_F(StageEditor, AModeListsItsStagesAndATypedMoveCountIsSavedWithTheStage) {
    editor->OnDessertEventModeClicked();
    EXPECT_EQ(editor->list().size(), 8);
    EXPECT_EQ(LabelText(editor->GetNode(), "Label_Total"), "Total Map Count : 8");
    const std::string secondBefore = ReadFile(toolRoot / "VXMapData" / "mapfile_dessert_2.txt");

    editor->SelectMap(2);
    EXPECT_EQ(editor->curMapIndex(), 2);
    EXPECT_EQ(LabelText(info->GetNode(), "Label_MapIndex"), "Map Index : 3");
    GameUIControl* board = GameUIControl::instance;
    EXPECT_EQ(Input("Input_TurnCount")->Value(), std::to_string(board->turnInitCount));
    EXPECT_EQ(Input("Input_BoardWidth")->Value(), std::to_string(board->BOARD_WIDTH));

    // Typed without its change reaching the board, the count still goes with the save.
    Input("Input_TurnCount")->SetValue("17", false);
    editor->SaveMapList(true);
    EXPECT_EQ(editor->noticeText(), "맵 리스트가 저장되었습니다.");
    const Json third = Json::parse(ReadFile(toolRoot / "VXMapData" / "mapfile_dessert_3.txt"));
    EXPECT_EQ(third["Stage"]["TurnCount"], 17);
    EXPECT_EQ(ReadFile(toolRoot / "VXMapData" / "mapfile_dessert_2.txt"), secondBefore);

    // The ratios clamp on the board, the mole counts write their clamped value back.
    Input("Input_StripeNSRatio")->SetValue("20000");
    EXPECT_EQ(board->stripeNSRatio, 10000);
    Input("Input_MaxMoleCount")->SetValue("3");
    Input("Input_MinMoleCount")->SetValue("5");
    EXPECT_EQ(board->minMoleCount(), 3);
    EXPECT_EQ(Input("Input_MinMoleCount")->Value(), "3");
    // Selecting during a play test is refused with its notice.
    editor->PlayMap();
    if (editor->IsPlaying()) {
        editor->SelectMap(0);
        EXPECT_EQ(editor->noticeText(), "현재 플레이 중입니다.\n정지 후 수정하세요.");
        EXPECT_EQ(editor->curMapIndex(), 2);
    }
}

// Showing a stage arranges nothing and the panel's refresh is no edit: every stage of a mode
// shown in turn and saved keeps its file byte for byte (the content round trip needs it).
// The panel's board size is the board the player sees: not the grid, which also holds the
// entrance row over the top where new blocks wait.
TEST_F(StageEditor, TheBoardSizeCountsTheColumnsAndRowsInPlay) {
    const struct {
        int map;
        const char* size;
    } cases[] = {{0, "7 x 7"}, {13, "9 x 9"}};  // stage 1, stage 14 (a walled pen in the middle)
    editor->OnNormalModeClicked();
    for (const auto& c : cases) {
        editor->SelectMap(c.map);
        GameUIControl* board = GameUIControl::instance;
        ASSERT_TRUE(board);
        EXPECT_EQ(LabelText(info->GetNode(), "Label_Board"), c.size) << "map " << c.map;
        EXPECT_EQ(board->BOARD_HEIGHT, std::stoi(std::string(c.size).substr(4)) + 1) << "map " << c.map;
    }
}

TEST_F(StageEditor, StagesShownAndSavedWithoutAnEditKeepTheirFiles) {
    std::map<fs::path, std::string> before;
    for (const auto& file : fs::directory_iterator(toolRoot / "VXMapData"))
        if (file.path().filename().string().starts_with("mapfile_dessert_"))
            before[file.path()] = ReadFile(file.path());
    ASSERT_EQ(before.size(), 8u);
    editor->OnDessertEventModeClicked();
    for (int i = 0; i < 8; ++i) editor->SelectMap(i);
    editor->SaveMapList(true);
    EXPECT_EQ(editor->noticeText(), "맵 리스트가 저장되었습니다.");
    for (const auto& [path, text] : before) EXPECT_EQ(ReadFile(path), text) << path;
}

// A list that cannot be saved is not dropped by a mode switch: the failure asks first.
TEST_F(StageEditor, AModeSwitchWhoseSaveFailsKeepsTheListUntilConfirmed) {
    fs::remove(toolRoot / "VXMapData" / "mapfile_dessert_3.txt");
    editor->OnDessertEventModeClicked();
    ASSERT_EQ(editor->list().size(), 7);
    editor->NewMap();
    ASSERT_EQ(editor->list().size(), 8);

    editor->OnNormalModeClicked();
    EXPECT_EQ(editor->mapMode(), MapMode::Dessert);
    EXPECT_TRUE(editor->noticeText().starts_with("맵 리스트 저장이 실패하였습니다."));
    editor->OnNotiCloseClicked();
    EXPECT_EQ(editor->mapMode(), MapMode::Dessert);
    EXPECT_EQ(editor->list().size(), 8);
    EXPECT_EQ(editor->modeLabel->Text(), "Dessert");

    editor->OnNormalModeClicked();
    editor->OnNotiOKClicked();
    EXPECT_EQ(editor->mapMode(), MapMode::Normal);
    EXPECT_EQ(editor->modeLabel->Text(), "Normal");
    EXPECT_FALSE(fs::exists(toolRoot / "VXMapData" / "mapfile_dessert_3.txt"));
}

// A number as a name moves the stage there and shows it; the list stays on the page it was on.
TEST_F(StageEditor, ANumberAsNameMovesTheStageAndTheListKeepsItsPage) {
    editor->OnNormalModeClicked();
    ASSERT_GT(editor->list().size(), 2 * MapToolListControl::kRowsPerPage);
    const std::string pages = LabelText(editor->GetNode(), "Label_Page");
    ASSERT_TRUE(pages.starts_with("1 / ")) << pages;
    const uint64_t moved = editor->list().entries()[0].id;
    const int target = MapToolListControl::kRowsPerPage + 2;
    editor->ChangeMapName(0, std::to_string(target));
    EXPECT_EQ(editor->list().entries()[target - 1].id, moved);
    EXPECT_EQ(editor->curMapIndex(), target - 1);
    EXPECT_EQ(LabelText(editor->GetNode(), "Label_Page"), pages);
    engine::Node* first = editor->GetNode()->FindDeep("MapRow_0");
    ASSERT_TRUE(first);
    EXPECT_EQ(LabelText(first, "Label_Index"), "1");
    EXPECT_FALSE(first->FindDeep("Sprite_Selected")->ActiveSelf());
}

TEST_F(StageEditor, BlockGroupsGradeAndGoalKeepTheBoardsData) {
    editor->OnDessertEventModeClicked();
    editor->SelectMap(0);
    GameUIControl* board = GameUIControl::instance;
    board->dicCreatorInfo.Clear();

    // A creator value above 0 adds its key and turns its toggle on; 0 takes both away.
    engine::UIInput* pink = Input("Pink", "CreatorGroup");
    ASSERT_TRUE(pink);
    auto* toggle = pink->GetNode()->Parent()->GetComponent<engine::UIToggle>();
    ASSERT_TRUE(toggle);
    pink->SetValue("12");
    EXPECT_EQ(*board->dicCreatorInfo.Find("Pink"), 12);
    EXPECT_TRUE(toggle->Value());
    Input("StripeNS", "CreatorGroup")->SetValue("5");
    EXPECT_EQ(info->creatorNormalRatioTotal(), 12);
    EXPECT_EQ(info->creatorFeatureRatioTotal(), 5);
    pink->SetValue("0");
    EXPECT_FALSE(board->dicCreatorInfo.Contains("Pink"));
    EXPECT_FALSE(toggle->Value());

    // A new grade fills the eleven detail ratios with its row.
    board->randomBoxBlockGrade = 1;
    Input("Input_RandomBoxBlockGrade")->SetValue("3");
    const std::vector<int> row = StageInfoControl::GradeRow(3);
    for (size_t i = 0; i < row.size(); ++i) {
        const std::string& key = StageInfoControl::RandomBoxKeys()[i];
        EXPECT_EQ(Input(key, "RandomBoxGroup")->Value(), std::to_string(row[i])) << key;
        EXPECT_EQ(*board->dicRandomBoxInfo.Find(key), row[i]) << key;
    }
    EXPECT_EQ(LabelText(info->GetNode(), "Label_RandomBoxTotal"), "Total : 100");
    // The same grade again, with ratios there, changes nothing.
    Input("StripeNS", "RandomBoxGroup")->SetValue("40");
    Input("Input_RandomBoxBlockGrade")->SetValue("3", false);
    info->SetRandomBoxBlockGrade();
    EXPECT_EQ(*board->dicRandomBoxInfo.Find("StripeNS"), 40);

    // Choosing CollectBlock resets the goal inputs; 20 Pink is the goal's one entry. A holder
    // that lays out its content does so again around the goal page it now holds.
    auto* fit = info->missionSetting->AddComponent<engine::UITable>();
    int laidOut = 0;
    fit->onReposition.Add(engine::Callback<>(info, [&laidOut] { ++laidOut; }));
    info->missionSelector->SetValue("CollectBlock", false);
    info->OnSelectMissionType();
    EXPECT_GE(laidOut, 1);
    engine::DestroyImmediate(fit);
    EXPECT_EQ(board->missionType(), game::puzzle::MissionType::CollectBlock);
    EXPECT_EQ(Input("Input_Collect_Pink")->Value(), "0");
    Input("Input_Collect_Pink")->SetValue("20");
    const Json goal = GameControl::instance->missionControl.GetMissionData();
    ASSERT_TRUE(goal.contains("MissionList"));
    ASSERT_EQ(goal["MissionList"].size(), 1u);
    EXPECT_EQ(goal["MissionList"][0]["Category"], "Pink");
    EXPECT_EQ(goal["MissionList"][0]["Count"], 20);

    // The row shows the goal chosen on the board, and its edit button goes by that row.
    editor->NewMap();
    const int fresh = editor->curMapIndex();
    board->SetMissionType(game::puzzle::MissionType::None);
    editor->UpdateListItemInfo();
    editor->EditRow(fresh);
    EXPECT_EQ(editor->noticeText(), "지원하지 않는 맵입니다.");
    editor->OnNotiCloseClicked();
    info->missionSelector->SetValue("CollectBlock", false);
    info->OnSelectMissionType();
    editor->EditRow(fresh);
    EXPECT_FALSE(editor->noticePopup->ActiveInHierarchy()) << editor->noticeText();
    EXPECT_EQ(editor->curMapIndex(), fresh);
    EXPECT_EQ(board->missionType(), game::puzzle::MissionType::CollectBlock);
    EXPECT_EQ(editor->list().entries()[fresh].stageData->value("MissionType", ""), "CollectBlock");
    editor->SelectMap(0);

    // Showing a stage runs the goal choice as by hand: the shown goal page, and the row's goal
    // name, follow the board's goal whatever set it, and the goal keeps its data.
    board->SetMissionType(game::puzzle::MissionType::FindFake);
    const Json fake = {{"MissionList", Json::array({{{"Count", 7}}})}};
    GameControl::instance->missionControl.SetMissionData(fake);
    engine::Node* mapRow = editor->GetNode()->Root()->FindDeep("MapRow_0");
    ASSERT_TRUE(mapRow);
    const std::string collectName = LabelText(mapRow, "Label_Mission");
    info->SetMapInfo(0);
    EXPECT_EQ(info->missionSelector->Value(), "FindFake");
    EXPECT_TRUE(info->missionSetting->FindDeep("FindFake"));
    EXPECT_EQ(Input("Input_FakeCount")->Value(), "7");
    const std::string fakeName = LabelText(mapRow, "Label_Mission");
    EXPECT_NE(fakeName, collectName);
    editor->UpdateListItemInfo();
    EXPECT_EQ(LabelText(mapRow, "Label_Mission"), fakeName);
    // The goal toggles follow the choice, and turning one on chooses its type.
    engine::Node* toggles = info->GetNode()->FindDeep("MissionToggles");
    ASSERT_TRUE(toggles);
    int on = 0;
    for (size_t i = 0; i < toggles->ChildCount(); ++i)
        if (auto* goalToggle = toggles->Child(i)->GetComponent<engine::UIToggle>(); goalToggle && goalToggle->Value()) {
            ++on;
            EXPECT_EQ(toggles->Child(i)->Name(), "FindFake");
        }
    EXPECT_EQ(on, 1);
    info->ShowPage(5);
    Frames(2);
    toggles->FindDeep("MakePopcorn")->GetComponent<engine::UIToggle>()->Set(true);
    EXPECT_EQ(board->missionType(), game::puzzle::MissionType::MakePopcorn);
    EXPECT_EQ(info->missionSelector->Value(), "MakePopcorn");
    EXPECT_TRUE(info->missionSetting->FindDeep("MakePopcorn"));
    EXPECT_FALSE(toggles->FindDeep("FindFake")->GetComponent<engine::UIToggle>()->Value());

    // The column buttons keep the width within 3 to 11 and show it.
    board->BOARD_WIDTH = 3;
    info->OnClickWidthButton("LeftRemoveButton");
    EXPECT_EQ(board->BOARD_WIDTH, 3);
    EXPECT_EQ(Input("Input_BoardWidth")->Value(), "3");
}

TEST_F(StageEditor, EditRequestsWithTheSameFirstFourCharactersShareOneValue) {
    std::vector<std::string> got;
    auto keep = [&](const char* who) { return [&got, who](const std::string& v) { got.push_back(who + v); }; };
    editor->ShowEditPopup("블럭 색상 A", "3", keep("a"));
    EXPECT_TRUE(editor->isEditPopupShown());
    EXPECT_EQ(LabelText(editor->editPopup.Get(), "Label_Message"), "블럭 색상 A");
    auto* value = editor->editPopup->FindDeep("Input_Value")->GetComponent<engine::UIInput>();
    EXPECT_EQ(value->Value(), "3");
    editor->ShowEditPopup("블럭 색상 B", "9", keep("b"));  // four characters, not four bytes
    EXPECT_EQ(LabelText(editor->editPopup.Get(), "Label_Message"), "블럭 색");
    EXPECT_EQ(value->Value(), "3");
    editor->ShowEditPopup("Durability", "1", keep("c"));  // another kind of value: ignored
    value->SetValue("7");
    editor->OnEditOKClicked();
    EXPECT_EQ(got, (std::vector<std::string>{"a7", "b7"}));
    EXPECT_FALSE(editor->isEditPopupShown());
    EXPECT_EQ(LabelText(editor->editPopup.Get(), "Label_Message"), "Message");

    // Four values join without the empty ones; Close forgets what was asked.
    got.clear();
    editor->ShowEditPopupA("Rail", "1", "", "3", "4", keep("r"));
    editor->OnEditOKClickedA();
    EXPECT_EQ(got, std::vector<std::string>{"r1;3;4"});
    editor->ShowEditPopupA("Rail", "1", "2", "3", "4", keep("x"));
    editor->OnEditCloseClickedA();
    editor->ShowEditPopupA("Wall", "5", "", "", "", keep("w"));
    editor->OnEditOKClickedA();
    EXPECT_EQ(got, (std::vector<std::string>{"r1;3;4", "w5"}));
}

// Each end of a play test adds one row after the rows kept up to the first empty one; a file
// that is there but does not read keeps what it holds.
TEST_F(StageEditor, PlayRecordsAddOneRowAndNeverReplaceAFileTheyCannotRead) {
    editor->OnDessertEventModeClicked();
    editor->SelectMap(1);
    const fs::path records = toolRoot / "VXMapData" / "playrecords.csv";
    fs::remove(records);
    auto rows = [&] {
        std::vector<std::string> lines;
        std::istringstream text(ReadFile(records));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    };
    editor->WritePlayRecordCSV(true);
    editor->WritePlayRecordCSV(false);
    std::vector<std::string> lines = rows();
    ASSERT_EQ(lines.size(), 4u);  // the header, two records, the closing empty row
    EXPECT_EQ(lines[0],
              "MapIndex,Type,Time,Cleared,Used,Remain,Pink,Blue,Brown,Yellow,White,Red,Total A,Total B,History");
    EXPECT_TRUE(lines[1].starts_with("2,")) << lines[1];
    EXPECT_NE(lines[1].find(",True,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(",False,"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "");

    std::ofstream(records, std::ios::trunc) << "first\n\nlost\n";
    editor->WritePlayRecordCSV(true);
    lines = rows();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "first");

    // A file that is there but starts with its empty row keeps nothing and gets no header.
    std::ofstream(records, std::ios::trunc) << "\nlost\n";
    GameUIControl* board = GameUIControl::instance;
    board->_arrBreakBlockCount = {9, 1, 2, 3, 4, 5, 6, 0, 0, 0};
    board->lastBrokenCount = 7;
    board->_lstBrokenMaterial = {"3", "7"};
    board->turnInitCount = 20;
    board->_turnUsedCount = 2;
    editor->WritePlayRecordCSV(false);
    lines = rows();
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> cells;
    std::istringstream record(lines[0]);
    for (std::string cell; std::getline(record, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 16u) << lines[0];
    EXPECT_EQ(cells[0], "2");
    EXPECT_EQ(cells[1], game::puzzle::Name(GameControl::instance->missionControl.type()));
    EXPECT_EQ(cells[2].size(), 14u) << cells[2];
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 3, cells.end()),
              (std::vector<std::string>{"False", "2", "18", "1", "2", "3", "4", "5", "6", "7", "9", "3", "7"}));
    // The hour on the twelve-hour clock, without a marker.
    EXPECT_EQ(tools::ToolPaths::PlayRecordStamp(1799071500000), "27 01 04 02 05");
    EXPECT_EQ(tools::ToolPaths::PlayRecordStamp(1799022600000), "27 01 04 12 30");

    const std::string kept = ReadFile(records);
    tools_test::UnreadableFile store(tools::ToolStore::Current(), "playrecords.csv");
    tools::ToolStore::Use(&store);
    editor->WritePlayRecordCSV(true);
    tools::ToolStore::Use(nullptr);
    EXPECT_EQ(ReadFile(records), kept);
}

// Play with a goal the board cannot meet says so and leaves everything as it was: no test, the
// play button still shown, and the board's unsaved edit not yet in the entry.
TEST_F(StageEditor, PlayWithAGoalThatCannotBeMetChangesNothing) {
    editor->OnDessertEventModeClicked();
    editor->NewMap();  // an empty board has no goal
    const int at = editor->curMapIndex();
    const Json before = *editor->list().entries()[at].stageData;
    Input("Input_TurnCount")->SetValue("17", false);
    editor->PlayMap();
    EXPECT_EQ(editor->noticeText(), "미션 카운트를 확인해주세요.");
    EXPECT_FALSE(editor->IsPlaying());
    EXPECT_TRUE(editor->GetNode()->FindDeep("Button_Play")->ActiveSelf());
    EXPECT_FALSE(editor->GetNode()->FindDeep("Button_Stop")->ActiveSelf());
    EXPECT_EQ(*editor->list().entries()[at].stageData, before);
    editor->SaveCurMap();
    EXPECT_EQ((*editor->list().entries()[at].stageData)["TurnCount"], 17);
}

// While the file browser is open the editor's panels take no tap; its cancel gives them back.
TEST_F(StageEditor, TheOpenFileBrowserHoldsThePanelsTaps) {
    engine::Node* play = editor->GetNode()->FindDeep("Button_Play");
    engine::Node* cancel = editor->GetNode()->FindDeep("Button_Cancel", true);
    auto* root = play ? play->GetComponentInParent<engine::UIRoot>() : nullptr;
    engine::Node* eye = root ? root->GetNode()->FindDeep("Camera") : nullptr;
    auto* camera = eye ? eye->GetComponent<engine::Camera>() : nullptr;
    ASSERT_TRUE(cancel && camera);
    const engine::Vec2 at = camera->WorldToScreen(engine::Vec2(play->Position()));
    auto reachesPlay = [&] {
        for (engine::Node* n = engine::UICamera::Raycast(at); n; n = n->Parent())
            if (n == play) return true;
        return false;
    };
    ASSERT_TRUE(reachesPlay());
    editor->AddMap();
    Frames(2);
    EXPECT_FALSE(reachesPlay());
    cancel->GetComponent<engine::UIButton>()->onClick.Invoke();
    Frames(2);
    EXPECT_TRUE(reachesPlay());
}

// A test swaps play for stop and hides the map-list button until it ends; stop waits for the
// board's live effects.
TEST_F(StageEditor, StopWaitsForTheBoardsLiveEffects) {
    editor->OnDessertEventModeClicked();
    editor->SelectMap(0);
    editor->PlayMap();
    ASSERT_TRUE(editor->IsPlaying());
    auto shown = [this](const char* name) {
        engine::Node* node = editor->GetNode()->FindDeep(name);
        return node && node->ActiveSelf();
    };
    EXPECT_FALSE(shown("Button_Play"));
    EXPECT_TRUE(shown("Button_Stop"));
    EXPECT_FALSE(shown("Button_MapList"));
    GameUIControl* board = GameUIControl::instance;
    GameUIControl::SetBurstCount(0);
    GameUIControl::SetEffCount(0);
    engine::Node* effect = editor->GetNode()->AddChild("LingeringEffect");
    board->AddEffect(effect);

    editor->StopPlayMap();
    EXPECT_TRUE(editor->IsPlaying());
    engine::DestroyImmediate(effect);
    editor->StopPlayMap();
    EXPECT_FALSE(editor->IsPlaying());
    EXPECT_TRUE(shown("Button_Play"));
    EXPECT_FALSE(shown("Button_Stop"));
    EXPECT_TRUE(shown("Button_MapList"));
}

// A cleared tower floor under test goes on to the floor after the one on test, with the moves
// left, read from the game's own tower stages rather than the list's edits, and the editor
// follows it.
TEST_F(StageEditor, ATowerFloorClearedInAPlayTestGoesOnToTheGamesNextFloor) {
    editor->OnKobTowerEventModeClicked();
    ASSERT_EQ(editor->list().size(), 10);
    const auto gameFloor = game::puzzle_scene::PuzzleScene::ReadStageFile(5, ZELT_StageType::KOBTOWER_STAGE);
    ASSERT_TRUE(gameFloor && gameFloor->contains("MaxCategory"));
    const Json& colours = gameFloor->at("MaxCategory");
    const int gameColours = colours.is_number() ? colours.get<int>() : std::stoi(colours.get<std::string>());
    // The list's fifth floor is edited to other colours, which the next floor must not take.
    ASSERT_TRUE(editor->list().entries()[4].stageData);
    Json edited = *editor->list().entries()[4].stageData;
    edited["MaxCategory"] = gameColours == 5 ? 4 : 5;
    editor->list().SetStage(4, edited);
    editor->SelectMap(3);
    editor->PlayMap();
    ASSERT_TRUE(editor->IsPlaying());
    GameUIControl* board = GameUIControl::instance;
    board->SetTurnCount(7);
    board->NextStageScene();
    EXPECT_EQ(editor->curMapIndex(), 4);
    EXPECT_EQ(board->selectedStage, 5) << "the fifth floor, not the floor after the selected stage";
    EXPECT_EQ(board->turnCount(), 7) << "the moves left carry up";
    EXPECT_EQ(GameControl::instance->SaveStageData().at("MaxCategory").get<int>(), gameColours);
    EXPECT_EQ(LabelText(info->GetNode(), "Label_MapIndex"), "Map Index : 5");
    EXPECT_TRUE(editor->IsPlaying());
    editor->StopPlayMap();
}

// The board keeps inside the cell selection's area when the window takes another shape: the
// interface is fitted to the window and the board follows it, clear of the panels.
TEST_F(StageEditor, TheBoardStaysInItsAreaInAWindowOfAnotherShape) {
    editor->OnNormalModeClicked();
    editor->SelectMap(13);  // nine by ten, shown before the window changes
    for (const engine::Vec2 window : {engine::Vec2(1024, 768), engine::Vec2(1136, 640), engine::Vec2(1280, 960)}) {
        engine::Renderer::SetScreenSize(static_cast<int>(window.x), static_cast<int>(window.y));
        Frames(2);
        GameUIControl* board = GameUIControl::instance;
        ASSERT_EQ(board->BOARD_HEIGHT, 10);
        engine::UIWidget* area = TileSelector::instance()->detectingArea.Get();
        engine::Camera* ui = engine::Camera::ForNode(*area->GetNode());
        ASSERT_TRUE(area && ui);
        const auto corners = area->WorldCorners();
        const engine::Vec2 a = ui->WorldToScreen(corners[0]), b = ui->WorldToScreen(corners[2]);
        const engine::Vec2 low = glm::min(a, b), high = glm::max(a, b);
        const engine::Vec2 first = ScreenOf(0, 0), last = ScreenOf(board->BOARD_WIDTH - 1, board->BOARD_HEIGHT - 1);
        const float half = std::abs(ScreenOf(1, 0).x - first.x) / 2;
        for (const engine::Vec2 cell : {first, last})
            for (const engine::Vec2 edge : {cell - engine::Vec2(half), cell + engine::Vec2(half)}) {
                EXPECT_GE(edge.x, low.x - 1) << window.x << "x" << window.y;
                EXPECT_LE(edge.x, high.x + 1) << window.x << "x" << window.y;
                EXPECT_GE(edge.y, low.y - 1) << window.x << "x" << window.y;
                EXPECT_LE(edge.y, high.y + 1) << window.x << "x" << window.y;
            }
    }
    engine::Renderer::SetScreenSize(kWidth, kHeight);
}

TEST_F(StageEditor, ClicksModifiersAndBoxesSelectCells) {
    editor->OnDessertEventModeClicked();
    editor->SelectMap(0);
    TileSelector* selector = TileSelector::instance();
    GameUIControl* board = GameUIControl::instance;
    BoardTile* a = board->GetBoardTile(1, 1);
    BoardTile* b = board->GetBoardTile(2, 1);
    ASSERT_TRUE(a && b);

    Click(ScreenOf(1, 1));
    EXPECT_EQ(selector->numberOfSelectedTiles(), 1);
    EXPECT_TRUE(selector->IsTileSelected(a));
    EXPECT_TRUE(a->GetNode()->Find(TileSelector::kHighlighterName));
    EXPECT_EQ(TileStateInfo::TextsOf(a).position, "Position [1,1]");
    Click(ScreenOf(2, 1), SelectOption::Shift);
    EXPECT_EQ(selector->numberOfSelectedTiles(), 2);
    Click(ScreenOf(1, 1), SelectOption::Control);
    EXPECT_EQ(selector->enumerator(), std::vector<BoardTile*>{b});
    EXPECT_FALSE(a->GetNode()->Find(TileSelector::kHighlighterName));
    // A plain click elsewhere starts over.
    Click(ScreenOf(1, 1));
    EXPECT_EQ(selector->enumerator(), std::vector<BoardTile*>{a});
    // The modifier held at the release decides: a Control press on a selected cell let go
    // after Control keeps the cell, glow and all.
    TileSelector::Pointer late{ScreenOf(1, 1), true, true, false, false, SelectOption::Control};
    selector->Step(late);
    late = {ScreenOf(1, 1), false, false, true, false, SelectOption::None};
    selector->Step(late);
    EXPECT_EQ(selector->enumerator(), std::vector<BoardTile*>{a});
    EXPECT_TRUE(a->GetNode()->Find(TileSelector::kHighlighterName));

    // A drag from one corner cell to another selects the rectangle between, in board order.
    const engine::Vec2 from = ScreenOf(0, 0), to = ScreenOf(2, 2);
    TileSelector::Pointer p{from, true, true, false, false, SelectOption::None};
    selector->Step(p);
    p.leftDown = false;
    p.screen = to;
    selector->Step(p);  // becomes a drag
    selector->Step(p);
    EXPECT_TRUE(selector->isDragging());
    p.leftHeld = false;
    p.leftUp = true;
    selector->Step(p);
    EXPECT_FALSE(selector->isDragging());
    int expected = 0;
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y)
            if (BoardTile* t = board->GetBoardTile(x, y)) {
                ++expected;
                EXPECT_TRUE(selector->IsTileSelected(t)) << x << "," << y;
            }
    EXPECT_EQ(selector->numberOfSelectedTiles(), expected);
    EXPECT_EQ(selector->enumerator().front(), board->GetBoardTile(0, 0));

    // A box takes every cell whose square it meets, its centre inside the box or not: the
    // inner part between two diagonal centres meets the four cells around it.
    {
        const engine::Vec2 step = ScreenOf(1, 1) - ScreenOf(0, 0);
        TileSelector::Pointer q{from + step * 0.3f, true, true, false, false, SelectOption::None};
        selector->Step(q);
        q.leftDown = false;
        q.screen = from + step * 0.7f;
        selector->Step(q);
        selector->Step(q);
        ASSERT_TRUE(selector->isDragging());
        q.leftHeld = false;
        q.leftUp = true;
        selector->Step(q);
        EXPECT_EQ(selector->numberOfSelectedTiles(), 4);
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            EXPECT_TRUE(selector->IsTileSelected(board->GetBoardTile(x, y))) << x << "," << y;
    }

    // A Control drag previews the toggle (selected cells lose their glow, the others gain one)
    // and toggles every cell of the box at the release.
    Click(ScreenOf(1, 1));
    ASSERT_EQ(selector->enumerator(), std::vector<BoardTile*>{a});
    p = {from, true, true, false, false, SelectOption::Control};
    selector->Step(p);
    p.leftDown = false;
    p.screen = to;
    selector->Step(p);
    selector->Step(p);
    ASSERT_TRUE(selector->isDragging());
    EXPECT_FALSE(a->GetNode()->Find(TileSelector::kHighlighterName));
    EXPECT_TRUE(b->GetNode()->Find(TileSelector::kHighlighterName));
    EXPECT_EQ(selector->numberOfSelectedTiles(), 1) << "the selection waits for the release";
    p.leftHeld = false;
    p.leftUp = true;
    selector->Step(p);
    EXPECT_FALSE(selector->IsTileSelected(a));
    EXPECT_FALSE(a->GetNode()->Find(TileSelector::kHighlighterName));
    EXPECT_TRUE(selector->IsTileSelected(b));
    EXPECT_EQ(selector->numberOfSelectedTiles(), expected - 1);

    // A Control drag let go without Control adds the box: its selected cell, whose glow the
    // preview took, glows again.
    Click(ScreenOf(1, 1));
    p = {from, true, true, false, false, SelectOption::Control};
    selector->Step(p);
    p.leftDown = false;
    p.screen = to;
    selector->Step(p);
    selector->Step(p);
    EXPECT_FALSE(a->GetNode()->Find(TileSelector::kHighlighterName));
    p.leftHeld = false;
    p.leftUp = true;
    p.option = SelectOption::None;
    selector->Step(p);
    EXPECT_EQ(selector->numberOfSelectedTiles(), expected);
    EXPECT_TRUE(selector->IsTileSelected(a));
    EXPECT_TRUE(a->GetNode()->Find(TileSelector::kHighlighterName));

    // A move shorter than the threshold is a click on the cell under the press.
    p = {ScreenOf(1, 1), true, true, false, false, SelectOption::None};
    selector->Step(p);
    p.leftDown = false;
    p.screen = ScreenOf(1, 1) + engine::Vec2(6, 0);
    selector->Step(p);
    EXPECT_FALSE(selector->isDragging());
    p.leftHeld = false;
    p.leftUp = true;
    selector->Step(p);
    EXPECT_EQ(selector->enumerator(), std::vector<BoardTile*>{a});

    // A press on a button beside the board ends the selection as any press outside the area
    // does; one on a notice over the board is the notice's and keeps it.
    {
        auto* root = editor->GetNode()->GetComponentInParent<engine::UIRoot>();
        engine::Node* eye = root ? root->GetNode()->FindDeep("Camera") : nullptr;
        auto* ui = eye ? eye->GetComponent<engine::Camera>() : nullptr;
        ASSERT_TRUE(ui);
        auto press = [&](const char* name) {
            engine::Node* node = editor->GetNode()->FindDeep(name);
            EXPECT_TRUE(node && node->ActiveInHierarchy()) << name;
            const engine::Vec2 at = ui->WorldToScreen(engine::Vec2(node->Position()));
            TileSelector::Pointer q{at, true, true, false, false, SelectOption::None};
            selector->Step(q);
            q = {at, false, false, true, false, SelectOption::None};
            selector->Step(q);
        };
        ASSERT_EQ(selector->numberOfSelectedTiles(), 1);
        editor->ShowNoticePopup("notice");
        press("Button_NotiOK");
        EXPECT_EQ(selector->enumerator(), std::vector<BoardTile*>{a});
        editor->HideNoticePopup();
        press("Button_Tips");
        EXPECT_EQ(selector->numberOfSelectedTiles(), 0);
        EXPECT_FALSE(a->GetNode()->Find(TileSelector::kHighlighterName));
        Click(ScreenOf(1, 1));
    }

    // A right-button release cancels and clears; a cell never holds two highlighters.
    TileSelector::Pointer cancel{from, false, false, false, true, SelectOption::None};
    selector->Step(cancel);
    EXPECT_EQ(selector->numberOfSelectedTiles(), 0);
    selector->AddTileHighlighter(a);
    selector->AddTileHighlighter(a);
    int highlighters = 0;
    for (size_t i = 0; i < a->GetNode()->ChildCount(); ++i)
        highlighters += a->GetNode()->Child(i)->Name() == TileSelector::kHighlighterName;
    EXPECT_EQ(highlighters, 1);
    selector->RemoveTileHighlighter(a);
}

}  // namespace
}  // namespace app_test
