#pragma once
// A drop-down list in a screen template: PopupBtn opens a panel whose entries appear one
// after another; choosing one shows it in SelectedLabel and closes the list. Every click
// is passed on to ReceiveClickEventObject's OnClicked after the list's own handling, so
// the screen reads the choice there ("PopupList_<i>" objects, slot i).

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class UIButton;
class UIGrid;
class UILabel;
class UISprite;
}  // namespace engine
class UIBase;

class UICustomPopupList : public engine::Component {
public:
    static void Describe(engine::Type<UICustomPopupList>& type);
    void Start() override;
    void Refresh();
    void OnClicked(engine::Node* obj, int SlotNum);
    // Shows the entry as stored (no text lookup).
    void SelectItem(int index);
    void SetOpenList(bool bExpand) { StartRoutine(SetListExpand(bExpand)); }
    bool IsOpen() const { return m_bExpand; }
    engine::Routine SetListExpand(bool bExpand);

    engine::Ref<UIBase> ReceiveClickEventObject;
    engine::Ref<engine::UIButton> PopupBtn;
    engine::Ref<engine::UILabel> SelectedLabel;
    engine::Ref<engine::UISprite> PopupBackground;
    engine::Ref<engine::UIButton> ListItemOri;
    engine::Ref<engine::UIGrid> ListItemGrid;
    std::string selectedItem;
    std::vector<std::string> ItemList;
    bool isTextKey = true;

    static constexpr float kStepSeconds = 0.1f;

private:
    std::string Shown(const std::string& entry) const;
    void Relay(engine::Node* node, int slot);

    bool m_bExpand = false;
    std::map<int, engine::Ref<engine::UIButton>> m_dicListObject;
};
