#pragma once
// Scroll views: a clipped panel whose content the pointer drags, with inertia, springs
// back inside its bounds, scroll bars, centring on a child and recycled rows.
//
// The scroll view lives on the panel's node. Moving the content moves the panel's node by
// d and its clip offset by -d, so the clip region stays put on screen while everything
// under the panel moves. A scroll bar (UIScrollBar) also gets its thumb sized to the share
// of the content in view. UIScrollView is meant to be subclassed: Bounds, RestrictWithinBounds,
// SetDragAmount, MoveRelative and UpdateScrollbars are virtual, and onMove fires on every
// relative move. Positions are the panel node's local ones, in UI pixels, and the panel's
// node is expected to be unrotated and unscaled within its parent.
//
// UISpringPanel eases the panel's node to a target and snaps to it exactly at the end (so
// that a caller waiting for "position == target" does finish), then calls onFinished.
// UICenterOnChild springs the child nearest the panel's centre to the centre after a drag.
// UIDragScrollView forwards a child's presses, drags and wheel to its scroll view; a scroll
// view that is switched off takes none of them, so a list that fits can stop scrolling by
// switching its view off while its rows keep their forwarding.
// UIRecycleList shows `count` rows of one template but holds only the rows in view plus
// a few, filling each one through onFillRow(row, index) when it comes into view.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/render/rect.h"
#include "engine/ui/events.h"
#include "engine/ui/field_forms.h"

namespace engine {

template <class C>
class Type;
class UIPanel;
class UIProgressBar;

enum class UIScrollMovement { Horizontal, Vertical, Unrestricted };
enum class UIDragEffect { None, Momentum, MomentumAndSpring };

class UIScrollView : public Component {
public:
    static void Describe(Type<UIScrollView>& type);

    UIScrollMovement movement = UIScrollMovement::Vertical;
    UIDragEffect dragEffect = UIDragEffect::MomentumAndSpring;
    float momentumAmount = 35;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    // Where content smaller than the view rests along each axis, from the left and from the
    // top: 0 at the left (top) edge, 0.5 in the middle, 1 at the right (bottom) edge.
    Vec2 contentPivot{0, 0};
    float scrollWheelFactor = 0.25f;

    CallbackList<> onDragStarted;
    CallbackList<> onDragFinished;
    CallbackList<> onMomentumMove;
    CallbackList<> onStoppedMoving;
    // Fires after every relative move of the content.
    CallbackList<> onMove;

    UIPanel* Panel() const;
    UIProgressBar* HorizontalScrollBar() const;
    UIProgressBar* VerticalScrollBar() const;
    void SetScrollBars(UIProgressBar* horizontal, UIProgressBar* vertical);

    // ---- geometry ------------------------------------------------------------------------
    // Content bounds in the panel's local pixels; inactive widgets count.
    virtual Rect Bounds() const;
    // A provider of content bounds standing in for the widgets (a recycling list's rows).
    void SetBoundsProvider(std::function<Rect()> provider) { _boundsProvider = std::move(provider); }
    // How far the content must move to lie within the clip region.
    Vec2 ConstrainOffset() const;
    bool ShouldMoveHorizontally() const;
    bool ShouldMoveVertically() const;

    // ---- moving ----------------------------------------------------------------------------
    // Brings the content back inside the panel, at once or by spring; true when it had to move.
    virtual bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true);
    // 0..1 along each axis: (0, 0) shows the top left of the content.
    virtual void SetDragAmount(float x, float y, bool updateScrollbars = true);
    virtual Vec2 DragAmount() const;
    virtual void MoveRelative(Vec2 relative);
    virtual void UpdateScrollbars();
    // Back to the top left, stopping any motion.
    void ResetPosition();
    void DisableSpring();

    // ---- the pointer -------------------------------------------------------------------------
    void Press(bool pressed);
    void Drag(Vec2 screenDelta);
    void Scroll(float steps);
    bool IsDragging() const { return _dragging; }
    Vec2 Momentum() const { return _velocity; }
    // Sets the glide (pixels per second); the next momentum step moves by it and checks the
    // bounds again, springing back when the content lies outside them. Zero stops the glide.
    void SetMomentum(Vec2 momentum);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnScrollBar();
    Vec2 Restrict(Vec2 v) const;

    Ref<UIProgressBar> _hBar, _vBar;
    std::function<Rect()> _boundsProvider;
    bool _pressed = false;
    bool _dragging = false;
    bool _moving = false;
    bool _ignoreBars = false;
    Vec2 _velocity{0, 0};
    Vec2 _pending{0, 0};
};

class UISpringPanel : public Component {
public:
    static void Describe(Type<UISpringPanel>& type);
    Vec2 target{0, 0};
    float strength = 10;
    CallbackList<> onFinished;

    // Starts (or retargets) the spring on a panel's node.
    static UISpringPanel* Begin(Node* panelNode, Vec2 target, float strength);
    void Update() override;

private:
    Vec2 _startPosition{0, 0};
    Vec2 _startClip{0, 0};
    float _threshold = 0;
};

class UICenterOnChild : public Component {
public:
    static void Describe(Type<UICenterOnChild>& type);
    float springStrength = 8;
    CallbackList<> onFinished;
    // Called with the node being centred when centring starts.
    CallbackList<Node*> onCenter;

    Node* CenteredObject() const { return _centered.Get(); }
    // Centres on the child nearest the panel's centre.
    void Recenter();
    void CenterOn(Node* child);

    void Start() override;

private:
    void Finished();
    UIScrollView* ScrollView() const;
    Ref<Node> _centered;
};

class UIDragScrollView : public Component, public UIEventHandler {
public:
    static void Describe(Type<UIDragScrollView>& type);
    UIScrollView* ScrollView() const;
    void SetScrollView(UIScrollView* view) { _view = Ref<UIScrollView>(view); }

    void OnPress(bool pressed) override;
    void OnDrag(Vec2 delta) override;
    void OnScroll(float steps) override;

private:
    Ref<UIScrollView> _view;
};

class UIRecycleList : public Component {
public:
    static void Describe(Type<UIRecycleList>& type);

    float itemSize = 100;  // row height in pixels (column width when horizontal)
    bool horizontal = false;
    int extraRows = 2;
    // (row node, index) whenever a row shows a new index.
    std::function<void(Node*, int)> onFillRow;

    int Count() const { return _count; }
    void SetCount(int count);
    Node* Template() const { return _template.Get(); }
    void SetTemplate(Node* prototype) { _template = Ref<Node>(prototype); }
    // Rows alive now (visible plus the spare ones).
    int RowCount() const;
    // The row showing an index, or null when that index is out of view.
    Node* RowFor(int index) const;
    // Assigns rows for the current scroll position.
    void Refresh();

    void Start() override;
    void LateUpdate() override;

private:
    Rect ContentBounds() const;
    UIScrollView* ScrollView() const;

    Ref<Node> _template;
    int _count = 0;
    std::map<int, Ref<Node>> _rows;
    std::vector<Ref<Node>> _spare;
    Vec2 _lastPosition{1e9f, 1e9f};
    int _lastCount = -1;
};

}  // namespace engine

MABREL_UI_BASE(UIScrollView)

MABREL_ENUM_TEXT(UIScrollMovement, {"Horizontal", UIScrollMovement::Horizontal},
                 {"Vertical", UIScrollMovement::Vertical}, {"Unrestricted", UIScrollMovement::Unrestricted})
MABREL_ENUM_TEXT(UIDragEffect, {"None", UIDragEffect::None}, {"Momentum", UIDragEffect::Momentum},
                 {"MomentumAndSpring", UIDragEffect::MomentumAndSpring})
