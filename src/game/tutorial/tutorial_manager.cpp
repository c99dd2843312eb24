/*
 * Runs the lessons by index: it checks the local record and, on request, the server, puts the
 * lesson's script on a child node, and records its end. A start passes from StartTutorial to
 * DoTutorialTask to the task's own routine; OnCompleteTutorial later registers the end and stores
 * it locally once the server confirms. tutorialDic, the overlay and the input lock are shared by
 * these paths, and an entry in tutorialDic may hold a null node. Server answers arrive as
 * callbacks that hold a Ref to the manager and test it, since the manager may be gone by then.
 */
#include "game/tutorial/tutorial_manager.h"

#include "content/Tutorial.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/ui/panel.h"
#include "game/app/vx_common.h"
#include "game/content/resource_manager.h"
#include "game/core/preferences.h"
#include "game/net/network_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/platform_manager.h"
#include "game/puzzle/turn/game_control.h"
#include "game/tutorial/tutorial_task.h"
#include "game/tutorial/ui_character_dialog.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/world/world_control.h"

using engine::Node;
using engine::Ref;
using engine::Routine;

namespace {

// The two callbacks read their bool in opposite ways: getStatus passes true for "already
// registered", registerStatus passes true for "try again". An unanswered request therefore gives
// false in the first and true in the second, and both leave the lesson open.
TutorialManager::Server NetworkServer() {
    TutorialManager::Server s;
    s.getStatus = [](const std::string& id, std::function<void(bool)> done) {
        Velmor::Tutorial::GetTutorialStatusReq req;
        req.set_tutoid(id);
        // A request that ends unanswered (an error reply, a refusal, a drop) counts as not yet
        // recorded: the lesson plays, rather than leaving whoever waits on it (a town quest
        // holding the town's input) waiting for good.
        Velmor::NetworkManager::Instance().Request<Velmor::Tutorial::GetTutorialStatusRes>(
            req,
            engine::Callback<const Velmor::Tutorial::GetTutorialStatusRes&>(
                [done](const Velmor::Tutorial::GetTutorialStatusRes& res) { done(res.isalreadyregistered()); }),
            Velmor::OnUnanswered([done](Velmor::RequestEnd) { done(false); }));
    };
    s.registerStatus = [](const std::string& id, std::function<void(bool)> done) {
        Velmor::Tutorial::RegisterTutorialStatusReq req;
        req.set_tutoid(id);
        // A registration that ends unanswered (an error reply, a drop by the duplicate window,
        // a cleared queue) is not recorded: it is handed on as a refusal.
        Velmor::NetworkManager::Instance().Request<Velmor::Tutorial::RegisterTutorialStatusRes>(
            req,
            engine::Callback<const Velmor::Tutorial::RegisterTutorialStatusRes&>(
                [done](const Velmor::Tutorial::RegisterTutorialStatusRes& res) {
                    // RequestCompleteTutorial passes an empty callback, so both endings test it
                    // before the call.
                    if (done) done(res.retry());
                }),
            Velmor::OnUnanswered([done](Velmor::RequestEnd) {
                if (done) done(true);
            }));
    };
    s.funnel = [](const std::string& step) { MetrovaManager::SendMetrovaEvent(step); };
    return s;
}
}  // namespace

// Built at the first call and handed out by reference, so hooks assigned through it stay in force
// for later requests.
TutorialManager::Server& TutorialManager::server() {
    static Server s = NetworkServer();
    return s;
}

void InstallTutorialHooks();
void RemoveTutorialHooks();

void TutorialManager::Awake() {
    _instance = Ref<TutorialManager>(this);
    // Only the flag is set here, without the overlay; Init makes the overlay and then lifts the
    // lock.
    m_bInputLock = true;
    InstallTutorialHooks();
}

void TutorialManager::OnDestroy() {
    // When a newer manager has already taken the instance, the older one's end must not clear that
    // reference or remove the hooks.
    if (_instance.Get() != this) return;
    _instance = {};
    RemoveTutorialHooks();
}

// ---- life and registry --------------------------------------------------------------------------

void TutorialManager::Init() {
    // Without a super panel the overlay goes under the manager's own node, and it takes its layer
    // from whichever parent it got. A further Init keeps a living overlay and only releases the
    // input lock.
    UIManager* ui = UIManager::instance();
    engine::UIPanel* super = ui ? ui->GetSuperPanel() : nullptr;
    if (!_uiTutorial) {
        if (const Node* prototype = ResourceManager::LoadTemplate("UI_Tutorial.prefab")) {
            Node* parent = super ? &super->node() : &node();
            Node* made = engine::Instantiate(*prototype, parent, false);
            made->SetName("UI_Tutorial");
            made->SetLayerRecursive(parent->Layer());
            SetUITutorial(made->GetComponent<UITutorial>());
        } else {
            engine::Log::Info("TutorialManager: \"UI_Tutorial\" is missing");
        }
    }
    SetTutorialInputLock(false);
}

UITutorial* TutorialManager::uiTutorial() const { return _uiTutorial.Get(); }

void TutorialManager::SetUITutorial(UITutorial* overlay) {
    // The overlay set itself up when it came alive (the screen base's InitUI).
    _uiTutorial = Ref<UITutorial>(overlay);
}

// Replaces an earlier entry and destroys its node, so the node passed in must not be the one
// already registered under this index. A null node is allowed: the entry alone then marks the
// lesson as registered.
void TutorialManager::RegisterTuto(E_TUTORIAL_INDEX index, Node* objTask) {
    UnRegisterTuto(index);
    tutorialDic[index] = Ref<Node>(objTask);
}

void TutorialManager::UnRegisterTuto(E_TUTORIAL_INDEX index) {
    auto it = tutorialDic.find(index);
    if (it == tutorialDic.end()) return;
    // The node may be null or already destroyed; the entry is erased all the same.
    if (Node* obj = it->second.Get()) engine::Destroy(obj);
    tutorialDic.erase(it);
}

void TutorialManager::UnRegisterTutoAll() {
    // Goes over the index range instead of the map, because UnRegisterTuto erases from the map and
    // would invalidate the iterator of a loop over it.
    for (int i = 0; i < E_TUTORIAL_INDEX_MAX; ++i) UnRegisterTuto(static_cast<E_TUTORIAL_INDEX>(i));
}

Node* TutorialManager::GetTutorialObject(E_TUTORIAL_INDEX index) const {
    auto it = tutorialDic.find(index);
    // Null means either no entry or an entry without a living node, so it does not prove that the
    // lesson is unregistered.
    return it == tutorialDic.end() ? nullptr : it->second.Get();
}

bool TutorialManager::IsInGameTutorialOnProgress() const {
    VXCommon* root = VXCommon::Existing();
    if (!root) return false;
    const ZELT_StageType mode = root->selectMode();
    if (mode != ZELT_StageType::NORMAL_STAGE && mode != ZELT_StageType::STAR_STAGE) return false;
    // Entries are counted, not nodes: an in-game lesson registered with a null node is already in
    // progress.
    for (const auto& [index, obj] : tutorialDic)
        if (IsInGameIndex(index)) return true;
    return false;
}

bool TutorialManager::IsReadyForNextSceneTutorial() const {
    auto* control = game::puzzle::GameControl::instance;
    return control && control->IsReadyForNextSceneTutorial();
}

// Clears what the lessons left on the screen, but does not stop the manager's routines;
// StopAllTutorials does that first, so that no step is left running on the nodes and dialogs taken
// away here.
void TutorialManager::OnEndGame() {
    UnRegisterTutoAll();
    if (UITutorial* overlay = uiTutorial()) overlay->HideBoxHole();
    if (UIDialog* dialog = UIDialog::instance()) dialog->OnCloseUI();
    if (UICharacterDialog* dialog = UICharacterDialog::instance()) dialog->OnCloseUI();
    ClearUI();
    if (UITutorial* overlay = uiTutorial()) overlay->HidePuzzleHole();
    SetTutorialInputLock(false);
}

void TutorialManager::StopAllTutorials() {
    StopAllRoutines();
    OnEndGame();
}

// ---- progress -----------------------------------------------------------------------------------------

std::string TutorialManager::ProgressKey(E_TUTORIAL_INDEX index) {
    // Progress is kept per user: user key "u7" and lesson name "Quest" give "u7Quest". A changed
    // lesson name would no longer find its stored progress.
    return PlatformManager::instance().userKey() + std::string(TutorialName(index));
}

int TutorialManager::IsCompleteTutorial(E_TUTORIAL_INDEX index) const {
    const std::string key = ProgressKey(index);
    engine::Log::Debug(" IsCompleteTutorial Key = {}", key);
    // A key never stored reads as 0, which is "not complete".
    return Preferences::GetInt(key, 0);
}

void TutorialManager::SetCompleteTutorial(E_TUTORIAL_INDEX index) {
    Preferences::SetInt(ProgressKey(index), 1);
    Preferences::Save();
}

// Only the local record goes. If the server still has the lesson registered, a later StartTutorial
// that asks it marks the lesson complete again.
void TutorialManager::OnRemoveTutorial(E_TUTORIAL_INDEX index) { Preferences::DeleteKey(ProgressKey(index)); }

// A lesson complete locally ends here without a request, and stage lessons never ask the server.
// onStarted is called only from the server's answer, so it stays silent in those cases and when
// sendPacket is false; its argument is true when the lesson is going to run.
Routine TutorialManager::StartTutorial(E_TUTORIAL_INDEX index, std::function<void(bool)> onStarted, bool sendPacket) {
    const std::string name(TutorialName(index));
    engine::Log::Error("Tutorial : {}", name);
    if (IsCompleteTutorial(index) != 0) co_return;
    engine::Log::Error("Start Tutorial : {}", name);
    if (!IsStageIndex(index)) {
        // These lessons hold their entry from before the request, so they count as registered
        // while the answer is pending.
        if (IsBonusItemIndex(index)) RegisterTuto(index, nullptr);
        if (sendPacket) {
            // The flags live on the heap because the answer may arrive after this routine was
            // stopped and its frame is gone.
            auto answered = std::make_shared<bool>(false);
            auto already = std::make_shared<bool>(false);
            Ref<TutorialManager> self(this);
            server().getStatus(name, [self, index, onStarted, answered, already](bool isAlreadyRegistered) {
                *already = isAlreadyRegistered;
                *answered = true;
                if (!self) return;
                if (isAlreadyRegistered)
                    self->SetCompleteTutorial(index);
                else
                    self->RegisterTuto(index, nullptr);
                if (onStarted) onStarted(!isAlreadyRegistered);
            });
            while (!*answered) co_await engine::NextFrame();
            if (WorldControl* world = WorldControl::instance()) world->UpdateCloud();
            if (*already) {
                if (IsInGameTutorialOnProgress()) {
                    // ShowMissionPopup is called again each frame until it returns true, and a
                    // game control that does not stand yet is waited for. The entry is removed
                    // only afterwards, since the progress check above depends on it.
                    while (!game::puzzle::GameControl::instance ||
                           !game::puzzle::GameControl::instance->ShowMissionPopup())
                        co_await engine::NextFrame();
                }
                SetCompleteTutorial(index);
                UnRegisterTuto(index);
                co_return;
            }
        }
    }
    // The lesson runs as a routine of the manager, whoever awaits StartTutorial, so
    // StopAllTutorials reaches it.
    auto run = StartRoutine(DoTutorialTask(index));
    co_await run;
}

Routine TutorialManager::DoTutorialTask(E_TUTORIAL_INDEX index) {
    const std::string name(TutorialName(index));
    Node* obj = node().AddChild(name);
    obj->SetLayer(node().Layer());
    TutorialTask* task = AddScript(index, *obj);
    // An index without a script leaves nothing behind: the node goes at once, before any lock or
    // registration.
    if (!task) {
        engine::Log::Error("StartTutorial Error : {}", name);
        engine::DestroyImmediate(obj);
        co_return;
    }
    SetTutorialInputLock(true, false);
    // Replaces the null entry StartTutorial may have made. It comes before the task runs, so that
    // a task ending at its first step finds its entry to remove.
    RegisterTuto(index, obj);
    auto run = StartRoutine(task->DoTutorialTask(index));
    co_await run;
}

// Returns before the server has answered, so IsCompleteTutorial may still read 0 right after the
// call. With bUnregister false the lesson goes on after the confirmation and must remove its entry
// and release the lock itself, as the first draw's lesson does.
void TutorialManager::OnCompleteTutorial(E_TUTORIAL_INDEX index, bool bUnregister) {
    // The signal is given before the request, while the lesson's entry still stands for the
    // progress check.
    if (IsInGameTutorialOnProgress())
        if (auto* control = game::puzzle::GameControl::instance) control->GotoEquipItemSignal();
    Ref<TutorialManager> self(this);
    server().registerStatus(std::string(TutorialName(index)), [self, index, bUnregister](bool retry) {
        if (!self) return;
        if (!retry) {
            self->SendMetrovaEvent(index);
            self->SetCompleteTutorial(index);
        }
        // A refused or unanswered registration stores nothing, so the lesson runs again at its
        // next start; but the lesson that asked to end with it ends all the same, or its input
        // lock and its registration (which holds the board's swaps) would stay for good.
        if (bUnregister) {
            self->UnRegisterTuto(index);
            self->SetTutorialInputLock(false);
        }
    });
}

void TutorialManager::RequestCompleteTutorial(E_TUTORIAL_INDEX index) {
    // The answer is dropped and nothing is stored locally; the series markers use this.
    server().registerStatus(std::string(TutorialName(index)), {});
}

namespace {
// The series markers are registered from inside the answer to a registration, while that
// request still heads the queue: sent there, the queue's duplicate window would drop them as
// a second registration. They go out on the next frame, when the answered request has left.
Routine RegisterMarkerNextFrame(TutorialManager* manager, E_TUTORIAL_INDEX marker) {
    // The manager may be destroyed during the frame waited for.
    Ref<TutorialManager> self(manager);
    co_await engine::NextFrame();
    if (self) self->RequestCompleteTutorial(marker);
}
}  // namespace

void TutorialManager::SendMetrovaEvent(E_TUTORIAL_INDEX index) {
    auto& s = server();
    if (IsFunnelIndex(index)) {
        if (s.funnel) s.funnel(std::string(TutorialName(index)));
        // The series check runs before the confirmed one is stored: the last lesson of the
        // series still counts as open here, and the end marker goes out with the next
        // confirmed funnel lesson (the room decoration's guide, replayed from its button).
        bool all = true;
        // One open funnel lesson ends the loop, as the condition also tests the flag.
        for (int i = 0; i < E_TUTORIAL_INDEX_MAX && all; ++i) {
            const auto t = static_cast<E_TUTORIAL_INDEX>(i);
            if (IsFunnelIndex(t) && !IsCompledted(t)) all = false;
        }
        if (all) {
            StartRoutine(RegisterMarkerNextFrame(this, E_TUTORIAL_E));
            if (s.funnel) s.funnel("E_TUTORIAL_E");
        }
    } else if (index == E_TUTORIAL_LOBBY_START) {
        StartRoutine(RegisterMarkerNextFrame(this, E_TUTORIAL_S));
        if (s.funnel) s.funnel("E_TUTORIAL_S");
    }
}

Routine TutorialManager::UpdateState() { co_await UpdateState(E_TUTORIAL_LOBBY_SPECIAL_DECO, {}); }

// Brings the server's record into the local one without starting the lesson. The callback runs
// whatever the outcome, so it must read IsCompleteTutorial to learn the state.
Routine TutorialManager::UpdateState(E_TUTORIAL_INDEX index, std::function<void()> complete) {
    if (IsCompleteTutorial(index) == 0) {
        auto answered = std::make_shared<bool>(false);
        Ref<TutorialManager> self(this);
        server().getStatus(std::string(TutorialName(index)), [self, index, answered](bool isAlreadyRegistered) {
            *answered = true;
            if (self && isAlreadyRegistered) self->SetCompleteTutorial(index);
        });
        while (!*answered) co_await engine::NextFrame();
    }
    if (complete) complete();
}

// ---- the input lock --------------------------------------------------------------------------------------

void TutorialManager::SetTutorialInputLock(bool bLock) { SetTutorialInputLock(bLock, bLock); }

// Lock and dimming are separate: DoTutorialTask locks with (true, false) and leaves the screen
// bright, while the one-argument form sets both alike. Without an overlay only the flag is kept,
// and an overlay set later learns of it at the next call.
void TutorialManager::SetTutorialInputLock(bool bLock, bool bDimming) {
    m_bInputLock = bLock;
    if (UITutorial* overlay = uiTutorial()) {
        overlay->SetInputLock(bLock);
        overlay->SetDimmingTuto(bDimming);
    }
}

// ---- other -----------------------------------------------------------------------------------------------

int TutorialManager::GetConstantValueByInt(const std::string& strKey) { return UIBase::GetConstantValueByInt(strKey); }

// The condition is a value taken at the call: false returns at once, true waits out the timeout.
// With a timeout of 1 and frames of 0.25 seconds, that is four frames.
Routine TutorialManager::WaitConditionTimeOut(bool condition, float timeout) {
    if (!condition) co_return;
    for (float waited = 0; waited < timeout; waited += engine::Time::Delta()) co_await engine::EndOfFrame();
}

MABREL_COMPONENT(TutorialManager)
