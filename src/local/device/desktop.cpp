// The desktop forms of the phone's services.
#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "local/device/desktop.h"
#include "local/device/theora_video.h"

namespace local {
namespace {

using namespace device;

// The game's side, given when the services are made.
Host& TheHost() {
    // Made at first use with empty functions; DesktopServices fills it.
    static Host host;
    return host;
}

// Without a panel host the answer is false and comes before Present returns, so callers must have
// their state in order before they call it.
void Present(Panel panel) {
    if (TheHost().present) return TheHost().present(std::move(panel));
    if (panel.done) panel.done(false);
}

void SendMessage(const std::string& object, const std::string& operation, const std::string& text) {
    // With no receiver the message is dropped.
    if (TheHost().send) TheHost().send(object, operation, text);
}

void Record(std::string call) { DesktopState().calls.push_back(std::move(call)); }

// A rewarded advert played by a panel. The events sit in a shared record that only the advert
// holds for long; load answers and panel answers hold it weakly, so they fall silent once the
// advert is destroyed or loaded again.
class DesktopAd : public RewardedAd {
public:
    void Load(const std::string& adUnitId, AdEvents events) override {
        // Replacing the record lets go of the old one, so an answer still due for an earlier load
        // finds nothing to call.
        _events = std::make_shared<AdEvents>(std::move(events));
        _served = false;
        Record("advert:load " + adUnitId);
        bool fails = DesktopState().advertLoadFailures > 0;
        // Each failing load uses up one: with 2 set, the next two loads fail and the third
        // succeeds.
        if (fails) --DesktopState().advertLoadFailures;
        std::weak_ptr<AdEvents> weak = _events;
        // A frame count of 0 or less is raised to 1, so the answer goes through a post even then.
        Finish(weak, fails, std::max(1, DesktopState().advertLoadFrames));
        _loaded = !fails;
    }
    void Show() override {
        // This copy keeps the events alive through the calls below, even if one of them starts a
        // new load and replaces `_events`.
        auto events = _events;
        if (!events) return;
        Record("advert:show");
        if (DesktopState().advertShowFails || !_loaded) {
            if (events->failedToShow) events->failedToShow("not ready");
            return;
        }
        // The advert shown stays the one its adapter served until the next load.
        _loaded = false;
        // `_loaded` is cleared before any event goes out, so a second Show without a Load reports
        // "not ready"; `_served` keeps the adapter's name readable meanwhile.
        _served = true;
        if (events->opening) events->opening();
        std::weak_ptr<AdEvents> weak = events;
        Present({"advert", "text_ad_desktop_title", "text_ad_desktop_body", [weak](bool watched) {
                     auto e = weak.lock();
                     if (!e) return;
                     // The reward comes before the close, and the close is reported whether or not
                     // the advert was watched.
                     if (watched && e->earned) e->earned("gift", 1);
                     if (e->closed) e->closed();
                 }});
    }
    // Empty before the first load and after a failed one, since Load resets `_served`.
    std::string AdapterName() const override { return _loaded || _served ? "DesktopAdapter" : ""; }

private:
    // The answer of a load, `frames` frames later.
    static void Finish(std::weak_ptr<AdEvents> weak, bool fails, int frames) {
        engine::Engine::Post([weak, fails, frames] {
            // Counts down by posting itself again: with 3 frames it runs with 3, 2 and 1, and
            // answers on the third run.
            if (frames > 1) return Finish(weak, fails, frames - 1);
            auto events = weak.lock();
            if (!events) return;
            if (fails) {
                if (events->failedToLoad) events->failedToLoad("no fill");
            } else if (events->loaded) {
                events->loaded();
            }
        });
    }

    std::shared_ptr<AdEvents> _events;
    bool _served = false;  // shown since its load: its reports name the adapter
    bool _loaded = false;
};

class DesktopAdverts : public Adverts {
public:
    void Initialize(std::function<void()> done) override {
        Record("advert:initialize");
        // Handed to the engine's queue instead of being called here.
        engine::Engine::Post(std::move(done));
    }
    std::unique_ptr<RewardedAd> NewRewardedAd() override { return std::make_unique<DesktopAd>(); }
};

class DesktopAttribution : public Attribution {
public:
    // A desktop has no tracking to allow: the question is answered "authorised" (3) at once.
    void RequestTrackingAuthorization(std::function<void(int)> done) override {
        Record("attribution:authorization");
        if (done) done(3);
    }
    void Start(const AttributionConfig& config) override {
        // Each flag adds its word only when set. The secret's id is not written out, only that
        // there is one.
        Record("attribution:start " + config.appToken + (config.sandbox ? " sandbox" : "") + " log " +
               std::to_string(config.logLevel) + (config.secretId ? " signed" : "") +
               (config.sendInBackground ? " background" : "") + (config.eventBuffering ? " buffered" : "") +
               (config.launchDeferredDeeplink ? " deferred-links" : ""));
    }
    void TrackEvent(const std::string& eventToken) override { Record("attribution:event " + eventToken); }
    void TrackRevenue(const std::string& eventToken, double amount, const std::string& currency) override {
        // std::to_string writes six decimals, so 4.99 is recorded as "4.990000".
        Record("attribution:revenue " + eventToken + " " + std::to_string(amount) + " " + currency);
    }
};

// Keeps the scheduled notifications by id in the desktop state. An entry stays until Cancel or
// CancelAll takes it out; this class does not remove it when its time comes.
class DesktopNotifications : public LocalNotifications {
public:
    void RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                         int importance) override {
        (void)description;
        (void)importance;
        Record("notification:channel " + id + " " + name);
    }
    bool IsScheduled(int32_t id) const override { return DesktopState().notifications.contains(id); }
    void Send(int32_t id, const std::string& channel, const Notification& notification) override {
        Record("notification:send " + std::to_string(id) + " " + channel + " " + notification.text);
        // An id already scheduled is overwritten, so there is at most one notification per id.
        DesktopState().notifications[id] = notification;
    }
    void Replace(int32_t id, const Notification& notification) override {
        Record("notification:replace " + std::to_string(id) + " " + notification.text);
        // Does not ask whether the id was scheduled: an unknown one is added, as by Send.
        DesktopState().notifications[id] = notification;
    }
    void Cancel(int32_t id) override {
        Record("notification:cancel " + std::to_string(id));
        // An unknown id changes nothing in the map, yet the call is still recorded.
        DesktopState().notifications.erase(id);
    }
    void CancelAll() override {
        Record("notification:cancelall");
        DesktopState().notifications.clear();
    }
};

// The desktop's web view: a page becomes the plain web panel when shown; "http" pages and
// existing "file://" pages load, anything else fails to load.
class DesktopWebPage : public WebPage {
public:
    DesktopWebPage() : _state(std::make_shared<State>()) {}
    ~DesktopWebPage() override { _state->events = {}; }
    void Init(WebPageEvents events, bool transparent, const std::string& userAgent, bool modernEngine) override {
        _state->events = std::move(events);
        Record(std::string("web:init") + (transparent ? " transparent" : "") + (modernEngine ? " modern" : "") +
               (userAgent.empty() ? "" : " " + userAgent));
    }
    void SetMargins(int left, int top, int right, int bottom) override {
        Record("web:margins " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
               std::to_string(bottom));
    }
    void SetVisibility(bool visible) override {
        // Asking for the state it already has does nothing, so a page that is already visible does
        // not put up a second panel.
        if (visible == _state->visible) return;
        // Set before Present: without a panel host the answer comes at once and sets it back to
        // false, and setting it afterwards would leave the page marked visible with no panel.
        _state->visible = visible;
        Record(visible ? "web:show" : "web:hide");
        if (!visible) return;
        std::weak_ptr<State> weak = _state;
        // The panel keeps the address it was shown with; a later LoadURL does not reach it.
        std::string url = _state->url;
        Present({"web", url, "", [weak, url](bool confirmed) {
                     // Done before the page is looked up, so a confirmed address counts as opened
                     // even if the page is gone by then. The prefix also matches "https"; a file
                     // page is only closed.
                     if (confirmed && url.starts_with("http")) {
                         Record("activity:open " + url);
                         DesktopState().opened.push_back(url);
                     }
                     auto state = weak.lock();
                     if (!state) return;
                     // Reset before the close is reported, so that the handler can show the page
                     // again straight away.
                     state->visible = false;
                     if (state->events.closed) state->events.closed();
                 }});
    }
    void LoadURL(const std::string& url) override {
        Record("web:load " + url);
        _state->url = url;
        std::weak_ptr<State> weak = _state;
        // The address is captured instead of read from the state, so two loads in a row each
        // report their own. The order is started, then either loaded or error; a page destroyed
        // before its turn reports nothing.
        engine::Engine::Post([weak, url] {
            auto state = weak.lock();
            if (!state) return;
            if (state->events.started) state->events.started(url);
            bool ok = url.starts_with("http") ||
                      (url.starts_with("file://") && std::filesystem::exists(Unescape(url.substr(7))));
            if (ok && state->events.loaded) state->events.loaded(url);
            if (!ok && state->events.error) state->events.error("cannot open " + url);
        });
    }

private:
    // Kept apart from the page so that waiting posts and panels can hold it weakly and notice that
    // the page is gone.
    struct State {
        WebPageEvents events;
        std::string url;
        bool visible = false;
    };
    // "%20" back to blanks, as the page's path on disk.
    static std::string Unescape(const std::string& path) {
        std::string out;
        for (size_t i = 0; i < path.size(); ++i) {
            // Only "%20" is turned back; other escapes stay as they are. Near the end of the path
            // the comparison is with a shorter piece and simply does not match.
            if (path.compare(i, 3, "%20") == 0) {
                out.push_back(' ');
                // Two here and one from the loop step over all three characters.
                i += 2;
            } else {
                out.push_back(path[i]);
            }
        }
        return out;
    }
    std::shared_ptr<State> _state;
};

class DesktopWebView : public WebView {
public:
    std::unique_ptr<WebPage> NewPage() override { return std::make_unique<DesktopWebPage>(); }
};

class DesktopActivity : public Activity {
public:
    std::string SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes) override {
        // Only a plain file name: nothing may leave the pictures folder.
        if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
            return {};
        std::filesystem::path dir = DesktopState().dataDir / "Pictures";
        std::error_code ec;
        // The error is not looked at here: if the folder cannot be made, the file does not open
        // either, and the stream check below returns an empty path.
        std::filesystem::create_directories(dir, ec);
        std::filesystem::path file = dir / fileName;
        // A picture of the same name is overwritten.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return {};
        Record("activity:save " + file.string());
        return file.string();
    }
    void MediaScanning(const std::string& path) override { Record("activity:scan " + path); }
    // The link the app was opened with, handed over once: a return to the foreground after it
    // was read brings no link, so that one launch is not reported again on every return.
    std::string GetURLString() override { return std::exchange(DesktopState().launchLink, std::string()); }
    // A phone leaves the game for the page and comes back to it: the game is paused while the
    // page stands on the plain panel, and resumes when the player closes it.
    void OpenURL(const std::string& url) override {
        Record("activity:open " + url);
        DesktopState().opened.push_back(url);
        // The pause has to come before Present, which without a panel host answers at once: the
        // other way round the resume would come first and the game would stay paused. Either
        // answer of the panel resumes it.
        engine::Engine::SendPause(true);
        Present({"web", url, "", [](bool) { engine::Engine::SendPause(false); }});
    }
};

class DesktopShare : public ShareSheet {
public:
    bool Share(const std::string& filePath, const std::string& subject, const std::string& text) override {
        (void)subject;
        (void)text;
        // No sheet opens; the result only says whether the file is there. Subject and text are not
        // recorded.
        bool exists = std::filesystem::exists(filePath);
        Record("share:" + std::string(exists ? "file " : "missing ") + filePath);
        return exists;
    }
};

// The desktop's promotion service: it starts at once, shows its pages as the web panel and
// answers status requests with the news of DesktopState().promotionStatus.
class DesktopPromotion : public PromotionBridge {
public:
    static constexpr const char* kRouter = "OvvoCorpFenwaPromotionTarvelSDK";
    static constexpr const char* kPages = "https://promotion.velmor.example/";

    // The answer goes out as a message before this call returns. A negative key means none is
    // wanted, a rule the other keyed calls share. The user key is not recorded, only its absence,
    // as "nouser".
    void initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                    const std::string& phase, int32_t initializeKey, int32_t deeplinkKey) override {
        Record("promotion:initialize " + appId + " " + appVersion + " " + phase + " " + std::to_string(initializeKey) +
               " " + std::to_string(deeplinkKey) + (userKey.empty() ? " nouser" : ""));
        if (initializeKey < 0) return;
        if (DesktopState().promotionInitErrors > 0) {
            // Each failing start uses up one: with 1 set, the first start reports the error and
            // the next one succeeds.
            --DesktopState().promotionInitErrors;
            SendMessage(kRouter, "sendInitializeErrorMessage",
                        Json(initializeKey, "\"code\":-1001,\"message\":\"the promotion service is unavailable\""));
            return;
        }
        SendMessage(kRouter, "sendInitializeSuccessMessage", Json(initializeKey, ""));
    }
    void triggerChannel(const std::string& placement, const std::string& language, int32_t key) override {
        Record("promotion:trigger " + placement + " " + language);
        std::string page = kPages + placement + "?lang=" + language;
        // The page is shown even with a negative key; only the message at its close is left out.
        // That message has code 0 whichever way the panel was closed.
        Present({"web", page, "", [key](bool) {
                     if (key >= 0)
                         SendMessage(kRouter, "sendTriggerMessageMessage",
                                     Json(key, "\"code\":0,\"message\":\"closed\""));
                 }});
    }
    void getPromotionStatus(const std::string& placement, const std::string& language, int32_t key) override {
        Record("promotion:status " + placement + " " + language);
        if (key < 0) return;
        // The text goes into the answer as it stands, so it must be valid JSON itself. Left empty,
        // the answer is an empty news list.
        std::string value =
            DesktopState().promotionStatus.empty() ? "{\"newsIndex\":[]}" : DesktopState().promotionStatus;
        SendMessage(kRouter, "sendPromotionStatusSuccessMessage", Json(key, "\"value\":" + value));
    }
    void sendTrackingToken(const std::string& token) override { Record("promotion:token " + token); }
    void sendTrackingDeeplink(const std::string& deeplink) override { Record("promotion:deeplink " + deeplink); }
    std::string registerUIConfigurationFile(const std::string& filename) override {
        Record("promotion:uifile " + filename);
        // Only an empty name is refused; the file itself is not opened. The two registrations
        // below judge their argument the same way.
        return Answer(!filename.empty(), "no file");
    }
    std::string registerUIConfiguration(const std::string& json) override {
        Record("promotion:ui " + json);
        return Answer(!json.empty(), "no configuration");
    }
    std::string registerWebUIEventHandlerClass(const std::string& className) override {
        Record("promotion:handler " + className);
        return Answer(!className.empty(), "no class");
    }

private:
    // {"key":K[,more]}
    static std::string Json(int32_t key, const std::string& more) {
        // Key 5 with nothing more gives {"key":5}; with "code":0 it gives {"key":5,"code":0}.
        // `more` is put in unescaped, so callers pass ready JSON members without a leading comma.
        return "{\"key\":" + std::to_string(key) + (more.empty() ? "" : "," + more) + "}";
    }
    static std::string Answer(bool ok, const std::string& why) {
        // The reason is used only on failure and is not escaped, so it must not contain quotes.
        return ok ? "{\"success\":true,\"message\":\"\"}" : "{\"success\":false,\"message\":\"" + why + "\"}";
    }
};

}  // namespace

Desktop& DesktopState() {
    // One record for the process, made at first use and shared by all the services here, so
    // switches and recorded calls carry over from one set of services to the next.
    static Desktop state;
    return state;
}

device::Services DesktopServices(device::Host host) {
    // The services look the host up at each use, so a second call also redirects those made
    // earlier.
    TheHost() = std::move(host);
    // The order must follow that of the members of device::Services.
    return {std::make_unique<DesktopAdverts>(),       std::make_unique<DesktopAttribution>(),
            std::make_unique<DesktopNotifications>(), std::make_unique<DesktopWebView>(),
            std::make_unique<DesktopActivity>(),      std::make_unique<DesktopShare>(),
            std::make_unique<DesktopPromotion>(),     TheoraVideo()};
}

}  // namespace local
