/*
 * Sets the positions, sizes and rotations of widgets that hang on a screen's nodes. The components
 * work independently, except that the container fitter looks for the marker component, and it
 * shares the widget walk with the centred row. The row, the circle and the table compute their
 * layout at start or when a caller asks, so a child resized later keeps its old place until the
 * next call. The arc mover, the rotation and the follower write their node every frame, while the
 * fitter works when enabled or flagged.
 */
#include "game/ui/ui_layout_widgets.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"

using namespace engine;

namespace {
// Widgets of a node and its descendants in depth-first order; without the inactive ones, a
// switched-off widget on an active object is left out too.
void CollectWidgets(Node& node, bool includeInactive, std::vector<UIWidget*>& out) {
    // Stops at an inactive node with everything below it. Only the node's own switch is read, so
    // an inactive ancestor above the starting node does not count.
    if (!includeInactive && !node.ActiveSelf()) return;
    for (auto* w : node.GetComponents<UIWidget>())
        if (includeInactive || w->Enabled()) out.push_back(w);
    for (auto& child : node.Children()) CollectWidgets(*child, includeInactive, out);
}
}  // namespace

// ---- page dots ------------------------------------------------------------------------------------

void UIPageBar::Describe(Type<UIPageBar>& type) {
    type.Field("_atlas", &UIPageBar::_atlas)
        .Field("_depth", &UIPageBar::_depth)
        .Field("_spriteOn", &UIPageBar::_spriteOn)
        .Field("_spriteOff", &UIPageBar::_spriteOff);
}

void UIPageBar::Awake() { _uiGrid = Ref<UIGrid>(node().GetComponent<UIGrid>()); }

// Can be called again for a new count: the old dots go first, also when the new count needs none.
// All dots start with the off picture, so SetPage has to follow to light one.
void UIPageBar::Init(int pageCount) {
    pageSprites.clear();
    while (node().ChildCount() > 0) Engine::DestroyImmediate(node().Child(node().ChildCount() - 1));
    if (pageCount <= 1) return;
    for (int i = 0; i < pageCount; ++i) {
        Node* dot = node().AddChild("Page" + std::to_string(i));
        auto* sprite = dot->AddComponent<UISprite>();
        if (_atlas) sprite->SetAtlas(_atlas);
        sprite->SetSpriteName(_spriteOff);
        sprite->SetDepth(_depth);
        sprite->MakePixelPerfect();
        dot->SetLocalScale(1);
        dot->SetLocalPosition(Vec3(0, 0, 0));
        pageSprites.emplace_back(sprite);
    }
    // The new dots all stand at the origin; the grid spreads them. Without a UIGrid beside this
    // component they stay on top of each other.
    if (auto* grid = _uiGrid.Get()) grid->Reposition();
}

// An index that matches no dot, such as -1, turns them all off.
void UIPageBar::SetPage(int index) {
    for (size_t i = 0; i < pageSprites.size(); ++i)
        if (auto* sprite = pageSprites[i].Get()) {
            sprite->SetSpriteName(static_cast<int>(i) == index ? _spriteOn : _spriteOff);
            // The on and off pictures may differ in size, so the sprite is fitted again after each
            // change.
            sprite->MakePixelPerfect();
        }
}

// ---- centred row and circle --------------------------------------------------------------------------

void UICenterChild::Describe(Type<UICenterChild>& type) { type.Field("distance", &UICenterChild::distance); }

// Lays the widgets out from left to right around x = 0 and keeps their y. Inactive ones are
// gathered too and hold their place in the row. With widths 100 and 50 and a distance of 10, the
// total is 160: x starts at -80, the centres land at -30 and 55, and the row ends at 80.
void UICenterChild::UpdatePosition() {
    std::vector<UIWidget*> widgets;
    CollectWidgets(node(), true, widgets);
    if (widgets.empty()) return;
    float total = distance * static_cast<float>(widgets.size() - 1);
    for (auto* w : widgets) total += w->Size().x;
    float x = -total / 2;
    for (auto* w : widgets) {
        Node& n = w->node();
        // Half the width is added because the position is taken as the widget's centre. Sizes
        // enter without the node's scale.
        n.SetLocalPosition(Vec3(x + w->Size().x / 2, n.LocalPosition().y, 0));
        x += w->Size().x + distance;
    }
}

void UIGridCircle::Describe(Type<UIGridCircle>& type) {
    type.Field("angle", &UIGridCircle::angle)
        .Field("length", &UIGridCircle::length)
        .Field("distance", &UIGridCircle::distance);
}

// Child i stands at angle + distance * i, counter-clockwise from the right. With angle 0, distance
// 50 and length 100, the first three children land at (100, 0), (0, 100) and (-100, 0).
void UIGridCircle::UpdatePosition() {
    for (size_t i = 0; i < node().ChildCount(); ++i) {
        double theta = (angle * 0.01 + distance * 0.01 * static_cast<double>(i)) * std::numbers::pi;
        node().Child(i)->SetLocalPosition(
            Vec3(static_cast<float>(std::cos(theta) * length), static_cast<float>(std::sin(theta) * length), 0));
    }
}

// ---- container fitter ----------------------------------------------------------------------------------

void ContainerSizeFitter::Describe(Type<ContainerSizeFitter>& type) {
    type.Field("container", &ContainerSizeFitter::container)
        .Field("preferedSizeHorizontalFit", &ContainerSizeFitter::preferedSizeHorizontalFit)
        .Field("preferedSizeVerticalFit", &ContainerSizeFitter::preferedSizeVerticalFit)
        .Field("maxWidth", &ContainerSizeFitter::maxWidth)
        .Field("maxHeight", &ContainerSizeFitter::maxHeight)
        .Field("needToRenewal", &ContainerSizeFitter::needToRenewal);
}

// Measures the shown widgets in world space and converts the extent to the box's own units. The
// box is the container field, or else the widget on this node.
void ContainerSizeFitter::RenewalContainerWidgetSize() {
    // Cleared before the early returns, so a request that can't be met is not tried again every
    // frame by LateUpdate.
    needToRenewal = false;
    if (!preferedSizeHorizontalFit && !preferedSizeVerticalFit) return;
    UIWidget* box = container ? container.Get() : node().GetComponent<UIWidget>();
    if (!box) return;
    std::vector<UIWidget*> widgets;
    CollectWidgets(node(), false, widgets);
    if (widgets.empty()) {
        // With no shown widget the box shrinks to a token size on both axes, whichever fit is on.
        box->SetSize(Vec2(2, 2));
        return;
    }
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    bool any = false;
    // Starts at 1 because the first widget gathered is the node's own, when it carries an enabled
    // one. Its present size would otherwise count as content and the box could never shrink.
    for (size_t i = 1; i < widgets.size(); ++i) {
        UIWidget* w = widgets[i];
        // The marker covers the widgets on its own node only; those of its children are still
        // measured.
        if (w->node().GetComponent<IgnoreContainerSizeFitter>()) continue;
        for (Vec2 c : w->WorldCorners()) lo = glm::min(lo, c), hi = glm::max(hi, c);
        any = true;
    }
    if (!any) return;  // nothing measured: the container keeps its size
    Node& boxNode = box->node();
    Vec2 size = box->Size();
    // WorldToLocal moves as well as scales. Subtracting the converted origin leaves only the
    // scaled extent, so the box's place does not enter its size.
    Vec2 origin = boxNode.WorldToLocal(Vec2(0, 0));
    if (preferedSizeHorizontalFit) {
        float w = glm::length(boxNode.WorldToLocal(Vec2(hi.x - lo.x, 0)) - origin);
        // A maximum of 0 means no limit. Otherwise the size is held from 1 up to it: with maxWidth
        // 300, a measured 420 becomes 300.
        if (maxWidth > 0) w = std::clamp(w, 1.0f, static_cast<float>(maxWidth));
        size.x = w;
    }
    if (preferedSizeVerticalFit) {
        float h = glm::length(boxNode.WorldToLocal(Vec2(0, hi.y - lo.y)) - origin);
        if (maxHeight > 0) h = std::clamp(h, 1.0f, static_cast<float>(maxHeight));
        size.y = h;
    }
    box->SetSize(size);
}

// ---- arc mover, rotation, follower -----------------------------------------------------------------------

void UICircleMover::Describe(Type<UICircleMover>& type) {
    type.Field("fStartAngle", &UICircleMover::fStartAngle)
        .Field("fEndAngle", &UICircleMover::fEndAngle)
        .Field("fCurPercentage", &UICircleMover::fCurPercentage)
        .Field("fRadius", &UICircleMover::fRadius)
        .Field("parentSlider", &UICircleMover::parentSlider)
        .Field("bInvert", &UICircleMover::bInvert);
}

// Takes the present local position as the arc's centre, so the node must stand there before its
// start. A slider on the parent is adopted only when none was assigned, and bInvert then follows
// that slider's foreground.
void UICircleMover::Start() {
    vecInitialPos = node().LocalPosition();
    fCurAngle = std::lerp(fStartAngle, fEndAngle, std::clamp(fCurPercentage, 0.0f, 1.0f));
    // The unit vector along (0, fRadius): down for a negative radius, none for 0.
    vecDir = fRadius > 0 ? Vec3(0, 1, 0) : fRadius < 0 ? Vec3(0, -1, 0) : Vec3(0, 0, 0);
    if (!parentSlider && node().Parent())
        if (auto* slider = node().Parent()->GetComponent<UISlider>()) {
            parentSlider = Ref<UISlider>(slider);
            if (auto* fg = dynamic_cast<UISprite*>(slider->Foreground())) bInvert = fg->InvertFill();
        }
}

void UICircleMover::LateUpdate() {
    if (auto* slider = parentSlider.Get()) fCurPercentage = slider->Value();
    float t = std::clamp(fCurPercentage, 0.0f, 1.0f);
    // Without bInvert the travel runs from the end angle to the start angle. With the default
    // angles 0 and 180, a value of 0.25 gives 135 degrees, or 45 with bInvert.
    float a = bInvert ? std::lerp(fStartAngle, fEndAngle, t) : std::lerp(fEndAngle, fStartAngle, t);
    if (a < fStartAngle) a = fStartAngle;
    if (a > fEndAngle) a = fEndAngle;
    fCurAngle = a;
    // Angle 0 is straight above the centre; growing angles turn clockwise.
    float r = -a * std::numbers::pi_v<float> / 180;
    // Turns vecDir by r. At 135 degrees with radius 58 it becomes about (0.71, -0.71), which puts
    // the node some 41 units right of the centre and 41 below it.
    Vec3 turned(vecDir.x * std::cos(r) - vecDir.y * std::sin(r), vecDir.x * std::sin(r) + vecDir.y * std::cos(r), 0);
    // Counted from the stored centre, not from the present position, so no error builds up over
    // the frames.
    node().SetLocalPosition(vecInitialPos + turned * fRadius);
}

void UIDistanceJointRotationHelper::Describe(Type<UIDistanceJointRotationHelper>& type) {
    type.Field("objTarget", &UIDistanceJointRotationHelper::objTarget)
        .Field("vecInitial", &UIDistanceJointRotationHelper::vecInitial);
}

void UIDistanceJointRotationHelper::Init() {
    if (Node* target = objTarget.Get()) {
        Vec3 d = target->Position() - node().Position();
        // A target on the same spot gives no direction; the last one stays, since a zero vector
        // can't be normalized.
        if (glm::length(d) > 0) vecDir = glm::normalize(d);
    }
}

void UIDistanceJointRotationHelper::Update() {
    if (!objTarget) return;
    Init();
    auto angleOf = [](Vec3 v) { return std::atan2(v.y, v.x) * 180 / std::numbers::pi_v<float>; };
    // vecInitial is the direction in which the unrotated node points, so the goal is the turn from
    // it to the target.
    float goal = angleOf(vecDir) - angleOf(vecInitial);
    float current = node().Rotation();
    // Brings the difference into -180 to 180, so the node takes the shorter way. From 170 to -170
    // the raw difference is -340, and the turn becomes 20.
    float delta = std::remainder(goal - current, 360.0f);
    // Covers a tenth of the gap per hundredth of a second, easing in as the gap closes. A frame of
    // 0.1 s or longer goes the whole way, and the clamp prevents overshooting.
    float t = std::clamp(Time::Delta() * 10, 0.0f, 1.0f);
    node().SetRotation(current + delta * t);
}

void GameObjectFollower::Describe(Type<GameObjectFollower>& type) {
    type.Field("objToFollow", &GameObjectFollower::objToFollow);
}

void GameObjectFollower::LateUpdate() {
    if (Node* followed = objToFollow.Get()) node().SetPosition(followed->Position());
}

// ---- custom table -------------------------------------------------------------------------------------------

void UICustomTable::Describe(Type<UICustomTable>& type) {
    type.Field("nOffset", &UICustomTable::nOffset)
        .Field("includeInactive", &UICustomTable::includeInactive)
        .Field("onlyFirstDepth", &UICustomTable::onlyFirstDepth)
        .Method("SortChildren", &UICustomTable::SortChildren);
}

// The delayed layout is used when inactive children count, the immediate one when only active
// children do.
void UICustomTable::Start() {
    if (includeInactive)
        UpdateTable();
    else
        UpdateTableOnlyActive();
}

// Gathers sprites, textures, labels and buttons in depth-first order, which becomes their order
// from left to right. An inactive child may be left out itself, yet the walk still goes on below
// it.
void UICustomTable::CollectChildren(Node* trans) {
    for (auto& childPtr : trans->Children()) {
        Node* child = childPtr.get();
        bool widgety = child->GetComponent<UISprite>() || child->GetComponent<UITexture>() ||
                       child->GetComponent<UILabel>() || child->GetComponent<UIButton>();
        if (widgety && (includeInactive || child->ActiveSelf())) {
            CustomTableInfo info;
            info.childTrans = Ref<Node>(child);
            if (auto* w = child->GetComponent<UIWidget>()) info.pivot = static_cast<int>(w->Pivot());
            m_Children.push_back(info);
        }
        // What lies below a button belongs to it and moves with it, so it gets no place of its
        // own.
        if (!onlyFirstDepth && !child->GetComponent<UIButton>()) CollectChildren(child);
    }
}

void UICustomTable::UpdateTable() {
    m_Children.clear();
    CollectChildren(GetNode());
    // Calls the method by the name registered in Describe; the two strings must stay the same.
    Invoke("SortChildren", 0.1f);
}

void UICustomTable::UpdateTableNow() {
    m_Children.clear();
    CollectChildren(GetNode());
    SortChildren();
}

// The filter for active children acts in Sort, through the widths; which entries are gathered
// still depends on includeInactive.
void UICustomTable::UpdateTableOnlyActive() {
    m_Children.clear();
    CollectChildren(GetNode());
    SortChildrenOnlyActive();
}

// Works in two passes: the first measures every entry and sums the scaled widths, the second
// places them. The sum must be complete before the first x is known.
void UICustomTable::Sort(bool onlyActive) {
    float total = 0;
    auto counts = [&](Component* c) { return c && (!onlyActive || c->node().ActiveSelf()); };
    for (auto& info : m_Children) {
        Node* n = info.childTrans.Get();
        if (!n) continue;
        float sx = n->LocalScale().x;
        if (auto* s = n->GetComponent<UISprite>(); counts(s)) info.size = s->Size(), total += s->Size().x * sx;
        if (auto* t = n->GetComponent<UITexture>(); counts(t)) info.size = t->Size(), total += t->Size().x * sx;
        if (auto* l = n->GetComponent<UILabel>(); counts(l)) {
            // A label that follows its text takes its size when laid out: lay it out now.
            l->MarkChanged();
            l->PrintedSize();
            info.size = l->Size(), total += l->Size().x * sx;
        }
        // A button drawn by its own sprite is counted once, above.
        if (auto* b = n->GetComponent<UIButton>())
            if (auto* target = dynamic_cast<UISprite*>(b->TweenTarget());
                target != n->GetComponent<UISprite>() && counts(target)) {
                info.size = target->Size();
                total += target->Size().x * target->node().LocalScale().x * sx;
            }
    }
    if (m_Children.empty()) return;
    // Half of the widths and gaps together lies left of 0. Widths 100 and 60 with an offset of 20
    // make 180: x starts at -90 and centred entries land at -40 and 60.
    float x = -(total + static_cast<float>(nOffset) * static_cast<float>(m_Children.size() - 1)) * 0.5f;
    for (auto& info : m_Children) {
        Node* n = info.childTrans.Get();
        if (!n) continue;
        float width = info.size.x * n->LocalScale().x;
        // Shifts from the entry's left edge to its pivot: half the width for the centre, all of it
        // for the right. Any other pivot value is placed on the left edge.
        float d = info.pivot == 4 ? width * 0.5f : info.pivot == 5 ? width : 0.0f;
        n->SetLocalPosition(Vec3(x + d, n->LocalPosition().y, 0));
        x += width + static_cast<float>(nOffset);
    }
}

MABREL_COMPONENT(UIPageBar)
MABREL_COMPONENT(UICenterChild)
MABREL_COMPONENT(UIGridCircle)
MABREL_COMPONENT(IgnoreContainerSizeFitter)
MABREL_COMPONENT(ContainerSizeFitter)
MABREL_COMPONENT(UICircleMover)
MABREL_COMPONENT(UIDistanceJointRotationHelper)
MABREL_COMPONENT(GameObjectFollower)
MABREL_COMPONENT(UICustomTable)
