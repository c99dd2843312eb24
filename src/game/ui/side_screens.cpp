/*
 * Runs the loading of an extra screen as a routine on the owner, so that the load's life is tied
 * to that component.
 */
#include "game/ui/side_screens.h"

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

namespace SideScreens {
namespace {

constexpr const char* kLoad = "side screen";

// Name and callback are taken by value: the routine's frame must own them across the wait.
engine::Routine Load(E_UI_LAYER layer, std::string name, std::function<void(UIBase*)> opened, bool bIsPopupAni,
                     bool bForcedToPopup) {
    if (!UIManager::Exists()) co_return;
    // Awaited under the owner's routine: stopping it stops the load.
    co_await UIManager::instance()->CreateUIAsync(layer, name, E_UI_CREATE_MODE_ADDITIVE, bIsPopupAni, bForcedToPopup);
    // Checked again because the manager may have gone during the wait.
    if (opened && UIManager::Exists()) opened(UIManager::instance()->GetUIBase(layer, name));
}

}  // namespace

void Open(engine::Component& owner, E_UI_LAYER layer, std::string name, std::function<void(UIBase*)> opened,
          bool bIsPopupAni, bool bForcedToPopup) {
    owner.StartRoutine(kLoad, Load(layer, std::move(name), std::move(opened), bIsPopupAni, bForcedToPopup));
}

// Finds the loads by the one name that Open starts them all under.
void LetGo(UIBase& owner) { owner.StopRoutine(std::string(kLoad)); }

}  // namespace SideScreens
