#pragma once
// The cartoon introduction: the page the server names, shown in the in-game web view. Only
// the static request is used; no screen of this class is made.

#include "game/ui/ui_base.h"

class UIIntroduceCartoonEvent : public UIBase {
public:
    static void Describe(engine::Type<UIIntroduceCartoonEvent>& type);
    // Asks for the page and opens the web view on it.
    static void RequestEnter();
};
