#include "game/puzzle_scene/game_bg_control.h"

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite_renderer.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/characters/world_character.h"
#include "game/content/resource_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/ui_character_render_texture.h"

namespace game::puzzle_scene {

namespace {

struct Row {
    int stageType;
    const char* name;
};
// The modes with their own background; every other mode (space, none) shows the normal one.
constexpr Row kTemplates[] = {
    {3, "GameBG_PankoroTower"},     {4, "GameBG_EndContents"},     {6, "GameBG_Tilvi"},
    {8, "GameBG_Concept"},          {9, "GameBG_Bingo"},           {10, "GameBG_Dessert"},
    {11, "GameBG_ContinuousClear"}, {12, "GameBG_FindSecretTool"}, {13, "GameBG_Marching"},
    {14, "GameBG_Birthday"},        {15, "GameBG_DecoRoom"},       {16, "GameBG_SuccessVictory"},
};
constexpr int kNormal = 1, kStar = 2, kCartoon = 7;
// The background draws behind the whole board (whose cells and blocks draw at 0 and up): its
// parts' depths count from the picture's order, the character's 3 and the flash's 2 among them.
constexpr int kBackgroundOrder = -100;
constexpr int kFriendsDepth = 3;
// The templates' anchor stands behind the board, low enough for the board to cover it in every
// shape of screen (on a 4:3 screen the board's top edge comes down to 160 above the centre);
// the scene moves it into the room beside the board where there is some (friendsSpot). The
// flash stands at the character's middle, just behind it.
constexpr float kFriendsHeight = -70, kFlashHeight = kFriendsHeight + 70;
constexpr int kFlashDepth = 2;
constexpr int BehindBoard(int depth) { return kBackgroundOrder + depth; }

// Lifts every drawer under the node into the background's band, keeping their order among
// themselves.
void PutBehindBoard(engine::Node& node) {
    for (auto* d : node.GetComponentsInChildren<engine::Drawable>(true))
        d->SetSortingOrder(BehindBoard(d->SortingOrder()));
}

}  // namespace

std::string GameBGControl::TemplateOf(int stageType, bool christmas, const std::string& languageCode) {
    if (stageType == kNormal || stageType == kStar) return christmas ? "GameBG_Christmas" : "GameBG_Normal";
    if (stageType == kCartoon) return "GameBG_Cartoon_" + languageCode;
    for (const Row& row : kTemplates)
        if (row.stageType == stageType) return row.name;
    return "GameBG_Normal";
}

namespace {
// What the start sequence waits for when the scene has no background.
engine::Routine NoBackground() { co_return; }
}  // namespace

void GameBGControl::Awake() {
    instance = this;
    _anchorBG = engine::Ref<engine::Node>(&node());
    // The turn controller's start sequence shows each activated skill's character here.
    puzzle::PuzzleHooks::showFriendsSkill = [](int costumeId) {
        return instance ? instance->ShowFriendsSkill(costumeId, nullptr) : NoBackground();
    };
    puzzle::PuzzleHooks::hideFriendsSkill = [] { return instance ? instance->HideFriendsSkill() : NoBackground(); };
    puzzle::PuzzleHooks::initBackground = [] {
        if (instance) instance->Init();
    };
}

void GameBGControl::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
        puzzle::PuzzleHooks::showFriendsSkill = nullptr;
        puzzle::PuzzleHooks::hideFriendsSkill = nullptr;
        puzzle::PuzzleHooks::initBackground = nullptr;
    }
    _goGameBG = _goOffset = _anchorBG = _anchorFriends = _animLeader = _friendsAppearEff = _skillFriends = _animBG = {};
    _lstLeaderSkillSprites.clear();
    _picture = {};
    _stagePicture = false;
}

engine::Node* GameBGControl::BuildNormal(engine::Node* parent) {
    engine::Node* root = parent->AddChild("GameBG_Normal");
    engine::Node* offset = root->AddChild("Offset");
    engine::Node* picture = offset->AddChild("Sprite_BG");
    auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
    sprite->SetSortingOrder(kBackgroundOrder);
    _picture = engine::Ref<engine::SpriteRenderer>(sprite);
    root->AddChild("Anchor_Friends")->SetLocalPosition(engine::Vec3(0, kFriendsHeight, -1));
    // The skill character's appearance: a glow that swells and fades behind it.
    engine::Node* flash = root->AddChild("FriendsAppearEff");
    flash->SetLocalPosition(engine::Vec3(0, kFlashHeight, -0.5f));
    flash->AddComponent<engine::ClipPlayer>();
    auto* glow = flash->AddChild("Sprite")->AddComponent<engine::SpriteRenderer>();
    puzzle::ShowBoardFrame(*glow, "fx_glow");
    flash->SetActive(false);
    root->AddChild("LeaderSkill");
    return root;
}

void GameBGControl::BuildBackground(int stageType) {
    if (_goGameBG) return;
    _templateName = TemplateOf(stageType, puzzle::PuzzleHooks::christmasOpen,
                               UserDataManager::instance() ? UserDataManager::instance()->GetLanguageCode() : "en");
    engine::Node* bg = nullptr;
    if (const engine::Node* proto = ResourceManager::LoadTemplate(std::string(kFolder) + _templateName + ".prefab"))
        bg = engine::Instantiate(*proto, _anchorBG.Get());
    if (!bg) {
        engine::Log::Info("GameBG: {} falls back to {}", _templateName, kBuiltIn);
        bg = BuildNormal(_anchorBG.Get());
        _stagePicture = true;
    }
    bg->SetLocalPosition(engine::Vec3(0, 0, 0));
    bg->SetLocalScale(engine::Vec3(1, 1, 1));
    _goGameBG = engine::Ref<engine::Node>(bg);
    // A template's parts may stand in a group of their own under its root.
    _goOffset = engine::Ref<engine::Node>(bg->FindDeep("Offset"));
    // The offset stands half a screen up (the screen's height in design units, taller than the
    // design on a narrower screen); the picture hangs back down to the centre.
    const float half = VXCommon::GetResolution().y * 0.5f;
    if (_goOffset) _goOffset->SetLocalPosition(engine::Vec3(0, half, 0));
    // A template names its sprites' frames; they are drawn from the board's sheets. A picture
    // with no frame of its own shows the stage's picture (the normal background).
    for (auto* sprite : bg->GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (const std::string frame = sprite->FrameName(); !sprite->Frame() && !frame.empty())
            puzzle::ShowBoardFrame(*sprite, frame);
    if (!_picture)
        if (engine::Node* picture = bg->FindDeep("Sprite_BG")) {
            _picture = engine::Ref<engine::SpriteRenderer>(picture->GetComponent<engine::SpriteRenderer>());
            _stagePicture = _picture && _picture->FrameName().empty();
        }
    if (_picture) _picture->GetNode()->SetLocalPosition(engine::Vec3(0, -half, 0));
    _anchorFriends = engine::Ref<engine::Node>(bg->FindDeep("Anchor_Friends"));
    _friendsAppearEff = engine::Ref<engine::Node>(bg->FindDeep("FriendsAppearEff"));
    if (_friendsAppearEff)
        for (auto* d : _friendsAppearEff->GetComponentsInChildren<engine::Drawable>(true))
            d->SetSortingOrder(BehindBoard(kFlashDepth));
    _animLeader = engine::Ref<engine::Node>(bg->FindDeep("LeaderSkill"));
    _animBG = engine::Ref<engine::Node>(bg);
    if (_animLeader) {
        for (const auto& child : _animLeader->Children())
            if (auto* s = child->GetComponent<engine::SpriteRenderer>()) _lstLeaderSkillSprites.emplace_back(s);
        _animLeader->SetActive(false);
    }
}

void GameBGControl::Init() {
    if (_skillFriends) engine::DestroyImmediate(_skillFriends.Get());
    _skillFriends = {};
    if (_friendsAppearEff) _friendsAppearEff->SetActive(false);
}

void GameBGControl::ShowStagePicture(const std::string& frame) {
    if (_picture && _stagePicture) puzzle::ShowBoardFrame(*_picture, frame);
}

void GameBGControl::AnimOsilation() {
    if (_animBG) puzzle::PlayEffectClip(_animBG.Get(), kOsilationClip);
}

std::string GameBGControl::SkillVoice(int charType) {
    static const char* const kVoices[] = {"kob_7", "harlo_7", "wenna_7", "quenby_7", "borvik_7"};
    return charType >= 1 && charType <= 5 ? kVoices[charType - 1] : "";
}

engine::Routine GameBGControl::ShowFriendsSkill(int friendsCustomeId, std::function<void()> skillAction) {
    (void)skillAction;
    auto* user = UserDataManager::instance();
    CharacterRef costume = user ? user->GetTabelCostumeInfo(friendsCustomeId) : nullptr;
    // The content's character template, else the character assembled from its rig.
    const engine::Node* proto =
        costume ? ResourceManager::LoadTemplate(engine::Format(kCharacterFolder, costume->spinePath) + ".prefab")
                : nullptr;
    if (!proto && costume && !costume->spinePath.empty())
        proto = UICharacterRenderTexture::LoadTemplate(costume->spinePath);
    if (!proto || !_anchorFriends) {
        co_await engine::NextFrame();
        co_return;
    }
    if (_skillFriends) engine::DestroyImmediate(_skillFriends.Get());
    _skillFriends = {};
    engine::Ref<engine::Node> flash = _friendsAppearEff;
    float flashSeconds = 0;
    if (flash) {
        flash->SetActive(true);
        flashSeconds = puzzle::PlayEffectClip(flash.Get(), "FriendsAppearEff");
    }
    if (!costume->isSpecialCharacter && !costume->isMiniCharacter)
        if (const std::string voice = SkillVoice(static_cast<int>(costume->charType)); !voice.empty())
            Sound::Play(voice);
    const float scale = StandFriendsBesideBoard();
    engine::Node* character = engine::Instantiate(*proto, _anchorFriends.Get());
    character->SetActive(true);  // a character assembled from its rig comes as an inactive model
    character->SetLocalPosition(engine::Vec3(0, 0, -1));
    character->SetLocalScale(engine::Vec3(scale, scale, 1));
    _skillFriends = engine::Ref<engine::Node>(character);
    if (auto* w = character->GetComponentInChildren<WorldCharacter>()) {
        w->SetPlayerDepth(kFriendsDepth);
        w->ClearAnimationState();
        w->SetPlayerState(E_WORLDPLAYER_STATE_HAPPY_LOOP, false);
        w->SetSkin(FriendsSkinType::SHADOW);
    }
    // It stands on the background: drawn over the board, it hid the top-left cells.
    PutBehindBoard(*character);
    // Until the flash has played out.
    for (float t = 0; flash && t < flashSeconds; t += engine::Time::Delta()) co_await engine::NextFrame();
    if (flash) flash->SetActive(false);
}

float GameBGControl::StandFriendsBesideBoard() {
    const std::optional<FriendsPlace> place = friendsSpot ? friendsSpot() : std::nullopt;
    if (!place || !_anchorFriends) return 1;
    // Moves a part to a world place, keeping its depth.
    auto put = [](engine::Node& part, engine::Vec2 world) {
        const engine::Vec2 local = part.Parent() ? part.Parent()->WorldToLocal(world) : world;
        part.SetLocalPosition(engine::Vec3(local.x, local.y, part.LocalPosition().z));
    };
    put(*_anchorFriends, place->feet);
    if (_friendsAppearEff)
        put(*_friendsAppearEff, place->feet + engine::Vec2(0, (kFlashHeight - kFriendsHeight) * place->scale));
    return place->scale;
}

engine::Routine GameBGControl::HideFriendsSkill() {
    if (_skillFriends) engine::DestroyImmediate(_skillFriends.Get());
    _skillFriends = {};
    co_await engine::NextFrame();
}

MABREL_COMPONENT(GameBGControl)

}  // namespace game::puzzle_scene
