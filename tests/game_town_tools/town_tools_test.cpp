// The town and quest editors' files and rules on a real tool folder: the browser keeps typed
// names inside its folder, the layout list saves new files before it drops old ones and never
// saves a list that did not load whole, and the quest book refuses a step after INPUT_ENABLE,
// a repeated id and a file it could not read, keeping the old file as the backup.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>

#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/events.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/quest/quest_manager.h"
#include "game/tools/common/browser.h"
#include "game/tools/common/tool_paths.h"
#include "game/tools/common/tool_scene.h"
#include "game/tools/quest/quest_tables.h"
#include "game/tools/quest/world_event_book.h"
#include "game/tools/quest/world_event_edit_control.h"
#include "game/tools/quest/world_event_xml_data.h"
#include "game/tools/town/world_edit_control.h"
#include "game/tools/town/world_hierarchy_list.h"
#include "game/tools/town/world_layout_list.h"
#include "game/tools/town/world_popup_control.h"
#include "game/ui/ui_dialog.h"
#include "packer/core/tools_towns.h"

namespace {

namespace fs = std::filesystem;
using tools::Browser;
using tools::DragType;
using tools::ToolPaths;
using tools::quest::WorldEventBook;
using tools::town::WorldLayoutList;

// Binary mode keeps line ends as they are, so that comparisons are of exact bytes. A file that
// cannot be opened reads as an empty string; tests that care whether a file is there ask
// fs::exists as well.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the parent folders first, because an ofstream does not. An older file is replaced whole,
// and the unnamed stream closes at the end of its statement, so the next line of a test already
// reads the full text.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test a folder of its own under the system's temporary folder and points the
// process-wide tool root at it. The process id and the test's name are in the folder's name, so
// that tests running at the same time do not share files.
class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("mabrel-town-tools-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off may have left a folder of the same name; its files would show up in
        // the listings that the tests compare.
        fs::remove_all(base);
        root = base / "root";
        fs::create_directories(root);
        ToolPaths::SetRoot(root);
    }
    void TearDown() override {
        // The root is shared by the whole process, so it is emptied before the folder goes: a
        // later test without this fixture must not inherit a path that no longer exists.
        ToolPaths::SetRoot({});
        fs::remove_all(base);
    }
    // The names of files and folders directly in the folder, not below it. They are sorted because
    // a directory iterator promises no order. An absent folder makes the iterator throw, which
    // fails the test.
    std::vector<std::string> FilesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The tool folder is root; base is one level above it. Tests put things there that the tools
    // must not reach by themselves, such as a copy of the assets, and can see whether something
    // escaped from root.
    fs::path base, root;
};

// ---- the file browser ---------------------------------------------------------------------------------

TEST_F(ToolFolder, BrowserRefusesFolderNamesThatLeaveItsFolder) {
    // WorldData lies two levels below base, which gives the climbing names further down somewhere
    // to land that the test can still look at.
    const fs::path main = root / "WorldData";
    fs::create_directories(main / "Backup");
    Browser browser;
    ASSERT_TRUE(browser.OpenFile(main.string()));
    const auto before = FilesIn(base);
    for (const char* name : {"../x", "", "a/b", "..", ".", "a\\b", "../../escape"}) {
        SCOPED_TRACE(name);
        // Each name starts from the creating state again, since a refusal ends that state as well;
        // without this call the later names would be refused for another reason than their text.
        browser.StartCreatingFolder();
        EXPECT_FALSE(browser.CreateFolder(name));
        EXPECT_FALSE(browser.creatingFolder);
    }
    // From root/WorldData the name "../../escape" would land in base and "../x" in root. The first
    // would show in this listing, the second is looked for by its path below.
    EXPECT_EQ(FilesIn(base), before);
    EXPECT_EQ(FilesIn(main), std::vector<std::string>{"Backup"});
    EXPECT_FALSE(fs::exists(root / "x"));

    // A plain name is made in the folder chosen last, and the tree is read again.
    browser.Choose(0, 0);
    // Column 0 holds the single entry Backup, so Choose(0, 0) selects it. The window's name is the
    // chosen path counted from the opened folder, with that folder's own name in front.
    EXPECT_EQ(browser.WindowName, "/WorldData/Backup");
    EXPECT_TRUE(browser.CreateFolder("Old"));
    EXPECT_TRUE(fs::is_directory(main / "Backup" / "Old"));
    // Column 1 lists the contents of Backup. It had none when it was chosen, so the one entry
    // proves that CreateFolder read the tree again after making Old.
    EXPECT_EQ(browser.ColumnEntries(1).size(), 1u);
}

TEST_F(ToolFolder, BrowserOpensFoldersOnlyAndChecksTheInsertPosition) {
    const fs::path main = root / "VXMapData";
    for (const char* name : {"map2.txt", "readme.txt", "map10.txt", "map1.txt"}) Write(main / name, "{}");
    Browser browser;
    std::vector<std::string> logged;
    // The sink writes into the local vector by reference, so it has to be removed before that
    // vector goes; it is taken out right after the one call whose message matters.
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view text) { logged.emplace_back(text); });
    EXPECT_FALSE(browser.OpenFile((main / "map1.txt").string()));
    engine::Log::RemoveSink(sink);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "I need a main directory, not a file!"), logged.end());
    EXPECT_FALSE(browser.WindowOpen);
    EXPECT_FALSE(browser.OpenFile((root / "absent").string()));

    int calls = 0, position = 0;
    std::string opened;
    // Takes the place of the editor that receives the choice. It counts its calls, so that the
    // refused positions below can be shown to reach it not even once.
    browser._openFileDelegate = [&](const std::string& path, int insertPos) {
        ++calls;
        opened = path;
        position = insertPos;
    };
    ASSERT_TRUE(browser.OpenFile(main.string()));
    std::vector<std::string> names;
    for (const auto& entry : browser.ColumnEntries(0)) names.push_back(entry.Name);
    // Numbers in names sort by value: map2 comes before map10, where a plain text order would put
    // map10 second. A name without digits, readme.txt, follows the numbered ones.
    EXPECT_EQ(names, (std::vector<std::string>{"map1.txt", "map2.txt", "map10.txt", "readme.txt"}));

    // Choosing a file adds a width but no column.
    const size_t widths = browser.Widths.size();
    // Row 2, counted from zero, is map10.txt in the order checked above. A file has nothing to
    // list, hence no second column.
    browser.Choose(0, 2);
    EXPECT_EQ(browser.ColumnCount(), 1);
    EXPECT_EQ(browser.Widths.size(), widths + 1);

    // The insert position has to be a whole number and nothing else: "1.5" and "3x" begin with a
    // number but go on after it. The window stays open after each refusal, so the next text can be
    // tried on the same choice.
    for (const char* bad : {"", "1.5", "two", "3x"}) {
        browser.stringToEdit = bad;
        EXPECT_FALSE(browser.Open()) << bad;
        EXPECT_TRUE(browser.WindowOpen);
    }
    EXPECT_EQ(calls, 0);
    // A good number closes the window and calls the delegate once, with the chosen file's path and
    // the typed position. That both the row and the position are 2 here is chance: the row picked
    // the file, the text gave the position.
    browser.stringToEdit = "2";
    EXPECT_TRUE(browser.Open());
    EXPECT_FALSE(browser.WindowOpen);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(fs::path(opened).filename(), "map10.txt");
}

TEST_F(ToolFolder, BrowserListsNamesWithoutDigitsInNameOrderAndScrollsEachColumn) {
    const fs::path main = root / "VXMapData";
    // No digit orders these: they keep the listing's own (name) order, after the numbers.
    for (const char* name : {"zeta.txt", "Beta.txt", "alpha.txt", "map3.txt"}) Write(main / name, "{}");
    // Twelve files are two more than the ten rows shown at a time below, which leaves just two
    // steps of scrolling to test the end stop with.
    for (int n = 1; n <= 12; ++n) Write(main / "Sub" / ("s" + std::to_string(n) + ".txt"), "{}");
    Browser browser;
    ASSERT_TRUE(browser.OpenFile(main.string()));
    std::vector<std::string> names;
    for (const auto& entry : browser.ColumnEntries(0)) names.push_back(entry.Name);
    // The folder comes first, then the name with a number, then the rest by character code, in
    // which capitals precede small letters: Beta before alpha.
    EXPECT_EQ(names, (std::vector<std::string>{"Sub", "map3.txt", "Beta.txt", "alpha.txt", "zeta.txt"}));

    // A column of 12 shown 10 at a time scrolls by one row a step, within its entries.
    browser.Choose(0, 0);
    ASSERT_EQ(browser.ColumnCount(), 2);
    EXPECT_EQ(browser.FirstShownEntry(1), 0);
    // A step of -1 moves the list on by one row. Five steps would reach row 5, but the first shown
    // row stops at 12 - 10 = 2, so that the last page stays full.
    for (int i = 0; i < 5; ++i) browser.ScrollColumn(1, -1, 10);
    EXPECT_EQ(browser.FirstShownEntry(1), 2);
    browser.ScrollColumn(1, 1, 10);
    EXPECT_EQ(browser.FirstShownEntry(1), 1);
    EXPECT_EQ(browser.FirstShownEntry(0), 0);  // the other column stays
    // Choosing a folder again opens its column at the top.
    browser.Choose(0, 0);
    EXPECT_EQ(browser.FirstShownEntry(1), 0);
}

TEST_F(ToolFolder, BrowserSaveStaysInsideAndNeverDeletesTheRoot) {
    const fs::path main = root / "WorldData";
    fs::create_directories(main);
    Write(root / "temp.txt", "new");
    Write(main / "keep.txt", "old");
    Browser browser;
    for (const char* name : {"..", "../root", "", "a/b"}) {
        SCOPED_TRACE(name);
        // The save is opened again for every name, so each refusal is tested from the same fresh
        // state and not from what the refusal before it left behind.
        ASSERT_TRUE(browser.SaveFile((root / "temp.txt").string(), main.string()));
        browser.NameOfFileToSave = name;
        EXPECT_FALSE(browser.Save());
        // A refused save must leave both sides alone: the temporary file is still there to be
        // saved under another name, and nothing in the target folder has changed.
        EXPECT_TRUE(fs::exists(root / "temp.txt"));
        EXPECT_EQ(Read(main / "keep.txt"), "old");
    }
    ASSERT_TRUE(browser.SaveFile((root / "temp.txt").string(), main.string()));
    browser.NameOfFileToSave = "keep.txt";
    EXPECT_TRUE(browser.Save());
    // Saving under a name that exists replaces that file's text, and the temporary file is gone
    // afterwards: the save is a move, not a copy.
    EXPECT_EQ(Read(main / "keep.txt"), "new");
    EXPECT_FALSE(fs::exists(root / "temp.txt"));
}

TEST(BrowserDrag, WindowAndColumnsKeepTheirSmallestSize) {
    Browser browser;
    browser.Widths = {100};
    // The rectangle is a static member shared by all browsers, so it is cleared first; what an
    // earlier test left there would otherwise be the size this drag starts from.
    Browser::BrowserRect = {};
    browser.BeginWindowScale({0, 0});
    // The pointer goes 500 pixels up and left from where the scaling began, which asks for far
    // less than the window may have. The size stops at 400 by 150.
    browser.UpdateDrag({-500, -500}, true);
    EXPECT_EQ(Browser::BrowserRect.width, 400);
    EXPECT_EQ(Browser::BrowserRect.height, 150);
    // A turn with the button up ends the drag. The next drag begins from a clean state, with a
    // starting point of its own.
    browser.UpdateDrag({0, 0}, false);
    EXPECT_FALSE(browser.DragStat.Dragging);
    // The pointer goes from 200 to 0, so the column of 100 would become 100 - 200 = -100 wide; it
    // is held at 50.
    browser.BeginColumnDrag(0, {200, 0});
    browser.UpdateDrag({0, 0}, true);
    EXPECT_EQ(browser.Widths[0], 50);
}

// The pointer on the window, from its top left: the title strip moves it, the corner handle
// sizes it, a column's handle (where the columns are scrolled to) widens that column and the
// window with it, and the wheel tilted over the columns scrolls them, 20 pixels a step, at
// most two steps a turn, never past either end and never while the button is held.
TEST_F(ToolFolder, BrowserWindowFollowsItsDragsAndTheSidewaysWheel) {
    const fs::path main = root / "VXMapData";
    for (const char* folder : {"A", "A/B", "A/B/C"}) fs::create_directories(main / folder);
    Write(main / "A/B/C/map1.txt", "{}");
    Browser browser;
    Browser::BrowserRect = {};
    ASSERT_TRUE(browser.OpenFile(main.string()));
    browser.Widths = {100};
    // Each folder has one entry, so choosing row 0 in three columns after one another walks A, B
    // and C and opens a column each time. With the first column that makes four.
    for (int column = 0; column < 3; ++column) browser.Choose(column, 0);
    ASSERT_EQ(browser.ColumnCount(), 4);
    browser.ClampColumnScroll();
    // Four columns of 100 are 455 wide in an area of 390: the choice scrolled fully right.
    EXPECT_EQ(browser.ContentWidth(), 455);
    EXPECT_EQ(browser.OuterScrollPosition.x, 65);

    struct Turn {
        engine::Vec2 at;
        float steps;
        bool held;
        float scroll;
    };
    // Each row starts at the scroll the row before it left, so their order matters. From 65, a
    // turn of -5 counts as two steps, 40 pixels, and gives 25; -3 would give -15 and stops at 0;
    // then 9 gives 40, and 9 again would give 80 and stops at 455 - 390 = 65.
    const Turn turns[] = {
        {{600, 200}, -5, false, 25},                              // a long turn counts two steps
        {{600, 200}, -1, true, 25},                               // the button held: nothing
        {{600, 400}, -1, false, 25},                              // below the area: nothing
        {{600, 200}, -3, false, 0},                               // stops at the left end
        {{600, 200}, 9, false, 40},  {{600, 200}, 9, false, 65},  // stops at the right end
    };
    for (const Turn& t : turns) {
        browser.SidewaysWheel(t.at, t.steps, t.held);
        EXPECT_EQ(browser.OuterScrollPosition.x, t.scroll) << t.at.y << " " << t.steps;
    }

    // Column 1's handle lies right of it: 520 + 5 + 120 + 100 - 65.
    ASSERT_TRUE(browser.Press({681, 100}));
    EXPECT_EQ(browser.DragStat.type, DragType::Column);
    EXPECT_EQ(browser.DragStat.column, 1);
    // The pointer moves 100 pixels to the right with the button held, so the column grows by the
    // same amount, from 100 to 200.
    browser.UpdateDrag({781, 100}, true);
    EXPECT_EQ(browser.Widths[1], 200);
    browser.UpdateDrag({0, 0}, false);
    EXPECT_FALSE(browser.DragStat.Dragging);

    // Read only now, because the column drag widened the window too; the corner handle's place is
    // reckoned from this width.
    const float width = Browser::BrowserRect.width;
    ASSERT_TRUE(browser.Press({700, 25}));  // the title strip
    EXPECT_EQ(browser.DragStat.type, DragType::Window);
    // The pointer moves 50 left and 100 down from where it took the title strip, and the window
    // goes with it: x from 520 to 470, y from 20 to 120.
    browser.UpdateDrag({650, 125}, true);
    EXPECT_EQ(Browser::BrowserRect.x, 470);
    EXPECT_EQ(Browser::BrowserRect.y, 120);
    browser.UpdateDrag({0, 0}, false);
    ASSERT_TRUE(browser.Press({470 + width - 12, 120 + 400 - 12}));  // the corner handle
    EXPECT_EQ(browser.DragStat.type, DragType::WindowScaler);
    // The press was 12 pixels inside the corner; this point is 88 right of the corner and 38 below
    // it. The way between them is 100 by 50, which makes the height 400 + 50 = 450.
    browser.UpdateDrag({470 + width + 88, 120 + 400 + 38}, true);
    EXPECT_EQ(Browser::BrowserRect.width, width + 100);
    EXPECT_EQ(Browser::BrowserRect.height, 450);
    browser.UpdateDrag({0, 0}, false);
    // Press answers whether a drag began. A false answer leaves the press free for others, such as
    // the column's own rows.
    EXPECT_FALSE(browser.Press({470 + 200, 120 + 200}));  // inside a column: no drag
    EXPECT_FALSE(browser.Press({10, 10}));                // outside the window
    // The rectangle outlives this browser, so it is cleared again for whichever test opens the
    // next one.
    Browser::BrowserRect = {};
}

// ---- town layouts -------------------------------------------------------------------------------------

std::string Layout(const std::string& name, int id) {
    // The text of a layout file with four empty lists. The name goes in as it is, without
    // escaping, so callers must pass one without quotes or backslashes.
    return R"({"Name":")" + name + R"(","Data":{"ID":)" + std::to_string(id) +
           R"(,"Width":4000,"Height":2000,"StaticInfo":[],"SkyInfo":[],"AreaInfo":[],"CommonInfo":[]}})";
}

// Every message goes into the editor's log text; an exception writes the whole text to the
// minute's error file under "Logs".
TEST_F(ToolFolder, AnExceptionWritesTheCollectedLogToTheMinutesFile) {
    engine::Node node("Editor");
    auto* editor = node.AddComponent<tools::town::WorldEditControl>();
    // An ordinary message is only collected. The folder for error files is not made until there is
    // an exception to write.
    editor->LogMessageReceived("loaded", "", engine::LogLevel::Info);
    EXPECT_FALSE(fs::exists(root / "Logs"));
    editor->LogMessageReceived("boom", "at the town", engine::LogLevel::Exception);
    const std::vector<std::string> files = FilesIn(root / "Logs");
    ASSERT_EQ(files.size(), 1u);
    // The name holds the current time, so only its form can be checked: the length, the start, and
    // the second underscore at index 12, after the six characters of "error_" and the six digits
    // of the date.
    EXPECT_EQ(files[0].size(), std::string("error_yyMMdd_HHmm.txt").size()) << files[0];
    EXPECT_TRUE(files[0].starts_with("error_") && files[0][12] == '_') << files[0];
    // Each line once: the exception is in the text as it was collected, and nothing follows it.
    EXPECT_EQ(Read(root / "Logs" / files[0]), "loaded\n\n\nboom\nat the town\n\n");
}

// A run of the hierarchy list: from start on, up to and with end.
TEST(TownEditorHierarchy, ARunGoesFromStartToEndInListOrder) {
    engine::Node node("Editor");
    auto* editor = node.AddComponent<tools::town::WorldEditControl>();
    // Four records with the ids 1000 to 1003, so that a returned id tells its place in the list at
    // once.
    WorldObjectInfoList rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back(
            WorldObjectInfo::Create(WorldObjectInfo::Kind::Plain, nullptr, engine::Vec2(0, 0), 1000 + i, false));
    // A record that is valid in itself but is not put into the list, for the two cases where an
    // end of the run cannot be found.
    const auto stray = WorldObjectInfo::Create(WorldObjectInfo::Kind::Plain, nullptr, engine::Vec2(0, 0), 999, false);
    editor->UpdateHierarchylist(&rows);
    struct Case {
        const WorldObjectInfo *start, *end;
        std::vector<int> ids;
    };
    // The start decides whether there is a run at all; the end only stops it. An end that is not
    // met, because it is not listed, therefore lets the run go on to the last row, while a start
    // that is not met gives nothing.
    const Case cases[] = {
        {rows[1].get(), rows[2].get(), {1001, 1002}},
        {rows[2].get(), rows[2].get(), {1002}},
        {rows[2].get(), rows[1].get(), {}},                // end before start
        {rows[1].get(), stray.get(), {1001, 1002, 1003}},  // end not listed: to the list's end
        {stray.get(), rows[3].get(), {}},                  // start not listed
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (const auto& record : editor->GetHierarchyWorldObjectInfo(c.start, c.end))
            ids.push_back(record->objectId());
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(ToolFolder, LayoutSaveWritesNewFilesThenTheCountThenDropsTheSurplus) {
    const fs::path data = root / "WorldData";
    Write(data / "WorldInfo_Normal.bytes", ToolPaths::CountBytes(3));
    for (int n = 1; n <= 3; ++n)
        Write(data / ("world_normal_" + std::to_string(n) + ".txt"), Layout("T" + std::to_string(n), n));
    // Replaces the third file that the loop just wrote. A layout without "Data" is still loaded,
    // with the default id 1001 and the default size of 10240 by 5120, and so takes part in the
    // renumbering below.
    Write(data / "world_normal_3.txt", R"({"Name":"T3"})");  // no "Data"

    WorldLayoutList list;
    const auto loaded = list.Load();
    ASSERT_EQ(list.count(), 3);
    EXPECT_TRUE(loaded.missing.empty());
    EXPECT_EQ(list.entries()[2].data.worldId(), 1001);
    EXPECT_EQ(list.entries()[2].data.worldWidth(), 10240);
    EXPECT_EQ(list.entries()[2].data.worldHeight(), 5120);
    // Loading already makes a copy of the whole folder, before an edit can be saved over it.
    EXPECT_EQ(FilesIn(root / "BackupWorldFile").size(), 1u);  // the folder copied at load

    // Index 1 is T2. With it gone T3 moves from the third place to the second, so the save has to
    // write it under number 2 and drop the file of number 3.
    list.Remove(1);
    const auto saved = list.Save();
    ASSERT_TRUE(saved.saved) << saved.error;
    // The count is four bytes, lowest first. The length is given because three of them are zero,
    // and a string made from the literal alone would end at the first of these.
    EXPECT_EQ(Read(data / "WorldInfo_Normal.bytes"), std::string("\x02\x00\x00\x00", 4));
    EXPECT_NE(Read(data / "world_normal_1.txt").find("\"T1\""), std::string::npos);
    EXPECT_NE(Read(data / "world_normal_2.txt").find("\"T3\""), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "world_normal_3.txt"));
    EXPECT_EQ(FilesIn(data / "Backup").size(), 2u);

    // A second list reads the folder from the start: the count, the numbers and the contents have
    // to agree with one another, not just with the list that wrote them.
    WorldLayoutList again;
    again.Load();
    ASSERT_EQ(again.count(), 2);
    EXPECT_EQ(again.entries()[1].data.worldName(), "T3");
}

TEST_F(ToolFolder, LayoutListThatDidNotLoadWholeIsNeverSaved) {
    const fs::path data = root / "WorldData";
    // The index promises three layouts, but the file of number 2 is left out: a gap in the middle,
    // with a good file after it.
    Write(data / "WorldInfo_Normal.bytes", ToolPaths::CountBytes(3));
    Write(data / "world_normal_1.txt", Layout("One", 1));
    Write(data / "world_normal_3.txt", Layout("Three", 3));
    WorldLayoutList list;
    const auto loaded = list.Load();
    EXPECT_EQ(loaded.indexCount, 3);
    EXPECT_EQ(list.count(), 2);
    ASSERT_EQ(loaded.missing, std::vector<std::string>{"world_normal_2.txt"});
    const auto saved = list.Save();
    EXPECT_FALSE(saved.saved);
    // The refusal has to name the missing file, so that the user knows what to put back before
    // saving again.
    EXPECT_NE(saved.error.find("world_normal_2.txt"), std::string::npos);
    // The list holds two entries, so a save would have written Three as number 2 and dropped
    // number 3. The file is still in its old place.
    EXPECT_NE(Read(data / "world_normal_3.txt").find("Three"), std::string::npos);  // not renumbered
    EXPECT_EQ(Read(data / "WorldInfo_Normal.bytes"), ToolPaths::CountBytes(3));

    // An index that claims far more layouts than there are files loads at once; the numbers
    // past the last file are missing together.
    Write(data / "WorldInfo_Normal.bytes", ToolPaths::CountBytes(2000000000));
    const auto huge = list.Load();
    EXPECT_EQ(huge.indexCount, 2000000000);
    EXPECT_EQ(list.count(), 2);
    // Number 2 is the gap below the last file and is named by itself. From 4 on there are no files
    // at all, and the first of those names stands for the rest instead of two thousand million
    // entries.
    EXPECT_EQ(huge.missing, (std::vector<std::string>{"world_normal_2.txt", "world_normal_4.txt"}));
    EXPECT_FALSE(list.Save().saved);
}

TEST_F(ToolFolder, UnreadableLayoutIsWrittenBackAsItWas) {
    const fs::path data = root / "WorldData";
    // Cut short, and a size past any integer: both are format errors of the file.
    for (const std::string& broken : {std::string("{\"Name\":\"Half\",\"Data\":{\"ID\":"),
                                      std::string("{\"Name\":\"Big\",\"Data\":{\"ID\":1001,\"Width\":"
                                                  "444444444444444444444444}}")}) {
        SCOPED_TRACE(broken);
        Write(data / "WorldInfo_Normal.bytes", ToolPaths::CountBytes(2));
        Write(data / "world_normal_1.txt", broken);
        Write(data / "world_normal_2.txt", Layout("Two", 2));
        WorldLayoutList list;
        const auto loaded = list.Load();
        ASSERT_EQ(list.count(), 2);
        // The damaged file keeps its place in the list as a read-only entry. That is the
        // difference from a missing file: its bytes are known, so nothing would be lost by a save,
        // and the save is allowed.
        EXPECT_TRUE(list.entries()[0].readOnly());
        EXPECT_EQ(loaded.unreadable, std::vector<std::string>{"world_normal_1.txt"});
        // The swap moves the damaged layout from number 1 to number 2. It has to arrive there byte
        // for byte, since it could not be parsed and thus cannot be built again from its fields.
        list.Swap(0, 1);
        ASSERT_TRUE(list.Save().saved);
        EXPECT_EQ(Read(data / "world_normal_2.txt"), broken);
    }
}

TEST_F(ToolFolder, NewLayoutIsNumberedAndSavedWithNullData) {
    WorldLayoutList list;
    // The tool folder is empty here: a load without index and layout files leaves an empty list
    // that may be saved, unlike one with a gap.
    list.Load();
    // Add answers with the index of the new entry, which is 0 in an empty list; the layout's own
    // id is another number and starts at 101.
    EXPECT_EQ(list.Add("0"), 0);
    EXPECT_EQ(list.entries()[0].data.worldId(), 101);
    ASSERT_TRUE(list.Save().saved);
    const auto saved = nlohmann::json::parse(Read(root / "WorldData" / "world_normal_1.txt"));
    EXPECT_EQ(saved["Name"], "0");
    // Nothing has been placed in the new layout, and "Data" is written as an explicit null instead
    // of being left out.
    EXPECT_TRUE(saved["Data"].is_null());
}

TEST_F(ToolFolder, ExpandedLayoutsSavedUnchangedAdoptNothingAndAnEditIsTakenBack) {
    // A copy of the town assets, beside the tool folder: the adopt step writes and removes files
    // there, which must not happen to the assets that the other tests use.
    const fs::path assets = base / "assets";
    fs::create_directories(assets / "towns");
    for (const auto& entry : fs::directory_iterator(fs::path(MABREL_ASSETS) / "towns"))
        fs::copy_file(entry.path(), assets / "towns" / entry.path().filename());
    // Turns the asset towns into the editor's own files under the tool root and answers with how
    // many there were.
    EXPECT_EQ(packer::ExpandTownsForTools(assets, root), 2);
    WorldLayoutList list;
    list.Load();
    ASSERT_EQ(list.count(), 2);
    // The list is saved with no edit in between, so that a difference found by the adopt step
    // could only come from loading and saving.
    ASSERT_TRUE(list.Save().saved);
    packer::AdoptReport unchanged;
    packer::AdoptTownsFromTools(assets, root, unchanged);
    // The front of the list is read only when the check fails, that is, when there is an entry to
    // name.
    EXPECT_TRUE(unchanged.written.empty()) << unchanged.written.front();
    EXPECT_TRUE(unchanged.refused.empty());

    // One edit in one town. The adopt step must find this one and leave the other town's file as
    // it is.
    list.entries()[0].data.set_worldName("Renamed");
    ASSERT_TRUE(list.Save().saved);
    packer::AdoptReport edited;
    packer::AdoptTownsFromTools(assets, root, edited);
    // An edited town comes back as a .txt file, and its .town file is removed so that the town is
    // not there twice. The second town keeps its .town file.
    EXPECT_EQ(edited.written, std::vector<std::string>{"towns/world_normal_1.txt"});
    EXPECT_EQ(edited.removed, std::vector<std::string>{"towns/world_normal_1.town"});
    EXPECT_TRUE(fs::exists(assets / "towns" / "world_normal_2.town"));
}

// ---- quests -------------------------------------------------------------------------------------------

struct Notices {
    // The texts of all notices in the order in which they were shown; nothing clears them between
    // steps of a test.
    std::vector<std::string> texts;
    // What OK would do for the latest notice. A newer notice replaces it, also with an empty
    // function when it has nothing to confirm.
    std::function<void()> pending;
    // The returned function keeps a pointer to this object, so the notices must outlive the book
    // that they are given to.
    tools::quest::NoticeFn Fn() {
        return [this](const std::string& text, std::function<void()> onOK) {
            texts.push_back(text);
            pending = std::move(onOK);
        };
    }
    void OK() {
        // The action is taken out and cleared before it runs. It may show a notice itself, and
        // clearing afterwards would throw that notice's action away.
        auto action = std::move(pending);
        pending = nullptr;
        if (action) action();
    }
    // There has to have been at least one notice; back() of an empty vector is undefined.
    const std::string& last() const { return texts.back(); }
};

// Starts from the editor's own new step, so that fields not named here have the values a step gets
// when it is added by hand.
WorldSubQuestInfoPtr Step(E_SUBQUEST_TYPE type, int x = 0, int y = 0, E_FRIENDS_INDEX friendType = E_FRIENDS_INDEX_1) {
    auto step = WorldEventBook::NewStep();
    step->set_subQuestType(type);
    step->set_xPos(x);
    step->set_yPos(y);
    step->set_friendType(friendType);
    return step;
}

// Builds a quest from its header numbers and then adds the steps in the order given. It does not
// call UpdateId; the tests that adopt such a quest do so themselves.
WorldQuestInfoPtr Quest(const std::string& name, int town, int episode, int order, int questOrder,
                        std::vector<WorldSubQuestInfoPtr> steps = {}) {
    auto quest = std::make_shared<WorldQuestInfo>();
    quest->set_keyName(name);
    quest->set_townId(town);
    quest->set_episode(episode);
    quest->set_episode_order(order);
    quest->set_quest_order(questOrder);
    for (auto& step : steps) quest->AddSubQuest(step);
    return quest;
}

// The quest editor brings a quest runner of its own, beside itself under its parent, and is
// the one editor while it lives.
TEST(QuestEditor, MakesItsQuestRunnerBesideItself) {
    engine::Scene scene("quest");
    engine::Node* root = scene.CreateRoot("Tool");
    engine::Node* panel = root->AddChild("ToolQuestEditor");
    auto* editor = panel->AddComponent<tools::quest::WorldEventEditControl>();
    EXPECT_EQ(tools::quest::WorldEventEditControl::instance(), editor);
    QuestManager* runner = editor->questManager();
    // The pointer is used in the next lines, so a missing runner ends the test here.
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetNode()->Name(), "QuestManager");
    EXPECT_EQ(runner->GetNode()->Parent(), root);
    // Destroying the panel destroys the editor with it, and the editor gives up its place as the
    // one instance. A later test can then make an editor of its own.
    engine::DestroyImmediate(panel);
    EXPECT_EQ(tools::quest::WorldEventEditControl::instance(), nullptr);
}

class QuestFolder : public ToolFolder {
protected:
    fs::path File() const { return root / WorldEventBook::kQuestFile; }
    // Writes the file with the same function that the quests are saved with, so the tests do not
    // depend on a second, handwritten form of it.
    void WriteQuests(const std::vector<WorldQuestInfoPtr>& quests) { Write(File(), XMLUtil::QuestXmlText(quests)); }
    Notices notices;
};

TEST_F(QuestFolder, StepAfterInputEnableBlocksTheSaveAndTheFixedSaveLeavesADatedCopy) {
    WriteQuests({Quest("First", 1, 1, 1, 1, {Step(E_SUBQUEST_TYPE_WAIT_TIME)}), Quest("Second", 1, 1, 1, 2)});
    const std::string original = Read(File());
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    ASSERT_EQ(book.CurTownQuests().size(), 2u);
    book.SelectEvent(0);
    // A reference to the working copy's own list: the steps pushed below are edits of that copy,
    // and neither the stored quest nor the file changes with them.
    auto& steps = book.questInfo()->GetSubQuest();
    steps.push_back(Step(E_SUBQUEST_TYPE_INPUT_ENABLE));
    steps.push_back(Step(E_SUBQUEST_TYPE_DIALOG_SHOW));
    steps.push_back(Step(E_SUBQUEST_TYPE_CAMERA));
    // The steps are now wait, INPUT_ENABLE, dialog and camera. The dialog right after INPUT_ENABLE
    // is let through; the camera at index 3 is the one that is reported.
    EXPECT_EQ(book.CheckCurQuest(), 3);
    EXPECT_FALSE(book.SaveEventDataList(true));
    // The notice counts from one, so index 3 is shown as item 4. Searching backwards from position
    // 0 finds the text only if the notice begins with it.
    EXPECT_EQ(notices.last().rfind("4번 항목이 잘못됐습니다..", 0), 0u) << notices.last();
    EXPECT_EQ(Read(File()), original);
    // Selecting another quest is refused too: the working copy stays.
    book.SelectEvent(1);
    EXPECT_EQ(book.curQuestIndex(), 0);

    steps.pop_back();
    // Without the camera the same list passes, and -1 says that no step is wrong.
    EXPECT_EQ(book.CheckCurQuest(), -1);
    ASSERT_TRUE(book.SaveEventDataList(true));
    EXPECT_EQ(notices.last(), "이벤트 리스트가 저장되었습니다.");
    const auto backups = FilesIn(root / "TableExcel" / "Backup");
    ASSERT_EQ(backups.size(), 1u);
    // The dated copy is of what this save wrote.
    EXPECT_NE(Read(File()), original);
    EXPECT_EQ(Read(root / "TableExcel" / "Backup" / backups[0]), Read(File()));
    WorldEventBook again;
    again.LoadEventDataList();
    ASSERT_EQ(again.CurTownQuests().size(), 2u);
    // The one step from the file and the two left of those added: the save wrote the working copy
    // back into its quest first.
    EXPECT_EQ(again.CurTownQuests()[0]->Length(), 3);
}

// A point of the town goes into the one selected step that keeps a position, cut to whole
// units; a camera step takes the view position, and keeps its own while there is no view.
TEST_F(QuestFolder, ATownPointGoesIntoTheOneSelectedPositionStep) {
    using M = WorldEventBook::Modifier;
    WriteQuests({Quest(
        "First", 1, 1, 1, 1,
        {Step(E_SUBQUEST_TYPE_QUEST_SUMMON), Step(E_SUBQUEST_TYPE_CAMERA, 4, 5), Step(E_SUBQUEST_TYPE_WAIT_TIME)})});
    engine::Scene scene("quest");
    engine::Node* panel = scene.CreateRoot("Tool")->AddChild("ToolQuestEditor");
    auto* editor = panel->AddComponent<tools::quest::WorldEventEditControl>();
    WorldEventBook& book = editor->book();
    book.LoadEventDataList();
    book.SelectEvent(0);
    // Looks the step up anew at each call, in the working copy, because a selection or an edit may
    // have replaced what an earlier reference pointed to.
    auto position = [&](int i) {
        const auto& step = *book.questInfo()->GetSubQuest()[i];
        return std::pair(step.xPos(), step.yPos());
    };
    book.OnSelectAction(0, M::None);
    // The fraction is dropped towards zero: 12.7 gives 12, and -30.2 gives -30, not -31 as
    // rounding down would.
    editor->SetPositionOnMouse(engine::Vec3(12.7f, -30.2f, 0));
    EXPECT_EQ(position(0), std::pair(12, -30));
    book.OnSelectAction(2, M::Control);  // two selected: nothing is stored
    editor->SetPositionOnMouse(engine::Vec3(1, 1, 0));
    EXPECT_EQ(position(0), std::pair(12, -30));
    book.OnSelectAction(1, M::None);
    editor->SetPositionOnMouse(engine::Vec3(7, 7, 0));
    // The editor has no town view in this test, so there is no view position to take. The camera
    // step keeps 4, 5 and does not fall back to the point that was clicked.
    EXPECT_EQ(position(1), std::pair(4, 5));
    // Here the book gets both: the point 7, 7 and the view position 30, 40. A camera step stores
    // the second pair.
    book.SetPositionOnMouse(7, 7, 30, 40);
    EXPECT_EQ(position(1), std::pair(30, 40));
    book.OnSelectAction(2, M::None);
    book.SetPositionOnMouse(7, 7, 30, 40);
    // A wait step keeps no position, so the point is dropped although the step is the only one
    // selected.
    EXPECT_EQ(position(2), std::pair(0, 0));
    engine::DestroyImmediate(panel);
}

TEST_F(QuestFolder, WorkingCopyIsRowDataOfItsOwnUntilWrittenBack) {
    WriteQuests({Quest("First", 1, 1, 1, 1, {Step(E_SUBQUEST_TYPE_WAIT_TIME), Step(E_SUBQUEST_TYPE_CAMERA, 4, 5)})});
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    int resets = 0;
    book.onStepsReset = [&resets] { ++resets; };
    book.SelectEvent(0);
    EXPECT_EQ(resets, 1);
    // Holds the stored quest by a shared pointer, so that it can still be examined after the book
    // has put another object in its place.
    const WorldQuestInfoPtr stored = book.CurTownQuests()[0];
    ASSERT_NE(book.questInfo(), stored.get());
    EXPECT_EQ(book.GetQuestData().at("keyname"), "First");
    // The copy's steps are new objects: changing them leaves the stored quest alone.
    ASSERT_EQ(book.GetSubQuestData().size(), 2u);
    EXPECT_NE(book.questInfo()->GetSubQuest()[0], stored->GetSubQuest()[0]);
    auto steps = book.GetSubQuestData();
    steps.pop_back();
    // The shortened list goes to the working copy alone: the stored quest still has two steps, the
    // copy has one.
    book.SetSubQuestData(steps);
    EXPECT_EQ(stored->Length(), 2);
    EXPECT_EQ(book.questInfo()->Length(), 1);
    // Written back as a quest of its own, built from the copy's row data.
    book.SaveCurQuest();
    const WorldQuestInfoPtr written = book.CurTownQuests()[0];
    // Writing back makes a third object instead of storing the working copy itself. Otherwise the
    // next edit of the copy would change the stored quest at once, without being written back.
    EXPECT_NE(written.get(), book.questInfo());
    EXPECT_EQ(written->Length(), 1);
    EXPECT_NE(written->GetSubQuest()[0], book.questInfo()->GetSubQuest()[0]);
    // The objects differ, but their row data must be equal, which shows that nothing was lost on
    // the way through it.
    EXPECT_EQ(written->GetData(), book.questInfo()->GetData());

    // A new quest's working copy comes from its header alone, and the step list starts over.
    book.OnNewEventButtonClicked();
    // The counter runs over the whole test: one call from the first selection and two more since
    // then.
    EXPECT_EQ(resets, 3);
    ASSERT_NE(book.questInfo(), nullptr);
    EXPECT_EQ(book.questInfo()->Length(), 0);
    EXPECT_EQ(book.GetQuestData().at("keyname"), "New Quest");
    // Taking the quest away is allowed. Both row-data getters then answer with empty containers,
    // so callers need no check of their own.
    book.SetQuestData(nullptr);
    EXPECT_EQ(book.questInfo(), nullptr);
    EXPECT_TRUE(book.GetQuestData().empty());
    EXPECT_TRUE(book.GetSubQuestData().empty());
}

TEST_F(QuestFolder, UnreadableFileIsNeverOverwritten) {
    for (const std::string& broken : {std::string("<Quests><Quest id=\"1\""), std::string("not xml at all"),
                                      std::string("<Quests><Quest id=\"1000001\" keyname=\"A\" friend_id=\"1\" "
                                                  "episode=\"0\" episode_order=\"0\" quest_order=\"1\" "
                                                  "balloon_id=\"0\" pre_quest=\"0\"><E_SUBQUEST_TYPE_NOSUCH "
                                                  "wait=\"1\"/></Quest></Quests>"),
                                      // A friend by a number that is no friend's.
                                      std::string("<Quests><Quest id=\"1000001\" keyname=\"A\" friend_id=\"1\" "
                                                  "episode=\"0\" episode_order=\"0\" quest_order=\"1\" "
                                                  "balloon_id=\"0\" pre_quest=\"0\"><E_SUBQUEST_TYPE_QUEST_ACTION "
                                                  "opt1=\"120\" opt2=\"E_WORLDPLAYER_STATE_HAPPY/"
                                                  "E_WORLD_PLAYER_FLIP_LEFT\" wait=\"1\"/></Quest></Quests>")}) {
        SCOPED_TRACE(broken);
        Write(File(), broken);
        WorldEventBook book(notices.Fn());
        book.LoadEventDataList();
        // The first two texts are not well-formed XML. The other two are, but hold a step type
        // with no such name and a friend number that stands for no friend; each of the four fails
        // the load as a whole.
        EXPECT_TRUE(book.loadFailed());
        // Adds a quest after the failed load, so that the book has something to save. The save
        // must still be refused, since it would replace the file with this one quest.
        book.OnNewEventButtonClicked();
        EXPECT_FALSE(book.SaveEventDataList(true));
        EXPECT_NE(notices.last().find("quest_data_xml.xml"), std::string::npos);
        EXPECT_EQ(Read(File()), broken);
    }
    // A friend by the number of one reads as that friend; a table row's type number that is no
    // step type reads as none.
    const auto quests = XMLUtil::LoadQuestXMLData(
        "<Quests><Quest id=\"1000001\" keyname=\"A\"><E_SUBQUEST_TYPE_QUEST_EXIT opt1=\"2\" wait=\"1\"/>"
        "</Quest></Quests>");
    ASSERT_EQ(quests.size(), 1u);
    ASSERT_EQ(quests[0]->Length(), 1);
    // Here opt1 holds the plain number 2 instead of a friend's name, and it is read as friend 2.
    // The number 120 in the file above has no such friend, which made that load fail.
    EXPECT_EQ(quests[0]->GetSubQuest()[0]->friendType(), E_FRIENDS_INDEX_2);
    WorldSubQuestInfo row;
    row.SetData({{"type", "100"}});
    EXPECT_EQ(row.subQuestType(), E_SUBQUEST_TYPE_NONE);

    // The next load of a good file works again.
    WriteQuests({Quest("A", 1, 0, 0, 1)});
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    // The failure belongs to a load and not to the file's path: once the text is good, a new book
    // loads it and may save over it.
    EXPECT_FALSE(book.loadFailed());
    EXPECT_TRUE(book.SaveEventDataList(true));
}

TEST_F(QuestFolder, QuestsOfTownsWithoutAListSurviveASave) {
    // Of these towns only 3 has a list in the editor. Quests of 0 and 19 cannot be reached there,
    // and a save that went by the lists alone would drop them.
    WriteQuests({Quest("Zero", 0, 0, 0, 1), Quest("Three", 3, 1, 1, 1), Quest("Nineteen", 19, 1, 1, 1)});
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    EXPECT_EQ(book.questTotalCount(), 3);
    ASSERT_TRUE(book.SaveEventDataList(false));
    WorldEventBook again;
    again.LoadEventDataList();
    std::vector<std::string> names;
    for (const auto& quest : again.AllQuests()) names.push_back(quest->keyName());
    // The save writes the quests of listed towns first and the others after them, in the order
    // they had: Zero came before Nineteen and still does.
    EXPECT_EQ(names, (std::vector<std::string>{"Three", "Zero", "Nineteen"}));
}

// A load opens at the smallest town of its quests; a town 0 counts only as the first quest's,
// and then the editor opens at town 1.
TEST_F(QuestFolder, ALoadOpensAtTheSmallestTownAndATownZeroCountsOnlyFirst) {
    struct Case {
        std::vector<int> towns;
        int shown;
    };
    // In 3, 0, 2 the zero is not first and is passed over, so the smallest is 2. In 0, 3 it is
    // first, and the editor opens at 1 although no quest is there. With no quests at all it is 1
    // as well.
    for (const Case& c :
         {Case{{3, 5}, 3}, Case{{0, 3}, 1}, Case{{3, 0, 2}, 2}, Case{{19, 5}, 5}, Case{{19}, 19}, Case{{}, 1}}) {
        std::vector<WorldQuestInfoPtr> quests;
        for (size_t i = 0; i < c.towns.size(); ++i)
            quests.push_back(Quest("Q" + std::to_string(i), c.towns[i], 1, 1, static_cast<int>(i) + 1));
        WriteQuests(quests);
        WorldEventBook book(notices.Fn());
        book.LoadEventDataList();
        EXPECT_EQ(book.curTownIndex(), c.shown) << ::testing::PrintToString(c.towns);
        EXPECT_EQ(book.questTotalCount(), static_cast<int>(c.towns.size()));
    }
}

TEST_F(QuestFolder, RepeatedIdsBlockTheSaveZeroIncluded) {
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    // A new quest has zero in all its header numbers, so its id is 0. That is a real id, and
    // "nothing repeated" therefore has to be -1.
    book.OnNewEventButtonClicked();
    EXPECT_EQ(book.CheckQuestId(), -1);
    book.OnNewEventButtonClicked();  // a second quest of town 0, all zero
    EXPECT_EQ(book.CheckQuestId(), 0);
    EXPECT_FALSE(book.SaveEventDataList(true));
    EXPECT_EQ(notices.last(), "퀘스트 아이디가 겹칩니다.\n0");
    // The check comes before the writing: a refused first save does not even leave an empty file.
    EXPECT_FALSE(fs::exists(File()));

    book.SetQuestFriendID(0, 1);
    book.SetQuestEpisode(0, 2);
    book.SetQuestEpisodeOrder(0, 3);
    book.SetQuestQuestOrder(0, 4);
    book.SetQuestFriendID(1, 1);
    book.SetQuestEpisode(1, 2);
    book.SetQuestEpisodeOrder(1, 3);
    book.SetQuestQuestOrder(1, 4);
    // The four numbers take two digits each, in the order friend, episode, episode order and quest
    // order: 1, 2, 3, 4 give 1 02 03 04 00. Changing the last of them in one quest is enough to
    // tell the two apart.
    EXPECT_EQ(book.CheckQuestId(), 102030400LL);
    book.SetQuestQuestOrder(1, 5);
    EXPECT_EQ(book.CheckQuestId(), -1);
    EXPECT_TRUE(book.SaveEventDataList(true));
}

TEST_F(QuestFolder, ConfirmationsActOnWhatTheyWereAskedAbout) {
    WriteQuests({Quest("A", 2, 0, 0, 1), Quest("B", 2, 0, 0, 2), Quest("C", 2, 0, 0, 3)});
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    // Only asks; the quest goes when OK is pressed. What is remembered has to be the quest and not
    // its index, because the list can change in between.
    book.DeleteEvent(1);                 // B
    book.ChangeQuestListPosition(0, 1);  // B moves to the top meanwhile
    // The order is B, A, C by now. Deleting by the old index 1 would take A; the question was
    // about B, and B is what goes.
    notices.OK();
    std::vector<std::string> names;
    for (const auto& quest : book.CurTownQuests()) names.push_back(quest->keyName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));

    // A town change meanwhile makes OK do nothing.
    book.DeleteEvent(0);
    // The list shown is now that of town 5, and OK must not delete from it. Going back to town 2
    // below shows that its two quests are also still there.
    book.OnSubmitTown("5");
    notices.OK();
    book.OnSubmitTown("2");
    EXPECT_EQ(book.CurTownQuests().size(), 2u);

    // The working copy follows its quest when one above it goes.
    book.SelectEvent(1);  // C
    // An unsaved step marks the working copy, so that the test can tell which quest it is written
    // back to.
    book.questInfo()->AddSubQuest(Step(E_SUBQUEST_TYPE_BUILD));
    book.DeleteEvent(0);
    notices.OK();
    // A stood above C, so C moves from index 1 to 0. Had the index stayed at 1, the write-back
    // below would have no quest to go to.
    EXPECT_EQ(book.curQuestIndex(), 0);
    book.SaveCurQuest();
    ASSERT_EQ(book.CurTownQuests().size(), 1u);
    EXPECT_EQ(book.CurTownQuests()[0]->keyName(), "C");
    EXPECT_EQ(book.CurTownQuests()[0]->Length(), 1);
}

TEST_F(QuestFolder, StepSelectionMovesCopiesAndPastes) {
    using M = WorldEventBook::Modifier;
    std::vector<WorldSubQuestInfoPtr> steps;
    // Each step's x is its starting index, so that a list of x values shows where each step has
    // gone.
    for (int i = 0; i < 6; ++i) steps.push_back(Step(E_SUBQUEST_TYPE_CAMERA, i));
    WriteQuests({Quest("A", 1, 0, 0, 1, steps)});
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    book.SelectEvent(0);
    auto xs = [&] {
        std::vector<int> out;
        for (const auto& step : book.questInfo()->GetSubQuest()) out.push_back(step->xPos());
        return out;
    };

    book.OnSelectAction(3, M::None);
    book.OnSelectAction(1, M::Shift);  // not above the largest: nothing
    EXPECT_EQ(book.lstSelectedSubQuestIndex(), std::vector<int>{3});
    // Shift goes from the largest selected index up to the clicked one: 3 is selected, 5 is
    // clicked, and 4 comes along. The indices are kept largest first.
    book.OnSelectAction(5, M::Shift);
    EXPECT_EQ(book.lstSelectedSubQuestIndex(), (std::vector<int>{5, 4, 3}));

    book.OnSelectAction(1, M::None);
    book.OnSelectAction(4, M::Control);
    book.MoveUp();
    EXPECT_EQ(xs(), (std::vector<int>{1, 4, 0, 2, 3, 5}));
    EXPECT_EQ(book.lstSelectedSubQuestIndex(), (std::vector<int>{3, 0}));
    book.OnSelectAction(0, M::None);
    // The first row has nothing above it, so the move is turned down with a notice.
    book.MoveUp();
    EXPECT_EQ(notices.last(), "더 이상 이동할 수 없습니다.");

    // Copy rows 3 and 1 (clicked in that order), paste before row 5.
    book.OnSelectAction(2, M::None);
    book.OnSelectAction(0, M::Control);
    book.Copy();
    EXPECT_EQ(notices.last(), "2개의 항목을 복사했습니다.");
    book.OnSelectAction(4, M::None);
    book.Paste();
    // Pasting asks first, and the steps go in on OK. They come in the order of the document, 1
    // then 0, although the row with 0 was clicked first, and stand before the selected row with 3.
    notices.OK();
    EXPECT_EQ(xs(), (std::vector<int>{1, 4, 0, 2, 1, 0, 3, 5}));
    // Pasting with nothing selected appends, in document order, steps of their own.
    book.Paste();
    notices.OK();
    EXPECT_EQ(xs(), (std::vector<int>{1, 4, 0, 2, 1, 0, 3, 5, 1, 0}));
    const auto& all = book.questInfo()->GetSubQuest();
    // Rows 4 and 8 both come from the same copied step. They must be separate objects, or an edit
    // of one would change the other too.
    EXPECT_NE(all[4], all[8]);

    book.OnSelectAction(0, M::None);
    book.OnSelectAction(1, M::Control);
    book.Insert();
    // Inserting needs one place, and two rows are selected, so it is refused. Removing takes any
    // number: 10 steps less the two selected leave 8.
    EXPECT_EQ(notices.last(), "항목을 하나만 선택해주세요.");
    book.Remove();
    notices.OK();
    EXPECT_EQ(book.questInfo()->Length(), 8);
}

TEST_F(QuestFolder, WalkingTimesFollowTheDistance) {
    auto quest = [](int distance) {
        // The distance also serves as the quest order, which gives the two quests different ids.
        // Friend 2's move stands between the steps of friend 1 to show that each friend's way is
        // measured from that friend's own last step.
        return Quest(
            "M", 1, 0, 0, distance,
            {Step(E_SUBQUEST_TYPE_QUEST_SUMMON, 0, 0), Step(E_SUBQUEST_TYPE_QUEST_MOVE, 0, 0, E_FRIENDS_INDEX_2),
             Step(E_SUBQUEST_TYPE_QUEST_MOVE, distance, 0)});
    };
    WriteQuests({quest(140), quest(105)});
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    book.SetAllMoveTimeDefault();
    // Friend 1 goes from 0 to the given distance at 70 units a second: 140 / 70 = 2 seconds, and
    // 105 / 70 = 1.5.
    EXPECT_FLOAT_EQ(book.CurTownQuests()[0]->GetSubQuest()[2]->duration(), 2.0f);
    EXPECT_FLOAT_EQ(book.CurTownQuests()[1]->GetSubQuest()[2]->duration(), 1.5f);
    EXPECT_FLOAT_EQ(book.CurTownQuests()[0]->GetSubQuest()[1]->duration(), 0.0f);  // no earlier step of friend 2

    book.SelectEvent(1);
    book.OnSelectAction(2, WorldEventBook::Modifier::None);
    // Does the same for the one selected step, in the working copy. It already has 1.5 from the
    // run over all quests and must come out the same.
    book.CheckMoveTime();
    EXPECT_FLOAT_EQ(book.questInfo()->GetSubQuest()[2]->duration(), 1.5f);
    book.OnSelectAction(1, WorldEventBook::Modifier::None);
    book.CheckMoveTime();
    // Friend 2 has no earlier step to measure from. The single check then sets 1 second, where the
    // run over all quests left the 0 as it was.
    EXPECT_FLOAT_EQ(book.questInfo()->GetSubQuest()[1]->duration(), 1.0f);
}

TEST_F(QuestFolder, BatchMoveNeedsANamedTown) {
    WriteQuests({Quest("A", 2, 0, 0, 1, {Step(E_SUBQUEST_TYPE_CAMERA, 1, 1), Step(E_SUBQUEST_TYPE_BUILD, 1, 1)}),
                 Quest("B", 1, 0, 0, 1, {Step(E_SUBQUEST_TYPE_CAMERA, 1, 1)})});
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    // The load opens at town 1 by itself. Nobody has submitted a town yet, so the move below is
    // turned down with the request to choose one.
    EXPECT_EQ(book.curTownIndex(), 1);
    book.OnButtonMove(10, -5);
    EXPECT_EQ(notices.last(), "마을을 선택해주세요.");
    book.OnSubmitTown("2");
    // Selecting the quest makes a working copy before the move, so the test can check that the
    // copy and the stored quest are both moved.
    book.SelectEvent(0);
    book.OnButtonMove(10, -5);
    notices.OK();
    // The offset is added to the step's own position: 1 + 10 = 11 and 1 - 5 = -4.
    EXPECT_EQ(book.questInfo()->GetSubQuest()[0]->xPos(), 11);
    EXPECT_EQ(book.questInfo()->GetSubQuest()[0]->yPos(), -4);
    // The step was made with x 1, but the quest file keeps no position for a build, so it was
    // loaded as 0, and the move left it there.
    EXPECT_EQ(book.questInfo()->GetSubQuest()[1]->xPos(), 0);  // a build has no position to move
    EXPECT_EQ(book.CurTownQuests()[0]->GetSubQuest()[0]->xPos(), 11);
}

TEST_F(QuestFolder, TablesExpandToAFileTheEditorSavesUnchanged) {
    const int quests = tools::quest::ExpandQuestsForTools(MABREL_ASSETS, root);
    // A lower bound is enough: it guards against an expansion that finds almost nothing, with
    // which the comparisons below would agree too easily.
    EXPECT_GT(quests, 100);
    const std::string expanded = Read(File());
    WorldEventBook book(notices.Fn());
    book.LoadEventDataList();
    EXPECT_FALSE(book.loadFailed());
    EXPECT_EQ(book.questTotalCount(), quests);
    ASSERT_TRUE(book.SaveEventDataList(false));
    // Same quests, same steps: only the order may differ, towns without a list going last.
    std::multiset<std::string> before, after;
    // Each quest is turned into a text of its own. Comparing these as multisets ignores the order
    // of the quests but still notices one that is lost, doubled or changed.
    for (const auto& q : XMLUtil::LoadQuestXMLData(expanded)) before.insert(XMLUtil::QuestXmlText({q}));
    for (const auto& q : XMLUtil::LoadQuestXMLData(Read(File()))) after.insert(XMLUtil::QuestXmlText({q}));
    EXPECT_EQ(before, after);
}

// ---- the adopt step -----------------------------------------------------------------------------------

// The lines of `after` that `before` does not hold, in order.
std::vector<std::string> NewLines(const std::string& before, const std::string& after) {
    // A multiset counts repeated lines: each line of the second text uses up one equal line of the
    // first. A line that is there once before and twice after is thus reported once. Called with
    // the texts swapped, it gives the lines that went.
    std::multiset<std::string> old;
    std::istringstream in(before), out(after);
    for (std::string line; std::getline(in, line);) old.insert(line);
    std::vector<std::string> added;
    for (std::string line; std::getline(out, line);)
        if (auto it = old.find(line); it != old.end())
            old.erase(it);
        else
            added.push_back(line);
    return added;
}

TEST_F(QuestFolder, SavedUnchangedQuestsAdoptNothingAndAnEditRewritesOnlyItsQuest) {
    const fs::path assets = base / "assets";
    fs::create_directories(assets / "tables");
    for (const char* table : {"quest_data.csv", "quest_sub_data.csv"})
        fs::copy_file(fs::path(MABREL_ASSETS) / "tables" / table, assets / "tables" / table);
    const std::string quests = Read(assets / "tables" / "quest_data.csv");
    const std::string steps = Read(assets / "tables" / "quest_sub_data.csv");
    tools::quest::ExpandQuestsForTools(assets, root);
    {
        // The book lives only in this block, so the adopt step works from the saved file with no
        // editor still open on it.
        WorldEventBook book(notices.Fn());
        book.LoadEventDataList();
        ASSERT_TRUE(book.SaveEventDataList(false));
    }
    auto report = tools::quest::AdoptQuestsFromTools(assets, root);
    EXPECT_TRUE(report.changed.empty());
    EXPECT_TRUE(report.refused.empty());
    // Not only the report but the tables' bytes are compared: an adopt without changes must not
    // even write the same rows in another form.
    EXPECT_EQ(Read(assets / "tables" / "quest_data.csv"), quests);
    EXPECT_EQ(Read(assets / "tables" / "quest_sub_data.csv"), steps);

    // One more step at the end of town1_start: its last row points on to one new row.
    auto loaded = XMLUtil::LoadQuestXMLData(Read(File()));
    auto quest = std::find_if(loaded.begin(), loaded.end(), [](auto& q) { return q->keyName() == "town1_start"; });
    ASSERT_NE(quest, loaded.end());
    // Taken before the new step is added, so it is the number of the old last row; the new row
    // gets length + 1.
    const int length = (*quest)->Length();
    (*quest)->AddSubQuest(Step(E_SUBQUEST_TYPE_WAIT_TIME));
    Write(File(), XMLUtil::QuestXmlText(loaded));
    report = tools::quest::AdoptQuestsFromTools(assets, root);
    EXPECT_EQ(report.changed, std::vector<std::string>{"town1_start"});
    // The quest's own row names only the first step, and that has not changed, so the quest table
    // stays as it was.
    EXPECT_EQ(Read(assets / "tables" / "quest_data.csv"), quests);
    const std::string adopted = Read(assets / "tables" / "quest_sub_data.csv");
    const auto added = NewLines(steps, adopted);
    // Two lines are new: the old last row, whose next key was empty and now names the new one, and
    // the new row itself.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_TRUE(added[0].starts_with(fmt::format("{},t1_start_{},{},", length, length, length))) << added[0];
    EXPECT_TRUE(added[0].ends_with(fmt::format(",t1_start_{}", length + 1))) << added[0];
    EXPECT_NE(added[1].find(fmt::format(",t1_start_{},{},0,", length + 1, length + 1)), std::string::npos) << added[1];
    // With the texts swapped this counts the lines that the adopted table lacks. One line means
    // that no other quest's rows were touched.
    EXPECT_EQ(NewLines(adopted, steps).size(), 1u);  // only the old last row went
    // The adopted tables make the file that was adopted.
    std::multiset<std::string> edited, remade;
    for (const auto& q : loaded) edited.insert(XMLUtil::QuestXmlText({q}));
    for (const auto& q : XMLUtil::LoadQuestXMLData(tools::quest::QuestXmlFromTables(quests, adopted)))
        remade.insert(XMLUtil::QuestXmlText({q}));
    EXPECT_EQ(edited, remade);
}

TEST(QuestAdopt, ChainsKeepTheirKeysNewQuestsGetRowsAndDroppedQuestsLoseThem) {
    // Two small tables: quest a with the chain a_01 to a_02, and quest b with b_01 alone. The text
    // v in a_01 and the quest type 2 are there to show which cells survive an adopt.
    const tools::quest::QuestTables tables{
        "id:INTEGER KEY,keyname:TEXT,description:TEXT,quest_type:INTEGER,start_subquest:TEXT,pre_quest:INTEGER,"
        "friend_id:INTEGER,episode:INTEGER,episode_order:INTEGER,quest_order:INTEGER,balloon_id:INTEGER\n"
        "1000001,a,First,2,a_01,0,1,0,0,1,0\n"
        "1000002,b,Second,0,b_01,0,1,0,0,2,0\n",
        "id:INTEGER KEY,keyname:TEXT,idx:INTEGER,type:INTEGER,value:TEXT,opt1:TEXT,opt2:TEXT,opt3:TEXT,opt4:TEXT,"
        "wait:INTEGER,next_sub_quest:TEXT\n"
        "1,a_01,1,0,v,,,,1.0,1,a_02\n"
        "2,a_02,2,0,,,,,2,0,\n"
        "3,b_01,1,0,,,,,1,0,\n"};
    // Sets the step through row data, as a loaded table would. The seconds are kept in opt4.
    auto wait = [](const char* seconds) {
        auto step = std::make_shared<WorldSubQuestInfo>();
        QuestDataMap map{{"type", "0"}, {"opt4", seconds}, {"wait", "0"}};
        step->SetData(map);
        return step;
    };
    auto a = Quest("a", 1, 0, 0, 1, {wait("3")});  // one step fewer, the first one changed
    // The id has to be worked out from the header before the quest is written: town 1 and quest
    // order 1 give 1000001, and c in town 2 gets 2000001.
    a->UpdateId();
    auto c = Quest("c", 2, 0, 0, 1, {wait("1"), wait("2")});
    c->UpdateId();
    tools::quest::QuestAdoptReport report;
    auto adopted = tools::quest::AdoptQuests(tables, XMLUtil::QuestXmlText({a, c}), &report);
    // Quest b is not in the edited file, and that means it was deleted. It is reported after the
    // quests that the file does hold.
    EXPECT_EQ(report.changed, (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_TRUE(report.refused.empty());
    // The header line is cut off before comparing. The row of a keeps its description and type; c,
    // new to the table, starts with an empty description and type 0.
    EXPECT_EQ(adopted.questCsv.substr(adopted.questCsv.find('\n') + 1),
              "1000001,a,First,2,a_01,0,1,0,0,1,0\n"
              "2000001,c,,0,c_01,0,2,0,0,1,0\n");
    // The row a_01 keeps its id, key and value v, takes the new seconds, and no longer points on,
    // since a_02 is gone. The rows of c get the ids 4 and 5, after the largest old id 3, although
    // 2 and 3 have become free.
    EXPECT_EQ(adopted.subQuestCsv.substr(adopted.subQuestCsv.find('\n') + 1),
              "1,a_01,1,0,v,,,,3,0,\n"
              "4,c_01,1,0,,,,,1,0,c_02\n"
              "5,c_02,2,0,,,,,2,0,\n");

    // A text the plain tables cannot hold is refused, and its quest's rows stay.
    auto comma = Quest("a", 1, 0, 0, 1, {wait("3")});
    comma->UpdateId();
    comma->GetSubQuest()[0]->SetData({{"type", "17"}, {"opt1", "x,y"}, {"opt2", "1"}, {"wait", "1"}});
    report = {};
    adopted = tools::quest::AdoptQuests(tables, XMLUtil::QuestXmlText({comma}), &report);
    ASSERT_EQ(report.refused.size(), 1u);
    // The refused quest keeps its old row to the letter, with 1.0 and the link to a_02: a quest is
    // adopted whole or not at all.
    EXPECT_NE(adopted.subQuestCsv.find("1,a_01,1,0,v,,,,1.0,1,a_02\n"), std::string::npos);
}

// A step row's type menu: another type resets the step before the type's own starting
// values (a bridge turned into an action and back has friend NONE again, an action's friend
// is 1 whatever the bridge had); the step's own type changes nothing. The facing button swaps
// left and right and turns the current facing right; the friend and screen menus follow the type.
TEST(QuestStepRows, ChoosingATypeResetsTheStepAndTheMenusFollowIt) {
    using tools::quest::WorldEventActionListItem;
    WorldSubQuestInfo step;
    step.set_subQuestType(E_SUBQUEST_TYPE_BRIDGE);
    step.set_friendType(E_FRIENDS_INDEX_NONE);
    // A marker text: as long as it is there, the step has not been reset.
    step.set_talkId("kept?");
    step.set_flip(E_WORLD_PLAYER_FLIP_RIGHT);
    step.set_depth(150);
    WorldEventActionListItem::ChooseType(step, E_SUBQUEST_TYPE_BRIDGE);
    EXPECT_EQ(step.talkId(), "kept?");  // the same type: nothing
    EXPECT_EQ(step.depth(), 150);
    WorldEventActionListItem::ChooseType(step, E_SUBQUEST_TYPE_QUEST_ACTION);
    EXPECT_EQ(step.subQuestType(), E_SUBQUEST_TYPE_QUEST_ACTION);
    // A bridge has friend NONE, which an action cannot use, so the type's starting values put
    // friend 1 there. Depth 200 and 2 seconds below come from the same place, not from the
    // bridge's 150.
    EXPECT_EQ(step.friendType(), E_FRIENDS_INDEX_1);
    EXPECT_EQ(step.talkId(), "");
    EXPECT_EQ(step.depth(), 200);
    EXPECT_EQ(step.duration(), 2.0f);
    EXPECT_EQ(step.flip(), E_WORLD_PLAYER_FLIP_RIGHT);  // the facing stays
    WorldEventActionListItem::ChooseType(step, E_SUBQUEST_TYPE_BRIDGE);
    // Going back does not bring the old values back: the step is reset again and gets a bridge's
    // own starting values.
    EXPECT_EQ(step.friendType(), E_FRIENDS_INDEX_NONE);
    EXPECT_EQ(step.duration(), 0.0f);
    WorldEventActionListItem::ChooseType(step, E_SUBQUEST_TYPE_FADEIN);
    EXPECT_EQ(step.duration(), 1.0f);
    EXPECT_FLOAT_EQ(step.scale(), 1.3f);

    struct Turn {
        E_WORLD_PLAYER_FLIP from, to;
    };
    for (const Turn t : {Turn{E_WORLD_PLAYER_FLIP_LEFT, E_WORLD_PLAYER_FLIP_RIGHT},
                         Turn{E_WORLD_PLAYER_FLIP_RIGHT, E_WORLD_PLAYER_FLIP_LEFT},
                         Turn{E_WORLD_PLAYER_FLIP_CURRENT, E_WORLD_PLAYER_FLIP_RIGHT}})
        EXPECT_EQ(WorldEventActionListItem::Turned(t.from), t.to);

    const auto bridge = WorldEventActionListItem::FriendMenu(E_SUBQUEST_TYPE_BRIDGE);
    // NONE and the five friends. A summon's menu begins at friend 1 instead, and a camera, which
    // concerns no friend, has no menu entries.
    ASSERT_EQ(bridge.size(), 6u);
    EXPECT_EQ(bridge.front(), "E_FRIENDS_INDEX_NONE");
    EXPECT_EQ(bridge.back(), "E_FRIENDS_INDEX_5");
    EXPECT_EQ(WorldEventActionListItem::FriendMenu(E_SUBQUEST_TYPE_QUEST_SUMMON).front(), "E_FRIENDS_INDEX_1");
    EXPECT_TRUE(WorldEventActionListItem::FriendMenu(E_SUBQUEST_TYPE_CAMERA).empty());
    EXPECT_EQ(WorldEventActionListItem::ScreenNameMenu(E_SUBQUEST_TYPE_CLOSE_UI),
              (std::vector<std::string>{"UI_GemStore"}));
    EXPECT_EQ(WorldEventActionListItem::ScreenNameMenu(E_SUBQUEST_TYPE_QUEST_EXIT).size(), 8u);
    EXPECT_TRUE(WorldEventActionListItem::ScreenNameMenu(E_SUBQUEST_TYPE_BUILD).empty());
}

// A row's inputs write into its step: the group id stores any text (0 for what is no number),
// the depth only a number, clamped in the step while the field keeps what was typed.
TEST(QuestStepRows, InputsStoreIntoTheStepAsTheirFormsAllow) {
    using tools::quest::WorldEventActionListItem;
    engine::Node root("Row");
    // The row looks its fields up by the names of their nodes, so the nodes have to be made, under
    // these names, before Wire is called.
    auto input = [&](const char* name) { return root.AddChild(name)->AddComponent<engine::UIInput>(); };
    engine::UIInput* group = input("Input_GroupId");
    engine::UIInput* depth = input("Input_Depth");
    engine::UIInput* build = input("Input_BuildId");
    auto* row = root.AddComponent<WorldEventActionListItem>();
    row->Wire(nullptr);
    auto step = Step(E_SUBQUEST_TYPE_QUEST_MOVE);
    row->SetInfo(0, step);
    EXPECT_EQ(step->depth(), 60);  // shown once: a new step's depth 0 is clamped
    // Does what typing a text and confirming it does; the row stores the value in its step on the
    // submit.
    auto submit = [](engine::UIInput* field, const char* text) {
        field->SetValue(text, false);
        field->Submit();
    };
    submit(group, "7");
    EXPECT_EQ(step->groupId(), 7);
    submit(group, "seven");
    EXPECT_EQ(step->groupId(), 0);
    EXPECT_EQ(group->Value(), "");  // 0 shows the placeholder
    submit(depth, "500");
    // The step gets the clamped 300, while the field keeps the typed 500 until UpdateEventInfo
    // writes the step's values back into it at the end.
    EXPECT_EQ(step->depth(), 300);
    EXPECT_EQ(depth->Value(), "500");
    submit(depth, "deep");
    EXPECT_EQ(step->depth(), 300);
    submit(build, "12");
    submit(build, "x12");
    // "x12" is no number, and the build id keeps the 12 from before. The group id, in the same
    // case, became 0.
    EXPECT_EQ(step->buildId(), 12);
    row->UpdateEventInfo();
    EXPECT_EQ(depth->Value(), "300");
}

// A row shows its step through its properties: the type's groups and no other, names cut to
// their last word, values clamped into the step, marks for the flags, placeholders for empty
// values, and red for ids that name nothing; a row without a step shows its defaults.
TEST(QuestStepRows, ARowShowsItsStepThroughItsProperties) {
    using tools::quest::WorldEventActionListItem;
    engine::Node root("Row");
    auto group = [&](const char* name) { return root.AddChild(name); };
    auto input = [&](engine::Node* under, const char* name) {
        engine::Node* node = under->AddChild(name);
        auto* field = node->AddComponent<engine::UIInput>();
        // The field needs a label of its own, since the test reads the colour that marks an
        // unknown id from it.
        field->SetLabel(node->AddChild("Text")->AddComponent<engine::UILabel>());
        return field;
    };
    auto button = [&](engine::Node* under, const char* name) {
        return under->AddChild(name)->AddChild("Label")->AddComponent<engine::UILabel>();
    };
    // The names serve twice: to make the nodes and, later, to list which of them are shown, in
    // this order.
    const char* groups[] = {"Group_Position",    "Group_Duration",   "Group_State",    "Group_Scale",
                            "Group_Depth",       "Group_GroupId",    "Group_BuildId",  "Group_QuestId",
                            "Group_TalkId",      "Group_TalkSlotId", "Group_SkipTalk", "Group_FriendType",
                            "Group_TownType",    "Group_UIPopup",    "Group_UILayer",  "Group_ScreenName",
                            "Group_TalkTemplate"};
    for (const char* name : groups) group(name);
    engine::UIInput* talkId = input(root.FindDeep("Group_TalkId"), "Input_TalkId");
    engine::UIInput* duration = input(root.FindDeep("Group_Duration"), "Input_Duration");
    engine::UIInput* buildId = input(root.FindDeep("Group_BuildId"), "Input_BuildId");
    engine::UILabel* friendLabel = button(root.FindDeep("Group_FriendType"), "Button_Friend");
    engine::UILabel* townLabel = button(root.FindDeep("Group_TownType"), "Button_Town");
    engine::UILabel* stateLabel = button(root.FindDeep("Group_State"), "Button_State");
    engine::UILabel* facingLabel = button(root.FindDeep("Group_State"), "Button_Direction");
    engine::UILabel* slotLabel = button(root.FindDeep("Group_TalkSlotId"), "Button_TalkSlot");
    engine::UILabel* layerLabel = button(root.FindDeep("Group_UILayer"), "Button_Layer");
    engine::Node* skipMark = root.FindDeep("Group_SkipTalk")->AddChild("Button_SkipTalk")->AddChild("Mark_SkipTalk");
    engine::Node* waitMark = root.AddChild("Mark_Wait");
    auto* row = root.AddComponent<WorldEventActionListItem>();
    row->_goWait = engine::Ref<engine::Node>(waitMark);
    // Called after the whole tree is built, since fields and labels that are added later would not
    // be found.
    row->Wire(nullptr);
    auto shownGroups = [&] {
        std::vector<std::string> shown;
        for (const char* name : groups)
            if (root.FindDeep(name)->ActiveSelf()) shown.push_back(name);
        return shown;
    };

    // A row without a step is allowed. The setters called below then have nothing to store into,
    // and the labels and getters stay at their defaults.
    row->SetInfo(0, nullptr);
    EXPECT_EQ(shownGroups(), (std::vector<std::string>{"Group_Position", "Group_Duration", "Group_Scale"}));
    row->set_townType(E_FRIENDS_TOWN_TYPE_TOWN3);
    row->set_friendType(E_FRIENDS_INDEX_3);
    EXPECT_EQ(townLabel->Text(), "Town");
    EXPECT_EQ(friendLabel->Text(), "Friend");
    EXPECT_FLOAT_EQ(row->scale(), 1.0f);
    EXPECT_FLOAT_EQ(row->duration(), 1.0f);
    EXPECT_EQ(row->friendType(), E_FRIENDS_INDEX_1);

    auto balloon = Step(E_SUBQUEST_TYPE_BALLOON_SHOW, 0, 0, E_FRIENDS_INDEX_3);
    balloon->set_talkId("no_such_text_key");
    balloon->set_duration(2);
    balloon->set_skipTalkAnim(true);
    balloon->set_townType(E_FRIENDS_TOWN_TYPE_TOWN1_SEASON2);
    balloon->set_uiLayer(E_UI_LAYER_QUEST);
    row->SetInfo(0, balloon);
    EXPECT_EQ(shownGroups(),
              (std::vector<std::string>{"Group_Duration", "Group_TalkId", "Group_SkipTalk", "Group_FriendType"}));
    EXPECT_EQ(friendLabel->Text(), "3");
    // The town's group is not among those shown for a balloon, but its label is filled in all the
    // same: hiding a group does not stop its values from being kept up to date.
    EXPECT_EQ(townLabel->Text(), "TOWN1_SEASON2");
    EXPECT_EQ(layerLabel->Text(), "QUEST");
    EXPECT_EQ(slotLabel->Text(), "TalkSlotId");
    EXPECT_EQ(duration->Value(), "2");
    EXPECT_EQ(talkId->Value(), "no_such_text_key");
    EXPECT_EQ(buildId->Value(), "");  // 0: the placeholder, in the ordinary colour
    // An empty id counts as valid, so this field's colour now is the ordinary one that the others
    // are compared with.
    const engine::Color valid = buildId->Label()->GetColor();
    EXPECT_NE(talkId->Label()->GetColor(), valid);  // no such text: shown red, and kept
    EXPECT_TRUE(skipMark->ActiveSelf());
    EXPECT_FALSE(waitMark->ActiveSelf());
    row->set_duration(250);
    // The setter clamps 250 to 100 in the step and shows the clamped value in the field at once,
    // unlike a typed text, which stays as typed.
    EXPECT_EQ(balloon->duration(), 100.0f);
    EXPECT_EQ(duration->Value(), "100");
    row->set_buildId(7);
    EXPECT_NE(buildId->Label()->GetColor(), valid);  // no town table here: no such build

    auto action = Step(E_SUBQUEST_TYPE_QUEST_ACTION);
    action->set_state(E_WORLDPLAYER_STATE_IDLE_1_LOOP);
    action->set_flip(E_WORLD_PLAYER_FLIP_RIGHT);
    row->SetInfo(1, action);
    EXPECT_EQ(stateLabel->Text(), "IDLE_1_LOOP");
    EXPECT_EQ(facingLabel->Text(), "RIGHT");
    // The balloon before it had this flag set. A row is used again for other steps, so the mark
    // has to be turned off as well as on.
    EXPECT_FALSE(skipMark->ActiveSelf());

    // A focus step always waits, whatever its flag is set to.
    auto focus = Step(E_SUBQUEST_TYPE_POSITION_FOCUS);
    row->SetInfo(2, focus);
    row->set_isWaiting(false);
    // The flag is stored as true although false was set, so the mark and the step agree.
    EXPECT_TRUE(waitMark->ActiveSelf());
    EXPECT_TRUE(focus->isWaiting());
}

// The talk-template menu offers the speakers the dialog draws, among them every one that the
// game's quest sheet adds to a dialog.
TEST(QuestStepRows, TalkTemplateMenuHoldsTheSpeakersOfTheQuestSheet) {
    const std::vector<std::string> menu = UIDialog::TalkTemplates();
    EXPECT_EQ(menu.size(), 5u);
    std::ifstream sheet(std::string(MABREL_ASSETS) + "/tables/quest_sub_data.csv");
    std::string line;
    std::set<std::string> used;
    while (std::getline(sheet, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        // Splitting at commas is enough, since the plain tables hold no text with a comma; the
        // adopt step refuses such a text.
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        // Cell 3 is the step's type and cell 7 its opt3, which holds the speaker. Shorter rows are
        // passed over, and the header line does not match, as its cell 3 is not a number.
        if (cells.size() > 7 && cells[3] == std::to_string(E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER)) used.insert(cells[7]);
    }
    // Without this the loop below would pass on a sheet in which no such step was found.
    ASSERT_FALSE(used.empty());
    for (const std::string& name : used) EXPECT_NE(std::find(menu.begin(), menu.end(), name), menu.end()) << name;
}

TEST(QuestSheet, SparseRowsSkipTheirEmptyCellsAndContentIsFoundByKeyname) {
    using tools::quest::WorldEventXmlData;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<Row><Cell ss:Index="4"/><Cell/><Cell ss:Index="x2"/></Row>)"));
    const pugi::xml_node sparse = doc.first_child().first_child();
    struct Case {
        pugi::xml_node cell;
        int read;
        std::optional<size_t> empties;
    };
    // The index in a sheet counts from 1. A cell with index 4 after none read leaves 3 empty cells
    // before it, after two read 1, and after five read 0, not a negative number. A cell without an
    // index gives no answer; an index that is no number gives an empty list.
    for (const Case& c : {Case{sparse, 0, 3},
                          {sparse, 2, 1},
                          {sparse, 3, 0},
                          {sparse, 5, 0},
                          {sparse.next_sibling(), 0, std::nullopt},
                          {sparse.next_sibling().next_sibling(), 0, 0}}) {
        const auto space = WorldEventXmlData::GetEmptySpace(c.cell, c.read);
        // No answer and an empty list are different results, so whether there is one is compared
        // before its size.
        ASSERT_EQ(space.has_value(), c.empties.has_value()) << c.read;
        if (space) EXPECT_EQ(space->size(), *c.empties) << c.read;
        if (space) EXPECT_TRUE(std::all_of(space->begin(), space->end(), [](auto& t) { return t.empty(); }));
    }

    WorldEventXmlData sheet;
    sheet._keyList = {"keyname", "value"};
    sheet.AddContent({{"keyname", "a"}, {"value", "1"}});
    sheet.AddContent({{"keyname", "b"}, {"value", "2"}});
    sheet.AddContent({{"keyname", "a"}, {"value", "3"}});
    ASSERT_NE(sheet.GetContent("a"), nullptr);
    // Two rows have the keyname "a"; the search gives the first of them. Removing takes the first
    // too, after which the same search finds the second.
    EXPECT_EQ(sheet.GetContent("a")->at("value"), "1");
    EXPECT_EQ(sheet.GetContent("c"), nullptr);
    sheet.RemoveContent("a");  // the first only
    EXPECT_EQ(sheet.GetContent("a")->at("value"), "3");
    EXPECT_EQ(sheet.contentList().size(), 2u);
    sheet.Clear();
    EXPECT_TRUE(sheet._keyList.empty());
    EXPECT_TRUE(sheet.contentList().empty());
}

TEST(QuestCharacters, PreviewFollowsSummonMoveAndAction) {
    auto quest = Quest("C", 1, 0, 0, 1);
    auto summon = Step(E_SUBQUEST_TYPE_QUEST_SUMMON, 100, 50);
    summon->set_prefabName("Pelmy");
    summon->set_depth(120);
    auto move = Step(E_SUBQUEST_TYPE_QUEST_MOVE, 300, 50);
    move->set_prefabName("Pelmy");
    auto act = Step(E_SUBQUEST_TYPE_QUEST_ACTION);
    act->set_prefabName("Pelmy");
    act->set_flip(E_WORLD_PLAYER_FLIP_RIGHT);
    act->set_depth(200);
    quest->AddSubQuest(summon);
    quest->AddSubQuest(move);
    quest->AddSubQuest(act);
    // The argument is the last step to count in: steps 0 and 1, the summon and the move. All three
    // steps name the same prefab, so they make one character and not three.
    auto upToMove = quest->GetEventCharacter(1);
    ASSERT_EQ(upToMove.size(), 1u);
    const WorldEventCharacter& moving = upToMove[0].second;
    // The preview has both signs turned: the step's 100, 50 is shown at -100, -50. While the move
    // is the last step, the character still stands at its start, and the goal is in nextPos.
    EXPECT_EQ(moving.position(), engine::Vec3(-100, -50, 0));
    EXPECT_EQ(moving.nextPos(), engine::Vec3(-300, -50, 0));
    EXPECT_EQ(moving.flip(), E_WORLD_PLAYER_FLIP_LEFT);  // -300 is left of -100
    // Without an argument all steps count. The move is over, so its goal has become the position,
    // and the action has set the depth and the facing.
    const WorldEventCharacter acted = quest->GetEventCharacter()[0].second;
    EXPECT_EQ(acted.position(), engine::Vec3(-300, -50, 0));
    EXPECT_EQ(acted.depth(), 200);
    EXPECT_EQ(acted.flip(), E_WORLD_PLAYER_FLIP_RIGHT);
}

}  // namespace

// ---- the town editor's rows and choices -----------------------------------------------------------------

// A press on a panel's back is the panel's though the back takes no touch; beside the panels it
// is the town's.
TEST(ToolPanels, APanelsBackHoldsThePressAndTheTownBesideItDoesNot) {
    // The screen size is shared by the whole process; it is kept here and put back at the end for
    // the tests that follow.
    const engine::Vec2 screen = engine::Renderer::ScreenSize();
    engine::Renderer::SetScreenSize(1136, 640);
    engine::Scene scene("panels");
    engine::Node* ui = tools::BuildToolUIRoot(scene);
    engine::Node* panel = ui->AddChild("Panel");
    panel->SetLayer(tools::kToolUILayer);
    // A sprite without a collider: it is drawn but takes no touch. That is why the raycast below
    // finds nothing and the panels need a test of their own.
    auto* back = panel->AddComponent<engine::UISprite>();
    back->SetSize(engine::Vec2(200, 100));
    panel->SetLocalPosition(engine::Vec3(-300, 0, 0));
    engine::Camera* camera = engine::Camera::ForNode(*panel);
    ASSERT_TRUE(camera);
    // The back is 200 by 100 around the panel's middle, so it reaches 100 to each side and 50 up
    // and down. The point 90, 40 is just inside, and 110, 0 is 10 units beside it.
    const engine::Vec2 onBack = camera->WorldToScreen(panel->LocalToWorld(engine::Vec2(90, 40)));
    const engine::Vec2 beside = camera->WorldToScreen(panel->LocalToWorld(engine::Vec2(110, 0)));
    EXPECT_EQ(engine::UICamera::Raycast(onBack), nullptr);
    EXPECT_TRUE(tools::IsOverToolPanels(ui, onBack.x, onBack.y));
    EXPECT_FALSE(tools::IsOverToolPanels(ui, beside.x, beside.y));
    // A hidden panel must let presses through to the town again, at the very point where it held
    // them before.
    panel->SetActive(false);
    EXPECT_FALSE(tools::IsOverToolPanels(ui, onBack.x, onBack.y));
    engine::Renderer::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

TEST(TownEditorRows, IconsFitTheirBoxAndLevelsShowAsMarks) {
    struct Fit {
        engine::Vec2 icon;
        int box;
        engine::Vec2 shown;
    };
    // The longer side fills the box and the other follows, with the fraction dropped: 99 by 150 in
    // 190 gives 99 * 190 / 150 = 125.4, so 125. For 300 by 7 in 80 it is 1.87, so 1. An icon with
    // an empty side gives 0 by 0.
    for (const Fit& fit : {Fit{{99, 150}, 190, {125, 190}}, Fit{{50, 40}, 100, {100, 80}}, Fit{{80, 80}, 80, {80, 80}},
                           Fit{{300, 7}, 80, {80, 1}}, Fit{{0, 10}, 80, {0, 0}}})
        EXPECT_EQ(tools::town::FitIcon(fit.icon, fit.box), fit.shown) << fit.icon.x << "x" << fit.icon.y;
    EXPECT_EQ(tools::town::CatalogueBox({99, 150}), 190);
    // The small box of 100 is for pictures with both sides under 100; one side of 100 or more is
    // enough for the box of 190.
    EXPECT_EQ(tools::town::CatalogueBox({99, 99}), 100);
    EXPECT_EQ(tools::town::CatalogueBox({100, 50}), 190);
    // One letter for each level, five to a line. Nine is the most that is shown: 12 looks like 9,
    // and so does a negative level.
    const std::pair<int, const char*> marks[] = {
        {0, ""},           {1, "L"},           {5, "LLLLL"},        {6, "LLLLL\nL"},
        {8, "LLLLL\nLLL"}, {9, "LLLLL\nLLLL"}, {12, "LLLLL\nLLLL"}, {-1, "LLLLL\nLLLL"}};
    for (const auto& [level, text] : marks) EXPECT_EQ(tools::town::HierarchyMarks(level), text) << level;
}

// A catalogue row shows its object's picture with its name under it; a row without one (a
// town's area, drawn by no sprite of its own) shows no empty picture box but its id in the
// card's middle, and the next page's pictured object puts its label back under the picture.
TEST(TownEditorRows, ACatalogueRowWithoutAPictureShowsItsIdInTheCardsMiddle) {
    engine::Node card("WorldObjectRow");
    engine::Node* pictureNode = card.AddChild("Sprite_CatalogueIcon");
    pictureNode->AddComponent<engine::UISprite>();
    engine::Node* labelNode = card.AddChild("Label_CatalogueIcon");
    auto* label = labelNode->AddComponent<engine::UILabel>();
    // The label's place, font size and box are set before the row first sees them, since these are
    // what it has to return to when a picture comes back.
    const engine::Vec3 under(0, -95, 0);
    labelNode->SetLocalPosition(under);
    label->SetFontSize(9);
    label->SetSize(engine::Vec2(180, 16));
    auto* row = card.AddComponent<tools::town::WorldObjectListItem>();
    row->_textureImage = pictureNode;
    row->_textureLabel = label;

    engine::AtlasFrame tree;
    tree.name = "tree_green";
    tree.size = engine::Vec2(120, 160);
    row->SetInfo(111013, &tree);
    EXPECT_EQ(label->Text(), "tree_green, 111013");
    EXPECT_EQ(labelNode->LocalPosition(), under);
    EXPECT_TRUE(pictureNode->ActiveSelf());

    row->SetInfo(101000, nullptr);
    EXPECT_EQ(label->Text(), "101000");
    EXPECT_EQ(labelNode->LocalPosition(), engine::Vec3(0));
    // Without a picture the font and the label's height are doubled, 9 to 18 and 16 to 32, while
    // the width of 180 stays.
    EXPECT_EQ(label->FontSize(), 18);
    EXPECT_EQ(label->Size(), engine::Vec2(180, 32));
    EXPECT_FALSE(pictureNode->ActiveSelf());
    EXPECT_EQ(row->objectId(), 101000);

    // The same row gets a picture again, as on turning a page. All that the row without a picture
    // changed has to go back: place, font, size and the picture's node.
    row->SetInfo(111013, &tree);
    EXPECT_EQ(labelNode->LocalPosition(), under);
    EXPECT_EQ(label->FontSize(), 9);
    EXPECT_EQ(label->Size(), engine::Vec2(180, 16));
    EXPECT_TRUE(pictureNode->ActiveSelf());
}

TEST(TownEditorRows, ObjectsChoiceSortsDeepestFirstAndCallsBackOnce) {
    engine::Node root("Popups");
    auto* popups = root.AddComponent<tools::town::WorldPopupControl>();
    popups->_worldIndexPopup = root.AddChild("Popup_WorldIndex");
    popups->_worldIndexPopup->SetActive(false);
    WorldObjectInfoList objects;
    // Neither rising nor falling, so that the order checked below can only come from the sorting.
    for (int depth : {70, 200, 100}) {
        objects.push_back(
            WorldObjectInfo::Create(WorldObjectInfo::Kind::Plain, nullptr, engine::Vec2(0), 111001, false));
        objects.back()->set_depth(depth);
    }
    std::vector<int> chosen;
    popups->OpenObjectsPopup(objects, [&](int index) { chosen.push_back(index); });
    EXPECT_TRUE(popups->isPopupShown());
    // The caller's list is the sorted one, and the rows count in it.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->depth(), 200);
    EXPECT_EQ(objects[1]->depth(), 100);
    EXPECT_EQ(objects[2]->depth(), 70);
    EXPECT_EQ(popups->indexTexts()[0], fmt::format("{}:111001:200", objects[0]->prefabName()));
    // A second opening while shown changes nothing.
    popups->OpenObjectsPopup(objects, [&](int) { chosen.push_back(-100); });
    // Index 1 counts in the sorted list. The choice closes the popup, and with that the callback
    // is used up: the second choice, of index 2, calls nothing.
    popups->OnSelectEventIndexPopup(1);
    popups->OnSelectEventIndexPopup(2);
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(popups->isPopupShown());
    // Closed without a choice: the callback is never called.
    popups->OpenObjectsPopup(objects, [&](int index) { chosen.push_back(index); });
    popups->OnCloseWorldIndexPopup();
    // Closing drops the callback as well, so a choice that arrives late finds nothing to call.
    popups->OnSelectEventIndexPopup(0);
    EXPECT_EQ(chosen, std::vector<int>{1});

    // The text choice alike: a choice after its closing calls nothing and leaves the notice
    // shown since then in charge of the world's input.
    popups->_worldTextPopup = root.AddChild("Popup_WorldText");
    popups->_worldTextPopup->SetActive(false);
    popups->_notiPopup = root.AddChild("Popup_Noti");
    popups->_notiPopup->SetActive(false);
    std::vector<std::string> texts;
    popups->OpenEventTextPopup({"A", "B"}, [&](const std::string& text) { texts.push_back(text); });
    popups->OnSelectEventTextPopup("B");
    popups->OnSelectEventTextPopup("A");
    EXPECT_EQ(texts, std::vector<std::string>{"B"});
    popups->OpenEventTextPopup({"A"}, [&](const std::string& text) { texts.push_back(text); });
    popups->OnCloseWorldTextPopup();
    // The notice is opened after the text choice has been closed. The late choice that follows
    // must not count as closing a popup, or the notice would be shown while the world takes input
    // again.
    ASSERT_TRUE(popups->ShowNoticePopup("notice", nullptr));
    popups->OnSelectEventTextPopup("A");
    EXPECT_EQ(texts, std::vector<std::string>{"B"});
    EXPECT_TRUE(popups->isPopupShown());

    // The tooltip list opens where the controller stands, wherever it was left.
    popups->_worldTooltipPopup = root.AddChild("Popup_WorldTooltip");
    // Away from the middle, as it may lie in a scene, so that the move to zero on opening can be
    // seen.
    popups->_worldTooltipPopup->SetLocalPosition(engine::Vec3(40, -30, 0));
    popups->_worldTooltipPopup->SetActive(false);
    popups->OpenWorldTooltipPopup();
    EXPECT_TRUE(popups->tooltipShown());
    EXPECT_EQ(popups->_worldTooltipPopup->LocalPosition(), engine::Vec3(0));
}
