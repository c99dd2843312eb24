#include "game/screens/stage/event_counter_alerts.h"

#include "engine/core/node.h"
#include "engine/values/format.h"

namespace {
// Where the balloon stands from the note's origin: right of a tail on the left, under a tail on top.
constexpr float kBesideX = 140, kBelowY = -60;
}  // namespace

void EventCounterAlert::Describe(engine::Type<EventCounterAlert>& type) { type.Base<UIBase>(); }

void EventCounterAlert::SetTail(bool tailLeft) {
    SetActive("Sprite_AlertTail_Left", tailLeft);
    SetActive("Sprite_AlertTail_Top", !tailLeft);
    if (engine::Node* anchor = GetControl("Anchor"))
        anchor->SetLocalPosition(tailLeft ? engine::Vec3(kBesideX, 0, 0) : engine::Vec3(0, kBelowY, 0));
}

void UICakeCollectAlert::Describe(engine::Type<UICakeCollectAlert>& type) { type.Base<EventCounterAlert>(); }

void UICakeCollectAlert::SetInfo(const std::string& text, int eventBlockCount, bool tailLeft) {
    SetLabelText("Label_Alert", engine::Format(text, eventBlockCount));
    SetTail(tailLeft);
}

void UIEventBlockCollectAlert::Describe(engine::Type<UIEventBlockCollectAlert>& type) {
    type.Base<EventCounterAlert>();
}

void UIEventBlockCollectAlert::SetInfo(const std::string& text, int eventBlockCount, bool tailLeft) {
    SetLabelText("Label_Alert", engine::Format(text, eventBlockCount));
    SetTail(tailLeft);
}

void UICloverEventAlert::Describe(engine::Type<UICloverEventAlert>& type) { type.Base<EventCounterAlert>(); }

void UICloverEventAlert::SetInfo(bool tailLeft) { SetTail(tailLeft); }

void UISpecialBlockEventAlert::Describe(engine::Type<UISpecialBlockEventAlert>& type) {
    type.Base<EventCounterAlert>();
}

void UISpecialBlockEventAlert::SetInfo(bool tailLeft) { SetTail(tailLeft); }

MABREL_COMPONENT(EventCounterAlert)
MABREL_COMPONENT(UICakeCollectAlert)
MABREL_COMPONENT(UIEventBlockCollectAlert)
MABREL_COMPONENT(UICloverEventAlert)
MABREL_COMPONENT(UISpecialBlockEventAlert)
