// The campaign list -> the stage files past the hand-made ones and the count file of each
// stage kind. See docs/formats/stage-grid.md ("The campaign list").
//
//   kind mapfile_normal_ MapInfo_Normal 2650     prefix, count file, stage count
//   61-400 11-62 shift=1 moves=-2 goal=+10% mirror
//
// A range line fills the numbers from-to of the kind above it, cycling through the hand
// layouts (the grids "mapfile_normal_<layout>.grid"): `shift` turns every goal and placed
// colour that many steps round the board's plain colours, `moves` adds to the moves,
// `goal` scales the goal counts, `mirror` swaps left and right. A number that has its own
// grid of the kind's prefix keeps it.

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "packer/core/steps.h"

namespace packer {

namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> kColours = {"Happiness", "Pink", "Blue", "Brown", "Yellow", "White", "Red"};

struct Variant {
    int from = 0, to = 0, firstLayout = 0, lastLayout = 0;
    int shift = 0, moves = 0, goalPercent = 0;
    bool mirror = false;
};

struct Kind {
    std::string prefix, countFile;
    int count = 0;
    int line = 0;
    std::vector<Variant> variants;
};

bool ParseRange(const std::string& text, int& a, int& b) {
    auto dash = text.find('-');
    try {
        a = std::stoi(text.substr(0, dash));
        b = dash == std::string::npos ? a : std::stoi(text.substr(dash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return a >= 1 && b >= a;
}

// A plain colour turned `shift` steps round Pink .. the last colour of the board; Happiness
// and what is no colour stay.
std::string Shifted(const std::string& colour, int shift, int maxCategory) {
    auto at = std::find(kColours.begin(), kColours.end(), colour);
    if (at == kColours.end() || at == kColours.begin() || maxCategory < 3) return colour;
    const int plain = maxCategory - 1, index = static_cast<int>(at - kColours.begin()) - 1;
    if (index >= plain) return colour;
    return kColours[static_cast<std::size_t>(1 + ((index + shift) % plain + plain) % plain)];
}

Json Vary(const Json& file, const Variant& v, int number) {
    Json stage = file["Stage"];
    const int maxCategory = stage.value("MaxCategory", 5);
    const int width = stage.value("BoardWidth", 9);
    stage["TurnCount"] = std::max(5, stage.value("TurnCount", 20) + v.moves);
    if (stage.contains("MissionData") && stage["MissionData"].contains("MissionList"))
        for (Json& goal : stage["MissionData"]["MissionList"]) {
            if (goal.contains("Category")) goal["Category"] = Shifted(goal["Category"], v.shift, maxCategory);
            if (goal.contains("Count") && v.goalPercent != 0)
                goal["Count"] = std::max(
                    1, static_cast<int>(std::lround(goal["Count"].get<int>() * (100.0 + v.goalPercent) / 100.0)));
        }
    for (Json& cell : stage["MapData"]) {
        if (cell.contains("Block") && cell["Block"].contains("Category"))
            cell["Block"]["Category"] = Shifted(cell["Block"]["Category"], v.shift, maxCategory);
        if (v.mirror) cell["X"] = width - 1 - cell["X"].get<int>();
    }
    if (v.mirror) {
        // Cells are listed column by column, from the left; a west wall moves to the cell
        // on its other side (walls are only drawn north and west).
        std::map<std::pair<int, int>, Json> cells;
        for (Json& cell : stage["MapData"]) cells[{cell["X"].get<int>(), cell["Y"].get<int>()}] = cell;
        std::map<std::pair<int, int>, int> westWalls;
        for (auto& [at, cell] : cells)
            for (Json& feature : cell["TileFeature"])
                if (feature.value("Property", "") == "Wall" && feature.contains("DirectionList")) {
                    Json kept = Json::array();
                    for (Json& d : feature["DirectionList"]) {
                        if (d.value("Direction", "") == "West")
                            westWalls[{at.first + 1, at.second}]++;
                        else
                            kept.push_back(d);
                    }
                    feature["DirectionList"] = kept;
                }
        // A west wall of the cell now at x parted it from the cell now at x + 1.
        for (auto& [at, n] : westWalls) {
            auto found = cells.find(at);
            if (found == cells.end()) continue;  // the board's own edge
            Json* wall = nullptr;
            for (Json& feature : found->second["TileFeature"])
                if (feature.value("Property", "") == "Wall") wall = &feature;
            if (!wall) {
                found->second["TileFeature"].push_back(Json{{"Property", "Wall"}, {"DirectionList", Json::array()}});
                wall = &found->second["TileFeature"].back();
            }
            (*wall)["DirectionList"].push_back(Json{{"Direction", "West"}});
        }
        Json ordered = Json::array();
        for (auto& [at, cell] : cells) {
            Json copy = cell;
            Json features = Json::array();
            for (Json& f : copy["TileFeature"])
                if (!(f.value("Property", "") == "Wall" && f["DirectionList"].empty())) features.push_back(f);
            copy["TileFeature"] = features;
            ordered.push_back(copy);
        }
        stage["MapData"] = ordered;
    }
    Json out = Json::object();
    out["MapName"] = std::to_string(number);
    out["Stage"] = stage;
    return out;
}

}  // namespace

Outputs ExpandCampaign(const Source& list, const std::vector<const Source*>& grids) {
    // Layouts come from grids only; a stage JSON of a number fills it as a grid would.
    std::map<std::string, const Source*> gridByName;
    std::set<std::string> ownFiles;
    for (const Source* grid : grids) {
        std::string name(engine::FileNameOf(grid->path));
        const std::string stem = name.substr(0, name.find('.'));
        ownFiles.insert(stem);
        if (grid->path.ends_with(".grid")) gridByName[stem] = grid;
    }
    std::vector<Kind> kinds;
    std::istringstream in(list.text);
    int line = 0;
    for (std::string text; std::getline(in, text);) {
        ++line;
        std::istringstream words(text);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "kind") {
            Kind kind;
            kind.line = line;
            if (!(words >> kind.prefix >> kind.countFile >> kind.count) || kind.count < 1)
                throw PackError(list.path, line, "expected: kind <file prefix> <count file> <count>");
            kinds.push_back(kind);
            continue;
        }
        if (kinds.empty()) throw PackError(list.path, line, "a range before any \"kind\" line");
        Variant v;
        std::string layouts;
        if (!ParseRange(first, v.from, v.to) || !(words >> layouts) ||
            !ParseRange(layouts, v.firstLayout, v.lastLayout))
            throw PackError(list.path, line, "expected: <from>-<to> <first layout>-<last layout> [changes]");
        for (std::string word; words >> word;) {
            auto equals = word.find('=');
            std::string name = word.substr(0, equals);
            std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
            try {
                if (word == "mirror")
                    v.mirror = true;
                else if (name == "shift" && !value.empty())
                    v.shift = std::stoi(value);
                else if (name == "moves" && !value.empty())
                    v.moves = std::stoi(value);
                else if (name == "goal" && value.ends_with('%'))
                    v.goalPercent = std::stoi(value);
                else
                    throw PackError(list.path, line, "unknown change \"" + word + "\"");
            } catch (const std::invalid_argument&) {
                throw PackError(list.path, line, "bad number in \"" + word + "\"");
            }
        }
        for (int layout = v.firstLayout; layout <= v.lastLayout; ++layout)
            if (!gridByName.contains("mapfile_normal_" + std::to_string(layout)))
                throw PackError(list.path, line, "no layout mapfile_normal_" + std::to_string(layout) + ".grid");
        if (v.to > kinds.back().count)
            throw PackError(list.path, line, "range past the kind's count " + std::to_string(kinds.back().count));
        kinds.back().variants.push_back(v);
    }

    std::map<int, Json> expanded;  // layout -> its stage file
    auto layoutFile = [&](int layout) -> const Json& {
        auto found = expanded.find(layout);
        if (found != expanded.end()) return found->second;
        const Source* grid = gridByName.at("mapfile_normal_" + std::to_string(layout));
        return expanded[layout] = Json::parse(ExpandStageGrid(*grid));
    };
    Outputs out;
    for (const Kind& kind : kinds) {
        std::set<int> filled;
        for (int n = 1; n <= kind.count; ++n)
            if (ownFiles.contains(kind.prefix + std::to_string(n))) filled.insert(n);
        for (const Variant& v : kind.variants)
            for (int n = v.from; n <= v.to; ++n) {
                if (filled.contains(n)) continue;
                const int span = v.lastLayout - v.firstLayout + 1;
                const int layout = v.firstLayout + (n - v.from) % span;
                out[engine::ToLower(kind.prefix + std::to_string(n) + ".txt")] =
                    ToBytes(Vary(layoutFile(layout), v, n).dump() + "\n");
                filled.insert(n);
            }
        for (int n = 1; n <= kind.count; ++n)
            if (!filled.contains(n))
                throw PackError(list.path, kind.line,
                                kind.prefix + std::to_string(n) + " has neither a grid nor a range");
        Bytes count(4);
        for (int i = 0; i < 4; ++i) count[static_cast<std::size_t>(i)] = static_cast<uint8_t>(kind.count >> (8 * i));
        out[engine::ToLower(kind.countFile + ".bytes")] = count;
    }
    return out;
}

}  // namespace packer
