#include "game/tools/town/world_popup_control.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/content/master_columns.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/core_utils.h"
#include "game/world/world_control.h"

namespace tools::town {

namespace {
constexpr int kChoiceRows = 10;
constexpr float kChoiceWidth = 190, kChoicePitch = 40;
constexpr float kTooltipPitch = 44;

void DestroyRows(std::vector<engine::Ref<engine::Node>>& rows) {
    for (auto& node : rows)
        if (node) engine::Engine::Destroy(node.Get());
    rows.clear();
}
}  // namespace

void WorldTooltipListItem::Describe(engine::Type<WorldTooltipListItem>& type) {
    type.Field("labelKey", &WorldTooltipListItem::_labelKey)
        .Field("labelDesc", &WorldTooltipListItem::_labelDesc)
        .Field("labelNew", &WorldTooltipListItem::_labelNew);
}

void WorldTooltipListItem::SetInfo(const WorldTooltipData& data) {
    if (_labelKey) _labelKey->SetText(data.key);
    if (_labelDesc) _labelDesc->SetText(CoreUtils::HasText(data.desc) ? CoreUtils::GetText(data.desc) : data.desc);
    if (_labelNew) _labelNew->SetText(data.state);
}

void WorldPopupControl::Describe(engine::Type<WorldPopupControl>& type) {
    type.Field("notiPopup", &WorldPopupControl::_notiPopup)
        .Field("editPopup", &WorldPopupControl::_editPopup)
        .Field("textPopup", &WorldPopupControl::_worldTextPopup)
        .Field("textRows", &WorldPopupControl::_textRows)
        .Field("textRowTemplate", &WorldPopupControl::_textRowTemplate)
        .Field("tooltipPopup", &WorldPopupControl::_worldTooltipPopup)
        .Field("tooltipRows", &WorldPopupControl::_tooltipRows)
        .Field("tooltipRowTemplate", &WorldPopupControl::_tooltipRowTemplate)
        .Field("notiMsg", &WorldPopupControl::_notiMsg)
        .Field("editMsg", &WorldPopupControl::_editMsg)
        .Field("editInput", &WorldPopupControl::_editInput);
}

void WorldPopupControl::Awake() {
    s_instance = engine::Ref<WorldPopupControl>(this);
    engine::Log::Info("LoadWorldTooltipData");
    _lstTooltips.clear();
    auto* master = SQLiteDataManager::instance().GetMasterData<WorldtooltipdataMaster>();
    if (!master) return;
    for (const auto& [id, data] : master->GetDataList())
        if (auto row = std::dynamic_pointer_cast<WorldtooltipdataSQLData>(data))
            _lstTooltips.push_back({row->keyname, row->description, row->state});
}

void WorldPopupControl::Bind(const char* name, void (WorldPopupControl::*action)()) {
    engine::Node* node = GetNode()->FindDeep(name);
    auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (!button) return;
    engine::Ref<WorldPopupControl> self(this);
    button->onClick.Add(engine::Callback<>(this, [self, action] {
        if (self) (self.Get()->*action)();
    }));
}

void WorldPopupControl::Start() {
    Bind("Button_NotiOK", &WorldPopupControl::OnNotiOKClicked);
    Bind("Button_NotiClose", &WorldPopupControl::OnNotiCloseClicked);
    Bind("Button_EditOK", &WorldPopupControl::OnEditOKClicked);
    Bind("Button_EditClose", &WorldPopupControl::OnEditCloseClicked);
    Bind("Button_TextClose", &WorldPopupControl::OnCloseWorldTextPopup);
    Bind("Button_TooltipClose", &WorldPopupControl::OnCloseTooltipPopup);
    if (_textRowTemplate) _textRowTemplate->SetActive(false);
    if (_tooltipRowTemplate) _tooltipRowTemplate->SetActive(false);
    for (auto* popup : {_notiPopup.Get(), _editPopup.Get(), _worldTextPopup.Get(), _worldTooltipPopup.Get()})
        if (popup) popup->SetActive(false);
}

void WorldPopupControl::OnDestroy() {
    _notiAction = nullptr;
    _editAction = nullptr;
    _textPopupCallback = nullptr;
    DestroyRows(_textRowNodes);
    DestroyRows(_tooltipRowNodes);
    _lstTooltips.clear();
    if (s_instance.Get() == this) s_instance.Reset();
}

void WorldPopupControl::SetWorldInput(bool on) {
    if (WorldControl* world = WorldControl::instance()) world->set_isInputEnabled(on);
}

bool WorldPopupControl::noticeShown() const { return _notiPopup && _notiPopup->ActiveSelf(); }

bool WorldPopupControl::ShowNoticePopup(const std::string& text, std::function<void()> next) {
    if (noticeShown()) return false;
    SetWorldInput(false);
    _noticeText = text;
    if (_notiMsg) _notiMsg->SetText(text);
    _notiAction = std::move(next);
    if (_notiPopup) _notiPopup->SetActive(true);
    _isPopupShown = true;
    return true;
}

void WorldPopupControl::OnNotiOKClicked() {
    SetWorldInput(true);
    _isPopupShown = false;
    if (_notiPopup) _notiPopup->SetActive(false);
    auto action = std::move(_notiAction);
    _notiAction = nullptr;
    if (action) action();
}

void WorldPopupControl::OnNotiCloseClicked() {
    SetWorldInput(true);
    _isPopupShown = false;
    _notiAction = nullptr;
    if (_notiPopup) _notiPopup->SetActive(false);
}

void WorldPopupControl::ShowEditPopup(const std::string& message, std::function<void(const std::string&)> editAction) {
    if (_editMsg) _editMsg->SetText(message);
    if (_editInput) _editInput->SetValue("0", false);
    _editAction = std::move(editAction);
    if (_editPopup) _editPopup->SetActive(true);
    _isPopupShown = true;
}

void WorldPopupControl::HideEditPopup() {
    if (_editPopup) _editPopup->SetActive(false);
}

void WorldPopupControl::OnEditOKClicked() {
    HideEditPopup();
    _isPopupShown = false;
    auto action = std::move(_editAction);
    _editAction = nullptr;
    if (action) action(_editInput ? _editInput->Value() : std::string());
}

void WorldPopupControl::OnEditCloseClicked() {
    HideEditPopup();
    _isPopupShown = false;
    _editAction = nullptr;
}

void WorldPopupControl::OpenEventTextPopup(const std::vector<std::string>& texts,
                                           std::function<void(const std::string&)> callback) {
    if (_worldTextPopup && _worldTextPopup->ActiveSelf()) return;
    SetWorldInput(false);
    _isPopupShown = true;
    _textPopupCallback = std::move(callback);
    _choices = texts;
    DestroyRows(_textRowNodes);
    if (_worldTextPopup) _worldTextPopup->SetActive(true);
    if (!_textRows || !_textRowTemplate) return;
    const int columns = std::max(1, (static_cast<int>(texts.size()) + kChoiceRows - 1) / kChoiceRows);
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        engine::Node* copy = engine::Instantiate(*_textRowTemplate, _textRows.Get());
        copy->SetActive(true);
        copy->SetName("Choice_" + texts[i]);
        const int column = i / kChoiceRows, row = i % kChoiceRows;
        copy->SetLocalPosition(engine::Vec3(kChoiceWidth * (column - (columns - 1) * 0.5f),
                                            kChoicePitch * ((kChoiceRows - 1) * 0.5f - row), 0));
        if (auto* label = copy->GetComponentInChildren<engine::UILabel>(true)) label->SetText(texts[i]);
        if (auto* button = copy->GetComponent<engine::UIButton>()) {
            engine::Ref<WorldPopupControl> self(this);
            const std::string text = texts[i];
            button->onClick.Add(engine::Callback<>(this, [self, text] {
                engine::Log::Info("OnButtonClicked");
                if (self) self->OnSelectEventTextPopup(text);
            }));
        }
        _textRowNodes.emplace_back(copy);
    }
}

void WorldPopupControl::OnSelectEventTextPopup(const std::string& text) {
    SetWorldInput(true);
    _isPopupShown = false;
    if (_worldTextPopup) _worldTextPopup->SetActive(false);
    auto callback = std::move(_textPopupCallback);
    _textPopupCallback = nullptr;
    if (callback) callback(text);
}

void WorldPopupControl::OnCloseWorldTextPopup() {
    SetWorldInput(true);
    _isPopupShown = false;
    _textPopupCallback = nullptr;
    if (_worldTextPopup) _worldTextPopup->SetActive(false);
}

bool WorldPopupControl::tooltipShown() const { return _worldTooltipPopup && _worldTooltipPopup->ActiveSelf(); }

void WorldPopupControl::OpenWorldTooltipPopup() {
    if (tooltipShown()) return;
    SetWorldInput(false);
    _isPopupShown = true;
    DestroyRows(_tooltipRowNodes);
    if (_worldTooltipPopup) _worldTooltipPopup->SetActive(true);
    if (!_tooltipRows || !_tooltipRowTemplate) return;
    const int count = static_cast<int>(_lstTooltips.size());
    for (int i = 0; i < count; ++i) {
        engine::Node* copy = engine::Instantiate(*_tooltipRowTemplate, _tooltipRows.Get());
        copy->SetActive(true);
        copy->SetName("Tooltip_" + std::to_string(i));
        copy->SetLocalPosition(engine::Vec3(0, -kTooltipPitch * i, 0));
        if (auto* item = copy->GetComponent<WorldTooltipListItem>()) item->SetInfo(_lstTooltips[i]);
        _tooltipRowNodes.emplace_back(copy);
    }
}

void WorldPopupControl::OnCloseTooltipPopup() {
    SetWorldInput(true);
    _isPopupShown = false;
    if (_worldTooltipPopup) _worldTooltipPopup->SetActive(false);
}

MABREL_COMPONENT(WorldTooltipListItem)
MABREL_COMPONENT(WorldPopupControl)

}  // namespace tools::town
