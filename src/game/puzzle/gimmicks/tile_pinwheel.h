#pragma once
// A pinwheel: a tile gimmick over a 2x2 square of cells with one to six coloured wings. A
// match of a wing's colour beside the square, or a burst of that colour over it, clears one
// wing; hits first reserve their colours, and the next hit on one of its cells consumes the
// reservations and clears at most one wing. With its last wing gone the pinwheel leaves and
// the whole board bursts once (GameUIControl::BurstWheel).
//
// The pinwheel sits on the north-east cell of its square (child "Pinwheel"); the West,
// South and South-West cells carry a SubPinwheel that forwards every call to it.

#include <string>
#include <vector>

#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class PinwheelWing {
public:
    engine::Node* _goAngle = nullptr;  // its slot, turned to the wing's angle
    engine::SpriteRenderer* _wing = nullptr;
    engine::SpriteRenderer* _cover = nullptr;
    engine::Node* _goEff = nullptr;  // "AnchorEff": where the clear shows
    Category _category = Category::None;
    bool _isClear = false;

    void Set(Category category, float angle);
    void SetClear(bool clear);
    // The wing's sprite and its cover for a colour ("block_pinwheel_pink", "..._front").
    static std::string WingOf(Category c);
};

class Pinwheel : public TileFeature {
public:
    static constexpr int kSlots = 6;

    void Initialize() override;
    void OnDestroy() override;
    void SetTile(BoardTile* tile) { _tile = tile; }
    BoardTile* tile() const { return _tile; }
    int remain() const { return _remain; }

    void InitWheel();
    void AddWheel(const std::string& strCategory);
    void AddWheel(Category category);
    std::string GetWheel() const;
    void RemoveAllWheel();
    // Random wings take any colour the stage draws, Happiness included.
    void SetRandomWheel();

    bool CanDamage(const std::vector<Category>& lstCategory) const;
    void AddReserveCategory(const std::vector<Category>& lstCategory);
    void AddReserveLastCategory();
    // Clears the last uncleared wing of the first reserved colour that has one.
    bool Damage();
    bool isClear() const;

    // The first wing's angle and the step between wings, by the number of wings.
    static void WingAngles(int n, float& first, float& step);

    const std::vector<PinwheelWing>& wings() const { return _lstWings; }
    const std::vector<Category>& categories() const { return _lstCategory; }
    const std::vector<Category>& reserved() const { return _lstReserved; }

private:
    // Stores the wings left and shows them on the count label.
    void SetRemain(int remain);
    void ShowBurstPinwheel(const PinwheelWing& wing);
    engine::Routine _spin();

    BoardTile* _tile = nullptr;
    int _remain = 0;
    std::vector<Category> _lstCategory;
    std::vector<PinwheelWing> _lstWings;
    std::vector<Category> _lstReserved;
};

class SubPinwheel : public TileFeature {
public:
    void Initialize() override;
    void SetPinwheel(Pinwheel* p) { _pinwheel = engine::Ref<Pinwheel>(p); }
    Pinwheel* pinwheel() const { return _pinwheel.Get(); }
    bool isClear() const { return _pinwheel && _pinwheel->isClear(); }
    bool Damage() { return _pinwheel && _pinwheel->Damage(); }
    bool CanDamage(const std::vector<Category>& lstCategory) const {
        return _pinwheel && _pinwheel->CanDamage(lstCategory);
    }
    void AddReserveCategory(const std::vector<Category>& lstCategory) {
        if (_pinwheel) _pinwheel->AddReserveCategory(lstCategory);
    }
    void AddReserveLastCategory() {
        if (_pinwheel) _pinwheel->AddReserveLastCategory();
    }
    void AddWheel(Category category) {
        if (_pinwheel) _pinwheel->AddWheel(category);
    }
    void RemoveAllWheel() {
        if (_pinwheel) _pinwheel->RemoveAllWheel();
    }

private:
    engine::Ref<Pinwheel> _pinwheel;
};

}  // namespace game::puzzle
