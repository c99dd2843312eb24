/*
 * Draws the folder browser out of widgets and feeds it mouse input, while the Browser passed to
 * Show holds the state. Update compares that browser's WindowOpen with the last state shown,
 * switches the window on or off, and while it is open passes on the pointer. Button and entry
 * clicks change the browser first, then either call Refresh or leave it to Update to notice that
 * the window has closed. Refresh destroys the copied nodes and builds them again from the
 * templates, so no widget carries state from one rebuild to the next. Sizes and places are
 * computed from the top left and converted to centred, y-up positions when applied.
 */
#include "game/tools/common/browser_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"  // whole, before the input that holds one

#include "engine/platform/input.h"
#include "engine/ui/events.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/tools/common/browser.h"

namespace tools {

namespace {

constexpr int kEntryFontSize = 12;
// Entries are 20 tall but stand Browser::kEntryPitch (22) apart, which leaves a 2 pixel gap
// between rows.
constexpr float kEntryHeight = 20, kEntryPadding = 14;
// The column's scroll thumb, in the strip its entries leave free.
constexpr float kThumbWidth = 6, kThumbInset = 12;
const engine::Color kChosen(0.55f, 0.75f, 1, 1), kPlain(1, 1, 1, 1), kThumb(0.55f, 0.48f, 0.69f, 1);

// Sizes the node's own widget and then its label. When the label found sits on the node itself the
// second step is skipped, so a plain label keeps its full width instead of losing 6 pixels.
void SetSize(engine::Node* node, engine::Vec2 size) {
    if (!node) return;
    if (auto* widget = node->GetComponent<engine::UIWidget>()) widget->SetSize(size);
    // A button's or a field's words stay within it.
    if (auto* label = node->GetComponentInChildren<engine::UILabel>(true); label && &label->node() != node) {
        label->SetSize(engine::Vec2(std::max(1.0f, size.x - 6), size.y));
        label->SetOverflow(engine::TextOverflow::ClampContent);
    }
}

}  // namespace

void BrowserWindow::Describe(engine::Type<BrowserWindow>& type) {
    type.Field("window", &BrowserWindow::window)
        .Field("area", &BrowserWindow::area)
        .Field("columns", &BrowserWindow::columns)
        .Field("entryTemplate", &BrowserWindow::entryTemplate)
        .Field("columnTemplate", &BrowserWindow::columnTemplate)
        .Field("handleTemplate", &BrowserWindow::handleTemplate)
        .Field("folderGroup", &BrowserWindow::folderGroup)
        .Field("title", &BrowserWindow::title)
        .Field("insertInput", &BrowserWindow::insertInput)
        .Field("folderInput", &BrowserWindow::folderInput)
        .Field("saveNameInput", &BrowserWindow::saveNameInput);
}

// Does nothing when the named node is missing or has no button. The check of _browser at click
// time is what lets the On... handlers use it without testing it themselves.
void BrowserWindow::Bind(const char* name, void (BrowserWindow::*action)()) {
    engine::Node* node = GetNode()->FindDeep(name, true);
    auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (!button) return;
    engine::Ref<BrowserWindow> self(this);
    button->onClick.Add(engine::Callback<>(this, [self, action] {
        if (self && self->_browser) (self.Get()->*action)();
    }));
}

void BrowserWindow::Start() {
    Bind("Button_CreateNewFolder", &BrowserWindow::OnCreateNewFolder);
    Bind("Button_Create", &BrowserWindow::OnCreate);
    Bind("Button_Open", &BrowserWindow::OnOpen);
    Bind("Button_Cancel", &BrowserWindow::OnCancel);
    // The templates serve only as sources for copies, so they stay hidden; Refresh switches each
    // copy on.
    for (const auto& part : {entryTemplate, columnTemplate, handleTemplate})
        if (part) part->SetActive(false);
    // The columns draw over the window's frame, clipped to their area.
    if (area && window)
        if (auto* clip = area->GetComponent<engine::UIPanel>()) {
            if (auto* frame = window->GetComponent<engine::UIPanel>()) clip->SetDepth(frame->Depth() + 1);
            clip->SetClipping(engine::UIClipping::SoftClip);
            clip->SetClipSoftness(engine::Vec2(0));
        }
    for (const auto& input : {insertInput, folderInput, saveNameInput})
        if (input && input->Label()) input->Label()->SetFontSize(kEntryFontSize);
    // Matches _shown, which starts false: Update touches the window only when the open state
    // changes, so a window left visible here would stay up with no browser open.
    if (window) window->SetActive(false);
}

// The pointer is kept, not owned: the browser has to outlive its use here, or be replaced by
// another Show. With null, Refresh clears the entries and the next Update hides the window.
void BrowserWindow::Show(Browser* browser) {
    _browser = browser;
    if (insertInput && browser) insertInput->SetValue(browser->stringToEdit, false);
    Refresh();
}

engine::Vec2 BrowserWindow::RootSize() const {
    if (auto* root = GetNode()->GetComponentInParent<engine::UIRoot>())
        return engine::Vec2(root->ActiveWidth(), root->ActiveHeight());
    return engine::UIRoot::ScreenSize();
}

// Screen positions count y up from the bottom, the browser's count down from the top. At a scale
// of 1 and a root height of 720, a pointer at y 700 becomes 20. Without a UIRoot the scale is 1
// and RootSize falls back to the screen size.
engine::Vec2 BrowserWindow::ToBrowser(engine::Vec2 screen) const {
    const auto* root = GetNode()->GetComponentInParent<engine::UIRoot>();
    const float k = root ? root->PixelSizeAdjustment() : 1.0f;
    return engine::Vec2(screen.x * k, RootSize().y - screen.y * k);
}

void BrowserWindow::Update() {
    const bool open = _browser && _browser->WindowOpen;
    if (open != _shown) {
        _shown = open;
        if (window) window->SetActive(open);
        // The browser may have changed folder, mode or size while it was closed, so opening
        // rebuilds everything before the pointer is followed.
        if (open) Refresh();
    }
    if (open && FollowPointer()) Refresh();
}

// Takes a snapshot of the rectangle, widths and scroll, lets the browser handle the input, and
// compares. Only a real difference reports true, so a still pointer does not rebuild the widgets
// every frame. Update calls it only with a browser set.
bool BrowserWindow::FollowPointer() {
    const engine::Vec2 mouse = ToBrowser(engine::Input::MousePosition());
    const bool held = engine::Input::GetMouseButton(0);
    const BrowserRectangle before = Browser::BrowserRect;
    const std::vector<int> widths = _browser->Widths;
    const float scroll = _browser->OuterScrollPosition.x;
    // The press comes before UpdateDrag, so a drag that begins in this frame is already known when
    // the drag is updated.
    if (engine::Input::GetMouseButtonDown(0)) _browser->Press(mouse);
    _browser->UpdateDrag(mouse, held);
    _browser->SidewaysWheel(mouse, engine::Input::WheelDeltaX(), held);
    bool changed = before.x != Browser::BrowserRect.x || before.y != Browser::BrowserRect.y ||
                   before.width != Browser::BrowserRect.width || before.height != Browser::BrowserRect.height ||
                   widths != _browser->Widths || scroll != _browser->OuterScrollPosition.x;
    // The wheel turned over a column scrolls it by rows; the column of the entry under the
    // pointer, from its name "BrowserEntry_<column>_<entry>".
    if (const float wheel = engine::Input::WheelDelta(); wheel != 0 && !held)
        for (engine::Node* n = engine::UICamera::Raycast(engine::Input::MousePosition()); n; n = n->Parent()) {
            int column = 0;
            // The hit may be a child of an entry, so the loop climbs the parents until a name
            // gives a column number. "BrowserEntry_2_7" yields 2; a hit with no such ancestor
            // scrolls nothing.
            if (std::sscanf(n->Name().c_str(), "BrowserEntry_%d_", &column) != 1) continue;
            const int first = _browser->FirstShownEntry(column);
            _browser->ScrollColumn(column, wheel, _browser->RowsShown());
            // A wheel turned at either end of the column leaves the first entry as it was, and
            // then no rebuild is asked for.
            changed = changed || _browser->FirstShownEntry(column) != first;
            break;
        }
    return changed;
}

// Takes the part's top left corner and size within the window. In a 400 by 400 window, a 42 by 20
// button at (336, 370) gets its centre at (157, -180). Names that are not found are skipped.
void BrowserWindow::Place(const char* name, float x, float y, float width, float height) {
    engine::Node* node = window ? window->FindDeep(name, true) : nullptr;
    if (!node) return;
    const BrowserRectangle& r = Browser::BrowserRect;
    // Window-local pixels from the top left, to the frame's centred ones.
    node->SetLocalPosition(engine::Vec3(x + width * 0.5f - r.width * 0.5f, r.height * 0.5f - y - height * 0.5f, 0));
    SetSize(node, engine::Vec2(width, height));
}

void BrowserWindow::Layout() {
    if (!window || !_browser) return;
    const BrowserRectangle& r = Browser::BrowserRect;
    const engine::Vec2 root = RootSize();
    const float w = r.width, h = r.height;
    // The same conversion for the window within the root: at x 520, y 20 and 400 by 400 in a 1280
    // by 720 root, its centre lands at (80, 140).
    window->SetLocalPosition(engine::Vec3(r.x + w * 0.5f - root.x * 0.5f, root.y * 0.5f - r.y - h * 0.5f, 0));
    if (engine::Node* frame = window->Find("Background")) SetSize(frame, engine::Vec2(w, h));
    Place("TitleStrip", 5, 0, w - 10, Browser::kTitleRows);
    Place("Label_BrowserTitle", 10, 0, w - 20, Browser::kTitleRows);
    Place("Separator", 5, h - 40, w - 10, 4);
    Place("Button_CreateNewFolder", 10, h - 30, 120, 20);
    // The new folder's field and button stand where its button was.
    if (folderGroup) folderGroup->SetLocalPosition(engine::Vec3(0, 0, 0));
    // Place counts from the window's frame, so parts under folderGroup land correctly only while
    // the group itself sits at the origin, as set just above.
    Place("Input_FolderName", 10, h - 30, 120, 20);
    Place("Button_Create", 135, h - 30, 52, 20);
    Place("ResizeHandle", w - 17, h - 18, Browser::kHandleSize, Browser::kHandleSize);
    // The bottom row from the right: Open (or Save), Cancel, the save name, the position.
    float x = w - 64;
    Place("Button_Open", x, h - 30, 42, 20);
    x -= 57;
    Place("Button_Cancel", x, h - 30, 52, 20);
    if (_browser->WinType == WindowType::Save) {
        x -= 135;
        Place("Input_SaveName", x, h - 30, 130, 20);
    }
    // x runs leftwards from the Open button, each step being the next part's width plus 5. At
    // width 400 in open mode the parts start at 336, 279, 222 and 135; the save name, when
    // present, pushes the last two 135 further left.
    x -= 57;
    Place("Input_InsertPosition", x, h - 30, 52, 20);
    x -= 87;
    Place("Label_InsertPosition", x, h - 30, 82, 20);
    // A 400 by 400 window gives an area of 390 by 333. The columns' origin then goes to (-195,
    // 166.5), the area's top left corner, from which Refresh counts.
    const engine::Vec2 areaSize = Browser::ColumnAreaSize();
    Place("BrowserArea", Browser::kAreaLeft, Browser::kAreaTop, areaSize.x, areaSize.y);
    if (area)
        if (auto* clip = area->GetComponent<engine::UIPanel>())
            clip->SetBaseClipRegion(engine::Vec4(0, 0, areaSize.x, areaSize.y));
    // The columns' content starts at the area's top left.
    if (columns) columns->SetLocalPosition(engine::Vec3(-areaSize.x * 0.5f, areaSize.y * 0.5f, 0));
}

// Safe to call with no browser: the old copies are destroyed first, and the rest is skipped.
void BrowserWindow::Refresh() {
    for (auto& node : _entries)
        if (node) engine::Engine::Destroy(node.Get());
    _entries.clear();
    if (!_browser || !columns || !entryTemplate) return;
    // Has to precede the reading of the scroll below: a narrower column or a wider window can
    // leave the old scroll past the content's end.
    _browser->ClampColumnScroll();
    Layout();
    if (title) title->SetText(_browser->WindowName);
    if (engine::Node* open = GetNode()->FindDeep("Button_Open", true))
        if (auto* label = open->GetComponentInChildren<engine::UILabel>(true))
            label->SetText(_browser->WinType == WindowType::Save ? "Save" : "Open");
    if (folderGroup) folderGroup->SetActive(_browser->creatingFolder);
    if (engine::Node* create = GetNode()->FindDeep("Button_CreateNewFolder", true))
        create->SetActive(!_browser->creatingFolder);
    if (saveNameInput) saveNameInput->GetNode()->SetActive(_browser->WinType == WindowType::Save);

    const float scroll = _browser->OuterScrollPosition.x;
    const float areaWidth = Browser::ColumnAreaSize().x;
    const float height = _browser->ContentHeight();
    const int rows = _browser->RowsShown();
    // Takes content coordinates, before scrolling. With a scroll of 30, a box at x 110 and y 22,
    // 100 wide and 20 tall, is centred at (130, -32).
    auto place = [&](engine::Node* node, float x, float y, float width, float tall) {
        node->SetLocalPosition(engine::Vec3(x - scroll + width * 0.5f, -y - tall * 0.5f, 0));
        SetSize(node, engine::Vec2(width, tall));
    };
    // Every copy is recorded in _entries, which is how the next Refresh finds and destroys it.
    // Returns null for an unset template; entryTemplate was checked above, so entry copies are
    // used without a test.
    auto copy = [&](const engine::Ref<engine::Node>& from) -> engine::Node* {
        if (!from) return nullptr;
        engine::Node* node = engine::Instantiate(*from, columns.Get());
        node->SetActive(true);
        _entries.emplace_back(node);
        return node;
    };
    // Scroll positions and widths are separate lists, so the loop stops at the shorter one.
    for (int c = 0; c < _browser->ColumnCount() && c < static_cast<int>(_browser->Widths.size()); ++c) {
        const float left = _browser->ColumnX(c);
        const auto width = static_cast<float>(_browser->Widths[c]);
        // Columns wholly outside the area are not drawn.
        if (left + width + Browser::kColumnHandleWidth < scroll || left > scroll + areaWidth) continue;
        if (engine::Node* box = copy(columnTemplate)) place(box, left, 0, width, height);
        if (engine::Node* handle = copy(handleTemplate))
            place(handle, left + width, 0, Browser::kColumnHandleWidth, height);
        const auto entries = _browser->ColumnEntries(c);
        const bool bar = _browser->ColumnNeedsBar(c);
        // With a bar, a column 100 wide gives entries of 83 and the thumb starts at 88, clear of
        // them. Without one the entries take 98.
        const float entryWidth = width - 17 + (bar ? 0 : 15);
        const int top = _browser->FirstShownEntry(c);
        // e counts from the column's first entry, not from the first visible row, because Choose
        // and the wheel's name lookup need the unscrolled index.
        for (int e = top; e < static_cast<int>(entries.size()) && e < top + rows; ++e) {
            engine::Node* entry = copy(entryTemplate);
            // Named by the entry's place in its column, wherever the column is scrolled.
            entry->SetName("BrowserEntry_" + std::to_string(c) + "_" + std::to_string(e));
            place(entry, left, static_cast<float>(e - top) * Browser::kEntryPitch, entryWidth, kEntryHeight);
            // Must follow place, whose SetSize has already fitted the label to the row less 6;
            // this sets the narrower width last. A 98 wide row ends with a label of 84.
            if (auto* label = entry->GetComponentInChildren<engine::UILabel>(true)) {
                // Clear of the row's rounded ends.
                label->SetSize(engine::Vec2(std::max(1.0f, entryWidth - kEntryPadding), kEntryHeight));
                // The trailing slash marks folders on screen only; the entry's Name is unchanged.
                label->SetText(entries[e].File ? entries[e].Name : entries[e].Name + "/");
                label->SetFontSize(kEntryFontSize);
                label->SetAlignment(engine::TextAlign::Left);
            }
            if (auto* sprite = entry->GetComponent<engine::UISprite>())
                sprite->SetColor(_browser->IsOpenChoice(c, entries[e]) ? kChosen : kPlain);
            if (auto* button = entry->GetComponent<engine::UIButton>()) {
                engine::Ref<BrowserWindow> self(this);
                // The indices are captured by value and refer to the tree as drawn now. Choosing
                // can change the columns, so Refresh follows at once and gives the new entries
                // their own indices.
                button->onClick.Add(engine::Callback<>(this, [self, c, e] {
                    if (!self || !self->_browser) return;
                    self->_browser->Choose(c, e);
                    self->Refresh();
                }));
            }
        }
        // Where the column scrolls, a thumb in the strip its entries leave free.
        if (bar && !entries.empty())
            if (engine::Node* thumb = copy(columnTemplate)) {
                const auto count = static_cast<float>(entries.size());
                // The thumb's height is the shown share of the entries, at least 8 pixels. With
                // height 330, 15 rows and 30 entries it is 165 tall; with 5 entries scrolled past,
                // y is 165 * 5 / 15 = 55. The divisor is kept at 1 or more, so it can't be zero.
                const float tall = std::max(8.0f, height * std::min(1.0f, static_cast<float>(rows) / count));
                const float y = (height - tall) * std::min(1.0f, static_cast<float>(top) /
                                                                     std::max(1.0f, count - static_cast<float>(rows)));
                place(thumb, left + width - kThumbInset, y, kThumbWidth, tall);
                if (auto* sprite = thumb->GetComponent<engine::UISprite>()) sprite->SetColor(kThumb);
            }
    }
}

void BrowserWindow::OnCreateNewFolder() {
    _browser->StartCreatingFolder();
    // Clears what was typed for an earlier folder; Refresh then swaps the button for the field
    // according to creatingFolder.
    if (folderInput) folderInput->SetValue("", false);
    Refresh();
}

void BrowserWindow::OnCreate() {
    // The result is not needed: Refresh draws whatever state the browser is left in, whether the
    // name was accepted or refused.
    _browser->CreateFolder(folderInput ? folderInput->Value() : std::string());
    Refresh();
}

void BrowserWindow::OnOpen() {
    if (_browser->WinType == WindowType::Save) {
        // The name must be stored before Save, which reads it from the browser. No Refresh is
        // needed afterwards: if the window was closed, the next Update sees WindowOpen false and
        // hides it.
        _browser->NameOfFileToSave = saveNameInput ? saveNameInput->Value() : std::string();
        _browser->Save();
        return;
    }
    _browser->stringToEdit = insertInput ? insertInput->Value() : std::string();
    _browser->Open();  // a position that is no whole number keeps the window open
}

void BrowserWindow::OnCancel() { _browser->Cancel(); }

MABREL_COMPONENT(BrowserWindow)

}  // namespace tools
