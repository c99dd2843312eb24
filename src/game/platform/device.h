#pragma once
// The phone's own services as the game uses them: rewarded adverts, install attribution,
// local notifications, the web view, the application's activity (file save, media index,
// launch link, browser), the share sheet and video decoding, with the promotion service's
// bridge.
//
// These are the game's interfaces; the program's main installs the device's forms of them
// (`Install`) and hands those the game's side of the contract (`GameHost`): where a player
// would see something of the device's own (an advert, a web page) a service may show the
// plain device panel through the presenter the game registers. A service that is not
// installed is absent, and the game goes on without it. Everything runs on the engine's
// main thread; asynchronous answers come a frame later.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace device {

// ---- panels ---------------------------------------------------------------------------------
struct Panel {
    std::string kind;   // "advert", "web", "share"
    std::string title;  // a text key or a URL
    std::string body;
    std::function<void(bool confirmed)> done;
};
void SetPanelPresenter(std::function<void(Panel)> presenter);
// Without a presenter the panel counts as closed at once.
void Present(Panel panel);

// ---- rewarded adverts -----------------------------------------------------------------------------
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void()> closed;
    std::function<void(const std::string& type, double amount)> earned;
};

// Test devices and the child-directed tag (-1 unspecified, 0 no, 1 yes) of adverts.
struct AdRequestConfiguration {
    std::vector<std::string> testDevices;
    int childDirectedTag = -1;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    // The settings of the next load's request.
    virtual void SetRequest(const AdRequestConfiguration& request) { (void)request; }
    virtual void Load(const std::string& adUnitId, AdEvents events) = 0;
    virtual void Show() = 0;
    // The mediation adapter that served the advert ("" before a load ends).
    virtual std::string AdapterName() const = 0;
};

class Adverts {
public:
    virtual ~Adverts() = default;
    virtual void SetApplicationPauseWhileShowing(bool pause) { (void)pause; }
    virtual void Configure(const AdRequestConfiguration& configuration) { (void)configuration; }
    // The completion runs on a later frame.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::unique_ptr<RewardedAd> NewRewardedAd() = 0;
};

// ---- install attribution ------------------------------------------------------------------------
// How the attribution service starts: its environment, its own log, the signature of its
// requests and what it may do on its own.
struct AttributionConfig {
    std::string appToken;
    bool sandbox = true;  // production only in the release phase
    int logLevel = 3;     // the service's levels: 3 info, 7 suppress
    // The app secret the service signs its requests with (0 for none); configuration.
    uint32_t secretId = 0;
    uint32_t secretInfo[4] = {};
    bool sendInBackground = false;
    bool eventBuffering = false;
    bool launchDeferredDeeplink = true;
};

class Attribution {
public:
    virtual ~Attribution() = default;
    // Asks the player's permission to track; the answer (the service's status) goes to `done`.
    virtual void RequestTrackingAuthorization(std::function<void(int)> done) = 0;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void TrackEvent(const std::string& eventToken) = 0;
    virtual void TrackRevenue(const std::string& eventToken, double amount, const std::string& currency) = 0;
};

// ---- local notifications -----------------------------------------------------------------------------
struct Notification {
    std::string title, text;
    int64_t fireEpochMillis = 0;  // the device's clock
    std::string smallIcon, largeIcon;
    bool autoCancel = true;  // removed when the player taps it
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void RegisterChannel(const std::string& id, const std::string& name, const std::string& description,
                                 int importance) = 0;
    // Whether a notification of this id waits to be shown.
    virtual bool IsScheduled(int32_t id) const = 0;
    virtual void Send(int32_t id, const std::string& channel, const Notification& notification) = 0;
    virtual void Replace(int32_t id, const Notification& notification) = 0;
    virtual void Cancel(int32_t id) = 0;
    virtual void CancelAll() = 0;
};

// ---- web view, activity and share sheet ----------------------------------------------------------------
// One native web view laid over the game: sized by margins in screen pixels, shown only
// when asked, telling its page's events. Events come on a later frame.
struct WebPageEvents {
    std::function<void(const std::string& message)> fromJS;  // posted by the page's scripts
    std::function<void(const std::string& message)> error;
    std::function<void(const std::string& message)> httpError;
    std::function<void(const std::string& url)> loaded;
    std::function<void(const std::string& url)> started;
    std::function<void()> closed;  // the player closed the page
};

class WebPage {
public:
    virtual ~WebPage() = default;
    virtual void Init(WebPageEvents events, bool transparent, const std::string& userAgent, bool modernEngine) = 0;
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual void LoadURL(const std::string& url) = 0;
};

class WebView {
public:
    virtual ~WebView() = default;
    // A new native web view; none where the device has no web view.
    virtual std::unique_ptr<WebPage> NewPage() { return nullptr; }
};

class Activity {
public:
    virtual ~Activity() = default;
    // Saves a picture; the saved file's path, or "" when it could not be written.
    virtual std::string SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes) = 0;
    virtual void MediaScanning(const std::string& path) = 0;
    // The link the application was started with ("" for none).
    virtual std::string GetURLString() = 0;
    virtual void OpenURL(const std::string& url) = 0;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual bool Share(const std::string& filePath, const std::string& subject, const std::string& text) = 0;
};

// ---- the promotion service's bridge ------------------------------------------------------------------------
// The phone's promotion service behind its static bridge class. Keys are the game's callback
// keys (-1 for none); answers come later as text messages to a named object of the scene,
// through the message sink the game registers (object name, operation name, JSON text).
class PromotionBridge {
public:
    virtual ~PromotionBridge() = default;
    virtual void initialize(const std::string& appId, const std::string& appVersion, const std::string& userKey,
                            const std::string& phase, int32_t initializeKey, int32_t deeplinkKey) = 0;
    virtual void triggerChannel(const std::string& placement, const std::string& language, int32_t key) = 0;
    virtual void getPromotionStatus(const std::string& placement, const std::string& language, int32_t key) = 0;
    virtual void sendTrackingToken(const std::string& token) = 0;
    virtual void sendTrackingDeeplink(const std::string& deeplink) = 0;
    // Each answers {"success": bool, "message": text}.
    virtual std::string registerUIConfigurationFile(const std::string& filename) = 0;
    virtual std::string registerUIConfiguration(const std::string& json) = 0;
    virtual std::string registerWebUIEventHandlerClass(const std::string& className) = 0;
};
using MessageSink =
    std::function<void(const std::string& object, const std::string& operation, const std::string& text)>;
void SetMessageSink(MessageSink sink);
// Delivers a message on a later frame of the main thread; dropped without a sink.
void SendMessage(const std::string& object, const std::string& operation, const std::string& text);

// ---- video ---------------------------------------------------------------------------------------
// One decoded picture: RGBA8, row 0 at the top.
struct VideoFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes one encoded video held in memory, a picture at a time, on the main thread.
class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    // Reads the video's headers; false for bytes that are no video this device can play.
    virtual bool Open(std::vector<uint8_t> bytes) = 0;
    // The video's own pictures per second (0 before a successful Open).
    virtual double FrameRate() const = 0;
    // The next picture into `frame`; false once the video has ended or its data breaks off.
    virtual bool NextFrame(VideoFrame& frame) = 0;
};

class Video {
public:
    virtual ~Video() = default;
    virtual std::unique_ptr<VideoDecoder> NewDecoder() = 0;
};

// ---- the services in use -----------------------------------------------------------------------------
struct Services {
    std::unique_ptr<Adverts> adverts;
    std::unique_ptr<Attribution> attribution;
    std::unique_ptr<LocalNotifications> notifications;
    std::unique_ptr<WebView> webView;
    std::unique_ptr<Activity> activity;
    std::unique_ptr<ShareSheet> share;
    std::unique_ptr<PromotionBridge> promotion;
    std::unique_ptr<Video> video;
};
// The installed services; each is null until `Install` gives it.
Services& Get();
void Install(Services services);

// What the device's services may ask of the game: to show a panel (its `done` gets the
// player's answer) and to pass a message to a named object on a later frame.
struct Host {
    std::function<void(Panel)> present;
    MessageSink send;
};
// The game's presenter and message sink, for the services the program's main makes.
Host GameHost();

// ---- the application's folders -------------------------------------------------------------------------
// Its writable data (the shared photo, copied web pages) and its read-only built-in files
// (the web pages); the shell sets them at start.
struct Folders {
    std::filesystem::path data;
    std::filesystem::path builtin;
};
Folders& AppFolders();

}  // namespace device
