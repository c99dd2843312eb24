// The gacha answers the character screens' way to it.
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/screens/character_screen_links.h"

namespace {
const bool kLinked = [] {
    UIGachaLink::setGachaInfo = [](const Velmor::Store::EnterCharacterGachaStoreRes& res) {
        if (UIGacha::instance) UIGacha::instance->SetGachaInfo(res);
    };
    return true;
}();
}  // namespace
