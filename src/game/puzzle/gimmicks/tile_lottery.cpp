/*
 * Draws the lottery plates and the covers that lie over them, and registers both with the board
 * pool. Build makes the child nodes, Awake looks them up by name, and Initialize puts the state
 * back for each new use. Strip piece, colour and enabled state all feed UpdateLotterySprite, which
 * turns them into sprite names, turns and a glow offset. Highlight, match light and fade then act
 * on those same renderers, and ReturnObject ends the plate's stay on its cell. A cover shares only
 * its durability, which HasCover reads through the tile.
 */
#include "game/puzzle/gimmicks/tile_lottery.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/values/format.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/gimmick_art.h"

namespace game::puzzle {

namespace {
// The initializer runs during static initialization, so the names are registered without any
// explicit call.
const bool kRegistered = [] {
    BoardPool::Register("Lottery", &Lottery::Build);
    BoardPool::Register("LotteryCover", &LotteryCover::Build);
    GimmickEffect::Register("Burst_Lottery", "fx_lottery_scratch", 0.45f);
    return true;
}();

// Three plate pictures and two glows serve all six strip pieces by being turned.
// UpdateLotterySprite indexes the table with the LotteryBG value, so the rows must keep that
// enum's order.
struct Piece {
    int number;  // of "block_loterry_back_{0:00}"
    float plateTurn, glowTurn, glowX;
    int glow;  // of "effect_block_loterry_back_{0:00}"
};
// East, West, South, North, Horizon, Vertical.
constexpr Piece kPieces[6] = {{1, 0, 0, -6, 1},    {3, 0, 180, 6, 1}, {1, -90, 0, -6, 1},
                              {3, -90, 180, 6, 1}, {2, 0, 0, 0, 2},   {2, -90, 0, 0, 2}};
}  // namespace

// The sorting orders of the plate: above the board's blocks' floor, and above the curtain.
constexpr int kPlateOrder = kBoardSortingOrder;
constexpr int kHighlightOrder = kBoardSortingOrder + 3;
// SetTweenAlpha and _tweenAlpha spell out the same 0.5 grey; change them together, or a fading
// plate shifts colour as well as alpha.
constexpr engine::Color kPlateTint{0.5f, 0.5f, 0.5f, 1};

// The child names must match the ones Awake and ShowMatchingEff look up.
void Lottery::Build(engine::Node& root) {
    AddGimmickSprite(root, "BG", engine::Vec3(0, 0, 0));
    AddGimmickSprite(root, "Eff", engine::Vec3(0, 0, -0.1f));
    engine::Node* light = root.AddChild("LightEff");
    light->SetLocalPosition(engine::Vec3(0, 0, -0.2f));
    AddGimmickSprite(*light, "Sprite", engine::Vec3(0, 0, 0));
    light->SetActive(false);
    root.AddComponent<Lottery>();
}

void Lottery::Awake() {
    _imageBG = GimmickSprite(node(), "BG");
    _imageEff = GimmickSprite(node(), "Eff");
    _animEff = node().Find("LightEff");
}

void Lottery::OnDisable() {
    _tweenBG = {};
    _tweenShape = {};
}

// Strip piece and group number are not reset here, so a reused plate keeps its old ones until
// SetBgType or SetLotteryInfo is called.
void Lottery::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "Lottery";
    if (_imageBG) {
        _imageBG->SetTint(kPlateTint);
        _imageBG->SetSortingOrder(kPlateOrder);
    }
    if (_imageEff) _imageEff->SetSortingOrder(kPlateOrder);
    // A plate taken again from the pool comes back from its fade with its glow too.
    SetGimmickAlpha(_imageEff, 1);
    _highlighted = false;
    _shapeType = LotteryShape::Heart;
    _color = LotteryColor::White;
    if (_animEff) _animEff->SetActive(false);
    SetIsEnabled(true);
    UpdateLotterySprite();
}

void Lottery::SetIsEnabled(bool v) {
    _isEnabled = v;
    if (_imageBG) _imageBG->SetEnabled(v && !_sprite.empty());
}

void Lottery::SetHighlight() {
    _highlighted = true;
    for (auto* s : {_imageBG, _imageEff})
        if (s) s->SetSortingOrder(kHighlightOrder);
    if (auto* light = _animEff ? _animEff->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr)
        light->SetSortingOrder(kHighlightOrder);
}

// Only _matchingEff puts the light out afterwards; where no routine can be hosted it stays on
// until the next Initialize.
void Lottery::ShowMatchingEff() {
    if (!_animEff) return;
    _animEff->SetActive(true);
    ShowGimmickFrame(GimmickSprite(*_animEff, "Sprite"), _glowSprite);
    ShowGimmickFrame(_imageEff, _glowSprite);
    if (CanHostRoutines()) StartRoutine(_matchingEff());
}

engine::Routine Lottery::_matchingEff() {
    const float length = PlayGimmickClip(_animEff, "LotteryLightEff");
    co_await engine::Seconds(length);
    if (_animEff) _animEff->SetActive(false);
}

void Lottery::SetTweenAlpha(float duration, float alpha) {
    // Two fades running at once would both write the tint each frame, so the earlier one is
    // stopped first.
    if (_tweenBG) StopRoutine(_tweenBG);
    if (!CanHostRoutines() || duration <= 0) {
        if (_imageBG) _imageBG->SetTint(engine::Color(0.5f, 0.5f, 0.5f, alpha));
        SetGimmickAlpha(_imageEff, alpha);
        return;
    }
    _tweenBG = StartRoutine(_tweenAlpha(duration, alpha));
}

engine::Routine Lottery::_tweenAlpha(float duration, float alpha) {
    const engine::Color from = _imageBG ? _imageBG->Tint() : kPlateTint;
    const engine::Color to(0.5f, 0.5f, 0.5f, alpha);
    // Linear fade: from alpha 1 to 0 over 0.5 seconds, t = 0.125 gives k = 0.25 and alpha 0.75.
    // The glow follows the plate's alpha, not its own.
    for (float t = 0; t < duration; t += engine::Time::Delta()) {
        const float k = t / duration;
        if (_imageBG)
            _imageBG->SetTint(engine::Color(from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k,
                                            from.b + (to.b - from.b) * k, from.a + (to.a - from.a) * k));
        SetGimmickAlpha(_imageEff, from.a + (to.a - from.a) * k);
        co_await engine::NextFrame();
    }
    // Inside the loop k stays below 1, so the plate's exact end tint is set here.
    if (_imageBG) _imageBG->SetTint(to);
    _tweenBG = {};
}

int Lottery::x() const { return _tile ? _tile->x() : 0; }
int Lottery::y() const { return _tile ? _tile->y() : 0; }

void Lottery::SetBgType(LotteryBG v) {
    _bgType = v;
    UpdateLotterySprite();
}
void Lottery::SetShapeType(LotteryShape v) {
    _shapeType = v;
    UpdateLotterySprite();
}
void Lottery::SetColor(LotteryColor v) {
    _color = v;
    UpdateLotterySprite();
}

// White brings Club and Yellow brings Heart, whereas SetColor alone leaves the shape as it was.
// The fields are set directly so that the picture is rebuilt once.
void Lottery::SetLotteryInfo(int group, LotteryBG bgType, LotteryColor color) {
    lotteryGroup = group;
    _bgType = bgType;
    _color = color;
    if (color == LotteryColor::White) _shapeType = LotteryShape::Club;
    if (color == LotteryColor::Yellow) _shapeType = LotteryShape::Heart;
    UpdateLotterySprite();
}

// Example: North (3) in Yellow shows "block_loterry_back_yellow_03" turned by -90, with glow 01 at
// x = 6 turned by 180. The glow's name is only stored here; ShowMatchingEff shows it.
void Lottery::UpdateLotterySprite() {
    const int i = static_cast<int>(_bgType);
    // Max (6) has no row in the table, so the previous picture stays.
    if (i < 0 || i > 5) return;
    const Piece& p = kPieces[i];
    _sprite = _color == LotteryColor::Yellow ? fmt::format("block_loterry_back_yellow_{:02}", p.number)
                                             : fmt::format("block_loterry_back_{:02}", p.number);
    _plateTurn = p.plateTurn;
    _glowTurn = p.glowTurn;
    _glowX = p.glowX;
    _glowSprite = fmt::format("effect_block_loterry_back_{:02}", p.glow);
    if (_imageBG) {
        // A disabled plate gets an empty frame name, but _sprite keeps the real one, which
        // SetIsEnabled tests.
        ShowGimmickFrame(_imageBG, _isEnabled ? _sprite : std::string());
        _imageBG->GetNode()->SetLocalRotation(_plateTurn);
    }
    if (_imageEff) {
        _imageEff->GetNode()->SetLocalPosition(engine::Vec3(_glowX, 0, -0.1f));
        _imageEff->GetNode()->SetLocalRotation(_glowTurn);
    }
    if (_animEff) _animEff->SetLocalRotation(_glowTurn);
}

// A cover worn to 0 no longer counts, though the hit that wore it is still leaving the cell
// (the goal recounts inside that hit).
bool Lottery::HasCover() const {
    const TileFeature* c = _tile ? _tile->GetTileFeature(TileProperty::LotteryCover) : nullptr;
    return c && c->durability >= 1;
}

// Running routines are stopped before RemoveLottery takes the plate off its cell, so no fade goes
// on tinting a plate that has left.
void Lottery::ReturnObject() {
    for (auto* h : {&_tweenBG, &_tweenShape}) {
        if (*h) StopRoutine(*h);
        *h = {};
    }
    HideGimmickSprite(_imageEff);
    if (_tile && _tile->featureControl()) _tile->featureControl()->RemoveLottery();
}

void LotteryCover::Build(engine::Node& root) {
    AddGimmickSprite(root, "Sprite", engine::Vec3(0, 0, -0.05f));
    root.AddComponent<LotteryCover>();
}

void LotteryCover::Awake() { _picture = GimmickSprite(node(), "Sprite"); }

void LotteryCover::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "LotteryCover";
    SetDurability(1);
}

// Durability 3 is stored as 3 but shows picture 02. At 0 the last picture stays, while HasCover
// already answers false.
void LotteryCover::SetDurability(int v) {
    durability = v;
    if (v >= 1) {
        _sprite = engine::Format("block_loterry_lv_{0:00}", std::clamp(v, 1, 2));
        ShowGimmickFrame(_picture, _sprite);
    }
}

MABREL_COMPONENT(Lottery)
MABREL_COMPONENT(LotteryCover)

}  // namespace game::puzzle
