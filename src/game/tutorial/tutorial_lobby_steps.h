#pragma once
// The steps the lobby lessons share: a dialog line with the guide's portrait, closing it, the
// focus arrow's turn, the dialog screen made ready, and the quest board put away.

#include <string>

#include "engine/core/routine.h"
#include "game/ui/ui_types.h"

namespace engine {
class Node;
}

namespace lobby_steps {
// A dialog step: portrait in slot 1, the texts looked up by key ("hide" hides the button).
engine::Routine Say(int order, std::string key, std::string buttonKey, std::string portrait, bool dim, int width,
                    E_UI_CREATE_MODE mode = E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
void CloseDialog();
void TurnArrow(engine::Node* copy, const char* name, float degrees);
engine::Routine EnsureDialog();
void CloseQuestBoard();
}  // namespace lobby_steps
