/*
 * Keeps the running editors in one set that Set changes and the queries read.
 */
#include "game/ui/tool_presence.h"

#include <set>

namespace {
std::set<ToolEditor>& Present() {
    static std::set<ToolEditor> present;
    return present;
}
}  // namespace

// Presence is not counted: one false undoes any number of trues.
void ToolPresence::Set(ToolEditor editor, bool present) {
    if (present)
        Present().insert(editor);
    else
        Present().erase(editor);
}

bool ToolPresence::Has(ToolEditor editor) { return Present().contains(editor); }

bool ToolPresence::Any() { return !Present().empty(); }
