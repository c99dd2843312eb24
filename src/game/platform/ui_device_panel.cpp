#include "game/platform/ui_device_panel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/content/file_util.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/platform/web_view.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIDevicePanel)

namespace {
// The picture of a shared file, null when the body names no picture file.
std::shared_ptr<engine::Texture> PhotoOf(const std::string& body) {
    std::error_code error;
    if (body.empty() || !std::filesystem::is_regular_file(body, error)) return nullptr;
    auto bytes = engine::ReadFileBytes(body);
    return bytes ? engine::Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size())) : nullptr;
}
// The largest size of a picture's shape that fits in `frame`; the frame itself for an empty picture.
engine::Vec2 FitInside(engine::Vec2 frame, int width, int height) {
    if (width <= 0 || height <= 0) return frame;
    const float scale = std::min(frame.x / static_cast<float>(width), frame.y / static_cast<float>(height));
    return {std::round(static_cast<float>(width) * scale), std::round(static_cast<float>(height) * scale)};
}
// The address of a page on the web as a faint line of its own; nothing for another page.
std::string WebAddressLine(const std::string& url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) return {};
    // A bracket would read as markup: such an address is shown plain.
    if (url.find('[') != std::string::npos) return "\n\n" + url;
    return "\n\n[c][8A7F95]" + url + "[-][/c]";
}
// Whether a page is the one the open web view screen shows.
bool OfWebView(const std::string& url) {
    return UIWebView::instance && (url == web_view::EscapeBlanks(UIWebView::url) || url.starts_with("file://"));
}
// The ribbon of a page: the web view screen's own title (an event's, a notice's) when the page
// is the one that screen shows, which the panel covers; otherwise the page is named as a page.
std::string PageTitle(const std::string& url) {
    return OfWebView(url) && !UIWebView::title.empty() ? UIWebView::title
                                                       : YUUtils::GetText("text_webview_desktop_title");
}
}  // namespace

void UIDevicePanel::Install() {
    device::SetPanelPresenter([](device::Panel panel) {
        auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_DevicePanel", E_UI_CREATE_MODE_ADDITIVE);
        auto* shown = ui ? ui->GetNode()->GetComponent<UIDevicePanel>() : nullptr;
        if (!shown) {
            if (panel.done) panel.done(false);
            return;
        }
        shown->Show(std::move(panel));
    });
}

void UIDevicePanel::Show(device::Panel panel) {
    if (panel.kind == "share") {
        // The share sheet: a shared photo shows itself, as a phone's sheet does, never the
        // file's place on the disk; a link or a text is shown as it is.
        SetLabelText("Label_Title", YUUtils::GetText(panel.title));
        SetLabelText("Label_Confirm", YUUtils::GetText("text_share_desktop_share"));
        if (auto photo = PhotoOf(panel.body)) {
            if (engine::Node* node = GetControl("Texture_Photo")) {
                node->SetActive(true);
                if (auto* texture = node->GetComponent<engine::UITexture>()) {
                    // The photo keeps its own shape inside the frame: a framed (square) photo is
                    // not stretched to the frame's width.
                    texture->SetSize(FitInside(texture->Size(), photo->Width(), photo->Height()));
                    texture->SetTexture(std::move(photo));
                }
            }
            if (engine::Node* caption = GetControl("Label_Caption")) caption->SetActive(true);
            SetLabelText("Label_Caption", YUUtils::GetText("text_share_desktop_photo"));
            SetLabelText("Label_Body", std::string());
        } else {
            SetLabelText("Label_Body", panel.body);
        }
        _done = std::move(panel.done);
        return;
    }
    bool web = panel.kind == "web";
    if (web) {
        // A page: the ribbon names it, and the page's address stands under the line, faint; a
        // page on the disk keeps its place there to itself, as the share sheet does.
        SetLabelText("Label_Title", PageTitle(panel.title));
        SetLabelText("Label_Body", YUUtils::GetText("text_webview_desktop") + WebAddressLine(panel.title));
        // On the desktop this panel is the web view screen's page and names it: the screen's
        // frame, whose page area stays empty here, is not drawn behind it. Closing the panel
        // closes the screen.
        if (OfWebView(panel.title))
            for (const auto& part : UIWebView::instance->GetNode()->Children())
                if (part->Name() != "WebViewObject") part->SetActive(false);
    } else {
        SetLabelText("Label_Title", YUUtils::GetText(panel.title));
        SetLabelText("Label_Body", YUUtils::GetText(panel.body));
    }
    SetLabelText("Label_Confirm", YUUtils::GetText(web ? "cm_bt_ok" : "text_ad_desktop_watch"));
    _done = std::move(panel.done);
}

void UIDevicePanel::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Button_Confirm") Finish(true);
    if (obj->Name() == "Button_Close") Finish(false);
}

void UIDevicePanel::Finish(bool confirmed) {
    auto done = std::move(_done);
    _done = nullptr;
    OnCloseUINow();
    if (done) done(confirmed);
}

void UIDevicePanel::OnDestroy() {
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done(false);
    }
    UIBaseOf<UIDevicePanel>::OnDestroy();
}
