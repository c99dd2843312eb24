#pragma once
// Named layers. A node's layer (0..31) decides which cameras draw it (a camera's culling
// mask) and which hit queries see its colliders. Layer 0 is "Default"; names are set up
// once at start by the game ("UI", "PopupUI", "CommonUI", "WorldObject", ...).

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr uint32_t kEverything = 0xffffffffu;

    // The layer of a name, or -1 when none has that name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Names a layer (replacing an earlier name).
    static void SetName(int layer, std::string name);
    // The mask of the named layers; unknown names add nothing.
    static uint32_t Mask(std::initializer_list<std::string_view> names);
    static uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
};

}  // namespace engine
