// Whether an event screen the stage screens ask about is open, by its template on the popup
// layer: the screens themselves stand above the stage screens.

#include "game/events/event_ingame_flags.h"
#include "game/ui/ui_manager.h"

namespace {
bool PopupOpen(const char* templateName) {
    return UIManager::Exists() && UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, templateName) != nullptr;
}
}  // namespace

bool StageClearPointPass::IsScreenOpen() { return PopupOpen("UI_StageClearPointNRoyalPassRewardEvent"); }

bool UIEventBlockCollectNRoyalPassRewardIngameInfo::IsEventScreenOpen() {
    return PopupOpen("UI_EventBlockCollectNRoyalPassRewardEvent");
}
