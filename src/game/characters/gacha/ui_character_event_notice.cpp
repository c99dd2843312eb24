/*
 * Shows a gacha event's picture, and shares one download between the caller that names the event
 * and the screen that displays it. SetEvent stores both addresses and starts the fetch ahead of
 * the opening; ShowNotice uses the picture if it has arrived, or leaves its widget in s_waiting
 * for the download's callback. The state is static, so it outlasts a closed screen and the next
 * opening reuses the picture.
 */
#include "game/characters/gacha/ui_character_event_notice.h"

#include "engine/core/node.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/core/sound.h"
#include "game/platform/web_view.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UICharacterEventNotice::Describe(engine::Type<UICharacterEventNotice>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UICharacterEventNotice)

void UICharacterEventNotice::InitUI() {
    UIBase::InitUI();
    Sound::Play("sfx_001");
    SetLabelText("Label_Desc", GetText("TEXT_NOTICE_1"));
    SetLabelText("Button_Label_Detail", GetText("TEXT_NOTICE_2"));
    ShowNotice();
}

void UICharacterEventNotice::SetEvent(const std::string& imgURL, const std::string& linkURL) {
    _linkURL = linkURL;
    // The link is replaced even when the picture stays, hence its place above this test.
    if (imgURL == _imgURL && (_tex || (s_fetching && s_fetchingURL == imgURL))) return;
    _imgURL = imgURL;
    _tex.reset();
    FetchPicture();
}

void UICharacterEventNotice::FetchPicture() {
    const auto& download = UIHooks::Get().downloadTexture;
    if (_imgURL.empty() || !download || (s_fetching && s_fetchingURL == _imgURL)) return;
    // Set before the call, so an answer delivered inside it still clears the flag.
    s_fetching = true;
    s_fetchingURL = _imgURL;
    const std::string url = _imgURL;
    download(url, kPictureWidth, kPictureHeight, [url](std::shared_ptr<engine::Texture> picture) {
        // Example: A is loading when B is set; A's answer stops here and B's fetch goes on
        // counting as running.
        if (url != s_fetchingURL) return;  // a later event's picture is on its way
        s_fetching = false;
        if (!picture || url != _imgURL) return;  // a failed download is tried again at the next opening
        _tex = std::move(picture);
        if (engine::UITexture* waiting = s_waiting.Get()) waiting->SetTexture(_tex);
        s_waiting.Reset();
    });
}

void UICharacterEventNotice::ShowNotice() {
    // A picture that cannot be fetched leaves the template's own.
    if (engine::Node* content = GetControl("Texture_Content"))
        if (auto* texture = content->GetComponent<engine::UITexture>()) {
            if (_tex) {
                texture->SetTexture(_tex);
            } else {
                // Stored first, because the fetch may already be running, or may answer inside the
                // call.
                s_waiting = engine::Ref<engine::UITexture>(texture);
                FetchPicture();
            }
        }
    SetActive("Button_Detail", !_linkURL.empty());
}

void UICharacterEventNotice::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_Detail" && !_linkURL.empty()) {
        UIWebView::title = GetText("text_setting_7");
        UIWebView::url = _linkURL;
        if (UIManager::Exists())
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_WebView", E_UI_CREATE_MODE_ADDITIVE, false);
        SetClickable(false);
        OnCloseUI();
    }
}

void UICharacterEventNotice::OnCloseUI() {
    Sound::Play("sfx_002");
    UIBase::OnCloseUI();
}
