// Visits and the heart tree: another player's town (a friend of the scenario, or one of the
// two built-in non-player towns), the gift of a visited tree, a heart given there, and the
// bonus decorations of the own tree.

#include <algorithm>

#include "common/Error.pb.h"
#include "consts/Enum.pb.h"
#include "content/Item.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/town_rules.h"

namespace local::town {
namespace {

constexpr int kTownsPerWorld = 9;
constexpr int kTreeGiftHearts = 1;
constexpr int kTreeSlots = 2;
constexpr Velmor::Enum::HeartTreeGiftType kGiftType = Velmor::Enum::HP_GIFT;

using social::Friend;

bool Find(const HandlerContext& ctx, const std::string& key, Friend& out) { return social::FindFriend(ctx, key, out); }
void Fill(const Friend& f, Velmor::Struct::UserProfile& p) { social::FillProfile(f, p); }

// Deco bells: a special decoration a friend has built holds this many for each visitor a
// game day; the non-player towns hold none.
constexpr int kVisitorDecoBells = 3;

// The day-list entry of one decoration of one visited player.
std::string BellKey(const std::string& owner, int articleId) { return owner + "/" + std::to_string(articleId); }

Json& Tree(HandlerContext& ctx) {
    Json& tree = ctx.player["heartTree"];
    if (!tree.is_object()) tree = Json::object();
    for (const char* list : {"decos", "owned"})
        if (!tree[list].is_array()) tree[list] = Json::array();
    return tree;
}

bool Listed(const Json& list, const Json& value) { return std::find(list.begin(), list.end(), value) != list.end(); }

void PushTreeDecos(HandlerContext& ctx) {
    Velmor::World::HeartTreeDecoPush push;
    for (const Json& id : Tree(ctx)["decos"]) push.add_hearttreedecoids(id.get<int>());
    ctx.AddPush(push);
}

// A town of the visited world: every object with looks stands in a look of its own, the last
// one for a non-player town, else what the scenario names or one picked by the key.
int BuiltDeco(const HandlerContext& ctx, const Friend& v, int id) {
    auto variations = VariationsOf(ctx, id);
    if (variations.empty()) return 0;
    if (auto it = v.articles.find(std::to_string(id)); it != v.articles.end() && it->is_number_integer())
        return it->get<int>();
    size_t salt = std::hash<std::string>{}(v.key);
    return v.npc ? variations.back().id : variations[(salt + id) % variations.size()].id;
}

void AddTown(HandlerContext& ctx, const Friend& v, int world, int town, Velmor::Struct::World& out) {
    auto* t = out.add_towns();
    t->set_towntype(static_cast<Velmor::Enum::TownType>(town));
    for (int id : ObjectsOf(ctx, world, town)) {
        int deco = BuiltDeco(ctx, v, id);
        if (!deco) continue;
        auto* a = t->add_articles();
        a->set_articleid(id);
        a->set_decoid(deco);
        a->set_status(Velmor::Enum::BUILD_STATUS);
        if (IsSpecialVariation(ctx, id, deco) && social::DayListed(ctx, social::kDecoBellsTaken, BellKey(v.key, id)))
            a->set_takendecobelluserkey(ctx.userKey);
    }
}

// The deco bells waiting for the player in the visited towns: every special decoration built
// there whose bells the player has not taken today.
void AddDecoBells(HandlerContext& ctx, const Friend& v, Velmor::Social::VisitWorldRes& res) {
    if (v.npc) return;
    for (const auto& town : res.world().towns()) {
        Velmor::Struct::TownDecoBellGift gift;
        gift.set_towntype(town.towntype());
        for (const auto& a : town.articles())
            if (IsSpecialVariation(ctx, a.articleid(), a.decoid()) &&
                !social::DayListed(ctx, social::kDecoBellsTaken, BellKey(v.key, a.articleid())))
                (*gift.mutable_articledecobellqtymap())[a.articleid()] = kVisitorDecoBells;
        if (!gift.articledecobellqtymap().empty()) *res.add_towndecobellgifts() = std::move(gift);
    }
}

void VisitWorld(HandlerContext& ctx, const Velmor::Social::VisitWorldReq& req, Velmor::Social::VisitWorldRes& res) {
    Friend v;
    if (!Find(ctx, req.targetuserkey(), v)) return ctx.Fail(Velmor::Error::NOT_EXIST_USER_KEY);
    int world = req.worldtype() == Velmor::Enum::WORLD_USER_LAST ? v.world : static_cast<int>(req.worldtype());
    res.set_targetuserkey(v.key);
    res.set_worldtype(static_cast<Velmor::Enum::WorldType>(world));
    res.set_lastcompleteworldtype(static_cast<Velmor::Enum::WorldType>(v.world));
    int lastTown = world < v.world ? kTownsPerWorld : v.town;
    res.set_towntype(static_cast<Velmor::Enum::TownType>(lastTown));
    res.mutable_world()->set_worldtype(static_cast<Velmor::Enum::WorldType>(world));
    if (world <= v.world)
        for (int t = 1; t <= lastTown; ++t) AddTown(ctx, v, world, t, *res.mutable_world());
    res.set_ablegivehp(!social::DayListed(ctx, social::kHeartsGiven, v.key));
    for (const Json& key : social::DayList(ctx, social::kGiftsTaken))
        res.add_nohearttreegiftuserkeys(key.get<std::string>());
    // The non-player towns' trees hold no gift: no balloon there, no heart on their buttons;
    // nor does the player's own tree, for the player.
    for (const char* npc : social::kNonPlayerKeys) res.add_nohearttreegiftuserkeys(npc);
    res.add_nohearttreegiftuserkeys(ctx.userKey);
    std::vector<int> decos = v.decos;
    if (decos.empty() && v.key.starts_with("NPC"))
        for (const BonusDeco& d : BonusDecos(ctx))
            if (decos.size() < kTreeSlots) decos.push_back(d.id);
    for (int id : decos) res.add_hearttreedecoids(id);
    // The friend's town walkers: one equipped character per type, with the skills its kind and
    // level give. Kinds the tables lack are left out.
    int64_t shown = 0;
    for (int id : v.characters)
        if (const character::Kind* kind = character::Tables(ctx).Find(id)) {
            Json c = {{"uuid", ++shown}, {"slot", "normal"}};
            character::Become(ctx, c, *kind, v.characterLevel);
            character::Fill(c, shown, res.add_equipcharters());
        }
    AddDecoBells(ctx, v, res);
    // The visited player's profile; a non-player town's is the game's own.
    if (!v.npc) Fill(v, *res.add_profiles());
    // The visitor's own profile: the picture of who took a decoration's bells.
    social::FillOwnProfile(ctx, *res.add_profiles());
    // The visited player's visitors and friends: the other friends of the scenario.
    for (const Friend& other : social::Friends(ctx)) {
        if (other.key == v.key) continue;
        Fill(other, *res.add_profiles());
        res.add_frienduserkeys(other.key);
        if (res.hearttreeuserkeys_size() < 6) res.add_hearttreeuserkeys(other.key);
    }
}

// The bells of one special decoration of a visited friend's town, once a decoration a game day.
void GetDecoBellFromVisitedWorld(HandlerContext& ctx, const Velmor::Social::GetDecoBellFromVisitedWorldReq& req,
                                 Velmor::Social::GetDecoBellFromVisitedWorldRes& res) {
    Friend v;
    if (!Find(ctx, req.targetuserkey(), v) || v.npc) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    // Only a decoration standing in a town the friend has opened holds bells.
    auto [world, town] = PlaceOf(ctx, req.articleid());
    bool opened = world >= 1 && (world < v.world || (world == v.world && town <= v.town));
    if (!opened || !IsSpecialVariation(ctx, req.articleid(), BuiltDeco(ctx, v, req.articleid())))
        return ctx.Fail(Velmor::Error::INVALID_DECO_ID);
    std::string key = BellKey(v.key, req.articleid());
    if (social::DayListed(ctx, social::kDecoBellsTaken, key)) return ctx.Fail(Velmor::Error::ALREADY_REWARDED);
    social::DayAdd(ctx, social::kDecoBellsTaken, key);
    Json& purse = ctx.player["purse"];
    purse["decoBell"] = stage::Int(purse, "decoBell") + kVisitorDecoBells;
    Velmor::Item::DecoBellInventorySyncPush deco;
    deco.set_decobellqty(stage::Int(purse, "decoBell"));
    ctx.AddPush(deco);
    res.set_targetuserkey(v.key);
    res.set_articleid(req.articleid());
    res.set_rewarddecobellqty(kVisitorDecoBells);
}

void GetHeartTreeGift(HandlerContext& ctx, const Velmor::Social::GetHeartTreeGiftReq& req,
                      Velmor::Social::GetHeartTreeGiftRes& res) {
    Friend v;
    if (!Find(ctx, req.targetuserkey(), v)) return ctx.Fail(Velmor::Error::NOT_EXIST_USER_KEY);
    if (v.npc) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);  // a non-player tree gives nothing
    // A tree gives once a day: a second take is a plain refusal, not a broken session.
    if (social::DayListed(ctx, social::kGiftsTaken, v.key)) return ctx.Fail(Velmor::Error::ALREADY_REWARDED);
    social::DayAdd(ctx, social::kGiftsTaken, v.key);
    Json& purse = ctx.player["purse"];
    purse["hp"] = stage::Int(purse, "hp") + kTreeGiftHearts;
    stage::PushHearts(ctx);
    res.set_targetuserkey(v.key);
    auto* reward = res.mutable_reward();
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(Velmor::Enum::HP_ITEM);
    reward->set_itemqty(kTreeGiftHearts);
}

// One heart a day to each friend of the scenario; the non-player towns take none.
void GiveHP(HandlerContext& ctx, const Velmor::Social::GiveHPReq& req, Velmor::Social::GiveHPRes& res) {
    social::Friend f;
    if (!social::FindFriend(ctx, req.targetuserkey(), f) || f.npc) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    if (social::DayListed(ctx, social::kHeartsGiven, f.key)) return ctx.Fail(Velmor::Error::ALREADY_GIVE_HP);
    social::DayAdd(ctx, social::kHeartsGiven, f.key);
    res.set_targetuserkey(f.key);
}

void GetHeartTreeDecoInventory(HandlerContext& ctx, const Velmor::World::GetHeartTreeDecoInventoryReq&,
                               Velmor::World::GetHeartTreeDecoInventoryRes& res) {
    Json& tree = Tree(ctx);
    for (const BonusDeco& d : BonusDecos(ctx)) {
        auto* offer = res.add_hearttreedecos();
        offer->set_decoid(d.id);
        bool owned = Listed(tree["owned"], d.id) || Listed(tree["decos"], d.id);
        offer->set_isfree(owned || d.costQty == 0);
        if (d.costType) {
            offer->mutable_cost()->set_itemtype(static_cast<Velmor::Enum::ItemType>(d.costType));
            offer->mutable_cost()->set_itemqty(owned ? 0 : d.costQty);
        }
    }
}

void EquipHeartTreeDeco(HandlerContext& ctx, const Velmor::World::EquipHeartTreeDecoReq& req,
                        Velmor::World::EquipHeartTreeDecoRes& res) {
    auto decos = BonusDecos(ctx);
    auto it =
        std::find_if(decos.begin(), decos.end(), [&](const BonusDeco& d) { return d.id == req.hearttreedecoid(); });
    if (it == decos.end()) return ctx.Fail(Velmor::Error::INVALID_DECO_ID);
    Json& tree = Tree(ctx);
    Json& equipped = tree["decos"];
    if (!Listed(equipped, it->id)) {
        if (equipped.size() >= kTreeSlots) return ctx.Fail(Velmor::Error::INVALID_DECO_ID);
        bool owned = Listed(tree["owned"], it->id);
        if (!owned && it->costQty > 0) {
            const char* wallet = it->costType == Velmor::Enum::DECO_BELL_ITEM ? "decoBell"
                                 : it->costType == Velmor::Enum::GEM_ITEM     ? "gem"
                                                                              : "bell";
            Json& purse = ctx.player["purse"];
            int have = stage::Int(purse, wallet);
            if (have < it->costQty) return ctx.Fail(Velmor::Error::NOT_ENOUGH_COST_ITEM);
            purse[wallet] = have - it->costQty;
            stage::PushGems(ctx);
            stage::PushBells(ctx);
            Velmor::Item::DecoBellInventorySyncPush deco;
            deco.set_decobellqty(stage::Int(purse, "decoBell"));
            ctx.AddPush(deco);
        }
        if (!owned) tree["owned"].push_back(it->id);
        equipped.push_back(it->id);
    }
    PushTreeDecos(ctx);
    res.set_hearttreedecoid(it->id);
}

void UnequipHeartTreeDeco(HandlerContext& ctx, const Velmor::World::UnequipHeartTreeDecoReq& req,
                          Velmor::World::UnequipHeartTreeDecoRes& res) {
    Json& equipped = Tree(ctx)["decos"];
    Json kept = Json::array();
    for (const Json& id : equipped)
        if (id.get<int>() != req.hearttreedecoid()) kept.push_back(id);
    equipped = kept;
    PushTreeDecos(ctx);
    res.set_hearttreedecoid(req.hearttreedecoid());
}

// ---- the visitor book ------------------------------------------------------------------

constexpr int kVisitorsShown = 6;

// Today's visitors of a book: the scenario's friends other than its owner.
std::vector<Friend> VisitorsOf(const HandlerContext& ctx, const std::string& owner) {
    std::vector<Friend> out;
    for (const Friend& f : social::Friends(ctx))
        if (f.key != owner && static_cast<int>(out.size()) < kVisitorsShown) out.push_back(f);
    return out;
}

// The own tree's visitor total: what the state holds (a scenario may set it), and never
// fewer than today's visitors.
int OwnTotal(HandlerContext& ctx) {
    Json& tree = Tree(ctx);
    int today = static_cast<int>(VisitorsOf(ctx, ctx.userKey).size());
    return std::max(today, tree.value("totalVisitors", today));
}

void FillReward(const VisitorReward& r, Velmor::Struct::Reward& out) {
    out.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    out.set_itemtype(static_cast<Velmor::Enum::ItemType>(r.item));
    out.set_itemqty(r.qty);
}

void EnterHeartTreeVisitorBook(HandlerContext& ctx, const Velmor::Social::EnterHeartTreeVisitorBookReq& req,
                               Velmor::Social::EnterHeartTreeVisitorBookRes& res) {
    bool own = req.userkey().empty() || req.userkey() == ctx.userKey;
    Friend owner;
    if (!own && !Find(ctx, req.userkey(), owner)) return ctx.Fail(Velmor::Error::NOT_EXIST_USER_KEY);
    std::string key = own ? ctx.userKey : owner.key;
    auto visitors = VisitorsOf(ctx, key);
    int today = static_cast<int>(visitors.size());
    int total = today;
    if (own) {
        total = OwnTotal(ctx);
    } else {
        for (const Json& f : ctx.scenario.Friends())
            if (f.is_object() && f.value("userKey", std::string()) == key)
                total = std::max(today, f.value("totalVisitors", today));
        auto steps = VisitorRewards(ctx);
        if (key.starts_with("NPC") && !steps.empty()) total = std::max(total, steps.back().total);
    }
    res.set_userkey(key);
    res.set_todayvisitorcnt(today);
    res.set_totalvisitorcnt(total);
    Json& tree = Tree(ctx);
    if (!tree["visitorRewards"].is_array()) tree["visitorRewards"] = Json::array();
    for (const VisitorReward& r : VisitorRewards(ctx)) {
        auto* step = res.add_totalvisitorcntrewards();
        step->set_rewardid(r.id);
        step->set_totalvisitorcnt(r.total);
        FillReward(r, *step->mutable_reward());
        // Another player's book shows their steps as earned once their total reaches them.
        step->set_isrewarded(own ? Listed(tree["visitorRewards"], r.id) : total >= r.total);
    }
    for (const Json& k : social::DayList(ctx, social::kGiftsTaken))
        res.add_nohearttreegiftuserkeys(k.get<std::string>());
    res.add_nohearttreegiftuserkeys(ctx.userKey);  // the player's row among the visitors shows no gift
    for (const Friend& v : visitors) {
        res.add_visioruserkeys(v.key);
        Fill(v, *res.add_profiles());
    }
}

void GetTotalVisitorReward(HandlerContext& ctx, const Velmor::Social::GetTotalVisitorRewardReq& req,
                           Velmor::Social::GetTotalVisitorRewardRes& res) {
    auto steps = VisitorRewards(ctx);
    const VisitorReward* found = nullptr;
    for (const VisitorReward& r : steps)
        if (r.id == req.rewardid()) found = &r;
    if (!found) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    Json& tree = Tree(ctx);
    if (!tree["visitorRewards"].is_array()) tree["visitorRewards"] = Json::array();
    if (Listed(tree["visitorRewards"], found->id)) return ctx.Fail(Velmor::Error::ALREADY_REWARDED);
    if (OwnTotal(ctx) < found->total)
        return ctx.Fail(Velmor::Error::INVALID_USER_KEY);  // plain: the total is not there yet
    tree["visitorRewards"].push_back(found->id);
    Json& purse = ctx.player["purse"];
    const char* wallet = found->item == Velmor::Enum::HP_ITEM          ? "hp"
                         : found->item == Velmor::Enum::GEM_ITEM       ? "gem"
                         : found->item == Velmor::Enum::DECO_BELL_ITEM ? "decoBell"
                                                                       : "bell";
    purse[wallet] = stage::Int(purse, wallet) + found->qty;
    stage::PushHearts(ctx);
    stage::PushGems(ctx);
    stage::PushBells(ctx);
    Velmor::Item::DecoBellInventorySyncPush deco;
    deco.set_decobellqty(stage::Int(purse, "decoBell"));
    ctx.AddPush(deco);
    res.set_rewardid(found->id);
    FillReward(*found, *res.mutable_reward());
}

const bool registered = Handlers::Add(&VisitWorld) && Handlers::Add(&GetDecoBellFromVisitedWorld) &&
                        Handlers::Add(&GetHeartTreeGift) && Handlers::Add(&GiveHP) &&
                        Handlers::Add(&GetHeartTreeDecoInventory) && Handlers::Add(&EquipHeartTreeDeco) &&
                        Handlers::Add(&UnequipHeartTreeDeco) && Handlers::Add(&EnterHeartTreeVisitorBook) &&
                        Handlers::Add(&GetTotalVisitorReward);

}  // namespace

namespace {
const BonusDeco* TreeDecoOf(const std::vector<BonusDeco>& decos, int itemSId) {
    for (const BonusDeco& d : decos)
        if (d.itemSId == itemSId || d.id == itemSId) return &d;
    return nullptr;
}
}  // namespace

bool IsTreeDeco(const HandlerContext& ctx, int itemSId) { return TreeDecoOf(BonusDecos(ctx), itemSId) != nullptr; }

bool GrantTreeDeco(HandlerContext& ctx, int itemSId) {
    const std::vector<BonusDeco> decos = BonusDecos(ctx);
    const BonusDeco* deco = TreeDecoOf(decos, itemSId);
    if (!deco) return false;
    Json& owned = Tree(ctx)["owned"];
    if (!Listed(owned, deco->id)) owned.push_back(deco->id);
    return true;
}

void PushTownExtras(HandlerContext& ctx) {
    Velmor::Social::HeartTreeGiftTypeSyncPush gift;
    gift.set_hearttreegifttype(kGiftType);
    ctx.AddPush(gift);
    PushTreeDecos(ctx);
    Velmor::World::HeartTreeSyncPush visitors;
    Velmor::Social::FriendUserProfileSyncPush friends;
    for (const Friend& v : social::Friends(ctx)) {
        Fill(v, *friends.add_frienduserprofiles());
        if (visitors.visitoruserkeys_size() < 6) {
            visitors.add_visitoruserkeys(v.key);
            Fill(v, *visitors.add_profiles());
        }
    }
    ctx.AddPush(visitors);
    ctx.AddPush(friends);
}

}  // namespace local::town
