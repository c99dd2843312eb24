#pragma once
// Number blocks: the RemoveNumber goal's blocks, broken in the order of their numbers. Only
// the block whose number is next takes a colour and can be matched; the others are grey
// (colour Max). A block may carry several numbers; a 0 stands for a hidden number dealt at
// the start, shown only when its turn comes.
//
// NumberBlock is the part ("BlockNumber") with the block's number list and its display;
// NumberBlockOrder is one place of the goal's order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/blocks/block_part.h"

namespace engine {
class SpriteRenderer;
class Node;
}  // namespace engine

namespace game::puzzle {

class GimmickDigits;

enum class NumberState : int32_t { Disable = 0, Enable = 1 };

class NumberBlock : public BlockPart {
public:
    static constexpr float kEnableSeconds = 0.5f;
    static void Build(engine::Node& root);

    void Awake() override;
    void OnEnable() override;

    NumberState state() const { return _state; }
    void SetState(NumberState s);
    int number() const { return _number; }
    // Stores the number, writes it and redraws.
    void SetNumberValue(int n);
    void strNumber(std::string_view text);
    bool bHideNumber() const { return _bHideNumber; }
    void SetBHideNumber(bool hide);
    void alphaNumber(float alpha);
    void colorNumber(engine::Color color);
    Category category() const { return _category; }
    void SetCategory(Category c);
    // Colour, Enable, the number kept (the text is not rewritten), scale 1.
    void SetNumber(Category c, int n);

    // The stage file's "BlockNumber": "3;7", one number, or empty for one hidden number.
    void SetNumberData(const std::string& text);
    std::string GetNumberData() const;
    const std::vector<int>& lstNumber() const { return _lstNumber; }
    bool HasNumber(int n) const;
    void RemoveNumber(int n);
    int GetNumberCount() const { return static_cast<int>(_lstNumber.size()); }
    // Numbers above `limit` and numbers already in `lstDuplicate` become hidden (0).
    void CheckNumberLimit(int limit, std::vector<int>& lstDuplicate);

    void ShowFeature(bool show);
    void ShowEnableNumberBlock();
    void Clip(bool isShowing, float ypos, float scale) { alphaNumber(ClipAlpha(isShowing, ypos)), (void)scale; }
    void UnClip() { alphaNumber(1); }
    void Remove() { alphaNumber(1); }

    // What the number shows now (tests): empty when hidden.
    std::string shownText() const;

private:
    void UpdateSprite();
    engine::Routine _enableAni();

    GimmickDigits* _textNumberA = nullptr;
    engine::SpriteRenderer* _spriteEffectA = nullptr;
    engine::SpriteRenderer* _spriteEffectB = nullptr;
    engine::Node* _goAnchor = nullptr;
    engine::SpriteRenderer* _animEnable = nullptr;
    engine::RoutineHandle _enableRoutine;
    NumberState _state = NumberState::Enable;
    int _number = 0;
    bool _bHideNumber = false;
    std::vector<int> _lstNumber;
    Category _category = Category::None;
};

// One place of the RemoveNumber goal's order.
class NumberBlockOrder {
public:
    NumberBlockOrder(Block* block, int index, bool isNumberShown);
    void SetNumberState(NumberState state);
    NumberState GetNumberState() const;
    Block* block() const;
    void SetBlock(Block* block);
    int index() const { return _index; }
    bool isNumberShown() const { return _isNumberShown; }

private:
    engine::Ref<Block> _block;
    int _index = 0;
    bool _isNumberShown = true;
};

}  // namespace game::puzzle
