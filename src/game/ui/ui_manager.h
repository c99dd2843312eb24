#pragma once
// The screen manager and the message popups as the shell calls them.
//
// TODO(game/ui): UIManager (layers, popup queue, templates) and MessagePopupManager
// replace this stand-in. Until they land, the shell installs a presenter that draws a
// message popup with its own widgets, and screens are counted per layer by name.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "game/ui/ui_types.h"

class UIManager {
public:
    static UIManager& instance() {
        static UIManager manager;
        return manager;
    }

    void Init() {}
    void AddUI(E_UI_LAYER layer, const std::string& name) { _open[layer].push_back(name); }
    void RemoveUI(E_UI_LAYER layer, const std::string& name) {
        auto& list = _open[layer];
        auto it = std::find(list.begin(), list.end(), name);
        if (it == list.end()) return;
        list.erase(it);
        if (onRemove) onRemove(layer, name);
    }
    bool IsOpen(E_UI_LAYER layer, const std::string& name) const {
        auto it = _open.find(layer);
        return it != _open.end() && std::find(it->second.begin(), it->second.end(), name) != it->second.end();
    }
    int GetUICount(E_UI_LAYER layer) const {
        auto it = _open.find(layer);
        return it == _open.end() ? 0 : static_cast<int>(it->second.size());
    }
    engine::Routine WaitForUIClose(E_UI_LAYER layer, std::string name) {
        while (IsOpen(layer, name)) co_await engine::NextFrame();
    }
    // Scene-change clean-up: every screen goes.
    void OnSceneMove() {
        auto open = _open;
        for (auto& [layer, names] : open)
            for (auto& name : names) RemoveUI(layer, name);
        _open.clear();
    }
    void ClearNoticeInfoList() { noticeList.clear(); }
    void AddNoticeInfo(int seq, std::string imgUrl, std::string linkUrl) {
        noticeList.push_back({seq, std::move(imgUrl), std::move(linkUrl)});
    }
    struct NoticeInfo {
        int seq = 0;
        std::string strImgUrl, strLinkUrl;
    };
    std::vector<NoticeInfo> noticeList;

    // Called when a screen is closed by name, so that its drawing goes too.
    std::function<void(E_UI_LAYER, const std::string&)> onRemove;

private:
    std::map<E_UI_LAYER, std::vector<std::string>> _open;
};

class MessagePopupManager {
public:
    static MessagePopupManager& instance() {
        static MessagePopupManager manager;
        return manager;
    }

    // Draws one popup; installed by the shell.
    std::function<void(PopupData)> presenter;

    void PushMessage(std::string message, UIAction confirm = {}, UIAction cancel = {}, std::string lhs = "",
                     std::string rhs = "", bool isHighPriority = false,
                     E_MSG_POPUP_STATE state = E_MSG_POPUP_STATE_NORMAL) {
        engine::Log::Info("PushMessage : {}", message);
        Show({std::move(message), std::move(confirm), std::move(cancel), std::move(lhs), std::move(rhs), isHighPriority,
              state});
    }
    void PushErrorMessage(std::string message, UIAction confirm, UIAction cancel, std::string lhs, std::string rhs,
                          bool isHighPriority, E_MSG_POPUP_STATE state) {
        if (beforeError) beforeError();
        PushMessage(std::move(message), std::move(confirm), std::move(cancel), std::move(lhs), std::move(rhs),
                    isHighPriority, state);
    }
    void ShowHighPriorityMessage(std::string message, UIAction confirm, UIAction cancel, std::string lhs,
                                 std::string rhs, E_MSG_POPUP_STATE state) {
        if (beforeHighPriority) beforeHighPriority();
        PushMessage(std::move(message), std::move(confirm), std::move(cancel), std::move(lhs), std::move(rhs), true,
                    state);
    }
    void MessageBox(std::string message, UIAction confirm = {}) {
        PushMessage(std::move(message), std::move(confirm), {}, "", "", false, E_MSG_POPUP_STATE_OKCANCEL);
    }

    // Re-enables the common root's locks before an error popup (set by the shell).
    std::function<void()> beforeError;
    std::function<void()> beforeHighPriority;

private:
    void Show(PopupData data) {
        if (presenter) presenter(std::move(data));
    }
};
