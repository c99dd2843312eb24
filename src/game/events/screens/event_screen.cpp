/*
 * Carries the behaviour that event screens share, with each screen's differences read from its
 * EventRow through Row(). Create opens the screen, Start hides the status bar and starts a series'
 * music, and OnDestroy gives back input, bar and lobby music. In between, the screen hands its
 * server data to StartPeriod and UpdateBooster, which run one-second countdown routines, and
 * passes its claims and purchases in as callbacks that run once the player has confirmed. The held
 * input locks and the two routine handles are the state that has to be undone or replaced, so they
 * are changed through the methods here.
 */
#include "game/events/screens/event_screen.h"

#include <algorithm>
#include <utility>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/josa.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_period.h"
#include "game/quest/quest_utils.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

constexpr int64_t kMillisPerSecond = 1000;
constexpr int64_t kMillisPerMinute = 60 * kMillisPerSecond;
constexpr int64_t kMillisPerHour = 60 * kMillisPerMinute;
// The pause between label updates in both countdowns; the time left is read from a clock at each
// step, so a late step does not add up to a drift.
constexpr float kTickSeconds = 1;

// The buttons' looks when on and off: the game's named colours for live and dimmed buttons.
const engine::Color kPlayText = ColorHex::brownText();
const engine::Color kOffText = ColorHex::grayText();
const engine::Color kBlueStroke = ColorHex::blueStroke();
const engine::Color kGreyStroke = ColorHex::grayStroke();
const engine::Color kWhite = UIBase::GetColorFromString("FFFFFF");

// Drops the part of a second and pads to two digits: 93,784,000 ms gives "26:03:04", or "02:03:04"
// with hoursOfDay, which leaves whole days out.
std::string HoursMinutesSeconds(int64_t millis, bool hoursOfDay) {
    // CountBoost reads the clock once for its loop test and again for the time left, so the value
    // can fall just below zero.
    millis = std::max<int64_t>(0, millis);
    int64_t hours = millis / kMillisPerHour;
    if (hoursOfDay) hours %= 24;
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", hours, millis % kMillisPerHour / kMillisPerMinute,
                          millis % kMillisPerMinute / kMillisPerSecond);
}

}  // namespace

void EventScreen::Describe(engine::Type<EventScreen>& type) { type.Base<UIBase>(); }

// Returns null when there is no UIManager, when the player is refused for the stage limit, or when
// the template's screen is not an EventScreen, so callers check the result.
EventScreen* EventScreen::Create(const EventRow& row, int moreThanStageNo) {
    if (!UIManager::Exists()) return nullptr;
    auto* user = UserDataManager::instance();
    // The limit itself is enough: with moreThanStageNo 20, a player on stage 19 gets the message
    // and one on stage 20 gets in. Without user data the limit is not applied.
    if (row.minimumStage && user && user->m_nCurStage < moreThanStageNo) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetTextFormat("text_stagelimit_1", moreThanStageNo));
        return nullptr;
    }
    return dynamic_cast<EventScreen*>(UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, row.templateName,
                                                                         E_UI_CREATE_MODE_ADDITIVE, row.openAnimation));
}

// ---- the status bar --------------------------------------------------------------------------

void EventScreen::Start() {
    UIBase::Start();
    // The second argument says whether the bar is clickable, and is false for HiddenLocked alone.
    // An Untouched row skips this and its counterpart in OnDestroy, so the two conditions must
    // stay the same.
    if (Row().statusBar != EventRow::StatusBar::Untouched && UIManager::Exists())
        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide,
                                                Row().statusBar != EventRow::StatusBar::HiddenLocked);
    if (const StageSeriesEvent* series = Row().series; series && series->music) Sound::Music(series->music, true);
}

void EventScreen::OnDestroy() {
    UIBase::OnDestroy();
    // What a routine or a request still held when the screen went comes back now.
    for (InputLock kind : {InputLock::Packet, InputLock::UI, InputLock::Normal}) ReleaseInput(kind);
    if (Row().statusBar != EventRow::StatusBar::Untouched && UIManager::Exists())
        UIManager::instance()->SetCommonUIState(UIManager::kCommonShow, true);
    // Leaving for one of the event's own stages (the scene moving to it) keeps the music the
    // stage start chose. Closed in the town, the screen gives the town its music back, also
    // when the town reopened it after such a stage (the event is remembered until it closes).
    if (const StageSeriesEvent* series = Row().series; series && series->restoreLobby) {
        // Both have to hold for the stage's music to stay: the scene is moving, and the remembered
        // event is this series' own. With no VXCommon the lobby music plays.
        const VXCommon* root = VXCommon::Existing();
        const bool toOwnStage = root && root->IsMoving() &&
                                static_cast<int>(EventStateManager::instance().eventType()) == series->eventType;
        if (!toOwnStage) PlayLobbyMusic();
    }
}

void EventScreen::PlayLobbyMusic() { Sound::Music(Sound::TownMusic(), true); }

// ---- the input ledger ------------------------------------------------------------------------

namespace {
// One bit per kind, so a kind of value 2 gives 4. The result is a single byte, which means the
// enum's values must stay below 8.
uint8_t LockBit(EventScreen::InputLock kind) { return static_cast<uint8_t>(1u << static_cast<unsigned>(kind)); }

// Without a VXCommon the switch is skipped, while the caller's bit in the ledger still changes.
void SetGameInput(EventScreen::InputLock kind, bool enable) {
    VXCommon* root = VXCommon::Existing();
    if (!root) return;
    switch (kind) {
        case EventScreen::InputLock::Packet: root->SetPacketInputEnable(enable); break;
        case EventScreen::InputLock::UI: root->SetUIInputEnable(enable); break;
        case EventScreen::InputLock::Normal: root->SetInputEnable(enable); break;
    }
}
}  // namespace

// The ledger records whether a kind is held and not how often: after two holds, one ReleaseInput
// clears it.
void EventScreen::HoldInput(InputLock kind) {
    _heldLocks |= LockBit(kind);
    SetGameInput(kind, false);
}

void EventScreen::ReleaseInput(InputLock kind) {
    // A kind this screen does not hold is left alone, so input that something else switched off is
    // not switched on from here. That is also why OnDestroy can simply run through the kinds.
    if (!Holds(kind)) return;
    _heldLocks &= static_cast<uint8_t>(~LockBit(kind));
    SetGameInput(kind, true);
}

bool EventScreen::Holds(InputLock kind) const { return (_heldLocks & LockBit(kind)) != 0; }

// ---- a stage of the series ---------------------------------------------------------------------

void EventScreen::RequestSeriesReady(int stageNo, std::optional<bool> isFree, std::function<void(int)> done) {
    const StageSeriesEvent* series = Row().series;
    // A screen without a series sends nothing, and done is not called.
    if (!series) return;
    StageFlow::SetSelectMode(series->stageType);
    const bool anyResult = series->readyResult == StageSeriesEvent::ReadyResult::NotRead;
    // A std::string must not be built from a null pointer, so a series without a sound passes an
    // empty one.
    const std::string sound = series->readySound ? series->readySound : "";
    // Input is locked before the request goes out and released first thing in the callback, ahead
    // of the alert and of done.
    Lock();
    const auto resetAlert = series->readyResult == StageSeriesEvent::ReadyResult::ResetAlert;
    StageFlow::RequestReadyFromScreen(
        series->stageType, stageNo, isFree, sound, anyResult,
        engine::Callback<int>(this, [this, resetAlert, done = std::move(done)](int result) {
            Unlock();
            // Any refusal with an answer means the day has turned: the screen's stages are stale.
            if (resetAlert && result != StageFlow::kReadyOk && result != StageFlow::kUnanswered) {
                engine::Ref<EventScreen> self(this);
                MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_reset_alert"),
                                                            UIAction([self] {
                                                                if (self) self->OnCloseUI();
                                                            }));
            }
            // Runs for refusals as well, also after the reset alert was raised, so done must look
            // at the result before going on.
            if (done) done(result);
        }));
}

// BuyBoost shows the bar clickable on the way to the gem shop, and not clickable behind the
// purchase question. HideStatus is the counterpart.
void EventScreen::ShowStatusOver(bool clickable) {
    _statusOnTop = true;
    if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(UIManager::kCommonShow, clickable);
}

void EventScreen::HideStatus() {
    _statusOnTop = false;
    if (UIManager::Exists()) UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, true);
}

// ---- the period ------------------------------------------------------------------------------

std::string EventScreen::PeriodText(int64_t remainMillis) { return EventPeriod::Text(remainMillis); }

void EventScreen::StartPeriod(const Velmor::Struct::Period& period) {
    // The old routine has to stop first, or two countdowns with different ends would write to the
    // same label.
    if (_periodRoutine) StopRoutine(*_periodRoutine);
    _periodRoutine.reset();
    _periodOver = period.remainmills() < 1;
    // A period with less than one millisecond left is over on arrival: the end text is set, no
    // routine starts, and OnPeriodEnded is not called.
    if (_periodOver) {
        SetLabelText(Row().periodLabel, YUUtils::GetText(Row().endText));
        return;
    }
    // The remaining form counts from arrival; the end-date form to the end on the game clock.
    DateTime end = Row().periodForm == EventRow::PeriodForm::Remaining
                       ? TimeManager::KrNow() + TimeSpan(period.remainmills())
                       : DateTimeFromEpochMillis(period.endepochmills()) + kKoreaOffset;
    // Either form yields an end in the terms of KrNow, which CountPeriod compares it with. With
    // 90,000 ms left at 12:00:00 the remaining form ends at 12:01:30; the end-date form adds
    // kKoreaOffset to bring the epoch time onto that clock.
    _periodRoutine = std::make_shared<engine::RoutineHandle>(StartRoutine(CountPeriod(end)));
}

engine::Routine EventScreen::CountPeriod(DateTime end) {
    while (TimeManager::KrNow() < end) {
        SetLabelText(Row().periodLabel, PeriodText((end - TimeManager::KrNow()).count()));
        co_await engine::Seconds(kTickSeconds);
    }
    // Only the label changes, unless the screen asks for more: the server refuses what is late.
    _periodOver = true;
    // _periodOver is set before the hook runs, so an override of OnPeriodEnded already sees the
    // period as over.
    SetLabelText(Row().periodLabel, YUUtils::GetText(Row().endText));
    OnPeriodEnded();
}

// ---- claims ----------------------------------------------------------------------------------

void EventScreen::ConfirmClaim(const Velmor::Struct::ItemPack& item, int cost, int64_t balance,
                               std::function<void()> send) {
    std::string text = ClaimQuestion(Row(), ItemUtil::GetItemName(&item), item.itemqty(), cost);
    // Copied into a string for the confirm action, which runs later. A row used for claims
    // therefore needs claimShort as well as claimConfirm.
    std::string shortKey = Row().claimShort;
    engine::Ref<EventScreen> self(this);
    UIAction confirm(this, [self, cost, balance, shortKey, send = std::move(send)] {
        if (!self) return;
        // The cost is checked on confirming, against the balance handed in when the question was
        // opened. With cost 30 and balance 20 the question still appears, and confirming shows the
        // short message without calling send; a balance of 30 is enough.
        if (balance < cost) return MessagePopupManager::instance()->MessageBox(YUUtils::GetText(shortKey));
        send();
    });
    // Both ways ask the same question with the same confirm action; claimAsksCancel adds a cancel
    // action that does nothing.
    if (Row().claimAsksCancel)
        MessagePopupManager::instance()->MessageBox(text, std::move(confirm), UIAction([] {}));
    else
        MessagePopupManager::instance()->PushMessage(text, std::move(confirm));
}

std::string EventScreen::ClaimQuestion(const EventRow& row, const std::string& itemName, int quantity, int cost) {
    // The order must match the placeholders of the row's text: 5 hearts for 30 are passed as 30,
    // heart, 5 with claimCostFirst and as heart, 5, 30 without it.
    if (row.claimCostFirst) return YUUtils::GetTextFormat(row.claimConfirm, cost, itemName, quantity);
    return YUUtils::GetTextFormat(row.claimConfirm, itemName, quantity, cost);
}

// Opens the reward popup, has fill put the contents in before returning, and leaves closed for
// when the popup goes.
void EventScreen::OpenReward(std::function<void(UIRewardPopup*)> fill, std::function<void()> closed) {
    auto* popup = dynamic_cast<UIRewardPopup*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RewardPopup", E_UI_CREATE_MODE_ADDITIVE, true));
    // Without a popup nothing would ever close, so closed runs at once and the caller's refresh is
    // not lost; fill is skipped.
    if (!popup) {
        if (closed) closed();
        return;
    }
    fill(popup);
    // The popup may outlive the screen (a scene change takes both): the refresh is skipped then.
    engine::Ref<EventScreen> self(this);
    popup->SetOnClose([self, closed = std::move(closed)] {
        if (self && closed) closed();
    });
}

// A null pack gives an empty name, and the popup still opens. The fill lambda runs inside
// OpenReward, before this returns, so the lambda itself needs the pointer no longer than this
// call.
void EventScreen::ShowReward(const Velmor::Struct::ItemPack* pack, std::function<void()> closed) {
    std::string name = pack ? ItemUtil::GetItemName(pack) : std::string();
    std::string title = YUUtils::GetText(Row().claimTitle);
    OpenReward(
        [pack, name, title](UIRewardPopup* popup) {
            popup->SetReward(pack);
            popup->SetMessage(title, YUUtils::GetTextFormat("text_event_reward_2", name));
        },
        std::move(closed));
}

void EventScreen::ShowReward(const Velmor::Struct::Reward* reward, std::function<void()> closed) {
    std::string name = reward ? ItemUtil::GetItemName(reward) : std::string();
    std::string title = YUUtils::GetText(Row().claimTitle);
    OpenReward(
        [reward, name, title](UIRewardPopup* popup) {
            popup->SetReward(reward);
            popup->SetMessage(title, YUUtils::GetTextFormat("text_event_reward_2", name));
        },
        std::move(closed));
}

// ---- the gem boost -----------------------------------------------------------------------------

void EventScreen::BuyBoost(int cost, std::function<void()> send) {
    auto* user = UserDataManager::instance();
    // Without user data the player counts as having no gems, which sends a purchase with a cost to
    // the shop question.
    int64_t gems = user ? user->GetGemCount() : 0;
    engine::Ref<EventScreen> self(this);
    // Shared by the ways out of the purchase, so that the status bar shown below is hidden again
    // whichever the player takes.
    auto hide = [self] {
        if (self) self->HideStatus();
    };
    if (gems < cost) {
        // Too few gems: the way to the gem shop, with the status bar over the screen.
        ShowStatusOver(true);
        MessagePopupManager::instance()->MessageBox(
            YUUtils::GetText("TEXT_HEARTSHOP_9"),
            UIAction(this,
                     [self, hide] {
                         if (!self) return;
                         // The bar stays up on the way to the shop: hide is handed on to the shop
                         // call here, while declining the question runs it directly.
                         UIManager::instance()->OnPopupJewelShop(UIAction(self.Get(), hide));
                     }),
            UIAction(this, hide));
        return;
    }
    ShowStatusOver(false);
    // The bar is hidden before the request is sent. send is called without a check, so it must not
    // be empty.
    UIAction confirm(this, [hide, send = std::move(send)] {
        hide();
        send();
    });
    auto* popups = MessagePopupManager::instance();
    if (Row().boostAsksCancel)
        popups->MessageBox(YUUtils::GetText(Row().boostConfirm), std::move(confirm), UIAction(this, hide));
    else
        popups->PushMessage(YUUtils::GetText(Row().boostConfirm), std::move(confirm), UIAction(this, hide));
}

// The refresh waits for the player to answer the message, and it is called without a check, so it
// must not be empty.
void EventScreen::BoostBought(std::function<void()> refresh) {
    MessagePopupManager::instance()->MessageBox(YUUtils::GetText(Row().boostDone),
                                                UIAction(this, [refresh = std::move(refresh)] { refresh(); }));
}

void EventScreen::UpdateBooster(int64_t boostRemainMillis) {
    // A second call, as after a purchase, replaces the running countdown; otherwise the old one
    // would keep writing and put the button back on sale at its own end.
    if (_timer) StopRoutine(*_timer);
    _timer.reset();
    if (engine::Node* price = GetControl("PriceItemRoot")) price->SetLocalPosition(engine::Vec3(0, 0, 0));
    if (boostRemainMillis <= 0) {
        ShowBoost(false, 0);
        return;
    }
    // Buying is off while a boost runs; ShowBoost(false, 0) turns it on again when CountBoost is
    // through.
    SetPurchaseButton(false);
    // The remaining time is turned into a fixed end once, and the routine works from that end.
    _timer = std::make_shared<engine::RoutineHandle>(
        StartRoutine(CountBoost(EpochMillis(DeviceUtcNow()) + boostRemainMillis)));
}

void EventScreen::ShowBoost(bool running, int64_t leftMillis) {
    const EventRow& row = Row();
    if (!running) {
        // The boost is on sale again once it has run out, also after the event's end: the
        // server refuses what comes too late. A screen opened after the end switches the
        // button off itself.
        SetPurchaseButton(true);
        SetLabelText("Label_UsingBooster", row.boostIdleText ? YUUtils::GetText(row.boostIdleText) : std::string());
        if (row.boostTimeLabel) SetLabelText(row.boostTimeLabel, std::string());
        return;
    }
    std::string text = row.boostRunText ? YUUtils::GetText(row.boostRunText) : std::string();
    std::string left = HoursMinutesSeconds(leftMillis, row.boostHoursOfDay);
    // The row decides the layout: with boostTimeLabel the text and the time get a label each;
    // without it they share one on two lines, so 3,725,000 ms puts "01:02:05" under the text.
    if (row.boostTimeLabel) {
        SetLabelText("Label_UsingBooster", text);
        SetLabelText(row.boostTimeLabel, left);
    } else {
        SetLabelText("Label_UsingBooster", text + "\n" + left);
    }
}

engine::Routine EventScreen::CountBoost(int64_t endMillis) {
    // The boost's end is on the device's own clock, as the purchase was.
    while (EpochMillis(DeviceUtcNow()) < endMillis) {
        SetActive("EnableAni", true);
        ShowBoost(true, endMillis - EpochMillis(DeviceUtcNow()));
        co_await engine::Seconds(kTickSeconds);
    }
    SetActive("EnableAni", false);
    ShowBoost(false, 0);
}

void EventScreen::SetPurchaseButton(bool enabled) {
    SetColliderEnabled("Button_Purchase", enabled);
    SetSpriteName("Button_Sprite_Purchase", enabled ? "btn_blue_small" : "btn_dim_small");
    SetLabelColor(GetNode(), "Label_Purchase_Price", kWhite, enabled ? kBlueStroke : kGreyStroke);
    // The hook comes last, so a screen's override can change what was set just above.
    OnPurchaseButton(enabled);
}

void EventScreen::SetPlayButton(bool enabled) {
    SetColliderEnabled("Button_Play", enabled);
    SetSpriteName("Button_Sprite_Play", enabled ? "btn_yellow_big" : "btn_dim_big");
    // A row's own colour, such as "8D3517", counts for the live button; without one it is
    // kPlayText. The dimmed button is grey in either case.
    const char* tint = Row().playText;
    SetLabelTint(GetNode(), "Label_Play", enabled ? (tint ? GetColorFromString(tint) : kPlayText) : kOffText);
}

// Dimmed keeps the button in view but greyed and without its collider, HiddenAfterEnd takes it off
// the screen, and None changes nothing even when running is false.
void EventScreen::ApplyPlayGate(bool running) {
    switch (Row().playGate) {
        case EventRow::PlayGate::Dimmed: SetPlayButton(running); break;
        case EventRow::PlayGate::HiddenAfterEnd: SetActive("Button_Play", running); break;
        case EventRow::PlayGate::None: break;
    }
}

// ---- the stage and the panel -------------------------------------------------------------------

void EventScreen::PlayMainStage(std::function<void()> startStrip, std::optional<int> stageNo) {
    auto* user = UserDataManager::instance();
    if (!user) return;
    if (VXCommon* root = VXCommon::Existing()) root->setSelectMode(ZELT_StageType::NORMAL_STAGE);
    if (Row().skipQuest) {
        if (QuestUtils* quests = QuestUtils::instance()) quests->OnSkipQuestAll();
        if (UIGameStart::instance) UIGameStart::instance->OnCloseUINow();
    }
    // With last stage 100 and current stage 101, Current asks for 101, and the other two choices
    // ask for 100. LowerOfLastAndCurrent takes the smaller number; CurrentBelowLast steps back by
    // one when the current stage is past the last.
    int stage = user->m_nCurStage;
    if (Row().playStage == EventRow::PlayStage::LowerOfLastAndCurrent)
        stage = std::min(user->GetLastStage(), user->m_nCurStage);
    else if (Row().playStage == EventRow::PlayStage::CurrentBelowLast && stage > user->GetLastStage())
        stage -= 1;
    // A stage named by the caller overrides the row's rule.
    if (stageNo) stage = *stageNo;
    // From here each way out has to unlock: the answer and the unanswered case of SendReadyMain
    // below, or the callback of RequestReadyMain.
    Lock();
    // Here the screen handles the answer itself and opens the start popup just for OK; with
    // another result it unlocks and stays as it was.
    if (Row().readyOkOnly) {
        engine::Ref<EventScreen> self(this);
        StageFlow::SendReadyMain(
            stage, 0,
            [self, startStrip](const Velmor::Game::ReadyMainStageRes& res) {
                if (!self) return;
                self->Unlock();
                if (res.result() != Velmor::Game::ReadyMainStageRes::OK) return;
                // The stage selected is the one in the answer, not the one asked for, and it is
                // set before the start popup is created.
                if (auto* player = UserDataManager::instance()) {
                    player->SetSelectStage(res.stageno());
                    player->SetGameStartTime();
                }
                Sound::Play("sfx_004");
                UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE);
                if (UIGameStart::instance && startStrip) startStrip();
            },
            [self] {
                if (self) self->Unlock();
            });
        return;
    }
    StageFlow::RequestReadyMain(stage, 0,
                                engine::Callback<int>(this, [this, startStrip = std::move(startStrip)](int result) {
                                    Unlock();
                                    if (result == StageFlow::kReadyOk && UIGameStart::instance && startStrip)
                                        startStrip();
                                }));
}

void EventScreen::PlayAnimateInfoPopup(bool isOpen) {
    isInfoPopupOpen = isOpen;
    if (engine::Node* info = GetControl("Popup_Info")) {
        // The node must be active for the closing clip to show as well. If there is no player or
        // the clip does not play, SetActive puts the popup straight into its final state.
        info->SetActive(true);
        auto* clips = info->GetComponent<engine::ClipPlayer>();
        if (!clips || !clips->Play(isOpen ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose"))
            info->SetActive(isOpen);
    }
    // While the popup is open the full-screen button is there to close it and the info button
    // takes no taps, so it cannot be opened twice.
    SetActive("Button_FullTouch", isOpen);
    SetColliderEnabled("Button_Info", !isOpen);
    Sound::Play(isOpen ? "sfx_001" : "sfx_002");
}

// True means the click was the frame's own and the screen's OnClicked has nothing left to do;
// Button_FullTouch counts as handled even with the popup closed. obj must not be null.
bool EventScreen::HandleFrameClick(engine::Node* obj) {
    const std::string& name = obj->Name();
    if (name == "Button_Info") {
        PlayAnimateInfoPopup(true);
        return true;
    }
    if (name == "Button_FullTouch") {
        if (isInfoPopupOpen) PlayAnimateInfoPopup(false);
        return true;
    }
    return false;
}

engine::Node* EventScreen::MakeListRows(const std::string& firstRow, std::string_view copyName, int count,
                                        const char* button) {
    engine::Node* first = GetControl(firstRow);
    engine::Node* parent = first ? first->Parent() : nullptr;
    if (!parent) return nullptr;
    // Enough children means an earlier call made the copies, and just the binding below is
    // renewed. The loop counts on firstRow being the parent's one child: a count of 5 then adds
    // copies 2 to 5.
    if (parent->ChildCount() < static_cast<size_t>(count)) {
        for (int n = 2; n <= count; ++n) {
            engine::Node* copy = engine::Instantiate(*first, parent);
            copy->SetName(engine::Format(copyName, n));
            // Entered among the controls so that GetControl finds the copies by name, like nodes
            // of the template.
            m_Controls.emplace(copy->Name(), engine::Ref<engine::Node>(copy));
        }
    }
    // Each row's button carries its index.
    for (int i = 0; i < count && i < static_cast<int>(parent->ChildCount()); ++i)
        BindRowButton(parent->Children()[static_cast<size_t>(i)]->FindDeep(button, true), i);
    return parent;
}

// Leads a button's click to the screen's OnClicked with the given slot, counted from 0 in
// MakeListRows. A null node, or one without a UIButton, is passed over, so a row lacking the
// button does no harm.
void EventScreen::BindRowButton(engine::Node* node, int slot) {
    auto* clicked = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (!clicked) return;
    // An existing relay is reused, so binding a row again changes its slot without adding a second
    // component.
    auto* relay = node->GetComponent<UIButtonBase>();
    if (!relay) relay = node->AddComponent<UIButtonBase>();
    relay->Manager = engine::Ref<engine::Node>(GetNode());
    relay->SlotNumber = slot;
    engine::Ref<UIBase> self(this);
    relay->onClicked = [self](engine::Node* obj, int s) {
        if (UIBase* screen = self.Get()) screen->OnClicked(obj, s);
    };
    // Binding again replaces the earlier binding.
    relay->Listen(*clicked);
}

// For requests sent after Lock: whatever the reason the answer did not come, the reason is ignored
// and input is released, which would otherwise stay off.
Velmor::OnUnanswered EventScreen::UnlockOnUnanswered() {
    return Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { Unlock(); });
}
