#pragma once
// The hierarchy list of the town layout editor: one row per placed object of the picked
// object's family (the object, its group's parts and their parts), each with its icon, its
// level as marks, its depth (edited in place), its group id or template name, and its state.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "game/world/world_object_info.h"

namespace engine {
struct AtlasFrame;
class Node;
class UIInput;
class UILabel;
}  // namespace engine

namespace tools::town {

// The marks of a hierarchy level: "", "L" ... "LLLLL", then a second line, "LLLLL\nLLLL" at most.
std::string HierarchyMarks(int level);

class WorldHierarchyListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldHierarchyListItem>& type);
    static constexpr int kIconBox = 80;

    void Start() override;
    void SetInfo(const engine::AtlasFrame* icon, const WorldObjectInfoPtr& info);
    WorldObjectInfo* info() const { return _info.lock().get(); }
    int index() const { return _index; }
    void set_index(int index) { _index = index; }
    bool hasSubobject() const { return _hasSubobject; }
    void set_hasSubobject(bool has);
    bool isPoped() const { return _isPoped; }
    void set_isPoped(bool poped);
    bool isDisabled() const { return _isDisabled; }
    void set_isDisabled(bool disabled);

    void OnSubmitDepth();
    void OnOpenButtonClicked();
    void OnCloseButtonClicked();
    void OnOnButtonClicked();
    void OnOffButtonClicked();
    void OnSelectButtonClicked();

    engine::Ref<engine::Node> _textureImage;
    engine::Ref<engine::UILabel> _labelHierarchy, _InputEtc;
    engine::Ref<engine::UIInput> _InputDepth;
    engine::Ref<engine::Node> _goPopButtons, _goOpen, _goClose, _goOn, _goOff, _goSelected;

private:
    void Bind(const char* button, void (WorldHierarchyListItem::*action)());

    std::weak_ptr<WorldObjectInfo> _info;
    int _index = -1;
    bool _hasSubobject = false, _isPoped = false, _isDisabled = false;
};

}  // namespace tools::town
