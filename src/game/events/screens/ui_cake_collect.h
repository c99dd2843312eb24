#pragma once
// The cake collection: point blocks burst in the main stages are points, spent on fifteen
// decorations of a cake taken strictly in order; a gem boost marks the points counted while it
// runs as boosted, and the play button starts the player's stage. The town does not reopen it
// after a stage.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

#include "game/events/screens/event_screen.h"

namespace Velmor::Event {
class PointBlockCollectNExchangeEvent_EnterRes;
}
namespace Velmor::Struct {
class EventProduct;
}

class UICakeCollect : public EventScreen {
public:
    static void Describe(engine::Type<UICakeCollect>& type);
    const EventRow& Row() const override;

    static constexpr int REWARD_MAX_COUNT = 15;
    // The points of the last answer shown; kept after the screen closes.
    static inline int myBlockCnt = 0;

    // The slot states and how each is drawn.
    enum class SlotState { Taken, CurrentShort, CurrentReady, Waiting };
    static SlotState StateOf(const Velmor::Struct::EventProduct& product, bool isCurrent, int points);
    // The scroll bar's value for the current reward's index (-1: none).
    static float ScrollValueOf(int current);
    // The index the bar scrolls to for the current reward (-1: none) with `shown` slots drawn.
    static int ScrollIndexOf(int current, int shown);

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const Velmor::Event::PointBlockCollectNExchangeEvent_EnterRes& res);
    void UpdateListItem(engine::Node* slot, const Velmor::Struct::EventProduct& product, int index, bool current);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // Buys the gem boost for the answer's price, then redraws with its countdown.
    void RequestPurchaseBooster();
    // The background follows the reward list's scroll bar when the screen has one.
    void onRelativeMove();

    // Where each slot stands on the cake, in slot order; a slot past its end stands at (0, 0).
    std::vector<engine::Vec2> lstPos;

private:
    void MakeSlots();
    void Claim(int index);
    void Refresh();

    engine::Ref<engine::Node> goBackground;

    std::shared_ptr<Velmor::Event::PointBlockCollectNExchangeEvent_EnterRes> _res;
};
