#pragma once
// The testers' log tools, opened from the developer menu (five taps on the version in the
// settings): a view of the log text whose toggle keeps it at the newest line, and a list of
// the stored files of the data folder. The menu also opens the value, colour and text-input
// tools.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

// Keeps its scroll view at the bottom while its toggle is on.
class LogViewController : public engine::Component {
public:
    static void Describe(engine::Type<LogViewController>& type) { (void)type; }
    void Start() override;
    void OnDestroy() override;
    engine::UIScrollView* scrollRect() const { return _scrollRect.Get(); }
    engine::UIToggle* toggle() const { return _toggle.Get(); }
    void OnToggle();
    void traceLogging();

private:
    engine::Ref<engine::UIScrollView> _scrollRect;
    engine::Ref<engine::UIToggle> _toggle;
    bool _following = false;
};

// One stored file of the list.
struct LogInfoList : UIListBaseInfo {
    int nIndex = 0;
    std::string strLogFileName;
    std::string strLogPath;
};

class UIPopupLogList : public UIBaseOf<UIPopupLogList> {
public:
    static void Describe(engine::Type<UIPopupLogList>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnDestroy() override;
    void SetLogInfo(engine::Node* obj, UIListBaseInfo& baseInfo);
    int Count() const { return m_LogList ? m_LogList->GetInfoCount() : 0; }

    static inline UIPopupLogList* _instance = nullptr;

private:
    std::unique_ptr<UIListBase> m_LogList;
};

// The log text itself: what the log buffer holds, else the newest lines of the process.
class UILogView : public UIBaseOf<UILogView> {
public:
    static void Describe(engine::Type<UILogView>& type) { type.Base<UIBase>(); }
    // Starts keeping the newest lines of the log for the view (once per process).
    static void InstallRecorder();
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnDestroy() override;
    void Update() override;

private:
    void ShowText();
    static inline std::deque<std::string> s_lines;  // the oldest leaves as each new one comes
    static inline int s_sink = -1;
    static inline bool s_dirty = true;
};

// The developer menu: one button per tool.
class UIDevMenu : public UIBaseOf<UIDevMenu> {
public:
    static void Describe(engine::Type<UIDevMenu>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};
