#pragma once
// Pictures of people and characters inside screens.
//
// UICharacterRenderTexture shows a live character of the world in a texture widget: it
// places a copy of the character template far from everything else, films it with a
// camera of its own that sees only that copy, and draws into a render target of its own,
// so several portraits show at once, each with its own character:
//
//   auto* rt = UIBase::SetSpineCharacterRenderTexture(row, "Texture_Character", "chara_fox", 1.0f, true);
//   float rowHeight = rt->GetSize().y;
//
// UIPortaitPicSetter keeps a picture from an address above a character of the town, and
// UIPortaitFrameSetter holds the parts of a portrait frame.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/render_texture.h"

namespace engine {
class Camera;
class Node;
class SkeletonAnimation;
class UILabel;
class UISprite;
class UITexture;
}  // namespace engine

class UICharacterRenderTexture : public engine::Component {
public:
    static void Describe(engine::Type<UICharacterRenderTexture>& type);

    // Places the named character, replacing the one shown; callers set CharName and the
    // other fields first. An empty name or one without a template leaves CharName empty.
    void Load(const std::string& strCharName);
    // The character's tint, kept for later loads.
    void SetColor(engine::Color col);
    // Layout size: (50, the skeleton's height, times 1.8 x the "Anchor" child's vertical
    // scale when there is one); (0, 0) without a character.
    engine::Vec2 GetSize() const;
    void Unload() {}

    engine::Node* Player() const { return objPlayer.Get(); }
    engine::Camera* CharacterCamera() const;
    const engine::RenderTexturePtr& Target() const { return mMat; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- settings --------------------------------------------------------------------------
    std::string CharName;
    float fScale = 1;
    bool bAnimationEnable = true;
    engine::Vec3 vecCameraOffset{0, 0, 0};
    engine::Vec3 vecOffset{0, 0, 0};
    engine::Color charColor{1, 1, 1, 1};
    // Side of the render target in pixels when it is not the widget's own size (0): the
    // camera still frames the widget's extent, so the figure keeps its place and size in the
    // widget and only draws finer or coarser.
    int targetSize = 0;
    // Height of the scene the picture shows, in the widget's units; 0 shows as much as the
    // widget is high (the target's height when the target keeps its own size). A taller
    // view draws the figure smaller in the same widget.
    float viewHeight = 0;

    // ---- shared by every portrait ------------------------------------------------------------
    // Templates loaded so far, by name; emptied by the return to the login scene.
    static std::map<std::string, const engine::Node*, std::less<>>& m_stPlayerObjectDic();
    // Also lets go of the render targets dead views left for the next ones.
    static void ClearTemplates();
    // Render targets kept for the next views, at most a small number.
    static size_t PooledTargetCount();
    // Characters placed so far; each gets its own place from it.
    static inline int instanceID = 0;
    // Finds a character template by name ("chara_fox"): the content's "<name>.prefab",
    // else a character assembled from the rig of that name. Tests replace it.
    static inline std::function<const engine::Node*(const std::string&)> s_templateLoader;
    // The characters' display component (WorldCharacter) on a character object, or null, and
    // the skeleton display put on a model assembled from a rig. The characters' library fills
    // both as it loads, so the screens need none of its headers; unset, no model has a display.
    static inline std::function<engine::Component*(engine::Node*)> s_characterDisplay;
    static inline std::function<void(engine::Node*)> s_addSkeletonDisplay;
    // The layer only portrait cameras see.
    static int SpineObjectLayer();
    // Where placed characters stand, far from the screens and the town (units of the scene):
    // 100 kPlaceUnit along, on one of kPlaceRows rows 10 kPlaceUnit apart, taken in turn by the
    // characters placed. The rows are reused, as each camera films only its own character:
    // ever deeper rows left a float too little precision to hold a camera on its character,
    // and the figures of a long session stood tens of pixels off their shelves.
    static constexpr float kPlaceUnit = 320;
    static constexpr int kPlaceRows = 8;
    static engine::Vec3 PlaceOf(int instance);
    // Size of the private target when the texture widget shows none yet and has no size.
    static constexpr int kDefaultTargetSize = 256;

    // The character object of a name: the content's template, else one assembled from the
    // rig of that name (the skeleton on "Character", the display on the root); null for none.
    static const engine::Node* LoadTemplate(const std::string& name);

private:
    // Sizes the camera to the target in the widget's frame.
    void FitCamera();

    engine::Ref<engine::Node> objRoot;
    bool bLoaded = false;
    engine::RenderTexturePtr mMat;
    engine::Ref<engine::Node> objPlayer;
    engine::Ref<engine::SkeletonAnimation> charMeshRenderer;
};

// A picture from an address drawn above a character of the town, following it.
class UIPortaitPicSetter : public engine::Component {
public:
    static void Describe(engine::Type<UIPortaitPicSetter>& type);

    void SetCharacter(engine::Node* objChar);
    // Loads the picture of PortraitPicURL into the child "Texture" (the argument is unused).
    void InitProfilePic(const std::string& strUrl);
    // Places the picture over a world position of the town.
    void SetPosition(engine::Vec3 vecPos);

    void Start() override;
    void LateUpdate() override;

    std::string PortraitPicURL;
    engine::Ref<engine::UITexture> uiTex;
    engine::Ref<engine::Camera> worldCamera;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::Node> uiRoot;
    engine::Ref<engine::Node> objCharacter;
    engine::Vec3 vecOffset{0, 100, 0};
    int instanceID = -1;
};

// The parts of a portrait frame, found by name when it starts.
class UIPortaitFrameSetter : public engine::Component {
public:
    static void Describe(engine::Type<UIPortaitFrameSetter>& type);
    void SetInfo(long long playerId) { (void)playerId; }
    void Start() override;
    void OnDestroy() override;

    engine::Ref<engine::UISprite> _spriteFrame, _spriteFrameArrow, _spriteLevelBG;
    engine::Ref<engine::UILabel> _labelLevel;
};
