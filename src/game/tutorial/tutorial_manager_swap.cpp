// The swap gate of the in-game lessons, the guide to the character gacha and the quest
// conditions.

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/turn/game_control.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;

namespace {
// Pause in seconds between two looks at the match queue, so a queued swap may be noticed about a
// tenth of a second late.
constexpr double kPoll = 0.1;

// Exact float comparison holds here because both sides are whole cell numbers cast from int: cell
// 3 becomes 3.0f on either side.
bool Same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

// Suspends the calling lesson until BlockMatched delivers the wanted pair of cells, in either
// order. With (3,4) and (4,4) awaited, a queued (4,4) to (3,4) sets back and ends the wait just as
// the forward order does. There is no timeout.
Routine TutorialManager::WaitForPuzzleSwap(int firstX, int firstY, int secondX, int secondY) {
    Ref<engine::UILabel> skip;
    std::string skipText;
    if (UIDialog* dialog = UIDialog::instance())
        if (Node* n = dialog->node().FindDeep("Label_Skip"))
            if (auto* label = n->GetComponent<engine::UILabel>()) {
                // The label is blanked for the length of the wait, and its text is kept here so it
                // can be put back at the end.
                skip = Ref<engine::UILabel>(label);
                skipText = label->Text();
                label->SetText("");
            }
    const MatchedBlockInfo awaited{Vec2(static_cast<float>(firstX), static_cast<float>(firstY)),
                                   Vec2(static_cast<float>(secondX), static_cast<float>(secondY))};
    // This entry is what opens the gate: CanSwapBlockInTutorial refuses every block while the list
    // is empty.
    waitingMatchBlock.push_back(awaited);
    // The manager may be destroyed while the routine sleeps, so the reference is tested on each
    // pass before any member is touched.
    Ref<TutorialManager> self(this);
    for (;;) {
        if (!self) co_return;
        // Board input stays on for the whole wait: a screen that finishes closing meanwhile
        // (the guide page before the instruction) has the screen manager set it from the
        // open screens, and the instruction's window is one.
        if (auto* control = game::puzzle::GameControl::instance) control->InputEnabled = true;
        // At most one entry is taken per pass. One that fits neither order is dropped, and the
        // next is looked at after the pause.
        if (!matchedBlockQueue.empty()) {
            const MatchedBlockInfo got = matchedBlockQueue.front();
            matchedBlockQueue.pop_front();
            const bool forward =
                Same(got.firstBlockPos, awaited.firstBlockPos) && Same(got.secondBlockPos, awaited.secondBlockPos);
            const bool back =
                Same(got.firstBlockPos, awaited.secondBlockPos) && Same(got.secondBlockPos, awaited.firstBlockPos);
            if (forward || back) break;
        }
        co_await engine::Seconds(kPoll);
    }
    // The wanted swap has arrived: board input goes off and the gate closes again until another
    // wait adds its cells.
    if (auto* control = game::puzzle::GameControl::instance) control->InputEnabled = false;
    waitingMatchBlock.clear();
    if (skip) skip->SetText(skipText);
}

// The producing side of the wait. Cell positions are copied at the moment of the call, so the
// queue does not depend on the blocks staying alive or in place.
void TutorialManager::BlockMatched(const game::puzzle::Block* first, const game::puzzle::Block* second) {
    if (!first || !second) return;
    matchedBlockQueue.push_back({Vec2(static_cast<float>(first->x()), static_cast<float>(first->y())),
                                 Vec2(static_cast<float>(second->x()), static_cast<float>(second->y()))});
}

// Judges one block, not the pair: standing on either awaited cell is enough. Whether the right two
// were swapped is decided later, in WaitForPuzzleSwap.
bool TutorialManager::CanSwapBlockInTutorial(const game::puzzle::Block* block) const {
    if (!block || waitingMatchBlock.empty()) return false;
    const Vec2 at(static_cast<float>(block->x()), static_cast<float>(block->y()));
    for (const MatchedBlockInfo& w : waitingMatchBlock)
        if (Same(at, w.firstBlockPos) || Same(at, w.secondBlockPos)) return true;
    return false;
}

// ---- the guide to the character gacha -------------------------------------------------------

void TutorialManager::GotoCharacterGachaTutorial() {
    RegisterTuto(E_TUTORIAL_INDEX_GOTO_GACHA, nullptr);
    VXCommon* root = VXCommon::Existing();
    if (!root) return;
    if (root->currentScene() == "VXGame") {
        root->SetInputEnable(true);
        // The callback runs once the scene has been loaded, so it holds a checked reference
        // instead of a bare this.
        Ref<TutorialManager> self(this);
        root->MoveScene("VXWorld", engine::LoadMode::Single, [self] {
            if (self) self->StartRoutine(self->GuideToGacha());
        });
    } else if (root->currentScene() == "VXWorld") {
        StartRoutine(GuideToGacha());
    }
}

// Dims the screen, points at the menu button, waits for the focus step to end, then presses the
// button by code and ends the lesson.
Routine TutorialManager::GuideToGacha() {
    UIManager* ui = UIManager::instance();
    // The character screen stands over the menu's button: nothing to lead to. The lesson is
    // let go at once, so that nothing waits on a guide that never runs.
    if (UICharacterManage::instance) {
        UnRegisterTuto(E_TUTORIAL_INDEX_GOTO_GACHA);
        co_return;
    }
    SetDimming(true);
    co_await FocusUIForClick(E_UI_LAYER_MAIN, "UI_MainMenu", "Button_FriendsGacha", "Button_FriendsGacha",
                             kMenuButtonArrow, true, {});
    ClearUI();
    // The button is looked up after the wait, and each step of the search is tested, so a missing
    // menu or button merely skips the press.
    if (Node* menu = ui ? ui->GetUIObject(E_UI_LAYER_MAIN, "ui_mainmenu") : nullptr)
        if (Node* button = menu->FindDeep("Button_FriendsGacha"))
            if (auto* relay = button->GetComponent<UIButtonBase>()) relay->OnClickForce();
    // Reached whether or not a button was pressed, so neither the registration nor the dimming
    // outlasts the guide.
    UnRegisterTuto(E_TUTORIAL_INDEX_GOTO_GACHA);
    SetDimming(false);
}

// ---- quest conditions -------------------------------------------------------------------------------

void TutorialManager::AddTutorialConditionInfo(int episodeNum, int questOrder, int clearedHouseCount,
                                               E_TUTORIAL_INDEX eTutoIndex) {
    // Rows are appended without a check for duplicates. GetQuestCondition returns the first fit,
    // so the earlier of two equal rows wins.
    tutorialConditionList.push_back({episodeNum, questOrder, clearedHouseCount, eTutoIndex});
}

// All three numbers must be equal; the house count is not a minimum. A row for episode 2, order 5
// and 3 houses fits at exactly 3 cleared houses and no longer at 4. Without a root object the
// count is taken as 0.
E_TUTORIAL_INDEX TutorialManager::GetQuestCondition(int episodeNum, int questOrder) const {
    VXCommon* root = VXCommon::Existing();
    const int cleared = root ? root->GetClearedHouseCount() : 0;
    for (const TutorialConditionInfo& c : tutorialConditionList)
        if (c.episodeNum == episodeNum && c.questOrder == questOrder && c.clearedHouseCount == cleared)
            return c.eTutoIndex;
    return E_TUTORIAL_INDEX_NONE;
}

bool TutorialManager::IsCompleteQuestCondition(int episodeNum, int questOrder) const {
    const E_TUTORIAL_INDEX index = GetQuestCondition(episodeNum, questOrder);
    // A quest without a row counts as not complete, and of the answers from IsCompleteTutorial
    // only 1 counts as done.
    return index != E_TUTORIAL_INDEX_NONE && IsCompleteTutorial(index) == 1;
}
