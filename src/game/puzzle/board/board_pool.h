#pragma once
// The puzzle scene's object pool as the board sees it: objects are taken by template
// name and given back under the same name.
//
// Copies come back active, oldest first, with the field values they had; giving one back
// twice is harmless; a given-back copy is inactive, under the pool's holder, at local
// position zero and scale one (rotation and tint stay). A template is a builder function
// registered under its name; "Block" and "BoardTile" are built in code, the effect and
// gimmick templates are registered by their owners (art included). An unknown name yields
// nothing, and callers skip what they could not get.
//
// The content's template pool (GamePool, "gamepool_data") serves templates from the
// bundles; the board's own are built in code, so the board keeps this pool of builders.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/node.h"

namespace game::puzzle {

class BoardPool {
public:
    using Builder = std::function<void(engine::Node& root)>;

    // Registers a template; the builder adds the components and children to a new node.
    static void Register(const std::string& name, Builder builder);
    static bool HasTemplate(std::string_view name);
    // A copy under `parent` (local position zero), or null for an unknown template.
    static engine::Node* Take(std::string_view name, engine::Node* parent);
    // Gives a copy back under `name`; null is ignored, a second give is harmless.
    static void Give(std::string_view name, engine::Node* copy);
    // The node under which given-back copies wait; made on first use in the live scene.
    static void SetHolder(engine::Node* holder);
    // Forgets every ready copy and the holder (the scene ends, tests).
    static void Clear();
    static size_t ReadyCount(std::string_view name);
};

}  // namespace game::puzzle
