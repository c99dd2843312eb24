#pragma once
// Which of the testers' editors live now. The back key and the lobby's world move stand
// still while a stage or town editor runs, and the quest screens leave the town's view to
// the quest editor, so the screen framework owns this question; each editor's component
// calls Set(editor, true) when it wakes and Set(editor, false) when it is destroyed.

enum class ToolEditor { Stage, Town, Quest };

class ToolPresence {
public:
    static void Set(ToolEditor editor, bool present);
    static bool Has(ToolEditor editor);
    static bool Any();
    // The stage or the town editor runs (the ones that take the back key and the world move).
    static bool EditorRuns() { return Has(ToolEditor::Stage) || Has(ToolEditor::Town); }
};
