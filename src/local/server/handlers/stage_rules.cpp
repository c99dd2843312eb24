/*
 * Keeps a player's hearts, currencies, items, boost passes and stage progress as plain values in
 * the JSON of `ctx.player`, and works out from the served content what a stage asks for and what
 * one play can give. Functions that change a value send nothing, and the Push functions read the
 * state as it stands when called, so a handler makes its changes first and pushes last. Stage
 * files come out of the zipped game_data bundle and are cached behind a mutex. A play runs from
 * `OpenPlay` through `MatchPlay`, which finds it again, and `BoundReport`, which cuts its report
 * down to `LimitsOf`, to `ClosePlay`.
 */
#include "local/server/handlers/stage_rules.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/reported_counts.h"

namespace local::stage {

// Reads a number leniently: a missing key, a null or a string gives the fallback instead of
// throwing, so a player record that lacks a newer field still loads.
int Int(const Json& j, const char* key, int fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<int>() : fallback;
}

namespace {
// The same lenient read for millisecond timestamps, which do not fit in an int.
int64_t Int64(const Json& j, const char* key, int64_t fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<int64_t>() : fallback;
}
// Returns a reference into the player, so writes through it are kept. The purse is created when
// the player has none yet.
Json& Purse(HandlerContext& ctx) { return ctx.player["purse"]; }
}  // namespace

// ---- hearts ----------------------------------------------------------------------------------

namespace {
// The defaults stand for each constant that the master table lacks or holds in an unusable form.
struct HeartRules {
    int max = kDefaultHeartMax;
    int64_t chargeMillis = kDefaultHeartChargeMillis;
};

const HeartRules& Hearts(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<HeartRules>(contentDir, [](const MasterImage& db, HeartRules& rules) {
        db.Select("select keyname, value from game_constants where keyname in ('heart_max', 'heart_charge_seconds')",
                  [&](sqlite3_stmt* s) {
                      const int value = std::atoi(MasterImage::Text(s, 1).c_str());
                      // Text that is not a number comes out of atoi as 0 and is skipped like a
                      // negative value. This also keeps the charge time above zero, which
                      // `RefillHearts` relies on when it divides by it.
                      if (value <= 0) return;
                      // The query returns only two key names, so what is not the maximum is the
                      // charge time. It is stored in seconds: 1800 becomes 1,800,000 ms.
                      if (MasterImage::Text(s, 0) == "heart_max")
                          rules.max = value;
                      else
                          rules.chargeMillis = value * 1000LL;
                  });
    });
}

// Every world entry refills the hearts.
[[maybe_unused]] const bool kHeartsWarmed = AddTableWarmUp([](const std::filesystem::path& dir) { (void)Hearts(dir); });
}  // namespace

int HeartMax(const HandlerContext& ctx) { return Hearts(ctx.contentDir).max; }
int64_t HeartChargeMillis(const HandlerContext& ctx) { return Hearts(ctx.contentDir).chargeMillis; }

// Hearts are not charged by a timer. The ones earned since `hpChargeStartMillis` are added when
// this is called, so call it before reading, spending or pushing hearts.
void RefillHearts(HandlerContext& ctx) {
    Json& purse = Purse(ctx);
    int hp = Int(purse, "hp");
    int64_t start = Int64(ctx.player, "hpChargeStartMillis", ctx.nowMillis);
    // At or above the maximum nothing charges, so the start moves along with the clock. Otherwise
    // the time spent full would count towards the next heart as soon as one is used.
    if (hp >= HeartMax(ctx)) {
        ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
        return;
    }
    // A start that lies in the future, after the clock was set back, counts as no time passed and
    // takes no hearts away.
    int64_t elapsed = std::max<int64_t>(0, ctx.nowMillis - start);
    int64_t gained = elapsed / HeartChargeMillis(ctx);
    if (hp + gained >= HeartMax(ctx)) {
        purse["hp"] = HeartMax(ctx);
        ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
        return;
    }
    purse["hp"] = hp + static_cast<int>(gained);
    // The start moves on by whole hearts only, so the part already waited for the next one is
    // kept. With a 30 minute charge and 70 minutes passed, two hearts are added and the new start
    // lies 10 minutes back.
    ctx.player["hpChargeStartMillis"] = start + gained * HeartChargeMillis(ctx);
}

// Assumes `RefillHearts` has just run. Without it, more than a whole charge may have passed and
// the result is merely the floor of 1.
int64_t HeartRemainMillis(const HandlerContext& ctx) {
    if (Int(ctx.player["purse"], "hp") >= HeartMax(ctx)) return 0;
    int64_t start = Int64(ctx.player, "hpChargeStartMillis", ctx.nowMillis);
    // Never 0 below the maximum: the bar asks again whenever it reaches 0.
    return std::max<int64_t>(1, HeartChargeMillis(ctx) - (ctx.nowMillis - start));
}

bool HeartPassRunning(const HandlerContext& ctx) { return Int64(ctx.player, "hpPassEndMillis", 0) > ctx.nowMillis; }

bool UnlimitedHeartsRunning(const HandlerContext& ctx) {
    return local::events::Running(ctx, Velmor::Enum::UNLIMITED_HP) != nullptr;
}

// Either reason is enough; the pass belongs to the player and the unlimited hearts to a running
// event.
bool HeartsFree(const HandlerContext& ctx) { return HeartPassRunning(ctx) || UnlimitedHeartsRunning(ctx); }

void AddHeartPass(HandlerContext& ctx, int minutes) {
    // A running pass is extended from its end and an expired one starts from now. With 20 minutes
    // left, a 30 minute pass gives 50 minutes.
    const int64_t from = std::max(ctx.nowMillis, Int64(ctx.player, "hpPassEndMillis", 0));
    ctx.player["hpPassEndMillis"] = from + minutes * 60LL * 1000;
}

void PushHearts(HandlerContext& ctx) {
    Velmor::Item::HPInventorySyncPush push;
    push.set_hpqty(Int(Purse(ctx), "hp"));
    // While a pass runs the bar counts down the pass, not the next heart.
    const bool pass = HeartPassRunning(ctx);
    push.set_istimepass(pass);
    push.set_remainmills(pass ? Int64(ctx.player, "hpPassEndMillis", 0) - ctx.nowMillis : HeartRemainMillis(ctx));
    // The unlimited-heart event (a pass wins over it): the bar counts down to the event's end,
    // when it asks for the hearts again.
    if (const Json* unlimited = pass ? nullptr : local::events::Running(ctx, Velmor::Enum::UNLIMITED_HP)) {
        Velmor::Struct::Period period;
        local::events::FillPeriod(ctx, *unlimited, &period);
        // Replaces the remaining time set above. The floor of 1 keeps the bar from reading 0 while
        // the event still runs.
        push.set_unlimitedevent(true);
        push.set_remainmills(std::max<int64_t>(1, period.remainmills()));
    }
    ctx.AddPush(push);
}

// ---- purse and items -------------------------------------------------------------------------

void PushGems(HandlerContext& ctx) {
    Velmor::Item::GemInventorySyncPush push;
    // Gems bought for money are spent last: the paid part is what was bought, at most the gems held.
    int gems = Int(Purse(ctx), "gem");
    // The inner max keeps the upper bound from falling below the lower one, which `std::clamp`
    // requires. With 30 gems held and `paidGem` at 50, 30 are shown as paid and none as free.
    int paid = std::clamp(Int(Purse(ctx), "paidGem"), 0, std::max(gems, 0));
    push.set_gemqty(gems);
    push.set_paidqty(paid);
    push.set_freeqty(gems - paid);
    ctx.AddPush(push);
}

void PushBells(HandlerContext& ctx) {
    Velmor::Item::BellInventorySyncPush push;
    push.set_bellqty(Int(Purse(ctx), "bell"));
    ctx.AddPush(push);
}

void PushMedals(HandlerContext& ctx) {
    Velmor::Item::PankoroMedalInventorySyncPush push;
    push.set_pankoromedalqty(Int(Purse(ctx), "pankoroMedal"));
    ctx.AddPush(push);
}

// Adds the bonus medals of the characters in the "active" slot to the purse and returns how many
// there were. It sends no push, so the caller still has to call `PushMedals`.
int GrantLeaderMedalBonus(HandlerContext& ctx, int medals) {
    if (medals <= 0 || !ctx.player.contains("characters") || !ctx.player["characters"].is_array()) return 0;
    double share = 0;
    for (const Json& c : ctx.player["characters"]) {
        if (!c.is_object() || c.value("slot", "") != "active") continue;
        // The main skill, the sub skill and the bonus skills can each carry the medal bonus, and
        // their shares add up.
        for (const char* key : {"mainSkill", "subSkill"})
            if (c.contains(key) && c[key].is_object() && c[key].value("id", 0) == Velmor::Enum::PANKORO_MEDAL_BONUS)
                share += c[key].value("value", 0.0);
        if (c.contains("bonusSkills") && c["bonusSkills"].is_array())
            for (const Json& b : c["bonusSkills"])
                if (b.is_object() && b.value("id", 0) == Velmor::Enum::PANKORO_MEDAL_BONUS)
                    share += b.value("value", 0.0);
    }
    // A share is a fraction of the medals (0.05 for 5 %); anything else is not a medal skill.
    if (!(share > 0 && share <= 1)) return 0;
    // The fraction of a medal left over is kept for the next grant, so small grants are not
    // rounded away. With a share of 0.05, 30 medals give 1.5: one medal now and 0.5 carried. The
    // next 30 make 2.0 and give two.
    double carry = ctx.player.value("leaderMedalCarry", 0.0);
    // A stored carry outside 0 to 1, or one that is not a number, starts again from 0, so it can
    // never be worth a whole medal by itself.
    if (!(carry >= 0 && carry < 1)) carry = 0;
    carry += medals * share;
    // Sums of fractions such as 0.05 can end a hair below a whole number, and the small addition
    // stops the cast from losing that medal. The carry may then come out slightly negative, which
    // the max on the next line removes.
    const int bonus = static_cast<int>(carry + 1e-9);
    ctx.player["leaderMedalCarry"] = std::max(0.0, carry - bonus);
    if (bonus > 0) Purse(ctx)["pankoroMedal"] = Int(Purse(ctx), "pankoroMedal") + bonus;
    return bonus;
}

// A bag is an object from the item's sid, written as a decimal string, to its count. A missing bag
// or item counts as 0.
int ItemCount(const HandlerContext& ctx, const char* bag, int sid) {
    auto it = ctx.player.find(bag);
    if (it == ctx.player.end() || !it->is_object()) return 0;
    return Int(*it, std::to_string(sid).c_str());
}

// Sets the count rather than adding to it, and creates the bag if needed. Callers work out the new
// count from `ItemCount` and must keep it from going negative.
void SetItemCount(HandlerContext& ctx, const char* bag, int sid, int count) {
    ctx.player[bag][std::to_string(sid)] = count;
}

void PushBuffItems(HandlerContext& ctx) {
    Velmor::Item::StageBuffItemInventorySyncPush push;
    // The ids and quantities are parallel lists, so both are added in the same step. Boosts the
    // player has none of are sent too, with 0.
    for (auto sid : {Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW, Velmor::Enum::RANDOM, Velmor::Enum::MIRROR}) {
        push.add_stagebuffitemsids(sid);
        push.add_stagebuffitemqtys(ItemCount(ctx, "buffItems", sid));
    }
    ctx.AddPush(push);
}

namespace {
constexpr const char* kBoostPasses = "boostPassEndMillis";
constexpr std::array kBoosts{Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW, Velmor::Enum::RANDOM, Velmor::Enum::MIRROR};
// 0 stands for a boost that never had a pass, which `BoostPassRunning` reads as long expired.
int64_t BoostPassEnd(const HandlerContext& ctx, int boostSId) {
    auto passes = ctx.player.find(kBoostPasses);
    if (passes == ctx.player.end() || !passes->is_object()) return 0;
    return Int64(*passes, std::to_string(boostSId).c_str(), 0);
}
}  // namespace

bool IsBoostPass(int passSId) {
    // A pass id packs the boost and its length: the thousands count the boosts from `MOVE_3` as 1,
    // and the rest is the minutes. So 1030 is `MOVE_3` for 30 minutes. An id with 0 minutes, such
    // as 2000, or with a boost outside `kBoosts` is no pass.
    const int boost = Velmor::Enum::MOVE_3 - 1 + passSId / 1000, minutes = passSId % 1000;
    return minutes >= 1 && std::ranges::find(kBoosts, boost) != kBoosts.end();
}

bool AddBoostPass(HandlerContext& ctx, int passSId) {
    if (!IsBoostPass(passSId)) return false;
    const int boost = Velmor::Enum::MOVE_3 - 1 + passSId / 1000, minutes = passSId % 1000;
    // Like the heart pass, a second pass for the same boost is added to the end of the running
    // one. Each boost has its own end time.
    const int64_t from = std::max(ctx.nowMillis, BoostPassEnd(ctx, boost));
    Json& passes = ctx.player[kBoostPasses];
    if (!passes.is_object()) passes = Json::object();
    passes[std::to_string(boost)] = from + minutes * 60LL * 1000;
    return true;
}

bool BoostPassRunning(const HandlerContext& ctx, int boostSId) { return BoostPassEnd(ctx, boostSId) > ctx.nowMillis; }

void PushBoostPasses(HandlerContext& ctx) {
    Velmor::Item::StageBuffTimePassNotiPush push;
    for (auto sid : kBoosts) {
        // Boosts without a running pass are left out, which also keeps the remaining times above
        // 0. The push goes out even when the lists are empty.
        if (!BoostPassRunning(ctx, sid)) continue;
        push.add_stagebuffitemsids(sid);
        push.add_remainmillis(BoostPassEnd(ctx, sid) - ctx.nowMillis);
    }
    ctx.AddPush(push);
}

bool SpendBoost(HandlerContext& ctx, int boostSId) {
    // The pass is checked first, so a boost covered by one does not use up a held item. When there
    // is neither, the result is false and nothing has changed.
    if (BoostPassRunning(ctx, boostSId)) return true;
    const int held = ItemCount(ctx, "buffItems", boostSId);
    if (held < 1) return false;
    SetItemCount(ctx, "buffItems", boostSId, held - 1);
    return true;
}

void PushGameItems(HandlerContext& ctx) {
    Velmor::Item::StageGameItemInventorySyncPush push;
    for (auto sid : {Velmor::Enum::HAMMER, Velmor::Enum::BAT, Velmor::Enum::SHUFFLE, Velmor::Enum::CLAW}) {
        push.add_stagegameitemsids(sid);
        push.add_stagegameitemqtys(ItemCount(ctx, "gameItems", sid));
    }
    ctx.AddPush(push);
}

// ---- stages -----------------------------------------------------------------------------------

int CurrentStage(const HandlerContext& ctx) { return Int(ctx.player, "stage", 1); }

int StarsOf(const HandlerContext& ctx, int stage) {
    auto it = ctx.player.find("stars");
    if (it == ctx.player.end() || !it->is_object()) return 0;
    return Int(*it, std::to_string(stage).c_str());
}

int StarTotal(const HandlerContext& ctx) {
    int total = 0;
    // The stars are kept per stage, so the total is summed on each call. Entries that are not
    // numbers are skipped.
    if (auto it = ctx.player.find("stars"); it != ctx.player.end() && it->is_object())
        for (auto& [k, v] : it->items())
            if (v.is_number()) total += v.get<int>();
    return total;
}

namespace {

// One entry of the served game_data bundle, or nothing when the bundle or the entry is not
// there (or is beyond any sane size).
std::optional<std::string> ReadBundleEntry(const std::filesystem::path& contentDir, const std::string& entry) {
    // 8 MiB. An entry of that size or more is refused before memory is set aside for it.
    constexpr zip_uint64_t kMaxEntryBytes = 8u << 20;
    if (contentDir.empty()) return std::nullopt;
    std::filesystem::path bundle = contentDir / "1.0" / "AOS" / "game_data";
    int error = 0;
    zip_t* archive = zip_open(bundle.c_str(), ZIP_RDONLY, &error);
    if (!archive) return std::nullopt;
    std::optional<std::string> result;
    zip_stat_t stat;
    // libzip flags which stat fields it could fill in, so the size is used only when its flag is
    // set.
    if (zip_stat(archive, entry.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size < kMaxEntryBytes) {
        std::string text(stat.size, '\0');
        if (zip_file_t* file = zip_fopen(archive, entry.c_str(), 0)) {
            // A short read leaves the result empty, so a caller never gets part of an entry.
            if (zip_fread(file, text.data(), stat.size) == static_cast<zip_int64_t>(stat.size))
                result = std::move(text);
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return result;
}

// What the server reads of a stage's file in the served game_data bundle, as the client reads
// it: the three "ConLevel" thresholds (empty unless all three are there), the moves
// ("TurnCount"), the board's cells and the blocks a "CollectBlock" mission asks for, named as
// a play's report names them (`goalsKnown` false for another mission, or a goal no report
// counts); 0 for what the file does not say, and all of it empty when the bundle or the stage
// is not there.
struct StageFile {
    std::vector<int> terms;
    int moves = 0;
    int cells = 0;
    std::vector<Goal> goals;
    bool goalsKnown = false;
};

// The report's key of a goal's block category; null for a category no report counts.
const char* ReportKeyOf(std::string_view category) {
    // The two sides do not use the same colour names: Brown is reported as GREEN and Yellow as
    // ORANGE. Each key here must also be in `kReportKeys`, or `BoundReport` would drop the very
    // count a goal is checked against.
    static constexpr std::pair<std::string_view, const char*> kKeys[] = {
        {"Happiness", "PANKORO"}, {"Pink", "PINK"},   {"Blue", "BLUE"}, {"Brown", "GREEN"},
        {"Yellow", "ORANGE"},     {"White", "WHITE"}, {"Red", "RED"},
    };
    for (const auto& [name, key] : kKeys)
        if (name == category) return key;
    return nullptr;
}

// All or nothing: `goalsKnown` is set only after the whole list was understood. An early return
// may leave some goals behind, which `ReadStageFile` clears.
void ReadGoals(const Json& stage, StageFile& file) {
    auto type = stage.find("MissionType");
    auto data = stage.find("MissionData");
    if (type == stage.end() || *type != "CollectBlock" || data == stage.end() || !data->is_object()) return;
    auto list = data->find("MissionList");
    if (list == data->end() || !list->is_array()) return;
    for (const Json& entry : *list) {
        if (!entry.is_object()) return;
        auto category = entry.find("Category");
        auto count = entry.find("Count");
        const char* key =
            category != entry.end() && category->is_string() ? ReportKeyOf(category->get<std::string>()) : nullptr;
        if (!key || count == entry.end() || !count->is_number_integer()) return;
        file.goals.push_back({key, std::clamp(count->get<int>(), 0, 1 << 16)});
    }
    file.goalsKnown = true;
}

StageFile ReadStageFile(const std::filesystem::path& contentDir, const std::string& prefix, int stage) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, StageFile> cache;
    if (contentDir.empty()) return {};
    // Held while the bundle is read as well, so two requests for the same stage do not both unpack
    // it. The caller gets a copy and may change it.
    std::lock_guard lock(mutex);
    const std::string entry = prefix + std::to_string(stage) + ".txt";
    auto key = std::make_pair(contentDir.string(), entry);
    if (auto hit = cache.find(key); hit != cache.end()) return hit->second;
    StageFile file;
    if (auto text = ReadBundleEntry(contentDir, entry)) {
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object,
        // so the stage file stays empty.
        Json doc = Json::parse(*text, nullptr, false);
        if (doc.is_object() && doc.contains("Stage") && doc["Stage"].is_object()) {
            const Json& s = doc["Stage"];
            for (const char* name : {"ConLevel1", "ConLevel2", "ConLevel3"})
                if (s.contains(name) && s[name].is_number_integer()) file.terms.push_back(s[name].get<int>());
            // The thresholds are told apart only by their position. With one missing, the others
            // would move into the wrong place, so an incomplete set is dropped and `StarTerms`
            // falls back to its rule.
            if (file.terms.size() != 3) file.terms.clear();
            auto positive = [&s](const char* name) {
                auto it = s.find(name);
                return it != s.end() && it->is_number_integer() ? std::clamp(it->get<int>(), 0, 1 << 16) : 0;
            };
            file.moves = positive("TurnCount");
            file.cells = positive("BoardWidth") * positive("BoardHeight");
            ReadGoals(s, file);
            if (!file.goalsKnown) file.goals.clear();
        }
    }
    cache[key] = file;
    return file;
}

constexpr const char* kMainStageFiles = "mapfile_normal_";
constexpr const char* kTowerFloorFiles = "mapfile_kobtower_";

// The main stage count the client reads: "MapInfo_Normal.bytes", one little-endian int32.
// 0 when the bundle does not say.
int BundleMainStageCount(const std::filesystem::path& contentDir) {
    static std::mutex mutex;
    static std::map<std::string, int> cache;
    if (contentDir.empty()) return 0;
    std::lock_guard lock(mutex);
    if (auto hit = cache.find(contentDir.string()); hit != cache.end()) return hit->second;
    int count = 0;
    if (auto bytes = ReadBundleEntry(contentDir, "MapInfo_Normal.bytes"); bytes && bytes->size() >= 4) {
        uint32_t value = 0;
        // Goes from the last byte to the first, since the lowest byte is stored first: 2C 01 00 00
        // gives 300. The cast to unsigned char stops bytes of 80 and above from being
        // sign-extended.
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>((*bytes)[i]);
        // The cap of 1,048,576 also keeps a huge value from turning negative in the cast to int.
        count = static_cast<int>(std::min<uint32_t>(value, 1u << 20));
    }
    // A bundle not packed yet is asked again next time.
    if (count > 0) cache[contentDir.string()] = count;
    return count;
}

}  // namespace

int MainStageCount(const HandlerContext& ctx) {
    // A count in the player's own record wins over the bundle's, and the constant is used when
    // neither gives one.
    if (ctx.player.contains("mainStageCount")) return Int(ctx.player, "mainStageCount", kMainStageCount);
    const int published = BundleMainStageCount(ctx.contentDir);
    return published > 0 ? published : kMainStageCount;
}

// Takes the first source that has all three thresholds: the player's own row, then the stage file,
// then the rule that grows with the stage number.
std::vector<int> StarTerms(const HandlerContext& ctx, int stage) {
    if (auto it = ctx.player.find("starTerms"); it != ctx.player.end() && it->is_object())
        if (auto row = it->find(std::to_string(stage)); row != it->end() && row->is_array() && row->size() == 3)
            return {(*row)[0].get<int>(), (*row)[1].get<int>(), (*row)[2].get<int>()};
    if (auto terms = ReadStageFile(ctx.contentDir, kMainStageFiles, stage).terms; !terms.empty()) return terms;
    // Without the stage file: the scale the first stages were designed on.
    const int n = std::max(stage, 1);
    std::vector<int> terms;
    for (const StarTermRule& rule : kStarTerms) terms.push_back(rule.base + rule.step * n);
    return terms;
}

// No value means the goals could not be read, which is different from an empty list, a floor that
// asks for nothing. Callers have to tell the two apart.
std::optional<std::vector<Goal>> TowerFloorGoals(const HandlerContext& ctx, int floor) {
    StageFile file = ReadStageFile(ctx.contentDir, kTowerFloorFiles, floor);
    if (!file.goalsKnown) return std::nullopt;
    return std::move(file.goals);
}

// Counts the thresholds reached, and reaching one exactly is enough. With 100, 200 and 300, a
// happiness of 250 rates two stars.
int RateStars(const std::vector<int>& terms, int happiness) {
    int stars = 0;
    for (int term : terms)
        if (happiness >= term) ++stars;
    return stars;
}

int LastStage(const HandlerContext& ctx) { return MainStageCount(ctx); }

// True once after the stage count has grown, because the call also records the new count. The
// first call only records: 300 gives false, a later 320 gives true, and asking again gives false.
bool TakeStagesOpened(HandlerContext& ctx) {
    const int count = MainStageCount(ctx);
    const int announced = Int(ctx.player, "stagesAnnounced", 0);
    ctx.player["stagesAnnounced"] = count;
    return announced > 0 && count > announced;
}

void PushMainStage(HandlerContext& ctx, bool isNew) {
    Velmor::Game::MainStageSyncPush push;
    push.set_stageno(CurrentStage(ctx));
    push.set_lasstageno(LastStage(ctx));
    push.set_isnew(isNew);
    ctx.AddPush(push);
}

// ---- plays ------------------------------------------------------------------------------------

int64_t OpenPlay(HandlerContext& ctx, const std::string& family, int stage) {
    // The counter is stored with the player and never reused, so a late report of an earlier play
    // cannot match the current one.
    int64_t uid = Int64(ctx.player, "nextPlayUId", 1);
    ctx.player["nextPlayUId"] = uid + 1;
    // A player has one open play at a time, and opening another replaces it. "items" is absent
    // until `CountItemUsed` first adds it, and reads as none.
    ctx.player["play"] = Json{{"uid", uid}, {"family", family}, {"stage", stage}, {"continues", 0}};
    return uid;
}

// Finds the open play that a request speaks of. Uid, stage and family must all agree; otherwise
// the request is already failed here and the caller only has to return. The pointer leads into
// `ctx.player`, so read what is needed before `ClosePlay`.
Json* MatchPlay(HandlerContext& ctx, const std::string& family, int64_t uid, int stage) {
    auto it = ctx.player.find("play");
    if (it == ctx.player.end() || !it->is_object() || Int64(*it, "uid", 0) != uid || Int(*it, "stage") != stage ||
        it->value("family", "") != family) {
        ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
        return nullptr;
    }
    return &*it;
}

// With null in its place `MatchPlay` finds no play, so the same play cannot be reported a second
// time.
void ClosePlay(HandlerContext& ctx) { ctx.player["play"] = nullptr; }

// Each item used raises the number of blocks that `LimitsOf` allows for the play.
void CountItemUsed(Json& play) { play["items"] = Int(play, "items") + 1; }

// ---- what one play can give -------------------------------------------------------------------

PlayLimits LimitsOf(const HandlerContext& ctx, const Json& play) {
    const int stage = Int(play, "stage");
    const StageFile file = ReadStageFile(ctx.contentDir, kMainStageFiles, stage);
    const int granted = Int(ctx.player, "moveCount", 0);  // the start's moves in place of the file's
    const int base = granted > 0 ? granted : file.moves > 0 ? file.moves : kFallbackMoves;
    PlayLimits limits;
    // The most moves the play can have had: the base, the extra moves and those bought by
    // continuing. The clamps keep odd stored values from making the limits negative or overflowing
    // them.
    limits.moves = static_cast<int64_t>(std::clamp(base, 0, 1 << 16)) + kMostExtraMoves +
                   kContinueMoves * static_cast<int64_t>(std::clamp(Int(play, "continues"), 0, 1 << 16));
    // An unknown board size counts as the largest board, so a missing stage file loosens the limit
    // instead of refusing an honest play.
    limits.cells = file.cells > 0 ? std::min(file.cells, kLargestBoardCells) : kLargestBoardCells;
    // An item can clear blocks without spending a move, so each counts as one more turn here but
    // not in `limits.moves`. With 30 moves, 2 items and 81 cells, 32 turns of 81 cells are
    // allowed, times `kBoardsPerMove`.
    const int64_t turns = limits.moves + std::clamp(Int(play, "items"), 0, 1 << 16);
    limits.blocks = std::min(counts::kMaxCount, turns * limits.cells * kBoardsPerMove);
    return limits;
}

namespace {

// The keys of a play's report and what bounds each (the keys the board writes; see the
// comment of BoundReport).
enum class Scale { Blocks, Happiness, Tickets };
struct ReportKey {
    const char* key;
    Scale scale;
};
// A key missing from this table is dropped from every report, so a new counter has to be added
// here with its scale.
constexpr ReportKey kReportKeys[] = {
    {"PANKORO", Scale::Happiness},
    {"PINK", Scale::Blocks},
    {"BLUE", Scale::Blocks},
    {"GREEN", Scale::Blocks},
    {"ORANGE", Scale::Blocks},
    {"WHITE", Scale::Blocks},
    {"RED", Scale::Blocks},
    {"LINE", Scale::Blocks},
    {"TWINKLE", Scale::Blocks},
    {"RAINBOW", Scale::Blocks},
    {"XMAS_BALL", Scale::Blocks},
    {"EVENT_BLOCK", Scale::Blocks},
    {"ACC_EVENT_BLOCK", Scale::Blocks},
    {"MINI_TICKET", Scale::Tickets},
};

}  // namespace

Report BoundReport(const HandlerContext& ctx, const Json& play, const Report& reported) {
    const PlayLimits limits = LimitsOf(ctx, play);
    const std::string stage = "stage " + std::to_string(Int(play, "stage")) + ": a play's ";
    Report bounded;
    // Walks the table rather than the report, so only known keys get through. A key the play did
    // not report stays absent instead of becoming 0.
    for (const ReportKey& k : kReportKeys) {
        auto it = reported.find(k.key);
        if (it == reported.end()) continue;
        // Happiness may go above the block limit by a fixed amount per move, while tickets have a
        // flat limit per play, whatever the board or the moves.
        const int64_t most = k.scale == Scale::Blocks      ? limits.blocks
                             : k.scale == Scale::Happiness ? limits.blocks + kHappinessPerMove * limits.moves
                                                           : kMaxMiniTicketsPerPlay;
        bounded[k.key] = counts::Bound(ctx, stage + k.key, it->second, most);
    }
    // Every known key that was reported is in `bounded` by now, so what is left over is unknown.
    // It is logged and dropped, and the rest of the report still counts.
    for (const auto& [key, value] : reported)
        if (!bounded.contains(key))
            counts::LogRefusal(ctx, stage + "report names " + key + ", which no board counts; dropped");
    return bounded;
}

}  // namespace local::stage
