/*
 * Draws the town's editing marks: outlines with descriptions around objects and tiles, lines from
 * an object to its parent, and a guide that can be toggled. BuildTemplate lays out a tree of named
 * nodes, and Bind later finds them again by those names, so the names in both have to agree.
 * UpdateInfo then pulls size, selection, type and text from the object's record, and does nothing
 * without one. ConnectLine stores the line's length, which set_isSelected reads to decide whether
 * there is a line to show. The tile outline builds its own nodes in Awake instead.
 */
#include "game/world/world_gizmo.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/values/format.h"
#include "game/world/world_assets.h"
#include "game/world/world_object.h"
#include "game/world/world_object_info.h"
#include "game/world/world_simple_object.h"

using namespace engine;

namespace {

constexpr const char* kSelectedFrame = "BlueOutLine";
constexpr const char* kUnselectedFrame = "RedOutLine";
constexpr const char* kLineFrame = "GizmoLine";
constexpr float kBar = 3;        // the outline's thickness, in town units
// SetSize divides by this to turn a wanted length into a scale, so it has to match the size of the
// frame art.
constexpr float kFrameSide = 8;  // the outline frames are 8 by 8
constexpr float kLineFrameWidth = 8;
constexpr int kDescFontSize = 14;
constexpr Color kSelectedInk{1, 1, 1, 1};
constexpr Color kUnselectedInk{1, 0.7f, 0.2f, 1};
constexpr float kRadToDeg = 57.29578f;

SpriteRenderer* AddFrame(Node* node, const std::string& frame, int order) {
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->SetFrame(WorldAssets::Atlas(), frame);
    sprite->SetSortingOrder(order);
    return sprite;
}

// The name goes to a panel node and the label sits one level below it, which is why callers move
// and hide a text through the label's parent. The top left pivot makes text grow right and down
// from that point.
UILabel* AddText(Node* parent, const char* name, int order, int fontSize) {
    Node* node = parent->AddChild(name);
    node->AddComponent<UIPanel>()->SetSortingOrder(order);
    auto* label = node->AddChild("Label")->AddComponent<UILabel>();
    label->SetFontSize(fontSize);
    label->SetPivot(UIPivot::TopLeft);
    label->SetAlignment(TextAlign::Left);
    label->SetOverflow(TextOverflow::ResizeFreely);
    label->SetEffect(TextEffect::Outline);
    label->SetEffectColor(Color(0.1f, 0.1f, 0.2f, 1));
    label->SetColor(kUnselectedInk);
    return label;
}

// The angle of v in degrees, as the line turns: atan(y / x), less half a turn to the left,
// and a quarter turn up or down straight above or below.
float LineAngle(Vec2 v) {
    // atan covers only -90 to 90 degrees, so vectors to the left need the half turn: (1, 1) gives
    // 45 and (-1, 1) gives -45 - 180 = -225, the same direction as 135. A zero x is handled apart
    // to avoid the division.
    float radians;
    if (v.x > 0)
        radians = std::atan(v.y / v.x);
    else if (v.x < 0)
        radians = std::atan(v.y / v.x) - 3.14159265f;
    else
        radians = v.y >= 0 ? 1.57079633f : -1.57079633f;
    return radians * kRadToDeg;
}

}  // namespace

// ---- the sliced outline --------------------------------------------------------------------------------

void GizmoFrame::Build(Node* parent, const std::string& frame, int order) {
    // Adopt looks the bars up by these same four names, in the same order.
    _root = parent->AddChild("Outline");
    static constexpr const char* kNames[] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i) _bars[i] = AddFrame(_root->AddChild(kNames[i]), frame, order);
    _frame = frame;
    // Gives the bars a valid placing before the first real size; zero is raised to the bar
    // thickness, so this is a 3 by 3 square.
    SetSize(Vec2(0));
}

void GizmoFrame::Adopt(Node* root) {
    _root = root;
    // With no root the later SetSize calls only store the size.
    if (!root) return;
    static constexpr const char* kNames[] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i) {
        Node* bar = root->Find(kNames[i]);
        _bars[i] = bar ? bar->GetComponent<SpriteRenderer>() : nullptr;
        // The frame now on the bars is remembered, because SetFrame skips its work when the name
        // is unchanged.
        if (_bars[i]) _frame = _bars[i]->FrameName();
    }
}

void GizmoFrame::SetFrame(const std::string& frame) {
    if (frame == _frame) return;
    _frame = frame;
    for (auto& bar : _bars)
        if (bar) bar->SetFrame(WorldAssets::Atlas(), frame);
}

// For a size of 100 by 40 the top bar is centred at y = 20 - 1.5 = 18.5 with scale 12.5 by 0.375,
// and the right bar at x = 50 - 1.5 = 48.5 with scale 0.375 by 5. The outer edges of the bars thus
// lie on the given size, not outside it.
void GizmoFrame::SetSize(Vec2 size) {
    _size = size;
    if (!_root) return;
    // Sizes below the bar thickness are raised to it, so no bar gets a zero or negative scale.
    const float w = std::max(size.x, kBar), h = std::max(size.y, kBar);
    // Top and bottom run the whole width; the sides fill between them.
    const Vec3 positions[] = {{0, h * 0.5f - kBar * 0.5f, 0},
                              {0, -h * 0.5f + kBar * 0.5f, 0},
                              {-w * 0.5f + kBar * 0.5f, 0, 0},
                              {w * 0.5f - kBar * 0.5f, 0, 0}};
    // Both tables are indexed like the bars: top, bottom, left, right.
    const Vec3 scales[] = {{w / kFrameSide, kBar / kFrameSide, 1},
                           {w / kFrameSide, kBar / kFrameSide, 1},
                           {kBar / kFrameSide, h / kFrameSide, 1},
                           {kBar / kFrameSide, h / kFrameSide, 1}};
    for (int i = 0; i < 4; ++i) {
        if (!_bars[i]) continue;
        Node& bar = _bars[i]->node();
        bar.SetLocalPosition(positions[i]);
        bar.SetLocalScale(scales[i]);
    }
}

// ---- the base gizmo ------------------------------------------------------------------------------------

void WorldObjectGizmo::Describe(Type<WorldObjectGizmo>& type) { (void)type; }
MABREL_COMPONENT(WorldObjectGizmo)

std::unique_ptr<Node> WorldObjectGizmo::BuildTemplate() {
    auto root = std::make_unique<Node>("WorldObjectOutLine");
    Node* normal = root->AddChild("Normal");
    // A local helper: the nodes it builds stay in the tree, and each instance takes hold of its
    // own through Adopt.
    GizmoFrame frame;
    frame.Build(normal, kUnselectedFrame, kOrder);
    AddText(normal, "Desc", kOrder + 1, kDescFontSize);
    Node* line = root->AddChild("Line");
    // One order below the outline, so the line passes behind it.
    AddFrame(line->AddChild("Bar"), kLineFrame, kOrder - 1);
    Node* simple = root->AddChild("Simple");
    GizmoFrame simpleFrame;
    simpleFrame.Build(simple, kUnselectedFrame, kOrder);
    Node* parts = root->AddChild("Parts");
    // A fixed pool of labels, hidden until UpdateInfo needs them; parts beyond the pool go without
    // a label.
    for (int i = 0; i < WorldObjectOutline::kPartLabels; ++i) {
        UILabel* part = AddText(parts, ("Part_" + std::to_string(i)).c_str(), kOrder + 2, 12);
        part->GetNode()->Parent()->SetActive(false);
    }
    root->AddComponent<WorldObjectOutline>();
    return root;
}

void WorldObjectGizmo::Awake() { Bind(); }

void WorldObjectGizmo::Bind() {
    if (Node* line = GetNode()->Find("Line")) {
        _transLine = line;
        _line = line->GetComponentInChildren<SpriteRenderer>(true);
        // Stays hidden until ConnectLine has a parent to reach.
        line->SetActive(false);
    }
}

bool WorldObjectGizmo::lineShown() const { return _transLine && _transLine->ActiveSelf(); }

void WorldObjectGizmo::set_isSelected(bool selected) {
    _isSelected = selected;
    // A length of 0 stands for no line, so selecting an object without a connected parent shows
    // none.
    if (_transLine) _transLine->SetActive(selected && _lineLength > 0);
    WorldObjectInfo* record = info();
    WorldObject* visual = record ? record->GetObject() : nullptr;
    // The visual may not exist yet or may be of another kind; only simple objects are told of the
    // selection here.
    if (visual && visual->isSimpleObject()) visual->SetSpritePikaCustom(selected);
}

void WorldObjectGizmo::UpdateInfo() {
    WorldObjectInfo* record = info();
    if (!record) return;
    _size = record->size();
    set_isSelected(record->isSelected());
    set_gizmoType(record->gizmoType());
}

void WorldObjectGizmo::ConnectLine(const WorldObjectInfo* parentInfo) {
    // Reset before any early return, so that a later selection cannot bring back the line of a
    // former parent.
    _lineLength = 0;
    if (!_transLine) return;
    if (!parentInfo) {
        _transLine->SetActive(false);
        return;
    }
    // Points from the parent's point to the gizmo; the gizmo's local position has to be in the
    // same space as the parent's position plus offset.
    const Vec2 v = Vec2(GetNode()->LocalPosition()) - (parentInfo->pos() + parentInfo->offset());
    // The distance is cut to whole units, so anything closer than 1 counts as the same place and
    // gets no line.
    const float whole = std::trunc(glm::length(v));
    if (whole == 0) {
        _transLine->SetActive(false);
        return;
    }
    // For v = (30, 40) the distance is 50, the length 52, the bar's scale 52 / 8 = 6.5 and the
    // angle about 53 degrees.
    _lineLength = whole + 2;
    _lineAngle = LineAngle(v);
    // Joined, the line shows at once; a later change of selection shows or hides it.
    _transLine->SetActive(true);
    _transLine->SetLocalRotation(_lineAngle);
    // The bar stands on its right end at the gizmo and reaches back to the parent's point.
    if (_line) _line->node().SetLocalScale(Vec3(_lineLength / kLineFrameWidth, 1, 1));
}

// ---- the outline ---------------------------------------------------------------------------------------

void WorldObjectOutline::Describe(Type<WorldObjectOutline>& type) { (void)type; }
MABREL_COMPONENT(WorldObjectOutline)

void WorldObjectOutline::Bind() {
    // The base finds the line first; the outline adds its own parts. Labels are appended below
    // without clearing the list, so this is meant to run once per instance.
    WorldObjectGizmo::Bind();
    _goNomral = GetNode()->Find("Normal");
    _goSimple = GetNode()->Find("Simple");
    if (_goNomral) {
        _gizmo.Adopt(_goNomral->Find("Outline"));
        if (Node* desc = _goNomral->Find("Desc")) _textDesc = desc->GetComponentInChildren<UILabel>(true);
    }
    if (_goSimple) _simple.Adopt(_goSimple->Find("Outline"));
    if (Node* parts = GetNode()->Find("Parts"))
        for (UILabel* label : parts->GetComponentsInChildren<UILabel>(true)) _lstTextDesc.emplace_back(label);
    // Brings the two child nodes in line with the stored type, as both are active in the template.
    UpdateGizmoType(_gizmoType);
}

void WorldObjectOutline::set_isSelected(bool selected) {
    WorldObjectGizmo::set_isSelected(selected);
    // Both outlines change, also the hidden one, so a later switch of type already shows the right
    // colour.
    _gizmo.SetFrame(selected ? kSelectedFrame : kUnselectedFrame);
    _simple.SetFrame(selected ? kSelectedFrame : kUnselectedFrame);
    if (_textDesc) _textDesc->SetColor(selected ? kSelectedInk : kUnselectedInk);
}

void WorldObjectOutline::UpdateGizmoType(E_GIZMO_TYPE type) {
    // Types other than these two leave the present view as it is.
    if (type != E_GIZMO_NORMAL && type != E_GIZMO_SIMPLE) return;
    if (_goNomral) _goNomral->SetActive(type == E_GIZMO_NORMAL);
    if (_goSimple) _goSimple->SetActive(type == E_GIZMO_SIMPLE);
}

void WorldObjectOutline::UpdateInfo() {
    WorldObjectGizmo::UpdateInfo();
    WorldObjectInfo* record = info();
    // The base returns quietly without a record, so the test is needed again here.
    if (!record) return;
    const Vec2 size = record->size();
    _gizmo.SetSize(size);
    _simple.SetSize(size);
    if (_textDesc) {
        // Three units in from the upper left corner, the thickness of the bars: a 100 by 40 object
        // puts the text at (-47, 17).
        _textDesc->GetNode()->Parent()->SetLocalPosition(Vec3(3 - size.x / 2, size.y / 2 - 3, 0));
        _textDesc->SetText(record->GetDesc());
    }
    // Hidden before the early returns below, so that labels of an earlier refresh do not linger
    // when the object now has fewer parts or another anchor type.
    for (auto& label : _lstTextDesc)
        if (label && label->GetNode()->Parent()->ActiveSelf()) label->GetNode()->Parent()->SetActive(false);
    if (record->anchorType() != WorldObjectAnchorType::AREA) return;
    WorldObject* visual = record->GetObject();
    if (!visual || !visual->isSimpleObject()) return;
    // Each drawn part: the object id and its drawing order, where the part stands.
    std::vector<std::pair<Vec2, int>> parts;
    // The two kinds of visual keep their sprites in different lists; both are reduced to position
    // and order. Any other kind gets no part labels.
    if (auto* skeleton = dynamic_cast<WorldSimpleObject*>(visual)) {
        for (const auto& render : skeleton->renders())
            if (render) parts.emplace_back(Vec2(render->node().LocalPosition()), render->SortingOrder());
    } else if (auto* sprite = dynamic_cast<WorldSpriteObject*>(visual)) {
        for (const auto& part : sprite->sprites())
            if (part) parts.emplace_back(Vec2(part->node().LocalPosition()), part->SortingOrder());
    } else {
        return;
    }
    // Labels and parts are paired by index, and the shorter list ends the loop.
    for (size_t i = 0; i < _lstTextDesc.size() && i < parts.size(); ++i) {
        UILabel* label = _lstTextDesc[i].Get();
        if (!label) continue;
        label->SetText(Format("{0}\n{1}", record->objectId(), parts[i].second));
        // Part positions are relative to the object while the label hangs under the gizmo, so the
        // offset is taken off: a part at (10, 50) with offset (0, 30) is labelled at (10, 20).
        label->GetNode()->Parent()->SetLocalPosition(Vec3(parts[i].first - record->offset(), 0));
        label->GetNode()->Parent()->SetActive(true);
    }
}

// ---- the character place ---------------------------------------------------------------------------------

void WorldPlayerPivot::Describe(Type<WorldPlayerPivot>& type) { (void)type; }
MABREL_COMPONENT(WorldPlayerPivot)

void WorldPlayerPivot::UpdateInfo() {
    // Does not call the base version, so the record's size is not read here; only text, selection
    // and type are.
    WorldObjectInfo* record = info();
    if (!record) return;
    if (_textDesc) _textDesc->SetText(record->GetDesc());
    set_isSelected(record->isSelected());
    set_gizmoType(record->gizmoType());
}

void WorldPlayerPivot::UpdateGizmoType(E_GIZMO_TYPE type) {
    // The type only shows or hides the text here; other types change nothing.
    if (!_textDesc) return;
    if (type == E_GIZMO_NORMAL) _textDesc->GetNode()->Parent()->SetActive(true);
    if (type == E_GIZMO_SIMPLE) _textDesc->GetNode()->Parent()->SetActive(false);
}

// ---- the tile outline --------------------------------------------------------------------------------------

void WorldTileOutline::Describe(Type<WorldTileOutline>& type) { (void)type; }
MABREL_COMPONENT(WorldTileOutline)

void WorldTileOutline::Awake() {
    // Until this has run, SetSize only stores its numbers and SetDesc drops its text, so both
    // belong after Awake.
    _outline.Build(GetNode(), kUnselectedFrame, WorldObjectGizmo::kOrder);
    _textDesc = AddText(GetNode(), "Desc", WorldObjectGizmo::kOrder + 1, kDescFontSize);
}

void WorldTileOutline::SetSize(float x, float y) {
    _size = Vec2(x, y);
    _outline.SetSize(_size);
    if (_textDesc) _textDesc->GetNode()->Parent()->SetLocalPosition(Vec3(3 - x / 2, y / 2 - 3, 0));
}

void WorldTileOutline::SetDesc(const std::string& text) {
    if (_textDesc) _textDesc->SetText(text);
}

// ---- the guide -------------------------------------------------------------------------------------------------

void WorldGuideControl::Describe(Type<WorldGuideControl>& type) {
    // The strings are the names under which the fields are registered, including the spelling of
    // meshRughtGuide; data that refers to them has to use the same.
    type.Field("meshLeftGuide", &WorldGuideControl::_meshLeftGuide)
        .Field("meshRughtGuide", &WorldGuideControl::_meshRughtGuide)
        .Field("goGuide", &WorldGuideControl::_goGuide)
        .Method("ToggleGuide", &WorldGuideControl::ToggleGuide);
}
MABREL_COMPONENT(WorldGuideControl)

void WorldGuideControl::Awake() {
    // The guide that wakes last becomes the shared instance.
    s_instance = Ref<WorldGuideControl>(this);
    Init();
}

void WorldGuideControl::Init() {
    for (auto* mesh : {_meshLeftGuide.Get(), _meshRughtGuide.Get()})
        if (mesh) mesh->SetSortingOrder(kGuideOrder);
    // Node and flag are set together, so that the first ToggleGuide turns the guide on.
    if (_goGuide) _goGuide->SetActive(false);
    _isGuideOn = false;
}

void WorldGuideControl::OnDestroy() {
    // Cleared only if it still points here; a guide that woke later keeps its place.
    if (s_instance.Get() == this) s_instance.Reset();
}

void WorldGuideControl::ToggleGuide() {
    // The flag flips even when no guide node is assigned.
    _isGuideOn = !_isGuideOn;
    Log::Info("ToggleGuide : {}", _isGuideOn ? "True" : "False");
    if (_goGuide) _goGuide->SetActive(_isGuideOn);
}
