// Stage counts and stage files of the common root, read through the resource loader (here
// from an asset table, as the tool scenes fill it), and the mission summary of the stage
// loaded last.

#include "app_fixture.h"
#include "game/app/vx_common_stages.h"
#include "game/content/resource_manager.h"

namespace app_test {
namespace {

class StageFiles : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto* table = engine::Scenes::Persistent().CreateRoot("Assets")->AddComponent<ToolResourceManager>();
        auto add = [table](const char* name, engine::Bytes bytes) {
            table->lstObject().emplace_back(name, std::make_shared<const engine::Bytes>(std::move(bytes)));
        };
        auto text = [](const std::string& s) { return engine::Bytes(s.begin(), s.end()); };
        add("mapinfo_normal.bytes", engine::Bytes{0x2C, 0x01, 0x00, 0x00, 0x7F});
        add("mapinfo_space.bytes", engine::Bytes{0x0A, 0x00, 0x00, 0x00});  // read by no type
        add("mapfile_normal_1.txt", text(R"({"MapName": "one", "Stage": {"MissionType": "CollectBlock",
            "MissionData": {"MissionList": [{"Category": "Pink", "Count": 30}]}, "Width": 9}})"));
        add("mapfile_normal_2.txt", text(R"({"Stage": {"MissionType": "CollectHappinessAndMore",
            "MissionData": {"MissionList": [{"Category": "Happiness", "Count": 10}, {"Category": "Blue", "Count": 5}]}}})"));
        add("mapfile_normal_3.txt", text(R"({"Stage": {"MissionType": "FindMole",
            "MissionData": {"MissionList": [{"Category": "Mole", "TobboCount": 3, "PelmyCount": 2}]}}})"));
        add("mapfile_normal_4.txt", text(R"({"Stage": {"MissionType": "Juggling"}})"));
        add("mapfile_normal_5.txt", text("[1, 2]"));
        add("mapfile_normal_6.txt", text(R"({"Stage": {"MissionType": "FindFake", "MissionData": {}}})"));
        add("mapfile_normal_7.txt", text(R"({"Stage": {"MissionType": "CollectBlock", "MissionData": {"MissionList":
            [{"Category": "Pink", "Count": "7"}]}}})"));
        add("mapfile_normal_8.txt", text(R"({"Stage": {"MissionType": "FindMole",
            "MissionData": {"MissionList": [{"Category": "Mole", "TobboCount": "3", "PelmyCount": 2}]}}})"));
        add("mapfile_normal_9.txt", text(R"({"Stage": {"MissionType": "CollectBlock",
            "MissionData": {"MissionList": [{"Category": "Pink", "Count": "7x"}]}}})"));
        Preferences::SetString("Localization", "EN");
    }
    // The table outlives the scenes: left standing, it would answer the next test's stage files.
    void TearDown() override {
        if (engine::Node* assets = engine::Scenes::Persistent().FindRoot("Assets")) engine::DestroyImmediate(assets);
        AppTest::TearDown();
    }
};

// The stage a stage plays: its own file; a space stage the stage read last, and the main
// stage of its number while none was read, with that stage's goals.
TEST_F(StageFiles, ASpaceStagePlaysTheStageReadLastOrElseTheMainStageOfItsNumber) {
    using enum ZELT_StageType;
    ASSERT_FALSE(root->GetMissionData());
    EXPECT_EQ(root->GetStageData(SPACE_STAGE, 2), nlohmann::ordered_json::object());  // nothing kept
    const auto& first = root->GetPlayStageData(SPACE_STAGE, 2);
    EXPECT_EQ(first.value("MissionType", ""), "CollectHappinessAndMore");
    ASSERT_TRUE(root->GetMissionData());
    EXPECT_EQ(root->GetMissionData()->sum(), 15);
    root->GetStageData(NORMAL_STAGE, 1);
    EXPECT_EQ(root->GetPlayStageData(SPACE_STAGE, 2).value("Width", 0), 9);  // the stage read last stays
    EXPECT_EQ(root->GetMissionData()->sum(), 30);
    EXPECT_EQ(root->GetPlayStageData(NORMAL_STAGE, 2).value("MissionType", ""), "CollectHappinessAndMore");
}

TEST_F(StageFiles, CountsStagesAndSummarisesMissions) {
    using enum ZELT_StageType;
    EXPECT_EQ(root->LoadMapCount(NORMAL_STAGE), 300);
    EXPECT_EQ(root->LoadMapCount(STAR_STAGE), 300);  // the normal stages' file
    EXPECT_EQ(root->GetMaxStageCount(), 300);
    EXPECT_EQ(root->LoadMapCount(NONE), 0);                             // a type without files
    EXPECT_THROW(root->LoadMapCount(BINGO_STAGE), std::runtime_error);  // its count file is missing

    const auto& one = root->GetStageData(NORMAL_STAGE, 1);
    EXPECT_EQ(one.value("Width", 0), 9);
    auto* mission = root->missionData();
    ASSERT_TRUE(mission);
    EXPECT_EQ(mission->missionType, MissionString::CollectBlock);
    EXPECT_EQ(mission->length(), 1);
    EXPECT_EQ(mission->sum(), 30);
    EXPECT_EQ(mission->GetIcon(0), "icon_mission_006");
    EXPECT_EQ(mission->GetStartMission(), "Collect 30 of these blocks!");
    EXPECT_EQ(mission->GetIcon(-1), "");
    EXPECT_EQ(mission->GetCount(5), 0);

    // Above the count, or a stage with no file: the stage loaded last comes back.
    EXPECT_EQ(root->GetStageData(NORMAL_STAGE, 301).value("Width", 0), 9);
    EXPECT_EQ(root->GetStageData(NORMAL_STAGE, 0).value("Width", 0), 9);
    EXPECT_EQ(root->GetStageData(NONE, 1).value("Width", 0), 9);
    EXPECT_EQ(root->GetStageData(SPACE_STAGE, 1).value("Width", 0), 9);  // the space stages have none
    EXPECT_EQ(root->LoadMapCount(SPACE_STAGE), 0);
    EXPECT_EQ(root->GetStageData(NORMAL_STAGE, 77).value("Width", 0), 9);

    root->GetStageData(STAR_STAGE, 2);
    mission = root->missionData();
    EXPECT_EQ(mission->missionType, MissionString::CollectBlock);
    EXPECT_EQ(mission->sum(), 15);
    EXPECT_EQ(mission->GetIcon(0), "icon_mission_001");
    EXPECT_EQ(mission->GetStartMission(), "Collect 15 blocks!");

    root->GetStageData(NORMAL_STAGE, 3);
    EXPECT_EQ(root->missionData()->missionType, MissionString::FindMole);
    EXPECT_EQ(root->missionData()->GetCount(0), 5);
    EXPECT_EQ(root->missionData()->GetIcon(0), "icon_mission_010");

    // A mission block without its list: a summary of no entries, not a failed load.
    root->GetStageData(NORMAL_STAGE, 6);
    ASSERT_TRUE(root->missionData());
    EXPECT_EQ(root->missionData()->missionType, MissionString::FindFake);
    EXPECT_EQ(root->missionData()->length(), 0);
    EXPECT_EQ(root->missionData()->sum(), 0);

    // A count in text reads as the board reads it; a bad one stops the load, as on the board,
    // instead of a guess or a 0 on the start popup.
    root->GetStageData(NORMAL_STAGE, 7);
    EXPECT_EQ(root->missionData()->GetCount(0), 7);
    EXPECT_EQ(root->missionData()->GetStartMission(), "Collect 7 of these blocks!");
    root->GetStageData(NORMAL_STAGE, 8);
    EXPECT_EQ(root->missionData()->GetCount(0), 5);
    EXPECT_THROW(root->GetStageData(NORMAL_STAGE, 9), std::invalid_argument);

    // A kind that names no mission: no entries, and the load reports it.
    EXPECT_ANY_THROW(root->GetStageData(NORMAL_STAGE, 4));
    EXPECT_EQ(root->missionData()->missionType, MissionString::None);
    EXPECT_EQ(root->missionData()->length(), 0);
    // Not a stage object: refused, the stage loaded before stays.
    EXPECT_ANY_THROW(root->GetStageData(NORMAL_STAGE, 5));
    EXPECT_EQ(root->GetStageData(NORMAL_STAGE, 301).value("MissionType", ""), "Juggling");
}

}  // namespace
}  // namespace app_test
