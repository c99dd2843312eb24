// Town layouts: the compact source (assets/towns/<name>.town) -> the layout file the town
// reads ({"Name", "Data": {"ID", "Width", "Height", "StaticInfo", "SkyInfo", "AreaInfo",
// "CommonInfo"}}). See docs/formats/town.md.
//
//   world 1001 10240 5120
//   section area
//   origin 155 -66
//   101000 0 0 1500x900c depth=60        an object: id, x, y (from the origin), size
//     111001 -200 40 200x200             indented: a sub-object of the line above
//   121001 0 0 60x60c group=1501         a character place
//     route -120,-40:WALK 80,-60:TALK 200,20:SMILE

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

#include "packer/core/steps.h"

namespace packer {

namespace {

using Json = nlohmann::ordered_json;

// The ObjectId given to each point of a route.
constexpr int kWayPointId = 120001;

// The states a way point may name, without the prefix the layout file puts before them. Anything
// else is refused at its line.
const char* const kStates[] = {"IDLE_1",         "IDLE_2",    "IDLE_3",     "WALK",        "TALK",        "WAIT",
                               "SMILE",          "HAPPY",     "CLAP",       "ANGRY",       "SURPRISED",   "SAD",
                               "APPEAR",         "EXIT",      "LOOP",       "IDLE_1_LOOP", "IDLE_2_LOOP", "IDLE_3_LOOP",
                               "TALK_LOOP",      "WAIT_LOOP", "SMILE_LOOP", "HAPPY_LOOP",  "CLAP_LOOP",   "ANGRY_LOOP",
                               "SURPRISED_LOOP", "SAD_LOOP"};

std::string Number(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

// Carries the source and the current line, so that every refusal made through Fail names the
// place. The reading loop must keep `line` up to date.
struct Parser {
    const Source& source;
    int line = 0;
    [[noreturn]] void Fail(const std::string& what) const { throw PackError(source.path, line, what); }

    // The whole word must be a number: for "12abc" std::stod stops after 2 characters of 5, and
    // the word is refused.
    double ToNumber(const std::string& text) const {
        try {
            size_t used = 0;
            double v = std::stod(text, &used);
            if (used != text.size()) Fail("\"" + text + "\" is no number");
            return v;
        } catch (const std::logic_error&) {
            Fail("\"" + text + "\" is no number");
        }
    }
    // Reads through ToNumber, so "60.0" and "1e3" pass as whole numbers, while "60.5" is refused.
    int ToInt(const std::string& text) const {
        double v = ToNumber(text);
        if (v != std::floor(v)) Fail("\"" + text + "\" is no whole number");
        return static_cast<int>(v);
    }
};

// Drawing depth from the height in the town: lower on the screen is nearer.
int DepthOf(const std::string& section, double relativeY) {
    if (section == "sky") return 950;
    if (section == "common") return 40;
    // For y = 40 this is 180 - 6.67, rounded to 173; for y = -66 it is 191. The clamp keeps every
    // such depth between the fixed ones of common (40) and sky (950), however far from the origin
    // the object stands.
    int d = static_cast<int>(std::lround(180 - relativeY / 6));
    return std::clamp(d, 61, 299);
}

}  // namespace

// Reads the source line by line. World, name, section and origin lines set the state for the lines
// after them; any other line adds an object or a route at the place its indentation gives. The
// first malformed line throws PackError.
std::string ExpandTownLayout(const Source& town) {
    Parser p{town};
    Json data = Json::object();
    // These values hold when there is no world line. Setting them first also fixes the key order,
    // as ordered_json keeps keys in the order they were first added.
    data["ID"] = 1001;
    data["Width"] = 10240;
    data["Height"] = 5120;
    std::map<std::string, Json> sections = {
        {"static", Json::array()}, {"sky", Json::array()}, {"area", Json::array()}, {"common", Json::array()}};
    std::string name = "world";
    std::string section = "area";
    double ox = 0, oy = 0;
    // The open entries by indentation: a deeper line goes into the "Sub" of the last shallower one.
    std::vector<std::pair<int, Json*>> open;
    // Entries live in the section arrays; pointers stay valid because children are appended
    // only to the last entry of a level and nothing is appended before it meanwhile.
    std::istringstream in(town.text);
    std::string raw;
    while (std::getline(in, raw)) {
        ++p.line;
        // Comments are cut before anything else is read, so a name cannot contain '#'.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        // Only spaces count as indentation.
        int indent = 0;
        while (indent < static_cast<int>(raw.size()) && raw[indent] == ' ') ++indent;
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "world") {
            if (w.size() != 4) p.Fail("world <id> <width> <height>");
            data["ID"] = p.ToInt(w[1]);
            data["Width"] = p.ToInt(w[2]);
            data["Height"] = p.ToInt(w[3]);
            continue;
        }
        if (w[0] == "name") {
            // Taken from the raw line, not from the words, so that spaces inside a name survive:
            // "name North Gate" gives "North Gate".
            name = raw.substr(raw.find("name") + 5);
            continue;
        }
        if (w[0] == "section") {
            if (w.size() != 2 || !sections.contains(w[1])) p.Fail("section static|sky|area|common");
            section = w[1];
            // A new section closes all open entries, so an indented line right after it starts at
            // the top level. The origin stays in force across sections.
            open.clear();
            continue;
        }
        if (w[0] == "origin") {
            if (w.size() != 3) p.Fail("origin <x> <y>");
            ox = p.ToNumber(w[1]);
            oy = p.ToNumber(w[2]);
            open.clear();
            continue;
        }
        while (!open.empty() && open.back().first >= indent) open.pop_back();
        // With lines indented 0, 2, 4 and then 2, the last one closes the entries at 4 and 2 and
        // becomes a second child of the one at 0.
        Json* parent = open.empty() ? nullptr : open.back().second;
        if (w[0] == "route") {
            if (!parent) p.Fail("a route belongs under a character place");
            // The points form a chain: the first goes into the Sub of the character place, and
            // each later one into the Sub of the point before it. The order of the route is kept
            // by this nesting alone.
            Json* holder = parent;
            for (size_t i = 1; i < w.size(); ++i) {
                std::string point = w[i], states;
                if (auto colon = point.find(':'); colon != std::string::npos) {
                    states = point.substr(colon + 1);
                    point.resize(colon);
                }
                auto comma = point.find(',');
                if (comma == std::string::npos) p.Fail("a way point is x,y[:STATE+STATE]");
                double x = p.ToNumber(point.substr(0, comma)), y = p.ToNumber(point.substr(comma + 1));
                Json wp = Json::object();
                wp["ObjectId"] = kWayPointId;
                // Points count from the origin, not from the character place: with origin 155 -66,
                // "-120,-40" becomes 35 and -106.
                wp["XPos"] = Number(ox + x);
                wp["YPos"] = Number(oy + y);
                wp["Width"] = "40";
                wp["Height"] = "40";
                // Depth comes from y before the origin is added, here and for objects, so moving a
                // whole town does not change how its parts overlap. A y of -40 gives 187.
                wp["Depth"] = std::to_string(DepthOf(section, y));
                Json actions = Json::array();
                std::istringstream list(states);
                // States are joined by '+': "WALK+SMILE" makes two actions in that order. A point
                // without states gets no WayPoint key.
                for (std::string state; std::getline(list, state, '+');) {
                    if (std::find(std::begin(kStates), std::end(kStates), state) == std::end(kStates))
                        p.Fail("unknown character state \"" + state + "\"");
                    actions.push_back({{"STATE", "E_WORLDPLAYER_STATE_" + state}, {"TIME", 1}});
                }
                if (!actions.empty()) wp["WayPoint"] = actions;
                Json& sub = (*holder)["Sub"];
                // Looking up a missing key creates it as null, so the first child has to turn it
                // into an array.
                if (!sub.is_array()) sub = Json::array();
                sub.push_back(wp);
                holder = &sub.back();
            }
            continue;
        }
        if (w.size() < 4) p.Fail("an object is <id> <x> <y> <width>x<height>[c] [key=value ...]");
        Json entry = Json::object();
        entry["ObjectId"] = p.ToInt(w[0]);
        double x = p.ToNumber(w[1]), y = p.ToNumber(w[2]);
        std::string size = w[3];
        // A trailing 'c' marks the size as centred and must go before the height is read as a
        // number.
        bool centred = !size.empty() && size.back() == 'c';
        if (centred) size.pop_back();
        auto cross = size.find('x');
        if (cross == std::string::npos) p.Fail("size is <width>x<height>");
        double width = p.ToNumber(size.substr(0, cross)), height = p.ToNumber(size.substr(cross + 1));
        // A sub-object's position also counts from the origin and not from its parent: "-200 40"
        // under origin 155 -66 is written as -45 and -26.
        entry["XPos"] = Number(ox + x);
        entry["YPos"] = Number(oy + y);
        entry["XOffset"] = "0";
        // An object that is not centred is shifted by half its height: "200x200" gets 100,
        // "1500x900c" gets 0.
        entry["YOffset"] = Number(centred ? 0 : height / 2);
        entry["Width"] = Number(width);
        entry["Height"] = Number(height);
        entry["Depth"] = std::to_string(DepthOf(section, y));
        // Runs after the defaults are set, so a depth= given on the line replaces the computed
        // one.
        for (size_t i = 4; i < w.size(); ++i) {
            auto eq = w[i].find('=');
            if (eq == std::string::npos) p.Fail("\"" + w[i] + "\" is no key=value");
            std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
            if (key == "depth") {
                entry["Depth"] = std::to_string(p.ToInt(value));
            } else if (key == "group") {
                entry["GroupId"] = p.ToInt(value);
            } else if (key == "flip") {
                entry["Flip"] = value;
            } else if (key == "scale") {
                entry["Scale"] = Number(p.ToNumber(value));
            } else if (!key.empty() && std::isupper(static_cast<unsigned char>(key[0]))) {
                // The value stays a string, and a key already set above, such as Depth, is
                // overwritten.
                entry[key] = value;  // any key of the layout file, as it stands
            } else {
                p.Fail("unknown key \"" + key + "\"");
            }
        }
        Json* target;
        if (parent) {
            Json& sub = (*parent)["Sub"];
            if (!sub.is_array()) sub = Json::array();
            sub.push_back(std::move(entry));
            target = &sub.back();
        } else {
            // Reached only with no entry open, so growing this array cannot leave a stale pointer
            // in `open`.
            sections[section].push_back(std::move(entry));
            target = &sections[section].back();
        }
        // The entry stays open for deeper lines until one with the same or a smaller indentation
        // arrives.
        open.push_back({indent, target});
    }
    data["StaticInfo"] = sections["static"];
    data["SkyInfo"] = sections["sky"];
    data["AreaInfo"] = sections["area"];
    data["CommonInfo"] = sections["common"];
    Json top = Json::object();
    top["Name"] = name;
    top["Data"] = data;
    return top.dump(1, '\t');
}

// Gives a flat list with line numbers, sub-objects included, without their nesting. Positions are
// left as written: the origin is not added.
std::vector<TownObject> ReadTownObjects(const Source& town) {
    // The layout step has refused a malformed source already; what does not read here is skipped.
    std::vector<TownObject> objects;
    std::string section = "area";
    // Goes up at each origin line, so objects under the first origin have town 1, and those before
    // any origin have 0.
    int townIndex = 0;
    std::istringstream in(town.text);
    std::string raw;
    // Counts blank and comment lines too, so that o.line is the line in the source file.
    for (int line = 1; std::getline(in, raw); ++line) {
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty() || w[0] == "world" || w[0] == "name" || w[0] == "route") continue;
        if (w[0] == "section" && w.size() == 2) {
            section = w[1];
            continue;
        }
        if (w[0] == "origin") {
            ++townIndex;
            continue;
        }
        if (w.size() < 4) continue;
        try {
            TownObject o;
            o.id = std::stoi(w[0]);
            o.line = line;
            o.town = townIndex;
            o.section = section;
            o.x = std::stod(w[1]);
            o.y = std::stod(w[2]);
            std::string size = w[3];
            o.centred = !size.empty() && size.back() == 'c';
            if (o.centred) size.pop_back();
            auto cross = size.find('x');
            if (cross == std::string::npos) continue;
            o.width = std::stod(size.substr(0, cross));
            o.height = std::stod(size.substr(cross + 1));
            for (size_t i = 4; i < w.size(); ++i) {
                // Records only that the line sets a depth itself; the value is not kept.
                o.depthGiven = o.depthGiven || w[i].starts_with("depth=");
                if (w[i].starts_with("scale=")) o.scale = std::stod(w[i].substr(6));
            }
            // Added only once every field has been read, so a line that fails halfway leaves no
            // partial object. The number conversions throw std::invalid_argument or
            // std::out_of_range, and both are logic errors caught below.
            objects.push_back(o);
        } catch (const std::logic_error&) {
            continue;
        }
    }
    return objects;
}

}  // namespace packer
