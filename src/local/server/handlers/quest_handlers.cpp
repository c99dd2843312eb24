// Quests: the client plays a quest's script and then reports it; the server records the
// quest, charges its bells, stores the building changes it made, echoes the progress in a
// push and says when an episode or a town is complete (with the episode's rewards). Local
// scenes (a town's opening and ending) are never reported. The quest board asks the bell costs
// of the quests it shows; the book, the special-deco collection and the album ask for their
// pages.

#include <algorithm>
#include <set>
#include <string>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "content/World.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/quest_rules.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/town_rules.h"

namespace local::quest {

void FillQuestSync(const HandlerContext& ctx, Velmor::Mission::QuestSyncPush& push) {
    if (!ctx.player.contains("quests") || !ctx.player["quests"].is_array()) return;
    for (const Json& q : ctx.player["quests"]) {
        if (!q.is_object()) continue;
        if (q.value("world", 1) != push.worldtype() || q.value("town", 1) != push.towntype()) continue;
        auto* quest = push.add_completedquests();
        quest->set_qstid(q.value("group", 0));
        quest->set_qstsubid(q.value("quest", 0));
    }
}

void FillTownArticles(const HandlerContext& ctx, Velmor::Struct::World& world) {
    if (!ctx.player.contains("articles") || !ctx.player["articles"].is_object()) return;
    for (auto& [key, value] : ctx.player["articles"].items()) {
        if (!value.is_object() || value.value("world", 1) != world.worldtype()) continue;
        int id = std::atoi(key.c_str());
        int town = value.value("town", 0);
        Velmor::Struct::Town* target = nullptr;
        for (auto& t : *world.mutable_towns())
            if (t.towntype() == town) target = &t;
        if (!target) continue;  // a town not reached yet shows nothing
        // An article whose look the building settings chose is already listed with it.
        bool listed = false;
        for (const auto& a : target->articles()) listed = listed || a.articleid() == id;
        if (listed) continue;
        auto* article = target->add_articles();
        article->set_articleid(id);
        article->set_decoid(value.value("decoId", 0));
        int status = value.value("status", 0);
        if (Velmor::Enum::ArticleStatus_IsValid(status))
            article->set_status(static_cast<Velmor::Enum::ArticleStatus>(status));
        if (article->status() == Velmor::Enum::BUILD_STATUS)
            article->set_takendecobelluserkey(town::DecoBellTaker(ctx, id, article->decoid()));
    }
}

namespace {

// The special and reward decos of a town, in object order.
struct Collection {
    std::vector<std::pair<int, int>> decos;  // (article, variation)
    std::pair<int, int> reward{0, 0};
};
Collection CollectionOf(const HandlerContext& ctx, int world, int town) {
    Collection c;
    for (const auto& object : Masters(ctx.contentDir).objects) {
        if (object.world != world || object.town != town) continue;
        for (const auto& v : town::VariationsOf(ctx, object.id)) {
            if (v.variType == 2) c.decos.emplace_back(object.id, v.id);
            if (v.variType == 3) c.reward = {object.id, v.id};
        }
    }
    return c;
}

std::string CollectionKey(int world, int town) { return std::to_string(world) + "_" + std::to_string(town); }

// Whether a town's special-deco collection waits to be claimed: every special look of the town
// owned, and its reward look not claimed yet.
bool CollectionRewardWaits(const HandlerContext& ctx, int world, int town) {
    Collection c = CollectionOf(ctx, world, town);
    if (c.reward.first == 0 || c.decos.empty()) return false;
    const Json& rewarded = ctx.player.contains("collectionRewards") ? ctx.player["collectionRewards"] : Json::object();
    if (rewarded.is_object() && rewarded.value(CollectionKey(world, town), false)) return false;
    for (const auto& [article, variation] : c.decos)
        if (!town::Owns(ctx, article, variation)) return false;
    return true;
}

// Tells the lobby whether any town's collection reward waits (its mark on the quest button).
void PushCollectionReward(HandlerContext& ctx) {
    constexpr int kWorlds = 2, kTownsPerWorld = 9;
    Velmor::Mission::SpecialDecoCollectionRewardPush push;
    for (int world = 1; world <= kWorlds && !push.isexist(); ++world)
        for (int town = 1; town <= kTownsPerWorld && !push.isexist(); ++town)
            push.set_isexist(CollectionRewardWaits(ctx, world, town));
    ctx.AddPush(push);
}

}  // namespace

// The world sync of the world `entered`: the towns reached in it with their buildings, the
// highest opened world, and its last town with a story. Sent at each world entry, and again when
// a finished town opens the next, so that the client counts the towns still to come.
void PushWorldSync(HandlerContext& ctx, int entered) {
    constexpr int kTownsPerWorld = 9;
    const Json& town = ctx.player["town"];
    int world = town.value("world", 1);
    int current = town.value("town", 1);
    if (world < 1 || world > 2) world = 1;
    if (current < 1 || current > kTownsPerWorld) current = 1;
    entered = std::clamp(entered, 1, world);
    // Every town of a world below the opened one has been reached.
    const int reachedTowns = entered < world ? kTownsPerWorld : current;

    Velmor::World::WorldSyncPush sync;
    sync.mutable_world()->set_worldtype(static_cast<Velmor::Enum::WorldType>(entered));
    for (int t = 1; t <= reachedTowns; ++t) {
        auto* reached = sync.mutable_world()->add_towns();
        reached->set_towntype(static_cast<Velmor::Enum::TownType>(t));
        town::AddArticles(ctx, entered, t, *reached);
    }
    sync.set_openedworldtype(static_cast<Velmor::Enum::WorldType>(world));
    // The opened town is the last one the content has a story for (at least the player's own):
    // the client counts a world as all cleared only when every opened town is, so a finished
    // town leads on to the next instead of to the notice that no more towns have come out.
    int released = current;
    for (const auto& group : Masters(ctx.contentDir).groups)
        if ((group.town > kTownsPerWorld ? 2 : 1) == world)
            released = std::max(released, group.town > kTownsPerWorld ? group.town - kTownsPerWorld : group.town);
    sync.set_openedtowntype(static_cast<Velmor::Enum::TownType>(released));
    FillTownArticles(ctx, *sync.mutable_world());
    ctx.AddPush(sync);
    // The price list of the world's special decorations, which a quest's look picker shows.
    Velmor::Mission::SpecialDecoCostPush prices;
    for (const auto& object : Masters(ctx.contentDir).objects) {
        if (object.world != entered) continue;
        for (const auto& v : town::VariationsOf(ctx, object.id)) {
            if (v.variType != 2) continue;
            Velmor::Struct::Cost cost;
            cost.set_itemtype(static_cast<Velmor::Enum::ItemType>(v.costType));
            cost.set_itemqty(v.costQty);
            (*prices.mutable_specialdecocost())[v.id] = cost;
        }
    }
    if (!prices.specialdecocost().empty()) ctx.AddPush(prices);
    PushCollectionReward(ctx);
}

void PushWorldChange(HandlerContext& ctx, int world, int town, const std::vector<int>& articleIds) {
    constexpr int kTownsPerWorld = 9;
    const Json& place = ctx.player["town"];
    const int opened = std::clamp(place.value("world", 1), 1, 2);
    const int current = std::clamp(place.value("town", 1), 1, kTownsPerWorld);
    // Only the world the player stands in, and a town of it already reached: the client takes the
    // change's world type for its own and adds a town it lacks.
    if (world != std::clamp(place.value("lastWorld", opened), 1, opened) || town < 1) return;
    if (town > (world < opened ? kTownsPerWorld : current)) return;
    // Each article as the next world sync will list it: a look the building settings chose
    // stands over the one a quest built.
    Velmor::Struct::World full;
    full.set_worldtype(static_cast<Velmor::Enum::WorldType>(world));
    auto* whole = full.add_towns();
    whole->set_towntype(static_cast<Velmor::Enum::TownType>(town));
    town::AddArticles(ctx, world, town, *whole);
    FillTownArticles(ctx, full);
    Velmor::World::WorldChangePush change;
    change.mutable_world()->set_worldtype(full.worldtype());
    auto* changed = change.mutable_world()->add_towns();
    changed->set_towntype(whole->towntype());
    for (const auto& article : whole->articles())
        if (std::ranges::count(articleIds, article.articleid())) *changed->add_articles() = article;
    if (changed->articles_size() > 0) ctx.AddPush(change);
}

namespace {

constexpr int kErrorBadQuest = 0x4000000 | 0x301;  // plain class: the message shows, the queue goes on
constexpr int kErrorNoBells = 0x4000000 | 0x302;
constexpr int kErrorNoReward = 0x4000000 | 0x303;

bool Known(const Json& quests, int questSubId) {
    return std::any_of(quests.begin(), quests.end(),
                       [&](const Json& q) { return q.is_object() && q.value("quest", 0) == questSubId; });
}

// A town of world 2 is stored as town 10..18 in the master rows.
int MasterTown(int world, int town) { return world == 2 ? town + 9 : town; }

// How the report of `done` (just recorded) ends its group's episode: a quest, the episode
// (its groups all done) or the town (no later episode follows).
Velmor::Enum::QuestCompletedType Completion(const QuestMasters& m, const Json& quests, const QuestGroup& group) {
    for (const auto& g : m.groups) {
        if (g.town != group.town || g.episode != group.episode) continue;
        for (int q : g.quests)
            if (!Known(quests, q)) return Velmor::Enum::QUEST_COMPLETED;
    }
    for (const auto& g : m.groups)
        if (g.town == group.town && g.episode > group.episode) return Velmor::Enum::EPISODE_COMPLETED;
    return Velmor::Enum::TOWN_COMPLETED;
}

void Grant(HandlerContext& ctx, const QuestReward& reward, Velmor::Mission::CompleteQuestRes& res) {
    using namespace Velmor::Enum;
    const char* purse = reward.itemType == GEM_ITEM             ? "gem"
                        : reward.itemType == BELL_ITEM          ? "bell"
                        : reward.itemType == DECO_BELL_ITEM     ? "decoBell"
                        : reward.itemType == PANKORO_MEDAL_ITEM ? "pankoroMedal"
                        : reward.itemType == HP_ITEM            ? "hp"
                                                                : nullptr;
    if (!purse || reward.qty <= 0) return;
    Json& p = ctx.player["purse"];
    p[purse] = stage::Int(p, purse) + reward.qty;
    auto* r = res.add_rewards();
    r->set_rewardtype(ITEM_REWARD);
    r->set_itemtype(static_cast<ItemType>(reward.itemType));
    r->set_itemqty(reward.qty);
}

// The town's secret tools found when one of its episodes ends: a town tool of the book row's
// town whose tool number is that episode. Each is granted once, with the push that announces it.
void FindSecretTools(HandlerContext& ctx, const QuestMasters& m, int town, int episode) {
    Json& owned = ctx.player["secretTools"];
    if (!owned.is_array()) owned = Json::array();
    for (const auto& row : m.tools) {
        if (row.toolType != Velmor::Enum::DECO_TOOL || row.pageType != town || row.toolId != episode) continue;
        if (std::find(owned.begin(), owned.end(), row.id) != owned.end()) continue;
        owned.push_back(row.id);
        ctx.AddPush(SecretToolPush(row, Velmor::Enum::DECO_TOOL));
    }
}

// A finished town opens the one after it (the first of the next world after the ninth), so that
// the next entry of the world stands in the new town; a town finished again changes nothing.
void OpenNextTown(HandlerContext& ctx, int world, int town) {
    constexpr int kTownsPerWorld = 9, kWorlds = 2;
    Json& place = ctx.player["town"];
    if (!place.is_object()) place = Json::object();
    const int openWorld = place.value("world", 1), openTown = place.value("town", 1);
    if (world != openWorld || town != openTown) return;
    if (town < kTownsPerWorld) {
        place["town"] = town + 1;
    } else if (world < kWorlds) {
        place["world"] = world + 1;
        place["town"] = 1;
    }
}

std::string PhotoKey(int town, int episode) { return std::to_string(town) + "_" + std::to_string(episode); }

// The story photo of an episode is taken once, when the episode ends; its time stays.
int64_t TakeStoryPhoto(HandlerContext& ctx, int town, int episode) {
    Json& photos = ctx.player["storyPhotos"];
    if (!photos.is_object()) photos = Json::object();
    Json& taken = photos[PhotoKey(town, episode)];
    if (!taken.is_number_integer()) taken = ctx.nowMillis;
    return taken.get<int64_t>();
}

void CompleteQuest(HandlerContext& ctx, const Velmor::Mission::CompleteQuestReq& req,
                   Velmor::Mission::CompleteQuestRes& res) {
    const int world = req.worldtype(), town = req.towntype();
    if (world < 1 || world > 2 || town < 1 || town > 9 || req.questsubid() <= 0) {
        ctx.Fail(kErrorBadQuest, "text_svr_err_quest");
        return;
    }
    // Every key is made before a reference is taken: the player is an insertion-ordered map,
    // and a key added later moves the values already there.
    if (!ctx.player.contains("quests")) ctx.player["quests"] = Json::array();
    for (const char* key : {"purse", "articles", "town", "storyPhotos"})
        if (!ctx.player.contains(key)) ctx.player[key] = Json::object();
    if (!ctx.player.contains("secretTools")) ctx.player["secretTools"] = Json::array();
    Json& quests = ctx.player["quests"];
    if (!quests.is_array()) quests = Json::array();
    const QuestMasters& m = Masters(ctx.contentDir);
    // Only a quest of the tables is recorded, and only the town's own objects with it: an id
    // made up would be kept for ever.
    if (!m.KnowsQuest(req.questsubid())) {
        local::counts::LogRefusal(ctx, "no quest " + std::to_string(req.questsubid()) + "; not recorded");
        return ctx.Fail(kErrorBadQuest, "text_svr_err_quest");
    }
    for (const auto& a : req.articles()) {
        if (a.articleid() > 0 && !m.KnowsObject(a.articleid())) {
            local::counts::LogRefusal(ctx, "no town object " + std::to_string(a.articleid()) + "; quest not recorded");
            return ctx.Fail(kErrorBadQuest, "text_svr_err_quest");
        }
        // A quest builds one of the object's own looks (an object without looks has none to
        // name): another object's look would stand on it, unbought and never listed as owned.
        if (a.articleid() <= 0 || a.status() != Velmor::Enum::BUILD_STATUS) continue;
        const auto looks = local::town::VariationsOf(ctx, a.articleid());
        if (!looks.empty() &&
            std::none_of(looks.begin(), looks.end(), [&](const auto& v) { return v.id == a.decoid(); })) {
            local::counts::LogRefusal(ctx, "look " + std::to_string(a.decoid()) + " is none of town object " +
                                               std::to_string(a.articleid()) + "'s; quest not recorded");
            return ctx.Fail(kErrorBadQuest, "text_svr_err_quest");
        }
    }
    const QuestGroup* group = m.GroupOf(req.questsubid());
    // The town and group come from the quest's own row: a report naming another town would be
    // granted that town's episode rewards, which its own last quest grants again later.
    if (group && (MasterTown(world, town) != group->town || req.questid() != group->id)) {
        local::counts::LogRefusal(ctx, "quest " + std::to_string(req.questsubid()) + " reported for town " +
                                           std::to_string(MasterTown(world, town)) + " group " +
                                           std::to_string(req.questid()) + "; not recorded");
        return ctx.Fail(kErrorBadQuest, "text_svr_err_quest");
    }
    // A quest of a town not reached yet is no play's: its episode rewards and secret tools come
    // with that town, once the towns before it are finished.
    if (!local::town::TownReached(ctx, world, town)) {
        local::counts::LogRefusal(ctx, "quest " + std::to_string(req.questsubid()) + " reported for world " +
                                           std::to_string(world) + " town " + std::to_string(town) +
                                           ", not reached yet; not recorded");
        return ctx.Fail(kErrorBadQuest, "text_svr_err_quest");
    }
    res.set_questcompletedtype(Velmor::Enum::QUEST_COMPLETED);
    // A repeated report of the same quest grants nothing twice and changes nothing.
    const bool repeated = Known(quests, req.questsubid());
    if (!repeated) {
        const int cost = m.CostOf(req.questsubid());
        Json& purse = ctx.player["purse"];
        const int bells = stage::Int(purse, "bell");
        if (bells < cost) {
            ctx.Fail(kErrorNoBells, "text_svr_err_not_enough_bell");
            return;
        }
        // A special look picked in the quest's look picker is bought with deco bells, once; a
        // reward look is only ever won.
        int decoBells = 0;
        std::vector<std::pair<int, int>> bought;  // (article, variation)
        for (const auto& a : req.articles()) {
            if (a.articleid() <= 0) continue;
            for (const auto& v : town::VariationsOf(ctx, a.articleid())) {
                if (v.id != a.decoid() || v.variType < 2 || town::Owns(ctx, a.articleid(), v.id)) continue;
                if (v.variType == 3) return ctx.Fail(Velmor::Error::NOT_ENOUGH_SPECIAL_DECO_COLLECTION);
                decoBells += v.costQty;
                bought.emplace_back(a.articleid(), v.id);
            }
        }
        const int decoHave = stage::Int(purse, "decoBell");
        if (decoHave < decoBells) return ctx.Fail(Velmor::Error::NOT_ENOUGH_DECO_BELL);
        if (!bought.empty()) {
            purse["decoBell"] = decoHave - decoBells;
            Json& owned = ctx.player["town"]["articles"];
            if (!owned.is_object()) owned = Json::object();
            for (const auto& [article, variation] : bought) {
                Json& list = owned[std::to_string(article)]["owned"];
                if (!list.is_array()) list = Json::array();
                list.push_back(variation);
            }
            Velmor::Item::DecoBellInventorySyncPush deco;
            deco.set_decobellqty(decoHave - decoBells);
            ctx.AddPush(deco);
            PushCollectionReward(ctx);
        }
        purse["bell"] = bells - cost;
        quests.push_back({{"world", world}, {"town", town}, {"group", req.questid()}, {"quest", req.questsubid()}});
        Json& articles = ctx.player["articles"];
        if (!articles.is_object()) articles = Json::object();
        for (const auto& a : req.articles()) {
            if (a.articleid() <= 0) continue;
            articles[std::to_string(a.articleid())] = {
                {"world", world}, {"town", town}, {"decoId", a.decoid()}, {"status", static_cast<int>(a.status())}};
        }
        std::vector<int> changedIds;
        for (const auto& a : req.articles())
            if (a.articleid() > 0) changedIds.push_back(a.articleid());
        PushWorldChange(ctx, world, town, changedIds);
        if (group && group->quests.back() == req.questsubid()) {
            auto type = Completion(m, quests, *group);
            res.set_questcompletedtype(type);
            if (type != Velmor::Enum::QUEST_COMPLETED) {
                auto it = m.episodeRewards.find({MasterTown(world, town), group->episode});
                if (it != m.episodeRewards.end())
                    for (const auto& reward : it->second) Grant(ctx, reward, res);
                stage::PushGems(ctx);
                FindSecretTools(ctx, m, MasterTown(world, town), group->episode);
                TakeStoryPhoto(ctx, MasterTown(world, town), group->episode);
            }
        }
        if (cost > 0 || res.rewards_size() > 0) stage::PushBells(ctx);
        if (res.questcompletedtype() == Velmor::Enum::TOWN_COMPLETED) {
            OpenNextTown(ctx, world, town);
            PushWorldSync(ctx, world);
        }
    }
    res.set_worldtype(req.worldtype());
    res.set_towntype(req.towntype());
    res.set_episodeno(req.episodeno());
    res.set_questid(req.questid());
    res.set_questsubid(req.questsubid());

    // The completion push carries newly completed quests only: the client appends it to its
    // record of the town, where a quest reported again would stand twice and its episode no
    // longer count as complete. The next world entry sends the whole record again anyway.
    if (repeated) return;
    Velmor::Mission::QuestComplatePush push;
    push.set_worldtype(req.worldtype());
    push.set_towntype(req.towntype());
    auto* quest = push.add_completedquests();
    quest->set_qstid(req.questid());
    quest->set_qstsubid(req.questsubid());
    ctx.AddPush(push);
}

constexpr const char* kQuestAdViews = "questAdViews";

// One advert a day is offered on the quest board, under the game day's id.
std::string QuestAdOfTheDay(const HandlerContext& ctx) { return "quest_ad_" + local::social::DayKey(ctx.nowMillis); }

void EnterQuestBoard(HandlerContext& ctx, const Velmor::Mission::EnterQuestBoardReq& req,
                     Velmor::Mission::EnterQuestBoardRes& res) {
    const QuestMasters& m = Masters(ctx.contentDir);
    for (int id : req.questsubids()) (*res.mutable_questsubidcostbellmap())[id] = m.CostOf(id);
    // The day's advert, until it has been watched: the board lists it after the quest rows it opens with.
    const std::string open = QuestAdOfTheDay(ctx);
    if (!local::social::DayListed(ctx, kQuestAdViews, open)) {
        Velmor::System::AdQuestBoardNotiPush offer;
        offer.set_adid(open);
        ctx.AddPush(offer);
    }
}

void EnterSecretToolBook(HandlerContext& ctx, const Velmor::Mission::EnterSecretToolBookReq& req,
                         Velmor::Mission::EnterSecretToolBookRes& res) {
    res.set_worldtype(req.worldtype());
    auto* page = res.mutable_page();
    page->set_pagetype(req.pagetype());
    const int pageTown = req.pagetype() == 0 ? 0 : MasterTown(req.worldtype(), req.pagetype());
    const Json& owned = ctx.player.contains("secretTools") ? ctx.player["secretTools"] : Json::array();
    for (const auto& row : Masters(ctx.contentDir).tools) {
        if (row.pageType != pageTown) continue;
        auto* tool = page->add_secrettools();
        tool->set_uid(row.id);
        tool->set_tooltype(static_cast<Velmor::Enum::SecretToolType>(row.toolType));
        tool->set_toolid(row.toolId);
        tool->set_toolstrid(row.strId);
        if (Velmor::Enum::SecretToolRibbonType_IsValid(row.ribbonType))
            tool->set_ribbontype(static_cast<Velmor::Enum::SecretToolRibbonType>(row.ribbonType));
        tool->set_url(row.url);
        tool->set_iscollected(owned.is_array() && std::find(owned.begin(), owned.end(), row.id) != owned.end());
    }
}

void EnterSpecialDecoCollection(HandlerContext& ctx, const Velmor::Mission::EnterSpecialDecoCollectionReq& req,
                                Velmor::Mission::EnterSpecialDecoCollectionRes& res) {
    res.set_worldtype(req.worldtype());
    res.set_towntype(req.towntype());
    Collection c = CollectionOf(ctx, req.worldtype(), req.towntype());
    for (const auto& [article, variation] : c.decos) {
        res.add_decoids(variation);
        res.add_iscollected(town::Owns(ctx, article, variation));
    }
    res.set_rewarddecoid(c.reward.second);
    const Json& rewarded = ctx.player.contains("collectionRewards") ? ctx.player["collectionRewards"] : Json::object();
    res.set_isrewarded(rewarded.is_object() && rewarded.value(CollectionKey(req.worldtype(), req.towntype()), false));
}

void GetSpecialDecoCollectionReward(HandlerContext& ctx, const Velmor::Mission::GetSpecialDecoCollectionRewardReq& req,
                                    Velmor::Mission::GetSpecialDecoCollectionRewardRes& res) {
    Collection c = CollectionOf(ctx, req.worldtype(), req.towntype());
    Json& rewarded = ctx.player["collectionRewards"];
    if (!rewarded.is_object()) rewarded = Json::object();
    const std::string key = CollectionKey(req.worldtype(), req.towntype());
    bool all = c.reward.first != 0 && !rewarded.value(key, false);
    for (const auto& [article, variation] : c.decos) all = all && town::Owns(ctx, article, variation);
    if (!all) {
        ctx.Fail(kErrorNoReward, "text_special_deco_alert_2");
        return;
    }
    rewarded[key] = true;
    Json& owned = ctx.player["town"]["articles"][std::to_string(c.reward.first)]["owned"];
    if (!owned.is_array()) owned = Json::array();
    owned.push_back(c.reward.second);
    res.set_worldtype(req.worldtype());
    res.set_towntype(req.towntype());
    res.set_articleid(c.reward.first);
    res.set_rewarddecoid(c.reward.second);
    PushCollectionReward(ctx);
}

// A story photo is taken when an episode of the town is complete: the time of its last quest.
// An episode finished before its photo was kept gets it at its first look, and keeps that.
void GetStoryPhotoBook(HandlerContext& ctx, const Velmor::Mission::GetStoryPhotoBookReq& req,
                       Velmor::Mission::GetStoryPhotoBookRes& res) {
    res.set_worldtype(req.worldtype());
    res.set_towntype(req.towntype());
    const QuestMasters& m = Masters(ctx.contentDir);
    if (!ctx.player.contains("storyPhotos")) ctx.player["storyPhotos"] = Json::object();
    const Json& quests = ctx.player.contains("quests") ? ctx.player["quests"] : Json::array();
    const int town = MasterTown(req.worldtype(), req.towntype());
    std::set<int> episodes;
    for (const auto& g : m.groups)
        if (g.town == town) episodes.insert(g.episode);
    for (int e : episodes) {
        bool done = true;
        for (const auto& g : m.groups)
            if (g.town == town && g.episode == e)
                for (int q : g.quests) done = done && quests.is_array() && Known(quests, q);
        if (!done) continue;
        (*res.mutable_storyphotos())[e] = TakeStoryPhoto(ctx, town, e);
    }
}

void AdQuestBoardReward(HandlerContext& ctx, const Velmor::System::AdQuestBoardRewardReq& req,
                        Velmor::System::AdQuestBoardRewardRes& res) {
    // The day's advert gives its bells once, however often it is claimed, through the purse.
    const std::string open = QuestAdOfTheDay(ctx);
    if (req.adid() != open || local::social::DayListed(ctx, kQuestAdViews, open))
        return ctx.Fail(Velmor::Error::UNABLE_REWARD_AD);
    local::social::DayAdd(ctx, kQuestAdViews, open);
    Json& p = ctx.player["purse"];
    p["bell"] = stage::Int(p, "bell") + 10;
    stage::PushBells(ctx);
    res.set_nextadid("");
}

const bool registered = Handlers::Add(&CompleteQuest) && Handlers::Add(&EnterQuestBoard) &&
                        Handlers::Add(&EnterSecretToolBook) && Handlers::Add(&EnterSpecialDecoCollection) &&
                        Handlers::Add(&GetSpecialDecoCollectionReward) && Handlers::Add(&GetStoryPhotoBook) &&
                        Handlers::Add(&AdQuestBoardReward);

}  // namespace
}  // namespace local::quest
