#pragma once
// The continue offer after a lost stage: what the continue gives (five more moves, five more
// bomb turns, or both, with a rainbow block and a random item for the richer kinds), its gem
// price (a sale or a repeated-failure care price when the server pushed one), and the choice
// to buy or to give up. A purchase is sent and applied once; too few gems offer the gem shop
// and keep the offer open. The back key is ignored: the stage waits for a buy or a give-up.

#include <functional>
#include <string>

#include "consts/Enum.pb.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

class UIHappinessBox;

class UIPopupMovesAdd : public UIBaseOf<UIPopupMovesAdd> {
public:
    static void Describe(engine::Type<UIPopupMovesAdd>& type);

    // Asks for the offer of the play in progress and opens the popup on the answer. The
    // puzzle calls it when the moves run out or a bomb explodes.
    static void RequestEnterContinueItemShop(Velmor::Enum::StageFailType failType);
    // The board applies a bought continue (the kind it gives); the give-up sends the stage's
    // fail message and shows the fail result. The puzzle fills these; until then the popup's
    // own defaults run (the fail message is sent here).
    static inline std::function<void(Velmor::Enum::StageContinueType)> onContinueBought;
    static inline std::function<void()> onGiveUp;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override {}
    // The status bar shows over the offer (its shops answer with the in-stage warning).
    bool KeepsCommonUIOnTop() const override { return true; }
    void OnCloseUI() override;

    void SetInfo(Velmor::Enum::StageContinueType kind, int costGem, const std::string& continueId);
    void ShowPriceInfo();
    void OnMoveAdd();
    void OnCancel();
    void RefreshContinueInfo();
    static void ClearEventPush();

    int failCount() const;
    int CurCost() const { return curCost; }
    bool Bought() const { return buyItem; }

    // The free continue of the triple-victories streak in place of the price buttons.
    void SetFreeButton();
    // The triple-victories strip or free button (again for a streak told with a refreshed
    // offer), else, with the first offer that tells no streak, the notes of the other events
    // the play counts for.
    void UpdateEventInfo();
    void OnPopupJewelShop();

private:
    // Applies a bought continue to the board once the popup has begun to close.
    static engine::Routine ApplyContinue(Velmor::Enum::StageContinueType applied);
    static constexpr float kApplyDelay = 0.3f;
    void SetRows(Velmor::Enum::StageContinueType kind);
    engine::Node* AddNote(const char* templatePath, engine::Vec3 at);
    // A note beside the offer that would run past the screen's right edge moves left to show whole.
    void KeepNoteOnScreen(engine::Node* note);
    static void DefaultGiveUp();

    engine::Ref<UIHappinessBox> _uiHappinessBox;
    engine::Ref<engine::Node> objItemOri;
    bool m_bMadeMainStatus = false;
    int gemOrgCost = 0;
    int curCost = 0;
    bool freeCost = false;
    bool _notesPlaced = false;
    engine::Ref<engine::Node> _streakNote;
    std::string continueID;
    Velmor::Enum::StageContinueType continueType = Velmor::Enum::STAGE_CONTINUE_TYPE_UNUSED;
    Velmor::Enum::StageContinueType failCareContinueType = Velmor::Enum::STAGE_CONTINUE_TYPE_UNUSED;
    bool buyItem = false;
    bool _sending = false;
    bool _closing = false;
};
