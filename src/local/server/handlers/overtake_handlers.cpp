/*
 * Keeps track in the player's record of which scenario friends have been passed, and sends the
 * friends' profiles. OvertakeFriend writes an entry when a cleared stage equals a friend's stage,
 * and BoastOverTakeStage later accepts only a request that matches such an entry, so the pass has
 * to come first. PushFriendProfiles reads the scenario alone and leaves that record untouched.
 */
#include "local/server/handlers/overtake_handlers.h"

#include "common/Error.pb.h"
#include "content/Social.pb.h"
#include "local/server/handlers/stage_rules.h"

namespace local {

namespace {

// Player field "overtaken": { "<friend key>": { "stage": n, "boasted": bool } }.
Json& Overtaken(HandlerContext& ctx) {
    Json& all = ctx.player["overtaken"];
    // A missing field arrives here as null and becomes an empty object, so callers can search it
    // at once.
    if (!all.is_object()) all = Json::object();
    return all;
}

void BoastOverTakeStage(HandlerContext& ctx, const Velmor::Social::BoastOverTakeStageReq& req,
                        Velmor::Social::BoastOverTakeStageRes&) {
    Json& all = Overtaken(ctx);
    auto it = all.find(req.overtakenuserkey());
    // Only a friend this player has passed, on that stage, and only once.
    if (req.overtakenuserkey().empty() || it == all.end() || stage::Int(*it, "stage") != req.stageno())
        return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    // A second brag gets the same error as one about a friend never passed.
    if (it->value("boasted", false)) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    (*it)["boasted"] = true;
}

const bool registered = Handlers::Add(&BoastOverTakeStage);

}  // namespace

std::string OvertakeFriend(HandlerContext& ctx, int clearedStage) {
    Json& all = Overtaken(ctx);
    for (const Json& f : ctx.scenario.Friends()) {
        if (!f.is_object() || !f.contains("userKey") || !f["userKey"].is_string()) continue;
        std::string key = f["userKey"].get<std::string>();
        // Only the first friend not yet passed is taken per call. If two stand at stage 12, the
        // other stays unrecorded until a later call with 12.
        if (f.value("stage", 0) != clearedStage || all.contains(key)) continue;
        all[key] = Json{{"stage", clearedStage}, {"boasted", false}};
        return key;
    }
    return {};
}

void PushFriendProfiles(HandlerContext& ctx) {
    Velmor::Social::FriendUserProfileSyncPush push;
    for (const Json& f : ctx.scenario.Friends()) {
        if (!f.is_object() || !f.contains("userKey") || !f["userKey"].is_string()) continue;
        auto* p = push.add_frienduserprofiles();
        p->set_userkey(f["userKey"].get<std::string>());
        p->set_displayname(f.value("name", std::string()));
        p->set_mainstageno(f.value("stage", 1));
        p->set_ispublicpi(true);
    }
    if (push.frienduserprofiles_size() > 0) ctx.AddPush(push);
}

}  // namespace local
