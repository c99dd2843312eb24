#include "game/tools/town/world_popup_control.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/world/world_control.h"

namespace tools::town {

namespace {
constexpr int kChoiceRows = 10;
constexpr float kChoiceWidth = 190, kChoicePitch = 40;
}  // namespace

void WorldPopupControl::Describe(engine::Type<WorldPopupControl>& type) {
    type.Field("notiPopup", &WorldPopupControl::_notiPopup)
        .Field("editPopup", &WorldPopupControl::_editPopup)
        .Field("textPopup", &WorldPopupControl::_worldTextPopup)
        .Field("textRows", &WorldPopupControl::_textRows)
        .Field("textRowTemplate", &WorldPopupControl::_textRowTemplate)
        .Field("notiMsg", &WorldPopupControl::_notiMsg)
        .Field("editMsg", &WorldPopupControl::_editMsg)
        .Field("editInput", &WorldPopupControl::_editInput);
}

void WorldPopupControl::Awake() { s_instance = engine::Ref<WorldPopupControl>(this); }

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
    if (_textRowTemplate) _textRowTemplate->SetActive(false);
    for (auto* popup : {_notiPopup.Get(), _editPopup.Get(), _worldTextPopup.Get()})
        if (popup) popup->SetActive(false);
}

void WorldPopupControl::OnDestroy() {
    _notiAction = nullptr;
    _editAction = nullptr;
    _textPopupCallback = nullptr;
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
    for (auto& node : _textRowNodes)
        if (node) engine::Engine::Destroy(node.Get());
    _textRowNodes.clear();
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

MABREL_COMPONENT(WorldPopupControl)

}  // namespace tools::town
