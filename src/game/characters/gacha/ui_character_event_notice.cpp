#include "game/characters/gacha/ui_character_event_notice.h"

#include "engine/core/node.h"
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

void UICharacterEventNotice::ShowNotice() {
    // A picture that cannot be fetched leaves the template's own.
    if (engine::Node* content = GetControl("Texture_Content"))
        if (auto* texture = content->GetComponent<engine::UITexture>())
            if (const auto& fetch = UIHooks::Get().setTextureFromUrl; fetch && !_imgURL.empty())
                fetch(texture, _imgURL);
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
