/*
 * Shows the due notices one by one in a single popup and remembers which ones the player has
 * hidden for the day. The screen manager owns the list and the cursor; InitUI and OnCloseUI both
 * go through SetNextNotice, which takes the next due entry and draws it. Closing therefore moves
 * on to the next notice, and the popup itself goes away when none is left. NoticeImage is
 * separate: it downloads one picture for a screen and swaps it with a default one.
 */
#include "game/app/ui_notice.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/sound_manager.h"
#include "game/content/vx_download.h"
#include "game/core/preferences.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UINotice::ClearNoticeInfoList() {
    if (auto* screens = UIManager::instance()) screens->ClearNoticeInfoList();
}

void UINotice::AddNoticeInfo(int64_t seq, const std::string& imgUrl, const std::string& linkUrl) {
    if (auto* screens = UIManager::instance()) screens->AddNoticeInfo(seq, imgUrl, linkUrl);
}

std::shared_ptr<NoticeInfo> UINotice::GetNotice() {
    auto* screens = UIManager::instance();
    return screens ? screens->GetNotice() : nullptr;
}

const std::vector<std::shared_ptr<NoticeInfo>>& UINotice::NoticeList() {
    // The function returns a reference, so the empty list for a missing screen manager has to
    // outlive the call.
    static const std::vector<std::shared_ptr<NoticeInfo>> none;
    auto* screens = UIManager::instance();
    return screens ? screens->NoticeList() : none;
}

void UINotice::PictureArrived(const std::shared_ptr<NoticeInfo>& info) {
    // Only the picture changes: a notice hidden for today a moment ago keeps its check mark
    // and its close, and the cursor stays on it.
    if (instance && info && instance->Shown() == info) instance->ShowPicture();
}

bool UINotice::OpenIfDue(bool popupAni) {
    auto* screens = UIManager::instance();
    if (!screens || screens->GetPopupUICount() > 0 || instance) return false;
    // The lookup here is just a test. The cursor is put back afterwards so that the popup's own
    // InitUI searches from the same place.
    int keep = NoticeListIndex;
    bool due = GetNotice() != nullptr;
    NoticeListIndex = keep;
    if (due) screens->CreateUI(E_UI_LAYER_POPUP, "UI_Notice", E_UI_CREATE_MODE_ADDITIVE, popupAni);
    return due;
}

void UINotice::InitUI() {
    UIBase::InitUI();
    UIManager::onNoticePicture = &UINotice::PictureArrived;
    if (auto* sound = SoundManager::instance()) sound->PlayEffSound("sfx_001");
    SetLabelText("Label_Desc", YUUtils::GetText("TEXT_NOTICE_1"));
    SetLabelText("Button_Label_Detail", YUUtils::GetText("TEXT_NOTICE_2"));
    SetNextNotice();
}

void UINotice::ShowPicture() {
    engine::Node* content = GetControl("Texture_Content");
    auto* texture = content ? content->GetComponent<engine::UITexture>() : nullptr;
    if (!texture) return;
    texture->SetTexture(m_NoticeInfo ? m_NoticeInfo->tex : nullptr);
    // Until the picture has come the widget is fully transparent; PictureArrived leads back here
    // when it does.
    texture->SetAlpha(m_NoticeInfo && m_NoticeInfo->tex ? 1.0f : 0.0f);
}

bool UINotice::SetNextNotice() {
    // A null result is kept too, and the false return tells OnCloseUI that the popup can really
    // close.
    m_NoticeInfo = GetNotice();
    if (!m_NoticeInfo) return false;
    SetActive("Sprite_Check", false);
    ShowPicture();
    SetActive("Button_Detail", !m_NoticeInfo->strLinkUrl.empty());
    SetClickable(true);
    return true;
}

void UINotice::OnClicked(engine::Node* obj, int SlotNum) {
    if (!GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "NotToday") {
        SetClickable(false);
        if (!m_NoticeInfo) return;
        // The mark's name holds the local date and the notice's number, so the next local day
        // gives a new name with no value stored yet.
        std::string mark = MarkName(m_NoticeInfo->seq, UIManager::NoticeLocalMillis());
        if (Preferences::GetInt(mark, 0) != 0) {
            SetClickable(true);
            return;
        }
        SetActive("Sprite_Check", true);
        Preferences::SetInt(mark, 1);
        Preferences::Save();
        StartRoutine(CloseLater());
    } else if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Detail") {
        if (!m_NoticeInfo || m_NoticeInfo->strLinkUrl.empty()) return;
        // The page comes up at once, without a popup's opening.
        UIWebView::Open(YUUtils::GetText("text_setting_7"), m_NoticeInfo->strLinkUrl, false);
        SetClickable(false);
        OnCloseUI();
    }
}

engine::Routine UINotice::CloseLater() {
    // The half second leaves the check mark in view. Clicks and the back key stay locked
    // meanwhile, so the cursor moves on once and not twice.
    co_await engine::Seconds(kNotTodayCloseSeconds);
    OnCloseUI();
}

void UINotice::OnBackButtonClicked() {
    if (GetClickable()) OnCloseUI();
}

void UINotice::OnCloseUI() {
    if (auto* sound = SoundManager::instance()) sound->PlayEffSound("sfx_002");
    // With two due notices at 0 and 1, the first close moves the cursor to 1 and shows the second;
    // the next moves it to 2, finds nothing and closes the popup.
    ++NoticeListIndex;
    if (!SetNextNotice()) UIBase::OnCloseUI();
}

MABREL_COMPONENT(UINotice)

// ---- NoticeImage ---------------------------------------------------------------------------

NoticeImage::NoticeImage(engine::UITexture* defaultNotice, engine::UITexture* notice)
    : _defaultNotice(defaultNotice), _notice(notice) {}

NoticeImage::~NoticeImage() { *_alive = false; }

void NoticeImage::Init(int64_t noticeSeq, const std::string& noticeURL) {
    Clear();
    // The number is set even for an empty address, so an earlier notice's download that is still
    // running no longer matches it.
    _seq = noticeSeq;
    if (noticeURL.empty()) return;
    // The downloader keeps the picture as a file and puts it on the notice widget; the answer
    // only switches the two pictures, and a later Init or the end of this object makes it stale.
    std::weak_ptr<bool> alive = _alive;
    VXDownload* download = VXDownload::instance();
    if (!download) return;
    download->DownloadNotice(static_cast<int>(noticeSeq), noticeURL, _notice.Get(),
                             DownloadCallback([this, alive, noticeSeq](bool ok) {
                                 // `_alive` is the one shared owner, so the weak pointer expires
                                 // with this object. That test comes first because reading `_seq`
                                 // needs the object.
                                 if (alive.expired() || _seq != noticeSeq) return;
                                 SetEnable(ok);
                             }));
}

void NoticeImage::Clear() {
    if (_notice) _notice->SetTexture(nullptr);
    if (_defaultNotice) _defaultNotice->SetTexture(nullptr);
    SetEnable(false);
}

void NoticeImage::SetEnable(bool bEnable) {
    // The two pictures trade places; with one of them missing neither moves.
    if (!_notice || !_defaultNotice) return;
    _notice->GetNode()->SetActive(bEnable);
    _defaultNotice->GetNode()->SetActive(!bEnable);
}
