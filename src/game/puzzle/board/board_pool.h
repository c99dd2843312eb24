#pragma once
// The puzzle scene's object pool as the board sees it: objects are taken by template
// name and given back under the same name.
//
// The copies live in the scene's template pool (GamePool), whose templates are the rows of
// "gamepool_data": a row's path names the board's template of the same name, which is built
// in code. A template is a builder function registered here under its name; "Block" and
// "BoardTile" are built by the board, the effect and gimmick templates by their owners (art
// included). Copies come back active, oldest first, with the field values they had; giving
// one back twice is harmless; a given-back copy is inactive, under the pool, at local position
// zero and scale one (rotation and tint stay). An unknown name yields nothing, and callers
// skip what they could not get; a builder that no row lists gets its template on demand.
//
// Outside a puzzle scene (tests, the editors' previews without a pool) a take builds a new
// copy and a give destroys it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace game::puzzle {

class BoardPool {
public:
    using Builder = std::function<void(engine::Node& root)>;

    // Registers a template; the builder adds the components and children to a new node.
    static void Register(const std::string& name, Builder builder);
    static bool HasTemplate(std::string_view name);
    // Every registered template's name, in name order.
    static std::vector<std::string> Names();
    // A copy under `parent` (local position zero), or null for an unknown template.
    static engine::Node* Take(std::string_view name, engine::Node* parent);
    // Gives a copy back under `name`; null is ignored, a second give is harmless.
    static void Give(std::string_view name, engine::Node* copy);
    // The copies of `name` waiting in the scene's pool.
    static size_t ReadyCount(std::string_view name);
};

}  // namespace game::puzzle
