#include "game/ui/ui_character_render_texture.h"

#include <algorithm>
#include <vector>

#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/content/resource_manager.h"
#include "game/core/extension.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {

// Characters assembled from rigs, for names the content has no template of.
std::map<std::string, std::unique_ptr<Node>, std::less<>>& BuiltCharacters() {
    static std::map<std::string, std::unique_ptr<Node>, std::less<>> built;
    return built;
}

// A rig the library has not met yet, from the game data bundle ("<name>.json"), with the
// sheet of the character parts its skins draw.
std::shared_ptr<const SkeletonData> LoadRig(const std::string& name) {
    auto text = ResourceManager::LoadText("Assets/AssetBundles/Game_Data/" + name + ".json");
    if (!text) return nullptr;
    if (!ResourceManager::LoadCharacterSheet()) Log::Error("character rig {}: the characters sheet is missing", name);
    try {
        auto rig = SkeletonData::Parse(*text);
        AnimationLibrary::AddSkeleton(name, rig);
        return rig;
    } catch (const std::exception& error) {
        Log::Error("character rig {}: {}", name, error.what());
        return nullptr;
    }
}

// A character object as the town makes them: the skeleton on the child "Character", an
// "Anchor" child and the world-character display on the root.
// The rig and the character built from it outlive the sheet of its parts, which goes with the
// atlases when the bundles are unloaded: the sheet is asked for at every use.
const Node* BuildFromRig(const std::string& name) {
    auto& built = BuiltCharacters();
    if (auto it = built.find(name); it != built.end()) {
        ResourceManager::LoadCharacterSheet();
        return it->second.get();
    }
    auto rig = AnimationLibrary::FindSkeleton(name);
    if (rig)
        ResourceManager::LoadCharacterSheet();
    else
        rig = LoadRig(name);
    if (!rig) return nullptr;
    auto root = std::make_unique<Node>(name);
    Node* body = root->AddChild("Character");
    auto* anim = body->AddComponent<SkeletonAnimation>();
    anim->skeletonName = name;
    anim->animationName = rig->FindClip("IDLE_1") ? "IDLE_1" : "";
    anim->loop = true;
    body->AddComponent<SkeletonRenderer>();
    root->AddChild("Anchor");
    if (auto& display = UICharacterRenderTexture::s_addSkeletonDisplay) display(root.get());
    // The model is kept inactive: an active one would draw at the origin of whatever scene
    // built it. Each copy is switched on where it is placed.
    root->SetActive(false);
    return built.emplace(name, std::move(root)).first->second.get();
}

// Render targets of views that died, kept for the next view of the same size: a screen
// opened again, or a list that makes its rows anew, makes no new target for each picture.
constexpr size_t kPooledTargets = 16;

std::vector<RenderTexturePtr>& PooledTargets() {
    static std::vector<RenderTexturePtr> pool;
    return pool;
}

RenderTexturePtr TakeTarget(int width, int height) {
    auto& pool = PooledTargets();
    auto it = std::find_if(pool.begin(), pool.end(), [&](const RenderTexturePtr& target) {
        return target->Width() == width && target->Height() == height;
    });
    if (it == pool.end()) return RenderTexture::Create(width, height);
    RenderTexturePtr target = std::move(*it);
    pool.erase(it);
    return target;
}

void ReturnTarget(RenderTexturePtr target) {
    if (!target) return;
    auto& pool = PooledTargets();
    if (pool.size() >= kPooledTargets) pool.erase(pool.begin());  // the oldest goes
    pool.push_back(std::move(target));
}

Component* CharacterDisplay(Node* character) {
    auto& display = UICharacterRenderTexture::s_characterDisplay;
    return display ? display(character) : nullptr;
}

}  // namespace

// ---- character render texture ------------------------------------------------------------------

void UICharacterRenderTexture::Describe(Type<UICharacterRenderTexture>& type) {
    type.Field("CharName", &UICharacterRenderTexture::CharName)
        .Field("fScale", &UICharacterRenderTexture::fScale)
        .Field("bAnimationEnable", &UICharacterRenderTexture::bAnimationEnable)
        .Field("vecCameraOffset", &UICharacterRenderTexture::vecCameraOffset)
        .Field("vecOffset", &UICharacterRenderTexture::vecOffset)
        .Field("charColor", &UICharacterRenderTexture::charColor)
        .Field("targetSize", &UICharacterRenderTexture::targetSize)
        .Field("viewHeight", &UICharacterRenderTexture::viewHeight);
}

std::map<std::string, const Node*, std::less<>>& UICharacterRenderTexture::m_stPlayerObjectDic() {
    static std::map<std::string, const Node*, std::less<>> templates;
    return templates;
}

void UICharacterRenderTexture::ClearTemplates() {
    m_stPlayerObjectDic().clear();
    BuiltCharacters().clear();
    PooledTargets().clear();
}

size_t UICharacterRenderTexture::PooledTargetCount() { return PooledTargets().size(); }

int UICharacterRenderTexture::SpineObjectLayer() {
    int layer = Layers::NameToLayer("SpineObject");
    if (layer >= 0) return layer;
    for (int i = Layers::kCount - 1; i >= 8; --i)
        if (Layers::LayerToName(i).empty()) {
            Layers::SetName(i, "SpineObject");
            return i;
        }
    return 0;
}

const Node* UICharacterRenderTexture::LoadTemplate(const std::string& name) {
    if (s_templateLoader) return s_templateLoader(name);
    if (const Node* found = ResourceManager::LoadTemplate(name + ".prefab")) return found;
    // The town's plain characters ("Normal_Character1" to "5") are drawn from their rigs, in
    // the order the town gives them.
    constexpr std::string_view kPlain = "Normal_Character";
    constexpr const char* kPlainRigs[] = {"chara_bear", "chara_rabbit", "chara_owl", "chara_squirrel", "chara_fox"};
    if (name.starts_with(kPlain) && name.size() == kPlain.size() + 1 && name.back() >= '1' && name.back() <= '5')
        return BuildFromRig(kPlainRigs[name.back() - '1']);
    return BuildFromRig(name);
}

Camera* UICharacterRenderTexture::CharacterCamera() const {
    Node* root = objRoot.Get();
    Node* cam = root ? root->Find("CharacterCam") : nullptr;
    return cam ? cam->GetComponent<Camera>() : nullptr;
}

void UICharacterRenderTexture::Load(const std::string& strCharName) {
    if (!objRoot) objRoot = Ref<Node>(GetNode());
    if (Node* old = objPlayer.Get()) Engine::DestroyImmediate(old);
    objPlayer.Reset();
    charMeshRenderer.Reset();
    bLoaded = false;
    if (strCharName.empty()) {
        CharName.clear();
        return;
    }
    auto& templates = m_stPlayerObjectDic();
    const Node* prototype = nullptr;
    if (auto it = templates.find(strCharName); it != templates.end()) prototype = it->second;
    if (!prototype) {
        prototype = LoadTemplate(strCharName);
        if (!prototype) {
            Log::Warning("character template {} is missing", strCharName);
            CharName.clear();
            return;
        }
        templates[strCharName] = prototype;
    }

    // A private target, so that every portrait shows its own character: the one this view
    // already draws into, else one a dead view left of the same size, else a new one.
    auto* texture = node().GetComponent<UITexture>();
    if (texture) {
        // As large as the target shown before, else as the widget.
        int w = kDefaultTargetSize, h = kDefaultTargetSize;
        if (targetSize > 0)
            w = h = targetSize;
        else if (const auto& shown = texture->GetRenderTexture())
            w = shown->Width(), h = shown->Height();
        else if (texture->Size().x >= 1 && texture->Size().y >= 1)
            w = static_cast<int>(texture->Size().x), h = static_cast<int>(texture->Size().y);
        if (!mMat || mMat->Width() != w || mMat->Height() != h) {
            ReturnTarget(std::move(mMat));
            mMat = TakeTarget(w, h);
        }
        texture->SetRenderTexture(mMat);
    }

    Node* player = Instantiate(*prototype, objRoot.Get());
    if (player) player->SetActive(true);
    objPlayer = Ref<Node>(player);
    bLoaded = true;
    if (player) {
        if (Component* behaviour = CharacterDisplay(player)) behaviour->SetEnabled(false);
        player->SetLocalScale(fScale);
        player->SetPosition(PlaceOf(instanceID) + vecOffset);
        player->SetName("Player");
        int layer = SpineObjectLayer();
        player->SetLayerRecursive(layer);
        if (Node* body = player->Find("Character")) {
            if (auto* anim = body->GetComponent<SkeletonAnimation>()) {
                anim->animationEnabled = bAnimationEnable;
                // The town behaviour is off: the ends of the portrait's clips reach it no more,
                // so it never picks a next idle (nor draws the game's chances for one).
                if (anim->State()) anim->State()->onComplete.Clear();
                charMeshRenderer = Ref<SkeletonAnimation>(anim);
                if (body->GetComponent<SkeletonRenderer>()) anim->SetMaterialColor("_Color", charColor);
            }
        }
        Node* camNode = objRoot->Find("CharacterCam");
        if (!camNode) camNode = objRoot->AddChild("CharacterCam");
        auto* camera = camNode->GetComponent<Camera>();
        if (!camera) camera = camNode->AddComponent<Camera>();
        camNode->SetLocalScale(fScale);
        camNode->SetLocalPosition(player->LocalPosition() + Vec3(0, 55, -100) + vecCameraOffset);
        camera->SetClear(CameraClear::Color);
        camera->SetClearColor(Color(1, 1, 1, 0));
        camera->SetCullingMask(Layers::Bit(layer));
        camera->SetSubtree(player);  // characters placed close together never show in one another's picture
        // Deep, so that the screens' cameras stay the main ones; the renderer draws every
        // camera with a target before the window's, so the portrait shows this frame.
        camera->SetDepth(100);
        if (mMat) camera->SetTarget(mMat);
        FitCamera();
    }
    ++instanceID;
}

Vec3 UICharacterRenderTexture::PlaceOf(int instance) {
    const int row = ((instance % kPlaceRows) + kPlaceRows) % kPlaceRows;
    return Vec3(100 * kPlaceUnit, -10 * kPlaceUnit * static_cast<float>(row), 0);
}

void UICharacterRenderTexture::SetColor(Color col) {
    charColor = col;
    if (auto* anim = charMeshRenderer.Get()) anim->SetMaterialColor("_Color", col);
}

Vec2 UICharacterRenderTexture::GetSize() const {
    Node* player = objPlayer.Get();
    if (!player || !CharacterDisplay(player)) return Vec2(0, 0);
    float h = 0;
    if (Node* body = player->Find("Character"))
        h = Extension::GetSourcePixelSize(body->GetComponent<SkeletonAnimation>()).y;
    if (Node* anchor = node().Find("Anchor")) return Vec2(50, h * anchor->LocalScale().y * 1.8f);
    return Vec2(50, h);
}

void UICharacterRenderTexture::Start() {
    if (!objPlayer && !CharName.empty()) Load(CharName);
}

void UICharacterRenderTexture::Update() {
    if (!bLoaded && !CharName.empty()) Load(CharName);
    FitCamera();
}

void UICharacterRenderTexture::FitCamera() {
    Camera* camera = CharacterCamera();
    if (!camera || !mMat) return;
    // The height of scene the view asks for, else the widget's extent over a target of a set
    // size, else one unit of the widget's own frame per pixel of the target: the screens
    // stand under a scaled root, and the window's size changes that scale.
    const Node* root = objRoot.Get();
    float scale = root ? std::abs(root->LossyScale().y) : 1.0f;
    float frame = static_cast<float>(mMat->Height());
    if (viewHeight > 0)
        frame = viewHeight;
    else if (const auto* texture = node().GetComponent<UITexture>();
             targetSize > 0 && texture && texture->Size().y >= 1)
        frame = texture->Size().y;
    camera->SetOrthographicSize(frame * 0.5f * (scale > 0 ? scale : 1.0f));
}

void UICharacterRenderTexture::OnDestroy() {
    // The target goes back to the pool once nothing of this view draws into it or shows it.
    if (Camera* camera = CharacterCamera(); camera && camera->Target() == mMat) camera->SetTarget(nullptr);
    if (auto* texture = node().GetComponent<UITexture>(); texture && texture->GetRenderTexture() == mMat)
        texture->SetRenderTexture(nullptr);
    objPlayer.Reset();
    charMeshRenderer.Reset();
    ReturnTarget(std::move(mMat));
    mMat.reset();
}

// ---- portrait picture ------------------------------------------------------------------------------

void UIPortaitPicSetter::Describe(Type<UIPortaitPicSetter>& type) {
    type.Field("PortraitPicURL", &UIPortaitPicSetter::PortraitPicURL)
        .Field("vecOffset", &UIPortaitPicSetter::vecOffset);
}

void UIPortaitPicSetter::SetCharacter(Node* objChar) {
    objCharacter = Ref<Node>(objChar);
    if (objChar) instanceID = static_cast<int>(objChar->InstanceId());
}

void UIPortaitPicSetter::InitProfilePic(const std::string& strUrl) {
    (void)strUrl;  // the stored address is the one shown
    auto* tex = YUUtils::FindComponent<UITexture>(GetNode(), "Texture");
    if (!tex) return;
    tex->SetTexture(nullptr);
    if (auto& hook = UIHooks::Get().setTextureFromUrl; hook && !PortraitPicURL.empty()) hook(tex, PortraitPicURL);
}

void UIPortaitPicSetter::Start() {
    auto& hooks = UIHooks::Get();
    if (!worldCamera && hooks.worldCamera)
        if (Camera* cam = hooks.worldCamera()) worldCamera = Ref<Camera>(cam);
    if (!uiCamera) {
        int layer = node().Layer();
        if (Camera* cam = Camera::ForLayer(layer)) uiCamera = Ref<Camera>(cam);
    }
    if (!uiRoot) uiRoot = Ref<Node>(node().Root());
    if (!uiTex) uiTex = Ref<UITexture>(node().GetComponent<UITexture>());
    if (!PortraitPicURL.empty() && uiTex && hooks.setTextureFromUrl)
        hooks.setTextureFromUrl(uiTex.Get(), PortraitPicURL);
}

void UIPortaitPicSetter::LateUpdate() {
    if (Node* followed = objCharacter.Get()) SetPosition(followed->Position());
}

void UIPortaitPicSetter::SetPosition(Vec3 vecPos) {
    auto& hooks = UIHooks::Get();
    if (!worldCamera) {
        if (hooks.worldCamera)
            if (Camera* cam = hooks.worldCamera()) worldCamera = Ref<Camera>(cam);
        return;
    }
    float scale = hooks.worldScale ? hooks.worldScale() : 1.0f;
    Vec3 target = vecPos + vecOffset * scale;
    Vec2 viewport = worldCamera->WorldToViewport(Vec2(target));
    Camera* ui = uiCamera.Get();
    Vec2 onScreen = ui ? ui->ViewportToWorld(viewport) : Vec2(target);
    node().SetPosition(Vec3(onScreen, 0));
    if (objCharacter) node().SetLocalScale(scale);
}

// ---- portrait frame ----------------------------------------------------------------------------------

void UIPortaitFrameSetter::Describe(Type<UIPortaitFrameSetter>& type) { (void)type; }

void UIPortaitFrameSetter::Start() {
    _spriteFrame = Ref<UISprite>(YUUtils::FindComponent<UISprite>(GetNode(), "FrameBG"));
    _spriteFrameArrow = Ref<UISprite>(YUUtils::FindComponent<UISprite>(GetNode(), "FrameArrow"));
    _spriteLevelBG = Ref<UISprite>(YUUtils::FindComponent<UISprite>(GetNode(), "FrameLevelBG"));
    _labelLevel = Ref<UILabel>(YUUtils::FindComponent<UILabel>(GetNode(), "Label_Level"));
}

void UIPortaitFrameSetter::OnDestroy() {
    _spriteFrame.Reset();
    _spriteFrameArrow.Reset();
    _spriteLevelBG.Reset();
    _labelLevel.Reset();
}

MABREL_COMPONENT(UICharacterRenderTexture)
MABREL_COMPONENT(UIPortaitPicSetter)
MABREL_COMPONENT(UIPortaitFrameSetter)
