#pragma once
// The click relay of a screen's button: the toolkit's click on its object reaches the
// screen's one click handler with the object and the relay's slot number, unless the
// screen is not clickable. Screens number the relays of repeated entries.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace engine {
class UIButton;
}

class UIButtonBase : public engine::Component {
public:
    static void Describe(engine::Type<UIButtonBase>& type);

    engine::Ref<engine::Node> Manager;  // the object of the owning screen
    int SlotNumber = 0;
    std::shared_ptr<void> data;  // the screen's own, never read here
    std::function<void(engine::Node*, int)> onClicked;

    // The toolkit's click: dropped while the owning screen is not clickable.
    void OnClick();
    // Makes the toolkit's click on `button` reach this relay once, however often a screen or a
    // list registers the button again (rows are registered at every refill).
    void Listen(engine::UIButton& button);
    // Clicks whatever the screen's state (the tutorials press buttons for the player).
    void OnClickForce();
    // True while a forced click's handler runs: a screen that a lesson holds shut takes it.
    static bool Forced();
};
