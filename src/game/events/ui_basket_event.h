#pragma once
// The treasure basket event: four baskets reached one after another on the main stages from
// stage 20 on. The class keeps the event's state for the whole process (the step of the last
// ready notice, the step the start popup showed last, the close time), which the start popup
// writes and the puzzle reads; its screen ("UI_BasketEvent"), opened from the start popup's
// basket button, shows the baskets reached and the time left. It sends no request.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/ui_base.h"

namespace Velmor::Event {
class TreasureBasketEvent_ReadyPush;
}

class UIBasketEvent : public UIBaseOf<UIBasketEvent> {
public:
    static void Describe(engine::Type<UIBasketEvent>& type);

    static inline int nPrevStep = -1;
    static inline int nStep = 0;
    static inline int64_t dtEndDateTime = 0;  // UTC milliseconds; the epoch when closed
    static constexpr int kFirstStage = 20;
    static constexpr int kBaskets = 4;

    // The step and close time of the notice; none resets both, so the basket counts as closed.
    static void SetReadyInfo(const std::shared_ptr<Velmor::Event::TreasureBasketEvent_ReadyPush>& push);
    // A normal stage, or a star stage that is the current one, from stage 20 on, before the end.
    static bool isOpen(int64_t nowMillis);
    // The remaining-time text: days and hours, hours and minutes, or minutes and seconds;
    // empty once the time is up.
    static std::string RemainText(int64_t remainMillis);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;

private:
    engine::Routine UpdateTime();
    void UpdateBasketStep();
};
