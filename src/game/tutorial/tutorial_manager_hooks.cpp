// The hooks the game raises on the manager and their broadcast to the running scripts.

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/core/character_info.h"
#include "game/core/user_data_manager.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/tutorial_task.h"
#include "game/ui/ui_manager.h"

using engine::Node;
using engine::Ref;
using engine::Routine;

namespace {
constexpr double kPoll = 0.1;

// Also false when no VXCommon exists, so OnEnterGame then skips the stage lookup and only
// broadcasts.
bool IsNormalOrStar() {
    VXCommon* root = VXCommon::Existing();
    if (!root) return false;
    return root->selectMode() == ZELT_StageType::NORMAL_STAGE || root->selectMode() == ZELT_StageType::STAR_STAGE;
}

// The stage at which a quest's end in the town starts the first-draw lesson.
constexpr int kFirstFriendStage = 11;

// Gives 0 without a user manager, which never equals kFirstFriendStage, so the stage checks below
// simply fail.
int CurStage() {
    UserDataManager* user = UserDataManager::instance();
    return user ? user->GetCurStage() : 0;
}

// Runs one hook of one script and counts it as finished when it ends (or fails).
Routine RunHook(Ref<TutorialTask> task, Routine (TutorialTask::*hook)(), std::shared_ptr<int> finished) {
    // The count goes up in a destructor, so it happens on a normal end, on an exception and when
    // the routine's frame is destroyed early. Broadcast would otherwise poll forever for a hook
    // that was cut off.
    struct Count {
        std::shared_ptr<int> c;
        ~Count() { ++*c; }
    } count{finished};
    if (task) co_await ((*task).*hook)();
}
}  // namespace

// Starts the hook on every script side by side, then polls until all are counted. With three
// entries, one of them without an object, the count is 1 after the walk and the two routines bring
// it to 3. A tutorial registered by a hook during the walk is neither called nor waited for.
Routine TutorialManager::Broadcast(Routine (TutorialTask::*hook)(), bool logMissing, bool removeEmpty) {
    // A copy: a hook's first step may register or unregister tutorials during the walk.
    const auto entries = tutorialDic;
    const int n = static_cast<int>(entries.size());
    auto finished = std::make_shared<int>(0);
    std::vector<E_TUTORIAL_INDEX> empty;
    for (const auto& [index, obj] : entries) {
        if (!obj) {
            // Entries that run nothing are counted here, because n includes them and the wait
            // below needs the full number.
            ++*finished;
            if (logMissing) engine::Log::Error("Tutorial is null : {}", TutorialName(index));
            if (removeEmpty) empty.push_back(index);
            continue;
        }
        TutorialTask* task = obj->GetComponent<TutorialTask>();
        if (!task) {
            ++*finished;
            continue;
        }
        StartRoutine(RunHook(Ref<TutorialTask>(task), hook, finished));
    }
    for (E_TUTORIAL_INDEX index : empty) tutorialDic.erase(index);
    while (*finished < n) co_await engine::Seconds(kPoll);
}

Routine TutorialManager::OnEnterGame() {
    UserDataManager* user = UserDataManager::instance();
    if (IsNormalOrStar() && user) {
        // The stage's lesson starts before the broadcast, so a script registered by then is in the
        // copy Broadcast takes and gets this hook too.
        const E_TUTORIAL_INDEX index = StageTutorial(user->GetSelectStage());
        if (index != E_TUTORIAL_INDEX_NONE) co_await StartTutorial(index, {}, true);
    }
    co_await Broadcast(&TutorialTask::OnEnterGame, false, true);
}

Routine TutorialManager::OnEnterWorld() {
    engine::Log::Info("TutorialManager OnEnterWorld");
    co_await Broadcast(&TutorialTask::OnEnterWorld, false, false);
    // The lessons follow one another: draw, manage, level up. The test for exactly 1 is stricter
    // than IsCompledted, which accepts any nonzero value. Both lessons are started without
    // co_await, so this hook ends without waiting for them.
    if (IsCompleteTutorial(E_TUTORIAL_INDEX_START_GACHA) == 1) {
        if (!IsCompledted(E_TUTORIAL_INDEX_CHARACTER_MANAGE))
            StartRoutine(StartTutorial(E_TUTORIAL_INDEX_CHARACTER_MANAGE, {}, true));
        else if (IsCompleteTutorial(E_TUTORIAL_INDEX_CHARACTER_MANAGE) == 1 &&
                 !IsCompledted(E_TUTORIAL_INDEX_CHARACTER_LEVELUP))
            StartRoutine(StartTutorial(E_TUTORIAL_INDEX_CHARACTER_LEVELUP, {}, true));
    }
}

Routine TutorialManager::OnBeforeNoticePopup() {
    engine::Log::Info("TutorialManager OnBeforeNoticePopup");
    co_await Broadcast(&TutorialTask::OnBeforeNoticePopup, false, false);
}

Routine TutorialManager::OnEnterWorldComplete() {
    UIManager* ui = UIManager::instance();
    while (ui && ui->GetUICountAll() != 2) co_await engine::Seconds(kPoll);
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(true);
    // This start is awaited before the broadcast, so a script it registers receives the hook
    // below.
    if (!IsTutorialOnProgress() && CurStage() == kFirstFriendStage && !IsCompledted(E_TUTORIAL_INDEX_START_GACHA))
        co_await StartTutorial(E_TUTORIAL_INDEX_START_GACHA, {}, true);
    co_await Broadcast(&TutorialTask::OnEnterWorldComplete, true, false);
    // The state is read again because the hooks just awaited may have finished or started a
    // tutorial.
    if (CurStage() != kFirstFriendStage || IsTutorialOnProgress() || !ui || ui->GetUICount(E_UI_LAYER_MAIN) != 1 ||
        IsCompleteTutorial(E_TUTORIAL_INDEX_START_GACHA) != 1)
        co_return;
    if (IsCompledted(E_TUTORIAL_INDEX_CHARACTER_MANAGE)) {
        if (!IsCompledted(E_TUTORIAL_INDEX_CHARACTER_LEVELUP))
            co_await StartTutorial(E_TUTORIAL_INDEX_CHARACTER_LEVELUP, {}, true);
        co_return;
    }
    // A costume id above 6 in any of slots 0 to 5 marks the manage lesson as done without playing
    // it: id 7 in slot 3 is enough, while ids up to 6 everywhere lead to the lesson.
    if (UserDataManager* user = UserDataManager::instance())
        for (int slot = 0; slot <= 5; ++slot)
            if (auto info = user->GetEquippedFriendsInfo(static_cast<E_FRIENDS_INDEX>(slot));
                info && info->friendsCostume_id > 6) {
                OnCompleteTutorial(E_TUTORIAL_INDEX_CHARACTER_MANAGE, true);
                co_return;
            }
    co_await StartTutorial(E_TUTORIAL_INDEX_CHARACTER_MANAGE, {}, true);
}

// Scripts get the same hook as in the player's own town, but no lesson is started from here.
Routine TutorialManager::OnEnterFriendsTownComplete() {
    co_await Broadcast(&TutorialTask::OnEnterWorldComplete, true, false);
}

Routine TutorialManager::OnCompleteQuest(const QuestdataSQLData* questData) {
    if (!questData) co_return;
    const E_TUTORIAL_INDEX index = GetQuestCondition(questData->episode, questData->quest_order);
    if (index != E_TUTORIAL_INDEX_NONE) co_await StartTutorial(index, {}, true);
}

Routine TutorialManager::OnInitUI(UIBase* uiBase) {
    (void)uiBase;
    co_return;
}

Routine TutorialManager::OnPreCompleteDialog(const QuestdataSQLData* questData) {
    (void)questData;
    co_return;
}
