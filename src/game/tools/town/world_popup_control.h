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
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/world/world_object_info.h"

namespace engine {
struct AtlasFrame;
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

// The size an icon of `size` takes in a square box of side `box`, its proportions kept
// (whole numbers, cut).
engine::Vec2 FitIcon(engine::Vec2 size, int box);
// The catalogue's box side for an icon: 100 for one smaller than that both ways, else 190.
int CatalogueBox(engine::Vec2 size);

// A row of the world-object catalogue: the icon and "<icon name>, <object id>".
class WorldObjectListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldObjectListItem>& type);
    // `icon` may be null: the object's sprite name stands in and no picture shows.
    void SetInfo(int objectId, const engine::AtlasFrame* icon);
    void OnButtonClicked();
    int objectId() const { return _objectId; }

    engine::Ref<engine::Node> _textureImage;
    engine::Ref<engine::UILabel> _textureLabel;

private:
    int _objectId = 0;
    std::optional<engine::Vec3> _labelHome;
    int _labelFontSize = 0;
    engine::Vec2 _labelSize;
};

// A row of the text choice.
class WorldTextListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldTextListItem>& type);
    void SetInfo(const std::string& text);
    void OnButtonClicked();

    engine::Ref<engine::UILabel> _labelText;

private:
    std::string _strText;
};

// A row of the placed-objects choice: "<template>:<object id>:<depth>".
class WorldIndexListItem : public engine::Component {
public:
    static void Describe(engine::Type<WorldIndexListItem>& type);
    void SetInfo(int index, const std::string& text);
    void OnButtonClicked();
    int index() const { return _index; }

    engine::Ref<engine::UILabel> _labelText;

private:
    std::string _strText;
    int _index = -1;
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
    // The catalogue of the world objects of a category ("worldhierarchy_data"); `callback`
    // runs once with the chosen object id.
    void OpenWorldObjectPopup(const std::string& category, std::function<void(int)> callback);
    void OnSelectWorldObjectPopup(int objectId);
    void OnCloseWorldObjectPopup();
    void OnPrevObjectPage();
    void OnNextObjectPage();
    // A choice among placed objects. The list is sorted in place, deepest first, and the
    // index passed back counts in the sorted list.
    void OpenObjectsPopup(WorldObjectInfoList& objects, std::function<void(int)> callback);
    void OnSelectEventIndexPopup(int index);
    void OnCloseWorldIndexPopup();
    bool objectPopupShown() const;
    bool indexPopupShown() const;
    const std::vector<int>& catalogue() const { return _catalogue; }
    const std::vector<std::string>& indexTexts() const { return _indexTexts; }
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
    engine::Ref<engine::Node> _worldObjectPopup, _objectRows, _objectRowTemplate;
    engine::Ref<engine::Node> _worldIndexPopup, _indexRows, _indexRowTemplate;
    engine::Ref<engine::UILabel> _objectPageLabel, _objectTitle;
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
    void FillObjectPage();
    std::function<void(int)> _obejctPopupCallback;
    std::function<void(int)> _indexPopupCallback;
    std::vector<int> _catalogue;
    int _objectPage = 0;
    std::vector<engine::Ref<engine::Node>> _objectRowNodes;
    std::vector<std::string> _indexTexts;
    std::vector<engine::Ref<engine::Node>> _indexRowNodes;
    std::vector<engine::Ref<engine::Node>> _tooltipRowNodes;
};

}  // namespace tools::town
