#pragma once
// Photos of the town and of the decorated rooms, shared through the sharing library.
//
// `UIScreenShot` is the town photo screen "UI_ScreenShot", opened by the lobby's camera
// button on the common layer. `ScreenShot` is the same photo as a component inside the
// room-decoration screen, which forwards its clicks here. Both take the finished screen
// image with their buttons hidden, crop it to a centred square unless in wide mode, save it
// as "velmor_share.png" through the application's activity and hand the saved file to their
// `FenwaShare`. Sharing a town photo earns the server's one-time reward.
//
// `ScreenCapture` is a development component: it renders one camera into a PNG of a set
// size when the system-request key is released.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "game/ui/ui_base.h"

namespace engine {
class Camera;
}
namespace Velmor::Mission {
class TownPhotoSharingRewardStatusPush;
}
namespace OvvoCorp::Fenwa::Share::Framework {
class FenwaShare;
}

// What the photo screens ask of the town and the lobby; filled by the lobby. Empty hooks
// leave that part alone. The town's input switch is the framework's (`UIHooks`).
struct PhotoHooks {
    std::function<void(bool)> setTownTouch;  // WorldInputControl.isTouchEnabled
    // Stores the changed push again in the push cache, telling its observers.
    std::function<void(const Velmor::Mission::TownPhotoSharingRewardStatusPush&)> storeSharingStatus;
    // Leaves the room-decoration screen's camera mode; false when no such screen is open.
    std::function<bool()> leaveRoomCamera;
    static PhotoHooks& Get();
};

namespace photo {
inline constexpr const char* kFileName = "velmor_share.png";  // holds JPEG, as the share targets expect
// The application's writable data folder followed by "/velmor_share.png".
std::string PhotoPath();
// The picture of the framed mode: the centred square as high as the screen image.
engine::Image FramedSquare(const engine::Image& screen);
// The photo's bytes: the whole image in wide mode, else the framed square; JPEG.
std::vector<uint8_t> Encode(const engine::Image& screen, bool wide);
// Hides the buttons, takes and saves the photo, shows the buttons again, then calls
// `done` with the path handed on and whether the photo was saved.
engine::Routine Capture(engine::Ref<engine::Node> root, std::vector<std::string> buttons, std::string path, bool wide,
                        bool room, std::function<void(const std::string&, bool)> done);
// The Android send intent's form on this device: subject, title, text and the file.
struct SendIntent {
    std::string className = "android.content.Intent";
    std::string action = "ACTION_SEND";
    std::string type = "image/*";
    std::vector<std::pair<std::string, std::string>> extras;
};
void ShareAndroid(const std::string& filePath);
}  // namespace photo

// Set-up shared by both photo components: "Dimmer" and the sharing component.
class PhotoBase {
public:
    bool isFullScreen() const;
    void set_isFullScreen(bool wide);

protected:
    void SetUpPhoto(engine::Node* root, std::function<void(bool)> onCompletedShare);
    // Places the dimmer's halves at the edges of the square the photo keeps.
    void FitDimmer() const;
    void DestroyShare();
    bool ShareAvailable() const;
    // Starts the share of a saved photo; false when the kit refused it.
    bool StartShare(const std::string& path);
    // The wide-mode and camera buttons of both components (`host` is the component itself);
    // false for any other button. While the photo is taken the camera, wide-mode and
    // `closeButton` buttons hide; a photo not saved or not shared ends as a failed share.
    bool OnPhotoButton(engine::Component& host, const std::string& name, const char* closeButton, bool room);

    engine::Ref<engine::Node> _dimmer;
    std::function<void(bool)> _onCompletedShare;
    engine::Ref<OvvoCorp::Fenwa::Share::Framework::FenwaShare> fenwaShare;
    bool _capturing = false;
};

class UIScreenShot : public UIBaseOf<UIScreenShot>, public PhotoBase {
public:
    static void Describe(engine::Type<UIScreenShot>& type) { type.Base<UIBase>(); }
    // Opens the screen on the common layer (the lobby's camera button).
    static void Open();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int slot) override;

    void OnCompletedShare(bool success);
    void ShareAndroid(const std::string& filePath) { photo::ShareAndroid(filePath); }

private:
    bool _hidMainUI = false;
};

class ScreenShot : public engine::Component, public PhotoBase {
public:
    static void Describe(engine::Type<ScreenShot>& type) { (void)type; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // The room-decoration screen forwards here the clicks it does not handle itself.
    void OnClicked(engine::Node* obj);
    void OnCompletedShare(bool success);
    void ShareAndroid(const std::string& filePath) { photo::ShareAndroid(filePath); }
    void SetComplete(std::function<void()> action) { complete = std::move(action); }
    void OnComplete() {
        if (complete) complete();
    }

private:
    std::function<void()> complete;
};

class ScreenCapture : public engine::Component {
public:
    static void Describe(engine::Type<ScreenCapture>& type);

    void Start() override;
    void Update() override;
    engine::Routine TakeScreenShot();
    // The file of a development capture taken at `localTime`.
    static std::string FileName(int width, int height, const std::string& localTime);

    engine::Ref<engine::Camera> _camera;
    engine::Vec3 _cameraPos{0, 0, 0};
    engine::Vec3 _destPos{0, 0, 0};
    engine::Vec4 _rectPixel{0, 0, 0, 0};
    int _resX = 0, _resY = 0, _resWidth = 0, _resHeight = 0;
};
