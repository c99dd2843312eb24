/*
 * Runs two screen changes as routines spread over frames. The white fade changes one texture's
 * alpha; fadeState lets a fade start only from the opposite state, and a finished fade fires its
 * stored callback once. The next-stage slide captures the screen, lays the picture over it and
 * calls onStart under that cover, then moves the picture down while the board and its background
 * come down into place. onFinish runs after the picture is destroyed.
 */
#include "game/app/screen_transitions.h"

#include <utility>

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/app/vx_common.h"

namespace {
// The callback leaves the member before it runs, because it may start another fade that stores a
// new callback there; clearing the member afterwards would erase that one.
void RunOnce(std::function<void()>& stored) {
    auto done = std::move(stored);
    stored = nullptr;
    if (done) done();
}
}  // namespace

// ---- white fade -------------------------------------------------------------------------

void WhiteSceneChangeEffect::Awake() {
    if (!_texture) _texture = GetNode()->GetComponent<engine::UITexture>();
}

void WhiteSceneChangeEffect::Apply(bool shown) {
    if (!_texture) return;
    _texture->GetNode()->SetActive(shown);
    _texture->SetAlpha(_alpha);
}

void WhiteSceneChangeEffect::Init_FadeIn() {
    _alpha = 0;
    Apply(true);
}
void WhiteSceneChangeEffect::Init_FadeOut() {
    // Only the alpha: a hidden white stays hidden until a fade shows it.
    _alpha = 1;
    if (_texture) _texture->SetAlpha(_alpha);
}

void WhiteSceneChangeEffect::Excute_FadeIn(float totalFadeTime, OnCompleteDelegate done) {
    // Fades must alternate: a call while the state is already FadeIn does nothing, and its
    // callback is dropped without being run.
    if (fadeState != FadeState::FadeOut) return;
    fadeState = FadeState::FadeIn;
    OnCompletedCallback_FadeIn = std::move(done);
    _totalFadeTime = totalFadeTime;
    _accumTime = 0;
    StartRoutine(FadingIn());
}
void WhiteSceneChangeEffect::Excute_FadeOut(float totalFadeTime, OnCompleteDelegate done) {
    if (fadeState != FadeState::FadeIn) return;
    fadeState = FadeState::FadeOut;
    OnCompletedCallback_FadeOut = std::move(done);
    _totalFadeTime = totalFadeTime;
    _accumTime = 0;
    StartRoutine(FadingOut());
}
void WhiteSceneChangeEffect::Excute_FadeInOutSequentially(float, OnCompleteDelegate done) {
    OnCompletedCallback_SequentiallyFadeInOut = std::move(done);
    // Excute_FadeOut is called from the fade-in's callback, when fadeState is FadeIn, so its guard
    // lets it through.
    Excute_FadeIn([this] { Excute_FadeOut([this] { RunOnce(OnCompletedCallback_SequentiallyFadeInOut); }); });
}

engine::Routine WhiteSceneChangeEffect::FadingIn() {
    _alpha = 0;
    Apply(true);
    // Time is added once before the loop and again in each pass. With steady steps of 0.25 s and a
    // total of 1 s the passes use 0.5, 0.75, 1.0 and 1.25, then the loop ends.
    _accumTime += engine::Time::Delta();
    while (_accumTime <= _totalFadeTime) {
        _accumTime += engine::Time::Delta();
        _alpha = CircleSceneChangeEffect::SmoothStep(0, 1, _accumTime / _totalFadeTime);
        Apply(true);
        co_await engine::NextFrame();
    }
    RunOnce(OnCompletedCallback_FadeIn);
}

engine::Routine WhiteSceneChangeEffect::FadingOut() {
    _alpha = 1;
    Apply(true);
    _accumTime += engine::Time::Delta();
    while (_accumTime <= _totalFadeTime) {
        _accumTime += engine::Time::Delta();
        _alpha = CircleSceneChangeEffect::SmoothStep(1, 0, _accumTime / _totalFadeTime);
        Apply(true);
        co_await engine::NextFrame();
    }
    // Hidden before the callback, so that code in it may show the white again without this line
    // undoing it.
    Apply(false);
    RunOnce(OnCompletedCallback_FadeOut);
}

// ---- next-stage slide -----------------------------------------------------------------------

void GameUIRoot::ShowNextStageScene(std::function<void()> onStart, std::function<void()> onFinish) {
    StartRoutine(NextStageScene(std::move(onStart), std::move(onFinish)));
}

engine::Vec2 GameUIRoot::StandOverView() {
    engine::Node* root = GetNode();
    auto* panel = root->GetComponent<engine::UIPanel>();
    if (!panel) panel = root->AddComponent<engine::UIPanel>();
    panel->SetSortingOrder(kCaptureSortingOrder);
    // The root stands where the screen's centre is, so that the picture's place 0 covers the
    // screen as the player saw it; the puzzle's camera keeps the bottom of the design in view
    // and is not at the origin on every screen shape.
    engine::Camera* camera = engine::Camera::ForNode(*root);
    if (!camera) camera = engine::Camera::Main();
    // Without a camera the root stays where it is and the resolution serves as the picture's size.
    if (!camera || !camera->GetNode()) return VXCommon::GetResolution();
    const engine::Vec3 centre = camera->GetNode()->Position();
    root->SetLocalPosition(engine::Vec3(centre.x, centre.y, root->LocalPosition().z));
    return camera->HalfExtents() * 2.0f;
}

// The callbacks are taken by value, so the routine owns them across its waits.
engine::Routine GameUIRoot::NextStageScene(std::function<void()> onStart, std::function<void()> onFinish) {
    // The capture waits until the frame is drawn, and is taken before the shot node exists, so the
    // picture can't contain itself.
    co_await engine::EndOfFrame();
    engine::Image picture = engine::Renderer::CaptureNow();
    const engine::Vec2 view = StandOverView();
    engine::Node* shot = GetNode()->AddChild("KobTowerScreenShot");
    shot->SetLocalScale(1);
    shot->SetLocalPosition(engine::Vec3(0, 0, 0));
    if (int layer = engine::Layers::NameToLayer("IngameUI"); layer >= 0) shot->SetLayer(layer);
    auto* texture = shot->AddComponent<engine::UITexture>();
    // An empty capture leaves the node without a texture, but the slide and both callbacks still
    // go on.
    if (picture.width > 0 && picture.height > 0) texture->SetTexture(engine::Texture::FromImage(std::move(picture)));
    texture->SetSize(view);
    engine::Log::Info("{}", "_captureScreenShot");
    if (onStart) onStart();

    engine::Tweens::LocalMove(shot, engine::Vec3(0, -kSlideDistance, 0), kSlideSeconds)
        ->SetEase(engine::Ease::InOutQuad);
    // The board and its background come down from above into the places the opening action
    // gave them.
    for (const char* name : {"GameControl", "GameBG"})
        if (engine::Node* node = engine::Scenes::FindNode(name)) {
            // home is read after onStart, since that call may place the nodes. The node starts one
            // slide distance above it and the tween brings it back exactly there.
            const engine::Vec3 home = node->LocalPosition();
            node->SetLocalPosition(home + engine::Vec3(0, kSlideDistance, 0));
            engine::Tweens::LocalMove(node, home, kSlideSeconds)->SetEase(engine::Ease::InOutQuad);
        }
    // This wait is separate from the tweens: a kCaptureSeconds below kSlideSeconds would remove
    // the picture in mid-slide.
    co_await engine::Seconds(kCaptureSeconds);
    engine::Engine::Destroy(shot);
    if (onFinish) onFinish();
}

MABREL_COMPONENT(WhiteSceneChangeEffect)
MABREL_COMPONENT(GameUIRoot)
