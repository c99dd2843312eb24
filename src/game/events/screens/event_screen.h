#pragma once
// The frame every event screen stands on: how it opens from its enter answer, hides and gives
// back the status bar, counts its period down, asks before a claim and shows what the claim
// granted, buys a boost with gems and counts it down, starts the current main stage and opens
// its explanation panel. What differs between the events is a row of one table (EventRow);
// a screen class names its row and fills in only its own content.
//
// A screen keeps its clicks off while one of its requests is on the way, and gets them back
// on the answer and on every end without one (an error, a duplicate, a cleared queue), so
// that no reply leaves it locked.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "game/core/date_time.h"
#include "game/events/stage_series_events.h"
#include "game/net/network_manager.h"
#include "game/net/request_context.h"
#include "game/ui/ui_base.h"

namespace Velmor::Struct {
class ItemPack;
class Period;
class Reward;
}  // namespace Velmor::Struct

// One event screen's differences from the frame.
struct EventRow {
    const char* screenClass;   // "UIEventBlockCollect"
    const char* templateName;  // "UI_EventBlockCollect"
    int eventType;             // its EventType, 0 for none
    const char* lobbyButton;   // the event bar's button that opens it; null: none
    bool (*requestEnter)();    // sends the enter request; false when nothing was sent

    // The period: counted from its remaining milliseconds on arrival, or to its end date.
    enum class PeriodForm { Remaining, EndDate };
    PeriodForm periodForm;
    const char* periodLabel;  // "Label_Period" (a few templates say "Label_Peroid")
    const char* endText;      // written into the period label once the period is over
    bool minimumStage;        // the enter answer's moreThanStageNo keeps the screen shut below it

    // The status bar while the screen is open.
    enum class StatusBar { Hidden, Untouched, HiddenLocked };
    StatusBar statusBar;
    bool openAnimation;

    // How the town comes back to the screen after a stage played from it.
    enum class Return { Custom, Typed, StartPopup, Strip, None };
    Return returnBy;
    // The stage its play button starts.
    enum class PlayStage { Current, LowerOfLastAndCurrent, CurrentBelowLast };
    PlayStage playStage;
    bool skipQuest;  // a running town quest is skipped and an open start popup closed

    // Its play button once the period is over: dimmed and off, hidden, or left as it is.
    enum class PlayGate { Dimmed, HiddenAfterEnd, None };
    PlayGate playGate;
    // The play label's tint while the button is on (null: the frame's brown).
    const char* playText = nullptr;

    // Claims: the confirmation, the message when the balance is short, the reward popup's title.
    const char* claimConfirm = nullptr;
    const char* claimShort = nullptr;
    const char* claimTitle = nullptr;
    bool claimLocks = false;  // the screen ignores clicks from the claim's sending to its refresh

    // The gem boost: the confirmation and the message once bought; null: no boost.
    const char* boostConfirm = nullptr;
    const char* boostDone = nullptr;
    // While a boost runs: the text, and the label of its time left (null: on a line of its own
    // under the text); the text once none runs (null: empty). The time shows total hours, or
    // only the hours of the day for `boostHoursOfDay`.
    const char* boostRunText = nullptr;
    const char* boostTimeLabel = nullptr;
    const char* boostIdleText = nullptr;
    bool boostHoursOfDay = false;
    // The claim's confirmation takes the cost first ({0} cost, {1} item, {2} quantity).
    bool claimCostFirst = false;
    // The claim's confirmation offers cancel beside OK (which only closes it) instead of the
    // small window's OK and close button.
    bool claimAsksCancel = false;
    // The boost's confirmation offers cancel beside OK instead of the small window's OK and
    // close button; either way its cancel hides the status bar again.
    bool boostAsksCancel = false;

    // The event's stage series, for the screens of an event with stages of its own.
    const StageSeriesEvent* series = nullptr;
    // The main stage's ready answer opens the start popup on OK and nothing else: an open start
    // popup stays until then, and every refusal (all stages cleared included) is dropped.
    bool readyOkOnly = false;
};

// The row of any screen of the frame, the stage-series screens' included.
const EventRow* FindEventRow(std::string_view screenClass);

// Registers a stage-series screen when its library loads: its frame row, made from its row of
// kStageSeriesEvents (or the hub's), its lobby button and, unless `returns` is off, the town's
// return after one of its stages. `claimTitle` titles its reward popups. Assigns over an entry
// registered earlier (the lobby's stand-in).
bool RegisterSeriesScreen(const char* screenClass, bool (*requestEnter)(), const char* claimTitle, bool returns = true);
// The hub and any screen that is no series of its own: the row is given whole.
bool RegisterFrameScreen(const EventRow& row);

class EventScreen : public UIBase {
public:
    static void Describe(engine::Type<EventScreen>& type);

    // The row of this screen's class.
    virtual const EventRow& Row() const = 0;

    void Start() override;
    void OnDestroy() override;
    bool KeepsCommonUIOnTop() const override { return _statusOnTop; }

    // Opens the screen named by `row` on the popup layer, as the frame opens every screen; for
    // a row with a minimum stage, a player below `moreThanStageNo` is told so and nothing opens.
    static EventScreen* Create(const EventRow& row, int moreThanStageNo = 0);

    // ---- the period --------------------------------------------------------------------------
    // Counts the period down into the row's label, once a second; the end text at once when
    // nothing is left. Stops an earlier count first.
    void StartPeriod(const Velmor::Struct::Period& period);
    bool PeriodOver() const { return _periodOver; }
    // Runs once when a running count reaches its end while the screen stands (not when the
    // period arrives already over).
    virtual void OnPeriodEnded() {}
    // The label's text for what remains: days, hours and minutes.
    static std::string PeriodText(int64_t remainMillis);

    // ---- claims --------------------------------------------------------------------------------
    // Asks with the row's confirmation ({0} item, {1} quantity, {2} cost, or the cost first for
    // `claimCostFirst`); on confirm, a short balance shows the row's message, else `send` runs.
    void ConfirmClaim(const Velmor::Struct::ItemPack& item, int cost, int64_t balance, std::function<void()> send);
    // The claim's question in the row's order of item, quantity and cost.
    static std::string ClaimQuestion(const EventRow& row, const std::string& itemName, int quantity, int cost);
    // The reward popup with the row's title and "you received" message; `closed` runs once it
    // is gone, only while this screen still stands.
    void ShowReward(const Velmor::Struct::ItemPack* pack, std::function<void()> closed);
    void ShowReward(const Velmor::Struct::Reward* reward, std::function<void()> closed);

    // ---- the gem boost -------------------------------------------------------------------------
    // Checks the gems against `cost` and, with the status bar shown above the screen, either
    // offers the gem shop or asks the row's confirmation, then `send` runs.
    void BuyBoost(int cost, std::function<void()> send);
    // Once a boost is bought: the row's message, then `refresh`.
    void BoostBought(std::function<void()> refresh);
    // Counts a running boost down in "Label_UsingBooster"; the purchase button comes back when
    // it ends (at once for 0 or less). Stops an earlier count first.
    void UpdateBooster(int64_t boostRemainMillis);

    // ---- the stage and the panel ---------------------------------------------------------------
    // Starts the row's main stage from the screen (`stageNo`, else the row's choice);
    // `startStrip` adds the event's part to the start popup once it is open.
    void PlayMainStage(std::function<void()> startStrip, std::optional<int> stageNo = std::nullopt);
    void PlayAnimateInfoPopup(bool isOpen);
    bool isInfoPopupOpen = false;

    // ---- clicks while a request is out -----------------------------------------------------------
    void Lock() { m_bClickable = false; }
    void Unlock() { m_bClickable = true; }
    // An unanswered callback that gives the clicks back, bound to this screen.
    Velmor::OnUnanswered UnlockOnUnanswered();

    // ---- the game's input locks, kept in a ledger ------------------------------------------------
    // A lock the screen takes of the game's input (the packet, UI or normal kind, each released
    // as the kind it was taken) is written down, so that the destroy hook gives back what a
    // routine or a request still held when the screen went.
    enum class InputLock { Packet, UI, Normal };
    void HoldInput(InputLock kind);
    void ReleaseInput(InputLock kind);
    bool Holds(InputLock kind) const;

    // ---- a stage of the series -------------------------------------------------------------------
    // Readies `stageNo` of the row's series from this screen: the selected mode,
    // the ready request, the row's sound and result reading; `isFree` as the screen knows it
    // (none: the reply's). Clicks stay off until any end of the request. `done` gets the result
    // (StageFlow::kUnanswered without an answer) while the screen stands.
    void RequestSeriesReady(int stageNo, std::optional<bool> isFree, std::function<void(int)> done = {});
    // The lobby's music, as the town plays it.
    static void PlayLobbyMusic();

    // Play and boost buttons' looks, shared by the screens; the play button as the row's gate
    // has it for a period running or over.
    void SetPlayButton(bool enabled);
    void ApplyPlayGate(bool running);
    void SetPurchaseButton(bool enabled);

protected:
    // Follows every switch of the purchase button, the boost's own end included.
    virtual void OnPurchaseButton(bool /*enabled*/) {}
    // The screen's own clicks, after the frame's ("Button_Info", "Button_FullTouch").
    bool HandleFrameClick(engine::Node* obj);
    // Makes `count` rows of a list from its first row, once: the copies stand beside it under
    // its parent, named by `copyName` ("Reward ({0})") from 2 on, and each row's `button` reports
    // to OnClicked with the row's index as its slot. Returns the parent, or null without the first row.
    engine::Node* MakeListRows(const std::string& firstRow, std::string_view copyName, int count, const char* button);
    // The button reports to OnClicked with `slot`.
    void BindRowButton(engine::Node* button, int slot);

    // Claims the series' bonus with `BonusReq`, clicks off until any end of each request: the
    // answer runs `claimed` and shows its reward; once the popup is gone the screen is entered
    // again with `EnterReq` and `refilled` gets the new state.
    template <class BonusReq, class BonusRes, class EnterReq, class EnterRes>
    void ClaimSeriesBonus(std::function<void()> claimed, std::function<void(const EnterRes&)> refilled) {
        engine::Ref<EventScreen> self(this);
        auto granted = [self, claimed = std::move(claimed), refilled = std::move(refilled)](const BonusRes& res) {
            self->Unlock();
            claimed();
            auto reward = std::make_shared<BonusRes>(res);
            self->ShowReward(&reward->reward(), [self, reward, refilled] {
                if (self) self->template Reenter<EnterReq, EnterRes>(refilled);
            });
        };
        Lock();
        Velmor::NetworkManager::Instance().Request<BonusRes>(
            BonusReq{}, typename Velmor::Response<BonusRes>::Dispatch(this, granted), UnlockOnUnanswered());
    }
    // Sends `EnterReq` again, clicks off (unless not `locks`) until any end of it; `shown`
    // gets the answer.
    template <class EnterReq, class EnterRes>
    void Reenter(std::function<void(const EnterRes&)> shown, bool locks = true) {
        if (locks) Lock();
        Velmor::NetworkManager::Instance().Request<EnterRes>(
            EnterReq{},
            typename Velmor::Response<EnterRes>::Dispatch(this,
                                                          [this, shown](const EnterRes& res) {
                                                              Unlock();
                                                              shown(res);
                                                          }),
            UnlockOnUnanswered());
    }

    // Claims `product` of an exchange list with `RewardReq` once the row's confirmation, asked
    // against `balance`, is given; for a row whose claims lock, clicks stay off until any end of
    // the request. The answer shows the product's reward; once its popup is gone the screen is
    // entered again with `EnterReq`, clicks off as for the claim, and `refilled` gets the answer.
    template <class RewardReq, class RewardRes, class EnterReq, class EnterRes, class Product>
    void ClaimProduct(const Product& product, int64_t balance, std::function<void(const EnterRes&)> refilled) {
        engine::Ref<EventScreen> self(this);
        ConfirmClaim(product.itempack(), product.cost(), balance,
                     [self, productId = product.productid(), refilled = std::move(refilled)] {
                         if (!self) return;
                         if (self->Row().claimLocks) self->Lock();
                         RewardReq req;
                         req.set_rewardproductid(productId);
                         auto granted = [self, refilled](const RewardRes& res) {
                             self->Unlock();
                             auto reward = std::make_shared<RewardRes>(res);
                             self->ShowReward(&reward->reward().itempack(), [self, reward, refilled] {
                                 if (self) self->template Reenter<EnterReq, EnterRes>(refilled, self->Row().claimLocks);
                             });
                         };
                         Velmor::NetworkManager::Instance().Request<RewardRes>(
                             req, typename Velmor::Response<RewardRes>::Dispatch(self.Get(), granted),
                             self->UnlockOnUnanswered());
                     });
    }

private:
    engine::Routine CountPeriod(DateTime end);
    engine::Routine CountBoost(int64_t endMillis);
    void ShowBoost(bool running, int64_t leftMillis);
    void ShowStatusOver(bool clickable);
    void HideStatus();
    void OpenReward(std::function<void(class UIRewardPopup*)> fill, std::function<void()> closed);

    uint8_t _heldLocks = 0;  // a bit per InputLock
    std::shared_ptr<engine::RoutineHandle> _periodRoutine;
    std::shared_ptr<engine::RoutineHandle> _timer;  // the boost countdown
    bool _periodOver = false;
    bool _statusOnTop = false;
};
