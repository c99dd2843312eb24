/*
 * Drives one row of the editor's hierarchy list, which shows a placed object's record and carries
 * the user's input back to it. SetInfo copies the record's state into the widgets through the
 * row's setters, and Start connects the buttons and the depth field to handlers. Each handler
 * fetches the record again through info() and does nothing when there is none. Folding and
 * selecting go on to the WorldEditControl singleton, which also learns of depth edits, while on
 * and off change just the record and this row.
 */
#include "game/tools/town/world_hierarchy_list.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"  // whole, before the input that holds one

#include "engine/ui/input_field.h"
#include "engine/ui/sprite.h"
#include "game/tools/town/world_edit_control.h"
#include "game/tools/town/world_popup_control.h"
#include "game/world/world_assets.h"

namespace tools::town {

// Levels 1 to 5 give one L each; from 6 the marks wrap to a second line after five, so 7 gives
// "LLLLL" above "LL". The result stops growing at nine marks: level 12 looks the same as level 9.
std::string HierarchyMarks(int level) {
    switch (level) {
        case 0: return "";
        case 1: return "L";
        case 2: return "LL";
        case 3: return "LLL";
        case 4: return "LLLL";
        case 5: return "LLLLL";
        case 6: return "LLLLL\nL";
        case 7: return "LLLLL\nLL";
        case 8: return "LLLLL\nLLL";
        default: return "LLLLL\nLLLL";
    }
}

// A field may stay unset in the template: the code tests each of these before using it. The
// buttons are not listed because Start finds them by node name.
void WorldHierarchyListItem::Describe(engine::Type<WorldHierarchyListItem>& type) {
    type.Field("textureImage", &WorldHierarchyListItem::_textureImage)
        .Field("labelHierarchy", &WorldHierarchyListItem::_labelHierarchy)
        .Field("InputDepth", &WorldHierarchyListItem::_InputDepth)
        .Field("InputEtc", &WorldHierarchyListItem::_InputEtc)
        .Field("goPopButtons", &WorldHierarchyListItem::_goPopButtons)
        .Field("goOpen", &WorldHierarchyListItem::_goOpen)
        .Field("goClose", &WorldHierarchyListItem::_goClose)
        .Field("goOn", &WorldHierarchyListItem::_goOn)
        .Field("goOff", &WorldHierarchyListItem::_goOff)
        .Field("goSelected", &WorldHierarchyListItem::_goSelected);
}

// A node or button that is absent is skipped without a message, so a renamed node leaves its
// action unconnected. The callback tests its Ref at each click before it calls the member.
void WorldHierarchyListItem::Bind(const char* name, void (WorldHierarchyListItem::*action)()) {
    engine::Node* node = GetNode()->FindDeep(name);
    auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (!button) return;
    engine::Ref<WorldHierarchyListItem> self(this);
    button->onClick.Add(engine::Callback<>(this, [self, action] {
        if (self) (self.Get()->*action)();
    }));
}

void WorldHierarchyListItem::Start() {
    Bind("Button_Open", &WorldHierarchyListItem::OnOpenButtonClicked);
    Bind("Button_Close", &WorldHierarchyListItem::OnCloseButtonClicked);
    Bind("Button_On", &WorldHierarchyListItem::OnOnButtonClicked);
    Bind("Button_Off", &WorldHierarchyListItem::OnOffButtonClicked);
    Bind("Button_Select", &WorldHierarchyListItem::OnSelectButtonClicked);
    if (_InputDepth) {
        engine::Ref<WorldHierarchyListItem> self(this);
        _InputDepth->onSubmit.Add(engine::Callback<>(this, [self] {
            if (self) self->OnSubmitDepth();
        }));
    }
}

// Called again whenever the row is to show another record. The icon is handled before the null
// test, so a null icon hides the picture whether or not there is a record.
void WorldHierarchyListItem::SetInfo(const engine::AtlasFrame* icon, const WorldObjectInfoPtr& info) {
    _info = info;
    auto* picture = _textureImage ? _textureImage->GetComponent<engine::UISprite>() : nullptr;
    if (picture) {
        picture->GetNode()->SetActive(icon != nullptr);
        if (icon) {
            picture->SetAtlas(WorldAssets::AtlasOf(icon->name));
            picture->SetSpriteName(icon->name);
            picture->SetSize(FitIcon(icon->size, kIconBox));
        }
    }
    if (!info) {
        engine::Log::Info("WorldObjectInfo is null");
        return;
    }
    if (_labelHierarchy) _labelHierarchy->SetText(HierarchyMarks(info->hierarchy()));
    if (_InputDepth) _InputDepth->SetValue(std::to_string(info->depth()), false);
    // A group draws nothing of its own: its id stands where the template name would.
    if (_InputEtc)
        _InputEtc->SetText(info->objectType() == WorldObjectType::PLAYER ? std::to_string(info->groupId())
                           : info->prefabName().empty()                  ? std::to_string(info->objectId())
                                                                         : info->prefabName());
    // These setters change the row's own flags and nodes, not the record, so showing a record does
    // not edit it.
    set_isDisabled(info->isDisabled());
    set_hasSubobject(info->hasSubObject());
    set_isPoped(info->isPoped());
    if (_goSelected) _goSelected->SetActive(info->isSelected());
}

void WorldHierarchyListItem::set_hasSubobject(bool has) {
    _hasSubobject = has;
    if (_goPopButtons) _goPopButtons->SetActive(has);
}

// One button of the pair shows at a time: a popped group offers close, a folded one offers open.
void WorldHierarchyListItem::set_isPoped(bool poped) {
    _isPoped = poped;
    if (_goOpen) _goOpen->SetActive(!poped);
    if (_goClose) _goClose->SetActive(poped);
}

// The visible button is the action still possible: a disabled object shows the on button, an
// enabled one the off button.
void WorldHierarchyListItem::set_isDisabled(bool disabled) {
    _isDisabled = disabled;
    if (_goOn) _goOn->SetActive(disabled);
    if (_goOff) _goOff->SetActive(!disabled);
}

void WorldHierarchyListItem::OnSubmitDepth() {
    WorldObjectInfo* record = info();
    if (!record || !_InputDepth) return;
    const std::string& text = _InputDepth->Value();
    int depth = 0;
    // from_chars skips no blanks and takes no plus sign, and the end test demands that the whole
    // text was used. So "12" and "-3" pass, while "12a", " 12" and a number too large for int are
    // refused, leaving the record as it was.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        _InputDepth->SetValue(std::to_string(record->depth()), false);
        if (WorldEditControl* editor = WorldEditControl::instance())
            editor->ReportToolError("the depth \"" + text + "\" is not a whole number");
        return;
    }
    record->set_depth(depth);
    // Read back from the record, so the field shows the depth it now holds, not the typed form:
    // "007" becomes "7" if the record keeps 7.
    _InputDepth->SetValue(std::to_string(record->depth()), false);
    if (WorldEditControl* editor = WorldEditControl::instance()) editor->MarkObjectsEdited();
}

// The popped state goes into the record, and the list is then built again from the records,
// because unfolding changes which rows exist.
void WorldHierarchyListItem::OnOpenButtonClicked() {
    engine::Log::Info("OnButtonClicked");
    WorldObjectInfo* record = info();
    if (!record) return;
    record->set_isPoped(true);
    if (WorldEditControl* editor = WorldEditControl::instance()) editor->RefreshHierarchy();
}

void WorldHierarchyListItem::OnCloseButtonClicked() {
    engine::Log::Info("OnCloseButtonClicked");
    WorldObjectInfo* record = info();
    if (!record) return;
    record->set_isPoped(false);
    if (WorldEditControl* editor = WorldEditControl::instance()) editor->RefreshHierarchy();
}

// Switching an object leaves the set of rows alone, so the row swaps its own buttons without a
// rebuild of the list.
void WorldHierarchyListItem::OnOnButtonClicked() {
    engine::Log::Info("OnOnButtonClicked");
    WorldObjectInfo* record = info();
    if (!record) return;
    record->set_isDisabled(false);
    set_isDisabled(false);
}

void WorldHierarchyListItem::OnOffButtonClicked() {
    engine::Log::Info("OnOffButtonClicked");
    WorldObjectInfo* record = info();
    if (!record) return;
    record->set_isDisabled(true);
    set_isDisabled(true);
}

// shared_from_this needs a record already owned by a shared_ptr; otherwise it throws. The row does
// not touch its own highlight here, which SetInfo sets from the record's isSelected.
void WorldHierarchyListItem::OnSelectButtonClicked() {
    engine::Log::Info("OnSelectButtonClicked");
    WorldObjectInfo* record = info();
    WorldEditControl* editor = WorldEditControl::instance();
    if (record && editor) editor->SelectObject(record->shared_from_this());
}

MABREL_COMPONENT(WorldHierarchyListItem)

}  // namespace tools::town
