// The gacha answers the character screens' way to it.
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/screens/character_screen_links.h"
#include "game/ui/ui_manager.h"

namespace {
// The lambda runs once during static initialisation; kLinked exists only to trigger it.
const bool kLinked = [] {
    UIGachaLink::setGachaInfo = [](const Velmor::Store::EnterCharacterGachaStoreRes& res) {
        if (UIGacha::instance) UIGacha::instance->SetGachaInfo(res);
    };
    // UIGacha::instance is read when the hook is called, not when it is set, so without a gacha
    // screen the call does nothing.
    UIGachaLink::stepAsideToBackList = [] {
        if (UIGacha::instance && UIManager::Exists())
            UIManager::instance()->AddBackButtonList(UIGacha::instance, [] { UIGacha::RequestEnterGacha(); });
    };
    return true;
}();
}  // namespace
