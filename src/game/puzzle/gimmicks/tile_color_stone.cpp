/*
 * Implements the colour stones: ColorStone, with two halves that have their own category and
 * durability, and SquareColorStone, with one. A hit takes two steps: categories are first
 * reserved, then the damage call checks them against the stone's own, lowers the durability and
 * clears the reservations. The break routine comes after the damage, because it reads the
 * remaining durability to decide what stays on the board. Stones return to BoardPool, so
 * Initialize has to undo whatever an earlier use left behind.
 */
#include "game/puzzle/gimmicks/tile_color_stone.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_art.h"

namespace game::puzzle {

namespace {
// The value itself is not needed; initialising it runs the lambda, which registers both templates
// at program start. The child names given here are the ones ShowHalf and the break routine look
// up.
const bool kRegistered = [] {
    // The two halves share one drawing of the south-west half; the other half is it turned
    // round. The whole stone turns with its rotation.
    BoardPool::Register("ColorStone", [](engine::Node& root) {
        AddGimmickSprite(root, "Lhs", engine::Vec3(0, 0, 0));
        AddGimmickSprite(root, "Rhs", engine::Vec3(0, 0, -0.1f))->GetNode()->SetLocalRotation(180);
        root.AddComponent<ColorStone>();
    });
    BoardPool::Register("SquareColorStone", [](engine::Node& root) {
        AddGimmickSprite(root, "Sprite", engine::Vec3(0, 0, 0));
        root.AddComponent<SquareColorStone>();
    });
    // The flash of a broken half ("BurstColorStone") is the burst effects' own template.
    return true;
}();

// The pictures' plain tint; their break clips fade and swell them, and a picture shown again
// (a half that lives on, a stone taken again from the pool) comes back whole.
constexpr engine::Color kPictureTint{0.5f, 0.5f, 0.5f, 1};

using R = ColorStone::ColorStoneRotation;
using D = VXDirection;

// One row per rotation: the two board sides each half touches, the turn of the whole stone, and
// each picture's turn relative to it.
struct Facing {
    D left[2], right[2];
    float anchorTurn, leftTurn, rightTurn;
};
// The sides each half faces, the anchor's turn and each picture's own turn, by rotation.
constexpr Facing kFacing[4] = {
    {{D::South, D::West}, {D::North, D::East}, 0, 0, 90},
    {{D::South, D::East}, {D::North, D::West}, 90, -90, 180},
    {{D::North, D::East}, {D::South, D::West}, 180, -90, 0},
    {{D::North, D::West}, {D::South, D::East}, 270, 0, 90},
};
}  // namespace

// The colour in a frame name does not always follow the category's name: Happiness uses the brown
// frame and Brown the green one. Categories without a picture give an empty string, which the
// setters take as a sign to keep the present sprite.
std::string ColorStoneSprite(Category category) {
    switch (category) {
        case Category::Happiness: return "block_colorgem_brown";
        case Category::Pink: return "block_colorgem_pink";
        case Category::Blue: return "block_colorgem_blue";
        case Category::Brown: return "block_colorgem_green";
        case Category::Yellow: return "block_colorgem_orange";
        case Category::White: return "block_colorgem_white";
        case Category::Red: return "block_colorgem_red";
        case Category::Random: return "block_colorgem_gray";
        case Category::None: return "block_colorgem_gorp_rainbow";
        default: return "";
    }
}

// ---- two-sided stone ------------------------------------------------------------------------------

void ColorStone::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "ColorStone";
    SetRotation(R::Roatation_0);
    _categoryLhs = _categoryRhs = Category::Happiness;
    _durabilityLhs = _durabilityRhs = 0;
    _reservedLhsCategory.Clear();
    _reservedRhsCategory.Clear();
    // Cleared before the two ShowHalf calls, so a stone fresh from the pool stays hidden until a
    // half is given durability.
    _lhsShown = _rhsShown = false;
    ShowHalf(true);
    ShowHalf(false);
}

// Redraws one half from its shown flag and sprite name. It first stops the clip and resets scale
// and tint, so nothing of a break stays on the picture. The setters come through here too, so
// calling one during a break cuts that half's clip short.
void ColorStone::ShowHalf(bool left) {
    engine::SpriteRenderer* half = GimmickSprite(node(), left ? "Lhs" : "Rhs");
    if (!half) return;
    if (engine::Node* n = half->GetNode()) {
        StopGimmickClip(n);
        n->SetLocalScale(1.0f);
    }
    half->SetTint(kPictureTint);
    if (left ? _lhsShown : _rhsShown)
        ShowGimmickFrame(half, left ? _lhsSprite : _rhsSprite);
    else
        HideGimmickSprite(half);
}

void ColorStone::SetDurabilityLhs(int v) {
    // Negative values become 0. At 0 the shown flag is left as it is, so the half stays visible
    // for its break clip; ShowBreakColorStone clears the flag afterwards.
    _durabilityLhs = std::max(v, 0);
    durability = total();
    // Setting the category again makes sure a sprite name is in place before the half is marked as
    // shown.
    if (_durabilityLhs > 0) SetCategoryLhs(_categoryLhs), _lhsShown = true;
    ShowHalf(true);
}

void ColorStone::SetDurabilityRhs(int v) {
    _durabilityRhs = std::max(v, 0);
    durability = total();
    if (_durabilityRhs > 0) SetCategoryRhs(_categoryRhs), _rhsShown = true;
    ShowHalf(false);
}

void ColorStone::SetCategoryLhs(Category c) {
    _categoryLhs = c;
    if (std::string s = ColorStoneSprite(c); !s.empty()) _lhsSprite = s;
    ShowHalf(true);
}

void ColorStone::SetCategoryRhs(Category c) {
    _categoryRhs = c;
    if (std::string s = ColorStoneSprite(c); !s.empty()) _rhsSprite = s;
    ShowHalf(false);
}

void ColorStone::SetRotation(ColorStoneRotation r) {
    _rotation = r;
    // Guards the table lookup below. A value outside 0 to 3 is still stored, and the readers of
    // kFacing clamp it.
    if (static_cast<int>(r) < 0 || static_cast<int>(r) > 3) return;
    if (GetNode()) node().SetLocalRotation(kFacing[static_cast<int>(r)].anchorTurn);
}

// The picture's full turn on the board: at rotation 1 the left half gives 90 - 90 = 0 and the
// right half 90 + 180 = 270.
float ColorStone::rotationLhs() const {
    const int r = std::clamp(static_cast<int>(_rotation), 0, 3);
    return kFacing[r].anchorTurn + kFacing[r].leftTurn;
}
float ColorStone::rotationRhs() const {
    const int r = std::clamp(static_cast<int>(_rotation), 0, 3);
    return kFacing[r].anchorTurn + kFacing[r].rightTurn;
}

// Keeps one entry per category, and a true flag sticks: Pink reserved with false and then with
// true ends as true, and a later false does not take it back.
void ColorStone::Reserve(OrderedMap<Category, bool>& map, const std::vector<Category>& lstCategory, bool matched) {
    for (Category c : lstCategory) {
        if (bool* m = map.Find(c))
            *m = *m || matched;
        else
            map.Set(c, matched);
    }
}
void ColorStone::AddReserveLhsCategory(const std::vector<Category>& l, bool matched) {
    Reserve(_reservedLhsCategory, l, matched);
}
void ColorStone::AddReserveRhsCategory(const std::vector<Category>& l, bool matched) {
    Reserve(_reservedRhsCategory, l, matched);
}

// True only if the half's present category was reserved by a match; a reservation without one does
// not count.
bool ColorStone::HasMatchedLeft() const {
    const bool* m = _reservedLhsCategory.Find(_categoryLhs);
    return m && *m;
}
bool ColorStone::HasMatchedRight() const {
    const bool* m = _reservedRhsCategory.Find(_categoryRhs);
    return m && *m;
}

// A Random half accepts every list, even an empty one. Other categories must be in the list.
bool ColorStone::Fits(Category own, const std::vector<Category>& l) {
    return own == Category::Random || (!l.empty() && std::find(l.begin(), l.end(), own) != l.end());
}
bool ColorStone::CanLeftDamage(const std::vector<Category>& l) const { return Fits(_categoryLhs, l); }
bool ColorStone::CanRightDamage(const std::vector<Category>& l) const { return Fits(_categoryRhs, l); }

// Tells whether `tile` is the neighbour on one of the two sides this half touches; at rotation 0
// the left half faces south and west. A stone that is not on a tile faces nothing.
bool ColorStone::Faces(bool left, BoardTile* tile) const {
    if (!_tile || !tile) return false;
    const int r = std::clamp(static_cast<int>(_rotation), 0, 3);
    for (D side : left ? kFacing[r].left : kFacing[r].right)
        if (_tile->GetBoardTile(side) == tile && tile != _tile) return true;
    return false;
}

bool ColorStone::CanDamageLeft(BoardTile* tile, const std::vector<Category>& l) const {
    // A null tile skips the side test. The damage calls rely on this, as they hold only the
    // reserved categories and no tile.
    if (_durabilityLhs < 1 || (tile && !Faces(true, tile))) return false;
    return Fits(_categoryLhs, l);
}
bool ColorStone::CanDamageRight(BoardTile* tile, const std::vector<Category>& l) const {
    if (_durabilityRhs < 1 || (tile && !Faces(false, tile))) return false;
    return Fits(_categoryRhs, l);
}

namespace {
std::vector<Category> Keys(const OrderedMap<Category, bool>& map) {
    std::vector<Category> out;
    for (auto& [c, m] : map) out.push_back(c);
    return out;
}
}  // namespace

// Takes `damage` once, however many categories are reserved: durability 2 with damage 1 leaves 1.
// The result holds the half's category if it was hit and is empty otherwise.
std::vector<Category> ColorStone::DamageLeft(int damage) {
    std::vector<Category> out;
    if (CanDamageLeft(nullptr, Keys(_reservedLhsCategory))) {
        SetDurabilityLhs(_durabilityLhs - damage);
        out.push_back(_categoryLhs);
    }
    // Cleared after a miss as well, so old reservations cannot count towards the next hit.
    _reservedLhsCategory.Clear();
    return out;
}

std::vector<Category> ColorStone::DamageRight(int damage) {
    std::vector<Category> out;
    if (CanDamageRight(nullptr, Keys(_reservedRhsCategory))) {
        SetDurabilityRhs(_durabilityRhs - damage);
        out.push_back(_categoryRhs);
    }
    _reservedRhsCategory.Clear();
    return out;
}

// Plays the break of one or both halves, then hides or restores each and gives the stone back to
// the pool once both are used up. The board lists it as an effect from the start until a frame
// after the end.
engine::Routine ColorStone::ShowBreakColorStone(bool breakLhs, bool breakRhs) {
    auto* board = GameUIControl::instance;
    if (board) board->AddEffect(this);
    engine::Ref<engine::Node> lhs(node().Find("Lhs")), rhs(node().Find("Rhs"));
    // The time left stays 0 for a half that does not break or has no clip, so the loop below waits
    // for the longer of the two clips and is skipped when both are 0.
    float lhsLeft = breakLhs && lhs ? PlayGimmickClip(lhs.Get(), "ColorStoneLhsBreak") : 0.0f;
    float rhsLeft = breakRhs && rhs ? PlayGimmickClip(rhs.Get(), "ColorStoneRhsBreak") : 0.0f;
    // While either half still plays its break.
    while (lhsLeft > 0 || rhsLeft > 0) {
        co_await engine::NextFrame();
        lhsLeft -= engine::Time::Delta();
        rhsLeft -= engine::Time::Delta();
    }
    // A broken half goes; one that still has durability stands again as it was.
    if (breakLhs) {
        if (_durabilityLhs < 1) _lhsShown = false;
        ShowHalf(true);
    }
    if (breakRhs) {
        if (_durabilityRhs < 1) _rhsShown = false;
        ShowHalf(false);
    }
    const bool gone = _durabilityLhs < 1 && _durabilityRhs < 1;
    // Both halves must be at 0; with one still standing the stone keeps its tile. Remove comes
    // before Give, so the node is off the board when the pool gets it.
    if (gone) {
        Remove();
        BoardPool::Give("ColorStone", GetNode());
    }
    // Makes the routine last at least one frame even without clips. The instance is then read
    // again, because the board may have changed during the waits.
    co_await engine::NextFrame();
    if (GameUIControl::instance) GameUIControl::instance->RemoveEffect(this);
}

// ---- square stone ----------------------------------------------------------------------------------

void SquareColorStone::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "SquareColorStone";
    durability = 1;
    _reservedCategory.clear();
    // The clip runs on the stone's own node here, not on a child as with the two halves.
    StopGimmickClip(GetNode());  // the break clip plays on the stone and moves its picture
    if (engine::Node* n = node().Find("Sprite")) n->SetLocalScale(1.0f);
    if (engine::SpriteRenderer* s = GimmickSprite(node(), "Sprite")) s->SetTint(kPictureTint);
}

void SquareColorStone::SetCategory(Category c) {
    _category = c;
    // The square frames share the names of the halves with a suffix, as in
    // "block_colorgem_pink_square". A category without a picture keeps the last sprite.
    if (std::string s = ColorStoneSprite(c); !s.empty()) _sprite = s + "_square";
    ShowGimmickFrame(GimmickSprite(node(), "Sprite"), _sprite);
}

void SquareColorStone::AddReserveCategory(const std::vector<Category>& l) {
    // Duplicates are kept; they do no harm, since CanDamage only asks whether the category is
    // present.
    _reservedCategory.insert(_reservedCategory.end(), l.begin(), l.end());
}

bool SquareColorStone::CanDamage(const std::vector<Category>& l) const {
    return _category == Category::Random || (!l.empty() && std::find(l.begin(), l.end(), _category) != l.end());
}

// Works like one half of the two-sided stone: a single hit per call, and the reservations are
// dropped whether or not it landed.
std::vector<Category> SquareColorStone::Damage(int damage) {
    std::vector<Category> out;
    if (durability > 0 && CanDamage(_reservedCategory)) {
        SetDurability(durability - damage);
        out.push_back(_category);
    }
    _reservedCategory.clear();
    return out;
}

// Removes the stone without looking at its durability, so start it only when the stone is really
// to go.
engine::Routine SquareColorStone::ShowBreakColorStone() {
    const float length = PlayGimmickClip(GetNode(), "ColorStoneBreak");
    co_await engine::Seconds(length);
    // Without a clip the length is 0, so this wait still gives the stone one frame before it
    // leaves the board.
    if (length <= 0) co_await engine::NextFrame();
    Remove();
    BoardPool::Give("SquareColorStone", GetNode());
}

MABREL_COMPONENT(ColorStone)
MABREL_COMPONENT(SquareColorStone)

}  // namespace game::puzzle
