#pragma once
// The tower: a climb of one floor per cleared stage, always from floor 1, started from the
// screen's one play button. The floors stand in a recycling list, highest first under two
// roof rows; a cleared floor's reward is claimed from its row. The moves a floor adds to a
// climb (EventStageState::Tower) come from each enter answer.

#include <memory>
#include <vector>

#include "content/Event.pb.h"
#include "engine/core/object.h"
#include "game/events/screens/event_screen.h"

class VXUIListItem;
class VXUIScrollView;

class UIPankoroTowerEvent : public EventScreen {
public:
    using FloorInfo = Velmor::Event::PankoroTowerEvent::FloorInfo;
    static void Describe(engine::Type<UIPankoroTowerEvent>& type);
    const EventRow& Row() const override;

    // Roof rows above the floors: 11 is the battlement, 12 the roof.
    static constexpr int kTopRows = 2;

    static bool RequestEnter();

    // The floor a climb reaches next: the first not cleared, in the answer's order; 0 when all are.
    static int CurrentFloor(const Velmor::Event::PankoroTowerEvent_EnterRes& res);
    // The rows shown: every floor and the two roof rows, highest first.
    static std::vector<FloorInfo> FloorRows(const Velmor::Event::PankoroTowerEvent_EnterRes& res);
    // The row the list opens at: two rows above the current floor's, within the list.
    static int ScrollRow(const std::vector<FloorInfo>& rows, int curFloor);
    enum class FloorState { Roof, Taken, Claimable, Open, Locked };
    static FloorState StateOf(const FloorInfo& info, int curFloor, int rowCount);

    void InitUI() override;
    void SetInfo(const Velmor::Event::PankoroTowerEvent_EnterRes& res);
    void UpdateListItem(VXUIListItem* item, int index);
    void UpdateRankingList(engine::Node* row, const FloorInfo& info);
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void RequestGameStartPopup();
    void RequestReward(int floor);
    // A period that runs out while the screen stands turns the play button off, as an
    // expired one does on arrival.
    void OnPeriodEnded() override { SetPlayOff(); }

    int curFloor = 0;

private:
    void SetPlayOff();
    engine::Routine JumpToCurrent(int row);
    void ShowReceived(engine::Node* row);
    void MarkReceived(engine::Node* row, bool land);
    engine::Node* RowOfFloor(int floor);

    std::shared_ptr<Velmor::Event::PankoroTowerEvent_EnterRes> _res;
    std::vector<FloorInfo> lstInfo;
    engine::Ref<VXUIScrollView> _scrollView;
};
