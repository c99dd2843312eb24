// The event families' way into a stage (ready request, start popup with the family's
// variant) and out of it (clear, fail and exit reports, the family's result screen).
// A family is one row of message types; the steps are told once over them.

#include <algorithm>
#include <optional>
#include <type_traits>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Mission.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/core/game_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;
using Z = ZELT_StageType;

namespace StageFlow {

namespace {

// The message types of a family, by its stage-type prefix.
#define MABREL_FAMILY(Tag, P)                   \
    struct Tag {                                \
        using ReadyReq = ev::P##_ReadyStageReq; \
        using ReadyRes = ev::P##_ReadyStageRes; \
        using ClearReq = ev::P##_ClearStageReq; \
        using ClearRes = ev::P##_ClearStageRes; \
        using FailReq = ev::P##_FailStageReq;   \
        using FailRes = ev::P##_FailStageRes;   \
        using ExitReq = ev::P##_ExitStageReq;   \
        using ExitRes = ev::P##_ExitStageRes;   \
    }
// Each row pastes its second argument in front of the eight message names, so this one gives
// ev::CartoonStageEvent_ReadyStageReq, ev::CartoonStageEvent_ReadyStageRes and so on. A row
// compiles only if all eight messages exist; a family with fewer needs a struct written by hand,
// like the two below.
MABREL_FAMILY(Cartoon, CartoonStageEvent);
MABREL_FAMILY(Concept, ConceptStageEvent);
MABREL_FAMILY(Universe, UniverseStageEvent);
MABREL_FAMILY(Tilvi, TilviStageEvent);
MABREL_FAMILY(Birthday, BirthdayStageEvent);
MABREL_FAMILY(Bingo, BingoEvent);
MABREL_FAMILY(SecretTool, FindSecretToolEvent);
MABREL_FAMILY(Group, GroupStageClearEvent);
MABREL_FAMILY(Dessert, CollectMaterialsNCreateSetEvent);
MABREL_FAMILY(Victories, ChallengeSuccessiveVictoriesEvent);
MABREL_FAMILY(Crown, BattleForCloudKingdomCrownEvent);
MABREL_FAMILY(Continuous, StageContinuousClearEvent);
#undef MABREL_FAMILY
// The room-decoration event's stages (its messages live with the sticker decorations).
struct RoomDeco {
    using ReadyReq = Velmor::Mission::StickerDeco_ReadyStageReq;
    using ReadyRes = Velmor::Mission::StickerDeco_ReadyStageRes;
};
// The tower reports a lost floor with its exit report: it has no fail message.
struct Tower {
    using ReadyReq = ev::PankoroTowerEvent_ReadyStageReq;
    using ReadyRes = ev::PankoroTowerEvent_ReadyStageRes;
    using ClearReq = ev::PankoroTowerEvent_ClearStageReq;
    using ClearRes = ev::PankoroTowerEvent_ClearStageRes;
    using FailReq = ev::PankoroTowerEvent_ExitStageReq;
    using FailRes = ev::PankoroTowerEvent_ExitStageRes;
    using ExitReq = ev::PankoroTowerEvent_ExitStageReq;
    using ExitRes = ev::PankoroTowerEvent_ExitStageRes;
};

// Runs `fn` with the family tag of `mode`; false for a type that is no event family.
template <class Fn>
bool WithFamily(Z mode, Fn&& fn) {
    // Turns the runtime stage type into a compile-time tag. The callable is compiled for every tag
    // listed here, not just the one that runs, so whatever it names must exist in each family or
    // be guarded by a compile-time check.
    switch (mode) {
        case Z::CARTOON_STAGE: fn(Cartoon{}); return true;
        case Z::CONCEPT_STAGE: fn(Concept{}); return true;
        case Z::SPACE_STAGE: fn(Universe{}); return true;
        case Z::TILVI_STAGE: fn(Tilvi{}); return true;
        case Z::BIRTHDAY_STAGE: fn(Birthday{}); return true;
        case Z::BINGO_STAGE: fn(Bingo{}); return true;
        case Z::FINDSECRETTOOL_STAGE: fn(SecretTool{}); return true;
        case Z::MARCHING_STAGE: fn(Group{}); return true;
        case Z::DESSERT_STAGE: fn(Dessert{}); return true;
        case Z::SUCCESSVICTORY_STAGE: fn(Victories{}); return true;
        case Z::ENDCONTENTS_STAGE: fn(Crown{}); return true;
        case Z::KOBTOWER_STAGE: fn(Tower{}); return true;
        case Z::CONTINUOUSCLEAR_STAGE: fn(Continuous{}); return true;
        // This tag holds only the ready pair, so a callable that names ClearReq, FailReq or
        // ExitReq without a guard stops compiling because of this case.
        case Z::ROOMDECO_STAGE: fn(RoomDeco{}); return true;
        default: return false;
    }
}

// Adds the family's component to the popup's node at run time. A null popup gives null, which is
// why each caller tests the result before SetInfo.
template <class T>
T* Attach(UIBase* popup) {
    if (!popup) return nullptr;
    auto* member = popup->GetNode()->AddComponent<T>();
    return member;
}

// The variant of each family, filled from its ready reply.
void AttachVariant(Z mode, UIBase* popup, const google::protobuf::Message& reply, std::optional<bool> isFree) {
    // The casts rely on the reply being the ReadyRes of the family that this mode names. SendReady
    // keeps that rule because WithFamily picks the message type from the same mode; a new case
    // must cast to the type its tag holds there.
    switch (mode) {
        case Z::CARTOON_STAGE: {
            auto& r = static_cast<const ev::CartoonStageEvent_ReadyStageRes&>(reply);
            // A given isFree wins over the reply, even when it is false: isFree = false with
            // r.isfree() = true shows a paid stage. Only an empty optional lets the reply decide.
            if (auto* m = Attach<UIGameStartCartoonStage>(popup)) m->SetInfo(r.stageno(), isFree.value_or(r.isfree()));
            break;
        }
        case Z::CONCEPT_STAGE: {
            auto& r = static_cast<const ev::ConceptStageEvent_ReadyStageRes&>(reply);
            if (auto* m = Attach<UIGameStartConceptStage>(popup)) m->SetInfo(r.stageno(), isFree.value_or(r.isfree()));
            break;
        }
        case Z::SPACE_STAGE: {
            // The space screen's free-stage count decides the free flag; a retry has none to give.
            auto& r = static_cast<const ev::UniverseStageEvent_ReadyStageRes&>(reply);
            if (auto* m = Attach<UIGameStartEventSpace>(popup)) m->SetInfo(r.stageno(), isFree.value_or(false));
            break;
        }
        case Z::BIRTHDAY_STAGE: {
            auto& r = static_cast<const ev::BirthdayStageEvent_ReadyStageRes&>(reply);
            if (auto* m = Attach<UIGameStartBirthdayStageEvent>(popup))
                m->SetInfo(r.stageno(), isFree.value_or(r.isfree()));
            break;
        }
        case Z::BINGO_STAGE: {
            auto& r = static_cast<const ev::BingoEvent_ReadyStageRes&>(reply);
            // The variant gets the event's own stage number, whereas SendReady stores the number
            // converted by GlobalStage as the selected stage.
            if (auto* m = Attach<UIGameStartEventBingo>(popup)) m->SetInfo(r.stageno());
            break;
        }
        case Z::FINDSECRETTOOL_STAGE: {
            auto& r = static_cast<const ev::FindSecretToolEvent_ReadyStageRes&>(reply);
            if (auto* m = Attach<UIGameStartFindSecretTool>(popup)) m->SetInfo(r.stageno());
            break;
        }
        case Z::MARCHING_STAGE: {
            auto& r = static_cast<const ev::GroupStageClearEvent_ReadyStageRes&>(reply);
            if (auto* m = Attach<UIGameStartGroupStageClear>(popup)) m->SetInfo(r.stageno());
            break;
        }
        case Z::DESSERT_STAGE: {
            auto& r = static_cast<const ev::CollectMaterialsNCreateSetEvent_ReadyStageRes&>(reply);
            if (auto* m = Attach<UIGameStartDessert>(popup)) m->SetInfo(r.stageno());
            break;
        }
        case Z::TILVI_STAGE: {
            // The whole reply is handed over here, as for the victories and the crown, so the
            // component picks its own fields from it.
            if (auto* m = Attach<UIGameStartTilviEvent>(popup))
                m->SetInfo(static_cast<const ev::TilviStageEvent_ReadyStageRes&>(reply));
            break;
        }
        case Z::SUCCESSVICTORY_STAGE: {
            if (auto* m = Attach<UIGameStartChallengeSuccessiveVictoriesEvent>(popup))
                m->SetInfo(static_cast<const ev::ChallengeSuccessiveVictoriesEvent_ReadyStageRes&>(reply));
            break;
        }
        case Z::ENDCONTENTS_STAGE: {
            if (auto* m = Attach<UIGameStartEndContents>(popup))
                m->SetInfo(static_cast<const ev::BattleForCloudKingdomCrownEvent_ReadyStageRes&>(reply));
            break;
        }
        case Z::KOBTOWER_STAGE: {
            // Nothing is taken from the reply for the tower; its component is set up without
            // arguments.
            if (auto* m = Attach<UIGameStartPankoroTower>(popup)) m->SetInfo();
            break;
        }
        case Z::ROOMDECO_STAGE: {
            // The theme is left 0 on the ready request: only the start names it.
            auto& r = static_cast<const Velmor::Mission::StickerDeco_ReadyStageRes&>(reply);
            if (auto* m = Attach<UIGameStartRoomDeco>(popup)) m->SetInfo(r.stageno());
            break;
        }
        // The continuous-clear type ends up here without a variant, but SendReady opens that
        // family's own screen and does not call this function for it.
        default: break;
    }
}

// Decided at compile time from the message type: a reply with a stageno field gives its own
// number, one without it falls back to the number that was asked for.
template <class Res>
int ReplyStage(const Res& res, int asked) {
    if constexpr (requires { res.stageno(); })
        return res.stageno();
    else
        return asked;
}

}  // namespace

// The callable does nothing, so the answer is simply whether the switch has a case for this type.
// A family added there counts as an event stage without a change here.
bool IsEventStage(ZELT_StageType mode) {
    return WithFamily(mode, [](auto) {});
}

// Only these three families are left out; a type that is no event stage also gives true, so this
// does not replace IsEventStage.
bool ShowsResetAlert(ZELT_StageType mode) {
    return mode != Z::CARTOON_STAGE && mode != Z::CONCEPT_STAGE && mode != Z::MARCHING_STAGE;
}

// Narrower than ShowsResetAlert: the successive victories show the alert there but not here, and a
// family excluded above stays excluded.
bool ShowsResetAlertGoingOn(ZELT_StageType mode) { return ShowsResetAlert(mode) && mode != Z::SUCCESSVICTORY_STAGE; }

namespace {

// The ready request of every entry point; `alertHere` shows the family's reset alert (whose OK
// goes to the town) for TODAY_PASSES, else the caller reads that result itself.
void SendReady(ZELT_StageType mode, int stageNo, engine::Callback<int> done, bool transparent, std::string sound,
               bool anyResult, std::optional<bool> isFree, bool alertHere) {
    // The reply handler, the unanswered handler and the unknown-type exit at the end all need the
    // callback, so they share one copy of it.
    auto finished = std::make_shared<engine::Callback<int>>(std::move(done));
    // F is deduced from the empty tag object, and the request and reply types follow from it. The
    // body runs before WithFamily returns, so capturing by reference is fine at this level.
    bool known = WithFamily(mode, [&]<class F>(F) {
        using Res = typename F::ReadyRes;
        typename F::ReadyReq req;
        // A request without a stageno field is sent without one; stageNo then serves only as the
        // fallback in ReplyStage.
        if constexpr (requires { req.set_stageno(0); }) req.set_stageno(stageNo);
        // An open start popup gives way to the one this answer opens.
        if (UIGameStart::instance) UIGameStart::instance->OnCloseUINow();
        // The handlers can run after SendReady has returned, so they capture by value; a reference
        // to a parameter or local would dangle.
        Velmor::NetworkManager::Instance().Request<Res>(
            req,
            typename Velmor::Response<Res>::Dispatch(
                [finished, mode, stageNo, transparent, sound, anyResult, isFree, alertHere](const Res& res) {
                    // (The ladder's family opens its own screen and reads none of these.)
                    (void)mode, (void)stageNo, (void)transparent, (void)isFree;
                    int result = static_cast<int>(res.result());
                    // The order of the branches matters. A passed day is caught first, even for
                    // the ladder, unless anyResult is set; with anyResult it goes on and opens the
                    // popup just as OK does. Any other failing result without anyResult opens
                    // nothing for the popup families and only reaches the callback.
                    if (result == Res::TODAY_PASSES && !anyResult) {
                        // When no alert is shown, because the caller did not ask or the family is
                        // excluded, the result still goes to the callback below.
                        if (alertHere && ShowsResetAlert(mode))
                            MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_reset_alert"),
                                                                        UIAction([] { GotoLobby(); }));
                    } else if constexpr (std::is_same_v<F, Continuous>) {
                        // The ladder's start screen, whatever the result.
                        UIGameStartStageContinuousClearEvent::Open(res, true, sound);
                    } else if (result == Res::OK || anyResult) {
                        // The selection and the start time are stored before the popup is created.
                        // Without user data both are skipped and the popup still opens.
                        if (auto* user = UserDataManager::instance()) {
                            // The crown's reply names no stage: its selection stays as it was.
                            if (mode != Z::ENDCONTENTS_STAGE)
                                user->SetSelectStage(mode == Z::BINGO_STAGE
                                                         ? EventStageState::Bingo::GlobalStage(ReplyStage(res, stageNo))
                                                         : ReplyStage(res, stageNo));
                            user->SetGameStartTime();
                        }
                        // An empty name means no sound.
                        if (!sound.empty()) Sound::Play(sound);
                        UIBase* popup = UIManager::instance()->CreateUINow(
                            E_UI_LAYER_POPUP, "ui_gamestart",
                            transparent ? E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT : E_UI_CREATE_MODE_ADDITIVE);
                        // The popup may be null here, as Attach checks it before adding a
                        // component.
                        AttachVariant(mode, popup, res, isFree);
                    }
                    // Runs for every answered request, failures included, and after the popup or
                    // alert has been created. It does not wait for the player to press OK on the
                    // alert.
                    if (*finished) (*finished)(result);
                }),
            Velmor::OnUnanswered([finished](Velmor::RequestEnd) {
                // No reply means no popup, no alert and no stored selection; kUnanswered takes the
                // place of a server result so that the caller can still finish.
                if (*finished) (*finished)(kUnanswered);
            }));
    });
    // For a type without a family nothing was sent and an open start popup was left alone. The
    // callback gets the same code as for an unanswered request, but before SendReady returns, so
    // callers must be ready for it to run immediately.
    if (!known && *finished) (*finished)(kUnanswered);
}

}  // namespace

void RequestReadyEvent(ZELT_StageType mode, int stageNo, engine::Callback<int> done, bool transparent,
                       std::string sound, bool anyResult, bool resetAlert) {
    // The empty optional leaves the free flag to the reply, or to false for the space family.
    SendReady(mode, stageNo, std::move(done), transparent, std::move(sound), anyResult, std::nullopt, resetAlert);
}

void RequestReadyFromScreen(ZELT_StageType mode, int stageNo, std::optional<bool> isFree, std::string sound,
                            bool anyResult, engine::Callback<int> done) {
    // The popup is never transparent on this path and no reset alert is shown, so the callback has
    // to deal with TODAY_PASSES.
    SendReady(mode, stageNo, std::move(done), false, std::move(sound), anyResult, isFree, false);
}

}  // namespace StageFlow
