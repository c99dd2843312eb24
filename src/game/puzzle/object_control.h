#pragma once
// Containers of named child objects: the pooled parts and effect marks that blocks and
// cells hang under themselves and find again by name. The name is also the pool template
// name, under which a released child goes back to the pool.
//
// GameObjectControl is the plain container; BlockObjectControl binds one to a Block
// (BlockChildControl, the block's part container, and the block's burst control);
// BoardTileObjectControl binds one to a cell (the cell's burst control).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "game/puzzle/board/board_types.h"
#include "game/puzzle/ordered.h"

namespace game::puzzle {

class Block;
class BoardTile;

class GameObjectControl : public engine::Component {
public:
    void OnDestroy() override { _dicChild.Clear(); }
    // Gives every child back to the pool.
    virtual void Initialize() { RemoveAllChild(); }

    // Records `obj` under `type` unless `type` is present (the first one stays).
    void AddChild(const std::string& type, engine::Node* obj);
    // Forgets `type`; with `doRealease` the object goes back to the pool under `type`.
    void RemoveChild(const std::string& type, bool doRealease = true);
    void RemoveAllChild();
    // Looked up by a view: the board asks these for every cell of every frame, mostly with
    // literal names, and a lookup makes no string of its own.
    engine::Node* GetChild(std::string_view type) const;
    template <class T>
    T* GetChild(std::string_view type) const {
        engine::Node* n = GetChild(type);
        return n ? n->GetComponent<T>() : nullptr;
    }
    bool ContainChild(std::string_view type) const { return Entry(type) != nullptr; }
    bool HasChildren() const { return !_dicChild.Empty(); }
    std::vector<std::string> GetChildCollection() const;
    const OrderedMap<std::string, engine::Ref<engine::Node>>& dicChild() const { return _dicChild; }

private:
    const engine::Ref<engine::Node>* Entry(std::string_view type) const;
    OrderedMap<std::string, engine::Ref<engine::Node>> _dicChild;
};

class BlockObjectControl : public GameObjectControl {
public:
    void Awake() override;
    void OnDestroy() override;

    Block* block() const;
    Category category() const;
    void SetCategory(Category c);
    FeatureCategory feature() const;
    void SetFeature(FeatureCategory f);
    BlockState state() const;
    void SetState(BlockState s);
    BoardTile* tile() const;

protected:
    mutable Block* _block = nullptr;
};

// The block's part container; nothing of its own.
class BlockChildControl : public BlockObjectControl {};

class BoardTileObjectControl : public GameObjectControl {
public:
    void Awake() override;
    void OnDestroy() override {
        GameObjectControl::OnDestroy();
        _tile = nullptr;
    }
    BoardTile* tile() const;
    Block* block() const;
    Category category() const;
    // The block's colour and kind, and the cell's flags and state, read and written through the
    // cell; without a cell (or a block) the getters answer the empty value and the setters do
    // nothing.
    void SetCategory(Category c);
    FeatureCategory feature() const;
    void SetFeature(FeatureCategory f);
    bool isLocked() const;
    void SetIsLocked(bool v);
    bool isMoleOut() const;
    void SetIsMoleOut(bool v);
    TileState state() const;
    void SetState(TileState s);
    int x() const;
    int y() const;
    engine::Node* anchor() const;

protected:
    mutable BoardTile* _tile = nullptr;
};

}  // namespace game::puzzle
