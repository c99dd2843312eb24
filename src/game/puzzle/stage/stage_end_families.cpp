// The stage-end families: one row of message types per family, one way of filling their
// requests and reading their replies.

#include "game/puzzle/stage/stage_end_families.h"

#include <memory>

#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "game/net/network_manager.h"

namespace game::puzzle {

namespace {

namespace ev = Velmor::Event;
using Z = ZELT_StageType;
using ReplyFn = std::function<void(const StageEndReply&)>;

// Copies the shared shape into a family's request; fields its message lacks are skipped.
template <class Req>
void Fill(Req& req, const StageEndReport& r) {
    // The test is settled at compile time for each message type. A message without this setter
    // gets no statement at all, so one template can serve requests of different shapes.
    if constexpr (requires { req.set_stageno(0); }) req.set_stageno(r.stageNo);
    // The stage uid, the used moves and the clear-block map have no such test. A message type
    // lacking one of them stops the build instead of silently losing the value.
    req.set_stageuid(r.stageUId);
    req.set_usedmovecnt(r.usedMoveCnt);
    if constexpr (requires { req.set_remainmovecnt(0); }) req.set_remainmovecnt(r.remainMoveCnt);
    if constexpr (requires { req.set_isretry(false); }) req.set_isretry(r.isRetry);
    // The sticker-decoration messages' theme stays 0: the server knows the theme played.
    for (auto& [key, value] : r.clearBlockMap) (*req.mutable_clearblockmap())[key] = value;
}

// Reads the fields of a family's reply into the common record.
template <class Res>
StageEndReply Read(const Res& res) {
    // Starts from the record's defaults, so a field the reply type lacks reads as 0, false or
    // empty. The caller cannot tell that apart from a server that sent the same value.
    StageEndReply out;
    if constexpr (requires { res.stageno(); }) out.stageNo = res.stageno();
    if constexpr (requires { res.rewardstarqty(); }) out.rewardStarQty = res.rewardstarqty();
    // One test covers both medal fields: a reply type with the first must also have the skill
    // bonus, or this does not compile.
    if constexpr (requires { res.rewardpankoromedalqty(); }) {
        out.medals = res.rewardpankoromedalqty();
        out.skillBonusMedals = res.rewardskillbonuspankoromedalqty();
    }
    if constexpr (requires { res.rewardtrophyqty(); }) out.rewardTrophyQty = res.rewardtrophyqty();
    if constexpr (requires { res.noupdateeventpoint(); }) out.noUpdateEventPoint = res.noupdateeventpoint();
    if constexpr (requires { res.melonbreadcnts(); }) out.melonBreadCnts = res.melonbreadcnts();
    if constexpr (requires { res.lastclearfloor(); }) out.lastClearFloor = res.lastclearfloor();
    if constexpr (requires { res.rewardsiverbellqty(); }) out.rewardSiverBellQty = res.rewardsiverbellqty();
    if constexpr (requires { res.nowsuccessivevictories(); }) out.nowSuccessiveVictories = res.nowsuccessivevictories();
    if constexpr (requires { res.isbonusstage(); }) out.isBonusStage = res.isbonusstage();
    // Two separate questions: whether the type has a reward field, settled at compile time, and
    // whether this reply filled it, asked at run time. An unset reward leaves the optional empty
    // instead of holding a default Reward.
    if constexpr (requires { res.has_reward(); })
        if (res.has_reward()) out.reward = res.reward();
    if constexpr (requires { res.rewards(); }) out.rewards.assign(res.rewards().begin(), res.rewards().end());
    return out;
}

// Sends one typed request and joins its two possible endings to the caller's callbacks. The
// message types disappear here: the caller hands in a StageEndReport and gets back a
// StageEndReply.
template <class Req, class Res>
void Post(const StageEndReport& report, ReplyFn reply, std::function<void()> unanswered) {
    Req req;
    Fill(req, report);
    // Held through a shared pointer, so copies of the handler below share one callback instead of
    // each copying what it captured.
    auto lost = std::make_shared<std::function<void()>>(std::move(unanswered));
    Velmor::NetworkManager::Instance().Request<Res>(
        req, typename Velmor::Response<Res>::Dispatch([reply = std::move(reply)](const Res& res) {
            // An empty callback is allowed; the answer is then dropped without being read.
            if (reply) reply(Read(res));
        }),
        Velmor::OnUnanswered([lost](Velmor::RequestEnd why) {
            // Other ends of the request pass silently, so a caller may hear from neither callback
            // and must not count on one of them running.
            if (*lost && StrandsThePlay(why)) (*lost)();
        }));
}

// A family's three message pairs; `void` marks a kind the family does not send.
template <class ClearReq, class ClearRes, class FailReq, class FailRes, class ExitReq, class ExitRes>
bool SendOf(const StageEndReport& r, ReplyFn reply, std::function<void()> unanswered) {
    // Picks the message pair for the report's kind. True means the request was handed to the
    // network manager, not that the server accepted it.
    switch (r.kind) {
        case StageEndKind::Clear: Post<ClearReq, ClearRes>(r, std::move(reply), std::move(unanswered)); return true;
        case StageEndKind::Fail:
            // The void test must be `if constexpr` with the sending in its else branch. For a void
            // pair that branch is discarded, whereas a plain `if` would still instantiate Post
            // with void and fail to compile.
            if constexpr (std::is_void_v<FailReq>)
                return false;
            else
                Post<FailReq, FailRes>(r, std::move(reply), std::move(unanswered));
            return true;
        case StageEndKind::Exit:
            if constexpr (std::is_void_v<ExitReq>)
                return false;
            else
                Post<ExitReq, ExitRes>(r, std::move(reply), std::move(unanswered));
            return true;
    }
    // Reached only by a value outside the three kinds; it counts as not sent.
    return false;
}

// Pastes a prefix onto the six message suffixes: `BingoEvent` in `ev` gives
// `ev::BingoEvent_ClearStageReq`, `ev::BingoEvent_ClearStageRes` and so on for fail and exit. All
// six must exist, so a family with fewer has to spell out SendOf with void in the gaps, as the
// tower's row does.
#define MABREL_STAGE_END(NS, P)                                                                       \
    &SendOf<NS::P##_ClearStageReq, NS::P##_ClearStageRes, NS::P##_FailStageReq, NS::P##_FailStageRes, \
            NS::P##_ExitStageReq, NS::P##_ExitStageRes>

using SendFn = bool (*)(const StageEndReport&, ReplyFn, std::function<void()>);

// Ties a family's public description to the SendOf instance for its messages. All instances share
// one signature, which is what lets families with unrelated message types sit in one table.
struct Row {
    StageEndFamily family;
    SendFn send;
};

// The tower reports clear, fail and leaving alike with its clear message (a fail as the
// floor before the one lost); its exit message is never sent.
const std::vector<Row>& Rows() {
    // Built on the first call and const from then on, so pointers to its rows stay good for the
    // rest of the run. FindRow and FindStageEndFamily hand out such pointers.
    static const std::vector<Row> rows = {
        {{Z::KOBTOWER_STAGE, "PankoroTowerEvent_", "RequestClearPankoroTowerEventStage",
          "RequestClearPankoroTowerEventStage", ""},
         &SendOf<ev::PankoroTowerEvent_ClearStageReq, ev::PankoroTowerEvent_ClearStageRes, void, void, void, void>},
        {{Z::ENDCONTENTS_STAGE, "BattleForCloudKingdomCrownEvent_", "RequestClearEndContentsStage",
          "RequestFailEndContentsStage", "RequestAbortEndContentsStage"},
         MABREL_STAGE_END(ev, BattleForCloudKingdomCrownEvent)},
        {{Z::SPACE_STAGE, "UniverseStageEvent_", "RequestClearUniverseEventStage", "RequestFailUniverseEventStage",
          "RequestAbortUniverseEventStage"},
         MABREL_STAGE_END(ev, UniverseStageEvent)},
        {{Z::TILVI_STAGE, "TilviStageEvent_", "RequestClearTilviEventStage", "RequestFailTilviEventStage",
          "RequestAbortTilviEventStage"},
         MABREL_STAGE_END(ev, TilviStageEvent)},
        {{Z::CARTOON_STAGE, "CartoonStageEvent_", "RequestClearCartoonEventStage", "RequestFailCartoonEventStage",
          "RequestAbortCartoonEventStage"},
         MABREL_STAGE_END(ev, CartoonStageEvent)},
        {{Z::CONCEPT_STAGE, "ConceptStageEvent_", "RequestClearConceptEventStage", "RequestFailConceptEventStage",
          "RequestAbortConceptEventStage"},
         MABREL_STAGE_END(ev, ConceptStageEvent)},
        {{Z::BINGO_STAGE, "BingoEvent_", "RequestClearBingoEventStage", "RequestFailBingoEventStage",
          "RequestAbortBingoEventStage"},
         MABREL_STAGE_END(ev, BingoEvent)},
        {{Z::DESSERT_STAGE, "CollectMaterialsNCreateSetEvent_", "RequestClearDessertEventStage",
          "RequestFailDessertEventStage", "RequestAbortDessertEventStage"},
         MABREL_STAGE_END(ev, CollectMaterialsNCreateSetEvent)},
        {{Z::CONTINUOUSCLEAR_STAGE, "StageContinuousClearEvent_", "RequestClearContinuousClearEventStage",
          "RequestFailContinuousClearEventStage", "RequestAbortContinuousClearEventStage"},
         MABREL_STAGE_END(ev, StageContinuousClearEvent)},
        {{Z::FINDSECRETTOOL_STAGE, "FindSecretToolEvent_", "RequestClearFindSecretToolEventStage",
          "RequestFailFindSecretToolEventStage", "RequestAbortFindSecretToolEventStage"},
         MABREL_STAGE_END(ev, FindSecretToolEvent)},
        {{Z::MARCHING_STAGE, "GroupStageClearEvent_", "RequestClearMarchingtEventStage",
          "RequestFailMarchingEventStage", "RequestAbortMarchingEventStage"},
         MABREL_STAGE_END(ev, GroupStageClearEvent)},
        {{Z::BIRTHDAY_STAGE, "BirthdayStageEvent_", "RequestClearBirthdayEventStage", "RequestFailBirthdayEventStage",
          "RequestAbortBirthdayEventStage"},
         MABREL_STAGE_END(ev, BirthdayStageEvent)},
        {{Z::ROOMDECO_STAGE, "StickerDeco_", "RequestClearRoomDecoStage", "RequestFailRoomDecoStage",
          "RequestAbortRoomDecoStage"},
         MABREL_STAGE_END(Velmor::Mission, StickerDeco)},
        {{Z::SUCCESSVICTORY_STAGE, "ChallengeSuccessiveVictoriesEvent_", "RequestClearSuccessVictoruStage",
          "RequestFailChallengeSuccessiveVictoriesStage", "RequestAbortSuccessiveVictoriesStage"},
         MABREL_STAGE_END(ev, ChallengeSuccessiveVictoriesEvent)},
    };
    return rows;
}

#undef MABREL_STAGE_END

// A linear search in which the first match wins, so a second row for the same mode would never be
// reached.
const Row* FindRow(Z mode) {
    for (const Row& row : Rows())
        if (row.family.mode == mode) return &row;
    return nullptr;
}

}  // namespace

// Ends not listed here count as harmless, and so would a value newly added to RequestEnd until it
// is named here.
bool StrandsThePlay(Velmor::RequestEnd why) {
    return why == Velmor::RequestEnd::Error || why == Velmor::RequestEnd::NoResponse;
}

const StageEndFamily* FindStageEndFamily(ZELT_StageType mode) {
    const Row* row = FindRow(mode);
    return row ? &row->family : nullptr;
}

// These are copies of the rows' families, made once. An entry here has a different address from
// the one FindStageEndFamily returns for the same mode, so compare modes, not pointers.
const std::vector<StageEndFamily>& StageEndFamilies() {
    static const std::vector<StageEndFamily> families = [] {
        std::vector<StageEndFamily> out;
        for (const Row& row : Rows()) out.push_back(row.family);
        return out;
    }();
    return families;
}

// A mode without a row gives false before anything is sent. For example, BINGO_STAGE with Fail
// posts `BingoEvent_FailStageReq` and gives true, while KOBTOWER_STAGE with Fail meets a void pair
// and gives false. A tower loss therefore has to arrive here as a Clear report.
bool SendStageEnd(ZELT_StageType mode, const StageEndReport& report, std::function<void(const StageEndReply&)> reply,
                  std::function<void()> unanswered) {
    const Row* row = FindRow(mode);
    return row && row->send(report, std::move(reply), std::move(unanswered));
}

}  // namespace game::puzzle
