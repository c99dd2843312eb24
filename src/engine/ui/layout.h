#pragma once
// Laying out children: grids, tables, rows and columns, and anchors.
//
// All of them lay out the direct children in their stable hierarchy order, skip children
// that are inactive (when hideInactive) or awaiting destruction, and do it at Start, when
// Reposition() is called, or on the next update after repositionNow is set. So a screen
// may destroy all of a grid's children, refill it and reposition in one call.
//
// UIGrid: fixed cells of cellWidth x cellHeight, maxPerLine per line (0: one line), from
// the top left, horizontal or vertical first.
// UITable: cells sized by each child's widget bounds, `columns` per row, with padding.
// UILayout: a row or a column with a gap, centred on the node (the template's <row> and
// <column>).
// UIAnchor: keeps its node at a side of a container widget, or of the UI root's visible
// (or safe) rectangle, plus a relative offset (0..1 of the container) and a pixel offset
// (the anchor-offset tweens move). It only moves the node when the place changed.

#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/widget.h"

#include "engine/ui/field_forms.h"

namespace engine {

template <class C>
class Type;

enum class UIArrangement { Horizontal, Vertical };

class UILayoutBase : public Component {
public:
    bool hideInactive = true;
    bool repositionNow = false;
    CallbackList<> onReposition;

    virtual void Reposition() = 0;
    // The children laid out, in order.
    std::vector<Node*> GetChildList() const;

    void Start() override;
    void Update() override;
};

class UIGrid : public UILayoutBase {
public:
    static void Describe(Type<UIGrid>& type);
    UIArrangement arrangement = UIArrangement::Horizontal;
    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;
    void Reposition() override;
};

class UITable : public UILayoutBase {
public:
    static void Describe(Type<UITable>& type);
    int columns = 0;  // 0: one row
    Vec2 padding{0, 0};
    void Reposition() override;
};

class UILayout : public UILayoutBase {
public:
    static void Describe(Type<UILayout>& type);
    UIArrangement arrangement = UIArrangement::Horizontal;
    float gap = 0;
    // Centred on the layout's origin by default; from the start, the first child's outer edge
    // (the top of a column, the left of a row) lies on it, so that the line grows away from it.
    bool fromStart = false;
    void Reposition() override;
};

enum class UIAnchorSide { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class UIAnchor : public Component {
public:
    static void Describe(Type<UIAnchor>& type);

    UIAnchorSide side = UIAnchorSide::Center;
    Vec2 relativeOffset{0, 0};
    Vec2 pixelOffset{0, 0};
    bool useSafeArea = false;
    bool runOnlyOnce = false;
    // The node's widget also takes the container's width or height (the screen's, by default),
    // so that a backdrop reaches every edge of a screen of any shape.
    bool fillWidth = false;
    bool fillHeight = false;
    UIWidget* Container() const { return _container.Get(); }
    void SetContainer(UIWidget* widget) { _container = Ref<UIWidget>(widget); }

    // Places the node now.
    void Apply();
    void Start() override;
    void Update() override;

private:
    Ref<UIWidget> _container;
    bool _done = false;
};

}  // namespace engine

MABREL_ENUM_TEXT(UIArrangement, {"Horizontal", UIArrangement::Horizontal}, {"Vertical", UIArrangement::Vertical})
MABREL_ENUM_TEXT(UIAnchorSide, {"TopLeft", UIAnchorSide::TopLeft}, {"Top", UIAnchorSide::Top},
                 {"TopRight", UIAnchorSide::TopRight}, {"Left", UIAnchorSide::Left}, {"Center", UIAnchorSide::Center},
                 {"Centre", UIAnchorSide::Center}, {"Right", UIAnchorSide::Right},
                 {"BottomLeft", UIAnchorSide::BottomLeft}, {"Bottom", UIAnchorSide::Bottom},
                 {"BottomRight", UIAnchorSide::BottomRight})
