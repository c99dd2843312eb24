/*
 * Shows one event's running block count on a label: a string key picks a counter, and Update polls
 * it, touching the label only when the number differs from the last one shown.
 */
#include "game/puzzle_scene/ingame_event_info.h"

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle_scene {

namespace {

struct CounterRow {
    const char* name;
    const int* count;
};

using H = puzzle::PuzzleHooks;
// The rows hold addresses, so each read gets the current count; a key that matches no row gives
// -1.
const CounterRow kCounters[] = {
    {"cake", &H::cakeEventBlockCount},         {"royalPass", &H::blockCollectRoyalPassCount},
    {"christmas", &H::christmasEventBizCount}, {"specialBlock", &H::specialBlockCount},
    {"clover", &H::cloverEventBlockCount},     {"blockCollect", &H::blockCollectCount},
};

}  // namespace

void IngameEventInfo::Describe(engine::Type<IngameEventInfo>& type) {
    type.Field("counter", &IngameEventInfo::_counter)
        .Field("label", &IngameEventInfo::_label)
        .Method("SetInfo", &IngameEventInfo::SetInfo)
        .Method("SetEnableEvent", &IngameEventInfo::SetEnableEvent);
}
MABREL_COMPONENT(IngameEventInfo)

int IngameEventInfo::Count() const {
    for (const CounterRow& row : kCounters)
        if (_counter == row.name) return *row.count;
    return -1;
}

std::string IngameEventInfo::CountText() const {
    const int count = Count();
    // Zero still shows, as "x0"; only a negative count empties the text.
    return count < 0 ? std::string() : fmt::format("x{}", count);
}

void IngameEventInfo::SetInfo() {
    // Count gives -1 without a counter, so -2 makes Update write even then.
    _shown = -2;
    Update();
}

void IngameEventInfo::SetEnableEvent() { node().SetActive(true); }

void IngameEventInfo::Update() {
    const int count = Count();
    // Without a label _shown stays as it was, so a label set later still gets filled.
    if (count == _shown || !_label) return;
    _shown = count;
    _label->SetText(CountText());
}

}  // namespace game::puzzle_scene
