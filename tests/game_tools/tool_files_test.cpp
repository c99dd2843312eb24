// The editors' files: names that cannot leave the tool folder, numbered sets written
// "new first, surplus last", the natural order of imports, and the stage list's load, edits
// and save on a real tool folder expanded from the assets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/tools/common/compare_n.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_store.h"
#include "game/tools/stage/map_list.h"
#include "packer/core/tools_expand.h"
#include "unreadable_file.h"

namespace {

namespace fs = std::filesystem;
using tools::ComparerN;
using tools::ToolPaths;
using tools::stage::MapList;
using tools::stage::MapMode;
using Json = nlohmann::ordered_json;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("mabrel-tools-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        ToolPaths::SetRoot(root);
    }
    void TearDown() override {
        ToolPaths::SetRoot({});
        fs::remove_all(root);
    }
    fs::path Data(const std::string& name) const { return root / "VXMapData" / name; }
    // A Normal list of stages whose TurnCount is their number.
    void WriteNormal(int count, int skip = 0) {
        Write(Data("MapInfo_Normal.bytes"), ToolPaths::CountBytes(count));
        for (int n = 1; n <= count; ++n)
            if (n != skip)
                Write(Data("mapfile_normal_" + std::to_string(n) + ".txt"),
                      Json{{"MapName", std::to_string(n)}, {"Stage", {{"TurnCount", n}}}}.dump());
    }
    int TurnsOf(const std::string& file) { return Json::parse(Read(Data(file)))["Stage"]["TurnCount"].get<int>(); }
    fs::path root;
};

TEST_F(ToolFolder, OnlyOneSafeComponentJoinsInsideTheRoot) {
    struct Case {
        const char* name;
        bool joins;
    };
    for (const Case& c : {Case{"stage_1", true},
                          {"a b", true},
                          {"", false},
                          {".", false},
                          {"..", false},
                          {"../x", false},
                          {"a/b", false},
                          {"a\\b", false}})
        EXPECT_EQ(ToolPaths::Join(root, c.name).has_value(), c.joins) << '"' << c.name << '"';
    EXPECT_FALSE(ToolPaths::Join(root, std::string("a\0b", 3)).has_value());
    // A folder outside the root takes no name at all.
    EXPECT_FALSE(ToolPaths::Join(root.parent_path(), "x").has_value());
    EXPECT_TRUE(ToolPaths::InsideRoot(root / "VXMapData" / "x.txt"));
    EXPECT_FALSE(ToolPaths::InsideRoot(root / ".." / "x.txt"));
}

TEST_F(ToolFolder, ANumberedSetIsReplacedNewFirstAndASingleFailureKeepsTheOldCountAndSurplus) {
    WriteNormal(3);
    auto set = [&](int count) {
        ToolPaths::NumberedSet s;
        s.count = count;
        s.fileOf = [this](int n) { return Data("mapfile_normal_" + std::to_string(n) + ".txt"); };
        s.textOf = [](int n) { return "new " + std::to_string(n); };
        s.countFile = Data("MapInfo_Normal.bytes");
        s.surplusOf = [this, count] {
            std::vector<fs::path> surplus;
            for (int n = count + 1; n <= 3; ++n)
                surplus.push_back(Data("mapfile_normal_" + std::to_string(n) + ".txt"));
            return surplus;
        };
        return s;
    };
    // File 2 cannot be written (a folder stands in its place): the others are, the count
    // and the surplus stay as they were.
    fs::remove(Data("mapfile_normal_2.txt"));
    fs::create_directories(Data("mapfile_normal_2.txt") / "blocker");
    auto failing = set(1);
    failing.count = 2;
    std::vector<int> failed;
    failing.failed = [&](int n, const std::string&) { failed.push_back(n); };
    EXPECT_FALSE(ToolPaths::WriteNumberedSet(failing));
    EXPECT_EQ(failed, std::vector<int>{2});
    EXPECT_EQ(Read(Data("mapfile_normal_1.txt")), "new 1");
    EXPECT_EQ(Read(Data("MapInfo_Normal.bytes")), ToolPaths::CountBytes(3));
    EXPECT_TRUE(fs::exists(Data("mapfile_normal_3.txt")));

    fs::remove_all(Data("mapfile_normal_2.txt"));
    EXPECT_TRUE(ToolPaths::WriteNumberedSet(set(1)));
    EXPECT_EQ(Read(Data("MapInfo_Normal.bytes")), std::string("\x01\x00\x00\x00", 4));
    EXPECT_FALSE(fs::exists(Data("mapfile_normal_3.txt")));
}

// The fuzz targets run the list on the memory store: it must leave the same files as the
// disk does, surplus removal and a backup copy included.
TEST_F(ToolFolder, TheMemoryStoreEndsAnEditedSaveWithTheFilesTheDiskHas) {
    auto edit = [] {
        MapList list;
        list.Load(MapMode::Normal);
        EXPECT_TRUE(list.loadProblems().empty());
        list.Remove(list.entries()[1].id);
        list.Rename(list.size() - 1, "1");
        EXPECT_TRUE(list.Save().saved);
        std::string error;
        EXPECT_TRUE(ToolPaths::CopyFile(ToolPaths::Under("VXMapData/mapfile_normal_1.txt"),
                                        ToolPaths::Under("BackupMapFile/copy.txt"), &error))
            << error;
        EXPECT_FALSE(ToolPaths::WriteAtomically(ToolPaths::Under("VXMapData"), "a folder", &error));
    };
    WriteNormal(4);
    Write(Data("notes.csv"), "kept");
    tools::MemoryToolStore memory;
    for (const auto& file : fs::recursive_directory_iterator(root))
        if (file.is_regular_file()) memory.Write(file.path(), Read(file.path()), nullptr);
    edit();
    std::map<fs::path, std::string> disk;
    for (const auto& file : fs::recursive_directory_iterator(root))
        if (file.is_regular_file()) disk[file.path()] = Read(file.path());

    tools::ToolStore::Use(&memory);
    edit();
    tools::ToolStore::Use(nullptr);
    EXPECT_EQ(memory.files(), disk);
    EXPECT_EQ(disk.size(), 8u);  // 3 stages, the count, 2 summaries, the notes and the copy
    EXPECT_EQ(ToolPaths::FilesIn(root / "VXMapData", ".txt").size(), 3u);
}

TEST(ComparerN, DigitsCompareAsNumbersBeforeNamesWithoutThem) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    for (const Case& c : {Case{"mapfile_normal_2", "mapfile_normal_10", -1},
                          {"a10", "b2", 1},
                          {"x7", "abc", -1},
                          // Only digits are compared: names without one are equal, letters
                          // and case never order anything.
                          {"Abc", "abd", 0},
                          {"zeta", "Alpha", 0},
                          {"s1t2", "s12", 0},
                          // Digits past a 32-bit number count as no number, and such digit
                          // texts compare as text.
                          {"n99999999999", "n1", 1},
                          {"n99999999999", "abc", 1},
                          {"a99999999998", "z99999999999", -1}})
        EXPECT_EQ((ComparerN::Compare(c.a, c.b) > 0) - (ComparerN::Compare(c.a, c.b) < 0), c.sign)
            << c.a << " vs " << c.b;
}

TEST_F(ToolFolder, DeletingTheSecondOfThreeRenumbersAtTheSaveAndRemovesTheLastFile) {
    WriteNormal(3);
    MapList list;
    list.Load(MapMode::Normal);
    ASSERT_EQ(list.size(), 3);
    ASSERT_TRUE(list.Remove(list.entries()[1].id));
    EXPECT_FALSE(list.Remove(list.entries()[1].id + 1000));  // a confirmation's entry that is gone
    MapList::SaveReport report = list.Save();
    ASSERT_TRUE(report.saved) << report.error;
    EXPECT_EQ(TurnsOf("mapfile_normal_1.txt"), 1);
    EXPECT_EQ(TurnsOf("mapfile_normal_2.txt"), 3);
    EXPECT_FALSE(fs::exists(Data("mapfile_normal_3.txt")));
    EXPECT_EQ(Read(Data("MapInfo_Normal.bytes")), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(Read(Data("mapinfo_normal.csv")), "MapIndex,TurnCount\n1,1\n2,3\n\n");
    EXPECT_EQ(Read(Data("mapinfo_normal_creator.csv")), "Index,Stage\n\n");
}

// A count file that claims more stages than there are files gives the shorter list at once,
// however large the claim, and the total still shows the claim.
TEST_F(ToolFolder, ACountBeyondTheFilesGivesTheShorterListAtOnce) {
    for (int32_t claim : {5, INT32_MAX}) {
        SCOPED_TRACE(claim);
        WriteNormal(2);
        Write(Data("MapInfo_Normal.bytes"), ToolPaths::CountBytes(claim));
        MapList list;
        list.Load(MapMode::Normal);
        EXPECT_EQ(list.size(), 2);
        EXPECT_EQ(list.totalCount(), claim);
        ASSERT_EQ(list.loadProblems().size(), 1u);
        EXPECT_EQ(list.loadProblems()[0].file, "VXMapData/mapfile_normal_3.txt");
        EXPECT_FALSE(list.Save().saved);
    }
}

// A save leaves only the list's own files of the mode's name pattern; other modes' stay.
TEST_F(ToolFolder, ASaveRemovesEveryOtherFileOfTheModesPattern) {
    WriteNormal(2);
    for (const char* stray : {"mapfile_normal_01.txt", "mapfile_normal_old.txt", "mapfile_normal_0.txt"})
        Write(Data(stray), "{}");
    Write(Data("mapfile_dessert_1.txt"), "{}");
    Write(Data("notes.txt"), "x");
    MapList list;
    list.Load(MapMode::Normal);
    ASSERT_EQ(list.size(), 2);
    ASSERT_TRUE(list.Save().saved);
    std::set<std::string> left;
    for (const auto& file : fs::directory_iterator(root / "VXMapData")) left.insert(file.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"MapInfo_Normal.bytes", "mapfile_normal_1.txt", "mapfile_normal_2.txt",
                                           "mapinfo_normal.csv", "mapinfo_normal_creator.csv", "mapfile_dessert_1.txt",
                                           "notes.txt"}));
}

TEST_F(ToolFolder, ANumberAsNameMovesTheEntryThere) {
    struct Case {
        int index;
        const char* name;
        int at;
    };
    for (const Case& c :
         {Case{2, "1", 0}, {0, "99", 4}, {4, "5", 4}, {4, "4", 3}, {1, "first", 1}, {1, "0", 1}, {1, "12abc", 1}}) {
        MapList list;
        for (int i = 0; i < 5; ++i) list.Append(Json{{"TurnCount", i + 1}});
        const uint64_t id = list.entries()[c.index].id;
        EXPECT_EQ(list.Rename(c.index, c.name), c.at) << c.name;
        EXPECT_EQ(list.IndexOf(id), c.at) << c.name;
        EXPECT_EQ(list.entries()[c.at].mapName, c.name);
    }
}

TEST_F(ToolFolder, AFolderImportAfterTheFirstEntryKeepsNumericOrder) {
    WriteNormal(1);
    for (int n : {10, 2, 1})
        Write(root / "import" / ("mapfile_normal_" + std::to_string(n) + ".txt"),
              Json{{"MapName", "x"}, {"Stage", {{"TurnCount", 100 + n}}}}.dump());
    Write(root / "import" / "notes.md", "not a stage");
    MapList list;
    list.Load(MapMode::Normal);
    EXPECT_EQ(list.ImportFolder(root / "import", 0), 3);
    std::vector<int> turns;
    for (const auto& entry : list.entries()) turns.push_back((*entry.stageData)["TurnCount"].get<int>());
    EXPECT_EQ(turns, (std::vector<int>{1, 101, 102, 110}));
    // Each takes the list's length at its import as its name; the file's name is not read.
    EXPECT_EQ(list.entries()[1].mapName, "2");
    EXPECT_EQ(list.totalCount(), 4);
}

// A file of the folder that cannot be read is passed over; one that is no stage file ends the
// import, and what came before it stays.
TEST_F(ToolFolder, AFolderImportPassesOverAnUnreadableFileAndStopsAtOneThatIsNoStage) {
    for (int n : {1, 2, 3, 5})
        Write(root / "import" / ("mapfile_normal_" + std::to_string(n) + ".txt"),
              Json{{"Stage", {{"TurnCount", n}}}}.dump());
    Write(root / "import" / "mapfile_normal_4.txt", "[1, 2]");
    MapList list;
    list.Load(MapMode::Normal);
    tools_test::UnreadableFile store(tools::ToolStore::Current(), "mapfile_normal_2.txt");
    tools::ToolStore::Use(&store);
    std::string error;
    const int added = list.ImportFolder(root / "import", -1, &error);
    tools::ToolStore::Use(nullptr);
    EXPECT_EQ(added, 2);
    std::vector<int> turns;
    for (const auto& entry : list.entries()) turns.push_back((*entry.stageData)["TurnCount"].get<int>());
    EXPECT_EQ(turns, (std::vector<int>{1, 3}));
    EXPECT_NE(error.find("mapfile_normal_4.txt"), std::string::npos) << error;
}

TEST_F(ToolFolder, AFolderImportKeepsTheFolderOrderOfNamesWithoutDigits) {
    // The folder lists "B" before "a" (byte order); no digit orders them, so they stay so,
    // after every numbered file.
    for (const char* name : {"a", "B", "c3"})
        Write(root / "import" / (std::string(name) + ".txt"),
              Json{{"Stage", {{"TurnCount", std::string(name)}}}}.dump());
    MapList list;
    list.Load(MapMode::Normal);
    EXPECT_EQ(list.ImportFolder(root / "import", -1), 3);
    std::vector<std::string> order;
    for (const auto& entry : list.entries()) order.push_back((*entry.stageData)["TurnCount"].get<std::string>());
    EXPECT_EQ(order, (std::vector<std::string>{"c3", "B", "a"}));
}

TEST_F(ToolFolder, AListMissingAFileOrHoldingABadOneRefusesToSaveAndNamesIt) {
    WriteNormal(4, 2);
    MapList list;
    list.Load(MapMode::Normal);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.totalCount(), 4);
    MapList::SaveReport report = list.Save();
    EXPECT_FALSE(report.saved);
    EXPECT_EQ(report.refused, "VXMapData/mapfile_normal_2.txt");
    EXPECT_TRUE(fs::exists(Data("mapfile_normal_4.txt")));  // nothing was renumbered

    Write(Data("mapfile_normal_2.txt"), "{ not json");
    list.Load(MapMode::Normal);
    const std::string before = Read(Data("mapfile_normal_2.txt"));
    EXPECT_EQ(list.Save().refused, "VXMapData/mapfile_normal_2.txt");
    EXPECT_EQ(Read(Data("mapfile_normal_2.txt")), before);
}

TEST(MapModes, EveryModeHasItsFilesAndOthersHaveNone) {
    EXPECT_EQ(tools::stage::FilesOf(MapMode::EndContentsEvent).prefix, "mapfile_end1_");
    EXPECT_EQ(tools::stage::FilesOf(MapMode::EndContentsEvent).summaryFile, "VXMapData/mapinfo_event.csv");
    EXPECT_EQ(tools::stage::FilesOf(MapMode::KobTower).countFile, "VXMapData/MapInfo_Kobtower.bytes");
    EXPECT_EQ(tools::stage::FilesOf(MapMode::Victories).prefix, "mapfile_successvictory_");
    EXPECT_EQ(tools::stage::FilesOf(static_cast<MapMode>(15)).prefix, "");
    EXPECT_EQ(tools::stage::FilesOf(static_cast<MapMode>(0)).countFile, "");
}

TEST(MapModes, TheCreatorSummaryReadsTheCompactText) {
    Json special = {{"MapData", {{{"TileFeature", {{{"Property", "BlockCreator"}, {"Type", "StripeNS"}}}}}}}};
    Json plain = {{"MapData", {{{"TileFeature", {{{"Property", "BlockCreator"}, {"Type", "Normal"}}}}}}}};
    EXPECT_TRUE(tools::stage::HasSpecialBlockCreator(special));
    EXPECT_FALSE(tools::stage::HasSpecialBlockCreator(plain));
    EXPECT_EQ(tools::stage::ValueText(Json("20")), "20");
    EXPECT_EQ(tools::stage::ValueText(Json(20)), "20");
}

// The packed content round-trips: expanded, loaded and saved with no edit, every stage file
// of every mode reads back byte for byte.
TEST_F(ToolFolder, ExpandedStagesSaveUnchangedByteForByte) {
    packer::ExpandForTools(MABREL_ASSETS, root);
    std::map<fs::path, std::string> before;
    for (const auto& file : fs::directory_iterator(root / "VXMapData")) before[file.path()] = Read(file.path());
    MapList list;
    list.Load(MapMode::Dessert);
    EXPECT_EQ(list.size(), 8);
    EXPECT_EQ(list.totalCount(), 8);
    for (int mode = 1; mode <= tools::stage::kMapModeCount; ++mode) {
        list.Load(static_cast<MapMode>(mode));
        EXPECT_TRUE(list.loadProblems().empty()) << mode;
        if (list.size() == 0) continue;
        EXPECT_TRUE(list.Save().saved) << mode;
    }
    list.Load(MapMode::Normal);
    EXPECT_EQ(list.size(), 2650);
    for (const auto& [path, text] : before) EXPECT_EQ(Read(path), text) << path;
}

// Adopting writes back only what changed: nothing after an unchanged save, and one stage's
// JSON in place of its grid after one edit, which the assets then expand to.
TEST_F(ToolFolder, AdoptTakesBackOneEditedStageAndNothingElse) {
    const fs::path assets = root / "assets";
    fs::create_directories(assets / "stages");
    for (const auto& file : fs::directory_iterator(fs::path(MABREL_ASSETS) / "stages"))
        fs::copy_file(file.path(), assets / "stages" / file.path().filename());
    packer::ExpandForTools(assets, root);
    packer::AdoptReport unchanged = packer::AdoptFromTools(assets, root);
    EXPECT_TRUE(unchanged.written.empty());
    EXPECT_TRUE(unchanged.refused.empty());

    Json first = Json::parse(Read(Data("mapfile_normal_1.txt")));
    first["Stage"]["TurnCount"] = 17;
    Write(Data("mapfile_normal_1.txt"), first.dump());
    packer::AdoptReport edited = packer::AdoptFromTools(assets, root);
    EXPECT_EQ(edited.written, std::vector<std::string>{"stages/mapfile_normal_1.txt"});
    EXPECT_EQ(edited.removed, std::vector<std::string>{"stages/mapfile_normal_1.grid"});
    EXPECT_TRUE(edited.refused.empty());
    // The assets now expand to the edited stage, and the campaign's other numbers stay.
    const fs::path again = root / "again";
    packer::ExpandForTools(assets, again);
    EXPECT_EQ(Json::parse(Read(again / "VXMapData" / "mapfile_normal_1.txt"))["Stage"]["TurnCount"], 17);
    EXPECT_EQ(Read(again / "VXMapData" / "mapfile_normal_2000.txt"), Read(Data("mapfile_normal_2000.txt")));

    // A layout of the ranges is not taken back: it would change every stage made from it.
    Json layout = Json::parse(Read(Data("mapfile_normal_11.txt")));
    layout["Stage"]["TurnCount"] = 3;
    Write(Data("mapfile_normal_11.txt"), layout.dump());
    packer::AdoptReport refused = packer::AdoptFromTools(assets, root);
    ASSERT_EQ(refused.refused.size(), 1u);
    EXPECT_NE(refused.refused[0].find("mapfile_normal_11.grid"), std::string::npos);
    EXPECT_TRUE(fs::exists(assets / "stages" / "mapfile_normal_11.grid"));
}

}  // namespace
