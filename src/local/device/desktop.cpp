// The desktop forms of the phone's services.
#include <algorithm>
#include <fstream>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "local/device/device.h"

namespace device {
namespace {

std::function<void(Panel)>& Presenter() {
    static std::function<void(Panel)> presenter;
    return presenter;
}

void Record(std::string call) { DesktopState().calls.push_back(std::move(call)); }

class DesktopAd : public RewardedAd {
public:
    void Load(const std::string& adUnitId, AdEvents events) override {
        _events = std::make_shared<AdEvents>(std::move(events));
        Record("advert:load " + adUnitId);
        bool fails = DesktopState().advertLoadFailures > 0;
        if (fails) --DesktopState().advertLoadFailures;
        std::weak_ptr<AdEvents> weak = _events;
        Finish(weak, fails, std::max(1, DesktopState().advertLoadFrames));
        _loaded = !fails;
    }
    void Show() override {
        auto events = _events;
        if (!events) return;
        Record("advert:show");
        if (DesktopState().advertShowFails || !_loaded) {
            if (events->failedToShow) events->failedToShow("not ready");
            return;
        }
        _loaded = false;
        if (events->opening) events->opening();
        std::weak_ptr<AdEvents> weak = events;
        Present({"advert", "text_ad_desktop_title", "text_ad_desktop_body", [weak](bool watched) {
                     auto e = weak.lock();
                     if (!e) return;
                     if (watched && e->earned) e->earned("gift", 1);
                     if (e->closed) e->closed();
                 }});
    }
    std::string AdapterName() const override { return _loaded ? "DesktopAdapter" : ""; }

private:
    // The answer of a load, `frames` frames later.
    static void Finish(std::weak_ptr<AdEvents> weak, bool fails, int frames) {
        engine::Engine::Post([weak, fails, frames] {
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
    bool _loaded = false;
};

class DesktopAdverts : public Adverts {
public:
    void Initialize(std::function<void()> done) override {
        Record("advert:initialize");
        engine::Engine::Post(std::move(done));
    }
    std::unique_ptr<RewardedAd> NewRewardedAd() override { return std::make_unique<DesktopAd>(); }
};

class DesktopAttribution : public Attribution {
public:
    void Start(const std::string& appToken, bool sandbox) override {
        Record("attribution:start " + appToken + (sandbox ? " sandbox" : ""));
    }
    void TrackEvent(const std::string& eventToken) override { Record("attribution:event " + eventToken); }
    void TrackRevenue(const std::string& eventToken, double amount, const std::string& currency) override {
        Record("attribution:revenue " + eventToken + " " + std::to_string(amount) + " " + currency);
    }
};

class DesktopNotifications : public LocalNotifications {
public:
    void CreateChannel(const std::string& id, const std::string& name) override {
        Record("notification:channel " + id + " " + name);
    }
    void Schedule(int32_t id, const std::string& title, const std::string& text, int64_t fireInSeconds) override {
        (void)title;
        (void)text;
        Record("notification:schedule " + std::to_string(id) + " " + std::to_string(fireInSeconds));
    }
    bool IsScheduled(int32_t id) const override { return DesktopState().notifications.contains(id); }
    void Send(int32_t id, const std::string& channel, const Notification& notification) override {
        Record("notification:send " + std::to_string(id) + " " + channel + " " + notification.text);
        DesktopState().notifications[id] = notification;
    }
    void Replace(int32_t id, const Notification& notification) override {
        Record("notification:replace " + std::to_string(id) + " " + notification.text);
        DesktopState().notifications[id] = notification;
    }
    void Cancel(int32_t id) override {
        Record("notification:cancel " + std::to_string(id));
        DesktopState().notifications.erase(id);
    }
    void CancelAll() override {
        Record("notification:cancelall");
        DesktopState().notifications.clear();
    }
};

class DesktopWebView : public WebView {
public:
    void Open(const std::string& url, std::function<void()> closed) override {
        Record("web:open " + url);
        Present({"web", url, "", [closed](bool) {
                     if (closed) closed();
                 }});
    }
    void Close() override { Record("web:close"); }
};

class DesktopActivity : public Activity {
public:
    std::string SaveFile(const std::string& fileName, const std::vector<uint8_t>& bytes) override {
        // Only a plain file name: nothing may leave the pictures folder.
        if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
            return {};
        std::filesystem::path dir = DesktopState().dataDir / "Pictures";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::filesystem::path file = dir / fileName;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return {};
        Record("activity:save " + file.string());
        return file.string();
    }
    void MediaScanning(const std::string& path) override { Record("activity:scan " + path); }
    std::string GetURLString() override { return DesktopState().launchLink; }
    void OpenURL(const std::string& url) override {
        Record("activity:open " + url);
        DesktopState().opened.push_back(url);
    }
};

class DesktopShare : public ShareSheet {
public:
    bool Share(const std::string& filePath, const std::string& subject, const std::string& text) override {
        (void)subject;
        (void)text;
        bool exists = std::filesystem::exists(filePath);
        Record("share:" + std::string(exists ? "file " : "missing ") + filePath);
        return exists;
    }
};

}  // namespace

void SetPanelPresenter(std::function<void(Panel)> presenter) { Presenter() = std::move(presenter); }

void Present(Panel panel) {
    if (Presenter()) return Presenter()(std::move(panel));
    if (panel.done) panel.done(false);
}

Desktop& DesktopState() {
    static Desktop state;
    return state;
}

void SetDataDir(const std::filesystem::path& dir) { DesktopState().dataDir = dir; }

Services& Get() {
    static Services services{std::make_unique<DesktopAdverts>(),       std::make_unique<DesktopAttribution>(),
                             std::make_unique<DesktopNotifications>(), std::make_unique<DesktopWebView>(),
                             std::make_unique<DesktopActivity>(),      std::make_unique<DesktopShare>()};
    return services;
}

}  // namespace device
