/*
 * Puts the developer menu on screen along with a live log view and a list of stored files. A log
 * sink adds each line to a shared queue and raises a flag; the open view's next Update sees the
 * flag, rebuilds its text and, while the toggle is on, has the scroll controller jump to the
 * bottom. The queue and flag are static, so lines gathered while no view is open are there when
 * one opens. Lines logged before InstallRecorder runs never reach the queue.
 */
#include "game/tools/dev/log_viewers.h"
#include "game/app/ui_popup_wait_for_update.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/values/text.h"
#include "game/app/log_manager.h"
#include "game/tools/dev/dev_value_tools.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_popup_input.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr size_t kKeptLines = 200;  // the recorder keeps the newest lines
constexpr size_t kShownLines = 18;  // and the view shows as many as it holds
constexpr int kLogPageItems = 10, kLogPoolSize = 20;
}  // namespace

// ---- LogViewController -----------------------------------------------------------------------------

void LogViewController::Start() {
    _scrollRect = engine::Ref<engine::UIScrollView>(GetNode()->GetComponentInChildren<engine::UIScrollView>());
    _toggle = engine::Ref<engine::UIToggle>(GetNode()->GetComponentInChildren<engine::UIToggle>());
    if (_toggle) _toggle->onChange.Add(engine::Callback<>(this, &LogViewController::OnToggle));
    // Run once by hand, so a toggle that starts switched on takes effect without a change event.
    OnToggle();
}

void LogViewController::OnDestroy() {
    _scrollRect = {};
    _toggle = {};
}

void LogViewController::OnToggle() {
    bool on = _toggle && _toggle->Value();
    // _following records what was last applied. Comparing with it keeps a repeated event from
    // adding the move handler twice.
    if (!_scrollRect || on == _following) return;
    // Adding and removing both use a callback built from this same object and method, so keep the
    // pair identical for both.
    engine::Callback<> follow(this, &LogViewController::traceLogging);
    if (on) {
        _scrollRect->onMove.Add(follow);
        // Goes to the bottom at once; the handler alone would wait for the next movement.
        traceLogging();
    } else {
        _scrollRect->onMove.Remove(follow);
    }
    _following = on;
}

void LogViewController::traceLogging() {
    if (_scrollRect) _scrollRect->SetDragAmount(0, 1, false);
}

// ---- UIPopupLogList ----------------------------------------------------------------------------------

void UIPopupLogList::InitUI() {
    UIBase::InitUI();
    _instance = this;
    m_LogList = std::make_unique<UIListBase>();
    m_LogList->uiRoot = this;
    m_LogList->ListOriName = "ListViewOri";
    m_LogList->BtnName = "LogData";
    m_LogList->ListGridName = "Grid";
    m_LogList->ScrollViewName = "ListView";
    m_LogList->MaxObjectInPage = kLogPageItems;
    // The lambda keeps a bare pointer to this popup, so the list must not outlive it; the popup
    // owns the list and drops it in OnDestroy.
    m_LogList->setInfo = [this](engine::Node* obj, UIListBaseInfo& info) { SetLogInfo(obj, info); };
    m_LogList->Init(GetControl("ListViewRoot"), kLogPoolSize);
    // The stored ".xml" files of the data folder, newest listing last shown first.
    std::vector<std::shared_ptr<LogInfoList>> entries;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, and the popup then shows its empty label.
    for (const auto& file : std::filesystem::directory_iterator(LogManager::PersistentDataPath(), ec)) {
        if (!file.is_regular_file(ec) || file.path().extension() != ".xml") continue;
        auto entry = std::make_shared<LogInfoList>();
        entry->strLogPath = file.path().string();
        entry->strLogFileName = file.path().filename().string();
        // Inserting at the front reverses the order the iterator gives, which the standard leaves
        // unspecified; no date is compared.
        entries.insert(entries.begin(), entry);
    }
    // Every entry keeps slot number 0: the send button has no use for it.
    for (size_t i = 0; i < entries.size(); ++i) m_LogList->AddInfo(static_cast<int>(i), entries[i]);
    m_LogList->Refresh(true);
    SetLabelText("Label_Title", YUUtils::GetText("text_dev_log_files"));
    SetActive("Label_Empty", entries.empty());
    SetLabelText("Label_Empty", YUUtils::GetText("text_dev_log_files_none"));
}

void UIPopupLogList::SetLogInfo(engine::Node* obj, UIListBaseInfo& baseInfo) {
    // The cast is unchecked and holds because InitUI adds nothing but LogInfoList entries to this
    // list.
    auto& info = static_cast<LogInfoList&>(baseInfo);
    if (engine::Node* label = obj->FindDeep("Label_Message"))
        if (auto* l = label->GetComponent<engine::UILabel>()) l->SetText(info.strLogFileName);
    if (engine::Node* send = obj->FindDeep("Button_Send")) {
        auto* button = send->GetComponent<engine::UIButton>();
        // Added only when missing, so a row that is filled again does not gain a second button.
        if (!button) button = send->AddComponent<engine::UIButton>();
        m_LogList->RegisterChildren(send, info.nIndex);
    }
}

void UIPopupLogList::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj && obj->Name() == "Button_Close") OnCloseUI();
    // "Button_Send" does nothing more: the files are collected from the device by hand.
}

void UIPopupLogList::OnDestroy() {
    if (m_LogList) m_LogList->Clear();
    m_LogList.reset();
    // Cleared only while it still points here: if a second popup opened before this one was
    // destroyed, the pointer is the newer one's and must stay.
    if (_instance == this) _instance = nullptr;
    UIBaseOf::OnDestroy();
}

// ---- UILogView --------------------------------------------------------------------------------------

void UILogView::InstallRecorder() {
    // s_sink is -1 until a sink is added, so further calls do nothing and no line is recorded
    // twice.
    if (s_sink >= 0) return;
    s_sink = engine::Log::AddSink([](engine::LogLevel, std::string_view text) {
        // The text arrives as a view, so it is copied into a string that the queue owns.
        s_lines.emplace_back(text);
        if (s_lines.size() > kKeptLines) s_lines.pop_front();
        // Only a flag is raised here; ten lines in one frame then cost a single rebuild in Update.
        s_dirty = true;
    });
}

void UILogView::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_dev_log"));
    SetLabelText("Label_Follow", YUUtils::GetText("text_dev_log_follow"));
    // The flag is shared and an earlier view may have cleared it, so it is raised again to make a
    // new view draw even when nothing new was logged.
    s_dirty = true;
}

void UILogView::Update() {
    if (s_dirty) ShowText();
}

void UILogView::ShowText() {
    // Lowered before the text is built, so a line logged during the rebuild raises it again and is
    // drawn next time.
    s_dirty = false;
    std::string text;
    const std::string& buffer = LogManager::Buffer();
    std::vector<std::string> lines;
    // The log manager's buffer wins whenever it holds text; the recorded queue is only the
    // fallback. Empty lines of the buffer are skipped, so they take none of the shown places.
    if (!buffer.empty()) {
        for (const auto& line : engine::Split(buffer, '\n'))
            if (!line.empty()) lines.push_back(line);
    } else {
        lines.assign(s_lines.begin(), s_lines.end());
    }
    // With 50 lines the loop starts at 32 and shows the last 18; with 10 it starts at 0. The
    // comparison comes first because the unsigned subtraction would wrap below zero.
    for (size_t i = lines.size() > kShownLines ? lines.size() - kShownLines : 0; i < lines.size(); ++i)
        text += lines[i] + "\n";
    SetLabelText("Label_Log", text.empty() ? YUUtils::GetText("text_dev_log_empty") : text);
    // New text keeps a following view at its newest line.
    if (auto* view = GetNode()->GetComponentInChildren<LogViewController>())
        if (view->toggle() && view->toggle()->Value()) view->traceLogging();
}

void UILogView::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj && obj->Name() == "Button_Close") OnCloseUI();
}

void UILogView::OnDestroy() { UIBaseOf::OnDestroy(); }

// ---- UIDevMenu --------------------------------------------------------------------------------------

void UIDevMenu::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_dev_menu"));
}

// Tools are chosen by node name, so renaming a button in its template cuts it off from its branch;
// an unknown name does nothing more here.
void UIDevMenu::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    UIManager* ui = UIManager::instance();
    if (name == "Button_Log") {
        ui->CreateUI(E_UI_LAYER_POPUP, "UI_LogView", E_UI_CREATE_MODE_ADDITIVE);
    } else if (name == "Button_LogFiles") {
        ui->CreateUI(E_UI_LAYER_POPUP, "UI_PopupLogList", E_UI_CREATE_MODE_ADDITIVE);
    } else if (name == "Button_Colors") {
        ui->CreateUI(E_UI_LAYER_POPUP, "UI_PopupColorControl", E_UI_CREATE_MODE_ADDITIVE);
    } else if (name == "Button_Input") {
        UIPopupInput::CreateUI(YUUtils::GetText("text_dev_input_message"), [](const std::string& text) {
            MessagePopupManager::instance()->MessageBox(
                engine::Format(YUUtils::GetText("text_dev_input_result"), text));
        });
    } else if (name == "Button_UpdateNotice") {
        // A preview of the update-wait popup, town variant.
        if (auto* popup = ui->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupWaitForUpdate", E_UI_CREATE_MODE_ADDITIVE))
            if (auto* wait = dynamic_cast<UIPopupWaitForUpdate*>(popup)) wait->SetData(true);
    } else if (name == "Button_Close") {
        OnCloseUI();
    }
}

MABREL_COMPONENT(LogViewController)
MABREL_COMPONENT(UIPopupLogList)
MABREL_COMPONENT(UILogView)
MABREL_COMPONENT(UIDevMenu)
