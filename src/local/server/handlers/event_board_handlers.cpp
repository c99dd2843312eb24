// The board and collection events of the stage series: the group clear (five stages that rest
// after a clear, seven reward steps opened set by set), the bingo board (lines of cleared
// tiles, one board after another), the secret-tool hunt and the dessert sets (a clear gathers
// the stage's kind, a full set is exchanged), and the crown battle (a leaderboard, claimed once
// after the play period). The stage cycle is event_stage_handlers.cpp; the clear hooks here add
// what each family's clear gathers. Every claim is granted at most once.
//
// A scenario's event entry may give:
//   "moreThanStageNo"  the main stage a player must have reached (group, bingo, secret tool, dessert)
//   "restMillis"       how long a group stage rests after its clear
//   "stepRewards"      [ {itemType, itemSId, itemQty}, ... ] the group's seven reward steps
//   "lineRewards"      [ ... ] the bingo reward of 1, 2, ... lines; "lastReward" the full board's
//   "missions"         [ [kind, ...], ... ] the secret tools each exchange asks for, in order
//   "reward", "maxRewardCnt"  the exchange of the secret-tool hunt and the dessert sets
//   "closeMillis"      the crown's claim phase ends (default: three days after its end)
//   "targetStageNo", "rankingRewards", "trophyRewards", "leaderBoard" the crown's table

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "game/core/stable_sort.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/store_rules.h"

namespace {

using namespace Velmor::Event;
namespace events = local::events;
namespace series = local::events::series;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

Json Item(int type, int qty, int sid = 0) { return {{"itemType", type}, {"itemSId", sid}, {"itemQty", qty}}; }

void FillReward(const Json& item, Velmor::Struct::Reward* reward) {
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(static_cast<Velmor::Enum::ItemType>(item.value("itemType", 0)));
    reward->set_itemsid(item.value("itemSId", 0));
    reward->set_itemqty(item.value("itemQty", 0));
}

void Grant(HandlerContext& ctx, const Velmor::Struct::Reward& reward) {
    if (reward.itemtype() == Velmor::Enum::ItemType{} || reward.itemqty() < 1) return;
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward.itemtype());
    pack.set_itemsid(reward.itemsid());
    pack.set_itemqty(reward.itemqty());
    events::GrantPack(ctx, pack);
}

// The entry's list under `key`, else the fallback; item `n` (1-based) of it, or nothing.
Json ListItem(const Json& event, const char* key, const Json& fallback, int n) {
    const Json* list = &fallback;
    if (auto it = event.find(key); it != event.end() && it->is_array()) list = &*it;
    if (n < 1 || static_cast<size_t>(n) > list->size()) return Item(0, 0);
    return (*list)[static_cast<size_t>(n - 1)];
}

int MoreThanStage(const Json& event) { return std::max(0, event.value("moreThanStageNo", 0)); }

// ---- group stage clear -------------------------------------------------------------------------

constexpr int kGroupStages = 5, kGroupSteps = 7;
constexpr int64_t kGroupRestMillis = 30LL * 60 * 1000;

const Json& GroupSteps() {
    static const Json steps = Json::array({Item(Velmor::Enum::BELL_ITEM, 300), Item(Velmor::Enum::GEM_ITEM, 5),
                                           Item(Velmor::Enum::HP_ITEM, 3), Item(Velmor::Enum::BELL_ITEM, 800),
                                           Item(Velmor::Enum::GEM_ITEM, 10), Item(Velmor::Enum::HP_ITEM, 5),
                                           Item(Velmor::Enum::GEM_ITEM, 30)});
    return steps;
}

std::string StepKey(int seq) { return "step" + std::to_string(seq); }

// The step in progress: one past the sets completed, 8 once all seven are.
int GroupCurSeq(const Json& record) { return std::min(series::Count(record, "sets") + 1, kGroupSteps + 1); }

void GroupEnter(HandlerContext& ctx, const GroupStageClearEvent_EnterReq&, GroupStageClearEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::GROUP_STAGE_CLEAR);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    Json& record = series::Record(ctx, "group");
    for (int s = 1; s <= kGroupStages; ++s) {
        auto* info = res.add_stageinfos();
        info->set_stageno(s);
        info->set_remainmillis(std::max<int64_t>(0, series::RestUntil(record, s) - ctx.nowMillis));
    }
    const int cur = GroupCurSeq(record);
    res.set_currewardseq(cur);
    for (int seq = 1; seq <= kGroupSteps; ++seq) {
        auto* step = res.add_rewardinfos();
        step->set_seq(seq);
        FillReward(ListItem(*event, "stepRewards", GroupSteps(), seq), step->mutable_reward());
        step->set_isrewarded(series::Claimed(record, StepKey(seq)));
    }
    // A completed set is announced on the next look only.
    res.set_existnewreward(record.value("newSet", false));
    record["newSet"] = false;
    res.set_morethanstageno(MoreThanStage(*event));
}

// A clear lets the stage rest; the fifth stage cleared of a set completes it.
void GroupClear(HandlerContext& ctx, Json& record, int stage, bool, google::protobuf::Message&) {
    const Json* event = events::Running(ctx, Velmor::Enum::GROUP_STAGE_CLEAR);
    const int64_t rest = event ? event->value("restMillis", kGroupRestMillis) : kGroupRestMillis;
    series::SetRestUntil(record, stage, ctx.nowMillis + std::max<int64_t>(0, rest));
    Json& set = record["setCleared"];
    if (!set.is_array()) set = Json::array();
    if (std::ranges::find(set, Json(stage)) == set.end()) set.push_back(stage);
    if (static_cast<int>(set.size()) < kGroupStages) return;
    set = Json::array();
    if (series::Count(record, "sets") < kGroupSteps) {
        series::AddCount(record, "sets", 1);
        record["newSet"] = true;
    }
}

void GroupReward(HandlerContext& ctx, const GroupStageClearEvent_RewardReq& req, GroupStageClearEvent_RewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::GROUP_STAGE_CLEAR);
    if (!event) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, "group");
    if (req.seq() < 1 || req.seq() > kGroupSteps || req.seq() >= GroupCurSeq(record)) return events::FailShort(ctx);
    if (series::Claimed(record, StepKey(req.seq()))) return events::FailTaken(ctx);
    series::MarkClaimed(record, StepKey(req.seq()));
    res.set_seq(req.seq());
    FillReward(ListItem(*event, "stepRewards", GroupSteps(), req.seq()), res.mutable_reward());
    Grant(ctx, res.reward());
}

// ---- bingo -------------------------------------------------------------------------------------

constexpr int kTiles = 25, kSide = 5, kLines = 12;
// The boards the stage files hold (50 stages).
constexpr int kBingoBoards = 2;

const Json& BingoLineRewards() {
    static const Json rewards = [] {
        Json out = Json::array();
        for (int n = 1; n <= kLines; ++n)
            out.push_back(
                n % 3 == 0 ? Item(Velmor::Enum::GEM_ITEM, n == kLines ? 30 : 5)
                           : Item(n % 3 == 1 ? Velmor::Enum::BELL_ITEM : Velmor::Enum::HP_ITEM, n % 3 == 1 ? 200 : 2));
        return out;
    }();
    return rewards;
}

// The twelve lines of the board: five rows, five columns, the two diagonals.
std::vector<std::vector<int>> BoardLines() {
    std::vector<std::vector<int>> lines;
    for (int r = 0; r < kSide; ++r) {
        std::vector<int> row, col;
        for (int c = 0; c < kSide; ++c) {
            row.push_back(r * kSide + c + 1);
            col.push_back(c * kSide + r + 1);
        }
        lines.push_back(row);
        lines.push_back(col);
    }
    lines.push_back({1, 7, 13, 19, 25});
    lines.push_back({5, 9, 13, 17, 21});
    return lines;
}

int BingoLineCount(const Json& record) {
    int lines = 0;
    for (const auto& line : BoardLines())
        if (std::ranges::all_of(line, [&](int cell) { return series::Clears(record, cell) > 0; })) ++lines;
    return lines;
}

std::string LineKey(int board, int seq) { return "board" + std::to_string(board) + "_line" + std::to_string(seq); }

void BingoEnter(HandlerContext& ctx, const BingoEvent_EnterReq&, BingoEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::BINGO);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "bingo");
    const int board = series::BoardSet(record);
    res.set_boardsetno(board);
    for (int cell = 1; cell <= kTiles; ++cell) {
        auto* tile = res.add_board();
        tile->set_stageno(cell);
        tile->set_clear(series::Clears(record, cell) > 0);
    }
    for (int seq = 1; seq <= kLines; ++seq) {
        auto* row = res.add_rewards();
        row->set_seq(seq);
        FillReward(ListItem(*event, "lineRewards", BingoLineRewards(), seq), row->mutable_reward());
        if (series::Claimed(record, LineKey(board, seq))) res.add_rewardedseqs(seq);
    }
    FillReward(event->value("lastReward", Item(Velmor::Enum::GEM_ITEM, 50)), res.mutable_lastreward());
    res.set_morethanstageno(MoreThanStage(*event));
}

// A line's reward, once per board. The claim that takes the board's last reward also grants the
// full board's reward and moves on to the next board, with its tiles uncleared.
void BingoReward(HandlerContext& ctx, const BingoEvent_RewardReq& req, BingoEvent_RewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::BINGO);
    if (!event) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, "bingo");
    const int board = series::BoardSet(record);
    if (req.seq() < 1 || req.seq() > kLines) return events::FailShort(ctx);
    if (series::Claimed(record, LineKey(board, req.seq()))) return events::FailTaken(ctx);
    if (BingoLineCount(record) < req.seq()) return events::FailShort(ctx);
    series::MarkClaimed(record, LineKey(board, req.seq()));
    FillReward(ListItem(*event, "lineRewards", BingoLineRewards(), req.seq()), res.mutable_reward());
    Grant(ctx, res.reward());
    for (int seq = 1; seq <= kLines; ++seq)
        if (!series::Claimed(record, LineKey(board, seq))) return;
    BingoEvent_RewardNotiPush full;
    FillReward(event->value("lastReward", Item(Velmor::Enum::GEM_ITEM, 50)), full.mutable_reward());
    Grant(ctx, full.reward());
    ctx.AddPush(full);
    if (board >= kBingoBoards) return;
    series::SetBoardSet(record, board + 1);
    record["clears"] = Json::object();
    record["stars"] = Json::object();
    res.set_reset(true);
}

// ---- secret tools and dessert sets ---------------------------------------------------------------

constexpr int kSecretTools = 12, kMaterials = 8, kDefaultExchanges = 5;

std::string KindKey(const char* prefix, int kind) { return prefix + std::to_string(kind); }

// The kinds the exchange `n` (0-based) asks for: from the scenario, else one to four kinds
// that walk through the twelve.
std::vector<int> Mission(const Json& event, int n) {
    std::vector<int> kinds;
    if (auto it = event.find("missions"); it != event.end() && it->is_array() && !it->empty()) {
        const Json& row = (*it)[static_cast<size_t>(n) % it->size()];
        if (row.is_array())
            for (const Json& k : row)
                if (k.is_number_integer() && k.get<int>() >= 1 && k.get<int>() <= kSecretTools)
                    kinds.push_back(k.get<int>());
        return kinds;
    }
    const int size = n % 4 + 1;
    for (int i = 0; i < size; ++i) kinds.push_back((n * 3 + i * 5) % kSecretTools + 1);
    std::ranges::sort(kinds);
    kinds.erase(std::ranges::unique(kinds).begin(), kinds.end());
    return kinds;
}

int Exchanges(const Json& event) { return std::max(0, event.value("maxRewardCnt", kDefaultExchanges)); }

void SecretEnter(HandlerContext& ctx, const FindSecretToolEvent_EnterReq&, FindSecretToolEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::FIND_SECRET_TOOL);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "secretTool");
    for (int k = 1; k <= kSecretTools; ++k) {
        auto* tool = res.add_secrettools();
        tool->set_secrettooltype(static_cast<FindSecretToolEvent::SecretToolType>(k));
        tool->set_count(series::Count(record, KindKey("tool", k)));
        tool->set_stageno(k);
    }
    const int done = series::Count(record, "exchanges");
    for (int k : Mission(*event, done))
        res.add_exchangesecrettools(static_cast<FindSecretToolEvent::SecretToolType>(k));
    FillReward(event->value("reward", Item(Velmor::Enum::GEM_ITEM, 10)), res.mutable_reward());
    res.set_maxrewardcnt(Exchanges(*event));
    res.set_currewardcnt(std::min(done, Exchanges(*event)));
    res.set_morethanstageno(MoreThanStage(*event));
}

// A clear of stage k finds one tool of kind k.
void SecretClear(HandlerContext&, Json& record, int stage, bool, google::protobuf::Message& res) {
    if (stage < 1 || stage > kSecretTools) return;
    series::AddCount(record, KindKey("tool", stage), 1);
    if (auto* clear = dynamic_cast<FindSecretToolEvent_ClearStageRes*>(&res))
        clear->set_secrettooltype(static_cast<FindSecretToolEvent::SecretToolType>(stage));
}

// The ready and start replies name the tool the stage yields, as its clear does.
void SecretPlay(HandlerContext&, Json&, int stage, google::protobuf::Message& res) {
    if (stage < 1 || stage > kSecretTools) return;
    const auto tool = static_cast<FindSecretToolEvent::SecretToolType>(stage);
    if (auto* ready = dynamic_cast<FindSecretToolEvent_ReadyStageRes*>(&res)) ready->set_secrettooltype(tool);
    if (auto* start = dynamic_cast<FindSecretToolEvent_StartStageRes*>(&res)) start->set_secrettooltype(tool);
}

// Once every exchange is made the hunt is over for the player: its stages no longer start.
bool SecretComplete(HandlerContext& ctx, const Json& record) {
    const Json* event = events::Running(ctx, Velmor::Enum::FIND_SECRET_TOOL);
    return event && series::Count(record, "exchanges") >= Exchanges(*event);
}

// The exchange spends one tool for each entry of the mission: a kind the mission names twice
// costs two, and the exchange is refused unless every one of them is held.
void SecretReward(HandlerContext& ctx, const FindSecretToolEvent_RewardReq&, FindSecretToolEvent_RewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::FIND_SECRET_TOOL);
    if (!event) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, "secretTool");
    const int done = series::Count(record, "exchanges");
    if (done >= Exchanges(*event)) return events::FailTaken(ctx);
    const std::vector<int> kinds = Mission(*event, done);
    if (kinds.empty()) return events::FailShort(ctx);
    std::map<int, int> asked;
    for (int k : kinds) ++asked[k];
    for (const auto& [k, n] : asked)
        if (series::Count(record, KindKey("tool", k)) < n) return events::FailShort(ctx);
    for (const auto& [k, n] : asked) series::AddCount(record, KindKey("tool", k), -n);
    series::AddCount(record, "exchanges", 1);
    FillReward(event->value("reward", Item(Velmor::Enum::GEM_ITEM, 10)), res.mutable_reward());
    Grant(ctx, res.reward());
}

int DessertSets(const Json& record) {
    int sets = -1;
    for (int m = 1; m <= kMaterials; ++m) {
        const int count = series::Count(record, KindKey("material", m));
        sets = sets < 0 ? count : std::min(sets, count);
    }
    return std::max(sets, 0);
}

void DessertEnter(HandlerContext& ctx, const CollectMaterialsNCreateSetEvent_EnterReq&,
                  CollectMaterialsNCreateSetEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "dessert");
    for (int m = 1; m <= kMaterials; ++m) {
        auto* material = res.add_materials();
        material->set_materialtype(static_cast<CollectMaterialsNCreateSetEvent::MaterialType>(m));
        material->set_count(series::Count(record, KindKey("material", m)));
        material->set_stageno(m);
    }
    FillReward(event->value("reward", Item(Velmor::Enum::GEM_ITEM, 15)), res.mutable_reward());
    res.set_openpackage(local::store::GemPackageOnOffer(ctx, Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE));
    res.set_maxrewardcnt(Exchanges(*event));
    res.set_currewardcnt(std::min(series::Count(record, "exchanges"), Exchanges(*event)));
    res.set_morethanstageno(MoreThanStage(*event));
}

// A clear of stage n makes one of material n, and its reply names it.
void DessertClear(HandlerContext&, Json& record, int stage, bool, google::protobuf::Message& res) {
    if (stage < 1 || stage > kMaterials) return;
    series::AddCount(record, KindKey("material", stage), 1);
    if (auto* clear = dynamic_cast<CollectMaterialsNCreateSetEvent_ClearStageRes*>(&res))
        clear->set_materialtype(static_cast<CollectMaterialsNCreateSetEvent::MaterialType>(stage));
}

// The ready and start replies name the material the stage yields.
void DessertPlay(HandlerContext&, Json&, int stage, google::protobuf::Message& res) {
    if (stage < 1 || stage > kMaterials) return;
    const auto material = static_cast<CollectMaterialsNCreateSetEvent::MaterialType>(stage);
    if (auto* ready = dynamic_cast<CollectMaterialsNCreateSetEvent_ReadyStageRes*>(&res))
        ready->set_materialtype(material);
    if (auto* start = dynamic_cast<CollectMaterialsNCreateSetEvent_StartStageRes*>(&res))
        start->set_materialtype(material);
}

void DessertReward(HandlerContext& ctx, const CollectMaterialsNCreateSetEvent_RewardReq&,
                   CollectMaterialsNCreateSetEvent_RewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET);
    if (!event) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, "dessert");
    if (series::Count(record, "exchanges") >= Exchanges(*event)) return events::FailTaken(ctx);
    if (DessertSets(record) < 1) return events::FailShort(ctx);
    for (int m = 1; m <= kMaterials; ++m) series::AddCount(record, KindKey("material", m), -1);
    series::AddCount(record, "exchanges", 1);
    FillReward(event->value("reward", Item(Velmor::Enum::GEM_ITEM, 15)), res.mutable_reward());
    Grant(ctx, res.reward());
}

// ---- the crown battle ----------------------------------------------------------------------------

// The crown's entry while it can be entered: its play period, then its claim phase. `playing`
// says which.
const Json* CrownEntry(const HandlerContext& ctx, bool* playing) {
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object()) continue;
        Velmor::Enum::EventType type{};
        if (e.value("type", Json()).is_string()) {
            if (!Velmor::Enum::EventType_Parse(e["type"].get<std::string>(), &type)) continue;
        } else if (e.value("type", Json()).is_number_integer()) {
            type = static_cast<Velmor::Enum::EventType>(e["type"].get<int>());
        }
        if (type != Velmor::Enum::BATTLE_FOR_CLOUD_KINGDOM_CROWN) continue;
        const int64_t start = events::StartOf(ctx, e), end = events::EndOf(ctx, e);
        if (start > ctx.nowMillis) continue;
        if (end <= 0 || end > ctx.nowMillis) {
            *playing = true;
            return &e;
        }
        if (ctx.nowMillis < events::ClaimCloseOf(ctx, e)) {
            *playing = false;
            return &e;
        }
    }
    return nullptr;
}

const Json& CrownRankingRewards() {
    static const Json rows = Json::array({{{"from", 1}, {"to", 1}, {"reward", Item(Velmor::Enum::GEM_ITEM, 100)}},
                                          {{"from", 2}, {"to", 2}, {"reward", Item(Velmor::Enum::GEM_ITEM, 60)}},
                                          {{"from", 3}, {"to", 3}, {"reward", Item(Velmor::Enum::GEM_ITEM, 40)}},
                                          {{"from", 4}, {"to", 10}, {"reward", Item(Velmor::Enum::GEM_ITEM, 20)}},
                                          {{"from", 11}, {"to", 100}, {"reward", Item(Velmor::Enum::BELL_ITEM, 500)}}});
    return rows;
}
const Json& CrownTrophyRewards() {
    static const Json rows = Json::array({{{"from", 30}, {"to", 9999}, {"reward", Item(Velmor::Enum::GEM_ITEM, 30)}},
                                          {{"from", 10}, {"to", 29}, {"reward", Item(Velmor::Enum::GEM_ITEM, 10)}},
                                          {{"from", 1}, {"to", 9}, {"reward", Item(Velmor::Enum::BELL_ITEM, 300)}}});
    return rows;
}

const Json& Rows(const Json& event, const char* key, const Json& fallback) {
    auto it = event.find(key);
    return it != event.end() && it->is_array() ? *it : fallback;
}

// The reward of the range holding `value`; nothing when none does.
Json RangeReward(const Json& rows, int value) {
    if (value < 1) return Item(0, 0);
    for (const Json& row : rows)
        if (row.value("from", 0) <= value && value <= row.value("to", 0)) return row.value("reward", Item(0, 0));
    return Item(0, 0);
}

// The trophies the player earned: one a clear, as the cycle counts them.
int CrownTrophies(HandlerContext& ctx) { return st::Int(series::Record(ctx, "crown"), "collected"); }

// The board: the scenario's rivals ("leaderBoard": [{userKey, name, score, badgeId}]) and the
// player, ranked by score, the player after an equal rival.
struct CrownRow {
    std::string key, name;
    int score;
    bool own;
    int badge = 0;
};
std::vector<CrownRow> CrownBoard(HandlerContext& ctx, const Json& event) {
    std::vector<CrownRow> rows;
    // Advanced players all wear a badge of their stars (the badge table has three).
    static const Json rivals =
        Json::array({{{"userKey", "crown_rival_1"}, {"name", "Pip"}, {"score", 40}, {"badgeId", 3}},
                     {{"userKey", "crown_rival_2"}, {"name", "Moss"}, {"score", 24}, {"badgeId", 3}},
                     {{"userKey", "crown_rival_3"}, {"name", "Tansy"}, {"score", 12}, {"badgeId", 2}},
                     {{"userKey", "crown_rival_4"}, {"name", "Bramble"}, {"score", 5}, {"badgeId", 1}}});
    for (const Json& r : Rows(event, "leaderBoard", rivals))
        rows.push_back({r.value("userKey", std::string()), r.value("name", std::string()), r.value("score", 0), false,
                        r.value("badgeId", 0)});
    rows.push_back({ctx.userKey, std::string(), CrownTrophies(ctx), true});
    StableSortBy(rows, [](const CrownRow& a, const CrownRow& b) {
        return a.score != b.score ? a.score > b.score : (!a.own && b.own);
    });
    return rows;
}

void CrownEnter(HandlerContext& ctx, const BattleForCloudKingdomCrownEvent_EnterReq&,
                BattleForCloudKingdomCrownEvent_EnterRes& res) {
    bool playing = false;
    const Json* event = CrownEntry(ctx, &playing);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    res.mutable_period()->set_closeepochmills(events::ClaimCloseOf(ctx, *event));
    res.set_targetstageno(event->value("targetStageNo", 1));
    const std::vector<CrownRow> board = CrownBoard(ctx, *event);
    for (size_t i = 0; i < board.size(); ++i) {
        Velmor::Struct::Ranking* row = res.add_leaderboard();
        row->set_ranking(static_cast<int>(i) + 1);
        row->set_userkey(board[i].key);
        row->set_score(board[i].score);
        auto* profile = res.add_profiles();
        if (board[i].own) {
            local::social::FillOwnProfile(ctx, *profile);
            *res.mutable_myranking() = *row;
        } else {
            profile->set_userkey(board[i].key);
            profile->set_displayname(board[i].name);
            profile->set_badgeid(board[i].badge);
        }
    }
    const int rank = res.myranking().ranking();
    const int trophies = res.myranking().score();
    FillReward(RangeReward(Rows(*event, "rankingRewards", CrownRankingRewards()), trophies > 0 ? rank : 0),
               res.mutable_myrankingreward());
    FillReward(RangeReward(Rows(*event, "trophyRewards", CrownTrophyRewards()), trophies),
               res.mutable_mytrophyreward());
    res.set_rewarded(series::Claimed(series::Record(ctx, "crown"), "final"));
}

void FillRanges(const Json& rows, google::protobuf::RepeatedPtrField<Velmor::Struct::RewardRange>* out) {
    for (const Json& row : rows) {
        auto* range = out->Add();
        range->set_from(row.value("from", 0));
        range->set_to(row.value("to", 0));
        FillReward(row.value("reward", Item(0, 0)), range->mutable_reward());
    }
}

void CrownRewardInfos(HandlerContext& ctx, const BattleForCloudKingdomCrownEvent_GetRewardInfosReq&,
                      BattleForCloudKingdomCrownEvent_GetRewardInfosRes& res) {
    bool playing = false;
    const Json* event = CrownEntry(ctx, &playing);
    if (!event) return events::FailExpired(ctx);
    FillRanges(Rows(*event, "rankingRewards", CrownRankingRewards()), res.mutable_rankingrewardsinfo());
    FillRanges(Rows(*event, "trophyRewards", CrownTrophyRewards()), res.mutable_trophyrewardsinfo());
}

// Both rewards, once, and only in the claim phase.
void CrownReward(HandlerContext& ctx, const BattleForCloudKingdomCrownEvent_RewardReq&,
                 BattleForCloudKingdomCrownEvent_RewardRes& res) {
    bool playing = false;
    const Json* event = CrownEntry(ctx, &playing);
    if (!event) return events::FailExpired(ctx);
    if (playing) return events::FailShort(ctx);
    Json& record = series::Record(ctx, "crown");
    if (series::Claimed(record, "final")) return events::FailTaken(ctx);
    BattleForCloudKingdomCrownEvent_EnterRes standing;
    CrownEnter(ctx, {}, standing);
    if (standing.myrankingreward().itemtype() == Velmor::Enum::ItemType{} &&
        standing.mytrophyreward().itemtype() == Velmor::Enum::ItemType{})
        return events::FailShort(ctx);
    series::MarkClaimed(record, "final");
    *res.mutable_rankingreward() = standing.myrankingreward();
    *res.mutable_trophyreward() = standing.mytrophyreward();
    Grant(ctx, res.rankingreward());
    Grant(ctx, res.trophyreward());
}

const bool registered =
    local::Handlers::Add(&GroupEnter) && local::Handlers::Add(&GroupReward) &&
    series::SetClearHook("group", &GroupClear) && local::Handlers::Add(&BingoEnter) &&
    local::Handlers::Add(&BingoReward) && local::Handlers::Add(&SecretEnter) && local::Handlers::Add(&SecretReward) &&
    series::SetClearHook("secretTool", &SecretClear) && series::SetPlayHook("secretTool", &SecretPlay) &&
    series::SetCompleteHook("secretTool", &SecretComplete) && series::SetPlayHook("dessert", &DessertPlay) &&
    local::Handlers::Add(&DessertEnter) && local::Handlers::Add(&DessertReward) &&
    series::SetClearHook("dessert", &DessertClear) && local::Handlers::Add(&CrownEnter) &&
    local::Handlers::Add(&CrownRewardInfos) && local::Handlers::Add(&CrownReward);

}  // namespace
