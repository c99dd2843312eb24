/*
 * Keeps an editable text value and a drop-down choice in step with the labels that show them, and
 * tells listeners when they change. In the text field, Update gathers the typing and hands it to
 * SetValue, which applies the limit, refreshes the label and then notifies through Changed. The
 * drop-down builds its rows on Open, and a click on a row leads to Close and then to SetValue.
 * While callbacks run, a static reference holds the sender that Current() returns; it is put back
 * afterwards so that notifications can nest.
 */
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/text/markup.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {
Ref<UIInput> s_currentInput;
Ref<UIPopupList> s_currentPopup;
}  // namespace

// ---- input ---------------------------------------------------------------------------------------

void UIInput::Describe(Type<UIInput>& type) {
    type.Field("value", &UIInput::_value)
        .Field("defaultText", &UIInput::_defaultText)
        .Field("characterLimit", &UIInput::_limit)
        .Field("numeric", &UIInput::_numeric)
        .Field("label", &UIInput::_label)
        // A copy of a field showing its faint hint keeps knowing the label's own alpha.
        .Field("hintShown", &UIInput::_hintShown)
        .Field("valueAlpha", &UIInput::_valueAlpha)
        .Field("changeTarget", &UIInput::_changeTarget)
        .Field("changeMethod", &UIInput::_changeMethod)
        .Field("submitTarget", &UIInput::_submitTarget)
        .Field("submitMethod", &UIInput::_submitMethod)
        .Method("Submit", &UIInput::Submit);
}

UIInput* UIInput::Current() { return s_currentInput.Get(); }

void UIInput::SetLabel(UILabel* label) {
    // The old label gets its own alpha back before it is let go. Clearing _hintShown then makes
    // UpdateLabel record the new label's alpha instead of reusing the old one's.
    if (UILabel* old = _label.Get(); old && _hintShown && old != label) old->SetAlpha(_valueAlpha);
    _hintShown = false;
    _label = Ref<UILabel>(label);
    UpdateLabel();
}

void UIInput::SetDefaultText(std::string text) {
    _defaultText = std::move(text);
    UpdateLabel();
}

void UIInput::SetValue(std::string value, bool notify) {
    // The limit counts code points, not bytes, and zero or less means no limit. With a limit of 3
    // and the value "abc", typing "d" gives "abcd", which is cut to "abc" and equals the old
    // value, so nobody is notified.
    if (_limit > 0) {
        std::u32string chars = DecodeUtf8(value);
        if (static_cast<int>(chars.size()) > _limit) value = EncodeUtf8(chars.substr(0, _limit));
    }
    if (value == _value) return;
    _value = std::move(value);
    UpdateLabel();
    if (notify) Changed();
}

void UIInput::BindChange(Component* target, std::string method) {
    _changeTarget = Ref<Component>(target), _changeMethod = std::move(method);
}
void UIInput::BindSubmit(Component* target, std::string method) {
    _submitTarget = Ref<Component>(target), _submitMethod = std::move(method);
}

bool UIInput::IsSelected() const { return UICamera::SelectedObject() == GetNode(); }

// Deselecting acts only while this field holds the selection, so it cannot take the focus from
// another object.
void UIInput::SetSelected(bool selected) {
    if (selected)
        UICamera::SetSelectedObject(GetNode());
    else if (IsSelected())
        UICamera::SetSelectedObject(nullptr);
}

void UIInput::UpdateLabel() {
    UILabel* l = _label.Get();
    if (!l) return;
    // With encoding off, markup that a user types shows as plain characters.
    l->SetSupportEncoding(false);
    const bool hint = _value.empty() && !IsSelected() && !_defaultText.empty();
    l->SetText(hint ? _defaultText : _value);
    // The default text is a hint, drawn faint, so that an empty field never reads as one
    // holding that text.
    if (hint == _hintShown) return;
    // The alpha is stored only on the change into the hint, so repeated refreshes do not fade it
    // further: 0.8 becomes 0.4 and stays there until the hint goes.
    if (hint) {
        _valueAlpha = l->Alpha();
        l->SetAlpha(_valueAlpha * kHintAlpha);
    } else {
        l->SetAlpha(_valueAlpha);
    }
    _hintShown = hint;
}

void UIInput::Changed() {
    // self is tested after onChange because a handler may destroy this field; the members are read
    // only if it is still there. Restoring previous matters when a handler changes another field:
    // Current() gives the inner one during that call and the outer one after it.
    Ref<UIInput> self(this);
    Ref<UIInput> previous = s_currentInput;
    s_currentInput = self;
    onChange.Invoke();
    if (self && _changeTarget && !_changeMethod.empty()) CallMethod(*_changeTarget, _changeMethod, CallArg(_value));
    s_currentInput = previous;
}

// Works like Changed, but sends the value whether or not it was edited, and leaves it in the
// field.
void UIInput::Submit() {
    Ref<UIInput> self(this);
    Ref<UIInput> previous = s_currentInput;
    s_currentInput = self;
    onSubmit.Invoke();
    if (self && _submitTarget && !_submitMethod.empty()) CallMethod(*_submitTarget, _submitMethod, CallArg(_value));
    s_currentInput = previous;
}

void UIInput::OnSelect(bool selected) {
    Input::SetTextInputActive(selected);
    // The hint depends on the selection as well as on the value, so the label is refreshed though
    // the value is the same.
    UpdateLabel();
}

void UIInput::OnDisable() {
    if (IsSelected()) UICamera::SetSelectedObject(nullptr);
}

void UIInput::Update() {
    if (!IsSelected()) return;
    std::string value = _value;
    // Edits collect in a local copy, so several characters typed in one frame cause a single
    // change. The copy also decides where a minus may stand: "-1-2" typed into an empty numeric
    // field gives "-12".
    for (char c : Input::TextTyped()) {
        // A number field drops what cannot belong to a whole number.
        if (_numeric && !(c >= '0' && c <= '9') && !(c == '-' && value.empty())) continue;
        value += c;
    }
    if (Input::GetKeyDown(Key::Backspace) && !value.empty()) {
        // Decoding first removes a whole code point; dropping one byte would leave broken UTF-8
        // after a letter such as "é".
        std::u32string chars = DecodeUtf8(value);
        chars.pop_back();
        value = EncodeUtf8(chars);
    }
    if (value != _value) SetValue(std::move(value));
    // Return comes last so that submit handlers see text typed in the same frame.
    if (Input::GetKeyDown(Key::Return)) Submit();
}

// ---- popup list -------------------------------------------------------------------------------------

void UIPopupList::Describe(Type<UIPopupList>& type) {
    type.Field("items", &UIPopupList::_items)
        .Field("value", &UIPopupList::_value)
        .Field("label", &UIPopupList::_label)
        .Field("background", &UIPopupList::_background)
        .Field("highlight", &UIPopupList::_highlight)
        .Field("fontSize", &UIPopupList::_fontSize);
}

UIPopupList* UIPopupList::Current() { return s_currentPopup.Get(); }

void UIPopupList::SetSprites(std::string background, std::string highlight) {
    _background = std::move(background);
    _highlight = std::move(highlight);
}

void UIPopupList::Start() {
    // A value filled in through the described field has not passed through SetValue, so the label
    // is brought up to date here.
    if (auto* l = _label.Get()) l->SetText(_value);
}

void UIPopupList::SetValue(std::string value, bool notify) {
    // Picking the current item again closes the list but does not fire onChange.
    if (value == _value) return;
    _value = std::move(value);
    if (auto* l = _label.Get()) l->SetText(_value);
    if (!notify) return;
    Ref<UIPopupList> previous = s_currentPopup;
    s_currentPopup = Ref<UIPopupList>(this);
    onChange.Invoke();
    s_currentPopup = previous;
}

void UIPopupList::Open() {
    // Rows are made from the items as they are now; items changed while the list is open appear at
    // the next Open.
    if (_list || _items.empty()) return;
    UIWidget* opener = node().GetComponent<UIWidget>();
    float width = opener ? opener->Width() : 200;
    float rowHeight = _fontSize * 1.6f;
    Node* list = node().AddChild("Drop-down List");
    _list = Ref<Node>(list);
    // The list hangs from the opener's bottom edge, and y falls going down.
    float top = opener ? opener->LocalRect().y : 0;
    list->SetLocalPosition(Vec2(0, top));
    auto* panel = list->AddComponent<UIPanel>();
    UIPanel* above = UIPanel::Find(node());
    panel->SetDepth((above ? above->Depth() : 0) + 100);
    panel->SetSortingOrder(above ? above->SortingOrder() : 0);
    auto* bg = list->AddComponent<UISprite>();
    bg->SetSpriteName(_background);
    bg->SetType(UISpriteType::Sliced);
    bg->SetPivot(UIPivot::Top);
    // The extra 8 is a margin of 4 above and below the rows. At font size 22 a row is 35.2 high,
    // so three items make 113.6, with row centres at -21.6, -56.8 and -92.
    bg->SetSize({width, rowHeight * _items.size() + 8});
    for (size_t i = 0; i < _items.size(); ++i) {
        // The node's name carries the item: OnRowClick reads the value from it and RowOf searches
        // by it.
        Node* row = list->AddChild(_items[i]);
        row->SetLocalPosition(Vec2(0, -4 - rowHeight * (i + 0.5f)));
        if (!_highlight.empty() && _items[i] == _value) {
            auto* h = row->AddComponent<UISprite>();
            h->SetSpriteName(_highlight);
            h->SetType(UISpriteType::Sliced);
            h->SetSize({width - 8, rowHeight});
            h->SetDepth(1);
        }
        auto* label = row->AddComponent<UILabel>();
        label->SetFontSize(_fontSize);
        label->SetSize({width - 16, rowHeight});
        label->SetDepth(2);
        label->SetSupportEncoding(false);
        label->SetText(_items[i]);
        auto* box = row->AddComponent<BoxCollider>();
        box->SetSize({width - 8, rowHeight});
        UIEventListener::Get(row)->onClick.Add(Callback<Node*>(this, &UIPopupList::OnRowClick));
    }
}

void UIPopupList::Close() {
    if (Node* list = _list.Get()) Engine::DestroyImmediate(list);
    _list.Reset();
}

Node* UIPopupList::RowOf(std::string_view item) const {
    Node* list = _list.Get();
    return list ? list->Find(item) : nullptr;
}

void UIPopupList::OnRowClick(Node* row) {
    // The name is copied before Close destroys the row. Closing first also means that onChange
    // handlers find the list closed and can open it again.
    std::string value = row->Name();
    Close();
    SetValue(std::move(value));
}

void UIPopupList::OnClick() {
    if (_list)
        Close();
    else
        Open();
}

void UIPopupList::Update() {
    // A press anywhere but the list or its opener closes it.
    if (!_list || !Input::GetMouseButtonDown(0)) return;
    // The opener is excepted because its own click toggles the list: if the press closed it here,
    // OnClick would find it closed and open it again.
    Node* pressed = UICamera::PressedObject();
    if (!pressed || (pressed != GetNode() && !pressed->IsChildOf(_list.Get()))) Close();
}

void UIPopupList::OnDisable() { Close(); }

MABREL_COMPONENT(UIInput)
MABREL_COMPONENT(UIPopupList)

}  // namespace engine
