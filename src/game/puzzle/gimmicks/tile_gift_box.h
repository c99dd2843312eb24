#pragma once
// Gift boxes and paper: counting gimmicks that stand in a cell instead of a block. Each
// shows a colour and a count; every broken block of that colour anywhere lowers the count
// (the board's broken-block notice reaches every registered box and paper).
//
// A gift box at 0 opens at the turn's end, turns a random block into a special block by
// the stage's weights and starts again. Paper tears one layer each time its count runs out,
// with a new colour, and leaves the board with its last layer.

#include <string>

#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class GimmickDigits;

// Pictures: "Box" (the box "block_giftbox" with the colour icon "Box/Icon" and the count
// "Box/Count"), which bounces and opens, and "OpenEff", the light of an opening.
class GiftBox : public TileFeature {
public:
    static void Build(engine::Node& root);
    void Awake() override;
    // Boxes whose opening is running; the turn's end waits while any is.
    static inline int effCount = 0;
    // The length of the opening clip ("GiftBox_Complete").
    static constexpr float kCompleteSeconds = 1.0f;

    void Initialize() override;
    void Remove() override;
    void OnDisable() override;
    void SetBaseTile(BoardTile* tile) { _tile = tile; }

    Category initCategory() const { return _initCategory; }
    void SetInitCategory(Category c);
    Category category() const { return _category; }
    void SetCategory(Category c);
    int initBlock() const { return _initBlock; }
    void SetInitBlock(int v);
    int remainBlock() const { return _remainBlock; }
    void SetRemainBlock(int v);
    bool opening() const { return static_cast<bool>(_opening); }
    bool bouncing() const { return static_cast<bool>(_bounce); }

    void UpdateGiftBoxCountCheck(Category giftBoxCategory);
    // At the turn's end: a box at 0 starts its opening (once; one already opening waits).
    void UpdateGiftBoxCompleteCheck();
    void ResetGiftBox();
    void PlayComplete(std::function<void()> action);
    void PlayBounce();

private:
    engine::Routine _completeRoutine(std::function<void()> action);
    engine::Routine _bounceRoutine();
    engine::Routine _openEffRoutine(float seconds);
    engine::Node* _box = nullptr;
    engine::Node* _openEff = nullptr;
    engine::SpriteRenderer* _icon = nullptr;
    GimmickDigits* _label = nullptr;
    engine::RoutineHandle _bounce;
    BoardTile* _tile = nullptr;
    Category _initCategory = Category::Pink, _category = Category::Pink;
    int _initBlock = 5, _remainBlock = 5;
    engine::RoutineHandle _opening;
};

// Pictures: "Sprite" (one layer or more, in the paper's colour), "Icon" (the colour's block)
// and "Count".
class Paper : public TileFeature {
public:
    static void Build(engine::Node& root);
    void Awake() override;
    void Initialize() override;
    void Remove() override;
    void SetBaseTile(BoardTile* tile) { _tile = tile; }

    Category initCategory() const { return _initCategory; }
    void SetInitCategory(Category c);
    Category category() const { return _category; }
    void SetCategory(Category c);
    int initBlock() const { return _initBlock; }
    void SetInitBlock(int v);
    int remainBlock() const { return _remainBlock; }
    void SetRemainBlock(int v);
    int initDurability() const { return _initDurability; }
    void SetInitDurability(int v);
    int remainDurability() const { return _remainDurability; }
    void SetRemainDurability(int v);

    void UpdatePaperCountCheck(Category paperCategory);
    void ResetPaper();

private:
    void UpdateSprite();
    engine::SpriteRenderer* _picture = nullptr;
    engine::SpriteRenderer* _icon = nullptr;
    GimmickDigits* _text = nullptr;
    BoardTile* _tile = nullptr;
    Category _initCategory = Category::Random, _category = Category::Random;
    int _initBlock = 5, _remainBlock = 5, _initDurability = 2, _remainDurability = 2;
};

}  // namespace game::puzzle
