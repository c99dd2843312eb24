#pragma once
// The main-stage clear screen over the finished puzzle: the stage number, the row of three
// stars (stars held before light at once, new ones one after another), the medals and bells
// earned, and three ways on: the next stage, the same stage again, or home. Each way starts
// the flight of the earned currencies to the status bar first; the screen is left once,
// however often its buttons are tapped.

#include <array>
#include <functional>

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Game {
class ClearMainStageRes;
}

class UIResultClear : public UIBaseOf<UIResultClear> {
public:
    static void Describe(engine::Type<UIResultClear>& type);
    // Opens the screen with the clear answer (the puzzle's hand-off).
    static UIResultClear* Open(const Velmor::Game::ClearMainStageRes& res);

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The back key goes home, as the home button does.
    void OnBackButtonClicked() override { OnHome(); }

    void SetResult(int stageNo, int preStars, int stars, int bells, int medals);
    void ShowStarEff();
    void GotoLobby();
    bool IsLeaving() const { return _leaving; }
    bool completeMoneyEff = false;
    int rewardStar = 0, rewardBell = 0, rewardPankoro = 0, preStar = 0;

private:
    void OnHome();
    void OnNext(bool sameStage);
    engine::Routine InitCommonStatus();
    engine::Routine _showStarEff();
    // Flies the bells and medals to the status bar; then `complete`, or leaves for the town.
    engine::Routine MoveMoneyProcess(std::function<void()> complete);
    engine::Routine FlyIcon(engine::Ref<engine::Node> icon, int priceType, bool* arrived);

    int _stageNo = 0;
    bool _leaving = false;
};
