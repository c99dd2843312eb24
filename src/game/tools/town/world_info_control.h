#pragma once
// The world information panel of the town layout editor: the shown world's name, id, width
// and height, each written into the live town on Return.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {
class Node;
class UIInput;
class UILabel;
struct SkeletonData;
}  // namespace engine

class WorldObjectInfo;

namespace tools::town {

class WorldInfoControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldInfoControl>& type);

    void Start() override;
    // Shows the shown layout's name and id.
    void UpdateWorldInfo();
    // Shows the live town's width and height.
    void UpdateSizeInfo();
    void OnSubmitWorldName();
    void OnSubmitWorldId();
    void OnSubmitWorldWidth();
    void OnSubmitWorldHeight();
    void OnResizeButtonClicked();
    // The tooltip list of the popup controller.
    void OnShowTooltipButtonClicked();
    void OnCloseTooltipButtonClicked();
    // The block of the selected object: shown for a town, event or cloud object only.
    void UpdateSelectedObject(const WorldObjectInfo* info);
    void OnDestroy() override;
    const std::vector<std::string>& animationList() const { return _animationList; }

    engine::Ref<engine::UIInput> _worldName, _worldId, _worldWidth, _worldHeight;
    // The object block.
    engine::Ref<engine::Node> _goObjectInfo, _goEnable;
    engine::Ref<engine::UILabel> _labelObjectName;
    engine::Ref<engine::UIInput> _inputPositionX, _inputPositionY;
    engine::Ref<engine::UILabel> _labelBuildSound, _labelDestroySound, _labelChangeSound;
    engine::Ref<engine::UILabel> _labelBuildType, _labelBuildEffectType;
    engine::Ref<engine::UIInput> _inputBuildAnimScale, _inputBuildEffectInterval, _inputBuildEffectScale,
        _inputBuildEffectDelay, _inputBuildEffectPosX, _inputBuildEffectPosY;
    engine::Ref<engine::Node> _goBuildEffectRespectively;
    engine::Ref<engine::UILabel> _labelDestroyType, _labelDestroyEffectType;
    engine::Ref<engine::UIInput> _inputDestroyAnimScale, _inputDestroyEffectInteval, _inputDestroyEffectScale,
        _inputDestroyEffectDelay, _inputDestroyEffectPosX, _inputDestroyEffectPosY;
    engine::Ref<engine::Node> _goDestroyEffectRespectively;
    engine::Ref<engine::UILabel> _labelChangeType, _labelChangeEffectType;
    engine::Ref<engine::UIInput> _inputChangeAnimScale, _inputChangeEffectInterval, _inputChangeEffectScale,
        _inputChangeEffectDelay, _inputChangeEffectPosX, _inputChangeEffectPosY;
    engine::Ref<engine::Node> _goChangeEffectRespectively;

private:
    void SetSize(engine::UIInput* input, bool width);

    std::shared_ptr<const engine::SkeletonData> _defaultSpine;
    std::vector<std::string> _animationList;
    std::vector<std::string> _lstStrArea;
};

}  // namespace tools::town
