#pragma once
// Web pages inside the game: event pages, notice links and cartoon pages in the device's
// native web view, laid over a popup.
//
// The caller sets `UIWebView::title` and `UIWebView::url` and opens "UI_WebView" on the
// popup layer (`UIWebView::Open` does both); the screen shows the title, makes the web view
// the size of its frame and loads the page, showing it once it has loaded. A page of the
// application's own built-in files is copied with its picture and script beside it into the
// writable folder first. `WebViewManager` is the same web view with fixed proportions, free
// of any screen; `WWWTextureDestroyer` ties a downloaded texture's life to an object.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "game/ui/ui_base.h"

namespace device {
class WebPage;
}

// The web view component on the "WebViewObject" object: one native web view.
class WebViewObject : public engine::Component {
public:
    static void Describe(engine::Type<WebViewObject>& type) { (void)type; }
    // Sets the page up; `closed` runs when the player closes the native page.
    void Init(std::function<void()> closed);
    void SetMargins(int left, int top, int right, int bottom);
    void SetVisibility(bool visible);
    void LoadURL(const std::string& url);

private:
    std::shared_ptr<device::WebPage> _page;
};

namespace web_view {
// Blanks become "%20".
std::string EscapeBlanks(const std::string& url);
// Whether a built-in page name stays inside the built-in and writable folders: a relative
// name without "..", a root, a drive or a scheme.
bool IsSafePageName(const std::string& name);
// The folders of the application's own read-only files and of its writable data.
std::filesystem::path BuiltinFolder();
std::filesystem::path WritableFolder();
// The loading routine of both components: a web address loads directly; a built-in page
// is copied with its ".jpg" and ".js" companions and loaded from the writable folder.
engine::Routine Load(engine::Ref<WebViewObject> view, std::string url, bool skipEmpty);
// Creates "WebViewObject" under `owner` with its callbacks.
WebViewObject* Create(engine::Node* owner, std::function<void()> closed);
}  // namespace web_view

class UIWebView : public UIBaseOf<UIWebView> {
public:
    static void Describe(engine::Type<UIWebView>& type) { type.Base<UIBase>(); }
    static inline std::string title;
    static inline std::string url;
    // Sets the page and opens the screen on the popup layer.
    static void Open(const std::string& pageTitle, const std::string& pageUrl, bool popupAni = true);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void ShowWebView(const std::string& pageUrl);
    // The frame's margins in screen pixels (left, top, right, bottom).
    engine::Vec4 Margins() const;

private:
    engine::Ref<WebViewObject> _webViewObject;
};

class WebViewManager : public engine::Component {
public:
    static void Describe(engine::Type<WebViewManager>& type) { (void)type; }
    void ShowWebView(const std::string& pageUrl);
    // The fixed box: 660 x 476 of a 640-high screen, centred, raised by 50.
    static engine::Vec4 Margins(int screenWidth, int screenHeight);

private:
    engine::Ref<WebViewObject> _webViewObject;
};

class WWWTextureDestroyer : public engine::Component {
public:
    static void Describe(engine::Type<WWWTextureDestroyer>& type) { (void)type; }
    void SetWatchTexture(engine::TexturePtr texture) { watchingTex = std::move(texture); }
    void OnDestroy() override;

private:
    engine::TexturePtr watchingTex;
};
