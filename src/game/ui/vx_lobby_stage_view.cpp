/*
 * Pages through many cells with three items by moving the item at one end of the row to the other
 * end. MoveRelative records the direction of travel, and UpdateItemLocation, run from Update, uses
 * it with the scroll offset to decide which end item moves; head and tail name those ends and
 * prevIndex the cell of the last move. Drags end in a snap, while a glide is a spring that Update
 * watches until the target is crossed. Init has to run first, since it makes the items and the
 * cell spans.
 */
#include "game/ui/vx_lobby_stage_view.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/values/format.h"

using namespace engine;

namespace {
// Cuts toward zero, so 1.9 gives 1 and -0.5 gives 0. Infinity and NaN, as from a division by a
// zero cellWidth, give 0 because casting them to int is undefined.
int Trunc(float v) { return std::isfinite(v) ? static_cast<int>(v) : 0; }
}  // namespace

void VXLobbyStageViewScrollView::Describe(Type<VXLobbyStageViewScrollView>& type) { type.Base<VXUIScrollView>(); }

void VXLobbyStageViewScrollView::Start() {
    VXUIScrollView::Start();  // records firstPosition
}

void VXLobbyStageViewScrollView::Init(int count, ChangeIndexDelegate callback, AnimationTriggerDelegate trigger) {
    tail = 2;
    itemCount = count;
    SetTemplate(count);
    stageCallback = std::move(callback);
    animationTriggerDelegate = std::move(trigger);
    cellWidthHalf = cellWidth * 0.5f;
    // Cells are centred on multiples of cellWidth: at 1000, cell 0 spans -500 to 500 and cell 1
    // spans 500 to 1500.
    for (int i = 0; i < count; ++i)
        cellSection.emplace_back(cellWidth * static_cast<float>(i) - cellWidthHalf,
                                 cellWidth * static_cast<float>(i) + cellWidthHalf);
    // The loop below indexes three items unchecked, so a false here ends Init before the drag
    // listener is wired.
    if (!KeepItems(LIST_ITEM_MAX_COUNT)) return;
    for (int i = 0; i < LIST_ITEM_MAX_COUNT; ++i) items[i]->SetIndex(i);
    VXUpdatePosition();
    onMomentumMove.Clear();
    onMomentumMove.Add(Callback<>([] {}));
    // Cleared first so that a repeated Init does not snap twice per drag.
    onDragFinished.Clear();
    onDragFinished.Add(Callback<>(this, &VXLobbyStageViewScrollView::OnDragFinished));
}

// ---- moves -----------------------------------------------------------------------------------------

void VXLobbyStageViewScrollView::MoveRelative(Vec2 relative) {
    // The base moves the view first, so the position refreshed below is the new one. A move with
    // no horizontal part clears both direction flags.
    UIScrollView::MoveRelative(relative);
    isScrollUp = relative.x < 0;
    isScrollDown = relative.x > 0;
    if (relative.x != 0 || relative.y != 0) UpdateCurrentPositionStage();
}

void VXLobbyStageViewScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
    UIScrollView::SetDragAmount(x, y, updateScrollbars);
    UpdateCurrentPositionStage();
}

// Items normally wait for the next Update to be relocated; during an immediate jump it happens
// within the move.
void VXLobbyStageViewScrollView::UpdateCurrentPositionStage() {
    if (items.empty()) return;
    UpdateCurrentPositionRatio();
    if (_bMoveToNthItemImmediately) UpdateItemLocation();
}

void VXLobbyStageViewScrollView::Update() {
    UIScrollView::Update();
    UpdateMoveToNThItem();
    UpdateItemLocation();
}

// ---- leapfrog ----------------------------------------------------------------------------------------------

void VXLobbyStageViewScrollView::UpdateItemLocation() {
    if (items.size() < LIST_ITEM_MAX_COUNT) return;
    Vec3 offset = firstPosition - node().LocalPosition();
    _currentPos = offset;
    int a = -1;
    // The bounds are exclusive: with 1000-unit cells, offset 2300 gives cell 2, while exactly 1500
    // matches no cell, leaves a at -1 and moves nothing.
    for (int i = 0; i < itemCount && i < static_cast<int>(cellSection.size()); ++i)
        if (cellSection[i].x < offset.x && offset.x < cellSection[i].y) a = i;
    float b = cellWidth * static_cast<float>(a);
    if (!(b - kHalfCell < offset.x && offset.x < b + kHalfCell)) return;
    // Calls a copy, so a callback that replaces stageCallback, for instance through Init, does not
    // destroy the function being run.
    auto report = [this](VXUIListItem* item, int create, int del) {
        if (!stageCallback) return;
        auto callback = stageCallback;
        callback(item, create, del);
    };
    // Going forward, the head item jumps ahead. From the start with five cells, reaching cell 2
    // moves item 0 from cell 0 to x 3000 as cell 3 and reports (3, 0); head becomes 1, tail 0 and
    // prevIndex 2. The prevIndex test stops the same cell from triggering again on the next frame,
    // and the itemCount test keeps the item from passing the last cell.
    if (isScrollUp && a >= 2 && a < itemCount - 1 && prevIndex != itemCount - 1 && prevIndex < a) {
        VXUIListItem* item = items[head].Get();
        item->GetNode()->SetLocalPosition(Vec3(b + kCell, 0, 0));
        item->SetIndex(a + 1);
        item->GetNode()->SetName(Format("item index:{0}", a + 1));
        report(item, a + 1, a - 2);
        tail = head;
        head = head + 1 > 2 ? 0 : head + 1;
        prevIndex = a;
    } else if (isScrollDown && a >= 1 && offset.x < b + kHalfCell && a < itemCount - 2 && prevIndex != -1 &&
               a < prevIndex) {
        // The mirror step: going back to cell 1 after that example, the tail item returns from
        // cell 3 to x 0 as cell 0 and reports (0, 3), which restores head 0 and tail 2.
        VXUIListItem* item = items[tail].Get();
        item->GetNode()->SetLocalPosition(Vec3(cellWidth * static_cast<float>(a) - kCell, 0, 0));
        item->SetIndex(a - 1);
        item->GetNode()->SetName(Format("item index:{0}", a - 1));
        report(item, a - 1, a + 2);
        head = tail;
        tail = tail - 1 < 0 ? 2 : tail - 1;
        prevIndex = a;
    }
}

// ---- snapping and gliding ------------------------------------------------------------------------------------

void VXLobbyStageViewScrollView::OnDragFinished() {
    UpdateCurrentPositionRatio();
    Vec2 m = Momentum();
    if (std::sqrt(m.x * m.x + m.y * m.y) >= kStillMomentum) return;
    // Rounds to the nearest cell: with width 1000, position 1400 snaps to cell 1 and 1600 to cell
    // 2. The target is negative because the content moves left as the position grows.
    float cell = static_cast<float>(Trunc((currentPosition + cellWidth - cellWidth * 0.5f) / cellWidth));
    UISpringPanel::Begin(GetNode(), Vec2(-cellWidth * cell, 0), kSnapStrength);
}

// A glide begun during another replaces its callback, which then never runs. If the view is
// already at the target the direction is RIGHT, and the >= test finishes the glide at the next
// check.
void VXLobbyStageViewScrollView::MoveToNThItemSmoothly(int index, MoveToNThItemCenterCompletedDelegate done) {
    _moveToNThItemIndex = index;
    _isMovingNThItem = true;
    _movingNThItemDestPosition = cellWidth * static_cast<float>(index);
    UISpringPanel::Begin(GetNode(), Vec2(-cellWidth * static_cast<float>(index), 0), kGlideStrength);
    _movingDirection = currentPosition > _movingNThItemDestPosition ? MovingDirection::LEFT : MovingDirection::RIGHT;
    OnMoveToNThItemCenterCompleted = std::move(done);
    onAutoMovingStarted.Invoke();
}

void VXLobbyStageViewScrollView::UpdateMoveToNThItem() {
    if (!_isMovingNThItem) return;
    UpdateCurrentPositionRatio();
    // Tests for crossing rather than equality, since a frame's step can pass the target.
    bool reached = _movingDirection == MovingDirection::LEFT ? currentPosition <= _movingNThItemDestPosition
                                                             : currentPosition >= _movingNThItemDestPosition;
    if (reached) OnMoveToNThItemFinished();
}

void VXLobbyStageViewScrollView::OnMoveToNThItemFinished() {
    _isMovingNThItem = false;
    _moveToNThItemIndex = -1;
    _movingDirection = MovingDirection::NONE;
    // The glide state is cleared and the callback moved out before it runs, so the callback can
    // start another glide without having it wiped. onStoppedAutoMoving fires after it in either
    // case.
    auto done = std::move(OnMoveToNThItemCenterCompleted);
    OnMoveToNThItemCenterCompleted = nullptr;
    if (done) done();
    onStoppedAutoMoving.Invoke();
}

void VXLobbyStageViewScrollView::MoveToNthItemImmediately2(int destIndex) {
    if (GetCurrentItemIndex() == destIndex) return;
    _bMoveToNthItemImmediately = true;
    // The distance is relative to where the node is: at x -1000 with width 1000, a jump to cell 3
    // asks for -2000.
    MoveRelative(Vec2(-(node().LocalPosition().x + cellWidth * static_cast<float>(destIndex)), 0));
    _bMoveToNthItemImmediately = false;
}

// ---- queries --------------------------------------------------------------------------------------------------

int VXLobbyStageViewScrollView::GetCurrentItemIndex() const {
    // Reads the node's position directly; the queries below use currentPosition as last refreshed.
    return Trunc(std::abs(node().LocalPosition().x) / cellWidth);
}
// Nearest cell counted from 1: position 1600 at width 1000 gives 3, where GetCurrentStageViewIndex
// gives 1.
int VXLobbyStageViewScrollView::GetCurrentItemIndex2() const { return Trunc(currentPosition / cellWidth + 1.5f); }
int VXLobbyStageViewScrollView::GetCurrentStageViewIndex() const { return Trunc(currentPosition / cellWidth); }
float VXLobbyStageViewScrollView::GetCurrentStageViewRatio() const { return currentPosition / cellWidth; }

// Stages count from 1, so stage 1 is at 0, and stage 3 with width 1000 and length 5000 is at 0.4.
float VXLobbyStageViewScrollView::GetStagePositionRatio(int stage) const {
    return totalLength != 0 ? cellWidth * static_cast<float>(stage - 1) / totalLength : 0;
}

// True when the index is absent from newItems, so an empty list gives true for any index.
bool VXLobbyStageViewScrollView::ShouldDestoryViewObject(int destroyIndex, const std::vector<int>& newItems) {
    return std::find(newItems.begin(), newItems.end(), destroyIndex) == newItems.end();
}

void VXLobbyStageViewScrollView::LoadStageViewObject(int destIndex) {
    progressLoadStageViewObject = 0;
    StartRoutine(LoadStageView(destIndex));
}

Routine VXLobbyStageViewScrollView::LoadStageView(int) { co_await NextFrame(); }

// Every item object goes, the pages and any one an earlier Init left inactive.
void VXLobbyStageViewScrollView::RemoveAll() { VXUIScrollView::RemoveAll(); }

MABREL_COMPONENT(VXLobbyStageViewScrollView)
