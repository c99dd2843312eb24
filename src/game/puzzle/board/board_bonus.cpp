// What the board spends when the goal is met: the special blocks left burst, then each move
// left becomes happiness while the move counter plays; the popcorn-time banner, the camera
// shake and the broken-block map of the stage-end requests.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/effects/stage_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/happiness_control.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

void PuzzleHooks::AddHappiness(engine::Vec3 position, bool bonus, int amount) {
    // Without a happiness control the amount is dropped silently.
    if (HappinessControl* h = HappinessControl::Find()) h->AddHappiness(position, bonus, amount);
}

bool PuzzleHooks::LessonRunning() {
    auto& running = TutorialHooks::Get().isTutorialOnProgress;
    // The hook may be unset, which counts as no lesson running.
    return running && running();
}

int GameUIControl::GetBurstPopBlocks() {
    // The list is a member that BurstPopBlocks reads later, so this has to be called first;
    // clearing it keeps cells of an earlier call out.
    _lstRemainPopBlocks.clear();
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            if (!b || !b->IsPopCategory()) continue;
            // Ribbons go to the front and the others to the back. A scan that meets special A,
            // ribbon B, ribbon C, special D gives C, B, A, D: ribbons burst first, in reverse scan
            // order.
            if (b->feature() == FeatureCategory::Ribbon)
                _lstRemainPopBlocks.push_front(TileRef(t));
            else
                _lstRemainPopBlocks.push_back(TileRef(t));
        }
    return static_cast<int>(_lstRemainPopBlocks.size());
}

void GameUIControl::BurstPopBlocks() {
    if (CanHostRoutines()) StartRoutine("_burstPopBlocks", _burstPopBlocks(_lstRemainPopBlocks));
}

// Works on its own copy of the list, so whatever a burst does to _lstRemainPopBlocks cannot upset
// the loop. The effect count is raised for as long as the bursts are being set off and must be
// lowered again by the same amount.
engine::Routine GameUIControl::_burstPopBlocks(std::list<TileRef> lstTiles) {
    SetEffCount(effCount() + 1);
    while (!lstTiles.empty()) {
        // The reference is tested when its turn comes, because the cell may have gone since the
        // list was made.
        if (TileRef t = lstTiles.front(); t) t->Burst(nullptr, false, false);
        lstTiles.pop_front();
    }
    _lstRemainPopBlocks.clear();
    SetEffCount(effCount() - 1);
    co_await engine::NextFrame();
}

float GameUIControl::BonusWait(int actionCount) {
    // The division is between integers, so counts 1 to 9 give 0 and a wait of 0.1 seconds. From 10
    // on the formula falls to 0 or below and the floor of 0.05 applies. Twelve moves thus take 9 x
    // 0.1 + 3 x 0.05 = 1.05 seconds.
    return std::max(0.05f, std::min(0.1f, 0.1f - static_cast<float>(actionCount / 10) * 0.1f));
}

void GameUIControl::BurstBonusBlocks() {
    if (stageType == kSuccessVictoryStage) {
        // Pays in one sum what the routine pays move by move: five moves left give 15 either way.
        // The sum has to be taken before the next line clears the count.
        PuzzleHooks::AddHappiness(GetTurnPosition(), true, 3 * turnCount());
        SetTurnCount(0);
        return;
    }
    if (CanHostRoutines()) StartRoutine("_burstBonusBlocks", _burstBonusBlocks());
}

engine::Vec3 GameUIControl::GetTurnPosition() const {
    // Without a bound move label the stored position stands in, so the happiness still has a place
    // to come from.
    return _remainTurn ? _remainTurn->GetNode()->Position() : turnPosition;
}

engine::Routine GameUIControl::_burstBonusBlocks() {
    SetEffCount(effCount() + 1);
    // Kept before the loop below counts the moves down to zero.
    remainTurnCount = turnCount();
    if (!stageEditorList) SetHighlight(true, 0.7f);
    HighlightRemainTurn(true);
    if (auto* h = HappinessControl::Find()) h->SetDepth(2);
    if (auto* characters = IngamePuzzleCharacterManager::instance) characters->SetDepth(2);
    // Started while there are still moves left. It runs beside the loop below and ends by itself
    // once the turn count reaches zero.
    StartRoutine("_playMoveCountEfF", _playMoveCountEfF());
    int actionCount = 0;
    const engine::Vec3 turnPos = GetTurnPosition();
    while (turnCount() > 0) {
        ++actionCount;
        PuzzleHooks::AddHappiness(turnPos, true, 3);
        SetTurnCount(turnCount() - 1);
        co_await engine::Seconds(BonusWait(actionCount));
    }
    SetTurnCount(0);
    // The effect count stays raised through this second, so anything that waits for it to fall
    // also waits for the last happiness to be seen.
    co_await engine::Seconds(1);
    SetEffCount(effCount() - 1);
    // From here the raised move panel, happiness display and characters go back to their resting
    // order; each of these calls undoes one made at the start.
    HighlightRemainTurn(false);
    if (auto* h = HappinessControl::Find()) h->SetDepth(0);
    if (auto* characters = IngamePuzzleCharacterManager::instance) characters->SetDepth(0);
    co_await engine::Seconds(0.3f);
}

// Plays move1, move2, move3 and round again until the moves have run out. moveCountClip names the
// clip in progress and is emptied at the end, also on a board that has no effect node.
engine::Routine GameUIControl::_playMoveCountEfF() {
    int index = 1;
    engine::Ref<engine::Node> effect = _remainTurnEff;
    if (effect) {
        effect->SetActive(true);
        if (engine::ClipPlayer* player = EffectPlayer(effect.Get())) player->Stop();
    }
    for (;;) {
        engine::Log::Debug("index = {}", index);
        moveCountClip = engine::Format("move{0}", index);
        if (effect) {
            PlayEffectClip(effect.Get(), moveCountClip);
            co_await WhileClipPlays(engine::Ref<engine::ClipPlayer>(EffectPlayer(effect.Get())), moveCountClip);
        } else {
            co_await engine::Seconds(kMoveClipSeconds);  // no counter on a bare board: the clip's length
        }
        index = index == 3 ? 1 : index + 1;
        // Tested after the clip, so at least one clip plays and the last one runs to its end
        // instead of being cut off at zero.
        if (turnCount() <= 0) break;
    }
    moveCountClip.clear();
    if (effect) effect->SetActive(false);
    co_await engine::NextFrame();
}

void GameUIControl::ShowPopcornTimeEff(std::function<void()> complete) {
    if (CanHostRoutines()) StartRoutine("_showPopcorTimeEff", _showPopcorTimeEff(std::move(complete)));
}

engine::Routine GameUIControl::_showPopcorTimeEff(std::function<void()> complete) {
    SetHighlight(true, 0.7f);
    popcornTimeShown = true;
    if (PopcornTimeEff* banner = _popcornTimeEff.Get()) {
        banner->ShowPopcornTimeEff();
        // The banner is given one frame to start before IsPlaying is asked for the first time.
        co_await engine::NextFrame();
        while (_popcornTimeEff && _popcornTimeEff->IsPlaying()) co_await engine::NextFrame();
    } else {
        Sound::Play("sfx_clear_02");
        co_await engine::Seconds(kPopcornTimeSeconds);  // no banner on a bare board: its length
    }
    // Fetched again because the banner may have been destroyed during the waits above.
    if (PopcornTimeEff* banner = _popcornTimeEff.Get()) banner->HidePopcornTimeEff();
    popcornTimeShown = false;
    SetHighlight(false, 0.58f);
    // Called last, when the banner is down and the highlight is off, so the next step finds the
    // board in its ordinary look.
    if (complete) complete();
}

void GameUIControl::ShakeCamera() {
    if (CanHostRoutines()) StartRoutine("_shakeCamera", _shakeCamera());
}

engine::Routine GameUIControl::_shakeCamera() {
    engine::Node* cam = _mainCamera.Get();
    if (!cam) co_return;
    // The rest position is read once and each offset is taken from it, so the camera cannot drift.
    // Six rounds of two 0.05 second steps shake it for about 0.6 seconds.
    const engine::Vec3 pos = cam->LocalPosition();
    for (int i = 0; i < 6; ++i) {
        // The camera is looked up again after each wait, as it may go away while the routine
        // sleeps.
        if (cam = _mainCamera.Get(); !cam) co_return;
        cam->SetLocalPosition(pos + engine::Vec3(-10, 0, 0));
        co_await engine::Seconds(0.05f);
        if (cam = _mainCamera.Get(); !cam) co_return;
        cam->SetLocalPosition(pos + engine::Vec3(10, 0, 0));
        co_await engine::Seconds(0.05f);
    }
    if (cam = _mainCamera.Get(); cam) cam->SetLocalPosition(pos);
    co_await engine::NextFrame();
}

void GameUIControl::SaveBreakBlockInfo(std::map<std::string, int>& map) const {
    // The map belongs to the caller and may hold an earlier report. The contains tests below rely
    // on it starting empty.
    map.clear();
    const bool normal = stageType == 1 || stageType == 2;
    auto& c = _arrBreakBlockCount;
    map["PANKORO"] = HappinessControl::Find() ? HappinessControl::Find()->happiness() : 0;
    map["PINK"] = c[1];
    if (PuzzleHooks::christmasOpen && normal) map["XMAS_BALL"] = PuzzleHooks::christmasEventBizCount;
    // Several events share the key EVENT_BLOCK. The clover event comes first, the royal pass only
    // fills the key if it is still free, and the cake event further down overwrites either of
    // them, whatever the stage type.
    if (PuzzleHooks::cloverOpen && normal && !map.contains("EVENT_BLOCK"))
        map["EVENT_BLOCK"] = PuzzleHooks::cloverEventBlockCount;
    map["BLUE"] = c[2];
    if (PuzzleHooks::blockCollectOpen && normal) map["ACC_EVENT_BLOCK"] = PuzzleHooks::blockCollectCount;
    map["GREEN"] = c[3];  // the wire keys of Brown and Yellow
    map["ORANGE"] = c[4];
    if (PuzzleHooks::blockCollectRoyalPassOpen && normal && !map.contains("EVENT_BLOCK"))
        map["EVENT_BLOCK"] = PuzzleHooks::blockCollectRoyalPassCount;
    map["WHITE"] = c[5];
    map["RED"] = c[6];
    map["LINE"] = c[7];
    map["TWINKLE"] = c[8];
    map["RAINBOW"] = c[9];
    for (int i = 0; i < 10; ++i) engine::Log::Debug("break block index = {} count = {}", i, c[i]);
    if (PuzzleHooks::cakeCollectOpen) map["EVENT_BLOCK"] = PuzzleHooks::cakeEventBlockCount;
    auto* mini = IngameMiniCharacterManager::instance;
    map["MINI_TICKET"] = mini ? mini->GetTicket() : 0;
}

// ---- the tower's next floor --------------------------------------------------------------------------

void GameUIControl::NextStageScene() {
    auto* control = GameControl::instance;
    if (!control) return;
    const NextFloorHooks& hooks = nextFloorHooks;
    // Both figures are copied before the stage is stopped and loaded anew, and put back once the
    // next floor stands.
    const int carriedHappiness = control->happiness.happiness();
    const int carriedUsed = turnUsedCount();
    // The moves left are the next floor's moves, as the start reply's would be.
    if (hooks.setPlayMoveCount) hooks.setPlayMoveCount(turnCount());
    control->serverTurnCount = turnCount();
    SetHighlight(false, 0);
    // The callbacks may run long after this method has returned, so they hold a Ref and check that
    // the board still exists.
    engine::Ref<GameUIControl> self(this);
    // Shared between the two callbacks: start records whether the floor loaded, and finish reads
    // it. A local variable would be gone by the time a scene calls them.
    auto loaded = std::make_shared<bool>(false);
    auto start = [self, carriedHappiness, carriedUsed, loaded] {
        auto* c = GameControl::instance;
        if (!self || !c) return;
        c->StopGame();
        // An exception from a malformed floor is logged and leaves the flag false, so it ends in
        // the same way as a missing file.
        try {
            *loaded = self->LoadNextMap();
        } catch (const std::exception& e) {
            engine::Log::Error("VXGame: tower floor {} does not load: {}", self->selectedStage + 1, e.what());
        }
        if (!*loaded) {
            // A floor with no readable file is not played under its number: back to the town.
            engine::Log::Error("VXGame: tower floor {} cannot be read", self->selectedStage + 1);
            c->MoveToLobby();
            return;
        }
        c->ArrangeBlock();
        self->InitTopBoard();
        if (nextFloorHooks.setGameFailCount)
            nextFloorHooks.setGameFailCount(1);
        else if (c->resetFailCount)
            c->resetFailCount();
        // Set only after the load, so that nothing done while loading the floor replaces the
        // carried values.
        c->happiness.SetHappiness(carriedHappiness);
        self->_turnUsedCount = carriedUsed;
        c->happiness.UpdateHappiness(carriedHappiness, false);
    };
    auto finish = [self, loaded] {
        auto* c = GameControl::instance;
        // After a failed load the player is already on the way to the lobby, so the game must not
        // be made ready.
        if (self && c && *loaded) c->ReadyForGame();
    };
    if (hooks.showNextStageScene) {
        hooks.showNextStageScene(start, finish);
    } else {
        // Without a transition scene both steps run back to back, in the order a scene has to keep
        // as well.
        start();
        finish();
    }
}

bool GameUIControl::LoadNextMap() {
    auto* control = GameControl::instance;
    const NextFloorHooks& hooks = nextFloorHooks;
    // The hook's index is two below the next floor: index 4 gives floor 6, the same floor that
    // follows a selected stage 5.
    const int floor = hooks.editorMapIndex ? hooks.editorMapIndex() + 2 : selectedStage + 1;
    if (!control) return false;
    // The game's tower data first; without it the floor's own stage file.
    std::optional<Json> file;
    const Json* data = hooks.towerStageData ? hooks.towerStageData(floor) : nullptr;
    // The stage file is read only when no tower hook is set; a hook that returns null does not
    // fall back to it. The optional is declared outside this block because data points into it
    // until the load is done.
    if (!hooks.towerStageData && control->loadStageFile) {
        file = control->loadStageFile(stageType, floor);
        if (file) data = &*file;
    }
    // Leaves before anything is changed, so after a failure selectedStage still names the old
    // floor.
    if (!data || !data->is_object() || data->empty()) return false;
    if (hooks.selectStage) hooks.selectStage(floor);
    selectedStage = floor;
    control->stageNo = floor;
    control->LoadStageData(data);
    return true;
}

}  // namespace game::puzzle
