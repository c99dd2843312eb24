#pragma once
// The popups of the town and quest editors, on the "Popups" node of an editor's template:
// the notice (a message with OK and Close; OK runs the notice's action once), the edit popup
// (a message and a text input handed to the action on OK) and the text choice (a grid of
// texts; choosing one calls back once). While a notice or a choice is shown the town's touch
// input is off.
//
// A notice asked for while one is shown is dropped, its action with it. Every shown notice
// starts with no action but its own.
//
// The tooltip list shows the rows of the master "worldtooltip_data" (key, description and
// state), read when the controller is made.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {
class Node;
class UIInput;
class UILabel;
}  // namespace engine

namespace tools::town {

// One row of "worldtooltip_data".
struct WorldTooltipData {
    std::string key;
    std::string desc;  // a text key
    std::string state;
};

// A row of the tooltip list: key, description (in the player's language) and state.
class WorldTooltipListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldTooltipListItem>& type);
    void SetInfo(const WorldTooltipData& data);

    engine::Ref<engine::UILabel> _labelKey, _labelDesc, _labelNew;
};

class WorldPopupControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldPopupControl>& type);
    static WorldPopupControl* instance() { return s_instance.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool isPopupShown() const { return _isPopupShown; }
    // The notice; false when another was shown and this one was dropped.
    bool ShowNoticePopup(const std::string& text, std::function<void()> next = nullptr);
    void ShowEditPopup(const std::string& message, std::function<void(const std::string&)> editAction);
    void HideEditPopup();
    // A choice among texts; `callback` runs once with the chosen text.
    void OpenEventTextPopup(const std::vector<std::string>& texts, std::function<void(const std::string&)> callback);

    void OnNotiOKClicked();
    void OnNotiCloseClicked();
    void OnEditOKClicked();
    void OnEditCloseClicked();
    void OnSelectEventTextPopup(const std::string& text);
    void OnCloseWorldTextPopup();
    // The tooltip list; nothing while it is shown.
    void OpenWorldTooltipPopup();
    void OnCloseTooltipPopup();
    bool tooltipShown() const;
    const std::vector<WorldTooltipData>& tooltips() const { return _lstTooltips; }

    const std::string& noticeText() const { return _noticeText; }
    bool noticeShown() const;
    const std::vector<std::string>& choices() const { return _choices; }

    engine::Ref<engine::Node> _notiPopup, _editPopup, _worldTextPopup, _textRows, _textRowTemplate;
    engine::Ref<engine::Node> _worldTooltipPopup, _tooltipRows, _tooltipRowTemplate;
    engine::Ref<engine::UILabel> _notiMsg, _editMsg;
    engine::Ref<engine::UIInput> _editInput;

private:
    void SetWorldInput(bool on);
    void Bind(const char* button, void (WorldPopupControl::*action)());

    static inline engine::Ref<WorldPopupControl> s_instance;
    bool _isPopupShown = false;
    std::string _noticeText;
    std::function<void()> _notiAction;
    std::function<void(const std::string&)> _editAction;
    std::function<void(const std::string&)> _textPopupCallback;
    std::vector<std::string> _choices;
    std::vector<engine::Ref<engine::Node>> _textRowNodes;
    std::vector<WorldTooltipData> _lstTooltips;
    std::vector<engine::Ref<engine::Node>> _tooltipRowNodes;
};

}  // namespace tools::town
