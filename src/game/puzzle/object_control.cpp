/*
 * Keeps named child nodes in insertion order and gives them back to the pool on release, and
 * forwards block and cell properties to the component on the same node. The block and cell
 * variants look that component up on first use and cache it. Their accessors call the lookup first
 * and then use the cached pointer, so they also work before Awake has run.
 */
#include "game/puzzle/object_control.h"

#include "engine/core/reflect.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/cell/cell.h"

namespace game::puzzle {

void GameObjectControl::AddChild(const std::string& type, engine::Node* obj) {
    // The test comes first because the map throws on a duplicate key. A refused object is neither
    // stored nor released here, so it stays the caller's concern.
    if (_dicChild.Contains(type)) return;
    _dicChild.Add(type, engine::Ref<engine::Node>(obj));
}

void GameObjectControl::RemoveChild(const std::string& type, bool doRealease) {
    auto* entry = _dicChild.Find(type);
    if (!entry) return;
    // The node is read before the removal, since erasing the entry leaves the pointer to it
    // invalid. The name is also gone before the pool gets the object, so code run by the release
    // no longer finds it here.
    engine::Node* obj = entry->Get();
    _dicChild.Remove(type);
    if (doRealease) BoardPool::Give(type, obj);
}

void GameObjectControl::RemoveAllChild() {
    auto items = _dicChild.Items();  // a release may run hooks that touch the map
    _dicChild.Clear();
    for (auto& [type, obj] : items) BoardPool::Give(type, obj.Get());
}

// Walks the entries and compares each key with the view, because the map's own Find would need a
// std::string built for the call. The returned pointer goes into the map's storage and must not be
// kept across an add or a remove.
const engine::Ref<engine::Node>* GameObjectControl::Entry(std::string_view type) const {
    for (const auto& [key, node] : _dicChild)
        if (key == type) return &node;
    return nullptr;
}

engine::Node* GameObjectControl::GetChild(std::string_view type) const {
    const auto* entry = Entry(type);
    return entry ? entry->Get() : nullptr;
}

// The names are copied, so a caller can add or remove children while walking the result.
std::vector<std::string> GameObjectControl::GetChildCollection() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : _dicChild) keys.push_back(k);
    return keys;
}

// Called only to fill the cache early.
void BlockObjectControl::Awake() { block(); }
Block* BlockObjectControl::block() const {
    // A failed lookup is not remembered: while the pointer is null, each call searches the node
    // again, so a Block added later is still found.
    if (!_block && GetNode()) _block = node().GetComponent<Block>();
    return _block;
}
void BlockObjectControl::OnDestroy() {
    // The base class clears the map without giving the children to the pool; a caller that wants
    // them pooled has to call RemoveAllChild beforehand.
    GameObjectControl::OnDestroy();
    _block = nullptr;
}
Category BlockObjectControl::category() const { return block() ? _block->category() : Category::None; }
void BlockObjectControl::SetCategory(Category c) {
    if (block()) _block->SetCategory(c);
}
FeatureCategory BlockObjectControl::feature() const { return block() ? _block->feature() : FeatureCategory::None; }
void BlockObjectControl::SetFeature(FeatureCategory f) {
    if (block()) _block->SetFeature(f);
}
BlockState BlockObjectControl::state() const { return block() ? _block->state() : BlockState::None; }
void BlockObjectControl::SetState(BlockState s) {
    if (block()) _block->SetState(s);
}
BoardTile* BlockObjectControl::tile() const { return block() ? _block->tile() : nullptr; }

void BoardTileObjectControl::Awake() { tile(); }
BoardTile* BoardTileObjectControl::tile() const {
    if (!_tile && GetNode()) _tile = node().GetComponent<BoardTile>();
    return _tile;
}
// The block is asked from the cell on each call and not cached, so the answer follows the cell
// when its block changes.
Block* BoardTileObjectControl::block() const { return tile() ? _tile->block() : nullptr; }
Category BoardTileObjectControl::category() const {
    Block* b = block();
    return b ? b->category() : Category::None;
}
void BoardTileObjectControl::SetCategory(Category c) {
    if (Block* b = block()) b->SetCategory(c);
}
FeatureCategory BoardTileObjectControl::feature() const {
    Block* b = block();
    return b ? b->feature() : FeatureCategory::None;
}
void BoardTileObjectControl::SetFeature(FeatureCategory f) {
    if (Block* b = block()) b->SetFeature(f);
}
bool BoardTileObjectControl::isLocked() const { return tile() && _tile->isLocked(); }
void BoardTileObjectControl::SetIsLocked(bool v) {
    if (tile()) _tile->SetLocked(v);
}
bool BoardTileObjectControl::isMoleOut() const { return tile() && _tile->isMoleOut(); }
void BoardTileObjectControl::SetIsMoleOut(bool v) {
    if (tile()) _tile->SetMoleOut(v);
}
TileState BoardTileObjectControl::state() const { return tile() ? _tile->state() : TileState::None; }
void BoardTileObjectControl::SetState(TileState s) {
    if (tile()) _tile->SetState(s);
}
int BoardTileObjectControl::x() const { return tile() ? _tile->x() : 0; }
int BoardTileObjectControl::y() const { return tile() ? _tile->y() : 0; }
engine::Node* BoardTileObjectControl::anchor() const { return tile() ? _tile->anchor() : nullptr; }

MABREL_COMPONENT(BlockChildControl)
MABREL_COMPONENT(BlockObjectControl)
MABREL_COMPONENT(BoardTileObjectControl)

}  // namespace game::puzzle
