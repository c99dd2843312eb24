// The web view screen, the free-standing web view and the texture keeper.
#include "game/platform/web_view.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/http/http.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "engine/values/format.h"
#include "game/core/sound.h"
#include "game/platform/device.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Shows web pages over the game through the device's web view service. The web view screen and the
// free-standing manager each create one WebViewObject on first use, set its margins then, and
// start web_view::Load for every page. Load opens a web address directly, or copies a built-in
// page with its companions to the writable folder and opens the copy. The page answers through the
// events given to it in Init and is made visible when it reports that it has loaded. Without a web
// view service the calls on WebViewObject do nothing.
MABREL_COMPONENT(WebViewObject)
MABREL_COMPONENT(UIWebView)
MABREL_COMPONENT(WebViewManager)
MABREL_COMPONENT(WWWTextureDestroyer)

namespace {

constexpr float kFrameInset = 20;  // UI pixels between the background's edge and the page
// The companions of a built-in page, copied in this order; the page itself comes last.
constexpr const char* kPageExtensions[] = {".jpg", ".js", ".html"};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, since an empty text is found everywhere and the
    // loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::filesystem::path ExeFolder() {
    std::error_code ec;
    // On Linux this link points to the running program. If it cannot be read, the empty path makes
    // the folders built on it relative to the working directory.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

// ---- the web view object -----------------------------------------------------------------------------

void WebViewObject::Init(std::function<void()> closed) {
    auto& service = device::Get().webView;
    _page = service ? std::shared_ptr<device::WebPage>(service->NewPage()) : nullptr;
    if (!_page) return;
    // The events are handed to the page itself. With a shared pointer in `loaded`, a page that
    // stores them would own itself and never be freed.
    std::weak_ptr<device::WebPage> weak = _page;
    device::WebPageEvents events;
    events.fromJS = [](const std::string& message) {
        engine::Log::Info("{}", engine::Format("CallFromJS[{0}]", message));
    };
    events.error = [](const std::string& message) {
        engine::Log::Info("{}", engine::Format("CallOnError[{0}]", message));
    };
    events.loaded = [weak](const std::string& message) {
        if (auto page = weak.lock()) page->SetVisibility(true);
        engine::Log::Info("{}", engine::Format("CallOnLoaded[{0}]", message));
    };
    events.started = [](const std::string& message) {
        engine::Log::Info("{}", engine::Format("CallOnStarted[{0}]", message));
    };
    // May be empty: the free-standing web view passes no handler.
    events.closed = std::move(closed);
    _page->Init(std::move(events), false, "", true);
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
    if (_page) _page->SetMargins(left, top, right, bottom);
}
void WebViewObject::SetVisibility(bool visible) {
    if (_page) _page->SetVisibility(visible);
}
void WebViewObject::LoadURL(const std::string& url) {
    if (_page) _page->LoadURL(url);
}

// ---- loading --------------------------------------------------------------------------------------------

namespace web_view {

// Only blanks change, so an address that is already escaped is not escaped twice: "a%20b c"
// becomes "a%20b%20c".
std::string EscapeBlanks(const std::string& url) { return Replace(url, " ", "%20"); }

bool IsSafePageName(const std::string& name) {
    // An absolute name has to go because joining it to a folder with the path's "/" operator would
    // discard the folder.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // Compared part by part: "a/../b.html" is refused, while "a..b.html" passes because its dots
    // lie inside one part.
    for (const auto& part : std::filesystem::path(name))
        if (part == ".." || part == ".") return false;
    return true;
}

std::filesystem::path BuiltinFolder() {
    auto& dir = device::AppFolders().builtin;
    // With the program at /opt/game/bin/app this gives /opt/game/content/pages, beside the
    // program's folder and not inside it.
    return dir.empty() ? ExeFolder().parent_path() / "content" / "pages" : dir;
}

std::filesystem::path WritableFolder() { return device::AppFolders().data; }

// The routine can outlive the call that started it, so it holds its own copy of the address, and
// `view` is tested before each use.
engine::Routine Load(engine::Ref<WebViewObject> view, std::string url, bool skipEmpty) {
    // Without skipEmpty an empty address goes on to the name check, which refuses it with a log
    // line; nothing is loaded either way.
    if (skipEmpty && url.empty()) co_return;
    if (url.starts_with("http")) {
        if (view) view->LoadURL(EscapeBlanks(url));
        co_return;
    }
    // A page of the built-in files: the server names it, so it must stay inside both folders.
    if (!IsSafePageName(url)) {
        engine::Log::Error("web page refused: {}", url);
        co_return;
    }
    for (const char* extension : kPageExtensions) {
        // "faq/index.html" gives "faq/index.jpg", "faq/index.js" and then the page itself. Any
        // file that cannot be read ends the routine, so both companions must exist for the page to
        // open.
        std::string name = Replace(url, ".html", extension);
        std::string source = (BuiltinFolder() / name).string();
        std::filesystem::path destination = WritableFolder() / name;
        std::vector<uint8_t> bytes;
        // A built-in folder given as an address cannot be opened as a file stream, so it is read
        // by request.
        if (source.find("://") != std::string::npos) {
            auto request = engine::HttpRequest::Get(source);
            request->Send();
            co_await engine::Until([request] { return request->IsDone(); });
            if (request->IsNetworkError() || request->IsHttpError()) {
                engine::Log::Error("built-in page not read: {}", source);
                co_return;
            }
            bytes = request->Data();
        } else {
            std::ifstream in(source, std::ios::binary);
            if (!in) {
                engine::Log::Error("built-in page not read: {}", source);
                co_return;
            }
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::error_code ec;
        // The error code is not tested here: without the folder the stream below fails to open,
        // and its check ends the routine.
        std::filesystem::create_directories(destination.parent_path(), ec);
        std::ofstream out(destination, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            engine::Log::Error("built-in page not written: {}", destination.string());
            co_return;
        }
        if (std::string(extension) == ".html" && view) view->LoadURL(EscapeBlanks("file://" + destination.string()));
    }
}

WebViewObject* Create(engine::Node* owner, std::function<void()> closed) {
    // UIDevicePanel compares with this node name when it hides the other parts of the web view
    // screen, so change both together.
    auto* view = owner->AddChild("WebViewObject")->AddComponent<WebViewObject>();
    view->Init(std::move(closed));
    return view;
}

}  // namespace web_view

// ---- the web view screen --------------------------------------------------------------------------------

void UIWebView::Open(const std::string& pageTitle, const std::string& pageUrl, bool popupAni) {
    // Both are stored before the screen is created, because InitUI reads them from these shared
    // fields.
    title = pageTitle;
    url = pageUrl;
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_WebView", E_UI_CREATE_MODE_ADDITIVE, popupAni);
}

void UIWebView::InitUI() {
    // The title keeps the player-name colour "FFEB79" of every label set this way.
    SetLabelText("Title", title);
    ShowWebView(url);
}

void UIWebView::ShowWebView(const std::string& pageUrl) {
    engine::Log::Info("ShowWebView : {}", pageUrl);
    if (!_webViewObject) {
        // The page may report its closing after the screen is gone, so the handler holds a checked
        // reference instead of `this`.
        engine::Ref<UIWebView> self(this);
        WebViewObject* view = web_view::Create(GetNode(), [self] {
            if (self) self->OnCloseUI();
        });
        _webViewObject = engine::Ref<WebViewObject>(view);
        engine::Vec4 m = Margins();
        view->SetMargins(static_cast<int>(m.x), static_cast<int>(m.y), static_cast<int>(m.z), static_cast<int>(m.w));
    }
    StartRoutine(web_view::Load(_webViewObject, pageUrl, true));
}

engine::Vec4 UIWebView::Margins() const {
    auto* background = GetControl("Background");
    auto* top = GetControl("Top");
    auto* back = background ? background->GetComponent<engine::UIWidget>() : nullptr;
    auto* bar = top ? top->GetComponent<engine::UIWidget>() : nullptr;
    engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    // With no background widget or root to measure by, zero margins are returned and the page
    // fills the screen.
    if (!back || !root) return {0, 0, 0, 0};
    float a = root->PixelSizeAdjustment();  // UI pixels per screen pixel
    float topHeight = bar ? bar->Height() : 0;
    engine::Vec2 screen = engine::UIRoot::ScreenSize();
    int screenW = static_cast<int>(screen.x), screenH = static_cast<int>(screen.y);
    // The inset is taken once from the whole width, so half of it, 10 UI pixels, falls on each
    // side.
    float width = (back->Width() - kFrameInset) / a;
    float height = (back->Height() - kFrameInset - topHeight) / a;
    float cx = static_cast<float>(screenW / 2);
    // Heights count upwards from the screen's bottom, and the centre moves down by half the top
    // bar. On a 1280 x 720 screen with a = 1, a background of 820 x 620 and a bar of 60, the page
    // is 800 x 540 around (640, 330), which gives the margins 240, 120, 240 and 60.
    float cy = static_cast<float>(screenH / 2) - (topHeight / 2) / a;
    float left = cx - width / 2, right = cx + width / 2;
    float lower = cy - height / 2, upper = cy + height / 2;
    return {static_cast<float>(static_cast<int>(left)), static_cast<float>(static_cast<int>(screenH - upper)),
            static_cast<float>(static_cast<int>(screenW - right)), static_cast<float>(static_cast<int>(lower))};
}

void UIWebView::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Close_Button") OnCloseUI();
}

// ---- the free-standing web view --------------------------------------------------------------------------

engine::Vec4 WebViewManager::Margins(int screenWidth, int screenHeight) {
    // Everything scales with the height alone. At 1920 x 1280, s is 2 and the page 1320 x 952; the
    // sides get 300 each, and the shift d of 100 lifts the page, leaving 64 above and 264 below.
    float s = static_cast<float>(screenHeight) / 640.0f;
    int w = static_cast<int>(660 * s), h = static_cast<int>(476 * s), d = static_cast<int>(50 * s);
    int side = (screenWidth - w) / 2;
    int top = (screenHeight - h) / 2 - d, bottom = (screenHeight - h) / 2 + d;
    return {static_cast<float>(side), static_cast<float>(top), static_cast<float>(side), static_cast<float>(bottom)};
}

void WebViewManager::ShowWebView(const std::string& pageUrl) {
    if (!_webViewObject) {
        // The view and its margins are made once; later calls only load another address into it.
        WebViewObject* view = web_view::Create(GetNode(), {});
        _webViewObject = engine::Ref<WebViewObject>(view);
        engine::Vec2 screen = engine::UIRoot::ScreenSize();
        engine::Vec4 m = Margins(static_cast<int>(screen.x), static_cast<int>(screen.y));
        view->SetMargins(static_cast<int>(m.x), static_cast<int>(m.y), static_cast<int>(m.z), static_cast<int>(m.w));
    }
    StartRoutine(web_view::Load(_webViewObject, pageUrl, false));
}

// ---- the texture keeper -------------------------------------------------------------------------------------

void WWWTextureDestroyer::OnDestroy() {
    // Gives up this object's hold on the picture at once; the pixels go with the last holder.
    watchingTex.reset();
}
