/*
 * Holds one table of 32 layer names, shared by the lookups, and builds culling masks from it.
 */
#include "engine/render/layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < kCount ? Names()[layer] : std::string(); }

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[layer] = std::move(name);
}

uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // An unknown name gives -1, for which Bit returns 0. Names on layers 0 and 5 give 1 | 32 = 33.
    for (auto name : names) mask |= Bit(NameToLayer(name));
    return mask;
}

}  // namespace engine
