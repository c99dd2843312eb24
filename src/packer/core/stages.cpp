// Stage grids -> the game's stage JSON ({"Stage": {...}}).
//
// A grid file has parameter lines ("TurnCount 20"; the value is JSON when it parses as
// JSON, otherwise text), key lines that give a character its cell, and the grid between
// "grid" and "end", top row first (the bottom row is row 0). See docs/formats/stage-grid.md.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <sstream>
#include <tuple>

#include "packer/core/steps.h"

namespace packer {

namespace {

using Json = nlohmann::ordered_json;

// The stage keys the game reads, besides the board size and the cell list.
const std::set<std::string, std::less<>> kStageKeys = {"MaxCategory",
                                                       "TurnCount",
                                                       "ConLevel1",
                                                       "ConLevel2",
                                                       "ConLevel3",
                                                       "StripeNSRatio",
                                                       "StripeEWRatio",
                                                       "RibbonRatio",
                                                       "SpecialRatio",
                                                       "SunRatio",
                                                       "SmallSunRatio",
                                                       "HiddenBlockRatio",
                                                       "FootBlockCount",
                                                       "HasFootRatio",
                                                       "DiceBlockCount",
                                                       "DiceRatio",
                                                       "DiceMax",
                                                       "DiceMin",
                                                       "RandomBoxBlockRatio",
                                                       "RandomBoxBlockGrade",
                                                       "RandomBoxBlockRatioInfo",
                                                       "BombBlockRatio",
                                                       "BombBlockTimer",
                                                       "BombType",
                                                       "MissionType",
                                                       "MissionData",
                                                       "TwoTurnRoller",
                                                       "ThreeTurnRoller",
                                                       "StarBlockRatio",
                                                       "StarType",
                                                       "FakeBlockRatio",
                                                       "BubbleRatio",
                                                       "MaxMoleCount",
                                                       "MinMoleCount",
                                                       "ShowMoleTurn",
                                                       "HideMoleTurn",
                                                       "MatchingCount",
                                                       "UnmatchingCount",
                                                       "FishCountPerFishHole",
                                                       "FishSkipWaiting",
                                                       "FishMissMin",
                                                       "FishMissMax",
                                                       "BlockCreator",
                                                       "GiftBox",
                                                       "MinVersion"};

// The words a key line may use, matched exactly, upper and lower case included. They go into the
// JSON as written, so a spelling changed here changes the output.
const std::set<std::string, std::less<>> kTileStates = {"None",    "Empty", "Normal",    "Enterance",
                                                        "Passage", "Exit",  "Enter_Exit"};
// "None" and "Popcorn" are also features. The position decides: in "key p Normal Popcorn Popcorn"
// the first is the category, the second the feature.
const std::set<std::string, std::less<>> kCategories = {"None",   "Happiness", "Pink", "Blue",   "Brown",
                                                        "Yellow", "White",     "Red",  "Random", "Popcorn"};
const std::set<std::string, std::less<>> kFeatures = {
    "None",  "StripeNS", "StripeEW", "Ribbon", "Special", "RandomBox", "Star",       "Fake",   "Bomb",
    "Sushi", "Switch",   "Number",   "Foot",   "Event",   "Popcorn",   "PopcornPot", "Cooler", "Dice"};
const std::set<std::string, std::less<>> kDirections = {"South", "East", "North", "West"};

// Splits at any white space, so no option of a key line can hold a space; the JSON of features=
// must be written without them.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Cuts '\r' too, since getline leaves it on lines that end in CRLF. A blank line becomes an empty
// string.
std::string Trim(std::string text) {
    auto start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

// The order carries meaning: a stage with MaxCategory 3 draws Happiness, Pink and Blue.
const std::vector<std::string> kColourOrder = {"Happiness", "Pink", "Blue", "Brown", "Yellow", "White", "Red"};

// A collect goal wants colours the board can have: those it draws (the first MaxCategory of
// the colour order) and those a cell places.
void CheckGoalColours(const Source& grid, const Json& stage, const std::map<char, Json>& keys) {
    // Other goals name no colours to compare with the board.
    if (stage.value("MissionType", "") != "CollectBlock") return;
    const Json& data = stage.contains("MissionData") ? stage["MissionData"] : Json();
    if (!data.is_object() || !data.contains("MissionList") || !data["MissionList"].is_array()) return;
    // The key must exist, since operator[] on a const object may not be used for a missing one;
    // ExpandStageGrid tests for it before this call. A value that is no integer counts as 0 drawn
    // colours, so each colour wanted must then be placed.
    const int drawn = stage["MaxCategory"].is_number_integer() ? stage["MaxCategory"].get<int>() : 0;
    for (const Json& goal : data["MissionList"]) {
        const std::string colour = goal.value("Category", "");
        auto at = std::find(kColourOrder.begin(), kColourOrder.end(), colour);
        if (at == kColourOrder.end()) throw PackError(grid.path, 0, "stage goal: unknown colour \"" + colour + "\"");
        // The tests run from left to right: get<int> is reached once the value is known to be an
        // integer.
        if (!goal.contains("Count") || !goal["Count"].is_number_integer() || goal["Count"].get<int>() < 1)
            throw PackError(grid.path, 0, "stage goal: " + colour + " needs a Count of 1 or more");
        // With MaxCategory 4, Brown at index 3 is drawn and passes, while Yellow at index 4 has to
        // be placed by a key's block.
        if (at - kColourOrder.begin() < drawn) continue;
        bool placed = false;
        // A key without a category has no "Block" at all, so its presence is asked first.
        for (const auto& [symbol, cell] : keys)
            placed = placed || (cell.contains("Block") && cell["Block"].value("Category", "") == colour);
        if (!placed)
            throw PackError(grid.path, 0,
                            "stage goal cannot be met: it wants " + colour + ", but MaxCategory " +
                                std::to_string(drawn) + " never draws it and no cell places it");
    }
}

// A goal that counts pieces of the board wants exactly what the board holds: too few and the
// stage can never clear, a missing count and it clears at once. Pieces that only such a goal
// counts (fishing holes, numbers, sushi, moles) need it.
void CheckGoalCounts(const Source& grid, const Json& stage) {
    // One pass over the finished cells counts the pieces by kind; a comparison adds 1 when true
    // and 0 when false. The goal is looked at afterwards.
    int holes = 0, friends = 0, waffles = 0, numbers = 0, sushi = 0, moles = 0, feet = 0;
    bool footCreator = false;
    for (const Json& cell : stage["MapData"]) {
        for (const Json& f : cell.value("TileFeature", Json::array())) {
            // An entry that is no object gets an empty property and so matches none of the kinds
            // below.
            const std::string property = f.is_object() ? f.value("Property", "") : "";
            footCreator = footCreator || (property == "BlockCreator" && f.value("Type", "") == "Foot");
            holes += property == "FishingHole";
            friends += property == "LonelyFriends";
            waffles += property == "Waffle";
            moles += property == "Mole";
            // A box without jewels could never be emptied: it would stand on its square for good.
            if (property == "JewelBox" && f.contains("Durability") &&
                (!f["Durability"].is_number_integer() || f["Durability"].get<int>() < 1))
                throw PackError(grid.path, 0, "a jewel box needs a Durability of 1 or more (its jewels)");
            // Likewise a pinwheel without wings.
            if (property == "Pinwheel" && f.value("Category", "").find_first_not_of("; ") == std::string::npos)
                throw PackError(grid.path, 0, "a pinwheel needs at least one wing colour in its Category");
        }
        // A cell without a block gives null here and is done after its tile features.
        const Json block = cell.value("Block", Json());
        if (!block.is_object()) continue;
        const std::string feature = block.value("Feature", "");
        sushi += feature == "Sushi";
        // A foot block set empty never hides a footprint; one set to a footprint or left to
        // chance can (the board makes sure enough of the latter do).
        feet += feature == "Foot" && block.value("SetState", "NONE") != "EMPTY";
        if (feature == "Number") {
            // The list is separated by semicolons: "3;5;7" has two of them and counts as 3
            // numbers. A missing or empty list still counts as 1.
            const std::string list = block.value("BlockNumber", "");
            numbers += 1 + static_cast<int>(std::count(list.begin(), list.end(), ';'));
        }
    }
    // A stage that names no goal is treated as CollectBlock, so the pieces in the table below are
    // refused on it as well.
    const std::string goal = stage.value("MissionType", "CollectBlock");
    // Pairs each piece with the one goal that counts it: two fishing holes on a CollectBlock stage
    // are refused. Friends, waffles and foot blocks are not in the table and may stand on a board
    // with another goal.
    for (const auto& [pieces, count, owner] :
         {std::tuple{"fishing holes", holes, "Fishing"}, std::tuple{"number blocks", numbers, "RemoveNumber"},
          std::tuple{"sushi blocks", sushi, "MakeSushi"}, std::tuple{"mole holes", moles, "FindMole"}})
        if (count > 0 && goal != owner)
            throw PackError(grid.path, 0,
                            std::string("stage goal cannot be met: ") + pieces + " count only for the " + owner +
                                " goal, not " + goal);
    // Each hole gives this many fish: 3 holes with a value of 2 make a wanted Count of 6.
    const int perHole = stage.value("FishCountPerFishHole", 1);
    // -1 means that the goal has no exact count to compare. Such goals, CollectBlock among them,
    // leave at the return below; FindFoot goes on, because it has an upper limit instead.
    int wanted = -1;
    if (goal == "Fishing") wanted = holes * perHole;
    if (goal == "ConnectHeartSignal") wanted = friends;
    if (goal == "MakeWaffle") wanted = waffles;
    if (goal == "RemoveNumber") wanted = numbers;
    if (wanted < 0 && goal != "FindFoot") return;
    // The conditional yields a temporary copy, and binding it to a const reference keeps it alive
    // to the end of the function. `list` points into that copy, so it must not outlive `data`.
    const Json& data = stage.contains("MissionData") ? stage["MissionData"] : Json();
    const Json* list = data.is_object() && data.contains("MissionList") ? &data["MissionList"] : nullptr;
    // Only the first entry of the mission list is read. A missing list, an empty one or a Count
    // that is no integer becomes -1, which can't equal a wanted number of 0 or more and so is
    // refused below.
    const int count = list && list->is_array() && !list->empty() && (*list)[0].contains("Count") &&
                              (*list)[0]["Count"].is_number_integer()
                          ? (*list)[0]["Count"].get<int>()
                          : -1;
    // Footprints need not all be found: the goal may ask for fewer than the board can hide,
    // never for more, unless a creator brings more foot blocks.
    if (goal == "FindFoot") {
        // With 3 foot blocks that can hide a footprint, a Count of 2 passes and 4 is refused. A
        // creator of foot blocks lifts the upper limit, but the Count must still be at least 1.
        if (count < 1 || (!footCreator && count > feet))
            throw PackError(grid.path, 0,
                            "stage goal cannot be met: FindFoot wants " +
                                (count < 0 ? std::string("no") : std::to_string(count)) +
                                " footprints, and the board's foot blocks can hide " + std::to_string(feet));
        return;
    }
    if (count != wanted)
        throw PackError(grid.path, 0,
                        "stage goal cannot be met: " + goal + " wants a Count of " + std::to_string(wanted) +
                            ", what the board holds, not " + (count < 0 ? std::string("none") : std::to_string(count)));
}

}  // namespace

// Reads the lines into stage keys, cell keys and rows, then checks them against each other and
// writes one JSON cell per square. Cells are looked up after the last line, so key lines may stand
// above or below the grid. The first problem ends the work with a PackError.
std::string ExpandStageGrid(const Source& grid) {
    Json stage = Json::object();
    std::map<char, Json> keys;
    // Each row keeps its line number, because its length and characters are checked after reading,
    // when `line` has moved on.
    std::vector<std::pair<int, std::string>> rows;
    bool inGrid = false, ended = false;
    std::istringstream in(grid.text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        std::string text = Trim(raw);
        // Outside the grid a line starting with '#' is a comment; inside, '#' may be a cell.
        if (!inGrid && text.starts_with('#')) continue;
        // Up to "end" each line is a row, so key lines, stage keys and blank lines can't stand
        // inside the grid.
        if (inGrid) {
            std::string trimmed = Trim(text);
            // Compared before the spaces are taken out: "e n d" is a row of three cells, while
            // "end" closes the grid.
            if (trimmed == "end") {
                inGrid = false;
                ended = true;
                continue;
            }
            std::string cells;
            // Spaces between cells are for the eye: "a b c" and "abc" are the same row.
            for (char c : trimmed)
                if (c != ' ' && c != '\t') cells.push_back(c);
            if (cells.empty()) throw PackError(grid.path, line, "empty grid row");
            rows.emplace_back(line, cells);
            continue;
        }
        if (text.empty()) continue;
        if (text == "grid") {
            // `ended` also catches a second grid after a first one that had no rows.
            if (ended || !rows.empty()) throw PackError(grid.path, line, "second grid");
            inGrid = true;
            continue;
        }
        auto space = text.find_first_of(" \t");
        std::string word = text.substr(0, space);
        std::string rest = space == std::string::npos ? "" : Trim(text.substr(space));
        if (word == "key") {
            std::vector<std::string> parts = Words(rest);
            // The character must be a single byte, because the rows are read byte by byte; a
            // letter outside ASCII takes several bytes in UTF-8 and is refused.
            if (parts.size() < 2 || parts[0].size() != 1)
                throw PackError(grid.path, line,
                                "expected: key <character> <State> [<Category> [<Feature>]] [options]");
            char symbol = parts[0][0];
            if (keys.contains(symbol))
                throw PackError(grid.path, line, std::string("key '") + symbol + "' given twice");
            if (!kTileStates.contains(parts[1]))
                throw PackError(grid.path, line, "unknown cell state \"" + parts[1] + "\"");
            Json cell = Json::object();
            // These four fields are written for every cell, with defaults where the key line is
            // silent. The ordered JSON type keeps them in this order.
            cell["State"] = parts[1];
            cell["StartState"] = "None";
            cell["Direction"] = "South";
            cell["TileFeature"] = Json::array();
            // Stays null until a category is read. The block options ask for an object, so they
            // must follow the category: "Timer=5" before it is refused as unknown.
            Json block;
            // In "key b Normal Pink Bomb Timer=5" the words from index 2 on give the category
            // Pink, the feature Bomb and the integer 5 under Timer.
            for (std::size_t p = 2; p < parts.size(); ++p) {
                const std::string& part = parts[p];
                // Splits at the first '=', so a value may contain more of them.
                auto equals = part.find('=');
                if (equals == std::string::npos) {
                    if (part == "bubbled" && block.is_object()) {
                        block["Bubbled"] = true;
                    } else if (!block.is_object() && kCategories.contains(part)) {
                        block = Json::object();
                        block["Category"] = part;
                    } else if (block.is_object() && !block.contains("Feature") && kFeatures.contains(part)) {
                        block["Feature"] = part;
                    } else {
                        throw PackError(grid.path, line, "unknown block word \"" + part + "\"");
                    }
                    continue;
                }
                std::string name = part.substr(0, equals), value = part.substr(equals + 1);
                // A known name with a value that is not allowed fails its condition, falls through
                // the chain and ends as "unknown option".
                if (name == "start" && (value == "None" || value == "Empty")) {
                    cell["StartState"] = value;
                } else if (name == "fall" && kDirections.contains(value)) {
                    cell["Direction"] = value;
                } else if (name == "features") {
                    // With exceptions off, broken JSON gives a discarded value. That is no array
                    // either, so one test catches both cases; the integer options below work the
                    // same way.
                    Json features = Json::parse(value, nullptr, false);
                    if (!features.is_array()) throw PackError(grid.path, line, "features= needs a JSON array");
                    cell["TileFeature"] = features;
                } else if (block.is_object() && (name == "Timer" || name == "Turn" || name == "Durability")) {
                    Json number = Json::parse(value, nullptr, false);
                    if (!number.is_number_integer()) throw PackError(grid.path, line, name + " needs an integer");
                    block[name] = number;
                } else if (block.is_object() && name == "DoNotMakeNeutral") {
                    if (value != "true" && value != "false")
                        throw PackError(grid.path, line, name + " needs true or false");
                    block[name] = value == "true";
                } else if (block.is_object() &&
                           (name == "Direction" || name == "SwitchState" || name == "FootState" || name == "SetState" ||
                            name == "PopcornState" || name == "BlockNumber")) {
                    // Stored as text without a look at the value. CheckGoalCounts later reads
                    // SetState and BlockNumber from here.
                    block[name] = value;
                } else {
                    throw PackError(grid.path, line, "unknown option \"" + part + "\"");
                }
            }
            // Rebuilt so that Category comes first and Bubbled last, wherever "bubbled" stood on
            // the line; the fields between keep the order in which they were written.
            if (block.is_object()) {
                if (!block.contains("Bubbled")) block["Bubbled"] = false;
                Json ordered = Json::object();
                ordered["Category"] = block["Category"];
                for (auto& [k, v] : block.items())
                    if (k != "Category" && k != "Bubbled") ordered[k] = v;
                ordered["Bubbled"] = block["Bubbled"];
                cell["Block"] = ordered;
            }
            keys[symbol] = cell;
            continue;
        }
        // kStageKeys would refuse these two as well; the test before it gives the message that
        // tells the author what to do.
        if (word == "BoardWidth" || word == "BoardHeight")
            throw PackError(grid.path, line, word + " comes from the grid; leave it out");
        if (!kStageKeys.contains(word)) throw PackError(grid.path, line, "unknown stage key \"" + word + "\"");
        if (stage.contains(word)) throw PackError(grid.path, line, "stage key \"" + word + "\" given twice");
        if (rest.empty()) throw PackError(grid.path, line, "stage key \"" + word + "\" has no value");
        // "20" becomes a number and "[1,2]" an array, while CollectBlock is not JSON and is kept
        // as text. Text that must look like a number needs its own quotes.
        Json value = Json::parse(rest, nullptr, false);
        stage[word] = value.is_discarded() ? Json(rest) : value;
    }
    // The file ended inside the grid; `line` is its last line.
    if (inGrid) throw PackError(grid.path, line, "grid without \"end\"");
    if (rows.empty()) throw PackError(grid.path, 0, "no grid");
    // CheckGoalColours reads MaxCategory without asking whether it exists, so this has to come
    // before that call.
    for (const char* required : {"MaxCategory", "TurnCount"})
        if (!stage.contains(required)) throw PackError(grid.path, 0, std::string("missing stage key ") + required);

    // The first row sets the width. It is at least 1, since empty rows were refused while reading
    // and `rows` is not empty here.
    int width = static_cast<int>(rows.front().second.size());
    int height = static_cast<int>(rows.size());
    for (const auto& [rowLine, cells] : rows) {
        if (static_cast<int>(cells.size()) != width)
            throw PackError(
                grid.path, rowLine,
                "row has " + std::to_string(cells.size()) + " cells, the first has " + std::to_string(width));
        // After this test each character of the grid has a key, so the lookup while building the
        // cells finds an entry and doesn't add an empty one.
        for (char c : cells)
            if (!keys.contains(c)) throw PackError(grid.path, rowLine, std::string("no key for '") + c + "'");
    }

    Json out = Json::object();
    out["BoardWidth"] = width;
    out["BoardHeight"] = height;
    for (auto& [k, v] : stage.items()) out[k] = v;
    // Works on the stage keys and cell keys alone, so it can run before the cell list is built.
    CheckGoalColours(grid, stage, keys);
    Json map = Json::array();
    // Cells are listed column by column, each from the bottom up: (0,0), (0,1), ... and then
    // (1,0).
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // The file has the top row first but Y counts from the bottom: with a height of 3, Y 0
            // reads rows[2] and Y 2 reads rows[0].
            char symbol = rows[static_cast<std::size_t>(height - 1 - y)].second[static_cast<std::size_t>(x)];
            Json cell = Json::object();
            cell["X"] = x;
            cell["Y"] = y;
            // Copies the key's fields behind X and Y, so squares with the same character share no
            // data.
            for (auto& [k, v] : keys[symbol].items()) cell[k] = v;
            map.push_back(std::move(cell));
        }
    }
    out["MapData"] = std::move(map);
    // Needs the finished MapData in `out`, because it counts the pieces of each square and not of
    // each key.
    CheckGoalCounts(grid, out);
    Json file = Json::object();
    file["Stage"] = std::move(out);
    return file.dump(1) + "\n";
}

// For stages that are already JSON. It tests the syntax and the outer shape only; the goal checks
// above run for grid files alone.
void CheckStageJson(const Source& json) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(json.text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1, so 1 is taken off to get an offset. A byte of 0 is kept
        // at 0, since the unsigned subtraction would wrap to a huge number.
        throw PackError(json.path, LineOfOffset(json.text, e.byte > 0 ? e.byte - 1 : 0), e.what());
    }
    if (!parsed.is_object() || !parsed.contains("Stage") || !parsed["Stage"].is_object())
        throw PackError(json.path, 1, "a stage file is an object with the key \"Stage\"");
}

}  // namespace packer
