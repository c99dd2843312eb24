// Every step refuses bad input with the file and the line of the fault.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <ranges>

#include "packer/core/steps.h"

using namespace packer;

namespace {

// Feeds small faulty texts to the packer's steps and checks the PackError each one throws. A table
// of cases pairs a step with a path, a text and the place and words expected, and one loop runs
// them all. Steps whose signature doesn't fit the table go through thin adapters. The later tests
// call the steps directly, with inputs that must pass beside those that must fail: a registered
// template validator, the rule on button words, and a stage grid whose expanded JSON is fed back
// into the stage check.
struct BadInput {
    const char* what;
    // The void signature lets steps that return a result, such as ExpandStageGrid, stand in the
    // table beside pure checks; the result is dropped, since only the exception matters here.
    std::function<void(const Source&)> step;
    const char* path;
    const char* text;
    // Counted from 1 in the text. 0 marks faults of the board as a whole, such as a goal's count
    // that doesn't match its blocks, which no single line causes.
    int line;
    const char* message;  // a part of the message
};

// CheckTemplate is also called with a list of style sources further down; the adapter fixes the
// call without one so that it fits the table.
void Template(const Source& s) { CheckTemplate(s); }
void Tables(const Source& s) { PackTables({s}); }
// No drawings are passed: the sheet in the table fails as JSON, before a drawing could matter.
void Atlas(const Source& s) { PackAtlas(s, {}); }

const BadInput kCases[] = {
    {"template not well formed", Template, "templates/ui_a.xml",
     "<popup name=\"ui_a\">\n  <button name=\"B\">\n</popup>\n", 3, "malformed template"},
    {"template name differs", Template, "templates/ui_a.xml", "\n<popup name=\"ui_b\"/>\n", 2,
     "differs from its file name"},
    {"template with no root", Template, "templates/ui_a.xml", "<!-- nothing -->", 1, "No document element"},
    {"svg not well formed", CheckSvg, "art/a/gem.svg", "<svg viewBox=\"0 0 8 8\">\n<rect width=\"8\"\n</svg>", 3,
     "malformed SVG"},
    {"svg root not svg", CheckSvg, "art/a/gem.svg", "<?xml version=\"1.0\"?>\n<html/>", 2, "not <svg>"},
    {"rig not JSON", CheckJson, "rigs/mole.json", "{\n  \"parts\": [\n    {\"name\": \"body\",}\n  ]\n}", 3, "parse"},
    {"rig not an object", CheckJson, "rigs/mole.json", "[1, 2]", 1, "JSON object"},
    {"table integer column holds text", Tables, "tables/item_data.csv", "id:INTEGER KEY,price:INTEGER\n1,10\n2,12abc\n",
     3, "not an integer"},
    {"table real column holds text", Tables, "tables/item_data.csv", "id:INTEGER KEY,rate:REAL\n1,0.5\n2,fast\n", 3,
     "not a number"},
    {"table row too short", Tables, "tables/item_data.csv", "id:INTEGER KEY,name:TEXT\n1,a\n\n2\n", 4,
     "expected 2 fields"},
    {"table key repeated", Tables, "tables/item_data.csv", "id:INTEGER KEY,name:TEXT\n1,a\n1,b\n", 3, "UNIQUE"},
    {"table header without type", Tables, "tables/item_data.csv", "id:INTEGER KEY,name\n", 1, "needs a type"},
    {"table quote never closed", Tables, "tables/item_data.csv", "id:INTEGER KEY,name:TEXT\n1,\"open\n2,b\n", 2,
     "unterminated"},
    {"table unknown type", Tables, "tables/item_data.csv", "id:INTEGER KEY,when:DATE\n", 1, "unknown column type"},
    {"stage unknown key", ExpandStageGrid, "stages/s.grid", "MaxCategory 4\nTurnCount 9\nTurnCuont 3\n", 3,
     "unknown stage key"},
    {"stage row of another width", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 4\nTurnCount 9\nkey . Normal Random\ngrid\n...\n..\nend\n", 6, "row has 2 cells"},
    {"stage cell without key", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 4\nTurnCount 9\nkey . Normal Random\ngrid\n.x.\nend\n", 5, "no key for 'x'"},
    {"stage unknown colour", ExpandStageGrid, "stages/s.grid", "key . Normal Purple\n", 1, "unknown block word"},
    {"stage fishing count not the board's", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 5\nTurnCount 9\nMissionType Fishing\nFishCountPerFishHole 2\n"
     "MissionData {\"MissionList\": [{\"Category\": \"None\", \"Count\": 3}]}\n"
     "key . Normal Random\nkey f Normal features=[{\"Property\":\"FishingHole\"}]\ngrid\n. f .\nend\n",
     0, "Fishing wants a Count of 2"},
    {"stage numbers under another goal", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 5\nTurnCount 9\nMissionData {\"MissionList\": [{\"Category\": \"Pink\", \"Count\": 3}]}\n"
     "key . Normal Random\nkey n Normal Random Number BlockNumber=1;2\ngrid\n. n .\nend\n",
     0, "number blocks count only for the RemoveNumber goal"},
    {"stage jewel box without jewels", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 5\nTurnCount 9\nMissionData {\"MissionList\": [{\"Category\": \"Pink\", \"Count\": 3}]}\n"
     "key . Normal Random\nkey j Normal features=[{\"Property\":\"JewelBox\",\"Durability\":0}]\n"
     "grid\n. . .\n. j .\nend\n",
     0, "jewel box needs a Durability of 1"},
    {"stage pinwheel without wings", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 5\nTurnCount 9\nMissionData {\"MissionList\": [{\"Category\": \"Pink\", \"Count\": 3}]}\n"
     "key . Normal Random\nkey w Normal features=[{\"Property\":\"Pinwheel\",\"Category\":\"\"}]\n"
     "grid\n. . .\n. w .\nend\n",
     0, "pinwheel needs at least one wing colour"},
    {"stage footprints more than its foot blocks hide", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 5\nTurnCount 9\nMissionType FindFoot\n"
     "MissionData {\"MissionList\": [{\"Category\": \"None\", \"Count\": 2}]}\n"
     "key . Normal Random\nkey f Normal Pink Foot SetState=FOOT\nkey e Normal Pink Foot SetState=EMPTY\n"
     "grid\n. f .\n. e .\nend\n",
     0, "FindFoot wants 2 footprints, and the board's foot blocks can hide 1"},
    {"stage footprints without a count", ExpandStageGrid, "stages/s.grid",
     "MaxCategory 5\nTurnCount 9\nMissionType FindFoot\n"
     "key . Normal Random\nkey g Normal Pink Foot\ngrid\n. g .\nend\n",
     0, "FindFoot wants no footprints"},
    {"stage switch flag not a bool", ExpandStageGrid, "stages/s.grid",
     "key s Normal Random Switch DoNotMakeNeutral=yes\n", 1, "needs true or false"},
    {"stage JSON without Stage", CheckStageJson, "stages/mapfile_normal_2.txt", "{\"Board\": {}}", 1, "\"Stage\""},
    {"sound unknown wave", SynthesiseSound, "sound/a.sfx", "# beep\nvoice v wave=buzz\nplay v A4\n", 2, "unknown wave"},
    {"sound bad note", SynthesiseSound, "sound/a.sfx", "voice v\n\nplay v A4 H9/2\n", 3, "bad note"},
    {"art sheet not JSON", Atlas, "art/a.art", "{\n \"drawings\": {}\n \"sprites\": []\n}", 3, "parse"},
};

}  // namespace

TEST(PackerBadInputTest, RefusesWithFileAndLine) {
    for (const BadInput& c : kCases) {
        try {
            c.step(Source{c.path, c.text});
            // Reached only when the step threw nothing. The failure isn't fatal, so the remaining
            // cases still run; an exception of another type is not caught here and ends the test.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const PackError& e) {
            // Where().file holds the path as the Source gave it, while what() shows it with
            // "assets/" in front, so the two are checked separately.
            EXPECT_EQ(e.Where().file, c.path) << c.what;
            EXPECT_EQ(e.Where().line, c.line) << c.what << ": " << e.what();
            EXPECT_NE(e.Where().message.find(c.message), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("assets/") + c.path), std::string::npos) << c.what;
        }
    }
}

TEST(PackerBadInputTest, TemplateValidatorHookRuns) {
    RegisterTemplateValidator([](const Source& source, const pugi::xml_document& doc) {
        // select_nodes yields XPath results, and the transform turns each into the element that
        // LineOf needs to find its line. The first match throws, so one fault is reported per
        // template.
        for (pugi::xml_node node :
             doc.select_nodes("//*[@component='Unknown']") | std::views::transform([](auto& x) { return x.node(); }))
            throw PackError(source.path, LineOf(source, node), "unknown component");
    });
    // With the hook registered, a template without the unknown component must still pass.
    EXPECT_NO_THROW(CheckTemplate({"templates/ui_ok.xml", "<panel name=\"ui_ok\"/>"}));
    try {
        CheckTemplate({"templates/ui_bad.xml", "<panel>\n\n  <widget component=\"Unknown\"/>\n</panel>"});
        ADD_FAILURE() << "accepted";
    } catch (const PackError& e) {
        EXPECT_EQ(e.Where().line, 3);
    }
}

// The loader makes a button's word only from label=, text= or key=; settings of the word
// with none of them are refused, wherever they come from.
TEST(PackerBadInputTest, ButtonWordSettingsNeedTheWordNamed) {
    // "strong" sets the word's size and colour, "bare" only a sprite, so a button wearing "bare"
    // needs no word.
    const Source styles{"templates/ui_looks.xml",
                        "<styles>\n  <style name=\"strong\" sprite=\"b\" font-size=\"28\" label-color=\"#FFFFFF\"/>\n"
                        "  <style name=\"bare\" sprite=\"b\"/>\n</styles>\n"};
    // Holds no style itself: it reaches "strong" only by including ui_looks, which tests that
    // includes are followed through a second file.
    const Source outer{"templates/ui_outer.xml", "<styles>\n  <include template=\"ui_looks\"/>\n</styles>\n"};
    struct Case {
        const char* what;
        const char* body;  // inside <popup name="ui_t"> ... </popup>, from line 2
        int line;          // 0: accepted
    };
    const Case cases[] = {
        {"style sets the word, none named", "<include template=\"ui_looks\"/>\n<button name=\"B\" style=\"strong\"/>",
         3},
        {"style through a nested styles file", "<include template=\"ui_outer\"/>\n<button style=\"strong\"/>", 3},
        {"own setting, none named", "<button name=\"B\" font-size=\"20\"/>", 2},
        {"switch with a placed word", "<switch name=\"S\" label-pos=\"0 4\"/>", 2},
        {"own style extending an included one",
         "<include template=\"ui_looks\"/>\n<style name=\"big\" extends=\"bare\" font-size=\"40\"/>\n"
         "<column>\n  <button style=\"big\"/>\n</column>",
         5},
        {"named by label", "<include template=\"ui_looks\"/>\n<button style=\"strong\" label=\"Label_B\"/>", 0},
        {"named by key", "<include template=\"ui_looks\"/>\n<toggle style=\"strong\" key=\"text_b\"/>", 0},
        {"style without word settings", "<include template=\"ui_looks\"/>\n<button style=\"bare\"/>", 0},
        {"style the template does not include", "<button style=\"strong\"/>", 0},
        {"a sprite is no button", "<sprite font-size=\"20\"/>", 0},
    };
    for (const Case& c : cases) {
        // The root's name has to match the file name, or the template would be refused for that
        // instead.
        const Source xml{"templates/ui_t.xml", std::string("<popup name=\"ui_t\">\n") + c.body + "\n</popup>\n"};
        try {
            // Both style files are handed over in every case, so only the includes in the body
            // decide which styles apply. That is why "strong" without an include is accepted.
            CheckTemplate(xml, {&styles, &outer});
            EXPECT_EQ(c.line, 0) << c.what << ": accepted";
        } catch (const PackError& e) {
            EXPECT_EQ(e.Where().line, c.line) << c.what << ": " << e.what();
            EXPECT_EQ(e.Where().file, "templates/ui_t.xml") << c.what;
            // Ties the refusal to the missing word; another fault on the same line would not
            // mention label=.
            EXPECT_NE(e.Where().message.find("label="), std::string::npos) << c.what;
        }
    }
}

TEST(PackerStageTest, GridExpandsToTheStageFileBottomRowFirst) {
    // The grid is written top row first, with spaces between cells: "E E" is two cells, not three.
    // The bottom row is "# p".
    std::string json = ExpandStageGrid({"stages/s.grid",
                                        "MaxCategory 5\nTurnCount 12\nMissionType CollectBlock\n"
                                        "key E Enterance\nkey p Normal Pink\nkey s Normal Blue StripeNS bubbled\n"
                                        "key # Empty start=Empty\n"
                                        "grid\nE E\np s\n# p\nend\n"});
    // The expander's output must also satisfy the check made on finished stage files.
    EXPECT_NO_THROW(CheckStageJson({"stages/s.txt", json}));
    auto stage = nlohmann::json::parse(json)["Stage"];
    EXPECT_EQ(stage["BoardWidth"], 2);
    EXPECT_EQ(stage["BoardHeight"], 3);
    EXPECT_EQ(stage["TurnCount"], 12);
    EXPECT_EQ(stage["MissionType"], "CollectBlock");
    auto map = stage["MapData"];
    // Fatal on a mismatch, because the indexes below rely on 2 columns of 3 cells.
    ASSERT_EQ(map.size(), 6u);
    // Column by column, row 0 (the bottom row of the grid) first.
    EXPECT_EQ(map[0]["X"], 0);
    // A cell's index is X * 3 + Y. Index 2 is the top of the left column, an E; index 3 is the
    // bottom of the right column, a p; index 4 is the s above it, at X 1, Y 1.
    EXPECT_EQ(map[0]["Y"], 0);
    EXPECT_EQ(map[0]["State"], "Empty");
    EXPECT_EQ(map[0]["StartState"], "Empty");
    // An empty cell leaves the Block key out altogether.
    EXPECT_FALSE(map[0].contains("Block"));
    EXPECT_EQ(map[2]["State"], "Enterance");
    // The whole object is compared, so an extra or missing key fails too; the order of keys
    // doesn't matter.
    EXPECT_EQ(map[4]["Block"], nlohmann::json::parse(R"({"Category":"Blue","Feature":"StripeNS","Bubbled":true})"));
    EXPECT_EQ(map[3]["Block"]["Category"], "Pink");
    // A cell without tile features still carries an empty array; a missing key would read as null
    // and fail.
    EXPECT_EQ(map[3]["TileFeature"], nlohmann::json::array());
}
