#pragma once
// The bingo event's screen: 25 event stages on a 5 x 5 board, each cleared stage marking its
// cell, every full row, column or diagonal one line (at most 12), and a reward for every line
// count, claimed once. Claiming the board's last reward moves the server on to the next board,
// which the screen shows in place once the player has read the message.
//
// After a bingo stage the town reopens the screen with the played cell (EventStageState::Bingo),
// which then plays the cell's clear effect and the effect of the lines that cell completed.

#include <array>
#include <memory>
#include <vector>

#include "content/Event.pb.h"
#include "engine/core/routine.h"
#include "game/events/screens/event_screen.h"

class VXUIListItem;
class VXUIScrollView;

// The cell template's component: it marks a board cell; the cell has no behaviour of its own
// (its stage button reports to the screen).
class UIBingoBoardItem : public engine::Component {
public:
    static void Describe(engine::Type<UIBingoBoardItem>& type);
};

class UIBingoEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::BingoEvent_EnterRes;

    static void Describe(engine::Type<UIBingoEvent>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void InitUI() override;
    void OnDestroy() override;
    void SetInfo(const EnterRes& res, bool reset);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // ---- rules, apart from the drawing ---------------------------------------------------------
    static constexpr int kLines = 12;
    using Line = std::array<int, 5>;
    // The board's twelve lines in their checking order: row 0, column 0, row 1, column 1, ...,
    // then the diagonal from the top left and the one from the top right.
    static const std::array<Line, kLines>& Lines();
    // Counts the complete lines of a board (`cleared[i]`: cell i + 1), and collects those that
    // hold `playedCell` into `newLines`.
    static int CountLines(const std::array<bool, 25>& cleared, int playedCell, std::vector<Line>* newLines);
    // Where cell index i (0..24) stands under the board.
    static engine::Vec3 CellPosition(int index);

    std::vector<Line> lstBingoLine;
    int bingoLineCount = 0;

private:
    // The board's host: the costume of this character item, else the bear's rig.
    static constexpr int kHostCharacterSId = 3713;
    static constexpr const char* kHostRig = "chara_bear";
    static constexpr float kHostScale = 0.7f;
    void CreateHost();
    void BingoLineCheck();
    void UpdateListItem(VXUIListItem* item, int index);
    void UpdateRewardList(engine::Node* item, const Velmor::Struct::RewardSeq& info, int n);
    void RequestGameStartPopup(int cell);
    void RequestBingoReward(int seq);
    void ResetBoard();
    bool Rewarded(int seq) const;
    engine::Routine ShowBingoStageClearEff(engine::Ref<engine::Node> cell);
    engine::Routine ShowBingoLineEff();

    std::shared_ptr<EnterRes> _res;
    std::vector<engine::Ref<engine::Node>> lstObjBingo;
    engine::Ref<engine::Node> objBingoOri;
    engine::Ref<engine::Node> objBingoBoard;
    engine::Ref<VXUIScrollView> _scrollView;
};
