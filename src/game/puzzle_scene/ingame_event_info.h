#pragma once
// The small panel of an event that rides on play, beside the move counter or at the board's
// lower right: the event's picture, its name and, for the collecting events, the blocks
// collected in this stage. The board's set-up makes it from the event's template and shows
// it; the count is the board's own counter of that event's blocks.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class UILabel;
template <class C>
class Type;
}  // namespace engine

namespace game::puzzle_scene {

class IngameEventInfo : public engine::Component {
public:
    static void Describe(engine::Type<IngameEventInfo>& type);

    void Update() override;
    // The board's set-up: fill from the event's state; the shower of the panels that decide.
    void SetInfo();
    void SetEnableEvent();

    // The collected-block count this panel shows, or -1 for a panel with no counter.
    int Count() const;
    std::string CountText() const;

private:
    std::string _counter;  // "cake", "royalPass", "christmas", "specialBlock", "clover", "blockCollect"
    engine::Ref<engine::UILabel> _label;
    int _shown = -2;
};

}  // namespace game::puzzle_scene
