#include "game/tools/common/browser_window.h"

#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"  // whole, before the input that holds one

#include "engine/platform/input.h"
#include "engine/ui/events.h"
#include "engine/ui/input_field.h"
#include "engine/ui/sprite.h"
#include "game/tools/common/browser.h"

namespace tools {

void BrowserWindow::Describe(engine::Type<BrowserWindow>& type) {
    type.Field("window", &BrowserWindow::window)
        .Field("columns", &BrowserWindow::columns)
        .Field("entryTemplate", &BrowserWindow::entryTemplate)
        .Field("folderGroup", &BrowserWindow::folderGroup)
        .Field("title", &BrowserWindow::title)
        .Field("insertInput", &BrowserWindow::insertInput)
        .Field("folderInput", &BrowserWindow::folderInput)
        .Field("saveNameInput", &BrowserWindow::saveNameInput);
}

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
    if (entryTemplate) entryTemplate->SetActive(false);
    if (window) window->SetActive(false);
}

void BrowserWindow::Show(Browser* browser) {
    _browser = browser;
    if (insertInput && browser) insertInput->SetValue(browser->stringToEdit, false);
    Refresh();
}

void BrowserWindow::Update() {
    const bool open = _browser && _browser->WindowOpen;
    if (open != _shown) {
        _shown = open;
        if (window) window->SetActive(open);
        if (open) Refresh();
    }
    if (open) ScrollUnderPointer();
}

void BrowserWindow::ScrollUnderPointer() {
    const float wheel = engine::Input::WheelDelta();
    if (wheel == 0) return;
    // The column of the entry under the pointer, from its name "BrowserEntry_<column>_<entry>".
    for (engine::Node* n = engine::UICamera::Raycast(engine::Input::MousePosition()); n; n = n->Parent()) {
        int column = 0;
        if (std::sscanf(n->Name().c_str(), "BrowserEntry_%d_", &column) != 1) continue;
        const int before = _browser->FirstShownEntry(column);
        _browser->ScrollColumn(column, wheel, kRowsShown);
        if (_browser->FirstShownEntry(column) != before) Refresh();
        return;
    }
}

void BrowserWindow::Refresh() {
    for (auto& node : _entries)
        if (node) engine::Engine::Destroy(node.Get());
    _entries.clear();
    if (!_browser || !columns || !entryTemplate) return;
    if (title) title->SetText(_browser->WindowName);
    if (engine::Node* open = GetNode()->FindDeep("Button_Open", true))
        if (auto* label = open->GetComponentInChildren<engine::UILabel>(true))
            label->SetText(_browser->WinType == WindowType::Save ? "Save" : "Open");
    if (folderGroup) folderGroup->SetActive(_browser->creatingFolder);
    if (saveNameInput) saveNameInput->GetNode()->SetActive(_browser->WinType == WindowType::Save);
    // The last columns when they do not all fit, as the area scrolled fully right.
    const int count = _browser->ColumnCount();
    const int first = std::max(0, count - 3);
    for (int c = first; c < count; ++c) {
        const auto entries = _browser->ColumnEntries(c);
        const int top = _browser->FirstShownEntry(c);
        for (int e = top; e < static_cast<int>(entries.size()) && e < top + kRowsShown; ++e) {
            engine::Node* copy = engine::Instantiate(*entryTemplate, columns.Get());
            copy->SetActive(true);
            // Named by the entry's place in its column, wherever the column is scrolled.
            copy->SetName("BrowserEntry_" + std::to_string(c) + "_" + std::to_string(e));
            copy->SetLocalPosition(engine::Vec3((c - first) * (kColumnWidth + 10), -(e - top) * kRowPitch, 0));
            const bool chosen = _browser->IsOpenChoice(c, entries[e]);
            if (auto* label = copy->GetComponentInChildren<engine::UILabel>(true))
                label->SetText((entries[e].File ? "" : "▸ ") + entries[e].Name);
            if (auto* sprite = copy->GetComponent<engine::UISprite>())
                sprite->SetColor(chosen ? engine::Color(0.55f, 0.75f, 1, 1) : engine::Color(1, 1, 1, 1));
            if (auto* button = copy->GetComponent<engine::UIButton>()) {
                engine::Ref<BrowserWindow> self(this);
                button->onClick.Add(engine::Callback<>(this, [self, c, e] {
                    if (!self || !self->_browser) return;
                    self->_browser->Choose(c, e);
                    self->Refresh();
                }));
            }
            _entries.emplace_back(copy);
        }
    }
}

void BrowserWindow::OnCreateNewFolder() {
    _browser->StartCreatingFolder();
    if (folderInput) folderInput->SetValue("", false);
    Refresh();
}

void BrowserWindow::OnCreate() {
    _browser->CreateFolder(folderInput ? folderInput->Value() : std::string());
    Refresh();
}

void BrowserWindow::OnOpen() {
    if (_browser->WinType == WindowType::Save) {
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
