#pragma once
// Text input and the drop-down list, built from ordinary widgets.
//
// UIInput: a click gives it focus (it becomes the selected object and asks for text
// input); typed text is appended up to characterLimit, Backspace removes a character,
// Return submits (and keeps focus unless the submit handler moves it). The label shows the
// value, or the default text while it is empty. onChange fires for every edit, onSubmit on
// Return; each may also call a method by name with the value.
//
// UIPopupList: a click opens a list of its items under it (a panel of label rows with
// colliders, drawn above the opener); clicking a row selects it, sets the label and fires
// onChange; clicking elsewhere closes the list.

#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/ui/events.h"

namespace engine {

template <class C>
class Type;
class UILabel;

class UIInput : public Component, public UIEventHandler {
public:
    static void Describe(Type<UIInput>& type);

    const std::string& Value() const { return _value; }
    // Sets the value; with notify onChange fires when it changed.
    void SetValue(std::string value, bool notify = true);
    UILabel* Label() const { return _label.Get(); }
    void SetLabel(UILabel* label);
    void SetDefaultText(std::string text);
    void SetCharacterLimit(int characters) { _limit = characters; }
    bool IsSelected() const;
    void SetSelected(bool selected);

    CallbackList<> onChange;
    CallbackList<> onSubmit;
    void BindChange(Component* target, std::string method);
    void BindSubmit(Component* target, std::string method);
    static UIInput* Current();

    void Submit();
    void Update() override;
    void OnSelect(bool selected) override;
    void OnDisable() override;

private:
    void UpdateLabel();
    void Changed();

    std::string _value;
    std::string _defaultText;
    static constexpr float kHintAlpha = 0.5f;
    bool _hintShown = false;   // the label shows the default text, faint
    float _valueAlpha = 1.0f;  // the label's own alpha, given back when a value shows
    int _limit = 0;
    bool _numeric = false;  // keeps only digits, and a minus sign in front
    Ref<UILabel> _label;
    Ref<Component> _changeTarget, _submitTarget;
    std::string _changeMethod, _submitMethod;
};

class UIPopupList : public Component, public UIEventHandler {
public:
    static void Describe(Type<UIPopupList>& type);

    const std::vector<std::string>& Items() const { return _items; }
    void SetItems(std::vector<std::string> items) { _items = std::move(items); }
    void AddItem(std::string item) { _items.push_back(std::move(item)); }
    const std::string& Value() const { return _value; }
    void SetValue(std::string value, bool notify = true);
    UILabel* Label() const { return _label.Get(); }
    void SetLabel(UILabel* label) { _label = Ref<UILabel>(label); }
    // The sprite of the list's background and of the highlighted row.
    void SetSprites(std::string background, std::string highlight);
    int FontSize() const { return _fontSize; }
    void SetFontSize(int pixels) { _fontSize = pixels; }

    CallbackList<> onChange;
    static UIPopupList* Current();

    bool IsOpen() const { return static_cast<bool>(_list); }
    void Open();
    void Close();
    // The open list's row for an item, for tests and tools; null when closed.
    Node* RowOf(std::string_view item) const;

    // The label shows the value a template gave.
    void Start() override;
    void OnClick() override;
    void Update() override;
    void OnDisable() override;

private:
    void OnRowClick(Node* row);

    std::vector<std::string> _items;
    std::string _value;
    Ref<UILabel> _label;
    std::string _background = "";
    std::string _highlight = "";
    int _fontSize = 22;
    Ref<Node> _list;
};

}  // namespace engine
