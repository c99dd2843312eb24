#pragma once
// Mole holes: a tile gimmick of FindMole stages (child "Mole"). The stage has a fixed set of
// moles of three hit points each (GameUIControl::_lstMole). On a rhythm of turns the moles dig
// out of random holes: the block on the hole shrinks away and the mole takes its place, and
// hits on the cell hurt the mole instead. Later they go back down and the blocks return; a
// mole whose hit points reach 0 is beaten and counts for the goal.
//
// A hole shows the mole of its `index` in the board's list, -1 for none. Mole animations
// that the turn's end waits for are counted in moleActionCount. The board's placement and
// its turn-end step are in board_moles.cpp.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace game::puzzle {

class Mole : public TileFeature {
public:
    static constexpr int kHitPoints = 3;
    // Seconds of the show and hide clips, the block's shrink before the mole appears, the
    // hammer's fall and the beaten mole's pause before the block returns.
    static constexpr float kShowSeconds = 0.3f, kHideSeconds = 0.3f, kAppearDelay = 0.38f;
    static constexpr float kHammerSeconds = 0.27f, kBeatenDelay = 0.3f, kMirrorSeconds = 0.3f;

    static int moleActionCount() { return _moleActionCount; }
    static void SetMoleActionCount(int v) { _moleActionCount = v; }

    void Initialize() override;
    void SetBaseTile(BoardTile* tile) { _tile = tile; }
    BoardTile* tile() const { return _tile; }

    int index() const { return _index; }
    // Stores the index with no show (the stage's first placement); -1 frees the hole.
    void SetIndex(int initIndex);
    // Stores the index and shows it: the mole hides, moves or comes out.
    void ChangeIndex(int index);
    bool cantMoleOut() const { return _cantMoleOut; }
    void SetCantMoleOut(bool v) { _cantMoleOut = v; }
    bool isFixedProperty() const;

    // Hit points of the hole's mole (0 without one); setting them reports to the goal.
    int GetDurability() const;
    void SetDurability(int v);

    void UpdateIndexState();
    void UpdateDurability();
    void ShowRandomAni();
    void ChangeMoleState(int remain, bool burst);
    void ShowAppearEff();
    void AppearMole(int remain, int type);
    void DisappearMole(std::function<void()> complete);
    void ShowBlock();

    // What shows: the mole's sprite (by hit points left) and the idle clip last asked for.
    const std::string& moleSprite() const { return _moleSprite; }
    bool moleShown() const { return _moleShown; }
    const std::string& idleClip() const { return _idleClip; }

private:
    engine::Routine _disappear(std::function<void()> complete);
    engine::Routine _hideBlock();
    engine::Routine _hit(int remain);
    void ShowMole(bool shown);
    void Run(engine::Routine routine);

    static inline int _moleActionCount = 0;
    BoardTile* _tile = nullptr;
    int _index = -1;
    bool _cantMoleOut = false;
    bool _moleShown = false;
    // Set while the hole is set up: it starts empty at once, before play counts its actions.
    bool _settingUp = false;
    std::string _moleSprite, _idleClip;
    // The mole's picture (its sprite by hit points), the picture's idle wobble, the mole's
    // rise and sink ("mole_show", "mole_hide") and the flinch of a hit ("mole_mirror").
    engine::Ref<engine::Node> _animMole, _animMoleRandom, _animScale, _animHammer;
};

// The hammer that falls on a mole: a pooled effect that swings once and gives itself back.
class MoleHammerEff : public engine::Component {
public:
    static constexpr const char* kPool = "BurstMoleHammerEff";
    static constexpr const char* kClip = "mole_hammer";
    static void Build(engine::Node& root);
    void Play();

private:
    engine::Routine _play();
};

}  // namespace game::puzzle
