/*
 * Places child nodes in grids, tables and rows, and pins a node to a side of a container or of the
 * root's rectangle. The arranging classes take their children from GetChildList and run Reposition
 * at Start, then from Update only after repositionNow is set, so a changed child does not move its
 * neighbours by itself. The anchor instead applies itself at Start and, unless runOnlyOnce stops
 * it, at each Update. Positions are written through SetLocalXY, and y falls going down.
 */
#include "engine/ui/layout.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui_root.h"

namespace engine {

namespace {
// Keeps the node's z, and leaves the node untouched when it has not moved, which matters for
// anchors that apply again and again.
void SetLocalXY(Node& n, Vec2 p) {
    Vec3 current = n.LocalPosition();
    if (current.x != p.x || current.y != p.y) n.SetLocalPosition(Vec3(p, current.z));
}
}  // namespace

std::vector<Node*> UILayoutBase::GetChildList() const {
    std::vector<Node*> out;
    for (auto& child : node().Children()) {
        // A node on its way out can still be in the child list; counting it would leave a gap in
        // the arrangement.
        if (child->IsDestroying() || child->IsDestroyed()) continue;
        if (hideInactive && !child->ActiveSelf()) continue;
        out.push_back(child.get());
    }
    return out;
}

void UILayoutBase::Start() { Reposition(); }

void UILayoutBase::Update() {
    if (!repositionNow) return;
    // Cleared before the call, so a request made by an onReposition handler survives until the
    // next Update.
    repositionNow = false;
    Reposition();
}

void UIGrid::Describe(Type<UIGrid>& type) {
    // hideInactive is inherited, so its member pointer has the base class's type; the cast gives
    // it the type of a UIGrid member like the others.
    type.Field("arrangement", &UIGrid::arrangement)
        .Field("cellWidth", &UIGrid::cellWidth)
        .Field("cellHeight", &UIGrid::cellHeight)
        .Field("maxPerLine", &UIGrid::maxPerLine)
        .Field("hideInactive", static_cast<bool UIGrid::*>(&UIGrid::hideInactive))
        .Method("Reposition", &UIGrid::Reposition);
}

void UIGrid::Reposition() {
    int x = 0, y = 0;
    for (Node* child : GetChildList()) {
        SetLocalXY(*child, {cellWidth * x, -cellHeight * y});
        if (arrangement == UIArrangement::Horizontal) {
            // The increment runs first, whatever the limit; a maxPerLine of zero or less never
            // wraps. With 3 per line and cells of 100 by 50, the fourth child goes to (0, -50).
            if (++x >= maxPerLine && maxPerLine > 0) x = 0, ++y;
        } else {
            if (++y >= maxPerLine && maxPerLine > 0) y = 0, ++x;
        }
    }
    onReposition.Invoke();
}

void UITable::Describe(Type<UITable>& type) {
    type.Field("columns", &UITable::columns)
        .Field("padding", &UITable::padding)
        .Field("hideInactive", static_cast<bool UITable::*>(&UITable::hideInactive))
        .Method("Reposition", &UITable::Reposition);
}

void UITable::Reposition() {
    auto children = GetChildList();
    std::vector<Rect> bounds;
    // All children are measured before one is placed, because a column is as wide as its widest
    // child and a row as high as its highest.
    for (Node* c : children) bounds.push_back(RelativeWidgetBounds(*c, *c, !hideInactive));
    // Without a column count each child gets its own column, which makes a single row.
    int cols = columns > 0 ? columns : static_cast<int>(children.size());
    // The row count rounds up: five children in two columns give (5 + 2 - 1) / 2 = 3 rows.
    std::vector<float> colWidth(cols, 0), rowHeight((children.size() + cols - 1) / std::max(1, cols), 0);
    for (size_t i = 0; i < children.size(); ++i) {
        colWidth[i % cols] = std::max(colWidth[i % cols], bounds[i].width);
        rowHeight[i / cols] = std::max(rowHeight[i / cols], bounds[i].height);
    }
    float y = 0;
    for (size_t row = 0; row < rowHeight.size(); ++row) {
        float x = 0;
        for (int col = 0; col < cols; ++col) {
            size_t i = row * cols + col;
            if (i >= children.size()) break;
            // Each child's bounds go to the cell's top left, padding inside.
            Rect b = bounds[i];
            // Subtracting the bounds makes up for where the child's origin lies in them. With x at
            // 0, padding 4 and bounds from -50 to 50, the child goes to 54 and its left edge lands
            // on 4.
            SetLocalXY(*children[i], {x + padding.x - b.x, y - padding.y - (b.y + b.height)});
            x += colWidth[col] + padding.x * 2;
        }
        y -= rowHeight[row] + padding.y * 2;
    }
    onReposition.Invoke();
}

void UILayout::Describe(Type<UILayout>& type) {
    type.Field("arrangement", &UILayout::arrangement)
        .Field("gap", &UILayout::gap)
        .Field("fromStart", &UILayout::fromStart)
        .Field("hideInactive", static_cast<bool UILayout::*>(&UILayout::hideInactive))
        .Method("Reposition", &UILayout::Reposition);
}

void UILayout::Reposition() {
    auto children = GetChildList();
    std::vector<Rect> bounds;
    float total = 0;
    bool horizontal = arrangement == UIArrangement::Horizontal;
    for (Node* c : children) {
        bounds.push_back(RelativeWidgetBounds(*c, *c, false));
        total += horizontal ? bounds.back().width : bounds.back().height;
    }
    // The check is needed because size() is unsigned: on an empty list, size() - 1 would wrap to a
    // huge number.
    if (!children.empty()) total += gap * (children.size() - 1);
    // The pen is the leading edge of the next child. Widths 100 and 50 with a gap of 10 total 160,
    // so a centred row starts at -80, the second child at 30, and the row ends at 80. A vertical
    // run starts at the top and moves down.
    float pen = fromStart ? 0 : horizontal ? -total * 0.5f : total * 0.5f;
    for (size_t i = 0; i < children.size(); ++i) {
        Rect b = bounds[i];
        if (horizontal) {
            // Across the row, each child is centred on zero by its bounds, not by its origin.
            SetLocalXY(*children[i], {pen - b.x, -(b.y + b.height * 0.5f)});
            pen += b.width + gap;
        } else {
            SetLocalXY(*children[i], {-(b.x + b.width * 0.5f), pen - (b.y + b.height)});
            pen -= b.height + gap;
        }
    }
    onReposition.Invoke();
}

void UIAnchor::Describe(Type<UIAnchor>& type) {
    type.Field("side", &UIAnchor::side)
        .Field("relativeOffset", &UIAnchor::relativeOffset)
        .Field("pixelOffset", &UIAnchor::pixelOffset)
        .Field("useSafeArea", &UIAnchor::useSafeArea)
        .Field("runOnlyOnce", &UIAnchor::runOnlyOnce)
        .Field("fillWidth", &UIAnchor::fillWidth)
        .Field("fillHeight", &UIAnchor::fillHeight)
        .Field("container", &UIAnchor::_container);
}

void UIAnchor::Apply() {
    // Indexed by the numeric value of side, so the order here must match that enum. Entries are
    // fractions of the rectangle, with (0, 0) at the bottom left.
    static const Vec2 kSides[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                  {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    Vec2 k = kSides[static_cast<int>(side)];
    Rect r;
    const Node* frame = nullptr;
    // A container takes precedence over the root, and useSafeArea then has no effect. With
    // neither, the node stays where it is.
    if (UIWidget* c = _container.Get()) {
        r = c->LocalRect();
        frame = c->GetNode();
    } else if (UIRoot* root = UIRoot::Find(GetNode())) {
        r = useSafeArea ? root->SafeRect() : root->VisibleRect();
        frame = root->GetNode();
    } else {
        return;
    }
    // relativeOffset is a fraction of the rectangle and pixelOffset is in the frame's units. On a
    // rectangle from -400 to 400, a right side with offsets -0.1 and -20 gives x = -400 + 800 *
    // 0.9 - 20 = 300.
    Vec2 local(r.x + r.width * (k.x + relativeOffset.x), r.y + r.height * (k.y + relativeOffset.y));
    local += pixelOffset;
    Vec2 world = frame->LocalToWorld(local);
    Node* parent = node().Parent();
    Vec2 inParent = parent ? parent->WorldToLocal(world) : world;
    // Rounding to thousandths removes float noise from the two conversions, which SetLocalXY's
    // exact comparison could take for a move.
    inParent = glm::round(inParent * 1000.0f) / 1000.0f;
    SetLocalXY(node(), inParent);
    if (!fillWidth && !fillHeight) return;
    UIWidget* widget = node().GetComponent<UIWidget>();
    if (!widget) return;
    // The container's extent, measured in the parent's units.
    auto toParent = [&](Vec2 p) {
        Vec2 w = frame->LocalToWorld(p);
        return parent ? parent->WorldToLocal(w) : w;
    };
    // The absolute value keeps the extent positive if the conversion flips an axis.
    Vec2 extent = glm::abs(toParent({r.x + r.width, r.y + r.height}) - toParent({r.x, r.y}));
    Vec2 size = widget->Size();
    if (fillWidth) size.x = std::round(extent.x);
    if (fillHeight) size.y = std::round(extent.y);
    // An axis that is not filled keeps its size, and an unchanged size is not set again.
    if (size != widget->Size()) widget->SetSize(size);
}

void UIAnchor::Start() {
    Apply();
    _done = true;
}

void UIAnchor::Update() {
    if (runOnlyOnce && _done) return;
    Apply();
}

MABREL_COMPONENT(UIGrid)
MABREL_COMPONENT(UITable)
MABREL_COMPONENT(UILayout)
MABREL_COMPONENT(UIAnchor)

}  // namespace engine
