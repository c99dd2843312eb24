// The puzzle-character and mini-character panels of the bottom board.
#include "game/puzzle/puzzle_characters.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

// ---- a puzzle-character slot --------------------------------------------------------------------

std::string PuzzleCharacterInfo::Voice(int charType, int state) {
    static const char* const kVoices[3][5] = {{"kob_7", "harlo_7", "wenah_7", "quenby_7", "borvik_7"},
                                              {"kob_22", "harlo_12a", "wenah_12", "quenby_12", "borvik_12"},
                                              {"kob_12", "harlo_11a", "wenah_11", "quenby_11", "borvik_11"}};
    // Picks the table row by state: Happy is 0, Clap is 1, Sad is 2, and other states have no
    // voice. Character types count from 1, so type 2 in the Clap state reads row 1, column 1,
    // "harlo_12a".
    const int row = state == WorldPlayerState::Happy  ? 0
                    : state == WorldPlayerState::Clap ? 1
                    : state == WorldPlayerState::Sad  ? 2
                                                      : -1;
    if (row < 0 || charType < 1 || charType > 5) return {};
    return kVoices[row][charType - 1];
}

void PuzzleCharacterInfo::InitCharacter(int index, const PuzzleCostume& info) {
    _index = index;
    _costume = info;
    bFullGauge = false;
    if (!info.present) {
        // With a goal of 0 the gauge can never count as full, and UseSkill refuses the slot.
        _goalPoint = _curPoint = _skillID = 0;
        return;
    }
    _skillID = info.mainSkill.skillID;
    state = WorldPlayerState::Idle1;
    // The goal must be set before SetCurPoint, which clamps to it. A fractional skill value is cut
    // down, so 12.8 becomes 12.
    _goalPoint = static_cast<int>(info.mainSkill.skillValue);
    SetCurPoint(0);
}

void PuzzleCharacterInfo::SetCurPoint(int value) {
    _curPoint = std::clamp(value, 0, std::max(_goalPoint, 0));
    // The flag makes the full-gauge show play once per filling. With a goal of 10, the tenth point
    // triggers it, and further points are clamped to 10 and change nothing until Reset clears the
    // flag.
    if (_goalPoint > 0 && _curPoint == _goalPoint && !bFullGauge) {
        bFullGauge = true;
        ++fullEffects;
        SetPuzzleCharacterState(WorldPlayerState::Clap);
    }
}

void PuzzleCharacterInfo::Reset() {
    SetCurPoint(0);
    bFullGauge = false;
}

bool PuzzleCharacterInfo::UseSkill() {
    // Requires a present character and a gauge exactly at its goal; SetCurPoint never lets the
    // points go above it.
    if (!_costume.present || _goalPoint <= 0 || _curPoint != _goalPoint) return false;
    if (GameControl::instance) GameControl::instance->UserPuzzleSKill();
    return true;
}

void PuzzleCharacterInfo::SetPuzzleCharacterState(int newState) {
    state = newState;
    // Special and mini costumes take the new state but play no voice and keep the last one
    // recorded.
    if (_costume.isSpecial || _costume.isMini) return;
    lastVoice = Voice(_costume.charType, newState);
    if (!lastVoice.empty()) PuzzleHooks::PlayEffSound(lastVoice);
}

// ---- the puzzle-character panel ------------------------------------------------------------------

void IngamePuzzleCharacterManager::InitCharacter(const PuzzleCostume& puzzle) {
    ResetAll();
    lstGoal.clear();
    dicCharacter.clear();
    dicCharacter[kSingleSlot].InitCharacter(kSingleSlot, puzzle);
}

void IngamePuzzleCharacterManager::InitChallenge(const std::map<int, PuzzleCostume>& challengeSlots,
                                                 std::vector<int> goals) {
    std::sort(goals.begin(), goals.end());
    // The sorted goals are stored before ResetAll, which takes the first of them as the next goal
    // to show.
    lstGoal = std::move(goals);
    ResetAll();
    dicCharacter.clear();
    for (int slot = 1; slot <= 5; ++slot) {
        auto it = challengeSlots.find(slot);
        // All five slots are created, and a slot missing from the input gets a default costume, so
        // later lookups for 1 to 5 succeed.
        dicCharacter[slot].InitCharacter(slot, it == challengeSlots.end() ? PuzzleCostume{} : it->second);
    }
}

void IngamePuzzleCharacterManager::AddPoint(int slot) {
    for (auto& [n, info] : dicCharacter) {
        // Slot 0 addresses every slot; another number addresses that one alone.
        if (slot != 0 && n != slot) continue;
        if (info.costumeInfo().present && info.costumeInfo().mainSkill.skillType == CharacterSkillType::ActiveSkill)
            info.SetCurPoint(info.curPoint() + 1);
    }
}

int IngamePuzzleCharacterManager::GetPoint(int slot) const {
    auto it = dicCharacter.find(slot);
    return it == dicCharacter.end() ? 0 : it->second.curPoint();
}

void IngamePuzzleCharacterManager::SetPuzzleCharacterState(int state, int slot) {
    for (auto& [n, info] : dicCharacter)
        if (slot == 0 || n == slot) info.SetPuzzleCharacterState(state);
}

// Slots are numbered from 1, so a selection of 0 finds no entry and gives null. The pointer is
// into the slot map and is lost when the slots are filled again.
PuzzleCharacterInfo* IngamePuzzleCharacterManager::GetSelectedPuzzleCharacterInfo() {
    auto it = dicCharacter.find(selectedSlot);
    return it == dicCharacter.end() ? nullptr : &it->second;
}

const PuzzleCostume* IngamePuzzleCharacterManager::GetSelectedCostumeInfo() {
    PuzzleCharacterInfo* info = GetSelectedPuzzleCharacterInfo();
    return info && info->costumeInfo().present ? &info->costumeInfo() : nullptr;
}

int IngamePuzzleCharacterManager::GetSelectedSkillID() {
    PuzzleCharacterInfo* info = GetSelectedPuzzleCharacterInfo();
    return info ? info->SkillID() : 0;
}

void IngamePuzzleCharacterManager::Reset() {
    ResetDepth();
    // The selected gauge is emptied before the selection is cleared, because the lookup depends on
    // it. The other slots keep their points.
    if (PuzzleCharacterInfo* info = GetSelectedPuzzleCharacterInfo()) info->Reset();
    selectedSlot = 0;
    bUsingSkill = false;
}

void IngamePuzzleCharacterManager::ResetAll() {
    ResetDepth();
    for (auto& [n, info] : dicCharacter) info.Reset();
    bShowComboLevelSkill = false;
    _combostep = 0;
    _goalCount = lstGoal.empty() ? 0 : lstGoal.front();
    _usedCount = 0;
    selectedSlot = 0;
    bUsingSkill = false;
    isShown = false;
}

void IngamePuzzleCharacterManager::OnClickedPuzzleSkill(int slot) {
    if (bUsingSkill) return;
    auto it = dicCharacter.find(slot);
    if (it == dicCharacter.end()) return;
    // The slot is selected before UseSkill so that the selection is already in place while the
    // game control is called. A refusal puts it back to 0.
    selectedSlot = slot;
    if (!it->second.UseSkill()) selectedSlot = 0;
}

void IngamePuzzleCharacterManager::SetUsedCount(int value) {
    if (value == _usedCount) return;
    _usedCount = value;
    // Only a value equal to a goal raises the step. With goals 3, 5 and 8, reaching 3 makes the
    // step 1 and the next goal 5; after 8 the shown goal stays at 8.
    auto it = std::find(lstGoal.begin(), lstGoal.end(), value);
    if (it != lstGoal.end()) {
        bShowComboLevelSkill = true;
        ++_combostep;
        if (it + 1 != lstGoal.end()) _goalCount = *(it + 1);
    }
}

std::string IngamePuzzleCharacterManager::UsedCountText() const {
    // The count is capped at the goal, so 9 uses against a last goal of 8 read "8/8".
    return fmt::format("{}/{}", std::min(_usedCount, _goalCount), _goalCount);
}

// ---- the mini character -----------------------------------------------------------------------------

void IngameMiniCharacterManager::InitUI(bool ticketsCount, int ticketGoal, bool boost) {
    ticketMode = ticketsCount;
    _ticketGoalCount = ticketGoal;
    isBoost = boost;
    // Mode and goal must be set before this call, which derives the tickets and the gauge from
    // them.
    SetBurstCount(0);
}

void IngameMiniCharacterManager::InitCharacter(const PuzzleCostume& mini) {
    ResetAll();
    _costume = mini;
    _ticketCount = 0;
    destAmount = fill = 0;
}

void IngameMiniCharacterManager::SetBurstCount(int value) {
    _burstCount = value;
    if (!ticketMode) return;
    // Tickets are worked out from the whole burst count, not added up. With a goal of 100, a count
    // of 250 gives 2 tickets and a gauge target of 0.5. A goal of 0 gives no tickets and a full
    // gauge.
    const int tickets = _ticketGoalCount > 0 ? _burstCount / _ticketGoalCount : 0;
    // A jump across several tickets still counts as one show.
    if (tickets > _ticketCount) ++ticketShows;
    _ticketCount = tickets;
    destAmount =
        _ticketGoalCount >= 1
            ? std::clamp(static_cast<float>(_burstCount % _ticketGoalCount) / static_cast<float>(_ticketGoalCount), 0.f,
                         1.f)
            : 1.f;
    // One routine serves all changes: a running one reads destAmount afresh at each step, so it
    // needs no restart. Without a routine host the fill jumps straight to its target.
    if (!coTicket && CanHostRoutines()) coTicket = StartRoutine(_ticketGauge());
    if (!CanHostRoutines()) fill = destAmount;
}

engine::Routine IngameMiniCharacterManager::_ticketGauge() {
    for (;;) {
        if (std::abs(destAmount - fill) <= 0.01f) {
            fill = destAmount;
            break;
        }
        // Each step closes a third of the remaining gap, so going from 0 to 0.3 passes 0.1 and
        // then about 0.167. The steps only approach the target, which is why the loop ends within
        // 0.01 and sets the exact value.
        fill += (destAmount - fill) / 3;
        co_await engine::Seconds(0.03f);
    }
    coTicket = {};
}

std::string IngameMiniCharacterManager::FormatRemain(double mills) {
    // Parts of a second are dropped and negative times count as zero. For 3725000 ms this gives
    // 3725 seconds, shown as "1:02:05".
    const long long seconds = static_cast<long long>(std::max(0.0, mills) / 1000);
    return fmt::format("{}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

float IngameMiniCharacterManager::skillFill() const {
    // Gives the elapsed share of the cool-down: 15000 ms left of 60000 gives 0.75. Without a total
    // the skill shows as ready.
    return totalTime <= 0 ? 1.f : std::clamp(static_cast<float>((totalTime - _remainTime) / totalTime), 0.f, 1.f);
}

void IngameMiniCharacterManager::SetRemainTime(double remainMills, double totalMills, std::function<void()> next) {
    // The earlier countdown is stopped first so that two routines never write the same time and
    // text; its callback is dropped with it.
    if (coRemainSkillTime) StopRoutine(coRemainSkillTime);
    coRemainSkillTime = {};
    totalTime = totalMills;
    if (remainMills < 1) {
        remainTimeText.clear();
        _remainTime = 0;
        if (next) next();
        return;
    }
    _remainTime = remainMills;
    remainTimeText = FormatRemain(remainMills);
    if (CanHostRoutines()) coRemainSkillTime = StartRoutine(_countdown(remainMills, std::move(next)));
}

engine::Routine IngameMiniCharacterManager::_countdown(double remainMills, std::function<void()> next) {
    // The end is fixed on the real-time clock, so waits that run long do not add up to a late
    // finish.
    const double end = engine::Time::Realtime() * 1000 + remainMills;
    for (;;) {
        const double left = end - engine::Time::Realtime() * 1000;
        if (left <= 0) break;
        _remainTime = left;
        remainTimeText = FormatRemain(left);
        co_await engine::Seconds(1);
    }
    // The handle and the time are cleared before the callback, so a callback that calls
    // SetRemainTime starts from a finished state and does not stop the routine it is running in.
    coRemainSkillTime = {};
    remainTimeText.clear();
    _remainTime = 0;
    if (next) next();
}

void IngameMiniCharacterManager::OnClickedMiniSkill() {
    auto* board = GameUIControl::instance;
    // While a chosen item is pending, another press asks the board to cancel it, before the
    // cool-down is even looked at.
    if (useSkill) {
        if (board) board->OnCancelButtonClicked();
        return;
    }
    if (!_costume.present || _remainTime > 0) return;
    namespace id = CharacterSkillId;
    switch (SkillID()) {
        case id::Shuffle1Active: OnRefreshButtonClicked(); break;
        case id::Bat1Active: OnColorStickButtonClicked(); break;
        case id::Hammer1Active: OnHammerButtonClicked(); break;
        case id::Random1Active: OnRandomButtonClicked(); break;
        default: break;
    }
}

StageGameItemSId IngameMiniCharacterManager::RandomItem(int value) {
    // The limits are exclusive: 3999 gives the hammer and 4000 the bat, 6500 starts the shuffle,
    // and 9000 and above give the claw.
    if (value < 4000) return StageGameItemSId::Hammer;
    if (value < 6500) return StageGameItemSId::Bat;
    if (value < 9000) return StageGameItemSId::Shuffle;
    return StageGameItemSId::Claw;
}

void IngameMiniCharacterManager::OnRandomButtonClicked() {
    // The draw is kept until RequestUseSkill sets it back to 0, so cancelling and pressing again
    // offers the same item and not a new draw.
    if (randomValue == 0) randomValue = engine::Random::Range(1, 10000);
    ChooseItem(RandomItem(randomValue));
}

void IngameMiniCharacterManager::ChooseItem(StageGameItemSId item) {
    auto* board = GameUIControl::instance;
    // Refuses before anything is changed, so a press the board cannot take leaves no flag set.
    if (!board || !board->IsAvailableClickButton()) return;
    // This flag and the board's miniSkillInUse are raised together, and RequestUseSkill and
    // CancelSkill lower them together. Both are up before the item is selected.
    useSkill = true;
    board->miniSkillInUse = true;
    depth = 3;
    PuzzleHooks::PlayEffSound("sfx_003-01");
    if (GameControl::instance) GameControl::instance->SelectItem(item);
}

void IngameMiniCharacterManager::RequestUseSkill() {
    // The draw and the flags are cleared before the request goes out, so the callback already sees
    // the skill as no longer in use.
    randomValue = 0;
    useSkill = false;
    if (auto* board = GameUIControl::instance) board->miniSkillInUse = false;
    if (requestUseSkill) requestUseSkill(_costume.charUUID);
}

// Leaves randomValue alone, unlike RequestUseSkill, because the item was not used.
void IngameMiniCharacterManager::CancelSkill() {
    useSkill = false;
    if (auto* board = GameUIControl::instance) board->miniSkillInUse = false;
    depth = 1;
}

}  // namespace game::puzzle
