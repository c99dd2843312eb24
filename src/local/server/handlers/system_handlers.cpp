// System basics: the server-side options, the daily popup's confirmation, lifting an
// account warning, resuming after a pause and following the official account.

#include <string>

#include "content/System.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/reported_counts.h"

namespace {

using namespace Velmor::System;

// A switch the player has never set reads as true, so both options are on until turned off.
void GetAllOption(local::HandlerContext& ctx, const GetAllOptionReq&, GetAllOptionRes& res) {
    const auto& options = ctx.player["options"];
    res.set_isprofilepublic(options.value("isProfilePublic", true));
    res.set_isovvomessagerecv(options.value("isOvvoMessageRecv", true));
}

void SetProfilePublic(local::HandlerContext& ctx, const SetProfilePublicOptionReq& req,
                      SetProfilePublicOptionRes& res) {
    // Only this key is written, so the other option keeps its value. The reply repeats the
    // requested value.
    ctx.player["options"]["isProfilePublic"] = req.isprofilepublic();
    res.set_isprofilepublic(req.isprofilepublic());
}

// Works on the same `options` object as the profile switch, under its own key.
void SetOvvoMessage(local::HandlerContext& ctx, const SetOvvoMessageOptionReq& req, SetOvvoMessageOptionRes& res) {
    ctx.player["options"]["isOvvoMessageRecv"] = req.isovvomessagerecv();
    res.set_isovvomessagerecv(req.isovvomessagerecv());
}

void DailyPopupConfirm(local::HandlerContext& ctx, const DailyPopupConfirmReq& req, DailyPopupConfirmRes&) {
    // The day of a month, as the popup's notice gave it; nothing else is a day the popup had.
    constexpr int kLongestMonth = 31;
    // Days 1 and 31 pass, 0 and 32 are logged and leave the stored day as it was. The range does
    // not depend on the current month, so 31 is also taken in a shorter one.
    if (req.dayofmonth() < 1 || req.dayofmonth() > kLongestMonth)
        return local::counts::LogRefusal(
            ctx, "a daily popup confirmed for day " + std::to_string(req.dayofmonth()) + " of a month; not kept");
    // One value is kept, so a new confirmation replaces the previous day.
    ctx.player["dailyPopupConfirmedDay"] = req.dayofmonth();
}

void LiftAbuserWarning(local::HandlerContext& ctx, const LiftAbuserWarningReq&, LiftAbuserWarningRes&) {
    // Written whether or not a warning was set, so repeating the request changes nothing more.
    ctx.player["abuserWarning"] = false;
}

void Resume(local::HandlerContext& ctx, const ResumeReq&, ResumeRes&) {
    // Uses the time carried by the context and not a fresh clock reading.
    ctx.player["lastResumeMillis"] = ctx.nowMillis;
}

void OAFollow(local::HandlerContext& ctx, const OAFollowReq&, OAFollowRes& res) {
    // Stored as a number, while the reply carries the enum itself; following again gives the same
    // state and reply.
    ctx.player["oaStatus"] = static_cast<int>(Velmor::Enum::FRIEND_OA);
    res.set_result(true);
    res.set_oastatustype(Velmor::Enum::FRIEND_OA);
}

// Registration happens while this constant is initialised. The chain stops at the first Add that
// returns false, and the handlers after it are then not registered, so a new handler must join the
// chain to be reachable.
const bool registered = local::Handlers::Add(&GetAllOption) && local::Handlers::Add(&SetProfilePublic) &&
                        local::Handlers::Add(&SetOvvoMessage) && local::Handlers::Add(&DailyPopupConfirm) &&
                        local::Handlers::Add(&LiftAbuserWarning) && local::Handlers::Add(&Resume) &&
                        local::Handlers::Add(&OAFollow);

}  // namespace
