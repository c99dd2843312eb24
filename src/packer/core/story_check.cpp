// The towns and their stories, checked together at pack time.
//
// Towns: every building (a town object of object type 1) must stand on a plot of its own:
// its box clear of every other building's, its base on the grass of its town's island, the
// whole box inside the view of a visit and clear of the lobby's bars and buttons at the
// player's everyday view, and nothing upright (a tree, a lamp, a gate) standing nearer in
// front of it. The lobby's ways into the town (the friend door with its word, the mailbox with its
// badge, the heart tree with its decoration button) must stand clear of those bars and buttons too,
// and nothing nearer may lie over the door's word.
//
// Stories: every quest's script row chain must be whole, every episode group reachable on
// the quest board (its opening conditions name earlier groups of its episode, its episode
// follows the one before, its town the town before), every episode and town must have its
// clear screen rows, every text a script or group shows must exist, every speaker of a
// speech must sit where the talk window draws one, and the bells the story asks must be
// within what the campaign can pay by its last stage.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>

#include "packer/core/steps.h"

namespace packer {

namespace {

// The view of a visit, a double tap and the town map: the design size at the town's zoom
// (0.8), centred on the town's origin.
constexpr double kViewHalfWidth = 1136 / 0.8 / 2;
constexpr double kViewHalfHeight = 640 / 0.8 / 2;
// The player's own town as the lobby shows it every day: the zoom of 0.6 round the origin,
// with the lobby's bars and buttons over its edges. At the design size (1136 x 640) they stand
// closest to the town; a wider or taller window moves them outwards, never in.
constexpr double kEverydayZoom = 0.6;
struct Cover {
    const char* what;
    double left, bottom, right, top;  // design pixels from the screen's centre, y up
};
// Where the lobby's pictures are drawn (not their touch boxes), at the design size. The
// screen's edges and the status bar lie beyond the visit's view, which is checked first.
constexpr double kFar = 1e6;
constexpr Cover kLobby[] = {
    {"the lobby's left buttons", -kFar, -128, -382, 90},
    {"the lobby's right buttons", 429, -158, kFar, 247},
    {"the lobby's bottom right buttons", 251, -kFar, kFar, -213},
    {"the stage ribbon", -137, -169, 38, -120},
    {"the Play button", -175, -272, 76, -185},
};
// What of a building the lobby may cover unseen: its drawing's margins (the eaves stand a tenth
// in from the box's sides, a roof narrows to its top) and a few pixels under a button's round
// corner.
constexpr double kLobbySideInset = 0.1, kLobbyTopInset = 0.15, kLobbySlackPixels = 4;
// The island drawing's grass, as fractions of the ground object's box: an ellipse whose
// centre is this far above the box's, with these radii.
constexpr double kGrassRise = 0.069, kGrassRadiusX = 0.475, kGrassRadiusY = 0.40;
// A building's base: the lowest part of its box, narrower than the drawing's margins.
constexpr double kBaseWidth = 0.7, kBaseHeight = 0.15;
// A drawing leaves a margin round its picture; boxes shrunk by these fractions of their
// size (each side) are what the eye sees.
constexpr double kBuildingInset = 0.08, kUprightInset = 0.2;
// Lower than this an object lies on the ground (flowers, a low fence) and hides nothing.
constexpr double kUprightHeight = 64;
// The most bells a main-stage clear pays (a clear with all three stars) and the item type of
// bells. The story is paced for a player who clears with two stars; a cost beyond what even
// three stars on every stage pay can never be met.
constexpr int kMostClearBells = 30 + 3 * 10;
constexpr int kBellItem = 400;
constexpr int kObjectTypeBuilding = 1;
// The friend door, which the player taps from the lobby to visit a friend, and the depth of the
// word under its foot that says so ("Visit a friend"), in town units.
constexpr int kObjectTypeDoor = 8;
constexpr double kDoorSignDepth = 32;
// The word's width in town units: the longest of its four languages at the door's usual scale.
constexpr double kDoorSignWidth = 200;
// The mailbox, which the player taps from the lobby for the mail, and the count badge over its
// top right corner: its centre at these fractions of the post's size from its foot's middle,
// its side in the post's own units.
constexpr int kObjectTypePost = 4;
constexpr double kPostBadgeX = 0.3, kPostBadgeY = 0.92, kPostBadgeSide = 40;
// The heart tree, where the friends' hearts hang and the player takes their gifts from the
// lobby, and the depth of the decoration button under its foot, in the tree's own units.
constexpr int kObjectTypeHeartTree = 5;
constexpr double kHeartTreeButtonDepth = 50;
// Script row types whose first option names a town object, and those showing a text.
constexpr int kTypeObjectFocus = 2, kTypeBuild = 10, kTypeDestroy = 11, kTypeDialogAdd = 15, kTypeDialogRemove = 16,
              kTypeDialogShow = 17, kTypeOpenTown = 19, kTypeBalloon = 20;
// The talk window draws the speaker of its first slot alone, whichever slot speaks; it stays
// open, keeping its speakers, only while the rows that follow a speech are talk rows (a talk,
// a character's action, a speaker seated or removed, a speech). The lessons' speeches are
// shown by the lessons' own window.
constexpr long long kPortraitSlot = 1;
const std::set<long long> kTalkTypes = {1, 12, kTypeDialogAdd, kTypeDialogRemove, kTypeDialogShow};
constexpr std::string_view kLessonSpeech = "TEXT_TUTO_";

struct Row {
    const Source* file = nullptr;
    int line = 0;
    const std::map<std::string, int>* columns = nullptr;
    std::vector<std::string> fields;
    std::string Text(const std::string& column) const {
        auto at = columns->find(column);
        return at == columns->end() || at->second >= static_cast<int>(fields.size()) ? std::string()
                                                                                     : fields[at->second];
    }
    long long Int(const std::string& column) const {
        std::string text = Text(column);
        try {
            return text.empty() ? 0 : std::stoll(text);
        } catch (const std::logic_error&) {
            return 0;
        }
    }
};

// The rows of one table from all its files ("<table>.csv", "<table>.<topic>.csv").
struct Table {
    std::vector<std::unique_ptr<std::map<std::string, int>>> headers;
    std::vector<Row> rows;
};

std::vector<std::string> SplitList(const std::string& text, char separator = ';') {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

std::vector<long long> Numbers(const std::string& text, bool skipZero) {
    std::vector<long long> out;
    for (const std::string& part : SplitList(text)) {
        try {
            long long n = std::stoll(part);
            if (!skipZero || n != 0) out.push_back(n);
        } catch (const std::logic_error&) {
        }
    }
    return out;
}

std::string TableOf(const std::string& path) {
    std::string file(engine::FileNameOf(path));
    return file.substr(0, file.find('.'));
}

class StoryCheck {
public:
    explicit StoryCheck(const std::vector<const Source*>& sources) {
        for (const Source* s : sources) {
            if (s->path.starts_with("tables/") && s->path.ends_with(".csv")) ReadTable(*s);
            if (s->path.starts_with("stages/") && s->path.ends_with(".list")) ReadStageCount(*s);
        }
        for (const Row& r : _tables["worldtown_data"].rows) _objects[r.Int("id")] = &r;
        for (const Row& r : _tables["worldtownvariation_data"].rows) _variations.insert(r.Int("id"));
        for (const Row& r : _tables["quest_data"].rows) _quests[r.Int("id")] = &r;
        for (const Row& r : _tables["quest_sub_data"].rows) _scriptRows[r.Text("keyname")] = &r;
        for (auto& [name, table] : _tables)
            if (name == "text_data")
                for (const Row& r : table.rows) _texts.insert(r.Text("keyname"));
        for (const Source* s : sources)
            if (s->path.starts_with("towns/") && s->path.ends_with(".town")) CheckTown(*s);
        CheckQuests();
        CheckGroups();
    }
    std::vector<Diagnostic> faults;

private:
    std::map<std::string, Table> _tables;
    std::map<long long, const Row*> _objects, _quests;
    std::map<std::string, const Row*> _scriptRows;
    std::set<long long> _variations;
    std::set<std::string> _texts;
    int _stageCount = 0;

    void Fault(const Source& file, int line, std::string message) {
        faults.push_back({file.path, line, std::move(message)});
    }
    void Fault(const Row& row, std::string message) { Fault(*row.file, row.line, std::move(message)); }

    void ReadTable(const Source& s) {
        std::vector<CsvRecord> records;
        try {
            records = ReadCsv(s);
        } catch (const PackError&) {
            return;  // the table step reports it
        }
        if (records.empty()) return;
        Table& table = _tables[TableOf(s.path)];
        auto header = std::make_unique<std::map<std::string, int>>();
        for (size_t c = 0; c < records[0].fields.size(); ++c) {
            const std::string& field = records[0].fields[c];
            (*header)[field.substr(0, field.find(':'))] = static_cast<int>(c);
        }
        for (size_t i = 1; i < records.size(); ++i)
            table.rows.push_back({&s, records[i].line, header.get(), records[i].fields});
        table.headers.push_back(std::move(header));
    }

    void ReadStageCount(const Source& s) {
        std::istringstream in(s.text);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind, prefix, countFile;
            int count = 0;
            if (words >> kind >> prefix >> countFile >> count && kind == "kind" && prefix == "mapfile_normal_")
                _stageCount = count;
        }
    }

    std::string ObjectName(long long id) const {
        auto at = _objects.find(id);
        return at == _objects.end() ? std::to_string(id)
                                    : at->second->Text("keyname") + " (" + std::to_string(id) + ")";
    }

    // ---- towns ---------------------------------------------------------------------------------

    static bool Overlap(const TownObject& a, double insetA, const TownObject& b, double insetB) {
        auto shrink = [](const TownObject& o, double f) {
            return std::array<double, 4>{o.Left() + o.width * f, o.Right() - o.width * f, o.Bottom(),
                                         o.Top() - o.height * f};
        };
        auto p = shrink(a, insetA), q = shrink(b, insetB);
        return p[0] < q[1] && q[0] < p[1] && p[2] < q[3] && q[2] < p[3];
    }

    // What of the lobby hides a part of the building at the everyday view, if anything.
    // `below` reaches the drawing down past the box's foot, for a word standing under it; a box
    // that is all picture (`margins` false) keeps its sides and top.
    static const Cover* CoverOf(const TownObject& b, double below = 0, bool margins = true) {
        auto pixels = [](double units) { return units * kEverydayZoom; };
        const double side = margins ? b.width * kLobbySideInset : 0, roof = margins ? b.height * kLobbyTopInset : 0;
        const double left = pixels(b.Left() + side) + kLobbySlackPixels;
        const double right = pixels(b.Right() - side) - kLobbySlackPixels;
        const double bottom = pixels(b.Bottom() - below) + kLobbySlackPixels;
        const double top = pixels(b.Top() - roof) - kLobbySlackPixels;
        for (const Cover& c : kLobby)
            if (left < c.right && c.left < right && bottom < c.top && c.bottom < top) return &c;
        return nullptr;
    }

    // The mailbox's drawn box at its scale, reaching up and right to its badge's edges.
    static TownObject PostWithBadge(const TownObject& o) {
        TownObject drawn = o;
        drawn.width *= o.scale, drawn.height *= o.scale;
        const double half = kPostBadgeSide / 2 * o.scale;
        const double left = drawn.Left(), bottom = drawn.Bottom();
        const double right = std::max(drawn.Right(), o.x + drawn.width * kPostBadgeX + half);
        const double top = std::max(drawn.Top(), bottom + drawn.height * kPostBadgeY + half);
        drawn.centred = false;
        drawn.x = (left + right) / 2, drawn.y = bottom;
        drawn.width = right - left, drawn.height = top - bottom;
        return drawn;
    }

    void CheckTown(const Source& s) {
        std::map<int, std::vector<TownObject>> towns;
        for (const TownObject& o : ReadTownObjects(s))
            if (o.section == "area" && _objects.contains(o.id)) towns[o.town].push_back(o);
        for (const auto& [index, objects] : towns) {
            const TownObject* ground = nullptr;
            std::vector<const TownObject*> buildings, uprights, doors;
            for (const TownObject& o : objects) {
                const Row& row = *_objects[o.id];
                if (row.Text("keyname").ends_with("_ground")) ground = &o;
                // The friend door and its word are the lobby's way to the friends: in full view.
                if (row.Int("objecttype") == kObjectTypeDoor) {
                    TownObject drawn = o;
                    drawn.width *= o.scale, drawn.height *= o.scale;
                    if (const Cover* cover = CoverOf(drawn, kDoorSignDepth))
                        Fault(s, o.line,
                              "door " + ObjectName(o.id) + " is cut at the town's everyday view by " + cover->what);
                }
                // So are the mailbox and its count badge, the lobby's way to the mail.
                if (row.Int("objecttype") == kObjectTypePost) {
                    if (const Cover* cover = CoverOf(PostWithBadge(o), 0, false))
                        Fault(s, o.line,
                              "mailbox " + ObjectName(o.id) + " or its badge is cut at the town's everyday view by " +
                                  cover->what);
                }
                // And the heart tree with its hearts and the decoration button under it.
                if (row.Int("objecttype") == kObjectTypeHeartTree) {
                    TownObject drawn = o;
                    drawn.width *= o.scale, drawn.height *= o.scale;
                    if (const Cover* cover = CoverOf(drawn, kHeartTreeButtonDepth * o.scale))
                        Fault(
                            s, o.line,
                            "heart tree " + ObjectName(o.id) + " is cut at the town's everyday view by " + cover->what);
                }
                if (row.Int("objecttype") == kObjectTypeDoor) doors.push_back(&o);
                if (row.Int("objecttype") == kObjectTypeBuilding && !row.Text("variations").empty())
                    buildings.push_back(&o);
                else if (!o.depthGiven && !o.centred && o.height >= kUprightHeight)
                    uprights.push_back(&o);
            }
            // Nothing nearer may lie over the door's word, not even a low fence or a flower bed:
            // the word is what tells the player where the door leads.
            for (const TownObject* d : doors) {
                const double left = d->x - kDoorSignWidth / 2, right = d->x + kDoorSignWidth / 2;
                const double top = d->Bottom(), bottom = top - kDoorSignDepth;
                for (const TownObject& o : objects) {
                    if (&o == d || o.depthGiven || o.centred || o.Bottom() >= d->Bottom()) continue;
                    const double w = o.width * o.scale, h = o.height * o.scale;
                    if (o.x - w / 2 < right && left < o.x + w / 2 && o.Bottom() < top && bottom < o.Bottom() + h)
                        Fault(s, d->line,
                              "door " + ObjectName(d->id) + "'s word is hidden by " + ObjectName(o.id) + " (line " +
                                  std::to_string(o.line) + ")");
                }
            }
            if (buildings.empty()) continue;
            for (const TownObject* b : buildings) {
                const std::string name = "building " + ObjectName(b->id);
                if (!ground) {
                    Fault(s, b->line, name + " stands in a town with no ground");
                } else {
                    const double cx = ground->x, cy = ground->y + ground->height * kGrassRise;
                    const double rx = ground->width * kGrassRadiusX, ry = ground->height * kGrassRadiusY;
                    bool inside = true;
                    for (double px : {b->x - b->width * kBaseWidth / 2, b->x + b->width * kBaseWidth / 2})
                        for (double py : {b->Bottom(), b->Bottom() + b->height * kBaseHeight}) {
                            double dx = (px - cx) / rx, dy = (py - cy) / ry;
                            inside = inside && dx * dx + dy * dy <= 1;
                        }
                    if (!inside) Fault(s, b->line, name + " leaves its town's ground (its base is off the grass)");
                }
                if (b->Left() < -kViewHalfWidth || b->Right() > kViewHalfWidth || b->Bottom() < -kViewHalfHeight ||
                    b->Top() > kViewHalfHeight)
                    Fault(s, b->line, name + " is not wholly inside the town's view on a visit");
                else if (const Cover* cover = CoverOf(*b))
                    Fault(s, b->line, name + " is cut at the town's everyday view by " + cover->what);
                for (const TownObject* other : buildings)
                    if (other->line < b->line && Overlap(*b, kBuildingInset, *other, kBuildingInset))
                        Fault(s, b->line,
                              name + " overlaps building " + ObjectName(other->id) + " (line " +
                                  std::to_string(other->line) + ")");
                for (const TownObject* u : uprights)
                    if (u->Bottom() < b->Bottom() && Overlap(*b, kBuildingInset, *u, kUprightInset))
                        Fault(s, b->line,
                              name + " stands behind " + ObjectName(u->id) + " (line " + std::to_string(u->line) + ")");
            }
        }
    }

    // ---- quests --------------------------------------------------------------------------------

    void CheckText(const Row& row, const std::string& key, const std::string& what) {
        if (!key.empty() && !_texts.contains(key))
            Fault(row, what + " shows text \"" + key + "\", which no text table has");
    }

    void CheckQuests() {
        for (const auto& [id, quest] : _quests) {
            const std::string name = "quest " + std::to_string(id);
            const long long town = quest->Int("friend_id");
            std::set<std::string> seen;
            std::set<long long> seated;  // the talk window's slots that hold a speaker
            // A later town's opening scene lifts the cloud that covers the town until then.
            const bool opening = id == town * 1000000 + 1 && town > 1;
            bool opensCloud = false;
            std::string key = quest->Text("start_subquest");
            if (key.empty()) Fault(*quest, name + " names no first script row");
            while (!key.empty()) {
                auto at = _scriptRows.find(key);
                if (at == _scriptRows.end()) {
                    Fault(*quest, name + "'s script goes on to row \"" + key + "\", which quest_sub_data lacks");
                    break;
                }
                if (!seen.insert(key).second) {
                    Fault(*at->second, name + "'s script comes back to row \"" + key + "\" and never ends");
                    break;
                }
                const Row& step = *at->second;
                const long long type = step.Int("type");
                if (type == kTypeBuild || type == kTypeDestroy || type == kTypeObjectFocus) {
                    long long object = step.Int("opt1");
                    auto found = _objects.find(object);
                    if (found == _objects.end())
                        Fault(step,
                              name + " names town object " + std::to_string(object) + ", which worldtown_data lacks");
                    else if (type == kTypeBuild && found->second->Int("objecttype") != kObjectTypeBuilding)
                        Fault(step, name + " builds " + ObjectName(object) + ", which is no building");
                    else if (type == kTypeBuild && found->second->Int("towntype") != town)
                        Fault(step, name + " builds " + ObjectName(object) + " of another town");
                }
                if (type == kTypeOpenTown) opensCloud = opensCloud || TownOfName(step.Text("opt1")) == town;
                if (type == kTypeBalloon) CheckText(step, step.Text("opt2"), name);
                if (type == kTypeDialogAdd) seated.insert(step.Int("opt2"));
                if (type == kTypeDialogRemove) seated.erase(step.Int("opt2"));
                if (type == kTypeDialogShow) {
                    CheckText(step, step.Text("opt1"), name);
                    const long long slot = step.Int("opt2");
                    // The lessons' speeches have a window of their own.
                    const bool lesson = step.Text("opt1").starts_with(kLessonSpeech);
                    if (!lesson && slot != kPortraitSlot && seated.contains(slot))
                        Fault(step, name + " speaks through talk slot " + std::to_string(slot) +
                                        ", whose speaker the window never draws (it draws slot 1's)");
                    else if (!lesson && !seated.contains(kPortraitSlot))
                        Fault(step, name +
                                        " speaks with nobody seated in the talk window's first slot (none since "
                                        "the window last closed): its portrait stands empty");
                }
                if (!kTalkTypes.contains(type)) seated.clear();  // the talk window closes before it
                key = step.Text("next_sub_quest");
            }
            if (opening && !opensCloud)
                Fault(*quest, name + " opens town " + std::to_string(town) +
                                  " without lifting its cloud (no OPEN_TOWN row for the town)");
        }
    }

    // A town named as in the scripts: its number, or E_FRIENDS_TOWN_TYPE_TOWN<n> (1 to 9) or
    // E_FRIENDS_TOWN_TYPE_TOWN<n>_SEASON2 (towns 10 to 18).
    static long long TownOfName(const std::string& text) {
        const std::string prefix = "E_FRIENDS_TOWN_TYPE_TOWN";
        std::string digits = text.starts_with(prefix) ? text.substr(prefix.size()) : text;
        const bool season2 = digits.ends_with("_SEASON2");
        if (season2) digits.resize(digits.size() - std::string_view("_SEASON2").size());
        try {
            size_t used = 0;
            long long n = std::stoll(digits, &used);
            return used == digits.size() ? (season2 ? n + 9 : n) : -1;
        } catch (const std::logic_error&) {
            return -1;
        }
    }

    struct Group {
        const Row* row;
        long long id, town, episode, order;
        std::vector<long long> quests, costs, after;
    };

    void CheckGroups() {
        std::vector<Group> groups;
        for (const Row& r : _tables["episode_quest_data"].rows) {
            Group g{&r,
                    r.Int("id"),
                    r.Int("friend_id"),
                    r.Int("episode"),
                    r.Int("order"),
                    Numbers(r.Text("quest_ids"), true),
                    Numbers(r.Text("cost_values"), false),
                    {}};
            if (!SplitList(r.Text("condition_type")).empty() && SplitList(r.Text("condition_type"))[0] == "1")
                g.after = Numbers(r.Text("condition_value"), true);
            groups.push_back(std::move(g));
        }
        std::map<long long, const Group*> byId;
        std::map<long long, std::set<long long>> episodesOf;  // town -> episodes with groups
        for (const Group& g : groups) {
            byId[g.id] = &g;
            episodesOf[g.town].insert(g.episode);
        }
        for (const Group& g : groups) {
            const std::string name = "episode group " + std::to_string(g.id);
            const Row& r = *g.row;
            std::vector<long long> all = g.quests;
            if (long long pre = r.Int("prequest_id")) all.insert(all.begin(), pre);
            if (g.quests.empty()) Fault(r, name + " has no quest");
            for (long long q : all) {
                auto at = _quests.find(q);
                if (at == _quests.end())
                    Fault(r, name + " names quest " + std::to_string(q) + ", which quest_data lacks");
                else if (at->second->Int("friend_id") != g.town || at->second->Int("episode") != g.episode)
                    Fault(r, name + " names quest " + std::to_string(q) + " of another town or episode");
            }
            if (g.costs.size() != g.quests.size())
                Fault(r, name + " has " + std::to_string(g.costs.size()) + " costs for " +
                             std::to_string(g.quests.size()) + " quests");
            for (long long v : Numbers(r.Text("variation_ids"), true))
                if (!_variations.contains(v))
                    Fault(r,
                          name + " rewards variation " + std::to_string(v) + ", which worldtownvariation_data lacks");
            for (const char* column : {"description", "quest_desc", "quest_name"}) CheckText(r, r.Text(column), name);
            for (long long before : g.after) {
                auto at = byId.find(before);
                if (at == byId.end() || at->second->town != g.town || at->second->episode != g.episode ||
                    at->second->order >= g.order)
                    Fault(r, name + " waits for group " + std::to_string(before) +
                                 ", which is no earlier group of its episode: the board never lists it");
            }
            // Its episode follows the one before, its town the town before.
            if (g.episode > 1 && !episodesOf[g.town].contains(g.episode - 1))
                Fault(r, name + " is in episode " + std::to_string(g.episode) + " of town " + std::to_string(g.town) +
                             ", which has no episode " + std::to_string(g.episode - 1) + ": it is never reached");
            if (g.town > 1 && !episodesOf.contains(g.town - 1))
                Fault(r, name + " is in town " + std::to_string(g.town) + ", but town " + std::to_string(g.town - 1) +
                             " has no story to finish first: it is never reached");
        }
        // Each episode and town has its clear rows; each town its opening and ending scenes.
        std::set<std::pair<long long, long long>> clearEpisodes;
        for (const Row& r : _tables["clearepisode_data"].rows)
            clearEpisodes.insert({r.Int("friendnum"), r.Int("episodenum")});
        std::set<long long> clearTowns;
        for (const Row& r : _tables["clearhouse_data"].rows) clearTowns.insert(r.Int("id"));
        std::set<std::pair<long long, long long>> told;
        for (const Group& g : groups) {
            if (told.insert({g.town, g.episode}).second && !clearEpisodes.contains({g.town, g.episode}))
                Fault(*g.row, "episode " + std::to_string(g.episode) + " of town " + std::to_string(g.town) +
                                  " has no clearepisode_data row");
            if (told.insert({g.town, -1}).second) {
                if (!clearTowns.contains(g.town))
                    Fault(*g.row, "town " + std::to_string(g.town) + " has no clearhouse_data row");
                if (!_quests.contains(g.town * 1000000 + 1))
                    Fault(*g.row, "town " + std::to_string(g.town) + " has no opening quest " +
                                      std::to_string(g.town * 1000000 + 1));
                if (!_quests.contains(g.town * 1000000))
                    Fault(*g.row, "town " + std::to_string(g.town) + " has no ending quest " +
                                      std::to_string(g.town * 1000000));
            }
        }
        CheckCosts(groups);
    }

    // The bells asked, in story order, against what the campaign can have paid by its last
    // stage with the most a clear gives, plus the bells of the episodes finished before.
    void CheckCosts(std::vector<Group> groups) {
        if (_stageCount <= 0) return;
        std::map<std::pair<long long, long long>, long long> episodeBells;
        for (const Row& r : _tables["clearepisode_data"].rows)
            for (int i = 1; i <= 3; ++i)
                if (r.Int("reward_type_" + std::to_string(i)) == kBellItem)
                    episodeBells[{r.Int("friendnum"), r.Int("episodenum")}] +=
                        r.Int("reward_value_" + std::to_string(i));
        std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
            return std::tie(a.town, a.episode, a.order, a.id) < std::tie(b.town, b.episode, b.order, b.id);
        });
        const long long campaign = static_cast<long long>(_stageCount) * kMostClearBells;
        long long spent = 0, rewarded = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            const Group& g = groups[i];
            for (long long c : g.costs) spent += std::max(0LL, c);
            if (spent > campaign + rewarded) {
                Fault(*g.row, "episode group " + std::to_string(g.id) + " brings the story's cost to " +
                                  std::to_string(spent) + " bells, more than the " + std::to_string(_stageCount) +
                                  " stages and the episodes before can pay (" + std::to_string(campaign + rewarded) +
                                  ")");
                return;
            }
            bool lastOfEpisode =
                i + 1 == groups.size() || groups[i + 1].town != g.town || groups[i + 1].episode != g.episode;
            if (lastOfEpisode) rewarded += episodeBells[{g.town, g.episode}];
        }
    }
};

}  // namespace

std::vector<Diagnostic> CheckStory(const std::vector<const Source*>& sources) { return StoryCheck(sources).faults; }

}  // namespace packer
