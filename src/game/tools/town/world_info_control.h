#pragma once
// The world information panel of the town layout editor: the shown world's name, id, width
// and height, each written into the live town on Return.

#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {
class UIInput;
}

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

    engine::Ref<engine::UIInput> _worldName, _worldId, _worldWidth, _worldHeight;

private:
    void SetSize(engine::UIInput* input, bool width);
};

}  // namespace tools::town
