// Quests: the client plays a quest's script and then reports it; the server records the
// quest, stores the building changes it made and echoes the progress in a push. Local
// scenes (a town's opening and ending) are never reported.

#include <algorithm>

#include "consts/Enum.pb.h"
#include "content/Mission.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/quest_rules.h"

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
    }
}

namespace {

constexpr int kErrorBadQuest = 0x4000000 | 0x301;  // plain class: the message shows, the queue goes on

void CompleteQuest(HandlerContext& ctx, const Velmor::Mission::CompleteQuestReq& req,
                   Velmor::Mission::CompleteQuestRes& res) {
    const int world = req.worldtype(), town = req.towntype();
    if (world < 1 || world > 2 || town < 1 || town > 9 || req.questsubid() <= 0) {
        ctx.Fail(kErrorBadQuest, "text_svr_err_quest");
        return;
    }
    Json& quests = ctx.player["quests"];
    if (!quests.is_array()) quests = Json::array();
    bool known = std::any_of(quests.begin(), quests.end(),
                             [&](const Json& q) { return q.is_object() && q.value("quest", 0) == req.questsubid(); });
    // A repeated report of the same quest grants nothing twice and changes nothing.
    if (!known) {
        quests.push_back({{"world", world}, {"town", town}, {"group", req.questid()}, {"quest", req.questsubid()}});
        Json& articles = ctx.player["articles"];
        if (!articles.is_object()) articles = Json::object();
        for (const auto& a : req.articles()) {
            if (a.articleid() <= 0) continue;
            articles[std::to_string(a.articleid())] = {
                {"world", world}, {"town", town}, {"decoId", a.decoid()}, {"status", static_cast<int>(a.status())}};
        }
    }
    res.set_worldtype(req.worldtype());
    res.set_towntype(req.towntype());
    res.set_episodeno(req.episodeno());
    res.set_questid(req.questid());
    res.set_questsubid(req.questsubid());
    // TODO(local/server): EPISODE_COMPLETED and TOWN_COMPLETED from the master image's episode
    // groups once the server reads it; the client steers its clear screens by its own tables.
    res.set_questcompletedtype(Velmor::Enum::QUEST_COMPLETED);

    Velmor::Mission::QuestComplatePush push;
    push.set_worldtype(req.worldtype());
    push.set_towntype(req.towntype());
    auto* quest = push.add_completedquests();
    quest->set_qstid(req.questid());
    quest->set_qstsubid(req.questsubid());
    ctx.AddPush(push);
}

const bool registered = Handlers::Add(&CompleteQuest);

}  // namespace
}  // namespace local::quest
