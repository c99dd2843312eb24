/*
 * Decides whether the basket event counts in the stage at hand, and writes the victory count into
 * an in-puzzle widget. SetReadyInfo stores the step and end time that isOpen later compares with
 * the caller's clock.
 */
#include "game/events/event_ingame_flags.h"

#include "content/Event.pb.h"
#include "game/app/vx_common.h"
#include "game/core/user_data_manager.h"

void UIBasketEvent::SetReadyInfo(const std::shared_ptr<Velmor::Event::TreasureBasketEvent_ReadyPush>& push) {
    // A null push resets both values, and an end time of 0 keeps isOpen false for any real clock
    // value.
    nStep = push ? push->curstep() : 0;
    dtEndDateTime = push ? push->period().closeepochmills() : 0;
}

bool UIBasketEvent::isOpen(int64_t nowMillis) {
    auto* user = UserDataManager::instance();
    auto* root = VXCommon::instance();
    if (!user || !root) return false;
    auto mode = root->selectMode();
    // A star stage counts only while IsCurStage holds; a normal stage needs no such check.
    bool stage = mode == ZELT_StageType::NORMAL_STAGE || (mode == ZELT_StageType::STAR_STAGE && user->IsCurStage());
    return stage && user->GetCurStage() >= kFirstStage && dtEndDateTime > nowMillis;
}

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "game/events/event_result_popups.h"

void UI333EventInfo::SetInfo(engine::Node* widget, int victories, bool, bool, bool) {
    if (!widget) return;
    if (engine::Node* n = widget->FindDeep("Label_Victories"))
        if (auto* label = n->GetComponent<engine::UILabel>()) label->SetText(std::to_string(victories));
}
