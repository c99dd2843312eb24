#pragma once
// The image notices of the game server: the list that each NoticePush replaces (with the
// pictures it downloads), and the popup that shows the due ones one after another, each
// with a link button when it has a link and a "not today" button that hides it until the
// next local day.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "game/platform/web_view.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

namespace engine {
class UITexture;
}

// NoticeInfo (one notice of the server's notice push) is the screen framework's record.

class UINotice : public UIBaseOf<UINotice> {
public:
    static void Describe(engine::Type<UINotice>& type) { type.Base<UIBase>(); }

    // ---- the notice list (one NoticePush to the next) -------------------------------------
    // The list itself is the screen manager's; these read and fill it.
    static void ClearNoticeInfoList();
    // Appends a notice and starts downloading its picture; the picture goes to this entry
    // when it comes, whatever pushes came in between.
    static void AddNoticeInfo(int64_t seq, const std::string& imgUrl, const std::string& linkUrl);
    // The next due notice from the cursor on, or null.
    static std::shared_ptr<NoticeInfo> GetNotice();
    static const std::vector<std::shared_ptr<NoticeInfo>>& NoticeList();
    // Opens the popup when no popup is open and a notice is due (the lobby's login sequence
    // opens it without the popup animation).
    static bool OpenIfDue(bool popupAni = false);
    // A notice's picture has come: the popup shows it when that notice is the one shown.
    static void PictureArrived(const std::shared_ptr<NoticeInfo>& info);
    // The not-today mark of a notice for a local date: "year-month-day-seq".
    static std::string MarkName(int64_t seq, int64_t localMillis) { return UIManager::NoticeHideKey(seq, localMillis); }

    // The cursor into the screen manager's list.
    static inline int& NoticeListIndex = UIManager::NoticeListIndex;
    static constexpr int kPictureWidth = 642, kPictureHeight = 466;
    static constexpr float kNotTodayCloseSeconds = 0.5f;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // The back key closes the shown notice as the close button does, and like the buttons it
    // waits while the popup is not clickable: a notice hidden for today closes by itself.
    void OnBackButtonClicked() override;
    bool SetNextNotice();
    const std::shared_ptr<NoticeInfo>& Shown() const { return m_NoticeInfo; }

private:
    engine::Routine CloseLater();
    void ShowPicture();

    std::shared_ptr<NoticeInfo> m_NoticeInfo;
};

// One notice picture on a screen, with a default picture standing in until the download
// has finished. The screen that uses it sets both texture widgets.
class NoticeImage {
public:
    NoticeImage() = default;
    NoticeImage(engine::UITexture* defaultNotice, engine::UITexture* notice);
    ~NoticeImage();
    NoticeImage(const NoticeImage&) = delete;
    NoticeImage& operator=(const NoticeImage&) = delete;

    // Clears, then downloads the picture of notice `noticeSeq` into the notice widget.
    void Init(int64_t noticeSeq, const std::string& noticeURL);
    // Shows the default picture and drops both pictures' textures.
    void Clear();
    // True shows the notice's picture over the default one; false the opposite.
    void SetEnable(bool bEnable);
    int64_t Seq() const { return _seq; }

private:
    engine::Ref<engine::UITexture> _defaultNotice;
    engine::Ref<engine::UITexture> _notice;
    int64_t _seq = 0;
    // Cleared with the object, so that a download finishing later hands its picture to nobody.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
