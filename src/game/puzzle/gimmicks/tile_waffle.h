#pragma once
// A waffle plate: a floor under a cell's block. Matches and bursts pour batter into an empty
// plate; when every plate of a connected group holds batter the group bakes at the turn's
// end; a burst on a baked waffle collects it (the MakeWaffle goal counts them).
//
// The look is four corner sprites for the batter and four for the plate, chosen by which
// neighbouring plates are mixed (or exist).

#include <array>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace game::puzzle {

class Waffle : public TileFeature {
public:
    // Seconds of "BurstFarmField", the baked waffle's pop.
    static constexpr float kBakeSeconds = 0.3f;
    enum class WaffleState : int32_t { None = -1, Empty = 0, Mix = 1, Waffle = 2 };

    void Initialize() override;
    void SetBaseTile(BoardTile* tile);
    BoardTile* tile() const { return _tile; }
    int x() const;
    int y() const;

    WaffleState state() const { return _state; }
    // Stores the state without showing it (the bake and the spread show it later).
    void SetState(WaffleState s) { _state = s; }
    void SetWaffleInfo(WaffleState s, bool updateNeighbor);
    void UpdateWaffleState(bool updateNeighbor);
    void UpdateMixSprites(bool updateNeighbor);
    void InitWaffleConnect();
    Waffle* GetNeighborWaffle(VXDirection direction) const;
    // The plates connected to this one through the four sides, this one first.
    void GetAllWaffles(std::vector<Waffle*>& lstWaffle);
    static bool CheckWaffleMixed(const std::vector<Waffle*>& lstWaffles);
    bool isFixed() const;
    std::string tileName() const;

    // The spread of a burst: the distance from its nearest source, shown at that step.
    int step() const { return _step; }
    void SetStep(int s) { _step = s; }
    // The way the batter travels from its nearest source to this plate.
    VXDirection _dirMix = VXDirection::None;
    // True while the batter or the waffle shows: a spread passes over it.
    bool cantSpread() const { return _mixShown || _waffleShown; }
    // Shows the batter when the spread reaches this plate's step; true while it is still ahead.
    bool PlayMix(int spreadStep);

    // What shows: the mix corners, the plate corners, whether the plate, batter and waffle show.
    const std::array<std::string, 4>& mixCorners() const { return _mix; }
    const std::array<std::string, 4>& plateCorners() const { return _plate; }
    bool mixShown() const { return _mixShown; }
    bool waffleShown() const { return _waffleShown; }

private:
    // The corner sprites of `word` ("base" for batter, "bottom" for the plate) by which
    // neighbours count.
    template <class Counts>
    void Corners(std::array<std::string, 4>& out, const char* word, Counts counts) const;

    engine::Routine _bake();
    // Pushes the chosen corners and the shown parts to the pictures.
    void Draw();

    BoardTile* _tile = nullptr;
    int _step = 0;
    WaffleState _state = WaffleState::Empty, _prevState = WaffleState::None;
    std::array<std::string, 4> _mix, _plate;
    bool _plateShown = false, _mixShown = false, _waffleShown = false;
};

}  // namespace game::puzzle
