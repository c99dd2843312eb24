#pragma once
// The cell's burst control: every hit on a cell comes through here.
//
// One hit runs three layers in order: the cell's gimmick takes it (BreakFeature) and
// decides whether it goes on; the block takes it (BurstBlock), which may start the cell's
// stripe, ribbon or combination burst, and a broken block leaves (BreakBlock); the
// neighbours' gimmicks are collected for a hit later in the turn
// (CheckAdjacentTileFeature).
//
// Stripe, cross-stripe, ribbon and stripe-with-ribbon bursts are set up at once and played
// by routines on this control; each holds the board's burstCount above zero while it runs.
// The control also plays the cell's own burst effects.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/object_control.h"
#include "game/puzzle/ordered.h"

namespace engine {
class ClipPlayer;
}

namespace game::puzzle {

class BoardTileBurstControl : public BoardTileObjectControl {
public:
    using TileRef = engine::Ref<BoardTile>;
    using TileSet = OrderedSet<TileRef>;

    void Initialize() override;

    // The next hit on this cell is a double hit (BreakFeature deals 2).
    bool overlap = false;
    // The cells this cell's stripe, ribbon or combination will hit.
    TileSet lstBurst;
    // Runs once, right after this cell's block has broken, then is cleared.
    std::function<void()> breakAction;
    void ShowBreakAction(std::function<void()> action) { breakAction = std::move(action); }

    // ---- the three layers ------------------------------------------------------------------
    void Burst(Block* matchBlock, bool bMatch, bool IgnorePopCategory);
    void BurstBlock(Block* matchBlock, bool bMatch, bool IgnorePopCategory);
    bool BreakFeature();
    void BreakBlock();
    void CheckAdjacentTileFeature(bool bMatch, BoardTile* impactTile, Category category, FeatureCategory feature,
                                  bool blockJustMade);

    // ---- stripes and ribbons -------------------------------------------------------------------
    void SetBurstStripe(Block* matchBlock, bool bOverlap);
    void SetBurstCrossStripe(bool bOverlap);
    void SetBurstRibbon(Block* matchBlock);
    void ShowBurstStripe(Block* matchBlock, bool bOverlap, bool bCross);
    void ShowBurstRibbon(Block* matchBlock, bool isMaterial);
    TileSet GetBoardTileInRange(int maxRange, int minRange, bool ignoreEdge) const;
    static const char* StripeClipPrefix(Category category);

    // ---- combinations ----------------------------------------------------------------------------
    void SetBurstCombiTR(Block* matchBlock);
    void ShowBurstCombiTR(Block* matchBlock);
    void ShowCombiSSEff();

    // ---- effects ----------------------------------------------------------------------------------
    float GetEffectZOffset() const;
    void ShowBreakEff(std::function<void()> complete);
    void ShowBreakStarEff();
    void ShowBreakFakeEff();
    void ShowBreakWaffleEff();
    void ShowBreakSpecialEff();
    void ShowBreakPopCorn();
    void ShowBurstRibbonEff();
    void BurstColorStoneTile(Category category, int depth, bool half, float rotiation);
    void BurstTobboWayTile(Category wayCategory, int depth);
    void SetBurstLight(bool show);
    void ReleaseCombiSSEff() {}
    // Plays `clip` of the cut-out effect `pool` once under the cell's anchor at `position`
    // ("sunglass_effect", "cap_effect", "vix_effect"); it goes back to the pool at its end.
    void PlaySkeletonEffect(const std::string& pool, const std::string& clip, engine::Vec3 position);
    // The burst light's clips: its fade (played backwards to hide) and its slow turn.
    static constexpr const char* kLightFade = "alpha_default";
    static constexpr const char* kLightTurn = "rotate_default";
    static constexpr const char* kCombiSSClip = "break_combiSS_eff";
    // The cut-out effects draw this far above the board's own order.
    static constexpr int kSkeletonEffectOrder = 2;

    // The colour-stone reservation shared by the sweeps (matched false).
    static void ReserveColorStone(BoardTile* cell, const std::vector<Category>& colours);
    // Cells a sweep cannot break (colour stones, sushi, pinwheels, jewel boxes).
    static bool FailsFixtureFilter(BoardTile* cell, const std::vector<Category>& colours);

private:
    engine::Routine _showStripeEff(Block* matchBlock, bool bOverlap, bool bCross);
    engine::Routine _showBurstRibbon(Block* matchBlock, bool isMaterial);
    engine::Routine _showBurstCombiTR(Block* matchBlock);
    engine::Routine _burstLight(bool show);
    // Plays the paired Specials' flash on `anim`; the turn waits for it.
    engine::Routine _showCombiSSEff(engine::Ref<engine::ClipPlayer> anim);
    // The batter pours on the burst's own cell and its partner's and spreads over the hit
    // cells; the dust collected beside the burst takes its hit.
    static void MixAndDust(const std::vector<TileRef>& tiles, const TileRef& lhs, const TileRef& rhs);
    void AddLine(BoardTile* through, VXDirection direction);
    void AddDustLine(int x, int y, VXDirection direction);
    // The stripe's sweep mark along one direction from its own cell.
    void ShowStripeSweep(BoardTile* own, Category category, FeatureCategory feature);
    void LotteryCoverHit(int n);

    engine::RoutineHandle _lightRoutine;
};

}  // namespace game::puzzle
