/*
 * Runs a wheel of coloured wings that spans four cells, from its pooled nodes to its removal.
 * _lstCategory is the plan of colours, and InitWheel builds the live _lstWings from it, so any
 * change to the plan restores cleared wings. A hit takes two steps: colours are reserved, then
 * RemovePinwheel or RemoveSubPinwheel calls Damage, which uses up the reservations and clears at
 * most one wing. The last wing only enters the pinwheel's tile in hashPinwheelCompleted;
 * CheckPinwheelCompleted later removes the four cells' features and sets off one burst of the
 * board.
 */
#include "game/puzzle/gimmicks/tile_pinwheel.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// Cells are 67 units wide, so half a cell west and south of the north-east cell is the corner
// where the four cells meet.
constexpr engine::Vec3 kSquareCentre{-33.5f, -33.5f, 0};
// Used when the "burst_pinwheel" clip reports no length.
constexpr float kSpinSeconds = 0.4f;
// The wheel spans most of its square.
constexpr float kPictureScale = 1.9f;
// The stick's picture reaches 32.5 units below its middle: raised this far, its foot ends
// just inside the square (67 units below the centre, scaled down by the picture's scale).
constexpr float kStickY = -2.5f;

// Builds the nodes for all six slots up front; InitWheel only switches them on or off, so the same
// object serves any number of wings. The names "Picture/Wheel/Slot0" and so on are looked up by
// path there.
const bool kRegistered = [] {
    BoardPool::Register("Pinwheel", [](engine::Node& root) {
        engine::Node* picture = root.AddChild("Picture");
        picture->SetLocalPosition(kSquareCentre);
        picture->SetLocalScale(kPictureScale);
        // The stick's foot stands on the square's bottom edge, not on the row below it.
        AddGimmickSprite(*picture, "Stick", engine::Vec3(0, kStickY, 0.5f));
        engine::Node* wheel = picture->AddChild("Wheel");
        for (int i = 0; i < Pinwheel::kSlots; ++i) {
            engine::Node* slot = wheel->AddChild(fmt::format("Slot{}", i));
            // Smaller z lies in front. Each slot's cover, at -0.1 * i, is in front of the wing
            // before it, and even the last wing, at -0.5 - 0.05 = -0.55, stays behind the pin at
            // -1.
            slot->SetLocalPosition(engine::Vec3(0, 0, -0.1f * i));
            AddGimmickSprite(*slot, "Cover", engine::Vec3(0, 0, 0));
            AddGimmickSprite(*slot, "Sprite", engine::Vec3(0, 0, -0.05f));
            slot->AddChild("AnchorEff")->SetLocalPosition(engine::Vec3(0, 40, 0));
        }
        AddGimmickSprite(*picture, "Pin", engine::Vec3(0, 0, -1));
        // The wings left, on a badge at the foot of the stick (over the square's centre,
        // unscaled so the digits keep the board's size).
        engine::Node* label = root.AddChild("Label");
        label->SetLocalPosition(engine::Vec3(kSquareCentre.x + 20, kSquareCentre.y - 44, -2));
        GimmickDigits::Build(*label->AddChild("Count"));
        root.AddComponent<Pinwheel>();
    });
    BoardPool::Register("SubPinwheel", [](engine::Node& root) { root.AddComponent<SubPinwheel>(); });
    BoardPool::Register("BurstPinwheel", [](engine::Node& root) { AddGimmickSprite(root, "Sprite", {}); });
    return true;
}();

// The words name pictures and do not follow the category names: Happiness is drawn brown and Brown
// is drawn green. Everything without a case falls to pink, so a wing still marked Random looks
// pink.
const char* ColourWord(Category c) {
    switch (c) {
        case Category::Happiness: return "brown";
        case Category::Blue: return "blue";
        case Category::Brown: return "green";
        case Category::Yellow: return "yellow";
        case Category::White: return "white";
        case Category::Red: return "red";
        default: return "pink";
    }
}

// Grows from scale 0.6 towards 0.6 + 0.35 * 2 = 1.3 over 0.35 seconds while it fades out; halfway,
// at 0.175, the scale is 0.95 and the alpha 0.5. The object goes back to the pool at the end. With
// no parent or an empty pool nothing shows.
engine::Routine BurstEffect(engine::Node* parent, engine::Vec3 at) {
    engine::Node* obj = parent ? BoardPool::Take("BurstPinwheel", parent) : nullptr;
    if (!obj) co_return;
    obj->SetLocalPosition(at);
    engine::SpriteRenderer* s = GimmickSprite(*obj, "Sprite");
    ShowGimmickFrame(s, "block_pinwheel_burst");
    for (float t = 0; t < 0.35f; t += engine::Time::Delta()) {
        obj->SetLocalScale(0.6f + t * 2);
        if (s) s->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 1 - t / 0.35f));
        co_await engine::NextFrame();
    }
    BoardPool::Give("BurstPinwheel", obj);
}
}  // namespace

// ---- PinwheelWing -------------------------------------------------------------------------------

std::string PinwheelWing::WingOf(Category c) { return fmt::format("block_pinwheel_{}", ColourWord(c)); }

// The category is stored first because SetClear(false) picks the wing's sprite from it.
void PinwheelWing::Set(Category category, float angle) {
    _category = category;
    if (_goAngle) _goAngle->SetLocalRotation(angle);
    ShowGimmickFrame(_cover, WingOf(category) + "_front");
    SetClear(false);
}

// Only the wing's sprite goes; the cover behind it stays, so a cleared wing leaves its coloured
// backing on the wheel.
void PinwheelWing::SetClear(bool clear) {
    _isClear = clear;
    if (clear)
        HideGimmickSprite(_wing);
    else
        ShowGimmickFrame(_wing, WingOf(_category));
}

// ---- Pinwheel ---------------------------------------------------------------------------------------

void Pinwheel::WingAngles(int n, float& first, float& step) {
    // Wing i stands at first + step * i. Two wings stand at 30 and 210, and five at -15, 57, 129,
    // 201 and 273. Six wings use the default, and so does an empty wheel, where the angles are not
    // used.
    switch (n) {
        case 1: first = 0, step = 0; return;
        case 2: first = 30, step = 180; return;
        case 3: first = 0, step = 120; return;
        case 4: first = 0, step = 90; return;
        case 5: first = -15, step = 72; return;
        default: first = 0, step = 60; return;
    }
}

// Drops the reservations but keeps _lstCategory, so InitWheel draws the colours already held
// there, if any.
void Pinwheel::Initialize() {
    _isFrozen = false;
    _tileType = TileType::Breakable;
    _flyType = "Pinwheel";
    _lstReserved.clear();
    ShowGimmickFrame(GimmickSprite(node(), "Picture/Stick"), "block_pinwheel_stick");
    ShowGimmickFrame(GimmickSprite(node(), "Picture/Pin"), "block_pinwheel_pin");
    InitWheel();
}

void Pinwheel::SetRemain(int remain) {
    _remain = remain;
    engine::Node* count = node().Find("Label/Count");
    if (GimmickDigits* digits = count ? count->GetComponent<GimmickDigits>() : nullptr) {
        digits->SetNumber(remain);
        // The badge disappears with the last wing instead of showing a 0.
        digits->SetVisible(remain > 0);
    }
}

void Pinwheel::OnDestroy() {
    _tile = nullptr;
    _lstWings.clear();
    _lstCategory.clear();
    _lstReserved.clear();
}

// Rebuilds the wheel from _lstCategory with every wing uncleared and the count back at full. Three
// colours fill slots 0 to 2 at 0, 120 and 240 degrees and switch slots 3 to 5 off. Colours past
// the sixth stay in _lstCategory but get no wing.
void Pinwheel::InitWheel() {
    _lstWings.clear();
    float first = 0, step = 0;
    WingAngles(static_cast<int>(_lstCategory.size()), first, step);
    for (int i = 0; i < kSlots; ++i) {
        engine::Node* slot = node().Find(fmt::format("Picture/Wheel/Slot{}", i));
        if (!slot) continue;
        const bool used = i < static_cast<int>(_lstCategory.size());
        slot->SetActive(used);
        if (!used) continue;
        PinwheelWing wing;
        // The wing borrows these pointers from the slot's nodes and owns none of them, which is
        // why OnDestroy empties the list.
        wing._goAngle = slot;
        wing._wing = GimmickSprite(*slot, "Sprite");
        wing._cover = GimmickSprite(*slot, "Cover");
        wing._goEff = slot->Find("AnchorEff");
        wing.Set(_lstCategory[i], first + step * i);
        _lstWings.push_back(wing);
    }
    SetRemain(static_cast<int>(_lstWings.size()));
    if (engine::Node* wheel = node().Find("Picture/Wheel")) wheel->SetLocalRotation(0);
}

// Replaces the colours, while the overload for one category appends. Names that do not parse, or
// that are neither a valid colour nor Random, are skipped, so there can be fewer wings than names.
// An empty string leaves a wheel without wings.
void Pinwheel::AddWheel(const std::string& strCategory) {
    _lstCategory.clear();
    std::istringstream in(strCategory);
    for (std::string name; std::getline(in, name, ';');)
        if (auto c = ParseCategory(name); c && (IsValidCategory(*c) || *c == Category::Random))
            _lstCategory.push_back(*c);
    InitWheel();
}

void Pinwheel::AddWheel(Category category) {
    _lstCategory.push_back(category);
    InitWheel();
}

// Writes the format AddWheel reads, with ";" between names. It lists the plan, so the colours of
// cleared wings are included.
std::string Pinwheel::GetWheel() const {
    std::string out;
    for (Category c : _lstCategory) out += (out.empty() ? "" : ";") + std::string(Name(c));
    return out;
}

void Pinwheel::RemoveAllWheel() {
    _lstCategory.clear();
    InitWheel();
}

// Each Random wing is drawn on its own, so colours can repeat. The max with 1 keeps the range from
// being empty when the stage reports no colours. InitWheel then restores every wing, so this
// belongs before the first hit.
void Pinwheel::SetRandomWheel() {
    const int top = GameUIControl::instance ? GameUIControl::instance->maxCategory() : 7;
    for (Category& c : _lstCategory)
        if (c == Category::Random) c = static_cast<Category>(engine::Random::Range(0, std::max(top, 1)));
    InitWheel();
}

// Only a question: it reserves nothing and clears nothing. Cleared wings do not count, so a colour
// whose wings are all gone no longer matches.
bool Pinwheel::CanDamage(const std::vector<Category>& lstCategory) const {
    if (lstCategory.empty()) return false;
    for (const PinwheelWing& w : _lstWings)
        if (!w._isClear && std::find(lstCategory.begin(), lstCategory.end(), w._category) != lstCategory.end())
            return true;
    return false;
}

// Keeps the order of arrival and drops duplicates. The order matters because Damage tries the
// colours from the front.
void Pinwheel::AddReserveCategory(const std::vector<Category>& lstCategory) {
    for (Category c : lstCategory)
        if (std::find(_lstReserved.begin(), _lstReserved.end(), c) == _lstReserved.end()) _lstReserved.push_back(c);
}

// Reserves the colours of all uncleared wings, from the last wing to the first. Uncleared wings
// Red, Blue, Blue give Blue, Red, so if nothing was reserved before, the next Damage takes the
// last wing.
void Pinwheel::AddReserveLastCategory() {
    for (auto it = _lstWings.rbegin(); it != _lstWings.rend(); ++it)
        if (!it->_isClear && std::find(_lstReserved.begin(), _lstReserved.end(), it->_category) == _lstReserved.end())
            _lstReserved.push_back(it->_category);
}

bool Pinwheel::isClear() const {
    // all_of is true for an empty list, so without this test a wheel that has no colours yet would
    // count as finished.
    if (_lstWings.empty()) return false;
    return std::all_of(_lstWings.begin(), _lstWings.end(), [](const PinwheelWing& w) { return w._isClear; });
}

// With Blue and Red reserved and wings Red, Yellow, Red, Blue finds no wing, then Red clears the
// third; the count goes from 3 to 2 and the first Red stays for another hit. All reservations are
// dropped whether or not a wing was cleared, so none carries over to a later hit.
bool Pinwheel::Damage() {
    for (Category c : _lstReserved)
        for (auto it = _lstWings.rbegin(); it != _lstWings.rend(); ++it) {
            if (it->_isClear || it->_category != c) continue;
            // Comes before the spin because the burst is placed from the wing's current position,
            // which the turn would change.
            ShowBurstPinwheel(*it);
            if (CanHostRoutines()) StartRoutine(_spin());
            it->SetClear(true);
            SetRemain(_remain - 1);
            _lstReserved.clear();
            return true;
        }
    _lstReserved.clear();
    return false;
}

// "burst_pinwheel": the wheel gives a quick turn.
engine::Routine Pinwheel::_spin() {
    engine::Ref<engine::Node> wheel(node().Find("Picture/Wheel"));
    if (!wheel) co_return;
    const float length = PlayGimmickClip(GetNode(), "burst_pinwheel");
    co_await engine::Seconds(length > 0 ? length : kSpinSeconds);
    // The wheel may be gone after the wait, so the reference is tested again. Setting the rotation
    // to 0 leaves the wings at their set angles wherever the clip ended.
    if (wheel) wheel->SetLocalRotation(0);
}

void Pinwheel::ShowBurstPinwheel(const PinwheelWing& wing) {
    Sound::Play("sfx_mission_21_1", true);
    // The sound has played by now, so a hit is heard even where the burst cannot be shown.
    if (!_tile || !wing._goEff || !wing._goAngle || !CanHostRoutines()) return;
    // Measured between two nodes of the same slot, so it holds the wing's direction and reach. The
    // subtraction below moves it from the tile's centre to about the square's centre: an upright
    // wing reaches 40 * 1.9 = 76 up and bursts at (-32, 44).
    const engine::Vec3 offset = wing._goEff->Position() - wing._goAngle->Position();
    StartRoutine(BurstEffect(_tile->anchor(), engine::Vec3(offset.x - 32, offset.y - 32, -66)));
}

void SubPinwheel::Initialize() {
    _isFrozen = false;
    _tileType = TileType::Breakable;
    _flyType = "SubPinwheel";
}

// ---- the cell's pinwheel operations ---------------------------------------------------------------

namespace {
// Partners 0, 1 and 2 are the West, South and South-West cells, the last found by going west from
// the South cell. A lookup that returns the cell it started from counts as no neighbour, so a cell
// is never its own partner.
BoardTile* Partner(BoardTile* t, int i) {
    if (!t) return nullptr;
    BoardTile* w = t->GetBoardTile(VXDirection::West);
    BoardTile* s = t->GetBoardTile(VXDirection::South);
    if (w == t) w = nullptr;
    if (s == t) s = nullptr;
    BoardTile* sw = s ? s->GetBoardTile(VXDirection::West) : nullptr;
    if (sw == s) sw = nullptr;
    return i == 0 ? w : i == 1 ? s : sw;
}
}  // namespace

bool BoardTileFeatureControl::CanPinwheelEquip() const {
    // Index -1 stands for the cell itself, so one loop tests the whole square.
    for (int i = -1; i < 3; ++i) {
        BoardTile* c = i < 0 ? tile() : Partner(tile(), i);
        if (!c || c->state() != TileState::Normal) return false;
    }
    return true;
}

Pinwheel* BoardTileFeatureControl::EquipPinwheel() {
    // All four cells are tested before a block is removed, so a refusal at this point leaves the
    // square untouched.
    if (!CanPinwheelEquip()) return nullptr;
    tile()->RemoveBlock();
    engine::Node* obj = BoardPool::Take("Pinwheel", anchor());
    Pinwheel* p = obj ? obj->GetComponent<Pinwheel>() : nullptr;
    if (!p) {
        BoardPool::Give("Pinwheel", obj);
        return nullptr;
    }
    obj->SetLocalPosition(engine::Vec3(0, 0, -11));
    p->Initialize();
    p->SetTile(tile());
    obj->SetActive(true);
    AddChild("Pinwheel", obj);
    // Runs after the pinwheel is set up, as each sub pinwheel stores a reference to it. Each
    // partner also removes its own block.
    for (int i = 0; i < 3; ++i)
        if (BoardTile* c = Partner(tile(), i); c && c->featureControl()) c->featureControl()->EquipSubPinwheel(p);
    return p;
}

SubPinwheel* BoardTileFeatureControl::EquipSubPinwheel(Pinwheel* pinwheel) {
    if (!IsNormal()) return nullptr;
    tile()->RemoveBlock();
    engine::Node* obj = BoardPool::Take("SubPinwheel", anchor());
    SubPinwheel* sub = obj ? obj->GetComponent<SubPinwheel>() : nullptr;
    if (!sub) {
        BoardPool::Give("SubPinwheel", obj);
        return nullptr;
    }
    obj->SetLocalPosition(engine::Vec3(0, 0, -11));
    sub->Initialize();
    sub->SetPinwheel(pinwheel);
    obj->SetActive(true);
    AddChild("SubPinwheel", obj);
    return sub;
}

void BoardTileFeatureControl::RemovePinwheel() {
    Pinwheel* p = GetTileFeature<Pinwheel>("Pinwheel");
    // Damage is true only if this hit cleared a wing, so later hits on a finished wheel do not
    // enter it again. The pinwheel stays on the board until CheckPinwheelCompleted.
    if (p && p->Damage() && p->isClear())
        if (auto* board = GameUIControl::instance) board->hashPinwheelCompleted.Add(GameUIControl::TileRef(tile()));
}

void BoardTileFeatureControl::RemoveSubPinwheel() {
    SubPinwheel* sub = GetTileFeature<SubPinwheel>("SubPinwheel");
    if (!sub || !sub->Damage() || !sub->isClear()) return;
    // Enters the tile of the main pinwheel, not this cell, because RemovePinwheelAllLevel starts
    // from there. Whichever of the four cells takes the last hit, the entry is the same.
    if (auto* board = GameUIControl::instance; board && sub->pinwheel() && sub->pinwheel()->tile())
        board->hashPinwheelCompleted.Add(GameUIControl::TileRef(sub->pinwheel()->tile()));
}

void BoardTileFeatureControl::RemovePinwheelAllLevel() {
    // The partners are cleared only from the cell that holds the main pinwheel; on any other cell
    // the call does nothing.
    if (!GetTileFeature<Pinwheel>("Pinwheel")) return;
    RemoveChild("Pinwheel", true);
    for (int i = 0; i < 3; ++i)
        if (BoardTile* c = Partner(tile(), i); c && c->featureControl())
            c->featureControl()->RemoveSubPinwheelAllLevel();
}

void BoardTileFeatureControl::RemoveSubPinwheelAllLevel() {
    // The link is cut before the object leaves the cell, so a sub pinwheel no longer forwards
    // calls to a pinwheel it has left.
    if (SubPinwheel* sub = GetTileFeature<SubPinwheel>("SubPinwheel")) sub->SetPinwheel(nullptr);
    RemoveChild("SubPinwheel", true);
}

// Every completed pinwheel leaves with its sub pinwheels, and the board bursts once.
bool GameUIControl::CheckPinwheelCompleted() {
    if (hashPinwheelCompleted.Empty()) return false;
    // Walks a snapshot, so the loop does not depend on the set staying unchanged while features
    // are removed.
    for (const TileRef& t : hashPinwheelCompleted.Snapshot())
        if (t && t->featureControl()) t->featureControl()->RemovePinwheelAllLevel();
    // Emptied before the burst: a pinwheel that the burst itself completes stays entered for the
    // next call instead of being wiped here. However many were completed, BurstWheel runs once.
    hashPinwheelCompleted.Clear();
    BurstWheel();
    return true;
}

MABREL_COMPONENT(Pinwheel)
MABREL_COMPONENT(SubPinwheel)

}  // namespace game::puzzle
