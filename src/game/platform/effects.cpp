// Skeleton and sprite effect components.
#include "game/platform/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/frame_clip.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/ui/ui_character_render_texture.h"

// Draws skeletons into UI textures, queues their clips, and animates the colour, frame and scale
// of sprites, skeletons and labels. The pulsing and whitening components find their renderers
// once, work out a brightness as time passes and hand it to effects::SetRendererColor, which hides
// the difference between a skeleton's material and a sprite's tint. In that shared scale a
// multiply of 1 is neutral, and those components return to neutral when disabled. The list fields
// of the clip players are read from text by the parsers in the middle of the file.
MABREL_COMPONENT(UISpineRenderTexture)
MABREL_COMPONENT(SkeletonAnimationSequence)
MABREL_COMPONENT(SpriteFollowParentAlpha)
MABREL_COMPONENT(SpritePikaCustom)
MABREL_COMPONENT(SpritePikaCustom2)
MABREL_COMPONENT(SpriteWhitenCustom)
MABREL_COMPONENT(SpriteAnimHelper)
MABREL_COMPONENT(SpriteAnimatorPlayList)
MABREL_COMPONENT(AnimationAdapterA)

using engine::Color;
using engine::Node;

namespace effects {

// A skeleton on the renderer's node is served first and gets the property name as given. A sprite
// knows two cases: "_Black" is added to its colour, and any other name is taken as a multiply, so
// a red of 1.5 is stored as a tint of 0.75. Other drawables are left as they are, and null is
// accepted.
void SetRendererColor(engine::Drawable* renderer, const std::string& property, Color color) {
    if (!renderer) return;
    if (auto* skeleton = renderer->GetNode()->GetComponent<engine::SkeletonAnimation>()) {
        skeleton->SetMaterialColor(property, color);
    } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer)) {
        // The doubled tint: 0.5 is neutral, so a multiply of k is a tint of k / 2. Its alpha is
        // a plain multiply, which cannot make a sprite more than opaque.
        if (property == "_Black")
            sprite->SetAddColor(color);
        else
            sprite->SetTint(Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, std::min(color.a, 1.0f)));
    }
}

// The list is a snapshot, parents before children. Inactive children are left out with all that is
// below them, though the starting node is taken whatever its state. Children added or activated
// later are missed until the list is built again.
std::vector<engine::Ref<engine::Drawable>> RenderersOf(Node* node) {
    std::vector<engine::Ref<engine::Drawable>> out;
    // A std::function rather than an auto lambda, because the walk calls itself by name.
    std::function<void(Node*)> walk = [&](Node* n) {
        for (auto* d : n->GetComponents<engine::Drawable>()) out.emplace_back(d);
        for (size_t i = 0; i < n->ChildCount(); ++i)
            if (Node* child = n->Child(i); child->ActiveSelf()) walk(child);
    };
    if (node) walk(node);
    return out;
}

}  // namespace effects

// ---- a skeleton inside a UI texture ---------------------------------------------------------------------

void UISpineRenderTexture::Describe(engine::Type<UISpineRenderTexture>& type) {
    type.Field("spineName", &UISpineRenderTexture::spineName)
        .Field("fScale", &UISpineRenderTexture::fScale)
        .Field("bAnimationEnable", &UISpineRenderTexture::bAnimationEnable)
        .Field("vecCameraOffset", &UISpineRenderTexture::vecCameraOffset)
        .Field("objRoot", &UISpineRenderTexture::objRoot)
        .Field("objPlayer", &UISpineRenderTexture::objPlayer)
        .Field("charColor", &UISpineRenderTexture::charColor);
}

// Reads the public fields, so they must be set before the call. It may run again: the camera node
// is looked up before one is added, while the render texture is made anew.
void UISpineRenderTexture::Load() {
    if (!objRoot) objRoot = engine::Ref<Node>(GetNode());
    // Every instance draws into a texture of its own.
    if (auto* widget = GetNode()->GetComponent<engine::UITexture>()) {
        // The widget's present texture sets the resolution, and the widget's own size stands in
        // when it has none. Fractions are cut off and each side is at least 1, so 256.7 by 0 gives
        // 256 by 1.
        engine::Vec2 size = widget->GetTexture() ? widget->GetTexture()->Size() : widget->Size();
        mMat =
            engine::RenderTexture::Create(std::max(1, static_cast<int>(size.x)), std::max(1, static_cast<int>(size.y)));
        widget->SetTexture(mMat->GetTexture());
    }
    // The widget already has its new texture at this point; without a player node there is no
    // skeleton or camera to set up.
    if (!objRoot || !objPlayer) return;
    Node* player = objPlayer.Get();
    player->SetLocalScale(fScale);
    player->SetPosition(engine::Vec3(100, 0, 0));
    // The layer the character render textures share, named on first use.
    const int layer = UICharacterRenderTexture::SpineObjectLayer();
    // A negative layer means there is none to use: the player keeps its own layer and the camera
    // its own culling mask.
    if (layer >= 0) player->SetLayerRecursive(layer);
    if (Node* spine = player->FindDeep(spineName, true))
        if (auto* skeleton = spine->GetComponent<engine::SkeletonAnimation>()) {
            // The skeleton is remembered for SetColor, and the stored colour is applied now, so a
            // colour chosen before loading is not lost.
            skeleton->animationEnabled = bAnimationEnable;
            charMeshRenderer = engine::Ref<engine::SkeletonAnimation>(skeleton);
            skeleton->SetMaterialColor("_Color", charColor);
        }
    Node* cam = objRoot->FindDeep("SpineCam");
    if (!cam) cam = objRoot->AddChild("SpineCam");
    auto* camera = cam->GetComponent<engine::Camera>();
    if (!camera) camera = cam->AddComponent<engine::Camera>();
    cam->SetLocalScale(fScale);
    // The player's local position is used as the camera's, which lines up when both hang under the
    // same parent. A player at local (100, 0, 0) with an offset of (0, 1, -10) puts the camera at
    // (100, 1, -10).
    cam->SetLocalPosition(player->LocalPosition() + vecCameraOffset);
    camera->SetClear(engine::CameraClear::Color);
    // The clear colour is fully transparent, so the widget shows the character without a
    // background box.
    camera->SetClearColor(Color(0, 0, 0, 0));
    // The mask has one bit per layer: layer 8 gives 256, and the camera then draws that layer and
    // nothing else.
    if (layer >= 0) camera->SetCullingMask(1u << layer);
    // The engine's cameras are orthographic: the flat rig needs no perspective.
    camera->SetTarget(mMat);
    // Without a texture of its own it draws nowhere: a camera with no target would draw the
    // character over the window, clearing it first.
    camera->SetEnabled(static_cast<bool>(mMat));
}

// Looked up by the node name that Load uses, so the two must stay the same. Null until there is a
// root with such a camera.
engine::Camera* UISpineRenderTexture::camera() const {
    Node* cam = objRoot ? objRoot->FindDeep("SpineCam") : nullptr;
    return cam ? cam->GetComponent<engine::Camera>() : nullptr;
}

// The colour is stored even when no skeleton is loaded yet; Load applies it later.
void UISpineRenderTexture::SetColor(Color c) {
    charColor = c;
    if (charMeshRenderer) charMeshRenderer->SetMaterialColor("_Color", c);
}

// Finds or adds the view on the named widget and returns it, or null when the widget is missing.
// The fields are filled before Load because Load reads them.
UISpineRenderTexture* SetSpineRenderTexture(Node* root, const std::string& strObjName, const std::string& strSpineName,
                                            float fScale, bool bEnableAni, engine::Vec3 vecCameraOffset) {
    Node* widget = root ? root->FindDeep(strObjName, true) : nullptr;
    if (!widget) return nullptr;
    auto* view = widget->GetComponent<UISpineRenderTexture>();
    if (!view) view = widget->AddComponent<UISpineRenderTexture>();
    // The skeleton name alone decides whether to load. A call with the same name returns early,
    // and a new scale, offset or animation flag in it is ignored.
    if (view->spineName == strSpineName) return view;
    view->spineName = strSpineName;
    view->fScale = fScale;
    view->vecCameraOffset = vecCameraOffset;
    view->bAnimationEnable = bEnableAni;
    view->Load();
    return view;
}

// ---- a sequence of clips --------------------------------------------------------------------------------

namespace {

// Calls `entry` with the name and the text after its ':' (empty without one) of each
// comma-separated entry; false when an entry has no name or `entry` refuses it.
template <class F>
bool ParseEntries(std::string_view s, F entry) {
    std::vector<std::string> parts;
    if (!engine::FieldText<std::vector<std::string>>::Parse(s, parts)) return false;
    for (const std::string& part : parts) {
        // The first ':' splits the entry, so "a:b:c" has the name "a" and the rest "b:c". Spaces
        // around that colon are dropped: "walk : 2" gives "walk" and "2".
        size_t colon = part.find(':');
        std::string_view name = std::string_view(part).substr(0, colon);
        std::string_view rest =
            colon == std::string::npos ? std::string_view() : std::string_view(part).substr(colon + 1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        // One bad entry stops the parse; entries before it have already reached `entry`, which is
        // why the callers collect into a list of their own.
        if (name.empty() || !entry(std::string(name), rest)) return false;
    }
    return true;
}

}  // namespace

// An entry without a value does not loop, so "jump" alone plays once. `v` is replaced only when
// the whole text parses; on failure it keeps its old entries.
bool engine::FieldText<std::vector<AnimationData>>::Parse(std::string_view s, std::vector<AnimationData>& v) {
    std::vector<AnimationData> out;
    bool ok = ParseEntries(s, [&](std::string name, std::string_view loop) {
        AnimationData data{std::move(name), false};
        if (!loop.empty() && !FieldText<bool>::Parse(loop, data.loop)) return false;
        out.push_back(std::move(data));
        return true;
    });
    if (ok) v = std::move(out);
    return ok;
}

// Same form as the clip list above, with a play time after the colon: "spark" alone gets 1 second.
// On failure `v` is left unchanged.
bool engine::FieldText<std::vector<SpriteAnimListProperty>>::Parse(std::string_view s,
                                                                   std::vector<SpriteAnimListProperty>& v) {
    std::vector<SpriteAnimListProperty> out;
    bool ok = ParseEntries(s, [&](std::string name, std::string_view seconds) {
        SpriteAnimListProperty entry{std::move(name), 1};
        if (!seconds.empty() && !FieldText<float>::Parse(seconds, entry.fPlayTime)) return false;
        out.push_back(std::move(entry));
        return true;
    });
    if (ok) v = std::move(out);
    return ok;
}

void SkeletonAnimationSequence::Describe(engine::Type<SkeletonAnimationSequence>& type) {
    type.Field("animationList", &SkeletonAnimationSequence::_animationList)
        .Field("delay", &SkeletonAnimationSequence::delay)
        .Method("PlayAnimation", &SkeletonAnimationSequence::PlayAnimation);
}

// The renderer is hidden until the delay has passed, so the pose left from before does not show
// during the wait. PlayAnimation turns it on again, and the sequence starts over on each enabling.
void SkeletonAnimationSequence::OnEnable() {
    if (auto* skeleton = GetNode()->GetComponent<engine::SkeletonAnimation>()) skeleton->rendererEnabled = false;
    StartRoutine(PlayLater());
}

engine::Routine SkeletonAnimationSequence::PlayLater() {
    co_await engine::Seconds(delay);
    PlayAnimation();
}

void SkeletonAnimationSequence::PlayAnimation() {
    auto* skeleton = GetNode()->GetComponent<engine::SkeletonAnimation>();
    if (!skeleton) return;
    // The old state is cleared first; otherwise the list would queue up behind clips still on
    // track 0. The entries then follow each other on that one track in list order.
    skeleton->ClearState();
    skeleton->rendererEnabled = true;
    for (const AnimationData& data : _animationList) skeleton->AddAnimation(0, data.animationName, data.loop, 0);
    skeleton->UpdateBy(0);  // the first pose at once
}

// ---- sprites ---------------------------------------------------------------------------------------------

void SpriteFollowParentAlpha::Awake() {
    // Just the direct parent is asked for a UI texture; one further up is not found and the
    // component then does nothing.
    Node* parent = GetNode()->Parent();
    if (auto* texture = parent ? parent->GetComponent<engine::UITexture>() : nullptr)
        uiTexParent = engine::Ref<engine::UITexture>(texture);
    // Remembers whether the colour hook was installed at this moment. Update requires this flag,
    // so a hook installed after Awake is not picked up by this instance.
    worldSprObject = static_cast<bool>(s_setWorldColor);
    if (uiTexParent && worldSprObject) s_setWorldColor(GetNode(), uiTexParent->FinalAlpha());
}

// The hook is shared by all instances and can be cleared after Awake, so it is tested again before
// each call.
void SpriteFollowParentAlpha::Update() {
    if (uiTexParent && worldSprObject && s_setWorldColor) s_setWorldColor(GetNode(), uiTexParent->FinalAlpha());
}

void SpritePikaCustom::Describe(engine::Type<SpritePikaCustom>& type) {
    type.Field("fMultiVal", &SpritePikaCustom::fMultiVal).Field("isSpineObject", &SpritePikaCustom::isSpineObject);
}

// Runs between 0 and 0.5 and repeats every pi of phase. Update advances the phase by 2 a second,
// so one pulse lasts about 1.57 seconds; at its middle, phase pi/2, the factor is 0.5 and a sprite
// is multiplied by 1.5.
float SpritePikaCustom::Factor(float phase) { return std::fabs(0.5f * std::sin(phase)); }

void SpritePikaCustom::Start() {
    _dicRenderer = effects::RenderersOf(GetNode());
    SetVertexColor(0);
}

void SpritePikaCustom::Update() {
    fMultiVal += 2 * engine::Time::Delta();
    SetVertexColor(Factor(fMultiVal));
}

// The phase goes back to 0 as well as the colour, so the next enabling begins its pulse from the
// neutral look.
void SpritePikaCustom::OnDisable() {
    fMultiVal = 0;
    SetVertexColor(0);
}

void SpritePikaCustom::OnDestroy() { _dicRenderer.clear(); }

// A factor of 0 is neutral in both modes: a skeleton object has it added as "_Black", where 0 adds
// nothing, while the rest are multiplied by 1 + factor. Renderers that are gone by now are
// skipped.
void SpritePikaCustom::SetVertexColor(float factor) {
    for (auto& renderer : _dicRenderer) {
        if (!renderer) continue;
        if (isSpineObject)
            effects::SetRendererColor(renderer.Get(), "_Black", effects::White(factor));
        else
            effects::SetRendererColor(renderer.Get(), "_Color", effects::White(1 + factor));
    }
}

void SpritePikaCustom2::Describe(engine::Type<SpritePikaCustom2>& type) {
    type.Field("StartValue", &SpritePikaCustom2::StartValue)
        .Field("EndValue", &SpritePikaCustom2::EndValue)
        .Field("Duration", &SpritePikaCustom2::Duration)
        .Method("reset", &SpritePikaCustom2::reset);
}

void SpritePikaCustom2::Start() {
    _dicRenderer = effects::RenderersOf(GetNode());
    SetVertexColor(effects::White(StartValue + 1));
}

void SpritePikaCustom2::Update() {
    // Each half of the pulse takes half of Duration, which must be above zero. From 0 to 0.5 with
    // a Duration of 1 the value rises by 1 a second and peaks after 0.5 seconds. StartValue is
    // expected below EndValue at the outset.
    float step = engine::Time::Delta() * (EndValue - StartValue) / (Duration * 0.5f);
    if (!bTurnningPoint) {
        if (fCurValue < EndValue) fCurValue += step;
        if (fCurValue >= EndValue) {
            // Swapping the ends turns the sign of the step, so the same formula now runs
            // downwards. Taking the new StartValue also drops any overshoot: 0.52 with a peak of
            // 0.5 goes on from 0.5.
            std::swap(StartValue, EndValue);
            fCurValue = StartValue;
            bTurnningPoint = true;
        }
    } else {
        if (fCurValue > EndValue) fCurValue += step;
        if (fCurValue <= EndValue) {
            // OnDisable restores the neutral colour, and the return keeps the last line from
            // painting over it with a value that may have slipped below the end.
            SetEnabled(false);
            return;
        }
    }
    SetVertexColor(effects::White(fCurValue + 1));
}

void SpritePikaCustom2::OnDisable() { SetVertexColor(effects::White(1)); }

void SpritePikaCustom2::SetVertexColor(Color color) {
    for (auto& renderer : _dicRenderer) effects::SetRendererColor(renderer.Get(), "_Color", color);
}

void SpritePikaCustom2::reset() {
    SetEnabled(true);
    bTurnningPoint = false;
    fCurValue = StartValue;
}

void SpriteWhitenCustom::Describe(engine::Type<SpriteWhitenCustom>& type) {
    type.Field("whiten", &SpriteWhitenCustom::whiten);
}

// Takes the first drawable of this node alone; children are not whitened.
void SpriteWhitenCustom::Awake() {
    auto renderers = GetNode()->GetComponents<engine::Drawable>();
    if (!renderers.empty()) _renderer = engine::Ref<engine::Drawable>(renderers.front());
}

// `whiten` is the amount above neutral: 0 leaves the colours alone and 0.3 multiplies them by 1.3.
// It is written every frame, so changing the field is enough, and a tint set elsewhere on this
// renderer is overwritten.
void SpriteWhitenCustom::LateUpdate() { SetVertexColor(effects::White(whiten + 1)); }
void SpriteWhitenCustom::OnDisable() { SetVertexColor(effects::White(1)); }
void SpriteWhitenCustom::SetVertexColor(Color color) { effects::SetRendererColor(_renderer.Get(), "_Color", color); }

void SpriteAnimHelper::Start() {
    if (auto* sprite = GetNode()->GetComponent<engine::SpriteRenderer>())
        spr = engine::Ref<engine::SpriteRenderer>(sprite);
}

void SpriteAnimHelper::Update() {
    // The frame an animation set is taken up again, so the geometry follows it.
    if (spr && spr->GetAtlas()) spr->SetFrame(spr->GetAtlas(), std::string(spr->FrameName()));
}

// ---- a timed play list ---------------------------------------------------------------------------------------

void SpriteAnimatorPlayList::Describe(engine::Type<SpriteAnimatorPlayList>& type) {
    type.Field("PlayList", &SpriteAnimatorPlayList::PlayList)
        .Field("bLoop", &SpriteAnimatorPlayList::bLoop)
        .Field("curIndex", &SpriteAnimatorPlayList::curIndex);
}

// References that are already set are kept. Playing begins at curIndex, so a list can start in the
// middle.
void SpriteAnimatorPlayList::Start() {
    if (!animator)
        if (auto* a = GetNode()->GetComponent<engine::SpriteAnimator>())
            animator = engine::Ref<engine::SpriteAnimator>(a);
    if (!spr)
        if (auto* s = GetNode()->GetComponent<engine::SpriteRenderer>()) spr = engine::Ref<engine::SpriteRenderer>(s);
    PlayAnimation(curIndex);
}

// The elapsed time is reset only once a clip really starts. An index outside the list, or a
// missing animator, leaves everything as it is.
void SpriteAnimatorPlayList::PlayAnimation(int index) {
    if (PlayList.empty() || index < 0 || index >= static_cast<int>(PlayList.size()) || !animator) return;
    const std::string& clip = PlayList[static_cast<size_t>(index)].strClipName;
    if (!animator->FindClip(clip)) return;  // the elapsed time runs on, so the list moves past it
    fCurElapsedTime = 0;
    animator->Play(clip);
    if (spr && spr->GetAtlas()) spr->SetFrame(spr->GetAtlas(), std::string(spr->FrameName()));
}

// An entry lasts until its fPlayTime is reached, whatever the clip's own length. Time beyond it is
// dropped, not carried over: an entry of 1 second left at 1.02 starts the next one from 0.
void SpriteAnimatorPlayList::Update() {
    fCurElapsedTime += engine::Time::Delta();
    if (PlayList.empty() || curIndex < 0 || curIndex >= static_cast<int>(PlayList.size())) return;
    if (fCurElapsedTime < PlayList[static_cast<size_t>(curIndex)].fPlayTime) return;
    int next = curIndex + 1;
    if (bLoop && next >= static_cast<int>(PlayList.size())) next = 0;
    if (!bLoop && next >= static_cast<int>(PlayList.size())) {
        // At the end of a list that does not loop, the component stops its own updates and starts
        // the last clip once more, leaving it to the animator. curIndex stays on that last entry.
        SetEnabled(false);
        if (animator) animator->Play(PlayList[static_cast<size_t>(curIndex)].strClipName);
        return;
    }
    curIndex = next;
    PlayAnimation(next);
}

// ---- an animated colour and scale ---------------------------------------------------------------------------

void AnimationAdapterA::Describe(engine::Type<AnimationAdapterA>& type) {
    type.Field("color", &AnimationAdapterA::color).Field("scale", &AnimationAdapterA::scale);
}

void AnimationAdapterA::Start() {
    if (auto* s = GetNode()->GetComponent<engine::SpriteRenderer>()) sprite = engine::Ref<engine::SpriteRenderer>(s);
    if (auto* t = GetNode()->GetComponent<engine::UILabel>()) textMesh = engine::Ref<engine::UILabel>(t);
    DoUpdate();
}

// Does nothing until Start has found the sprite or label; Start applies the values itself for that
// reason.
void AnimationAdapterA::OnEnable() { DoUpdate(); }

// A sprite takes precedence: the label is served only when the node has no sprite.
void AnimationAdapterA::DoUpdate() {
    if (sprite) {
        effects::SetRendererColor(sprite.Get(), "_Color", color);
        sprite->GetNode()->SetLocalScale(scale);
    } else if (textMesh) {
        textMesh->SetColor(color);
        textMesh->GetNode()->SetLocalScale(scale);
    }
}

void AnimationAdapterA::LateUpdate() {
    if (sprite) {
        Color t = sprite->Tint();
        // Undoes the halving of SetRendererColor before comparing: a stored tint of 0.4 stands for
        // a colour of 0.8. Halving and doubling are exact for ordinary floats, so an unchanged
        // colour compares equal.
        const Color shown(t.r * 2, t.g * 2, t.b * 2, t.a);
        // The alpha limit must match the one in SetRendererColor. Without it a colour with alpha
        // 1.2 would differ from the stored 1.0 and be written again every frame.
        if (shown != Color(color.r, color.g, color.b, std::min(color.a, 1.0f)) ||
            sprite->GetNode()->LocalScale() != scale)
            DoUpdate();
    } else if (textMesh) {
        if (textMesh->GetColor() != color || textMesh->GetNode()->LocalScale() != scale) DoUpdate();
    }
}
