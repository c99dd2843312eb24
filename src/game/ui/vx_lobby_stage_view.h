#pragma once
// A horizontal pager of stage views for a lobby stage map: one full-width cell per stage,
// shown with only three item objects that leapfrog each other as the player pages. After
// a drag the view snaps to the nearest stage; the owner can glide to a stage with a
// completion callback or jump there at once. The owner fills the first three items itself
// after Init (GetNThItem); the callback runs only when an item leapfrogs.
//
// The leapfrog's steps of 500 and 1000 units are half a cell and one cell of the stage map,
// whose cells are 1000 units wide; they do not follow cellWidth.

#include <functional>
#include <vector>

#include "engine/core/callback.h"
#include "game/ui/vx_scroll_view.h"

class VXLobbyStageViewScrollView : public VXUIScrollView {
public:
    static void Describe(engine::Type<VXLobbyStageViewScrollView>& type);

    // (item, the cell it now shows, the cell it gives up)
    using ChangeIndexDelegate = std::function<void(VXUIListItem*, int, int)>;
    using AnimationTriggerDelegate = std::function<void(int, bool)>;
    using MoveToNThItemCenterCompletedDelegate = std::function<void()>;
    enum class MovingDirection { NONE = 0, LEFT = 1, RIGHT = 2 };
    static constexpr int LIST_ITEM_MAX_COUNT = 3;

    void Init(int count, ChangeIndexDelegate callback, AnimationTriggerDelegate animationTrigger = {});
    void MoveToNThItemSmoothly(int index, MoveToNThItemCenterCompletedDelegate done);
    void MoveToNthItemImmediately2(int destIndex);
    void MoveToNthItemImmediately(int) {}
    int GetCurrentItemIndex() const;
    int GetCurrentItemIndex2() const;
    int GetCurrentStageViewIndex() const;
    float GetCurrentStageViewRatio() const;
    float GetStageCenterPosition(int stage) const { return cellWidth * static_cast<float>(stage - 1); }
    float GetStagePositionRatio(int stage) const;
    static bool ShouldDestoryViewObject(int destroyIndex, const std::vector<int>& newItems);
    void LoadStageViewObject(int destIndex);
    void RemoveAll();
    void Destroy() { RemoveAll(); }
    void Press(bool) {}
    MovingDirection Direction() const { return _movingDirection; }

    engine::CallbackList<> onAutoMovingStarted;
    engine::CallbackList<> onStoppedAutoMoving;
    bool bEnablePressed = true;
    bool isDoneLoad = false;
    float progressLoadStageViewObject = 0;

    void SetDragAmount(float x, float y, bool updateScrollbars = true) override;
    void MoveRelative(engine::Vec2 relative) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override {}

private:
    // Puts the three pages at the cells of their indices (the recycling view's placement).
    void VXUpdatePosition() { UpdatePosition(); }

    static constexpr float kHalfCell = 500, kCell = 1000;
    static constexpr float kSnapStrength = 13, kGlideStrength = 6;
    static constexpr float kStillMomentum = 0.0001f;

    void UpdateCurrentPositionStage();
    void UpdateItemLocation();
    void UpdateMoveToNThItem();
    void OnMoveToNThItemFinished();
    void OnDragFinished();
    engine::Routine LoadStageView(int destIndex);

    float cellWidthHalf = 0;
    std::vector<engine::Vec2> cellSection;
    ChangeIndexDelegate stageCallback;
    AnimationTriggerDelegate animationTriggerDelegate;
    MoveToNThItemCenterCompletedDelegate OnMoveToNThItemCenterCompleted;
    int head = 0, tail = 2;
    bool isScrollUp = false, isScrollDown = false;
    int prevIndex = -1;
    int _moveToNThItemIndex = -1;
    bool _isMovingNThItem = false;
    float _movingNThItemDestPosition = 0;
    MovingDirection _movingDirection = MovingDirection::LEFT;
    engine::Vec3 _currentPos{0, 0, 0};
    bool _bMoveToNthItemImmediately = false;
};
