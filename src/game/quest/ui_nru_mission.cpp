/*
 * Asks the server for the mission state, opens the popup when the reply arrives and keeps a copy
 * of that reply in `_res`, from which all drawing is done. `currentTap` picks the step,
 * `ShownStep` resolves it into `_res`, and `UpdateScrollview` turns it into the sorted copy
 * `_list`, whose indices become the slot numbers of the row buttons. Clicks come back through
 * `OnClicked` with that slot, so `_list` and the rows must be renewed together. A claim goes to
 * the server first; its answer marks the mission in `_res`, and the list and bonus area are
 * redrawn from there.
 */
#include "game/quest/ui_nru_mission.h"

#include <algorithm>

#include "consts/Enum.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/content/item_util.h"
#include "game/core/extension.h"
#include "game/core/extension_protobuf.h"
#include "game/core/josa.h"
#include "game/net/network_manager.h"
#include "game/quest/ui_quest.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/vx_scroll_view.h"
#include "game/ui/yu_utils.h"

namespace {

using Mission = Velmor::Mission::NRUMission_Mission;
using MT = Velmor::Enum::MissionType;

constexpr const char* kTemplate = "UI_NRUMission";
// The offsets put each state in a band of its own, ten million apart, so ids must stay below
// 10,000,000. A claimable mission with id 12,000,000 would sort behind one in progress with id 5
// (key 10,000,005).
constexpr int kRewardedKey = 30'000'000;
constexpr int kLockedKey = 20'000'000;
constexpr int kInProgressKey = 10'000'000;

void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = root ? root->FindDeep(name, true) : nullptr) n->SetActive(on);
}

// The first matching state decides, so a claimed mission lands in the last band even if it is also
// locked. Id 7 at 2 of 5 points gets 10,000,007; at 5 of 5 it gets plain 7 and moves to the front.
int OrderKey(const Mission& m) {
    if (m.rewarded()) return kRewardedKey + m.id();
    if (m.lock()) return kLockedKey + m.id();
    if (m.curpoint() < m.goalpoint()) return kInProgressKey + m.id();
    return m.id();
}

// A recycled row's buttons report to the board with the row's index as slot.
void BindRow(UIBase* screen, engine::Node* row, int slot) {
    if (!screen || !row) return;
    // A row that already has button components has been registered on an earlier bind and is not
    // registered again. The loop below searches afresh, so it also finds components added by this
    // call.
    if (row->GetComponentsInChildren<UIButtonBase>(true).empty()) screen->RegisterChildren(row);
    for (auto* relay : row->GetComponentsInChildren<UIButtonBase>(true)) {
        relay->Manager = engine::Ref<engine::Node>(screen->GetNode());
        relay->SlotNumber = slot;
    }
}

// The search resumes behind the inserted text, which lets `to` contain `from`: `MissionDesc`
// replaces "(" by a string that itself holds "(", and rescanning it would never end. `from` must
// not be empty, since an empty string is found at every position.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

void UINRUMission::Describe(engine::Type<UINRUMission>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UINRUMission)

// ---- rules of the board

UINRUMission::ShortcutTarget UINRUMission::ShortcutOf(MT type) {
    // A new mission type needs a case here, otherwise it falls to `Undefined` and its shortcut
    // writes an error to the log and leaves the board open. `None` does the same without the log
    // line.
    switch (type) {
        case Velmor::Enum::TP_UNUSED: return {Shortcut::None};
        case Velmor::Enum::TP_MAIN_STAGE_CLEAR_FIRST_3STAR:
        case Velmor::Enum::TP_MAIN_STAGE_DEL_BLOCK_LINE:
        case Velmor::Enum::TP_MAIN_STAGE_DEL_BLOCK_TWINKLE:
        case Velmor::Enum::TP_MAIN_STAGE_DEL_BLOCK_RAINBOW:
        case Velmor::Enum::TP_ITEM_ADD_PANKORO_MEDAL_BY_PLAY_MAIN_STAGE:
        case Velmor::Enum::TP_ITEM_USE_STAGE_BUFF_ITEM_IN_MAIN_STAGE:
        case Velmor::Enum::TP_ITEM_USE_STAGE_GAME_ITEM_IN_MAIN_STAGE:
        case Velmor::Enum::TP_ITEM_USE_STAGE_ITEM_IN_MAIN_STAGE: return {Shortcut::NextStage};
        case Velmor::Enum::TP_ITEM_BUY_ANYTHING_IN_PANKRO_MEDAL_STORE:
        case Velmor::Enum::TP_ITEM_BUY_LUCKY_BOX_IN_PANKRO_MEDAL_STORE:
            return {Shortcut::LobbyButton, "Button_MedalShop"};
        case Velmor::Enum::TP_SOCIAL_GET_HEART_FROM_HEART_TREE: return {Shortcut::LobbyButton, "Button_Ranking"};
        case Velmor::Enum::TP_WORLD_BUILD_SPEICAL_DECO:
        case Velmor::Enum::TP_WORLD_GET_COLLECTION_SPECIAL_DECO: return {Shortcut::QuestSpecial};
        case Velmor::Enum::TP_WORLD_GET_SECRET_TOOL: return {Shortcut::QuestSecret};
        case Velmor::Enum::TP_CHARACTER_PLAY_NOMRAL_GACHA: return {Shortcut::LobbyButton, "Button_FriendsGacha"};
        case Velmor::Enum::TP_CHARACTER_UPGRADE: return {Shortcut::LobbyButton, "Button_MyFriends"};
        default: return {Shortcut::Undefined};
    }
}

// Returns copies, so the list does not point into the message. Ids 3 (5 of 5), 1 (2 of 5) and 2
// (claimed) get the keys 3, 10,000,001 and 30,000,002 and are listed as 3, 1, 2.
std::vector<Mission> UINRUMission::Ordered(const Velmor::Mission::NRUMission_Step& step) {
    // By key, and equal keys in the message's order.
    std::vector<std::pair<int, int>> keyed;  // key, position in the step
    for (int i = 0; i < step.missions_size(); ++i)
        if (step.missions(i).type() != Velmor::Enum::TP_MISSION_BONUS_ALL_CLEAR)
            keyed.emplace_back(OrderKey(step.missions(i)), i);
    std::sort(keyed.begin(), keyed.end());
    std::vector<Mission> list;
    list.reserve(keyed.size());
    for (const auto& [key, i] : keyed) list.push_back(step.missions(i));
    return list;
}

std::string UINRUMission::MissionDesc(const Mission& m) {
    // The list text is keyed by the type's number.
    std::string key = "text_nrumission_list_" + std::to_string(static_cast<int>(m.type()));
    // The colour tags go in before the numbers are formatted, so they end up around the progress.
    // A text "Clear ({0}/{1})" at 2 of 5 becomes "[0466bc]Clear [c0c0c0]([00a8f4]2[-]/5)". Every
    // "(" and "/" in the text is tagged, not just those of the progress.
    std::string text = ReplaceAll(YUUtils::GetText(key), "(", "[c0c0c0]([00a8f4]");
    text = "[0466bc]" + ReplaceAll(std::move(text), "/", "[-]/");
    return engine::Format(text, m.curpoint(), m.goalpoint());
}

std::string UINRUMission::BottomBoxText(const Velmor::Mission::NRUMission_EnterRes& res) {
    if (res.existnextmission()) {
        // Whole days, rounded down: 180,000,000 ms gives 2, and 86,399,999 ms gives 0. The empty
        // result for 0 is the signal on which `SetInfo` starts the countdown instead of writing a
        // fixed text.
        const int64_t days = res.nextmissionremainmillis() / kDayMillis;
        if (days < 1) return {};
        return engine::Format("[7e7e7e]" + YUUtils::GetText("text_nrumission_main_10") + "\n[6cb800]" +
                                  YUUtils::GetText("text_nrumission_main_11"),
                              days);
    }
    return "[7e7e7e]" + YUUtils::GetText(res.allclear() ? "text_nrumission_fin_2" : "text_nrumission_main_13");
}

std::string UINRUMission::CountdownText(int64_t remainMillis) {
    // A negative remainder is clamped to 00:00:00. 5,025,000 ms is 5025 seconds and reads
    // 01:23:45; hours are not wrapped at 24.
    const int64_t seconds = std::max<int64_t>(0, remainMillis / 1000);
    return "[7e7e7e]" + YUUtils::GetText("text_nrumission_main_10") + "\n[6cb800]" +
           engine::Format("{0:D2}:{1:D2}:{2:D2}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// ---- opening

void UINRUMission::RequestEnter() { RequestEnter(nullptr); }

void UINRUMission::RequestEnter(std::function<void()> onCompleted) {
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::NRUMission_EnterRes>(
        Velmor::Mission::NRUMission_EnterReq(),
        engine::Callback<const Velmor::Mission::NRUMission_EnterRes&>(
            [onCompleted](const Velmor::Mission::NRUMission_EnterRes& res) {
                // The UI may be gone by the time the reply arrives; then nothing opens and
                // `onCompleted` is not called. If the manager exists but yields no board,
                // `onCompleted` still runs.
                if (!UIManager::Exists()) return;
                auto* board = dynamic_cast<UINRUMission*>(
                    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE));
                if (board) board->SetInfo(res);
                Extension::SafeInvoke(onCompleted);
            }));
}

void UINRUMission::SetInfo(const Velmor::Mission::NRUMission_EnterRes& res) {
    _res = res;
    SetLabelText("Label_Title", GetText("text_NRUmission_title"));
    SetLabelText("Label_TitleDesc", GetText("text_NRUmission_title_desc"));
    SetLabelText("Label_BottomDesc", GetText("text_NRUmission_main_12"));
    SetLabelText("Label_ToggleDesc", GetText("text_NRUmission_main_5"));
    SetLabelText("Label_ClearCompletedDesc", GetText("text_nrumission_fin_1"));
    // A current step outside the four selects none: nothing is listed until a step is tapped.
    const int cur = _res.curstepno();
    // `curstepno` counts from 1 and `currentTap` from 0, so step 3 is stored as 2. The index has
    // to be set before the calls below, which read it through `ShownStep`.
    if (cur >= 1 && cur <= kSteps && cur <= _res.steps_size()) {
        currentTap = cur - 1;
        UpdateScrollview();
        UpdateInfoArea();
    } else {
        // With -1 `ShownStep` returns null. The switch between the two areas is made here because
        // `UpdateInfoArea` does not run on this path.
        currentTap = -1;
        SetActive("Normal", !_res.allrewarded());
        SetActive("Completed", _res.allrewarded());
    }
    DrawToggles();

    std::string box = BottomBoxText(_res);
    if (box.empty()) {
        // Ends a countdown left from an earlier `SetInfo` before a new one starts, so that two
        // routines do not write the same label.
        StopAllRoutines();
        StartRoutine(Countdown(_res.nextmissionremainmillis()));
    } else {
        SetLabelText("Label_BottomBoxDesc", box);
    }
}

void UINRUMission::DrawToggles() {
    for (int i = 0; i < kSteps; ++i) {
        const int n = i + 1;
        engine::Node* toggle = GetControl(engine::Format("Toggle ({0})", n));
        if (!toggle) continue;
        const bool exists = i < _res.steps_size();
        // The order of the test matters: `steps(i)` may be read only once `i` is known to be in
        // range. With two steps in the reply, toggles 3 and 4 are drawn as locked.
        const bool locked = !exists || _res.steps(i).lock();
        const bool on = i == currentTap;
        std::string text = GetText(engine::Format("text_NRUmission_main_{0}", n));
        UIBase::SetLabelText(toggle, "Label_ToggleDisable", text);
        UIBase::SetLabelText(toggle, "Label_ToggleEnable", text);
        // A locked toggle shows neither of the two background sprites, but it keeps one of its
        // labels.
        Show(toggle, "Sprite_ToggleDisable", !locked && !on);
        Show(toggle, "Sprite_ToggleEnable", !locked && on);
        Show(toggle, "Label_ToggleDisable", !on);
        Show(toggle, "Label_ToggleEnable", on);
        Show(toggle, "Sprite_ToggleLock", locked);
        // `OnClickToggle` does not look at the lock, so the disabled collider is what holds back
        // taps on a locked step.
        if (auto* box = toggle->GetComponent<engine::Collider>()) box->SetEnabled(!locked);
    }
}

engine::Routine UINRUMission::Countdown(int64_t remainMillis) {
    // The time left comes back as a `TimeSpan` and is turned into milliseconds again for
    // `CountdownText`. At the end the label stays at 00:00:00; no new reply is requested.
    return ExtensionProtoBuf::UpdateTime(
        static_cast<double>(remainMillis), 1.0f,
        [this](TimeSpan left) {
            SetLabelText("Label_BottomBoxDesc", CountdownText(static_cast<int64_t>(TotalSeconds(left) * 1000)));
        },
        [this] { SetLabelText("Label_BottomBoxDesc", CountdownText(0)); });
}

void UINRUMission::OnDestroy() {
    // The countdown's callbacks hold a bare `this`, so the routine has to stop before the board
    // goes away.
    StopAllRoutines();
    UIBase::OnDestroy();
}

// ---- steps and rows

void UINRUMission::OnClickToggle(engine::Node* go, bool enable) {
    if (!enable || !go) return;
    const std::string& name = go->Name();
    engine::Log::Info("UINRUMission toggle {} {}", name, enable);
    // The name must match exactly: "Toggle (3)" selects index 2. Any other name keeps the current
    // step, which is then just redrawn.
    for (int i = 0; i < kSteps; ++i)
        if (name == engine::Format("Toggle ({0})", i + 1)) currentTap = i;
    DrawToggles();
    UpdateScrollview();
    UpdateInfoArea();
}

// The pointer leads into `_res` and becomes invalid when `_res` is replaced. Null means no step is
// selected or the reply has no such step.
const Velmor::Mission::NRUMission_Step* UINRUMission::ShownStep() const {
    return currentTap >= 0 && currentTap < _res.steps_size() ? &_res.steps(currentTap) : nullptr;
}

void UINRUMission::UpdateScrollview() {
    const auto* step = ShownStep();
    // Must be renewed before `Init`, because the row callback reads `_list` by index. Without a
    // shown step it becomes empty, and the view is emptied too.
    _list = step ? Ordered(*step) : std::vector<Mission>{};
    engine::Node* view = GetControl("MissionList");
    auto* scroll = view ? view->GetComponent<VXUIScrollView>() : nullptr;
    if (!scroll) return;
    scroll->RemoveAll();
    scroll->Init(static_cast<int>(_list.size()),
                 [this](VXUIListItem* item, int index) { OnUpdateScrollviewItem(item, index); });
    scroll->ResetPosition();
}

void UINRUMission::OnUpdateScrollviewItem(VXUIListItem* item, int index) {
    if (!item || index < 0 || index >= static_cast<int>(_list.size())) return;
    engine::Node* row = item->GetNode();
    BindRow(this, row, index);
    const Mission& m = _list[index];
    UIBase::SetLabelText(row, "Label_Desc", MissionDesc(m));
    UIBase::SetLabelText(row, "Label_ShortcutText", GetText("text_nrumission_main_6"));
    UIBase::SetLabelText(row, "Label_DisableText", GetText("text_nrumission_main_8"));
    UIBase::SetLabelText(row, "Label_RewardText", GetText("text_nrumission_main_7"));
    UIBase::SetSprite(row, "Sprite_RewardItem", ItemUtil::GetSpriteName(&m.reward()));
    UIBase::SetLabelText(row, "Label_RewardCount", std::to_string(m.reward().itemqty()));
    // The flags exclude one another, so exactly one of the four buttons is visible. Unclaimed and
    // unlocked, 5 of 5 shows the reward button and 2 of 5 the shortcut. Points beyond the goal
    // still count as claimable here, whereas the bonus needs an exact match.
    const bool locked = m.lock();
    const bool rewarded = !locked && m.rewarded();
    const bool claimable = !locked && !rewarded && m.curpoint() >= m.goalpoint();
    Show(row, "Button_Lock", locked);
    Show(row, "Button_Disable", rewarded);
    Show(row, "Button_Reward", claimable);
    Show(row, "Button_Shortcut", !locked && !rewarded && !claimable);
}

void UINRUMission::UpdateInfoArea() {
    SetActive("Normal", !_res.allrewarded());
    SetActive("Completed", _res.allrewarded());
    if (_res.allrewarded()) return;
    const auto* step = ShownStep();
    if (!step) return;
    const Mission& b = step->bonusmission();
    // An unset bonus reads as protobuf's default message, whose points are both 0 and would pass
    // `BonusClaimable`. The presence check keeps the button dim in that case.
    const bool e = step->has_bonusmission() && BonusClaimable(b);
    const char* sprite = e ? "btn_yellow_big" : "btn_dim_big";
    SetSpriteName("Sprite_ClearRewardButton", sprite);
    if (engine::Node* button = GetControl("Button_ClearReward")) {
        UIBase::SetButtonSprite(button->Parent(), "Button_ClearReward", sprite);
        if (auto* box = button->GetComponent<engine::Collider>()) box->SetEnabled(e);
    }
    SetLabelText("Label_ClearRewardCount", std::to_string(b.reward().itemqty()));
    UIBase::SetLabelTint(GetNode(), "Label_ClearRewardCount", ColorHex::ToColor(e ? "8D3517" : "a1a1a1"));
    SetSpriteName("Sprite_ClearRewardIcon", ItemUtil::GetSpriteName(&b.reward()));
    SetLabelText("Label_ClearRewardDesc", YUUtils::GetTextFormat("text_nrumission_main_9", currentTap + 1));
}

// ---- clicks

void UINRUMission::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    const std::string& name = obj->Name();
    // Toggles are handled before the base class, which therefore never sees their clicks.
    if (name.rfind("Toggle (", 0) == 0) return OnClickToggle(obj, true);
    UIBase::OnClicked(obj, SlotNum);
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_ClearReward") {
        if (const auto* step = ShownStep(); step && step->has_bonusmission() && BonusClaimable(step->bonusmission()))
            OnClickReward(step->bonusmission());
        return;
    }
    // The buttons handled below belong to rows, so their slot must be a valid index into `_list`.
    // Board-wide buttons have to be dealt with above this check.
    if (SlotNum < 0 || SlotNum >= static_cast<int>(_list.size())) return;
    // A copy, because a handler may close the board or cause `_list` to be rebuilt while it still
    // uses the mission.
    const Mission m = _list[SlotNum];
    if (name == "Button_Shortcut") return OnClickShortcut(m);
    if (name == "Button_Reward") return OnClickReward(m);
    if (name == "Button_Lock" && MessagePopupManager::Exists()) {
        // The small popup: one OK and its close button.
        const auto* step = ShownStep();
        // The message names the step before the shown one: with step 3 open it is given 2.
        MessagePopupManager::instance()->PushMessage(
            YUUtils::GetTextFormat("text_nrumission_popup_1", step ? step->stepno() - 1 : 0));
    }
}

void UINRUMission::OnClickShortcut(const Mission& mission) {
    const ShortcutTarget target = ShortcutOf(mission.type());
    UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr;
    switch (target.kind) {
        case Shortcut::None: return;
        case Shortcut::Undefined: engine::Log::Error("{} is not defined", static_cast<int>(mission.type())); return;
        case Shortcut::NextStage:
        case Shortcut::LobbyButton: {
            // The lobby runs its game-start action, or acts as if its own button had been
            // tapped; a board the post-login sequence opened leads there once the sequence is over.
            const char* button = target.kind == Shortcut::NextStage ? LobbyActions::kGameStart : target.button;
            // `button` was fetched beforehand, and nothing after the close reads the board's
            // members.
            OnCloseUI();
            if (const auto& press = LobbyActions::PressButton()) press(button);
            return;
        }
        case Shortcut::QuestSpecial:
        case Shortcut::QuestSecret: {
            auto* board =
                ui ? dynamic_cast<UIQuest*>(ui->CreateUINow(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE))
                   : nullptr;
            // The tab is chosen on the new quest board before this one closes. If the quest board
            // could not be created, this one closes all the same.
            if (board)
                board->set_selectedMenu(target.kind == Shortcut::QuestSpecial ? E_QUEST_MENU_SPECIAL
                                                                              : E_QUEST_MENU_SECRET_INVENTORY);
            OnCloseUI();
            return;
        }
    }
}

void UINRUMission::OnClickReward(const Mission& mission) {
    // One claim at a time for the whole board, bonus included. The flag is released by
    // `OnRewarded` or by the unanswered handler; a path that did neither would block further
    // claims.
    if (_claiming) return;
    _claiming = true;
    Velmor::Mission::NRUMission_RewardReq req;
    req.set_missionid(mission.id());
    const int id = mission.id();
    // The unanswered handler is not given the board as its owner as the reply callback is, so it
    // carries this reference and tests it before writing the flag.
    engine::Ref<UINRUMission> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::NRUMission_RewardRes>(
        req,
        engine::Callback<const Velmor::Mission::NRUMission_RewardRes&>(
            this, [this, id](const Velmor::Mission::NRUMission_RewardRes&) { OnRewarded(id); }),
        Velmor::OnUnanswered([self](Velmor::RequestEnd) {
            // The mission stays claimable.
            if (self) self->_claiming = false;
        }));
}

Mission* UINRUMission::Held(int missionId) {
    // Searches every step, not just the shown one, since the player can switch steps while a claim
    // is under way. The result points into `_res`, so a change made through it lasts; the first
    // match wins, with a step's bonus tested before its missions.
    for (auto& step : *_res.mutable_steps()) {
        if (step.has_bonusmission() && step.bonusmission().id() == missionId) return step.mutable_bonusmission();
        for (auto& m : *step.mutable_missions())
            if (m.id() == missionId) return &m;
    }
    return nullptr;
}

void UINRUMission::OnRewarded(int missionId) {
    _claiming = false;
    // Changes `_res` and not `_list`, which `UpdateScrollview` then rebuilds: a claimed mission
    // with id 7 goes from key 7 to 30,000,007 and drops to the end. The bonus's points and
    // `allrewarded` keep the values of the opening reply.
    if (Mission* m = Held(missionId)) m->set_rewarded(true);
    UpdateInfoArea();
    UpdateScrollview();
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->PushMessage(
            YUUtils::GetTextFormat("text_hearttree_received_b", GetText("text_nrumission_title")));
    // The lobby redraws its event bar from the cached NRUMission_Push; a push in this reply
    // has redrawn it already and will again.
    if (NetworkControl* control = NetworkControl::instance())
        control->DispathObserver(Velmor::Mission::NRUMission_Push::descriptor()->full_name());
}

namespace {
// The constant exists for its initialiser, which enters both openers in the lobby's tables during
// static initialisation.
const bool kRegistered = [] {
    LobbyActions::EventButtons()["Button_NRUMission"] = [] { UINRUMission::RequestEnter(); };
    // The step sends the request and returns the template's name without waiting for the reply, so
    // the board need not exist yet at that moment.
    LobbyActions::LoginSteps()["Velmor.Mission.NRUMission_NotiPush"] = [] {
        UINRUMission::RequestEnter();
        return std::string(kTemplate);
    };
    return true;
}();
}  // namespace
