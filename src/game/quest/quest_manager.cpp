/*
 * Plays a single quest from start to finish as a chain of coroutines. OnStartQuest picks the quest
 * row, builds the ordered step list and plays it through QuestExecute; SendCompleteQuestPacket
 * then settles the result before queued building changes and progress are stored. Two flags steer
 * the flow between suspensions: doSkip ends normal playback and fast-forwards the rest, bCanceled
 * makes the later stages drop out. The row maps are static and shared between runners, while the
 * step list, index and build queue belong to one runner. Awake has to come before OnStartQuest,
 * since it loads the rows and creates the SubQuestManager that plays the steps.
 */
#include "game/quest/quest_manager.h"
#include "game/platform/oa_popup.h"

#include <algorithm>
#include <set>

#include "consts/Enum.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/values/enum_names.h"
#include "game/app/network_control.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension.h"
#include "game/core/player_place.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/quest/quest_screens.h"
#include "game/quest/quest_utils.h"
#include "game/quest/sub_quest_manager.h"
#include "game/quest/ui_quest.h"
#include "game/quest/world_quest_info.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_player.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;

MABREL_COMPONENT(QuestManager)

namespace {

void ShowMainUI() {
    if (UIManager* ui = UIManager::instance()) ui->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow, false);
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

void QuestManager::Describe(engine::Type<QuestManager>&) {}

void QuestManager::InitQuestData() {
    // Only the quest map is tested, so the two maps must be cleared together, as ClearQuestData
    // does; emptying just the step map would leave it empty here.
    if (!m_dicQuestData.empty()) return;
    SQLiteDataManager& sql = SQLiteDataManager::instance();
    // A missing master table leaves its map empty, and a row of another type is passed over by the
    // cast. Quests are keyed by the table's id but steps by their keyname, because steps link to
    // each other by name; of two steps with the same keyname the later one stays.
    if (auto* quests = sql.GetMasterData<QuestdataMaster>())
        for (const auto& [id, row] : quests->GetDataList())
            if (auto typed = std::dynamic_pointer_cast<QuestdataSQLData>(row)) m_dicQuestData[id] = typed;
    if (auto* steps = sql.GetMasterData<QuestsubdataMaster>())
        for (const auto& [id, row] : steps->GetDataList())
            if (auto typed = std::dynamic_pointer_cast<QuestsubdataSQLData>(row))
                m_dicSubQuestData[typed->keyname] = typed;
}

void QuestManager::ClearQuestData() {
    m_dicQuestData.clear();
    m_dicSubQuestData.clear();
}

void QuestManager::Awake() {
    InitQuestData();
    subQuestManager = GetNode()->AddComponent<SubQuestManager>();
    // The back pointer is set right after creation, before any step can be played.
    subQuestManager->m_QuestManager = this;
}

// Belongs before OnStartQuest. With a null group the quest shows no new-quest banner and sends no
// completion request.
void QuestManager::SetEpisodeData(EpisodeQuestRowPtr data, bool bIsLast) {
    episodeQuestData = std::move(data);
    bIsLastQuest = bIsLast;
}

// An unknown id leaves the previous activeQuestData in place, so callers must look at the result
// before using it.
bool QuestManager::SetActiveQuest(int id) {
    InitQuestData();
    auto it = m_dicQuestData.find(id);
    if (it == m_dicQuestData.end()) {
        engine::Log::Error("Quest not exist! id : {}", id);
        return false;
    }
    activeQuestData = it->second;
    return true;
}

void QuestManager::MakeSubQuestList() {
    subQuestDataList.clear();
    if (activeQuestData) subQuestDataList = GetSubQuestList(activeQuestData->start_subquest);
    // Index -1 stands for "no step": GetSubQuest answers null for it, and the play loop in
    // QuestExecute ends at once.
    curSubQuestIdx = subQuestDataList.empty() ? -1 : 0;
}

// Follows next_sub_quest from key to key until it is empty, unknown or already visited. Rows A ->
// B -> A give the list [A, B]. Null rows never enter the list, so its users can dereference each
// entry.
std::vector<SubQuestRow> QuestManager::GetSubQuestList(const std::string& strNextSubQuest) {
    std::vector<SubQuestRow> list;
    std::set<std::string> seen;  // a chain that leads back to an earlier key ends there
    std::string key = strNextSubQuest;
    while (!key.empty() && seen.insert(key).second) {
        auto it = m_dicSubQuestData.find(key);
        if (it == m_dicSubQuestData.end() || !it->second) break;
        list.push_back(it->second);
        key = it->second->next_sub_quest;
    }
    return list;
}

// Out-of-range indexes are a normal case: null is how the loops notice the end of the script, and
// how GetNextSubQuest says that the current step is the last one.
SubQuestRow QuestManager::GetSubQuest(int index) const {
    if (index < 0 || index >= static_cast<int>(subQuestDataList.size())) return nullptr;
    return subQuestDataList[static_cast<size_t>(index)];
}

// Tells whether the script must stand still until this step ends. The three types listed here hold
// it even when their wait column is 0; other types do so only with a positive wait.
bool QuestManager::CheckWait(const QuestsubdataSQLData* subQuestData) {
    if (!subQuestData) return false;
    int type = subQuestData->type;
    return type == E_SUBQUEST_TYPE_OBJECT_FOCUS || type == E_SUBQUEST_TYPE_DIALOG_SHOW ||
           type == E_SUBQUEST_TYPE_POSITION_FOCUS || subQuestData->wait > 0;
}

// Changes are only collected here, with -1 meaning "none" when the queue is worked off. They take
// effect in SendCompleteQuestPacket, or are dropped by CancelCurrentQuest.
void QuestManager::AddQuestBuild(int destroyBuildID, int createBuildID, int variationID) {
    m_questBuildQueue.push_back({destroyBuildID, createBuildID, variationID});
}

// The callback runs even when a skip prevents the step from playing, because QuestExecute counts
// its parallel steps down through it and would otherwise wait forever. The row is taken by value
// so that it stays alive while the coroutine is suspended, even if a cancel clears the list.
Routine QuestManager::ExecuteSubQuest(SubQuestRow sqlData, std::function<void()> next) {
    if (!doSkip && sqlData && subQuestManager) co_await subQuestManager->ExecuteSubQuest(sqlData);
    if (next) next();
}

// ---- one quest ---------------------------------------------------------------------------------

Routine QuestManager::OnStartQuest(int questIndex, bool skip) {
    // A quest with pre_quest equal to 1 starts with the main UI left as it is; other quests,
    // unknown ids included, hide it, which is why the failure path below has to show it again.
    auto known = m_dicQuestData.find(questIndex);
    bool preQuest = known != m_dicQuestData.end() && known->second->pre_quest == 1;
    if (!preQuest)
        if (UIManager* ui = UIManager::instance())
            ui->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide, true);
    if (!SetActiveQuest(questIndex)) {
        ShowMainUI();
        co_return;
    }
    // The step list and the starting camera are taken before anything plays. CancelCurrentQuest
    // hands this position and scale on, so they must be the values from before the script moved
    // the view.
    MakeSubQuestList();
    if (WorldControl* world = WorldControl::instance()) {
        engine::Vec2 p = world->worldScaledPosition();
        m_vecInitialWorldPos = engine::Vec3(p.x, p.y, 0);
        m_fInitialWorldScale = world->worldScale();
    }
    // Set before the first suspension, so that a quest started as skipped never enters the normal
    // play loop.
    doSkip = skip;
    co_await QuestBeforeTutorial(questIndex);
    co_await QuestExecute();
    if (!bCanceled) {
        // Cancelling can happen twice: during the script, or inside this report when the request
        // fails. Hence the second look at bCanceled before the completion steps.
        co_await SendCompleteQuestPacket(true);
        if (!bCanceled) {
            // The script's last shot is a close-up; the lobby comes back over the town's own view.
            co_await BackToTownView();
            co_await OnCompleteQuest();
            co_await QuestAfterTutorial(questIndex);
        }
    }
    // From here on the code runs for finished and cancelled quests alike.
    WorldPlayerObject::playQuestSound = !doSkip;
    QuestUtils::EndQuestProcessing(this);
    if (activeQuestData)
        if (QuestUtils* utils = QuestUtils::instance()) utils->DestroyQuestGameObject(_removalKey);
    // A notice that arrived earlier was kept in the message cache. It is shown now and removed
    // only after its popup has closed, and the world change is checked last, so the two do not
    // overlap.
    if (auto oa = NetworkControl::GetCachedMessage<Velmor::System::OAPopupNotiPush>()) {
        co_await Seconds(kPollSeconds);
        UIPopupOASimple::RequestEnter(*oa);
        if (UIPopupOASimple::instance)
            co_await UIManager::instance()->WaitForUIClose(E_UI_LAYER_POPUP, "UI_PopupOASimple");
        NetworkControl::RemoveCachedMessage<Velmor::System::OAPopupNotiPush>();
    }
    CheckChangeWorld();
}

Routine QuestManager::BackToTownView() {
    WorldControl* world = WorldControl::instance();
    if (!world || PlayerPlace::Visiting()) co_return;
    // The town nearest the screen's centre, at the lobby's everyday zoom.
    const engine::Vec2 centre = -world->worldScaledPosition();
    // The world's position is the negative of the point at the screen's centre, hence the two sign
    // changes. With the world at (-300, 50) the centre is (300, -50); if the nearest focus is
    // (320, -40), the glide goes to (-320, 40).
    const engine::Vec3 target(-WorldControl::GetAreaFocusPosition(centre), 0);
    co_await world->GotoWorldPosition(target, WorldControl::EVERYDAY_TOWN_SCALE, kTownViewSeconds, engine::Vec3(0));
}

Routine QuestManager::QuestExecute() {
    WorldControl* world = WorldControl::instance();
    if (world) world->SetQuestInputEnable(false);
    // The whole script's types and characters: a skip trims the list, yet the end of the script
    // leaves the marks and characters as the full script would, its skipped steps included.
    std::vector<std::pair<int, std::string>> script;
    // Copied now because both a skip and a cancel change subQuestDataList later.
    for (const auto& step : subQuestDataList) script.emplace_back(step->type, step->opt1);
    if (activeQuestData && activeQuestData->pre_quest > 0 && world) {
        // A failure while clearing characters is logged and the script still plays.
        try {
            world->RemoveAllQuestCharacterExceptList(script);
        } catch (const std::exception& e) {
            engine::Log::Error("{}", e.what());
        }
    }
    if (!doSkip && world && !world->isQuestProcessing()) world->set_isQuestProcessing(true);
    // Number of steps still running alongside. It is shared because a cancel can end this
    // coroutine while such steps are still active and will count down later.
    auto parallel = std::make_shared<int>(0);

    while (!doSkip && GetCurSubQuest()) {
        SubQuestRow current = GetCurSubQuest();
        // The new-quest banner comes up with the last story dialog of a pre-quest.
        if (activeQuestData && activeQuestData->pre_quest == 1 && current->type == E_SUBQUEST_TYPE_DIALOG_SHOW &&
            episodeQuestData) {
            SubQuestRow next = GetNextSubQuest();
            bool tuto = current->opt1.starts_with("TEXT_TUTO_");
            // If a step follows, the banner needs a tutorial dialog next and a non-tutorial dialog
            // now; if none follows, the current dialog only has to be non-tutorial. For the
            // dialogs TEXT_A, TEXT_B, TEXT_TUTO_1 it comes up with TEXT_B: TEXT_A is followed by
            // another story dialog, and TEXT_TUTO_1 is itself a tutorial.
            bool banner =
                next ? next->type == E_SUBQUEST_TYPE_DIALOG_SHOW && next->opt1.starts_with("TEXT_TUTO_") && !tuto
                     : !tuto;
            if (banner) {
                bool opened = false;
                co_await QuestScreens::Open(E_UI_LAYER_POPUP, "UI_QuestNew", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK, false,
                                            &opened);
                UIManager* ui = UIManager::instance();
                UIBase* screen = opened && ui ? ui->GetUIBase(E_UI_LAYER_POPUP, "UI_QuestNew") : nullptr;
                // The rows are tested again because opening the screen suspended this routine.
                if (auto* news = dynamic_cast<UIQuestNew*>(screen); news && episodeQuestData && activeQuestData)
                    news->SetEpisodeQuestID(episodeQuestData->id, activeQuestData->id);
            }
        }
        // A skip may have arrived while the banner was opening; the current step is then left to
        // the fast-forward below.
        if (doSkip) break;
        if (CheckWait(current.get())) {
            co_await ExecuteSubQuest(current);
        } else {
            ++*parallel;
            StartRoutine(ExecuteSubQuest(current, [parallel] { --*parallel; }));
        }
        // After a skip the index stays on the interrupted step, so that step is brought to its end
        // state too. After a cancel the index goes from -1 to 0, but the list is empty and the
        // loop still ends.
        if (!doSkip) SetNextSubQuest();
    }

    // An open dialog is closed for every ending, and its instance must be gone before the routine
    // goes on.
    if (UIDialog* dialog = UIDialog::instance()) {
        dialog->OnCloseUI();
        while (UIDialog::instance()) co_await NextFrame();
    }
    // A cancelled script neither waits for its parallel steps nor sets the final marks and
    // characters.
    if (bCanceled) co_return;
    while (*parallel > 0) co_await NextFrame();

    if (doSkip) {
        // Steps with wait 0 just before the interrupted one are taken in again, so that they also
        // reach their end state. With waits 1, 0, 0, 1 and a skip at index 3, the index moves back
        // to 1 and stops there, because step 0 has a wait.
        while (curSubQuestIdx > 0) {
            SubQuestRow before = GetSubQuest(curSubQuestIdx - 1);
            if (!before || before->wait != 0) break;
            --curSubQuestIdx;
        }
        TrimQuestData();
        while (SubQuestRow step = GetCurSubQuest()) {
            // Some steps finish at once and give no handle; the others are awaited, so the end
            // states are applied in script order.
            if (auto handle = subQuestManager->ExecuteImmediatly(*step)) co_await *handle;
            subQuestManager->OnCompleteSubQuest(*step);
            SetNextSubQuest();
        }
    }
    co_await EndOfScript(std::move(script));
}

// Leaves friends and quest marks as the whole script implies. Friends named by a bridge step keep
// their state and the rest of the five go idle: bridges for friends 2 and 4 send 1, 3 and 5 to
// idle. A bridge that names no particular friend keeps them all.
Routine QuestManager::EndOfScript(std::vector<std::pair<int, std::string>> steps) {
    WorldControl* world = WorldControl::instance();
    if (!world || !world->playerControl()) co_return;
    std::set<int> bridged;
    bool keepAll = false;
    bool removeMarks = false;
    for (const auto& [type, opt1] : steps) {
        if (type == E_SUBQUEST_TYPE_REMOVE_MAIN_QUEST) removeMarks = true;
        if (type != E_SUBQUEST_TYPE_BRIDGE) continue;
        int index = SubQuestManager::ParseFriend(opt1);
        if (index == E_FRIENDS_INDEX_NONE) keepAll = true;
        bridged.insert(index);
    }
    if (!keepAll)
        for (int c = E_FRIENDS_INDEX_1; c <= E_FRIENDS_INDEX_5; ++c)
            if (!bridged.count(c)) world->playerControl()->PlayFriendsAction(c, E_WORLDPLAYER_STATE_IDLE_1);
    // Marks are switched on unless some step removes the main quest, wherever in the script it
    // stands.
    world->playerControl()->EnableQuestMark(!removeMarks);
}

// Counterpart of the callback in ExecuteSubQuest: counts the step down once it has ended. The
// shared pointers held as parameters keep step and counter alive during suspension.
Routine QuestManager::RunInfoStep(std::shared_ptr<WorldSubQuestInfo> step, E_SUBQUEST_TYPE next,
                                  std::shared_ptr<int> parallel) {
    co_await subQuestManager->ExecuteSubQuest(step, next);
    --*parallel;
}

// Plays a scene from a WorldQuestInfo. It uses neither the runner's step list nor its skip and
// cancel flags, so it always goes through all steps, and it sends no report.
Routine QuestManager::QuestExecute(std::shared_ptr<WorldQuestInfo> info) {
    WorldControl* world = WorldControl::instance();
    if (!info || !world) co_return;
    if (world->playerControl()) world->playerControl()->RemoveAllQuestCharacter();
    world->SetQuestInputEnable(false);
    world->set_isQuestProcessing(true);
    auto parallel = std::make_shared<int>(0);
    auto& steps = info->GetSubQuest();
    for (size_t i = 0; i < steps.size(); ++i) {
        // Each step learns the type of its successor; the last one gets E_SUBQUEST_TYPE_NONE.
        E_SUBQUEST_TYPE next = i + 1 < steps.size() ? steps[i + 1]->subQuestType() : E_SUBQUEST_TYPE_NONE;
        if (steps[i]->isWaiting()) {
            co_await subQuestManager->ExecuteSubQuest(steps[i], next);
        } else {
            ++*parallel;
            StartRoutine(RunInfoStep(steps[i], next, parallel));
        }
    }
    if (UIDialog* dialog = UIDialog::instance()) {
        dialog->OnCloseUI();
        while (UIDialog::instance()) co_await NextFrame();
    }
    while (*parallel > 0) co_await NextFrame();
    // Undone only after the dialog has closed and the parallel count is back to zero, so no step
    // is still at work on what is being restored.
    subQuestManager->RestoreBuilding();
    subQuestManager->UndoFadeOut();
    subQuestManager->RemoveUI();
    co_await NextFrame();
    std::vector<std::pair<int, std::string>> named;
    for (const auto& step : steps) named.emplace_back(step->subQuestType(), step->opt1());
    co_await EndOfScript(std::move(named));
    if (info->pre_quest()) world->SetFriendsGroupId(Extension::ToFriendsIndex(info->townId()), info->balloonId());
    // Characters are saved after EndOfScript has set their final state, and input returns after
    // that.
    world->SaveQuestCharacter();
    world->SetQuestInputEnable(true);
    world->set_isQuestProcessing(false);
}

// ---- the report -------------------------------------------------------------------------------------

Routine QuestManager::SendCompleteQuestPacket(bool bQuestCutsceneFinished) {
    if (!activeQuestData) co_return;
    // A local copy of the pointer keeps the row valid across the wait for the answer.
    QuestRow quest = activeQuestData;
    // Quests with "ending" anywhere in the key are removed locally and return here: no request, no
    // queued buildings, no stored state. bCanceled stays false, so OnStartQuest continues with the
    // completion steps.
    if (Contains(quest->keyname, "ending")) {
        if (QuestUtils* utils = QuestUtils::instance()) utils->OnRemoveQuest(quest->id);
        co_return;
    }
    UserDataManager* user = UserDataManager::instance();
    auto state = user ? user->GetQuestState(quest->id, E_QUEST_LIST_TYPE_STARTQUEST) : E_QUEST_LIST_TYPE_STARTQUEST;
    _confirmed = false;
    bool failed = false;
    // Counts as confirmed without a request: "start" quests, and quests whose state shows they are
    // already complete or waiting for removal.
    if (Contains(quest->keyname, "start") || state == E_QUEST_LIST_TYPE_COMPLETEQUEST ||
        state == E_QUEST_LIST_TYPE_WAIT_REMOVE) {
        _confirmed = true;
    } else if (episodeQuestData) {
        Velmor::Mission::CompleteQuestReq req;
        req.set_questid(episodeQuestData->id);
        req.set_questsubid(quest->id);
        req.set_episodeno(episodeQuestData->episode);
        req.set_worldtype(static_cast<Velmor::Enum::WorldType>(Extension::ToWorldType(episodeQuestData->friend_id)));
        req.set_towntype(static_cast<Velmor::Enum::TownType>(Extension::ToTownType(episodeQuestData->friend_id)));
        // One article per entry, the created building taking precedence. {12, 15, 2} reports 15 as
        // built with deco 2; {12, -1, -1} reports 12 as destroyed. The queue is only read here,
        // since the code after the answer still has to apply or drop it.
        for (const QuestBuildData& build : m_questBuildQueue) {
            if (build.CreateBuildingID >= 1) {
                auto* article = req.add_articles();
                article->set_articleid(build.CreateBuildingID);
                article->set_status(Velmor::Enum::BUILD_STATUS);
                article->set_decoid(build.VariationID);
            } else if (build.DestroyBuildingID >= 1) {
                auto* article = req.add_articles();
                article->set_articleid(build.DestroyBuildingID);
                article->set_status(Velmor::Enum::DESTROYED_STATUS);
            }
        }
        // Display updates pause while the request is open. An ordinary confirmation or a failure
        // resumes them; when an episode or town was completed they stay paused here and the
        // response is cached instead.
        if (user) user->SetGNBDisplayUpdate(false);
        // Shared with both callbacks, which write it while this routine sleeps between polls.
        auto answered = std::make_shared<int>(0);  // 1 confirmed, -1 ended without a response
        Velmor::NetworkManager::Instance().Request<Velmor::Mission::CompleteQuestRes>(
            req,
            {this,
             [answered](const Velmor::Mission::CompleteQuestRes& res) {
                 if (res.questcompletedtype() == Velmor::Enum::EPISODE_COMPLETED ||
                     res.questcompletedtype() == Velmor::Enum::TOWN_COMPLETED) {
                     if (NetworkControl* control = NetworkControl::instance()) control->SetCache(res);
                 } else if (UserDataManager* u = UserDataManager::instance()) {
                     u->SetGNBDisplayUpdate(true);
                 }
                 *answered = 1;
             }},
            {this, [answered](Velmor::RequestEnd) { *answered = -1; }});
        while (*answered == 0) co_await Seconds(kPollSeconds);
        _confirmed = *answered == 1;
        failed = !_confirmed;
    } else {
        // A quest without a group that is neither local nor done has nothing to report.
        engine::Log::Warning("quest {} has no episode group; counted as done without a report", quest->id);
        _confirmed = true;
    }
    if (failed) {
        // Refused or lost: nothing is stored, the buildings return to their stored look and
        // the board offers the quest again.
        if (user) user->SetGNBDisplayUpdate(true);
        // Sets bCanceled, which is how OnStartQuest learns of the failure.
        CancelCurrentQuest();
        co_return;
    }

    TownObjectManager& town = TownObjectManager::Get();
    // {12, 15, 2} hides 12 and purchases variation 2 of building 15; {12, 15, -1} hides 12 and
    // shows 15.
    while (!m_questBuildQueue.empty()) {
        QuestBuildData build = m_questBuildQueue.front();
        m_questBuildQueue.pop_front();
        if (build.DestroyBuildingID != -1) town.SetTownHidden(build.DestroyBuildingID, true, false);
        if (build.VariationID != -1)
            town.PurchaseTownVariation(build.CreateBuildingID, build.VariationID);
        else if (build.CreateBuildingID != -1)
            town.SetTownHidden(build.CreateBuildingID, false, false);
    }
    // Written only after confirmation, so a failed report does not mark its tutorial dialogs as
    // seen. Order 7 is stored as TUTODLG_7.
    for (int order : m_TutorialDialogCompleted) PlayerPrefsSecure::SetInt("TUTODLG_" + std::to_string(order), 1, true);
    m_TutorialDialogCompleted.clear();
    if (user) {
        // In this state a repeated run of the quest is treated as confirmed and not reported
        // again. The group follows only with its last quest, and a group that is already complete
        // is not set back.
        user->SetQuestState(quest->id, E_QUEST_LIST_TYPE_WAIT_REMOVE);
        if (bIsLastQuest && episodeQuestData &&
            user->GetEPQuestState(episodeQuestData->id, E_QUEST_LIST_TYPE_STARTQUEST) !=
                E_QUEST_LIST_TYPE_COMPLETEQUEST)
            user->SetEPQuestState(episodeQuestData->id, E_QUEST_LIST_TYPE_WAIT_REMOVE);
    }
    // OnStartQuest passes true and so leaves the main UI hidden for the stages that follow.
    if (!bQuestCutsceneFinished && !PlayerPlace::ChangingWorld()) ShowMainUI();
}

Routine QuestManager::WaitForQuestComplete(int questID) {
    // The first call seeds the entry from the stored state, and a non-zero state returns at once.
    // The entry stays in the static map, so later calls from any runner see the same value.
    if (!m_questCompleteTracking.count(questID)) {
        UserDataManager* user = UserDataManager::instance();
        m_questCompleteTracking[questID] =
            user ? static_cast<int>(user->GetQuestState(questID, E_QUEST_LIST_TYPE_STARTQUEST)) : 0;
    }
    while (m_questCompleteTracking[questID] == 0) co_await Seconds(kPollSeconds);
}

// ---- cancel ---------------------------------------------------------------------------------------

void QuestManager::CancelCurrentQuest() {
    // Nothing queued has been applied yet, so refreshing the objects is enough. Each entry
    // refreshes one object: the building to be destroyed if there is one, otherwise the one to be
    // created.
    TownObjectManager& town = TownObjectManager::Get();
    while (!m_questBuildQueue.empty()) {
        QuestBuildData build = m_questBuildQueue.front();
        m_questBuildQueue.pop_front();
        if (build.DestroyBuildingID != -1)
            town.UpdateTownObject(build.DestroyBuildingID);
        else if (build.CreateBuildingID != -1)
            town.UpdateTownObject(build.CreateBuildingID);
    }
    if (activeQuestData) {
        // Empties the script so that a play loop suspended in a step finds no further one and
        // ends. activeQuestData stays set, because OnStartQuest still needs it for its final
        // cleanup.
        subQuestDataList.clear();
        curSubQuestIdx = -1;
        bCanceled = true;
        if (QuestUtils* utils = QuestUtils::instance()) {
            utils->OnCancelQuest(m_vecInitialWorldPos, m_fInitialWorldScale);
            // Kept for the end of OnStartQuest, which passes it to DestroyQuestGameObject once the
            // routine has nothing else to do on this object.
            _removalKey = utils->OnRemoveQuest(activeQuestData->id);
        }
    } else {
        engine::Log::Error("active quest data is null");
    }
    if (UserDataManager* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    ShowMainUI();
}

void QuestManager::OnCancelQuest() {
    if (WorldControl* world = WorldControl::instance()) {
        world->set_isQuestProcessing(false);
        world->SetQuestInputEnable(true);
    }
    // An optional hook, called only if one is set.
    if (auto& common = QuestUtils::commonQuestInput) common(true);
}

Routine QuestManager::OnCancelQuestAsync() {
    // Input is locked while the camera is restored; OnCancelQuest then unlocks it and clears the
    // processing flag.
    if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(false);
    if (auto& common = QuestUtils::commonQuestInput) common(false);
    co_await RestoreCameraPos();
    OnCancelQuest();
}

Routine QuestManager::RestoreCameraPos() { co_return; }
