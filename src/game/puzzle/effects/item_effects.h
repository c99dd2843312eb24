#pragma once
// The pooled effect objects of stage items and skills. The board takes one from the pool by
// its name, parents it to the target cell's anchor and starts it; the effect plays its clip,
// applies its result to the board and gives itself back to the pool.
//
//   "HammerEff"       HammerItemEff       breaks the touched cell
//   "ColorStickEff"   ColorStickItemEff   breaks the touched block's colour, ring by ring
//   "CrawEff"         CrawEff             a cross of stripes through the touched cell
//   "PlusMoveItemEff" PlusMoveItemEff     adds moves on the move counter
//   "EquipItemEff"    EquipItemEff        a line from a source onto a block, then a halo
//                                         that gives the block a special kind or a colour
//
// Each effect's clip is a transform clip of the item clips; an effect without its clip
// completes at the next frame, so the board never waits on missing art.

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
class ClipPlayer;
class SpriteRenderer;
class Node;
}  // namespace engine

namespace game::puzzle {

class Block;
class BoardTile;

// Waits frame by frame while `player` plays `clip` (a missing player or clip ends at once).
engine::Routine WhilePlaying(engine::Ref<engine::ClipPlayer> player, std::string clip);

class HammerItemEff : public engine::Component {
public:
    static constexpr const char* kPool = "HammerEff";
    static constexpr const char* kClip = "Hammer_eff";
    void Awake() override;
    void OnDestroy() override;

    void ShowHammerEff(BoardTile* target);
    void ShowBurstEffect();

private:
    engine::Routine _showHammerEff();
    engine::Ref<engine::ClipPlayer> _EffAni;
    engine::Ref<BoardTile> _target;
};

class ColorStickItemEff : public engine::Component {
public:
    static constexpr const char* kPool = "ColorStickEff";
    static constexpr const char* kClip = "ColorStick_eff";
    static constexpr int kLastGroup = 20;
    void Awake() override;
    void OnDestroy() override;

    void ShowColorStickEff(Block* target);
    void ShowBurstEffect();
    // The target groups: distance group -> cells (the smaller of column and row distance).
    const std::map<int, std::vector<engine::Ref<BoardTile>>>& targets() const { return _dicTargets; }

private:
    engine::Routine _showColorStickEff();
    engine::Routine _burst();
    engine::Ref<engine::ClipPlayer> _EffAni;
    engine::Ref<BoardTile> _targetTile;
    std::map<int, std::vector<engine::Ref<BoardTile>>> _dicTargets;
};

class CrawEff : public engine::Component {
public:
    static constexpr const char* kPool = "CrawEff";
    static constexpr const char* kClip = "Craw_eff";
    void Awake() override;
    void OnDestroy() override;

    void ShowCrawEff(BoardTile* target);
    void ShowBurstEffect();

private:
    engine::Routine _showCrawEff();
    engine::Ref<engine::ClipPlayer> _EffAni;
    engine::Ref<BoardTile> _target;
};

class PlusMoveItemEff : public engine::Component {
public:
    static constexpr const char* kPool = "PlusMoveItemEff";
    static constexpr const char* kClip = "plus_turn_Eff";
    static constexpr float kStepSeconds = 0.2f;
    void Awake() override;
    void OnDestroy() override;

    // Adds `moveCount` moves, one every 0.2 s after the clip, on the board's move counter.
    engine::Routine ShowPlusMove(int moveCount);
    // One more move and the counter's change animation.
    void PlusTurn();
    const std::string& moveCountText() const { return _moveCountText; }

private:
    engine::Ref<engine::ClipPlayer> _animTurn;
    engine::Ref<engine::SpriteRenderer> _effectSprite;  // the glow the clip plays on
    std::string _moveCountText;
    int _moveCount = 0;
    int _plusCount = 0;
};

class EquipItemEff : public engine::Component {
public:
    static constexpr const char* kPool = "EquipItemEff";
    static constexpr const char* kHaloClip = "equip_item_light_eff";
    void Awake() override;
    void OnDestroy() override;

    // Seconds a line of `distance` units takes: clamp(distance * 0.00033 + 0.1, 0.1, 0.4).
    static float LineSeconds(float distance);
    // The line alone, drawn towards `parent` (the move counter).
    engine::Routine SetEquipEff(engine::Node* parent, float distance, float angle);
    // The line, then the halo and the block's new kind.
    engine::Routine SetEquipEff(Block* block, FeatureCategory feature, float distance, float angle);
    // The line, then the halo and the block's new colour.
    engine::Routine SetEquipEff(Block* block, Category category, float distance, float angle);
    // The halo and the kind at once, with no line.
    engine::Routine SetEquipEff(Block* block, FeatureCategory feature);
    // Gives a block one of the kinds an item places: 2 ribbon, 4 rainbow, 0x101 and 0x110
    // stripes; any other kind leaves it unchanged.
    static void ApplyFeature(Block* block, FeatureCategory feature);

private:
    engine::Routine _line(engine::Node* parent, float distance, float angle);
    engine::Routine _halo();
    engine::Ref<Block> _target;
    engine::Ref<engine::ClipPlayer> _animHalo;
    engine::Ref<engine::Node> _anchorLine, _spriteLine;
    float _angle = 0, _duration = 0.1f;
};

// The small windows over the board that announce the treasure basket's bonus and a
// character's skill at the start of a stage.

// Draws a window above the board's blocks, trails and raised plates, and each later window
// (its number `count`) wholly over the earlier ones: the words of a window that is shrinking
// away do not show through the next one's balloon.
void StackWindow(engine::Node& window, int count);

class ContinueClearItemWindow : public engine::Component {
public:
    static constexpr const char* kPool = "ContinueClearItemWindow";
    void Awake() override;
    void OnDestroy() override;
    void SetContinueClearItem();
    engine::Routine HideWindow();
    const std::string& text() const { return _labelText; }
    const std::string& icon() const { return _spriteIcon; }

private:
    engine::Ref<engine::ClipPlayer> _windowAni;
    std::string _spriteIcon, _labelText;
};

class CharacterSkillWindow : public engine::Component {
public:
    static constexpr const char* kPool = "CharacterSkillWindow";
    void Awake() override;
    void OnDestroy() override;
    void SetSkillWindow(int skillId);
    void ShowWindow();
    engine::Routine HideWindow();
    const std::string& icon() const { return _itemIcon; }
    const std::string& text() const { return _labelText; }

private:
    engine::Ref<engine::ClipPlayer> _windowAni;
    std::string _itemIcon, _labelText;
};

}  // namespace game::puzzle
