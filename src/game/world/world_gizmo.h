#pragma once
// The layout editor's markers over placed objects.
//
// A gizmo hangs under its object's anchor at the object's position plus offset: an outline of
// the object's size (blue when selected, red when not), a description of the record, and a line
// to the point of the record's parent. The outline kind also labels, for an object of the
// area, each of its drawn parts with the object id and the part's drawing order. The records
// make and release their gizmo themselves (WorldObjectInfo::UpdateGizmo); nothing but the
// editors shows them.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "game/world/world_types.h"

class WorldObjectInfo;

// An outline of four bars cut from one frame: the sliced sprite of the markers.
class GizmoFrame {
public:
    void Build(engine::Node* parent, const std::string& frame, int order);
    // Takes over the bars of a built outline (a template's copy).
    void Adopt(engine::Node* root);
    void SetFrame(const std::string& frame);
    void SetSize(engine::Vec2 size);
    engine::Vec2 size() const { return _size; }
    const std::string& frame() const { return _frame; }
    engine::Node* node() const { return _root.Get(); }

private:
    engine::Ref<engine::Node> _root;
    engine::Ref<engine::SpriteRenderer> _bars[4];
    std::string _frame;
    engine::Vec2 _size{0};
};

class WorldObjectGizmo : public engine::Component {
public:
    static void Describe(engine::Type<WorldObjectGizmo>& type);
    // The template "WorldObjectOutLine": an outline gizmo with its normal and simple looks.
    static std::unique_ptr<engine::Node> BuildTemplate();
    static constexpr int kOrder = 1000;
    static constexpr float kLineHeight = 18;

    void Awake() override;

    void SetInfo(std::weak_ptr<WorldObjectInfo> info) { _info = std::move(info); }
    WorldObjectInfo* info() const { return _info.lock().get(); }
    virtual bool isSelected() const { return _isSelected; }
    virtual void set_isSelected(bool selected);
    // The line to the parent's point; hidden without a parent or at its point.
    virtual void ConnectLine(const WorldObjectInfo* parentInfo);
    virtual void UpdateInfo();
    virtual void UpdateGizmoType(E_GIZMO_TYPE type) { (void)type; }
    E_GIZMO_TYPE gizmoType() const { return _gizmoType; }
    void set_gizmoType(E_GIZMO_TYPE type) {
        _gizmoType = type;
        UpdateGizmoType(type);
    }
    engine::Vec2 size() const { return _size; }
    bool lineShown() const;
    // The line's length and turn, as drawn.
    float lineLength() const { return _lineLength; }
    float lineAngle() const { return _lineAngle; }
    const GizmoFrame& outline() const { return _gizmo; }
    engine::UILabel* textDesc() const { return _textDesc.Get(); }

protected:
    virtual void Bind();

    GizmoFrame _gizmo;
    engine::Ref<engine::SpriteRenderer> _line;
    engine::Ref<engine::Node> _transLine;
    engine::Ref<engine::UILabel> _textDesc;
    std::weak_ptr<WorldObjectInfo> _info;
    engine::Vec2 _size{0};
    bool _isSelected = false;
    E_GIZMO_TYPE _gizmoType = E_GIZMO_NORMAL;
    float _lineLength = 0, _lineAngle = 0;
};

class WorldObjectOutline : public WorldObjectGizmo {
public:
    static void Describe(engine::Type<WorldObjectOutline>& type);
    static constexpr int kPartLabels = 8;

    bool isSelected() const override { return _isSelected; }
    void set_isSelected(bool selected) override;
    void UpdateInfo() override;
    void UpdateGizmoType(E_GIZMO_TYPE type) override;

protected:
    void Bind() override;

    engine::Ref<engine::Node> _goNomral, _goSimple;
    GizmoFrame _simple;
    std::vector<engine::Ref<engine::UILabel>> _lstTextDesc;
};

// The marker of a character place: only its description.
class WorldPlayerPivot : public WorldObjectGizmo {
public:
    static void Describe(engine::Type<WorldPlayerPivot>& type);
    void UpdateInfo() override;
    void UpdateGizmoType(E_GIZMO_TYPE type) override;
};

// An outline of a tile with a description.
class WorldTileOutline : public engine::Component {
public:
    static void Describe(engine::Type<WorldTileOutline>& type);
    void Awake() override;
    void SetSize(float x, float y);
    void SetDesc(const std::string& text);
    engine::Vec2 size() const { return _size; }

private:
    GizmoFrame _outline;
    engine::Ref<engine::UILabel> _textDesc;
    engine::Vec2 _size{0};
};

// The design's first view framed over the town, in two halves, drawn over everything.
class WorldGuideControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldGuideControl>& type);
    static WorldGuideControl* instance() { return s_instance.Get(); }
    static constexpr int kGuideOrder = 200;

    void Awake() override;
    // The meshes drawn at the guide's order, the guide hidden: at creation, and again by a
    // builder that set the fields after it.
    void Init();
    void OnDestroy() override;
    void ToggleGuide();

    engine::Ref<engine::SpriteRenderer> _meshLeftGuide, _meshRughtGuide;
    engine::Ref<engine::Node> _goGuide;

private:
    static inline engine::Ref<WorldGuideControl> s_instance;
    bool _isGuideOn = false;
};

// One step of the editor's moves: the objects moved and where they stood.
struct WorldToolCommand {
    std::vector<std::weak_ptr<WorldObjectInfo>> objects;
    std::vector<engine::Vec2> positions;
};

class WorldToolCommandControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldToolCommandControl>& type) { (void)type; }
};
