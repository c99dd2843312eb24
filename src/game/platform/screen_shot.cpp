// The town photo screen, the room photo component and the development capture.
#include "game/platform/screen_shot.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "content/Mission.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/net/network_manager.h"
#include "game/platform/app_identity.h"
#include "game/platform/device.h"
#include "game/platform/sharing_library.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Takes the player's photo of the town or a room, saves it and hands it to the share kit, and
// separately writes development pictures from a camera. UIScreenShot and ScreenShot both go
// through PhotoBase: SetUpPhoto makes the share object, OnPhotoButton starts photo::Capture, and
// the saved path goes to StartShare. The outcome comes back through one completion callback,
// whether the capture, the start of the share or the share itself ended it. SetUpPhoto must run
// before the buttons are used, and DestroyShare ends the share object's life. ScreenCapture shares
// none of this state and works alone from a key press.
MABREL_COMPONENT(UIScreenShot)
MABREL_COMPONENT(ScreenShot)
MABREL_COMPONENT(ScreenCapture)

using OvvoCorp::Fenwa::Share::Framework::FenwaShare;
namespace Sharing = OvvoCorp::Fenwa::Sharing;

// One set of hooks for the process, made on the first call. An empty hook is allowed: the callers
// here test each one before calling it.
PhotoHooks& PhotoHooks::Get() {
    static PhotoHooks hooks;
    return hooks;
}

namespace {

constexpr int kHiddenFrames = 3;       // frame ends with the buttons gone before the picture
constexpr int kCaptureFrames = 4;      // frames to wait for the drawn picture
constexpr float kCaptureDepth = -500;  // the development camera's z

void PlayEffSound(const std::string& name) { Sound::Play(name); }

// The share's outcome: a message box, its one OK and no close button.
void ShowMessage(const std::string& key) {
    // Without a popup manager the message is dropped silently.
    if (auto* popups = MessagePopupManager::instance()) popups->MessageBox(YUUtils::GetText(key));
}

// Names that are not found under the root are skipped, so a layout may lack one of the buttons. A
// null root does nothing, which Capture relies on when its node is destroyed while it waits.
void SetButtons(engine::Node* root, const std::vector<std::string>& buttons, bool visible) {
    if (!root) return;
    for (const auto& name : buttons)
        if (engine::Node* button = root->FindDeep(name)) button->SetActive(visible);
}

// Asks for the frame to be drawn even on a virtual clock (the playtest draws on request).
void RequestDraw() {
    if (auto* app = engine::Application::Current()) app->RequestDraw();
}

// The result of a finished share, logged the kit's way.
bool Succeeded(const Sharing::TResultPtr& result) {
    // Stays false when the result is null or when asking it throws, so both count as a failed
    // share.
    bool ok = false;
    try {
        ok = result && result->Succeeded();
    } catch (const std::exception& e) {
        engine::Log::Error("{}", e.what());
    }
    if (!ok && result) {
        engine::Log::Info("TResultException. code(x8):{}, ShareErrorMessage:{}", Sharing::Hex8(result->Code()),
                          Sharing::TResultException(result).what());
        engine::Log::Info("TResultException. TResultCode:{}", Sharing::TResultCodeName(result->Code()));
    }
    return ok;
}

}  // namespace

// ---- the photo -----------------------------------------------------------------------------------------

namespace photo {

std::string PhotoPath() { return (device::AppFolders().data / "velmor_share.png").string(); }

// Cuts the centred square that the dimmer halves leave open. A 1920x1080 screen gives x = (1920 -
// 1080) / 2 = 420 and a 1080x1080 picture.
engine::Image FramedSquare(const engine::Image& screen) {
    int side = screen.height;
    return screen.Crop((screen.width - screen.height) / 2, 0, side, side);
}

std::vector<uint8_t> Encode(const engine::Image& screen, bool wide) {
    // No picture gives no bytes; Capture turns an empty result into a failed photo.
    if (screen.Empty()) return {};
    return wide ? screen.EncodeJpg() : FramedSquare(screen).EncodeJpg();
}

// Hides the buttons, waits until they are gone from the screen, takes and saves the picture, then
// shows the buttons again and reports. The arguments are taken by value because the routine keeps
// running after its caller has returned, and the root is a Ref because the node may be destroyed
// in between. The callback gets the path and whether the photo was saved.
engine::Routine Capture(engine::Ref<engine::Node> root, std::vector<std::string> buttons, std::string path, bool wide,
                        bool room, std::function<void(const std::string&, bool)> done) {
    SetButtons(root.Get(), buttons, false);
    for (int i = 0; i < kHiddenFrames; ++i) {
        RequestDraw();
        co_await engine::EndOfFrame();
    }
    // Replaced only after a successful save; on a failure the callback gets the requested path
    // together with false.
    std::string handed = path;
    bool saved = false;
    try {
        auto& activity = device::Get().activity;
        if (!activity) throw std::runtime_error("no activity");
        activity->MediaScanning(path);
        // Shared with the renderer's callback, which may run after this routine has stopped
        // waiting; the shared pointers keep both targets alive until then.
        auto image = std::make_shared<engine::Image>();
        auto taken = std::make_shared<bool>(false);
        engine::Renderer::CaptureAtEndOfFrame([image, taken](const engine::Image& frame) {
            *image = frame;
            *taken = true;
        });
        // Leaves as soon as the picture has arrived. If it has not come after the last frame, the
        // image is still empty and the next test raises the error.
        for (int i = 0; i < kCaptureFrames && !*taken; ++i) {
            RequestDraw();
            co_await engine::NextFrame();
        }
        if (image->Empty()) throw std::runtime_error("the screen image could not be read");
        std::vector<uint8_t> bytes = Encode(*image, wide);
        if (bytes.empty()) throw std::runtime_error("the photo could not be encoded");
        std::string savedPath = activity->SaveFile(kFileName, bytes);
        // An empty path is how a failed save shows itself here.
        if (savedPath.empty()) throw std::runtime_error("the photo could not be saved");
        handed = savedPath;
        saved = true;
        if (room) engine::Log::Info("save screen shot : {}", handed);
    } catch (const std::exception& e) {
        // Each failure above ends here and goes no further, so the code after it runs in either
        // case. The waiting stands outside the handler because C++ allows no co_await in a catch
        // block.
        engine::Log::Info("******************* Error Message : {}", e.what());
        if (room) engine::Log::Info("save screen shot : {}", handed);
    }
    // Reached after success and failure alike; otherwise a failed photo would leave the screen
    // without its buttons.
    SetButtons(root.Get(), buttons, true);
    for (int i = 0; i < kHiddenFrames; ++i) co_await engine::EndOfFrame();
    if (done) done(handed, saved);
}

void ShareAndroid(const std::string& filePath) {
    SendIntent intent;
    // The order matters: the call to the share sheet reads the subject at index 0 and the text at
    // index 2.
    intent.extras = {
        {"EXTRA_SUBJECT", app_identity::kProductName}, {"EXTRA_TITLE", "자랑하기"}, {"EXTRA_TEXT", "내마을이야"}};
    bool exists = std::filesystem::exists(filePath);
    engine::Log::Info("File exist : {}", exists);
    // Appended last so that the indices of the first three extras hold. Without the file the text
    // is still shared, with an empty path.
    if (exists) intent.extras.emplace_back("EXTRA_STREAM", "file://" + filePath);
    // "startActivity" of the current activity, without a chooser: the device's share sheet.
    if (auto& sheet = device::Get().share)
        sheet->Share(exists ? filePath : std::string(), intent.extras[0].second, intent.extras[2].second);
}

}  // namespace photo

// ---- shared set-up -------------------------------------------------------------------------------------

bool PhotoBase::isFullScreen() const { return _dimmer && !_dimmer->ActiveSelf(); }

// The dimmer's active flag is the only record of the mode: hidden means wide. Without a dimmer
// this does nothing and the mode reads as not wide.
void PhotoBase::set_isFullScreen(bool wide) {
    if (_dimmer) _dimmer->SetActive(!wide);
}

void PhotoBase::FitDimmer() const {
    engine::Node* dimmer = _dimmer.Get();
    const engine::UIRoot* ui = engine::UIRoot::Find(dimmer);
    if (!dimmer || !ui) return;
    // The photo keeps a square as high as the screen: the two halves leave exactly that open,
    // however wide the screen is against its height.
    const float half = ui->ActiveHeight() / 2;
    for (auto [name, side] : {std::pair{"Dimmer_Left", -1.0f}, std::pair{"Dimmer_Right", 1.0f}}) {
        engine::Node* part = dimmer->FindDeep(name);
        auto* widget = part ? part->GetComponent<engine::UIWidget>() : nullptr;
        if (!widget) continue;
        engine::Vec3 at = part->LocalPosition();
        // Puts the inner edge of each half at the square's edge, for a widget centred on its
        // position. With an active height of 720 and a widget 400 wide, the centre lies at 360 +
        // 200 = 560, left or right, and the inner edge at 360. Height and depth stay as laid out.
        part->SetLocalPosition({side * (half + widget->Width() / 2), at.y, at.z});
    }
}

// The callback is kept in two places: the member reports a photo or share that never started, and
// the listener on the share event reports the result of one that did.
void PhotoBase::SetUpPhoto(engine::Node* root, std::function<void(bool)> onCompletedShare) {
    _dimmer = engine::Ref<engine::Node>(root->FindDeep("Dimmer"));
    FitDimmer();
    _onCompletedShare = onCompletedShare;
    // The share object is made once; leaving here keeps a second call from adding another listener
    // and reporting a share twice.
    if (fenwaShare) return;
    auto* share = root->AddChild("FenwaShare")->AddComponent<FenwaShare>();
    fenwaShare = engine::Ref<FenwaShare>(share);
    share->Setup(app_identity::kAppCode, Sharing::Phase::Release);
    // Captures a copy of the callback and not this object, so the listener does not depend on the
    // PhotoBase. The callbacks given by both components check their own Ref before use.
    share->shareEvent().Add([onCompletedShare](const Sharing::Text&, Sharing::TResultPtr result) {
        if (onCompletedShare) onCompletedShare(Succeeded(result));
    });
}

// Destroys the whole child node made by SetUpPhoto. With the Ref cleared, ShareAvailable and
// StartShare answer false from then on.
void PhotoBase::DestroyShare() {
    if (fenwaShare) engine::Engine::Destroy(fenwaShare->GetNode());
    fenwaShare = {};
}

bool PhotoBase::ShareAvailable() const { return fenwaShare && fenwaShare->IsAvailable(); }

bool PhotoBase::StartShare(const std::string& path) {
    return fenwaShare && fenwaShare->StartShare(std::nullopt, std::nullopt, path);
}

// Returns whether the name was one of the two photo buttons, not whether a photo was taken. The
// close button's name is passed in because the two layouts name it differently, and it has to be
// hidden for the picture too.
bool PhotoBase::OnPhotoButton(engine::Component& host, const std::string& name, const char* closeButton, bool room) {
    if (name == "Button_WideMode") {
        PlayEffSound("sfx_003-01");
        set_isFullScreen(!isFullScreen());
        return true;
    }
    if (name != "Button_Camera") return false;
    // A press during a running capture is swallowed but still counts as handled.
    if (_capturing) return true;
    PlayEffSound("sfx_picture_01");
    _capturing = true;
    // The routine ends several frames later, when the screen may be closed. Both callers pass
    // themselves as host, so this Ref also tells whether the captured this is still valid.
    engine::Ref<engine::Component> alive(&host);
    host.StartRoutine(photo::Capture(engine::Ref<engine::Node>(host.GetNode()),
                                     {closeButton, "Button_Camera", "Button_WideMode"}, photo::PhotoPath(),
                                     isFullScreen(), room, [this, alive](const std::string& path, bool saved) {
                                         // Must come before any member is touched; a destroyed
                                         // host neither shares nor reports.
                                         if (!alive) return;
                                         _capturing = false;
                                         // A photo that was not taken is not shared: no older file goes out.
                                         if ((!saved || !StartShare(path)) && _onCompletedShare)
                                             _onCompletedShare(false);
                                     }));
    return true;
}

// ---- the town photo screen -----------------------------------------------------------------------------

void UIScreenShot::Open() {
    if (instance) return;
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_ScreenShot", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true);
}

void UIScreenShot::Awake() {
    UIBaseOf<UIScreenShot>::Awake();
    engine::Ref<UIScreenShot> self(this);
    // The share may finish after the screen is gone, so the callback holds a Ref and not a bare
    // pointer.
    SetUpPhoto(GetNode(), [self](bool success) {
        if (self) self->OnCompletedShare(success);
    });
}

void UIScreenShot::Start() {
    UIBase::Start();
    // Depends on Awake having made the share object. Leaving here keeps _hidMainUI false, which
    // tells OnDestroy there is nothing to restore.
    if (!ShareAvailable()) {
        OnCloseUINow();
        return;
    }
    UIManager::instance()->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide);
    _hidMainUI = true;
    auto& hooks = PhotoHooks::Get();
    if (const auto& townInput = UIHooks::Get().setTownInputEnabled) townInput(true);
    if (hooks.setTownTouch) hooks.setTownTouch(false);
}

void UIScreenShot::OnDestroy() {
    DestroyShare();
    // A screen that closed at once (no sharing) hid nothing.
    if (_hidMainUI && UIManager::Exists())
        UIManager::instance()->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow);
    if (auto& touch = PhotoHooks::Get().setTownTouch; touch && _hidMainUI) touch(true);
    UIBaseOf<UIScreenShot>::OnDestroy();
}

void UIScreenShot::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else {
        OnPhotoButton(*this, name, "Button_Close", false);
    }
}

// A failure only shows its message. A success asks the server for the reward, and the player sees
// a message once the reply arrives; without a network manager none is shown.
void UIScreenShot::OnCompletedShare(bool success) {
    if (!success) return ShowMessage("text_sns_share_photo_02");
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    // The reply handler captures nothing, so it may run after this screen has been destroyed.
    net->Request<Velmor::Mission::GetTownPhotoSharingRewardRes>(
        Velmor::Mission::GetTownPhotoSharingRewardReq(), [](const Velmor::Mission::GetTownPhotoSharingRewardRes& res) {
            if (res.isalreadyrewarded()) return ShowMessage("text_sns_share_photo_03");
            ShowMessage("text_sns_share_photo_01");
            auto push = PushCache::Get<Velmor::Mission::TownPhotoSharingRewardStatusPush>();
            if (!push) return;
            // Marks the cached status as no longer there once the reward is granted. The hook
            // stores it when one is installed; otherwise it goes back into the push cache.
            push->set_isexist(false);
            if (auto& store = PhotoHooks::Get().storeSharingStatus)
                store(*push);
            else
                PushCache::Set(push);
        });
}

// ---- the room photo component ----------------------------------------------------------------------------

void ScreenShot::Awake() {
    engine::Ref<ScreenShot> self(this);
    SetUpPhoto(GetNode(), [self](bool success) {
        if (self) self->OnCompletedShare(success);
    });
}

void ScreenShot::OnEnable() {
    if (ShareAvailable()) return;
    auto& leave = PhotoHooks::Get().leaveRoomCamera;
    // A true answer from the hook ends the method before the main UI is touched; an empty hook or
    // a false answer goes on to hide it.
    if (leave && leave()) return;
    if (UIManager::Exists()) UIManager::instance()->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide);
}

void ScreenShot::OnDestroy() {
    DestroyShare();
    if (UIManager::Exists()) UIManager::instance()->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow);
}

void ScreenShot::OnClicked(engine::Node* obj) {
    const std::string& name = obj->Name();
    if (name == "Button_Complete") {
        OnComplete();
    } else {
        OnPhotoButton(*this, name, "Button_Close_ScreenShot", true);
    }
}

// The room photo asks the server for no reward; its success text is the one the town screen shows
// for a share already rewarded.
void ScreenShot::OnCompletedShare(bool success) {
    ShowMessage(success ? "text_sns_share_photo_03" : "text_sns_share_photo_02");
}

// ---- the development capture ---------------------------------------------------------------------------------

void ScreenCapture::Describe(engine::Type<ScreenCapture>& type) {
    type.Field("camera", &ScreenCapture::_camera)
        .Field("resX", &ScreenCapture::_resX)
        .Field("resY", &ScreenCapture::_resY)
        .Field("resWidth", &ScreenCapture::_resWidth)
        .Field("resHeight", &ScreenCapture::_resHeight);
}

// The path is relative to the working directory: 1280, 720 and a stamp S give
// screenshots/screen_1280x720_S.png. The stamp counts whole seconds, so a second capture of the
// same size within one second replaces the first.
std::string ScreenCapture::FileName(int width, int height, const std::string& localTime) {
    return engine::Format("screenshots/screen_{0}x{1}_{2}.png", width, height, localTime);
}

void ScreenCapture::Start() {
    // Read once here; TakeScreenShot puts the camera back at this position after each capture.
    if (_camera) _cameraPos = _camera->GetNode()->Position();
    _destPos = engine::Vec3(static_cast<float>(_resX), static_cast<float>(_resY), kCaptureDepth);
    _rectPixel = engine::Vec4(0, 0, static_cast<float>(_resWidth), static_cast<float>(_resHeight));
    // Takes the error in place of an exception; a folder that could not be made shows up later as
    // a capture that was not written.
    std::error_code ec;
    if (!std::filesystem::exists("screenshots/")) std::filesystem::create_directories("screenshots/", ec);
}

void ScreenCapture::Update() {
    if (engine::Input::GetKeyUp(engine::Key::SysReq)) StartRoutine("TakeScreenShot", TakeScreenShot());
}

// Moves the camera to the capture position, draws it once into a texture of its own and restores
// it before the next wait, so no frame in between sees the moved camera.
engine::Routine ScreenCapture::TakeScreenShot() {
    co_await engine::EndOfFrame();
    // Without a camera or a positive size nothing is drawn, written or logged.
    if (!_camera || _resWidth <= 0 || _resHeight <= 0) co_return;
    engine::Node* node = _camera->GetNode();
    node->SetPosition(_destPos);
    auto target = engine::RenderTexture::Create(_resWidth, _resHeight);
    _camera->SetTarget(target);
    engine::Renderer::RenderCamera(*_camera);
    engine::Image picture = target->ReadPixels().Crop(static_cast<int>(_rectPixel.x), static_cast<int>(_rectPixel.y),
                                                      static_cast<int>(_rectPixel.z), static_cast<int>(_rectPixel.w));
    // The capture is an RGB picture: what the camera cleared to transparent comes out opaque.
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    node->SetPosition(_cameraPos);
    // The camera lets go of the texture before the last local handle to it is dropped.
    _camera->SetTarget(nullptr);
    target.reset();
    std::vector<uint8_t> png = picture.EncodePng();
    co_await engine::NextFrame();
    engine::Log::Info("{}", device::AppFolders().data.string());
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 19 characters and the terminator, so it fits.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);  // yyyy-MM-dd_HH-mm-ss
    std::string file = FileName(_resWidth, _resHeight, stamp);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A stream that failed to open ignores the write and stays failed, so this one test covers
    // both the open and the write.
    if (png.empty() || !out) engine::Log::Error("development capture not written: {}", file);
}
