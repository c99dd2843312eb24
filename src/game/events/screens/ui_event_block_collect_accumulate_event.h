#pragma once
// The coin collection: the event blocks the main stages collect are both a balance spent in a
// shop of eight products, each with its stock, and a running total that unlocks one bonus
// once it reaches the bonus's cost. A gem boost doubles what the stages collect for a while,
// and the play button starts the current main stage, after which the town reopens the screen.

#include <memory>

#include "game/events/screens/event_screen.h"

namespace Velmor::Event {
class EventBlockCollectAccumulateEvent_BlockReward;
class EventBlockCollectAccumulateEvent_EnterRes;
}  // namespace Velmor::Event

class UIEventBlockCollectAccumulateEvent : public EventScreen {
public:
    static void Describe(engine::Type<UIEventBlockCollectAccumulateEvent>& type);
    const EventRow& Row() const override;

    static constexpr int kRows = 8;

    // Sends the enter request and opens the screen on its answer; false when nothing was sent.
    static bool RequestEnter();
    // The bonus bar's fill: the total over the bonus's cost, full at most; empty for no cost.
    static float BonusFraction(int total, int cost);

    void InitUI() override;
    void SetInfo(const Velmor::Event::EventBlockCollectAccumulateEvent_EnterRes& res);
    void UpdateListItem(engine::Node* row, const Velmor::Event::EventBlockCollectAccumulateEvent_BlockReward& item,
                        int index);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The device's back key leaves the screen as its close button does.
    void OnBackButtonClicked() override;

private:
    void MakeRows();
    void Claim(int index);
    void ClaimBonus();
    void Refresh();
    // A granted claim of row `index` written into the last answer.
    void Claimed(int index, const Velmor::Event::EventBlockCollectAccumulateEvent_BlockReward& row);
    // The bonus button and the rows, as the last answer has them.
    void DrawClaims();
    // The gem beside the price dims with the purchase button, also when the boost runs out.
    void OnPurchaseButton(bool enabled) override;

    std::shared_ptr<Velmor::Event::EventBlockCollectAccumulateEvent_EnterRes> _res;
};
