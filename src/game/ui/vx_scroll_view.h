#pragma once
// The recycling scroll view: any number of data items shown with only as many item
// objects as fit in the view plus one line. As the content scrolls, objects leaving one
// edge move to the other, take a new data index and are refilled by the owner's callback.
//
//   _scroll->Init(static_cast<int>(friends.size()), [this](VXUIListItem* item, int index) {
//       static_cast<UIFriendRow*>(item)->Fill(friends[index]);
//   });
//
// Items lie in cells of cellWidth x cellHeight, lineCount cells across the scroll
// direction, from the top left of the panel's clip region. The item template (a template
// reference in the screen template) carries a VXUIListItem, usually a screen's subclass.
// Two hidden copies of it, "first rect" and "last rect", mark the content's bounds.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"

class ListItemBase : public engine::Component {
public:
    static void Describe(engine::Type<ListItemBase>& type);
    engine::Ref<ListItemBase> Prev;
    engine::Ref<ListItemBase> Next;
};

class VXUIListItem : public ListItemBase {
public:
    static void Describe(engine::Type<VXUIListItem>& type);
    int Index = 0;
    void SetIndex(int index) { Index = index; }
};

class VXUIScrollView : public engine::UIScrollView {
public:
    static void Describe(engine::Type<VXUIScrollView>& type);
    using ChangeIndexDelegate = std::function<void(VXUIListItem*, int)>;

    // ---- set in the template --------------------------------------------------------------
    float cellWidth = 100;
    float cellHeight = 100;
    int lineCount = 1;  // columns of a vertical view, rows of a horizontal one
    void SetItemTemplate(engine::Node* prototype) { _itemTemplate = engine::Ref<engine::Node>(prototype); }

    // ---- content ------------------------------------------------------------------------------
    // Builds (or reuses) the item objects for `count` items and fills each; 0 changes nothing.
    void Init(int count, ChangeIndexDelegate callback);
    int GetMakeCount();
    void SetForcedMakeCount(int count) { hasForcedMakeCount = true, forcedMakeCount = count; }
    void ClearForcedMakeCount() { hasForcedMakeCount = false; }
    // True when all data fits without recycling.
    bool IsLessThanRegion();
    void AddItem();
    void AddItem(int index);
    void RemoveAt(int index);
    void RemoveItem(VXUIListItem* item);
    void ChangeItem(int firstIndex, int secondIndex);
    // Refills every item with its current index.
    void UpdateItem();
    void RemoveAll();
    void Destroy() { RemoveAll(); }

    // ---- lookup -----------------------------------------------------------------------------------
    VXUIListItem* GetItem(int index) const;
    VXUIListItem* GetNThItem(int nTh) const;
    int GetItemsCount() const { return static_cast<int>(items.size()); }
    VXUIListItem* headItem() const { return items.empty() ? nullptr : items.front().Get(); }
    VXUIListItem* tailItem() const { return items.empty() ? nullptr : items.back().Get(); }
    int maxCol() const;
    int maxRow() const;
    int GetCurrentItemIndex() const;
    float GetCurrentPositionRatio() const { return currentPositionRatio; }
    float GetCurrentPosition() const { return currentPosition; }
    int ItemCount() const { return itemCount; }
    float TotalLength() const { return totalLength; }

    // ---- positioning --------------------------------------------------------------------------------
    void RefreshTransform();
    void MoveToNthItem(int index);
    // Puts item `destIndex` first at once; a list shorter than the view stays at its top
    // unless `ignoreRegion` (a lesson pointing at a row) moves it all the same.
    void MoveToNthItemImmediately(int destIndex, bool ignoreRegion = false);
    void MoveToRatioItemImmediately(float dest, bool ignoreRegion = false);
    void CheckBoundary();
    void SetFixedScrollBar(float barSize) { fixedScrollBar = barSize; }

    // ---- the toolkit's scroll view --------------------------------------------------------------------
    engine::Rect Bounds() const override { return CalculateRelativeWidgetBounds2(); }
    bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true) override;
    void SetDragAmount(float x, float y, bool updateScrollbars = true) override;
    void MoveRelative(engine::Vec2 relative) override;
    void UpdateScrollbars() override;
    void Start() override;
    void LateUpdate() override;

    // Sets one scroll bar's value from content and view extents (the recycling view's rule).
    void UpdateScrollbar(engine::UIProgressBar* slider, float contentMin, float contentMax, float contentSize,
                         float viewSize, bool inverted);

protected:
    // The lobby's stage pager shares the markers, bounds and placement.
    friend class VXLobbyStageViewScrollView;
    static constexpr float kSpringStrength = 13;
    static constexpr float kBoundaryNudge = 0.0002f;

    engine::Vec2 CellOrigin() const;  // centre of the top-left cell
    engine::Vec3 CellPosition(int index) const;
    VXUIListItem* MakeItem();
    void Fill(VXUIListItem* item, int index);
    // Keeps `count` live objects in `items`, in order and linked: surplus ones go inactive to
    // the spares, missing ones come from the spares or the template. False when one could not
    // be made (the list is left short and unlinked).
    bool KeepItems(int count);
    void Relink();
    void SetTemplate(int count);
    // The box around every widget of the two bound markers, in the view's space; always
    // fresh, so it follows the markers as soon as SetTemplate moves them.
    engine::Rect CalculateRelativeWidgetBounds2() const;
    void CalcTotalLength();
    void UpdateCurrentPositionRatio();
    void UpdatePosition();
    void UpdateCurrentPosition();
    void HeadToTail();
    void TailToHead();
    void SetIndexHeadtoTail(int headIndex);
    void SetIndexTailtoHead(int tailIndex);
    int LineLength() const;
    float ViewHeight() const;
    float ViewWidth() const;
    void StopSpring();

    engine::Ref<engine::Node> _itemTemplate;
    int itemCount = 0;
    engine::Ref<engine::Node> firstTemplate, lastTemplate;
    engine::Vec3 firstPosition{0, 0, 0};
    engine::Vec3 prevPosition{0, 0, 0};
    std::vector<engine::Ref<VXUIListItem>> items;
    // Objects a smaller Init left over: out of `items`, inactive, reused by a larger one.
    std::vector<engine::Ref<VXUIListItem>> _spare;
    int minShowCount = 0;
    bool hasForcedMakeCount = false;
    int forcedMakeCount = 0;
    float totalLength = 0;
    float currentPositionRatio = 0;
    float currentPosition = 0;
    float fixedScrollBar = 0;
    ChangeIndexDelegate callbackMethod;
    engine::Vec3 _lastSeen{1e9f, 1e9f, 0};
};
