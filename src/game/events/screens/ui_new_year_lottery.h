#pragma once
// The new-year lottery: clearing main and star stages earns lottery points, and this screen
// spends them on draws of three lotteries, bronze, silver and gold, each with its price in
// points, its purchase limit and the rewards it may give. The server draws; the screen shows
// the reward in its own popup. The town does not reopen it after a stage.
//
// The class-wide state the stage screens read (whether the running stage takes part, the
// points it gives) is NewYearLotteryStage's; the balance shown last stays here.

#include <string>
#include <vector>

#include "content/Event.pb.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/screens/event_screen.h"

class UINewYearLottery : public EventScreen, public NewYearLotteryStage {
public:
    static void Describe(engine::Type<UINewYearLottery>& type);
    const EventRow& Row() const override;

    using Lottery = Velmor::Event::NewYearLotteryEvent::Lottery;
    static constexpr int kRewardCells = 6;

    // The open screen, from its start until it is destroyed.
    static UINewYearLottery* instance() { return _instance; }

    // The player's points as last shown; setting clamps at 0 and writes "Label_Point" of the
    // open screen with thousands separators.
    static int curPoint() { return _curPoint; }
    static void SetCurPoint(int value);

    // A row's name: "Lottery_(" + the type's name + ")", e.g. "Lottery_(BRONZE_LOTTERY)".
    static std::string RowName(int lotteryType);
    // The lottery's name for the messages; empty for a type outside the three grades.
    static std::string LotteryName(int lotteryType);

    // Sends the enter request and opens the screen on its answer; false when nothing was sent.
    static bool RequestEnter();

    void InitUI() override;
    void Start() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    void SetInfo(const Velmor::Event::NewYearLotteryEvent_EnterRes& res);
    // Draws one row from the lottery of `type`; a type not listed empties the row's labels.
    void UpdateLottery(int type, engine::Node* row);
    // Asks before a draw of the lottery of `lotteryType`: refused on the spot when it is sold
    // out or the points are short, else confirmed and sent.
    void AskExchange(int lotteryType);
    void RequestExchange(int lotteryType);

    const std::vector<Lottery>& Lotteries() const { return lstLottery; }
    engine::Node* RowOf(int lotteryType) const;

private:
    const Lottery* Find(int lotteryType) const;
    void FillRewardCells(engine::Node* row, const Lottery& lottery);

    static inline UINewYearLottery* _instance = nullptr;
    static inline int _curPoint = 0;

    std::vector<Lottery> lstLottery;
    std::vector<engine::Ref<engine::Node>> lstGoLottery;
};

// The reward of one draw.
class UIPopupNewYearLotteryReward : public UIBase {
public:
    static void Describe(engine::Type<UIPopupNewYearLotteryReward>& type);
    void SetInfo(const Velmor::Event::NewYearLotteryEvent_ExchangeRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;
};
