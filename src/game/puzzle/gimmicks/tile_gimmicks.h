#pragma once
// The simple tile gimmicks and the block creator: each holds its state and its look; when a
// hit reaches them and what they stop is the cell's and the board's business
// (BoardTileFeatureControl, the cell's burst control, the turn end).
//
// The look is the sprite name the gimmick shows, refreshed whenever its state changes.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace engine {
class Node;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {

// Hit points 1..6 drawn; a stone below 1 keeps its last picture until it leaves.
class Stone : public TileFeature {
public:
    // Stone hits since the board last played its stone sound.
    static inline int burstCount = 0;
    void Initialize() override;
    void SetDurability(int v);
};

// Durability 1 is thin jelly (its block shows and matches); above 1 the cell is frozen and
// its block hidden. A hit on thick jelly gives the cell a block unless doNotMakeBlock.
class Jelly : public TileFeature {
public:
    void Initialize() override;
    void SetInfo(BoardTile* cell) { _tile = cell; }
    // Also freezes the cell while the jelly is thick.
    void SetDurability(int v);
    bool doNotMakeBlock = false;
    // Forgets its cell when it goes.
    void OnDestroy() override { _tile = nullptr; }

private:
    BoardTile* _tile = nullptr;
};

// Sides of its own cell that are closed; only North and West are drawn, so a South or East
// side is stored as the neighbour's North or West.
class Wall : public TileFeature {
public:
    void Initialize() override;
    void Remove() override { _lstDirection.clear(); }
    void AddWall(VXDirection direction);
    void RemoveWall(VXDirection direction);
    bool HasWall(VXDirection direction) const;
    bool IsEmpty() const { return _lstDirection.empty(); }
    const std::vector<VXDirection>& GetWallList() const { return _lstDirection; }
    // Forgets its two pictures when it goes.
    void OnDestroy() override { _spriteNorth = {}, _spriteWest = {}; }

private:
    void UpdateWall();
    std::vector<VXDirection> _lstDirection;
    bool _north = false, _west = false;
    engine::Ref<engine::SpriteRenderer> _spriteNorth, _spriteWest;
};

class Dust : public TileFeature {
public:
    void Initialize() override;
    // With bSpread the appearing clip plays ("Dust_Gen", then idle), else straight to idle.
    void Appear(bool bSpread);
    // "Dust_Gen" with the spreading sound, then "Dust_Idle" when it ends.
    void AppearDust();
    void IdleDust();
    const std::string& clip() const { return _clip; }
    static constexpr const char* kGenClip = "Dust_Gen";
    static constexpr const char* kIdleClip = "Dust_Idle";

private:
    engine::Routine _idleAfter(float seconds);
    std::string _clip;
    engine::RoutineHandle _dustAni;
};

// Hit like a stone; a source of dust when no dust could spread.
class Chimney : public TileFeature {
public:
    void Initialize() override;
    void SetDurability(int v);
};

// A marker under a block that the heart path must reach.
class LonelyFriends : public TileFeature {
public:
    void Initialize() override;
    Category category() const { return _category; }
    void SetCategory(Category c);

private:
    Category _category = Category::None;
};

class HeartSignal : public TileFeature {
public:
    void Initialize() override;
    void SetDurability(int v);
};

class HeartTile : public TileFeature {
public:
    void Initialize() override;
    // Tiles made from a heart signal are never taken back.
    bool _ignoreRemove = false;
};

class ConnectHeartTile : public TileFeature {
public:
    void Initialize() override;
    bool reserve = false;
};

// One end of a wormhole pair: blocks fall into the Out end (an Exit cell) and come out of
// the In end (an Enterance cell) with the same pair index.
class Wormhole : public TileFeature {
public:
    void Initialize() override;
    WormholeType holeType() const { return _holeType; }
    void SetHoleType(WormholeType t);
    int pairIndex() const { return _pairIndex; }
    void SetPairIndex(int i);
    // The two pictures, back and front.
    const std::string& front() const { return _front; }

private:
    WormholeType _holeType = WormholeType::In;
    int _pairIndex = -1;
    std::string _front;
};

// Decides what a block made at its entrance becomes, by ratios out of 10000.
class BlockCreator : public TileFeature {
public:
    static constexpr int kMaxRatio = 10000;
    void Initialize() override;
    CreatorType createType() const { return _createType; }
    void SetCreateType(CreatorType t);
    int materialRatio() const { return _materialRatio; }
    void SetMaterialRatio(int v);
    int fakeRatio() const { return _fakeRatio; }
    void SetFakeRatio(int v);
    int bubbleRatio() const { return _bubbleRatio; }
    void SetBubbleRatio(int v);
    void SetBlockFeature(Block* block);
    // The kind icon ("icon_blockMaker", ...), empty for none; blinking for the specials.
    const std::string& icon() const { return _icon; }
    bool blinking() const { return _blink; }
    void OnDestroy() override;

private:
    void UpdateIcon();
    void ShowCreator();
    // The drawing: the base picture, the kind icon, its blink and the light.
    engine::SpriteRenderer* _meshRenderer = nullptr;
    engine::SpriteRenderer* _iconSprite = nullptr;
    engine::Node* _goBlink = nullptr;
    engine::Node* _goLight = nullptr;
    CreatorType _createType = CreatorType::None;
    int _materialRatio = 0, _fakeRatio = 0, _bubbleRatio = 0;
    std::string _icon;
    bool _blink = false;
};

}  // namespace game::puzzle
