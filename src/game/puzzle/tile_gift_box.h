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
#include "game/puzzle/tile_feature_control.h"

namespace game::puzzle {

class GiftBox : public TileFeature {
public:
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
    void SetRemainBlock(int v) { _remainBlock = std::max(v, 0); }
    bool opening() const { return static_cast<bool>(_opening); }

    void UpdateGiftBoxCountCheck(Category giftBoxCategory);
    // At the turn's end: a box at 0 starts its opening (once; one already opening waits).
    void UpdateGiftBoxCompleteCheck();
    void ResetGiftBox();
    void PlayComplete(std::function<void()> action);

private:
    engine::Routine _completeRoutine(std::function<void()> action);
    BoardTile* _tile = nullptr;
    Category _initCategory = Category::Pink, _category = Category::Pink;
    int _initBlock = 5, _remainBlock = 5;
    engine::RoutineHandle _opening;
};

class Paper : public TileFeature {
public:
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
    int initDurability() const { return _initDurability; }
    void SetInitDurability(int v);
    int remainDurability() const { return _remainDurability; }
    void SetRemainDurability(int v);

    void UpdatePaperCountCheck(Category paperCategory);
    void ResetPaper();

private:
    void UpdateSprite();
    BoardTile* _tile = nullptr;
    Category _initCategory = Category::Random, _category = Category::Random;
    int _initBlock = 5, _remainBlock = 5, _initDurability = 2, _remainDurability = 2;
};

}  // namespace game::puzzle
