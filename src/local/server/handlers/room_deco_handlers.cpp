// The room-decoration event: two rooms of sticker positions, stickers bought with silver
// bells and installed, collection rewards for the number owned, and the event's stages.
//
// Player fields: "roomDeco" { "positions": { "<position>": { "installed": <sticker>,
// "owned": [<sticker>...] } }, "rewarded": [<reward id>...], "stage": <next stage> }. These
// handlers are the one owner of the room's stage progress: the board's enter reply and the
// stages' ready, start and clear all read and write "stage" here.

#include <algorithm>

#include "common/Error.pb.h"
#include "consts/Enum.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/town_rules.h"

namespace local::town {
namespace {

constexpr int kTheme = 1;
constexpr int kStages = 10;
constexpr int kSilverPerClear = 20;  // what the board promises and a clear credits
constexpr int kMedalsPerClear = 2;
// StartStage opens a play under this name, and the clear, fail and exit match against it, so all
// of them must use the same one.
constexpr const char* kFamily = "sticker";  // the open play's family
// 172,800,000 ms. Enter sends this whole span as the time remaining on each call; it is not
// measured from a stored start.
constexpr int64_t kActiveMillis = 2LL * 24 * 3600 * 1000;

// Collection rewards: the number of owned stickers that earns one, and what it gives.
struct CollectionReward {
    int id, count;
    Velmor::Enum::ItemType item;
    int qty;
};
// The ids are what "rewarded" stores in the player's state, so renumbering a row would change
// which rewards a saved player has already claimed.
constexpr CollectionReward kCollection[] = {{1, 3, Velmor::Enum::BELL_ITEM, 300},
                                            {2, 6, Velmor::Enum::GEM_ITEM, 5},
                                            {3, 12, Velmor::Enum::DECO_BELL_ITEM, 3},
                                            {4, 18, Velmor::Enum::GEM_ITEM, 20}};

// Gives the live "roomDeco" object, not a copy, so writes through it change the player. Missing or
// wrongly typed parts are replaced by empty ones on each call, which lets callers index
// "positions" and "rewarded" without checks. "stage" and "open" are not created here; their
// readers supply defaults.
Json& State(HandlerContext& ctx) {
    Json& state = ctx.player["roomDeco"];
    if (!state.is_object()) state = Json::object();
    if (!state["positions"].is_object()) state["positions"] = Json::object();
    if (!state["rewarded"].is_array()) state["rewarded"] = Json::array();
    return state;
}

// The stage the room offers next: 1 + the stages cleared, past the last once all are.
int NextStage(HandlerContext& ctx) { return stage::Int(State(ctx), "stage", 1); }

// The type is tested first, so an entry that is not an integer is passed over.
bool Listed(const Json& list, int value) {
    return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_number_integer() && v == value; });
}

// Sums the list sizes over all positions, so the total is right only while a position lists each
// sticker once; Put checks Listed before it appends.
int OwnedCount(HandlerContext& ctx) {
    int owned = 0;
    for (const auto& [key, position] : State(ctx)["positions"].items())
        if (position.is_object() && position["owned"].is_array()) owned += static_cast<int>(position["owned"].size());
    return owned;
}

void PushSilver(HandlerContext& ctx) {
    Velmor::Item::SilverBellInventorySyncPush silver;
    silver.set_silverbellqty(stage::Int(ctx.player["purse"], "silverBell"));
    ctx.AddPush(silver);
}

// Lights the reward mark when some reward is reached but not yet claimed: with 6 owned and reward
// 1 claimed, reward 2 (6 stickers) still lights it. It has to be sent again after "owned" or
// "rewarded" changes.
void PushIcon(HandlerContext& ctx) {
    Velmor::Mission::StickerDecoIconPush icon;
    icon.set_active(true);
    int owned = OwnedCount(ctx);
    Json& rewarded = State(ctx)["rewarded"];
    for (const CollectionReward& r : kCollection)
        if (owned >= r.count && !Listed(rewarded, r.id)) icon.set_existreward(true);
    ctx.AddPush(icon);
}

// The main stage whose first clear sets "open", which PushRoomAtEntry looks for.
constexpr int kRoomOpensAfterStage = 11;

void Enter(HandlerContext& ctx, const Velmor::Mission::StickerDeco_EnterReq&,
           Velmor::Mission::StickerDeco_EnterRes& res) {
    Json& state = State(ctx);
    // A position has a row for each sticker it can take, so the positions already sent are
    // remembered and each goes out once.
    std::vector<int> seen;
    for (const RoomDecoRow& row : RoomDecos(ctx)) {
        if (std::find(seen.begin(), seen.end(), row.position) != seen.end()) continue;
        seen.push_back(row.position);
        auto* p = res.add_stickerdecopositions();
        p->set_positionid(row.position);
        // value() returns a copy, which the const reference keeps alive for this pass. A position
        // never used reads as an empty object: nothing owned, installed 0, and no entry is written
        // to the state.
        const Json& stored = state["positions"].value(std::to_string(row.position), Json::object());
        p->set_installedstickerdecoid(stored.value("installed", 0));
        if (stored.contains("owned") && stored["owned"].is_array())
            for (const Json& id : stored["owned"]) p->add_ownedstickerdecoids(id.get<int>());
    }
    int next = NextStage(ctx);
    res.set_themeno(kTheme);
    res.set_active(true);
    res.mutable_period()->set_remainmills(kActiveMillis);
    // After the tenth clear `next` is 11: no stage is left to try, and the number shown stays at
    // 10.
    res.set_existtrystage(next <= kStages);
    res.set_stageno(std::min(next, kStages));
    res.set_rewardsilverbellqty(kSilverPerClear);
    PushSilver(ctx);
    PushIcon(ctx);
}

// Serves both buying and changing stickers: one not yet owned is paid for first, one already owned
// is just installed.
void Put(HandlerContext& ctx, const Velmor::Mission::StickerDeco_PutReq& req,
         Velmor::Mission::StickerDeco_PutRes& res) {
    auto rows = RoomDecos(ctx);
    // Id and position must match in the same row, so a real sticker sent for another position is
    // refused.
    auto row = std::find_if(rows.begin(), rows.end(), [&](const RoomDecoRow& r) {
        return r.id == req.stickerdecoid() && r.position == req.stickerpositionid();
    });
    if (row == rows.end()) return ctx.Fail(Velmor::Error::INVALID_DECO_ID);
    Json& position = State(ctx)["positions"][std::to_string(row->position)];
    if (!position.is_object()) position = Json::object();
    if (!position["owned"].is_array()) position["owned"] = Json::array();
    if (!Listed(position["owned"], row->id)) {
        Json& purse = ctx.player["purse"];
        int silver = stage::Int(purse, "silverBell");
        // Refused before the purse or the owned list is touched. With 50 bells and a cost of 20
        // the purchase goes through and leaves 30.
        if (silver < row->cost) return ctx.Fail(Velmor::Error::NOT_ENOUGH_COST_ITEM);
        purse["silverBell"] = silver - row->cost;
        position["owned"].push_back(row->id);
        PushSilver(ctx);
    }
    // The sticker replaced here stays in "owned", so it can be put back later without paying.
    position["installed"] = row->id;
    // A purchase can bring the owned count up to a reward, so the icon is worked out again.
    PushIcon(ctx);
    res.set_themeno(kTheme);
    res.set_stickerpositionid(row->position);
    res.set_stickerdecoid(row->id);
}

// The claimed flag is read from the state at the time of the call, so Reward has to record the
// claim before it fills its reply.
void FillReward(HandlerContext& ctx, const CollectionReward& r, Velmor::Struct::StickerDecoReward& out) {
    out.set_rewardid(r.id);
    out.set_decocount(r.count);
    auto* item = out.add_rewards();
    item->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    item->set_itemtype(r.item);
    item->set_itemqty(r.qty);
    out.set_isrewarded(Listed(State(ctx)["rewarded"], r.id));
}

void GetRewardList(HandlerContext& ctx, const Velmor::Mission::StickerDeco_GetRewardListReq&,
                   Velmor::Mission::StickerDeco_GetRewardListRes& res) {
    for (const CollectionReward& r : kCollection) FillReward(ctx, r, *res.add_rewards());
}

void Reward(HandlerContext& ctx, const Velmor::Mission::StickerDeco_RewardReq& req,
            Velmor::Mission::StickerDeco_RewardRes& res) {
    // Pointing into kCollection is fine here, as the table lives as long as the program.
    const CollectionReward* found = nullptr;
    for (const CollectionReward& r : kCollection)
        if (r.id == req.rewardid()) found = &r;
    if (!found) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    Json& rewarded = State(ctx)["rewarded"];
    if (Listed(rewarded, found->id)) return ctx.Fail(Velmor::Error::ALREADY_REWARDED);
    if (OwnedCount(ctx) < found->count) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    // Recorded before the reply and the icon are built, since both read this list; a repeated
    // request then ends in ALREADY_REWARDED.
    rewarded.push_back(found->id);
    Json& purse = ctx.player["purse"];
    // Any item type other than gems and deco bells falls through to "bell", so a new type in
    // kCollection needs its own branch here.
    const char* wallet = found->item == Velmor::Enum::GEM_ITEM         ? "gem"
                         : found->item == Velmor::Enum::DECO_BELL_ITEM ? "decoBell"
                                                                       : "bell";
    purse[wallet] = stage::Int(purse, wallet) + found->qty;
    // All three balances are pushed, whichever one the reward changed.
    stage::PushGems(ctx);
    stage::PushBells(ctx);
    Velmor::Item::DecoBellInventorySyncPush deco;
    deco.set_decobellqty(stage::Int(purse, "decoBell"));
    ctx.AddPush(deco);
    FillReward(ctx, *found, *res.mutable_reward());
    PushIcon(ctx);
}

// Takes no heart and opens no play; StartStage repeats the stage check and does both.
void ReadyStage(HandlerContext& ctx, const Velmor::Mission::StickerDeco_ReadyStageReq& req,
                Velmor::Mission::StickerDeco_ReadyStageRes& res) {
    int next = NextStage(ctx);
    // Only the next stage is accepted, so a cleared one cannot be replayed. Once all ten are
    // cleared `next` is 11, and the second test refuses a request for it.
    if (req.stageno() != next || next > kStages) return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    stage::RefillHearts(ctx);
    stage::PushHearts(ctx);
    res.set_result(Velmor::Mission::StickerDeco_ReadyStageRes::OK);
    res.set_themeno(kTheme);
    res.set_stageno(next);
}

void StartStage(HandlerContext& ctx, const Velmor::Mission::StickerDeco_StartStageReq& req,
                Velmor::Mission::StickerDeco_StartStageRes& res) {
    int next = NextStage(ctx);
    if (req.stageno() != next || next > kStages) return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    // Runs before "hp" is read, so any heart it adds counts in the check and the deduction below.
    stage::RefillHearts(ctx);
    Json& purse = ctx.player["purse"];
    int hp = stage::Int(purse, "hp");
    if (hp < 1) return ctx.Fail(Velmor::Error::NOT_ENOUGH_HP);
    // The recharge clock starts when a heart is taken from a full set. Below the maximum it is
    // left alone, so time already waited is kept: with a maximum of 5, going from 5 to 4 starts it
    // and going from 4 to 3 does not.
    if (hp >= stage::HeartMax(ctx)) ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
    purse["hp"] = hp - 1;
    std::vector<int> granted;
    for (int sid : req.equipstagebuffitemsids()) {
        // A request for 101, 101, 102 spends and grants 101 once and 102 once.
        if (std::find(granted.begin(), granted.end(), sid) != granted.end()) continue;  // one of each
        if (!stage::SpendBoost(ctx, sid)) return ctx.Fail(Velmor::Error::INVALID_ITEM);
        granted.push_back(sid);
    }
    res.set_themeno(kTheme);
    res.set_stageno(next);
    // The client sends this uid back with the clear, fail or exit, where MatchPlay checks it
    // together with the family and the stage.
    res.set_stageuid(stage::OpenPlay(ctx, kFamily, next));
    res.set_movecnt(stage::Int(ctx.player, "moveCount", 0));
    for (int sid : granted) res.add_usedstagebuffitemsids(static_cast<Velmor::Enum::StageBuffItemSId>(sid));
    stage::PushHearts(ctx);
    if (!granted.empty()) stage::PushBuffItems(ctx);
}

// A clear advances the room's progress and credits the silver bells the board promised,
// reporting the same number.
void ClearStage(HandlerContext& ctx, const Velmor::Mission::StickerDeco_ClearStageReq& req,
                Velmor::Mission::StickerDeco_ClearStageRes& res) {
    // Progress and pay depend on this match; a play it does not accept changes nothing below.
    if (!stage::MatchPlay(ctx, kFamily, req.stageuid(), req.stageno())) return;
    Json& state = State(ctx);
    // Progress only moves forward: clearing 4 while 4 is next stores 5, while a next stage already
    // at 6 would stay.
    if (req.stageno() >= NextStage(ctx)) state["stage"] = req.stageno() + 1;
    Json& purse = ctx.player["purse"];
    purse["silverBell"] = stage::Int(purse, "silverBell") + kSilverPerClear;
    purse["pankoroMedal"] = stage::Int(purse, "pankoroMedal") + kMedalsPerClear;
    // The bonus is worked out from the base medals alone and reported in its own field, apart from
    // kMedalsPerClear.
    const int leaderBonus = stage::GrantLeaderMedalBonus(ctx, kMedalsPerClear);
    stage::ClosePlay(ctx);
    PushSilver(ctx);
    stage::PushMedals(ctx);
    stage::PushHearts(ctx);
    res.set_themeno(kTheme);
    res.set_stageno(req.stageno());
    res.set_rewardsiverbellqty(kSilverPerClear);
    res.set_rewardpankoromedalqty(kMedalsPerClear);
    res.set_rewardskillbonuspankoromedalqty(leaderBonus);
}

// The fail and the exit of a play, which end it alike.
template <class Req, class Res>
void EndStage(HandlerContext& ctx, const Req& req, Res& res) {
    // Progress and silver bells are left as they are, so the same stage is offered again. The
    // heart was taken in StartStage, and none is charged here.
    if (!stage::MatchPlay(ctx, kFamily, req.stageuid(), req.stageno())) return;
    stage::ClosePlay(ctx);
    stage::RefillHearts(ctx);
    stage::PushHearts(ctx);
    res.set_themeno(kTheme);
    res.set_stageno(req.stageno());
}

using Velmor::Mission::StickerDeco_ExitStageReq, Velmor::Mission::StickerDeco_ExitStageRes;
using Velmor::Mission::StickerDeco_FailStageReq, Velmor::Mission::StickerDeco_FailStageRes;
// The initializer runs the registrations when the program loads. The chain stops at the first Add
// that returns false, leaving the later ones unregistered. EndStage is added once for each message
// pair, since each instance takes its own request type.
const bool registered = Handlers::Add(&Enter) && Handlers::Add(&Put) && Handlers::Add(&GetRewardList) &&
                        Handlers::Add(&Reward) && Handlers::Add(&ReadyStage) && Handlers::Add(&StartStage) &&
                        Handlers::Add(&ClearStage) &&
                        Handlers::Add(&EndStage<StickerDeco_FailStageReq, StickerDeco_FailStageRes>) &&
                        Handlers::Add(&EndStage<StickerDeco_ExitStageReq, StickerDeco_ExitStageRes>);

}  // namespace

void OnMainStageCleared(HandlerContext& ctx, int stage, bool firstClear) {
    // Replaying the stage does not set the flag, and State builds the room's block if the player
    // has none yet.
    if (firstClear && stage == kRoomOpensAfterStage) State(ctx)["open"] = true;
}

void PushRoomAtEntry(HandlerContext& ctx) {
    // Looked up with find instead of State, so entering the town writes no "roomDeco" block for a
    // player who has none.
    const auto room = ctx.player.find("roomDeco");
    if (room != ctx.player.end() && room->is_object() && room->value("open", false)) PushIcon(ctx);
}

}  // namespace local::town
