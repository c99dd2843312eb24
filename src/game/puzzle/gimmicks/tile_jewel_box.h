#pragma once
// A jewel box: a tile gimmick over a 2x2 square of cells holding a number of jewels. Each
// hit that reaches one of its cells releases one jewel, whatever its colour (hits prepared
// together count once). At the turn's end every released jewel flies to a random plain
// block and makes it a fake block; a jewel that finds no block counts for the FindFake goal
// directly. The emptied box leaves its four cells, which refill.
//
// The box sits on the north-east cell of its square (child "JewelBox"); the West, South and
// South-West cells carry a SubJewelBox that forwards every call to it.

#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

// A released jewel waiting for the turn's end: where it starts from and its colour.
struct JewelBoxBurstInfo {
    engine::Vec3 vecPos;
    Category cat = Category::None;
};

// One jewel slot of the box's picture.
class JewelBoxJewel {
public:
    engine::Node* _goJewel = nullptr;
    engine::SpriteRenderer* _jewel = nullptr;
    engine::Node* _goEff = nullptr;  // "AnchorEff": where the release starts
    Category _category = Category::None;
    bool _isClear = false;

    void SetCategory(Category c);
    void SetClear(bool clear);
    // The loop the jewel's picture plays for its colour ("block_fake_pelmy_loop", ...).
    static const char* LoopOf(Category c);

private:
    // The jewel's picture for its colour, its animator playing the colour's loop.
    void Show();
};

class JewelBox : public TileFeature {
public:
    // Jewel slots of the picture; more jewels are kept but not shown.
    static constexpr int kSlots = 6;
    static constexpr int kDefaultJewels = 6;
    // Seconds between the flights of jewels that find no block.
    static constexpr float kNoTargetStagger = 0.3f;

    void Initialize() override;
    void OnDestroy() override;
    void SetTile(BoardTile* tile) { _tile = tile; }
    BoardTile* tile() const { return _tile; }
    int remain() const { return _remain; }
    // The stage's jewel count, before the jewels are made.
    void SetRemain(int n) { _remain = n; }

    void InitJewel();
    // Random jewels take a colour from Pink up (never Happiness).
    void SetRandomJewel();
    bool CanDamage() const { return true; }
    void AddReserveCategory(const std::vector<Category>& categories);
    void AddReserveLastCategory();
    // Releases the last unreleased jewel when something is reserved.
    bool Damage();
    bool isClear() const;

    void AddJewel(Category category);
    void AddJewel(const std::string& strCategory);
    std::string GetJewel() const;
    void ResetJewelCount(int nCount);
    void RemoveAllJewel();

    // The turn-end step, called for every registered box: the released jewels fly.
    void CheckJewelBoxBurstWaiting();
    void ShowRemoveJewelBox();

    const std::vector<JewelBoxJewel>& jewels() const { return _lstJewels; }
    const std::vector<Category>& categories() const { return _lstCategory; }
    std::vector<JewelBoxBurstInfo> waitBurst;
    int nCompleteBurstCount = 0;

private:
    engine::Routine _flyJewels();
    engine::Routine ShowBurstJewelBox(engine::Ref<BoardTile> target, engine::Vec3 position, Category category,
                                      float delay);
    engine::Routine _pulse();
    void ShowCaseFlash();
    void Register(bool on);

    BoardTile* _tile = nullptr;
    int _remain = 0;
    std::vector<Category> _lstCategory;
    std::vector<JewelBoxJewel> _lstJewels;
    std::vector<Category> _lstReserved;
    // The picture's jewel slots ("Picture/Slot0".."Slot5"), found once.
    std::vector<engine::Node*> _lstGo;
};

class SubJewelBox : public TileFeature {
public:
    void Initialize() override;
    void SetJewelBox(JewelBox* box) { _jewelBox = engine::Ref<JewelBox>(box); }
    JewelBox* jewelBox() const { return _jewelBox.Get(); }
    bool isClear() const { return _jewelBox && _jewelBox->isClear(); }
    bool Damage() { return _jewelBox && _jewelBox->Damage(); }
    bool CanDamage() const { return _jewelBox && _jewelBox->CanDamage(); }
    void AddReserveCategory(const std::vector<Category>& categories) {
        if (_jewelBox) _jewelBox->AddReserveCategory(categories);
    }
    void AddReserveLastCategory() {
        if (_jewelBox) _jewelBox->AddReserveLastCategory();
    }
    // The main box's jewel list, edited from any of its cells.
    void AddJewel(Category category) {
        if (_jewelBox) _jewelBox->AddJewel(category);
    }
    void AddJewel(const std::string& strCategory) {
        if (_jewelBox) _jewelBox->AddJewel(strCategory);
    }
    std::string GetJewel() const { return _jewelBox ? _jewelBox->GetJewel() : std::string(); }
    void ResetJewelCount(int nCount) {
        if (_jewelBox) _jewelBox->ResetJewelCount(nCount);
    }
    void RemoveAllJewel() {
        if (_jewelBox) _jewelBox->RemoveAllJewel();
    }

private:
    engine::Ref<JewelBox> _jewelBox;
};

}  // namespace game::puzzle
