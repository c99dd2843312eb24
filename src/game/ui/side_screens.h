#pragma once
// A screen one screen opens over itself once the other's template has loaded: the heart shop's
// mailbox, a package's rates, the store's ticket question. The load belongs to the screen that
// asked for it. When that screen closes (leaves its layer) or is destroyed before the load ends,
// the load stops, its input lock and its reservation are released with it, and nothing opens
// over whatever is shown by then.

#include <functional>
#include <string>

#include "game/ui/ui_types.h"

class UIBase;
namespace engine {
class Component;
}

namespace SideScreens {

// Opens `name` additively on `layer` for `owner` (a screen, or the screen manager for a screen
// no other one owns); once it stands, and while the owner is still open, `opened` gets the
// screen it made (null when the template makes none).
void Open(engine::Component& owner, E_UI_LAYER layer, std::string name, std::function<void(UIBase*)> opened = {},
          bool bIsPopupAni = true, bool bForcedToPopup = false);
// Lets go of every load `owner` started; the screen manager calls it as a screen leaves its layer.
void LetGo(UIBase& owner);

}  // namespace SideScreens
