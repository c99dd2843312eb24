/*
 * Turns the scenario's friends and the player's stored data into the facts and profiles that the
 * social replies carry. Friend values are built afresh from the scenario at each call, so changing
 * one does not change the scenario. The daily lists live in the player's data, and every access
 * goes through DayList, which clears them when the game day has turned. Badges are not stored for
 * the player but worked out from the star total and the badge rows.
 */
#include "local/server/handlers/social_rules.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "common/Struct.pb.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/stage_rules.h"

namespace local::social {
namespace {

constexpr int kTownsPerWorld = 9;
constexpr int64_t kDayShiftMillis = 9LL * 3600 * 1000;  // the game's days follow UTC+9
constexpr int kPointsPerOpenTown = 10;

// A missing key or a value that is no array gives an empty list, and entries that are not integers
// are skipped; the rest keep their order and repeats.
std::vector<int> Ints(const Json& j, const char* key) {
    std::vector<int> out;
    if (j.contains(key) && j[key].is_array())
        for (const Json& v : j[key])
            if (v.is_number_integer()) out.push_back(v.get<int>());
    return out;
}

// The two non-player towns: the first season finished, every house in its last look.
bool NonPlayer(const std::string& key, Friend& out) {
    // Assigning a whole Friend below resets whatever the caller's object held, so the world stays
    // at its default of 1. For any other key the object is left untouched.
    const bool cloud = key == kNonPlayerKeys[0];
    if (cloud)
        out = {key, "Tobin"};
    else if (key == kNonPlayerKeys[1])
        out = {key, "Hoot"};
    else
        return false;
    out.npc = true;
    out.stage = cloud ? 120 : 80;
    out.town = cloud ? 9 : 6;
    return true;
}

// Every field may be missing from the scenario. World, town, level and gift count are brought into
// range here, so that callers can use them without checking.
Friend FromScenario(const Json& f) {
    Friend out;
    out.key = f.value("userKey", std::string());
    out.name = f.value("name", out.key);
    out.picture = f.value("picture", std::string());
    out.providerKey = f.value("providerKey", std::string());
    out.stage = f.value("stage", 1);
    out.world = std::clamp(f.value("world", 1), 1, 2);
    out.town = std::clamp(f.value("town", 1), 1, kTownsPerWorld);
    out.decos = Ints(f, "decos");
    if (f.contains("articles") && f["articles"].is_object()) out.articles = f["articles"];
    out.badge = f.value("badge", 0);
    out.badgeDeco = f.value("badgeDeco", 0);
    out.titleTag = f.value("titleTag", 0);
    out.photoDeco = f.value("photoDeco", 0);
    // Used only for the default points: one for each placed article and ten for each open town.
    // World 2, town 3 with 4 articles gives 4 + 12 * 10 = 124.
    int opened = (out.world - 1) * kTownsPerWorld + out.town;
    out.decoPoints = f.value("decoPoints", static_cast<int>(out.articles.size()) + opened * kPointsPerOpenTown);
    // A friend without a star count has two for each stage behind them, at most what a count holds.
    const int64_t behind = std::max<int64_t>(0, int64_t{out.stage} - 1);
    // Stage 21 has 20 stages behind it and gets 40 stars; stage 1 or below gets 0. The doubling is
    // done in 64 bits and capped before the cast, as a very large stage would overflow an int.
    out.stars = f.value("stars", static_cast<int>(std::min<int64_t>(behind * 2, std::numeric_limits<int>::max())));
    out.characters = Ints(f, "characters");
    out.characterLevel = std::max(1, f.value("characterLevel", 1));
    out.giftsReceived = std::max(0, f.value("giftsReceived", 0));
    return out;
}

struct Tables {
    std::vector<BadgeRow> badges;
};

const Tables& Load(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<Tables>(contentDir, [](const MasterImage& db, Tables& t) {
        // The order by id matters: BadgeOfStars keeps the last row reached.
        db.Select("select id, number_star from badge_data order by id",
                  [&](sqlite3_stmt* s) { t.badges.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1)}); });
    });
}
// Only the initializer's effect is wanted, which registers the loading of the table; nothing reads
// the constant.
[[maybe_unused]] const bool kWarmed = AddTableWarmUp([](const std::filesystem::path& dir) { (void)Load(dir); });

}  // namespace

bool FindFriend(const HandlerContext& ctx, const std::string& key, Friend& out) {
    // Without this, an empty key would match a scenario entry that has no "userKey", since the
    // lookup below gives such an entry an empty one.
    if (key.empty()) return false;
    // Non-player keys are tried first, so a scenario friend with the same key is not reached
    // through this function.
    if (NonPlayer(key, out)) return true;
    for (const Json& f : ctx.scenario.Friends())
        if (f.is_object() && f.value("userKey", std::string()) == key) {
            out = FromScenario(f);
            return true;
        }
    return false;
}

// Entries without a key are left out, as nothing could refer to them. Repeated keys stay in; the
// leaderboard drops them itself.
std::vector<Friend> Friends(const HandlerContext& ctx) {
    std::vector<Friend> out;
    for (const Json& f : ctx.scenario.Friends())
        if (f.is_object() && !f.value("userKey", std::string()).empty()) out.push_back(FromScenario(f));
    return out;
}

std::string DayKey(int64_t nowMillis) {
    using namespace std::chrono;
    // The shift comes before the rounding down to a day, so the date changes at 15:00 UTC: 20:00
    // on a Monday becomes 05:00 on Tuesday and counts as Tuesday.
    auto day = floor<days>(sys_time<milliseconds>(milliseconds(nowMillis + kDayShiftMillis)));
    year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The result refers into the player's data, so adding to it changes the stored list.
Json& DayList(HandlerContext& ctx, const char* list) {
    Json& social = ctx.player["social"];
    if (!social.is_object()) social = Json::object();
    std::string today = DayKey(ctx.nowMillis);
    // The whole object is replaced, so all the lists of the old day go at once, whichever one was
    // asked for.
    if (social.value("day", std::string()) != today) social = Json{{"day", today}};
    Json& entries = social[list];
    if (!entries.is_array()) entries = Json::array();
    return entries;
}

bool DayListed(HandlerContext& ctx, const char* list, const std::string& key) {
    const Json& entries = DayList(ctx, list);
    return std::find(entries.begin(), entries.end(), Json(key)) != entries.end();
}

void DayAdd(HandlerContext& ctx, const char* list, const std::string& key) {
    // Looking first keeps each key in the list once, however often it is added on the same day.
    if (!DayListed(ctx, list, key)) DayList(ctx, list).push_back(key);
}

std::vector<BadgeRow> Badges(const HandlerContext& ctx) {
    const auto& rows = Load(ctx.contentDir).badges;
    if (!rows.empty()) return rows;
    // Without a master image (a server alone, tests): the table's own steps.
    return {{1, 30}, {2, 90}, {3, 180}};
}

int BadgeOfStars(const HandlerContext& ctx, int stars) {
    int badge = 0;
    // The loop does not stop early; the last row reached wins, which relies on the stars rising
    // with the id. With steps 30, 90 and 180, 100 stars pass the first two and give badge 2, and
    // 29 give 0.
    for (const BadgeRow& row : Badges(ctx))
        if (stars >= row.stars) badge = row.id;
    return badge;
}

int OwnStars(const HandlerContext& ctx) { return stage::StarTotal(ctx); }
int OwnBadge(const HandlerContext& ctx) { return BadgeOfStars(ctx, OwnStars(ctx)); }

int OwnDecoPoints(const HandlerContext& ctx) {
    const Json& town = ctx.player.contains("town") ? ctx.player["town"] : Json::object();
    const Json& articles = town.contains("articles") ? town["articles"] : Json::object();
    return static_cast<int>(articles.is_object() ? articles.size() : 0) * kPointsPerOpenTown;
}

int OwnInt(const HandlerContext& ctx, const char* field) { return stage::Int(ctx.player, field, 0); }
std::vector<int> OwnList(const HandlerContext& ctx, const char* field) { return Ints(ctx.player, field); }

void FillProfile(const Friend& f, Velmor::Struct::UserProfile& out) {
    out.set_userkey(f.key);
    out.set_displayname(f.name);
    out.set_profileimgurl(f.picture);
    out.set_mainstageno(f.stage);
    out.set_decocount(f.decoPoints);
    out.set_badgeid(f.badge);
    out.set_badgedecoitemuid(f.badgeDeco);
    out.set_titletagid(f.titleTag);
    out.set_profilephotodecoid(f.photoDeco);
    // A Friend has no privacy setting, so it is shown as public; only the player's own profile
    // follows an option.
    out.set_ispublicpi(true);
}

void FillOwnProfile(const HandlerContext& ctx, Velmor::Struct::UserProfile& out) {
    out.set_userkey(ctx.userKey);
    out.set_displayname(ctx.player.value("name", std::string("Guest")));
    out.set_mainstageno(stage::CurrentStage(ctx));
    out.set_decocount(OwnDecoPoints(ctx));
    out.set_badgeid(OwnBadge(ctx));
    out.set_badgedecoitemuid(OwnInt(ctx, "badgeDeco"));
    out.set_titletagid(OwnInt(ctx, "titleTag"));
    out.set_profilephotodecoid(OwnInt(ctx, "photoDeco"));
    const Json& options = ctx.player.contains("options") ? ctx.player["options"] : Json::object();
    // A player who has not set the option counts as public.
    out.set_ispublicpi(options.value("isProfilePublic", true));
}

}  // namespace local::social
