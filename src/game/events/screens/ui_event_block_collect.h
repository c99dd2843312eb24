#pragma once
// The blossom exchange: the event blocks the main stages collected are spent on a fixed chain
// of rewards, one after the other in list order, along a winding road of fifteen places; a
// boost bought with gems doubles what the stages collect for a while, and the play button
// starts the current main stage, after which the town reopens the screen.

#include <memory>

#include "game/events/screens/event_screen.h"

namespace Velmor::Event {
class EventBlockCollectNExchangeEvent_EnterRes;
}
namespace Velmor::Struct {
class EventProduct;
}

class UIEventBlockCollect : public EventScreen {
public:
    static void Describe(engine::Type<UIEventBlockCollect>& type);
    const EventRow& Row() const override;

    // The road's places, and where a place of the road stands (three rows of five, turning
    // at each end).
    static constexpr int kPlaces = 15;
    static constexpr int kPerRow = 5;
    static constexpr float kStepX = 102, kStepY = 120;
    struct Place {
        float x, y;            // the place's local position under "Rewards"
        float arrowX, arrowY;  // its arrow's, towards the next place
        float arrowAngle;      // degrees; the arrow's picture points left at 0
    };
    static Place PlaceOf(int index);

    // Sends the enter request and opens the screen on its answer; false when nothing was sent.
    static bool RequestEnter();

    void SetInfo(const Velmor::Event::EventBlockCollectNExchangeEvent_EnterRes& res);
    void UpdateListItem(engine::Node* row, const Velmor::Struct::EventProduct& product, int index, bool isCurrent);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The device's back key leaves the screen as its close button does.
    void OnBackButtonClicked() override;

private:
    void MakeRows();
    void Claim(int index);
    void Refresh();

    std::shared_ptr<Velmor::Event::EventBlockCollectNExchangeEvent_EnterRes> _res;
};
