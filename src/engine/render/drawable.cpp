/*
 * Keeps the register of enabled drawables in two lists: slots, where each drawable knows its own
 * index, and a compact copy without holes that Registered() hands out. Enabling, disabling and
 * destroying touch only the slots and set a dirty flag; the next Registered() call closes the
 * holes and rebuilds the copy.
 */
#include "engine/render/drawable.h"

#include "engine/render/renderer.h"

namespace engine {
namespace {
// Enabled drawables; null where one left (compacted when the holes add up).
std::vector<Drawable*>& Slots() {
    static std::vector<Drawable*> slots;
    return slots;
}
std::vector<Drawable*>& Compact() {
    static std::vector<Drawable*> compact;
    return compact;
}
bool& CompactDirty() {
    static bool dirty = true;
    return dirty;
}
}  // namespace

Drawable::~Drawable() {
    if (_registered) Slots()[_slot] = nullptr, CompactDirty() = true;
}

void Drawable::OnEnable() {
    if (_registered) return;
    _registered = true;
    _slot = Slots().size();
    Slots().push_back(this);
    CompactDirty() = true;
}

void Drawable::OnDisable() {
    if (!_registered) return;
    // Leaves a hole instead of erasing, because erasing would shift later drawables away from
    // their stored slots.
    Slots()[_slot] = nullptr;
    _registered = false;
    CompactDirty() = true;
}

const std::vector<Drawable*>& Drawable::Registered() {
    if (CompactDirty()) {
        auto& slots = Slots();
        auto& compact = Compact();
        compact.clear();
        size_t write = 0;
        for (Drawable* d : slots) {
            if (!d) continue;
            d->_slot = write;
            // Compacts in place: write never passes the read position. From A, null, C, the last
            // moves to slot 1 and the list shrinks to two, in the same order.
            slots[write++] = d;
            compact.push_back(d);
        }
        slots.resize(write);
        CompactDirty() = false;
    }
    return Compact();
}

void Drawable::CountRebuild() { Renderer::CountRebuild(); }

}  // namespace engine
