#pragma once
// What the entry, pause and result screens share: the stage kinds, the play in progress and
// the scene moves, all owned by the common root (VXCommon), and one ready request that
// opens the game-start popup on its answer.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/callback.h"
#include "game/core/stage_type.h"

#include "engine/core/math.h"

class GameDataManager;
namespace Velmor::Game {
class ReadyMainStageRes;
}
namespace engine {
class Node;
}
class UIBase;

namespace engine {
class Texture;
}

namespace StageFlow {

// The play in progress (the common root's copy).
GameDataManager& Data();
ZELT_StageType SelectMode();
void SetSelectMode(ZELT_StageType mode);
// True while the puzzle scene is the active one.
bool InPuzzle();
// Moves into the puzzle scene; moves to the town with a single-scene load (leaving the
// puzzle sends the town entry first). A move under way is not started twice.
void StartGame();
void GotoLobby(std::function<void()> afterLoad = nullptr);
// The back key in the puzzle, through the screen manager's hooks: an open pause screen
// resumes the play, a result screen goes home (as its home button), otherwise `open` (the
// puzzle's pause button, which keeps its own rules) runs. Installed when a stage is entered;
// an empty `open` leaves the board without a pause.
void SetPauseOpener(std::function<void()> open);
void InstallPuzzleBackKey();
// The board standing under a start popup opened inside the puzzle starts the selected stage
// over on itself: the puzzle scene fills this while it lives. `restart` answers false when
// the stage needs a scene of its own (the scene is then moved to as from the town).
void SetInPlaceStart(std::function<bool()> restart);
// Starts the selected stage on the standing board; false when nothing was started there.
bool StartInPlace();
// Input locks of the common root.
void SetInputEnable(bool on);
void SetPacketInputEnable(bool on);

// Sends the main-stage ready request for `stageNo` and, on OK, selects the stage, records the
// start time and opens "ui_gamestart". All-cleared opens "UI_PopupAllStageComplete"; a
// leading quest offers the town (the message of the result screens). `done` runs after any
// answer with its result, or with kUnanswered, so that callers can let the player go on.
constexpr int kUnanswered = -1;
// The two results every ready reply shares, whatever its family.
constexpr int kReadyOk = 0;
constexpr int kReadyTodayPasses = 2;
// `spot` is a ReadyMainStageReq::EntrySpot. The openers answer the refusals in two groups:
// the town's (lobby, star map) leave a reset or a leading quest unanswered; those inside a
// play (pause, result screens) show the reset alert, whose confirmation goes to the town,
// and the leading quest's two-button message, whose cancel plays the stage anyway (`done` then
// hears OK). PlayTransparent is Play with the popup in the transparent additive mode.
enum class ReadyOpener { Town, Play, PlayTransparent };
void RequestReadyMain(int stageNo, int spot, engine::Callback<int> done = {}, ReadyOpener opener = ReadyOpener::Town);
// The reset alert of an event or a day that has passed since the play began: OK goes to the town.
void ShowResetAlert();
// Decorates the open start popup of a main stage while the Christmas gift-collect event runs.
void AddChristmasVariant();
// The two-button message shown when a leading quest waits: the town (OK), or `playAnyway`
// (cancel; none closes the message and stays).
void ShowLeadQuestMessage(engine::Callback<> playAnyway = {});
// Sends the main-stage ready request alone: the caller handles the reply (the result screens'
// own tables); `unanswered` runs when no reply came.
void SendReadyMain(int stageNo, int spot, std::function<void(const Velmor::Game::ReadyMainStageRes&)> reply,
                   std::function<void()> unanswered = nullptr);

// The event stage's note on the pause screen (left tail) or the continue offer (top tail),
// for the continuous-clear and successive-victories stages; nothing for other stages.
void PlaceEventAlert(engine::Node* parent, engine::Vec3 localPos, bool topArrow);

// ---- event stages (event_stage_flow.cpp) ----------------------------------------------------
// The stage types whose plays are an event's own (neither main nor replayed main stages).
bool IsEventStage(ZELT_StageType mode);
// Whether the readers of the family of `mode` answer TODAY_PASSES with the reset alert. The
// cartoon, concept and group series show nothing of their own: their screens open no start
// popup and, where the play is over (the pause, clear and fail screens), close and leave
// for the town, whose return shows the event's new day.
bool ShowsResetAlert(ZELT_StageType mode);
// Whether the pause screen's restart shows that alert: the successive-victories challenge's
// pause stays open instead.
bool ShowsResetAlertGoingOn(ZELT_StageType mode);
// Sends the ready request of the family of `mode` (which the caller has set as the selected
// mode) for `stageNo` (ignored by the families that name no stage). OK selects the reply's
// stage, plays "sfx_004" and opens "ui_gamestart" with the family's variant; TODAY_PASSES
// shows the reset alert, whose confirmation goes to the town, where the family has one. `done` gets the result, or
// kUnanswered. `transparent` opens the popup in the transparent additive mode; `sound` is the
// effect that greets the popup. With `anyResult` the popup opens for the reply's stage whatever
// its result (the series whose screens look at none), the reset alert included. Without
// `resetAlert` TODAY_PASSES shows nothing and only reaches `done`.
void RequestReadyEvent(ZELT_StageType mode, int stageNo, engine::Callback<int> done = {}, bool transparent = false,
                       std::string sound = "sfx_004", bool anyResult = false, bool resetAlert = true);

// The ready request of an event screen's stage button: as above, with the free flag the
// screen knows (none: the reply's), and without the reset alert: TODAY_PASSES reaches `done`
// for the screen to answer. An empty `sound` plays none.
void RequestReadyFromScreen(ZELT_StageType mode, int stageNo, std::optional<bool> isFree, std::string sound,
                            bool anyResult, engine::Callback<int> done);

// The thumbnail of a profile-photo decoration, from its master row; null without a row or picture.
std::shared_ptr<engine::Texture> ProfileDecoThumbnail(int profilePhotoDecoId);

}  // namespace StageFlow
