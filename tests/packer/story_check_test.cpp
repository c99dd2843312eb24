// The pack-time check of the towns and their stories: a small town and a one-group story that
// pass, and one fault at a time, each refused with its file, its line and the object.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "packer/core/steps.h"

using namespace packer;

namespace {

using Files = std::map<std::string, std::string>;

// Town 1: a ground, two buildings on the middle row, a tree behind them, the friend door, the mailbox and the heart
// tree; its story is one group (a pre-quest and a quest that builds the bakery) with its opening and ending scenes.
Files Fixture() {
    // The position of each row matters, since the faults below expect a row by its count from 1 in
    // its own text. In the town, "section area" is 1 and building 111009 is 5; in a table the
    // header is 1, so script row q_03 is 7. A row added or moved here shifts those expectations.
    // Fence 111020 has a table row but no place in the town, because one fault puts it there.
    return {
        {"towns/t.town",
         "section area\n"
         "origin 0 0\n"
         "101000 0 0 1800x1000c depth=60\n"
         "  111001 0 -90 1600x900c depth=61\n"
         "  111009 -300 -90 240x228\n"
         "  111010 300 -90 240x228\n"
         "  111013 0 300 156x208\n"
         "  111036 600 100 120x160 scale=1.3\n"
         "  111035 0 100 80x120 scale=1.3\n"
         "  1003000 0 -130 240x290 scale=0.85\n"},
        {"tables/worldtown_data.csv",
         "id:INTEGER KEY,keyname:TEXT,variations:TEXT,objecttype:INTEGER,towntype:INTEGER\n"
         "101000,town01_000_area,,1,1\n"
         "111001,town01_0101_ground,1110011,3,1\n"
         "111009,town01_0101_bakery9,1110091,1,1\n"
         "111010,town01_0101_workshop10,1110101,1,1\n"
         "111013,town01_0101_tree13,1110131,3,1\n"
         "111036,town01_0101_door,,8,1\n"
         "111020,town01_0101_fence20,,3,1\n"
         "111035,town01_0101_post,,4,1\n"
         "1003000,town01_0101_hearttree,,5,1\n"},
        {"tables/worldtownvariation_data.csv", "id:INTEGER KEY\n1110091\n1110101\n"},
        {"tables/quest_data.csv",
         "id:INTEGER KEY,keyname:TEXT,start_subquest:TEXT,friend_id:INTEGER,episode:INTEGER\n"
         "1000000,town1_ending,e_01,1,0\n"
         "1000001,town1_start,s_01,1,0\n"
         "1010101,t1_pre,p_01,1,1\n"
         "1010102,t1_q1,q_01,1,1\n"},
        {"tables/quest_sub_data.csv",
         "id:INTEGER KEY,keyname:TEXT,type:INTEGER,opt1:TEXT,opt2:TEXT,next_sub_quest:TEXT\n"
         "1,s_01,20,E_FRIENDS_INDEX_1,text_hello,\n"
         "2,e_01,0,,,\n"
         "3,p_01,0,,,\n"
         "4,q_01,10,111009,,q_02\n"
         "5,q_02,15,,1,q_03\n"
         "6,q_03,17,text_hello,1,\n"},
        {"tables/episode_quest_data.csv",
         "id:INTEGER KEY,friend_id:INTEGER,episode:INTEGER,order:INTEGER,condition_type:TEXT,"
         "condition_value:TEXT,prequest_id:INTEGER,quest_ids:TEXT,cost_values:TEXT,variation_ids:TEXT,"
         "description:TEXT,quest_desc:TEXT,quest_name:TEXT\n"
         "101,1,1,1,,,1010101,1010102;0;0;0,30,1110091,text_hello,text_hello,text_hello\n"},
        {"tables/clearepisode_data.csv",
         "id:INTEGER KEY,friendnum:INTEGER,episodenum:INTEGER,reward_type_1:INTEGER,reward_value_1:INTEGER\n"
         "1,1,1,400,10\n"},
        {"tables/clearhouse_data.csv", "id:INTEGER KEY\n1\n"},
        {"tables/text_data.story.csv", "keyname:TEXT KEY,en:TEXT\ntext_hello,Hello\n"},
        {"stages/campaign.list", "kind mapfile_normal_ MapInfo_Normal 10\n"},
    };
}

// Runs the check over an in-memory set of files, so a test needs nothing on disk. The map hands
// the files over in path order, stages first, then tables, then towns, whatever order the fixture
// lists them in.
std::vector<Diagnostic> Check(const Files& files) {
    std::vector<Source> sources;
    for (const auto& [path, text] : files) sources.push_back({path, text});
    // The pointers are taken in a second pass, once the vector of sources has stopped growing.
    // Taken during the first loop, they would dangle as soon as a push_back moved the elements.
    std::vector<const Source*> pointers;
    for (const Source& s : sources) pointers.push_back(&s);
    return CheckStory(pointers);
}

// Changes the first match only, so the searched text must be long enough to pick out its row:
// "1010102;0" finds the group's quest list. A replacement holding a newline adds a row and pushes
// down those after it.
void Replace(Files& f, const std::string& path, const std::string& from, const std::string& to) {
    auto at = f[path].find(from);
    // A search text that no longer occurs fails here with that text shown, instead of reaching
    // replace with npos, which would throw. A mistyped path ends here too, because operator[]
    // makes an empty entry for it. The assertion leaves only this function, so the calling test
    // still runs on.
    ASSERT_NE(at, std::string::npos) << from;
    f[path].replace(at, from.size(), to);
}

// One edit to a passing fixture and the single diagnostic it must bring.
struct Fault {
    const char* what;
    std::function<void(Files&)> change;
    // Where the diagnostic points, which need not be the file that was edited. Breaking the link
    // to q_02 edits quest_sub_data, yet the refusal is at the quest in quest_data that starts the
    // script.
    const char* file;
    // Counted from 1 in the text after the edit, header included. The fence is inserted after the
    // door, so the door stays at 8 and the fence itself is named at 9.
    int line;
    const char* message;  // a part of the message
};

// Each edit must leave all else valid, since a second diagnostic fails the test. In the first case
// the two 240x228 buildings end up 100 apart across and 30 in height, so they overlap; the later
// row is refused and the earlier one named in the message. Before the edit they stand 600 apart.
const Fault kFaults[] = {
    {"two buildings on one plot", [](Files& f) { Replace(f, "towns/t.town", "111010 300 -90", "111010 -200 -60"); },
     "towns/t.town", 6, "town01_0101_workshop10 (111010) overlaps building town01_0101_bakery9 (111009) (line 5)"},
    {"a building on the rim", [](Files& f) { Replace(f, "towns/t.town", "111009 -300 -90", "111009 560 -300"); },
     "towns/t.town", 5, "town01_0101_bakery9 (111009) leaves its town's ground"},
    {"a building past the view of a visit",
     [](Files& f) { Replace(f, "towns/t.town", "111010 300 -90", "111010 -640 -90"); }, "towns/t.town", 6,
     "(111010) is not wholly inside the town's view"},
    {"a building under the stage ribbon at the everyday view",
     [](Files& f) { Replace(f, "towns/t.town", "111010 300 -90", "111010 0 -330"); }, "towns/t.town", 6,
     "(111010) is cut at the town's everyday view by the stage ribbon"},
    {"a building under the lobby's left buttons",
     [](Files& f) { Replace(f, "towns/t.town", "111009 -300 -90", "111009 -560 -90"); }, "towns/t.town", 5,
     "(111009) is cut at the town's everyday view by the lobby's left buttons"},
    {"the friend door under the lobby's left buttons",
     [](Files& f) { Replace(f, "towns/t.town", "111036 600 100", "111036 -640 -260"); }, "towns/t.town", 8,
     "door town01_0101_door (111036) is cut at the town's everyday view by the lobby's left buttons"},
    {"the friend door's word on the Play button",
     [](Files& f) { Replace(f, "towns/t.town", "111036 600 100", "111036 -320 -300"); }, "towns/t.town", 8,
     "door town01_0101_door (111036) is cut at the town's everyday view by the Play button"},
    {"a low fence lying over the friend door's word",
     [](Files& f) { Replace(f, "towns/t.town", "  111035 0 100", "  111020 610 80 208x62 scale=1.3\n  111035 0 100"); },
     "towns/t.town", 8, "door town01_0101_door (111036)'s word is hidden by town01_0101_fence20 (111020) (line 9)"},
    {"the mailbox under the stage ribbon",
     [](Files& f) { Replace(f, "towns/t.town", "111035 0 100", "111035 -200 -250"); }, "towns/t.town", 9,
     "mailbox town01_0101_post (111035) or its badge is cut at the town's everyday view by the stage ribbon"},
    {"the mailbox's badge alone under the lobby's left buttons",
     [](Files& f) { Replace(f, "towns/t.town", "111035 0 100", "111035 -700 -370"); }, "towns/t.town", 9,
     "(111035) or its badge is cut at the town's everyday view by the lobby's left buttons"},
    {"the heart tree under the stage ribbon and the Play button",
     [](Files& f) { Replace(f, "towns/t.town", "1003000 0 -130", "1003000 0 -340"); }, "towns/t.town", 10,
     "heart tree town01_0101_hearttree (1003000) is cut at the town's everyday view by the stage ribbon"},
    {"the heart tree's decoration button alone on the ribbon",
     [](Files& f) { Replace(f, "towns/t.town", "1003000 0 -130", "1003000 0 -185"); }, "towns/t.town", 10,
     "(1003000) is cut at the town's everyday view by the stage ribbon"},
    {"a tree in front of a building", [](Files& f) { Replace(f, "towns/t.town", "111013 0 300", "111013 -300 -120"); },
     "towns/t.town", 5, "(111009) stands behind town01_0101_tree13 (111013) (line 7)"},
    {"a script row missing",
     [](Files& f) { Replace(f, "tables/quest_sub_data.csv", "10,111009,,q_02", "10,111009,,q_09"); },
     "tables/quest_data.csv", 5, "quest 1010102's script goes on to row \"q_09\""},
    {"a script that comes back on itself",
     [](Files& f) { Replace(f, "tables/quest_sub_data.csv", "text_hello,1,\n", "text_hello,1,q_01\n"); },
     "tables/quest_sub_data.csv", 5, "never ends"},
    {"a building of no layout", [](Files& f) { Replace(f, "tables/quest_sub_data.csv", "10,111009", "10,111099"); },
     "tables/quest_sub_data.csv", 5, "names town object 111099"},
    {"a text no table has", [](Files& f) { Replace(f, "tables/quest_sub_data.csv", "17,text_hello", "17,text_bye"); },
     "tables/quest_sub_data.csv", 7, "\"text_bye\", which no text table has"},
    {"a speaker seated where the talk window draws nobody",
     [](Files& f) {
         // The seating row and the speaking row both move to slot 2, so the speaker is still
         // seated in the slot it speaks through and the slot itself is what gets refused.
         Replace(f, "tables/quest_sub_data.csv", "15,,1,q_03\n6,q_03,17,text_hello,1,",
                 "15,,2,q_03\n6,q_03,17,text_hello,2,");
     },
     "tables/quest_sub_data.csv", 7, "speaks through talk slot 2, whose speaker the window never draws"},
    {"a speech with nobody seated",
     [](Files& f) { Replace(f, "tables/quest_sub_data.csv", "5,q_02,15,,1,q_03", "5,q_02,0,,,q_03"); },
     "tables/quest_sub_data.csv", 7, "speaks with nobody seated in the talk window's first slot"},
    {"a speech after a build has closed the talk window",
     [](Files& f) {
         // Swaps what the first two script rows do but keeps their names and links, so the script
         // still runs q_01, q_02, q_03. Somebody is seated first, then the build closes the
         // window, and the speech in q_03 finds the seat empty.
         Replace(f, "tables/quest_sub_data.csv", "4,q_01,10,111009,,q_02\n5,q_02,15,,1,q_03",
                 "4,q_01,15,,1,q_02\n5,q_02,10,111009,,q_03");
     },
     "tables/quest_sub_data.csv", 7, "(none since the window last closed)"},
    {"a group naming a quest that is not there",
     [](Files& f) { Replace(f, "tables/episode_quest_data.csv", "1010102;0", "1010103;0"); },
     "tables/episode_quest_data.csv", 2, "names quest 1010103, which quest_data lacks"},
    {"a group waiting for a group of another episode",
     [](Files& f) { Replace(f, "tables/episode_quest_data.csv", "101,1,1,1,,,", "101,1,1,1,1,202,"); },
     "tables/episode_quest_data.csv", 2, "waits for group 202, which is no earlier group of its episode"},
    {"two groups waiting for each other",
     [](Files& f) {
         // Fills the two condition columns, so group 101 now waits for group 102.
         Replace(f, "tables/episode_quest_data.csv", "101,1,1,1,,,", "101,1,1,1,1,102,");
         // The table ends with a newline, so this becomes a new row after group 101. Group 102 has
         // order 2 and waits for 101, which comes before it; only the wait of 101 on a later group
         // is refused.
         f["tables/episode_quest_data.csv"] += "102,1,1,2,1,101,,1010102,30,,text_hello,text_hello,text_hello\n";
     },
     "tables/episode_quest_data.csv", 2, "waits for group 102, which is no earlier group of its episode"},
    {"an episode after none",
     [](Files& f) {
         // The group, its two quests and the clear row all move to episode 2 together. Moving
         // fewer would leave the tables disagreeing and could bring other diagnostics than the gap
         // at episode 1.
         Replace(f, "tables/episode_quest_data.csv", "101,1,1,1", "101,1,2,1");
         Replace(f, "tables/quest_data.csv", "t1_pre,p_01,1,1", "t1_pre,p_01,1,2");
         Replace(f, "tables/quest_data.csv", "t1_q1,q_01,1,1", "t1_q1,q_01,1,2");
         Replace(f, "tables/clearepisode_data.csv", "1,1,1,400", "1,1,2,400");
     },
     "tables/episode_quest_data.csv", 2, "has no episode 1: it is never reached"},
    {"an episode with no clear row",
     [](Files& f) { Replace(f, "tables/clearepisode_data.csv", "1,1,1,400", "1,2,1,400"); },
     "tables/episode_quest_data.csv", 2, "episode 1 of town 1 has no clearepisode_data row"},
    {"a town with no ending",
     [](Files& f) { Replace(f, "tables/quest_data.csv", "1000000,town1_ending,e_01,1,0\n", ""); },
     "tables/episode_quest_data.csv", 2, "town 1 has no ending quest 1000000"},
    {"a later town's opening that leaves its cloud",
     [](Files& f) {
         // The new row lands right after town 1's opening, at 4. It reuses script s_01, which
         // passes as the opening of town 1, so the refusal comes from the row opening a later
         // town.
         Replace(f, "tables/quest_data.csv", "1000001,town1_start,s_01,1,0",
                 "1000001,town1_start,s_01,1,0\n2000001,town2_start,s_01,2,0");
     },
     "tables/quest_data.csv", 4, "quest 2000001 opens town 2 without lifting its cloud"},
    {"a cost the campaign cannot pay",
     [](Files& f) { Replace(f, "tables/episode_quest_data.csv", "0;0;0,30,", "0;0;0,601,"); },
     "tables/episode_quest_data.csv", 2, "brings the story's cost to 601 bells, more than the 10 stages"},
};

// The fault test rests on this one: only when the untouched fixture gives no diagnostics can a
// diagnostic there be put down to the edit.
TEST(StoryCheck, TheFixturePasses) { EXPECT_TRUE(Check(Fixture()).empty()); }

TEST(StoryCheck, EachFaultIsRefusedWithItsFileLineAndObject) {
    for (const Fault& fault : kFaults) {
        // Adds the fault's name to every failure in this round, including one raised inside
        // Replace, as all faults share the same assertions.
        SCOPED_TRACE(fault.what);
        // A fresh copy for each fault, so that edits never pile up.
        Files files = Fixture();
        fault.change(files);
        auto faults = Check(files);
        // Exactly one, so an edit that sets off a second diagnostic fails as surely as one that
        // goes unnoticed. It also guards the reads of the first element below. On failure the last
        // diagnostic is printed, with the empty case kept away from back(), and the remaining
        // faults are not run.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults.back().Text() + " ...");
        EXPECT_EQ(faults[0].file, fault.file);
        EXPECT_EQ(faults[0].line, fault.line);
        // Only a part is matched, so the wording around it may change freely; on failure the whole
        // message is shown.
        EXPECT_NE(faults[0].message.find(fault.message), std::string::npos) << faults[0].message;
    }
}

}  // namespace
