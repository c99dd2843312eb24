#pragma once
// Components that screen templates carry to arrange or move widgets:
//
//   UIPageBar                      page dots, one lit
//   UICenterChild                  a centred row of the widgets below it
//   UIGridCircle                   its children on a circle
//   ContainerSizeFitter            a container widget that grows to enclose its widgets
//   IgnoreContainerSizeFitter      keeps a widget out of the container's measure
//   UICircleMover                  travels on an arc with a slider's value
//   UIDistanceJointRotationHelper  turns towards a target
//   GameObjectFollower             stands where another object stands
//   UICustomTable                  lays a row of widgets out centred with a fixed gap
//
// Angles are in degrees unless a field says otherwise.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/atlas.h"

namespace engine {
class UIGrid;
class UISlider;
class UISprite;
class UIWidget;
enum class UIPivot;
}  // namespace engine

class UIPageBar : public engine::Component {
public:
    static void Describe(engine::Type<UIPageBar>& type);
    void Awake() override;
    // No dots for a single page.
    void Init(int pageCount);
    void SetPage(int index);

    engine::AtlasPtr _atlas;
    int _depth = 0;
    std::string _spriteOn, _spriteOff;
    std::vector<engine::Ref<engine::UISprite>> pageSprites;

private:
    engine::Ref<engine::UIGrid> _uiGrid;
};

class UICenterChild : public engine::Component {
public:
    static void Describe(engine::Type<UICenterChild>& type);
    void Start() override { UpdatePosition(); }
    void UpdatePosition();
    float distance = 0;
};

class UIGridCircle : public engine::Component {
public:
    static void Describe(engine::Type<UIGridCircle>& type);
    void Start() override { UpdatePosition(); }
    void UpdatePosition();
    // In hundredths of a half turn: 100 is 180 degrees.
    float angle = 0, length = 0, distance = 0;
};

class IgnoreContainerSizeFitter : public engine::Component {
public:
    static void Describe(engine::Type<IgnoreContainerSizeFitter>& type) { (void)type; }
};

class ContainerSizeFitter : public engine::Component {
public:
    static void Describe(engine::Type<ContainerSizeFitter>& type);
    void OnEnable() override { RenewalContainerWidgetSize(); }
    void LateUpdate() override {
        if (needToRenewal) RenewalContainerWidgetSize();
    }
    void RenewalContainerWidgetSize();

    engine::Ref<engine::UIWidget> container;
    bool preferedSizeHorizontalFit = false, preferedSizeVerticalFit = false;
    int maxWidth = 0, maxHeight = 0;
    bool needToRenewal = false;
};

class UICircleMover : public engine::Component {
public:
    static void Describe(engine::Type<UICircleMover>& type);
    void Start() override;
    void LateUpdate() override;

    float fStartAngle = 0, fEndAngle = 180, fCurPercentage = 0, fRadius = 58;
    engine::Ref<engine::UISlider> parentSlider;
    bool bInvert = false;
    engine::Vec3 vecInitialPos{0, 0, 0};
    float fCurAngle = 0;
    engine::Vec3 vecDir{0, 1, 0};
};

class UIDistanceJointRotationHelper : public engine::Component {
public:
    static void Describe(engine::Type<UIDistanceJointRotationHelper>& type);
    void Start() override { Init(); }
    void Update() override;
    void Init();

    engine::Ref<engine::Node> objTarget;
    engine::Vec3 vecInitial{0, 1, 0};
    engine::Vec3 vecDir{0, 1, 0};
};

class GameObjectFollower : public engine::Component {
public:
    static void Describe(engine::Type<GameObjectFollower>& type);
    void LateUpdate() override;
    engine::Ref<engine::Node> objToFollow;
};

struct CustomTableInfo {
    engine::Ref<engine::Node> childTrans;
    int pivot = 4;  // the toolkit's pivot order: 4 is the centre, 5 the right
    engine::Vec2 size{0, 0};
};

class UICustomTable : public engine::Component {
public:
    static void Describe(engine::Type<UICustomTable>& type);
    void Start() override;
    // Collects now and lays out 0.1 s later.
    void UpdateTable();
    void UpdateTableNow();
    void UpdateTableOnlyActive();
    void SetOffset(int offset) { nOffset = offset; }
    void SortChildren() { Sort(false); }
    void SortChildrenOnlyActive() { Sort(true); }
    const std::vector<CustomTableInfo>& Children() const { return m_Children; }

    int nOffset = 0;
    bool includeInactive = true;
    bool onlyFirstDepth = false;

private:
    void CollectChildren(engine::Node* trans);
    void Sort(bool onlyActive);
    std::vector<CustomTableInfo> m_Children;
};
