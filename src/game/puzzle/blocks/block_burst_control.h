#pragma once
// The block's burst-and-break component.
//
// A hit reaches a block in two steps (the cell's burst control drives them). Burst answers
// true when the block breaks now, false when it stays (it lost a bubble, started a special
// burst that finishes it later, keeps a second burst, turned a switch, lost a layer, is a
// cooler, or may not burst yet). On true the cell calls Break, which answers true when the
// block leaves the board (the cell then counts and removes it) and false when it stays
// after all (sushi, switch, number, pot, cooler, rolling dice, a box that opened into a
// special).
//
// Burst raises the board's burstCount past its first two refusals and lowers it exactly
// once on every way out; cell bursts it starts see it raised.

#include <functional>
#include <string>

#include "game/puzzle/object_control.h"
#include "game/puzzle/ordered.h"

namespace game::puzzle {

class BlockBurstControl : public BlockObjectControl {
public:
    void Initialize() override;

    void SetBurstAction(std::function<void()> action) { _burstAction = std::move(action); }
    void SetBreakAction(std::function<void()> action) { _breakAction = std::move(action); }
    void SetBurstSoundAction(std::function<void()> action) { _soundAction = std::move(action); }
    void ShowBurstAction();
    void ShowBreakAction();
    bool hasBreakAction() const { return static_cast<bool>(_breakAction); }
    bool burstReserve = false;

    bool Burst(Block* matchBlock, bool bOverlap, bool IgnorePopCategory);
    bool Break();
    void UpdateMission(bool showMissionAni);
    // Plays the clip for the block's colour unless a sound action replaces it (false then).
    bool PlayBurstSound(const std::string& normalClip, const std::string& materialClip);

    // The random-box draw over a table of content names and weights (in table order).
    bool SetRandom(const OrderedMap<std::string, int>& table);

    void ShowReadyToBurst();
    void ShowBreakLight();
    void ShowBubbleEff();
    void ShowBurstNumberBlock();
    void ShowBurstDiceBlock();
    void ShowBurstPopcornBlock();
    void CreatePopBlockEff();
    void ShowFootBlockEffA();
    void ShowFootBlockEffB();
    void ShowFootBlockEffC();
    // The number pop by the block's colour; the foot burst routine run on the cell.
    void ShowNumberPop(engine::Node* obj);
    void ShowFootBurst(const std::string& pool, bool isOpen);

private:
    bool BreakRandomBox();
    bool BreakSushi();
    bool BreakDiceBlock();
    bool BreakFootBlock();
    void BurstPopcornPot();
    void TurnOnSwitch();
    engine::Node* TakeEffect(const std::string& name, engine::Vec3 position);
    engine::Routine _createPopBlockEff();

    std::function<void()> _burstAction, _breakAction, _soundAction;
};

}  // namespace game::puzzle
