#pragma once
// Lottery plates and their covers. Plates lie under a cell's block; plates of one group
// number form a strip. At the start the board deals the groups: matched groups, whose
// plates all show one symbol, unmatched ones, whose plates differ, and the rest leave.
// Covers over the plates wear away under hits; a matched group with no cover left lights
// up and counts for the MatchLottery goal, an unmatched one fades away.

#include <string>

#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

// The plate's pictures: "BG" (the strip piece, grey-tinted so its colours show as drawn),
// "Eff" (its glow) and "LightEff" (the match light, hidden when idle).
class Lottery : public TileFeature {
public:
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDisable() override;
    enum class LotteryShape : int32_t { Heart = 0, Club = 1, Spade = 2, Diamond = 3, Max = 4 };
    enum class LotteryColor : int32_t { White = 0, Yellow = 1 };
    enum class LotteryBG : int32_t { East = 0, West = 1, South = 2, North = 3, Horizon = 4, Vertical = 5, Max = 6 };

    void Initialize() override;
    void SetBaseTile(BoardTile* tile) { _tile = tile; }
    BoardTile* tile() const { return _tile; }
    int x() const;
    int y() const;
    bool isEnabled() const { return _isEnabled; }
    void SetIsEnabled(bool v);
    LotteryBG bgType() const { return _bgType; }
    void SetBgType(LotteryBG v);
    LotteryShape shapeType() const { return _shapeType; }
    void SetShapeType(LotteryShape v);
    LotteryColor color() const { return _color; }
    void SetColor(LotteryColor v);
    void SetLotteryInfo(int group, LotteryBG bgType, LotteryColor color);
    bool HasCover() const;
    // Draws the plate above the board's dimming curtain.
    void SetHighlight();
    bool highlighted() const { return _highlighted; }
    void ShowMatchingEff();
    // Fades the plate to (0.5, 0.5, 0.5, alpha) over `duration` seconds.
    void SetTweenAlpha(float duration, float alpha);
    // Takes the plate off its cell (back to the pool).
    void ReturnObject();

    int lotteryGroup = 0;
    int _lotteryGroup = 0;  // carried by the plate but read by nothing
    // The plate picture's turn and the glow's turn and x.
    float plateTurn() const { return _plateTurn; }
    float glowTurn() const { return _glowTurn; }
    float glowX() const { return _glowX; }

private:
    void UpdateLotterySprite();
    engine::Routine _tweenAlpha(float duration, float alpha);
    engine::Routine _matchingEff();
    engine::SpriteRenderer* _imageBG = nullptr;
    engine::SpriteRenderer* _imageEff = nullptr;
    engine::Node* _animEff = nullptr;
    engine::RoutineHandle _tweenBG, _tweenShape;
    bool _highlighted = false;
    BoardTile* _tile = nullptr;
    LotteryShape _shapeType = LotteryShape::Heart;
    LotteryColor _color = LotteryColor::White;
    LotteryBG _bgType = LotteryBG::East;
    bool _isEnabled = true;
    float _plateTurn = 0, _glowTurn = 0, _glowX = 0;
    std::string _glowSprite;
};

// The scratch cover over a plate: "block_loterry_lv_{0:00}" by its durability (1..2).
class LotteryCover : public TileFeature {
public:
    static void Build(engine::Node& root);
    void Awake() override;
    void Initialize() override;
    void SetDurability(int v);

private:
    engine::SpriteRenderer* _picture = nullptr;
};

}  // namespace game::puzzle
