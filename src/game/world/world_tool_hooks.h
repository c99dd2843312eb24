#pragma once
// What the town asks of the development tools' scenes.

#include <functional>

struct WorldToolHooks {
    // Whether the town layout editor (or the quest editor beside it) runs: the world then
    // waits for the editor to show a layout instead of loading the season's.
    static inline std::function<bool()> layoutEditorExists;
};
