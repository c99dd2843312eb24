// The sharing library over the stand-in library, and the town photo screen from its camera
// button to the server's one-time reward.
#include <fstream>
#include <tuple>

#include "content/Mission.pb.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/widget.h"
#include "game/core/push_cache.h"
#include "game/platform/platform_manager.h"
#include "game/platform/screen_shot.h"
#include "game/platform/sharing_library.h"
#include "game_ui/sound_log.h"
#include "platform_fixture.h"

namespace {

using platform_test::PlatformTest;
namespace Sharing = OvvoCorp::Fenwa::Sharing;
using app_test::kHeight;
using app_test::kWidth;
using OvvoCorp::Fenwa::Share::Framework::FenwaShare;
using Sharing::SharingPINVOKE;
using Sharing::TResultCode;

class PhotoShareTest : public PlatformTest {
protected:
    void SetUp() override {
        // The base set-up goes first because Configure builds its path from the inherited dir. The
        // empty object then starts each test without a forced result.
        PlatformTest::SetUp();
        Configure(Orvane::Json::object());
    }
    // The stand-in's share settings ({"result", "initialize", "dispatch"}).
    void Configure(Orvane::Json share) {
        // The settings object is built anew on each call, so a key left out is absent, not kept
        // from the call before. Configure with an empty object therefore ends an earlier forced
        // failure.
        Orvane::Json settings = Orvane::Json::object();
        settings["share"] = std::move(share);
        PlatformManager::ConfigureKit({(dir / "kit").string(), settings});
    }
    // The component belongs to its node in the active scene, so the caller gets a plain pointer
    // and must not delete it. Setup's outcome is not checked here; tests ask IsAvailable().
    FenwaShare* NewShare() {
        auto* node = engine::Scenes::Active()->CreateRoot("FenwaShare");
        auto* share = node->AddComponent<FenwaShare>();
        share->Setup("QZMVTA", Sharing::Phase::Release);
        return share;
    }
    std::string PictureFile() const {
        return (local::DesktopState().dataDir / "Pictures" / "velmor_share.png").string();
    }
    // Returns null when the screen has already closed itself within the three frames, so a test
    // should check the result before using it.
    UIScreenShot* OpenPhoto() {
        UIScreenShot::Open();
        Frames(3);
        return UIScreenShot::instance;
    }
    std::string Text(const char* key) { return YUUtils::GetText(key); }
    // The message that ends a share: the capture, the sheet and the reward take a while.
    std::string ShareMessage() {
        // Any top message ends the wait, so an earlier one must be confirmed first; otherwise its
        // text would be returned at once.
        RunUntil([&] { return TopMessage() != nullptr; });
        return TopMessageText();
    }
    static bool SmallPicture(const std::string& file) {
        engine::Image image;
        image.width = image.height = 2;
        // 2 x 2 pixels of 4 bytes make 16, all 255: an opaque white picture, enough to be a
        // readable file.
        image.rgba.assign(16, 255);
        return image.SavePng(file);
    }
};

TEST_F(PhotoShareTest, CodesLogInHexAndByName) {
    EXPECT_EQ(Sharing::Hex8(static_cast<uint32_t>(TResultCode::E_InterfaceNotAvailable)), "800003e8");
    EXPECT_EQ(Sharing::TResultCodeName(0x800003E8), "E_InterfaceNotAvailable");
    // A code without a name falls back to its decimal digits, here 2147488308, not to hex.
    EXPECT_EQ(Sharing::TResultCodeName(0x80001234), std::to_string(0x80001234u));
    Sharing::TResult failed(0x80000002), same(0x80000002);
    EXPECT_FALSE(failed.Succeeded());
    EXPECT_FALSE(failed == same);  // equal only to itself
    EXPECT_TRUE(failed == failed);
    EXPECT_TRUE(Sharing::TResult(0).Succeeded());
}

TEST_F(PhotoShareTest, WrappersReleaseEachReferenceOnceAndRefuseAfterDisposal) {
    // The count is taken before the inner scope and compared after it, when every wrapper in that
    // scope has been destroyed. A missed release would leave it higher, a double release lower.
    int before = SharingPINVOKE::Desktop_liveObjects();
    {
        Sharing::ShareComponent component;
        component.Initialize(std::string("QZMVTA"), Sharing::Phase::Release);
        auto service = Sharing::ShareComponent::ToService(&component);
        auto event = Sharing::OSService::ToEvent(service.get());
        auto again = Sharing::OSService::ToEvent(service.get());
        EXPECT_EQ(event->CPtr(), again->CPtr());  // one event source: its pointer keys the callback
        EXPECT_GT(SharingPINVOKE::Desktop_liveObjects(), before);
        // The second Dispose must do nothing. Event wrappers made from this service are still
        // alive, so an extra release would upset the count checked at the end.
        service->Dispose();
        service->Dispose();
        EXPECT_TRUE(service->IsDisposed());
        // A disposed or null wrapper is refused with KitException, a different type from the
        // TResultException that carries the library's own codes.
        EXPECT_THROW(Sharing::OSService::ToDispatcher(service.get()), Orvane::KitException);
        EXPECT_THROW(Sharing::OSService::ToEvent(nullptr), Orvane::KitException);
        // A second initialisation is the library's failure, raised with its code.
        try {
            component.Initialize(std::string("QZMVTA"), Sharing::Phase::Release);
            // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Sharing::TResultException& e) {
            EXPECT_EQ(e.Code(), static_cast<uint32_t>(TResultCode::E_AlreadyInitialized));
        }
        // An interface the object lacks.
        Sharing::OSRequest request;
        void* out = nullptr;
        try {
            request.QueryInterface(SharingPINVOKE::IID_OSService_get(), out);
            ADD_FAILURE() << "no error";
        } catch (const Sharing::TResultException& e) {
            EXPECT_EQ(e.Code(), static_cast<uint32_t>(TResultCode::E_NoInterface));
        }
        // A missing text is refused as a KitException, so it too never becomes a library result
        // code.
        EXPECT_THROW(request.SetText(std::nullopt), Orvane::KitException);
    }
    // Also shows that the calls that threw left no reference behind.
    EXPECT_EQ(SharingPINVOKE::Desktop_liveObjects(), before);
}

TEST_F(PhotoShareTest, FinishedCallbacksReachTheirSourceOnlyWhileSet) {
    Sharing::ShareComponent component;
    auto service = Sharing::ShareComponent::ToService(&component);
    auto event = Sharing::OSService::ToEvent(service.get());
    std::vector<std::pair<uint32_t, Sharing::Text>> got;
    event->SetIOSEventFinishedCallback(
        [&](Sharing::TResultPtr tr, const Sharing::Text& app) { got.emplace_back(tr->Code(), app); });
    // The callback is static and gets only an integer, so the source's native pointer is the key
    // that leads back to the listener set on it.
    auto key = reinterpret_cast<intptr_t>(event->CPtr());
    // Calling the static function directly plays the library's part. A null application name must
    // arrive as an empty optional, not as an empty string.
    Sharing::OSEvent::IOSEventFinishedCallback(0, nullptr, key);
    Sharing::OSEvent::IOSEventFinishedCallback(0x80000002, "Pictures", key);
    // A listener's error stays on this side.
    event->SetIOSEventFinishedCallback(
        [](Sharing::TResultPtr, const Sharing::Text&) { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(Sharing::OSEvent::IOSEventFinishedCallback(0, nullptr, key));
    event->SetIOSEventFinishedCallback(nullptr);
    // With the listener removed the key leads nowhere and the call is ignored. Together with the
    // throwing listener, which records nothing, that leaves exactly two entries in got.
    Sharing::OSEvent::IOSEventFinishedCallback(0, "late", key);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].second, std::nullopt);
    EXPECT_EQ(got[1], std::make_pair(0x80000002u, Sharing::Text("Pictures")));
    // Taken while this source has no callback, so an equal count after Dispose means the one added
    // next was removed again.
    size_t callbacks = Sharing::OSEvent::CallbackCount();
    event->SetIOSEventFinishedCallback([](Sharing::TResultPtr, const Sharing::Text&) {});
    component.Dispose();  // clears the source's callback too
    EXPECT_EQ(Sharing::OSEvent::CallbackCount(), callbacks);
}

TEST_F(PhotoShareTest, StartShareChecksItsArgumentsAndTheSetUp) {
    auto* share = NewShare();
    ASSERT_TRUE(share->IsAvailable());
    int live = SharingPINVOKE::Desktop_liveObjects();
    // Empty strings count as nothing to share, just like missing values.
    EXPECT_FALSE(share->StartShare(std::string(), std::nullopt, std::string()));
    EXPECT_EQ(SharingPINVOKE::Desktop_liveObjects(), live);                                    // no request was made
    EXPECT_FALSE(share->StartShare(std::nullopt, std::nullopt, (dir / "none.png").string()));  // unreadable

    // The forced code must be in place before NewShare, since Setup is what runs the
    // initialisation. The first share stays as it was.
    Configure({{"initialize", 0x800007D1u}});
    auto* failed = NewShare();
    EXPECT_FALSE(failed->IsAvailable());
    EXPECT_EQ(failed->resultCode(), 0x800007D1u);
    EXPECT_FALSE(failed->StartShare(std::string("hello"), std::nullopt, std::nullopt));
    engine::Engine::Destroy(failed->GetNode());  // disposes only what exists
    Frames(1);
}

TEST_F(PhotoShareTest, AFinishedShareReachesTheListenersThroughThePump) {
    // Set before the share starts, so that the sheet is kept in held and stays open until the test
    // answers it.
    holdPanels = true;
    auto* share = NewShare();
    std::vector<uint32_t> codes;
    share->shareEvent().Add([&](const Sharing::Text&, Sharing::TResultPtr tr) { codes.push_back(tr->Code()); });
    std::string file = (dir / "photo.png").string();
    ASSERT_TRUE(SmallPicture(file));
    ASSERT_TRUE(share->StartShare(std::nullopt, std::nullopt, file));
    EXPECT_FALSE(share->StartShare(std::nullopt, std::nullopt, file));  // one share at a time
    // StartShare only queues the work; the sheet appears once frames have run.
    ASSERT_TRUE(RunUntil([&] { return !held.empty(); }));
    EXPECT_EQ(held[0].kind, "share");
    held[0].done(false);  // the player closed the sheet
    ASSERT_TRUE(RunUntil([&] { return !codes.empty(); }));
    // Comparing the whole vector also proves that the listener was called once, not just that the
    // code is right.
    EXPECT_EQ(codes, std::vector<uint32_t>{static_cast<uint32_t>(TResultCode::E_UserCancel)});
}

TEST_F(PhotoShareTest, AFailingDispatchWaitsForTheNextFrame) {
    auto* share = NewShare();
    int finished = 0;
    share->shareEvent().Add([&](const Sharing::Text&, Sharing::TResultPtr) { ++finished; });
    std::string file = (dir / "photo.png").string();
    ASSERT_TRUE(SmallPicture(file));
    // Set after NewShare, so set-up is unaffected. StartShare still succeeds, because the failure
    // shows only when the queue is dispatched.
    Configure({{"dispatch", 0x80000BBBu}});
    ASSERT_TRUE(share->StartShare(std::nullopt, std::nullopt, file));
    Seconds(0.5f);  // frames go on: the pump does not spin on the failing queue
    EXPECT_EQ(finished, 0);
    Configure(Orvane::Json::object());
    // The waiting event was kept through the failed dispatches and is delivered once they work
    // again.
    ASSERT_TRUE(RunUntil([&] { return finished == 1; }));
}

TEST_F(PhotoShareTest, TheFramedPhotoIsTheCentredSquare) {
    engine::Image screen{1920, 1080, std::vector<uint8_t>(1920 * 1080 * 4, 0)};
    // The square's left edge is (1920 - 1080) / 2 = 420 and its last column 420 + 1079 = 1499.
    // Both edge columns and their outer neighbours get their own red value (163, 164, 219, 220),
    // so a crop shifted by one pixel is caught.
    for (int y : {0, 1079})
        for (int x : {419, 420, 1499, 1500}) screen.rgba[(static_cast<size_t>(y) * 1920 + x) * 4] = x & 0xff;
    engine::Image square = photo::FramedSquare(screen);
    ASSERT_EQ(square.width, 1080);
    ASSERT_EQ(square.height, 1080);
    EXPECT_EQ(square.PixelBytes(0, 0)[0], 420 & 0xff);
    EXPECT_EQ(square.PixelBytes(1079, 1079)[0], 1499 & 0xff);
    // The true flag keeps the full width; false crops to the square.
    auto wide = engine::Image::Decode(photo::Encode(screen, true));
    EXPECT_EQ(wide.width, 1920);
    auto framed = photo::Encode(screen, false);
    ASSERT_GE(framed.size(), 2u);
    EXPECT_EQ(framed[0], 0xFF);  // JPEG, whatever the file's name says
    EXPECT_EQ(framed[1], 0xD8);
}

TEST_F(PhotoShareTest, TheDimmerLeavesOpenTheSquareThePhotoKeeps) {
    // The square is as high as the screen: 640 UI pixels on the design's shape, 852 on 4:3.
    for (auto [width, height, side] : {std::tuple{kWidth, kHeight, 640.0f}, std::tuple{1024, 768, 852.0f}}) {
        SCOPED_TRACE(width);
        // The size is set before the screen opens, so the dimmers are laid out for it.
        engine::Renderer::SetScreenSize(width, height);
        auto* screen = OpenPhoto();
        ASSERT_NE(screen, nullptr);
        // Gives the edge of a dimmer that faces the middle, with x counted from the screen's
        // centre. A left part at -400 and 160 wide ends at -320, which is half of a 640 square.
        auto inner = [&](const char* name) {
            engine::Node* part = screen->GetControl(name);
            float half = part->GetComponent<engine::UIWidget>()->Width() / 2;
            float x = part->LocalPosition().x;
            return x < 0 ? x + half : x - half;
        };
        EXPECT_NEAR(inner("Dimmer_Left"), -side / 2, 0.5f);
        EXPECT_NEAR(inner("Dimmer_Right"), side / 2, 0.5f);
        ASSERT_TRUE(Tap(screen, "Button_Close"));
        Seconds(1);
        // The closed screen must be gone before the next round, or OpenPhoto could return the one
        // laid out for the old size.
        ASSERT_EQ(UIScreenShot::instance, nullptr);
    }
    // The size is shared by the whole process, so it is put back for the tests that follow.
    engine::Renderer::SetScreenSize(kWidth, kHeight);
}

TEST_F(PhotoShareTest, SharingATownPhotoEarnsTheRewardOnce) {
    // The cached reward status must exist beforehand; the share later turns its isexist() false.
    ASSERT_TRUE(PushCache::Get<Velmor::Mission::TownPhotoSharingRewardStatusPush>());
    auto* screen = OpenPhoto();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isFullScreen());
    ASSERT_TRUE(Tap(screen, "Button_Camera"));
    EXPECT_FALSE(screen->GetControl("Button_Camera")->ActiveSelf());  // not in the photo
    // The three endings have their own texts: _01 for a share that earns the reward, _03 for one
    // after it was granted, _02 when nothing was shared.
    EXPECT_EQ(ShareMessage(), Text("text_sns_share_photo_01"));
    EXPECT_TRUE(screen->GetControl("Button_Camera")->ActiveSelf());
    EXPECT_EQ(panels, std::vector<std::string>{"share"});
    auto saved = engine::Image::Load(PictureFile());
    EXPECT_EQ(saved.width, kHeight);  // the framed square
    EXPECT_EQ(saved.height, kHeight);
    EXPECT_FALSE(PushCache::Get<Velmor::Mission::TownPhotoSharingRewardStatusPush>()->isexist());
    // A message box: its OK alone ends it.
    EXPECT_FALSE(TopMessage()->GetControl("Close_Button")->ActiveSelf());
    ConfirmMessage();

    // Wide mode keeps the whole screen; the reward is not granted twice. The button sounds
    // its own click after the screen's.
    {
        SoundLog sounds;
        ASSERT_TRUE(Tap(screen, "Button_WideMode"));
        EXPECT_EQ(sounds.played, (std::vector<std::string>{"sfx_003-01", "sfx_003-01"}));
    }
    EXPECT_TRUE(screen->isFullScreen());
    ASSERT_TRUE(Tap(screen, "Button_Camera"));
    EXPECT_EQ(ShareMessage(), Text("text_sns_share_photo_03"));
    // The second photo replaces the first under the same file name, so the new width proves it was
    // written again.
    EXPECT_EQ(engine::Image::Load(PictureFile()).width, kWidth);
    ConfirmMessage();
    ASSERT_TRUE(Tap(screen, "Button_Close"));
    Seconds(1);
    EXPECT_EQ(UIScreenShot::instance, nullptr);
}

TEST_F(PhotoShareTest, AClosedSheetOrAFailedSaveSharesNothing) {
    confirmPanels = false;
    auto* screen = OpenPhoto();
    ASSERT_TRUE(Tap(screen, "Button_Camera"));
    EXPECT_EQ(ShareMessage(), Text("text_sns_share_photo_02"));
    ConfirmMessage();

    // The pictures folder cannot be made: the older photo is not shared in its place.
    std::filesystem::remove_all(local::DesktopState().dataDir / "Pictures");
    // A plain file with the folder's name blocks its creation.
    std::ofstream(local::DesktopState().dataDir / "Pictures") << "in the way";
    // Drops the sheet recorded by the first attempt, so an empty list afterwards means the failed
    // save opened none.
    panels.clear();
    ASSERT_TRUE(Tap(screen, "Button_Camera"));
    EXPECT_EQ(ShareMessage(), Text("text_sns_share_photo_02"));
    EXPECT_TRUE(panels.empty());
}

TEST_F(PhotoShareTest, TheScreenClosesWhenSharingIsUnavailable) {
    Configure({{"initialize", 0x80000001u}});
    UIScreenShot::Open();
    Frames(3);
    EXPECT_EQ(UIScreenShot::instance, nullptr);
    // Without the sharing library at all.
    Configure(Orvane::Json::object());
    // Only the sharing library is sent to a path that does not exist. The resolver is global and
    // must be reset below, or later loads would fail too.
    Orvane::KitLoader::SetResolver([](const std::string& name) {
        return name == "fenwasharing_native" ? std::string("/nonexistent/lib.so") : "";
    });
    UIScreenShot::Open();
    Frames(3);
    EXPECT_EQ(UIScreenShot::instance, nullptr);
    Orvane::KitLoader::SetResolver(nullptr);
    EXPECT_EQ(ScreenCapture::FileName(320, 200, "2026-01-02_03-04-05"),
              "screenshots/screen_320x200_2026-01-02_03-04-05.png");
}

// The development capture: a release of the system-request key renders its camera, moved to
// the capture position, into a picture of the set size under "screenshots/", and puts the
// camera back where it stood.
TEST_F(PhotoShareTest, TheSystemRequestKeyCapturesTheCameraIntoAPictureOfItsSize) {
    // The capture writes to a relative folder, so the test moves the whole process into its own
    // directory and moves back before the first ASSERT, which could leave the test early.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "run");
    std::filesystem::current_path(dir / "run");
    engine::Node* root = engine::Scenes::Active()->CreateRoot("Capture");
    engine::Node* eye = root->AddChild("Camera");
    eye->SetPosition(engine::Vec3(12, 34, -100));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(100);
    camera->SetSubtree(root);
    auto* capture = root->AddComponent<ScreenCapture>();
    // The fields are filled in before the first frame, because the capture position is worked out
    // from them.
    capture->_camera = engine::Ref<engine::Camera>(camera);
    capture->_resX = 5;
    capture->_resY = -7;
    capture->_resWidth = 96;
    capture->_resHeight = 54;
    Frames(2);
    EXPECT_TRUE(std::filesystem::is_directory("screenshots"));
    // x and y come from _resX and _resY, while z is -500 and not the camera's own -100.
    EXPECT_EQ(capture->_destPos, engine::Vec3(5, -7, -500));
    engine::Input::InjectKey(engine::Key::SysReq, true);
    // A frame must run with the key down, so that letting go is seen as a release.
    Frames(1);
    engine::Input::InjectKey(engine::Key::SysReq, false);
    Frames(4);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator("screenshots")) files.push_back(entry.path());
    std::filesystem::current_path(cwd);
    ASSERT_EQ(files.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the name varies with the time.
    EXPECT_EQ(files[0].filename().string().rfind("screen_96x54_", 0), 0u);
    // The listed paths are relative to the run directory, which is no longer the current one, so
    // it is put in front.
    engine::Image picture = engine::Image::Load((dir / "run" / files[0]).string());
    EXPECT_EQ(picture.width, 96);
    EXPECT_EQ(picture.height, 54);
    EXPECT_EQ(eye->Position(), engine::Vec3(12, 34, -100));
}

}  // namespace
