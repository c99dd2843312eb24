#pragma once
// Small display components over the engine's skeletons and sprites, for screens, the board
// and the town.
//
// - UISpineRenderTexture: a skeleton character inside a UI texture, drawn by its own camera.
// - SpineEffect (game/ui/spine_effect.h, which the board and the town play through too): one
//   clip of a skeleton effect, played to its end, then hidden.
// - SkeletonAnimationSequence: a list of clips played one after another when enabled.
// - SpriteFollowParentAlpha, SpritePikaCustom (the pulse of a picked town object),
//   SpritePikaCustom2 (one flash), SpriteWhitenCustom, SpriteAnimHelper,
//   SpriteAnimatorPlayList (a timed play list of frame clips) and AnimationAdapterA (an
//   animated colour and scale pushed into a sprite or a text).
//
// "Renderers" here are the drawables of a node: a skeleton takes "_Color" (multiply, up to
// 2) and "_Black" (add) as material colours, a sprite its tint (0.5 neutral, doubled) and
// its additive colour. Colours multiply as whole colours: white x k is (k, k, k, k).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/render_texture.h"
#include "game/ui/spine_effect.h"

namespace engine {
class Camera;
class Drawable;
class Node;
class SkeletonAnimation;
class SpriteAnimator;
class SpriteRenderer;
class UILabel;
class UITexture;
class Material;
}  // namespace engine

namespace effects {
// Writes "_Color" or "_Black" of one drawable (a skeleton's node or a sprite).
void SetRendererColor(engine::Drawable* renderer, const std::string& property, engine::Color color);
// The drawables of a node and its active descendants, in tree order.
std::vector<engine::Ref<engine::Drawable>> RenderersOf(engine::Node* node);
inline engine::Color White(float k) { return engine::Color(k, k, k, k); }
}  // namespace effects

class UISpineRenderTexture : public engine::Component {
public:
    static void Describe(engine::Type<UISpineRenderTexture>& type);
    static constexpr const char* kLayer = "SpineObject";

    void Start() override { Load(); }
    void Load();
    void SetColor(engine::Color c);
    engine::Camera* camera() const;

    std::string spineName;
    float fScale = 1;
    bool bAnimationEnable = true;
    engine::Vec3 vecCameraOffset{0, 0, 0};
    engine::Ref<engine::Node> objRoot;
    engine::Ref<engine::Node> objPlayer;
    engine::RenderTexturePtr mMat;  // this component's own copy of the widget's picture
    engine::Color charColor{1, 1, 1, 1};
    engine::Ref<engine::SkeletonAnimation> charMeshRenderer;
};
// Installs the render texture on a screen's texture widget (its component added when
// missing); when the skeleton's name differs it takes the name, scale, camera offset and
// animation switch and loads again. The character is the one its template names. Null when
// the widget is missing.
UISpineRenderTexture* SetSpineRenderTexture(engine::Node* root, const std::string& strObjName,
                                            const std::string& strSpineName, float fScale, bool bEnableAni,
                                            engine::Vec3 vecCameraOffset = {0, 0, 0});

struct AnimationData {
    std::string animationName;
    bool loop = false;
};
// In a template: comma-separated clips, each "name" or "name:loop" ("burst, idle:true").
namespace engine {
template <>
struct FieldText<std::vector<AnimationData>> {
    static bool Parse(std::string_view s, std::vector<AnimationData>& v);
};
}  // namespace engine

class SkeletonAnimationSequence : public engine::Component {
public:
    static void Describe(engine::Type<SkeletonAnimationSequence>& type);
    void OnEnable() override;
    void PlayAnimation();

    std::vector<AnimationData> _animationList;
    float delay = 0;

private:
    engine::Routine PlayLater();
};

class SpriteFollowParentAlpha : public engine::Component {
public:
    static void Describe(engine::Type<SpriteFollowParentAlpha>& type) { (void)type; }
    // The town's world object colour: (own object, alpha); the town sets it.
    static inline std::function<void(engine::Node*, float)> s_setWorldColor;
    void Awake() override;
    void Update() override;

    engine::Ref<engine::UITexture> uiTexParent;
    bool worldSprObject = false;  // the own object is a world object of the town
};

class SpritePikaCustom : public engine::Component {
public:
    static void Describe(engine::Type<SpritePikaCustom>& type);
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void SetVertexColor(float factor);
    // The brightness of a phase: |0.5 sin(phase)|, between 0 and 0.5.
    static float Factor(float phase);

    std::vector<engine::Ref<engine::Drawable>> _dicRenderer;
    float fMultiVal = 0;
    bool isSpineObject = false;
};

class SpritePikaCustom2 : public engine::Component {
public:
    static void Describe(engine::Type<SpritePikaCustom2>& type);
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void SetVertexColor(engine::Color color);
    void reset();

    float StartValue = 0;
    float EndValue = 1;
    float Duration = 1;
    float fCurValue = 0;
    bool bTurnningPoint = false;
    std::vector<engine::Ref<engine::Drawable>> _dicRenderer;
};

class SpriteWhitenCustom : public engine::Component {
public:
    static void Describe(engine::Type<SpriteWhitenCustom>& type);
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void SetVertexColor(engine::Color color);

    float whiten = 0;
    engine::Ref<engine::Drawable> _renderer;
};

class SpriteAnimHelper : public engine::Component {
public:
    static void Describe(engine::Type<SpriteAnimHelper>& type) { (void)type; }
    void Start() override;
    void Update() override;

    engine::Ref<engine::SpriteRenderer> spr;
};

struct SpriteAnimListProperty {
    std::string strClipName;
    float fPlayTime = 1;
};
// In a template: comma-separated entries, each "clip" or "clip:seconds" ("open:0.5, idle").
namespace engine {
template <>
struct FieldText<std::vector<SpriteAnimListProperty>> {
    static bool Parse(std::string_view s, std::vector<SpriteAnimListProperty>& v);
};
}  // namespace engine

class SpriteAnimatorPlayList : public engine::Component {
public:
    static void Describe(engine::Type<SpriteAnimatorPlayList>& type);
    void Start() override;
    void Update() override;
    void PlayAnimation(int index);

    engine::Ref<engine::SpriteRenderer> spr;
    engine::Ref<engine::SpriteAnimator> animator;
    std::vector<SpriteAnimListProperty> PlayList;
    bool bLoop = false;
    int curIndex = 0;
    float fCurElapsedTime = 0;
};

class AnimationAdapterA : public engine::Component {
public:
    static void Describe(engine::Type<AnimationAdapterA>& type);
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void DoUpdate();

    engine::Color color{1, 1, 1, 1};
    engine::Vec3 scale{1, 1, 1};
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::UILabel> textMesh;  // the world text of the 2D toolkit
};
