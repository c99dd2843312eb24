#include "game/screens/stage/ui_happiness_box.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/characters/world_character.h"
#include "game/content/resource_manager.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/stage/happiness_control.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"
#include "game/screens/stage/stage_types.h"
#include "game/ui/ui_character_render_texture.h"

namespace {

using ST = ZELT_StageType;

// The character of the copy's card, drawn at its render's scale: our card's picture is too
// small for a larger figure, whose head its top would cut.
constexpr float kCharacterScale = 0.6f;
// The character is drawn into a picture of its own this many pixels square, shown at the
// card's size.
constexpr int kCharacterPicture = 256;
// Where the counter stands on a design-sized screen, when the HUD has not said.
constexpr engine::Vec3 kCounterPlace{-394, -170, 0};
// The camera that draws a node: one kept to its own subtree first (the screens' camera).
engine::Camera* CameraOf(const engine::Node& node) {
    for (engine::Camera* camera : engine::Camera::All())
        if (camera->Subtree() && camera->Sees(node)) return camera;
    return engine::Camera::ForNode(node);
}

// The stage's HUD and its happiness counter, which the popups' copies stand over.
constexpr const char* kHudRoot = "GameHUD";
constexpr const char* kHudCounter = "ScoreBoard";

// The HUD's counter, which the copies stand over and read their stage line from; null
// outside the puzzle.
engine::Node* HudCounter() {
    for (engine::Scene* scene : engine::Scenes::Loaded())
        if (engine::Node* hud = scene->FindRoot(kHudRoot))
            if (engine::Node* counter = hud->FindDeep(kHudCounter, true)) return counter;
    return nullptr;
}

}  // namespace

void UIHappinessBox::Describe(engine::Type<UIHappinessBox>& type) { type.Base<UIBase>(); }

UIHappinessBox* UIHappinessBox::Create(engine::Node* parent, engine::Vec3 local) {
    if (!parent || StageFlow::SelectMode() == ST::SUCCESSVICTORY_STAGE) return nullptr;
    const engine::Node* proto = ResourceManager::LoadTemplate(kPrefab);
    if (!proto) {
        engine::Log::Missing("template", kTemplate);
        return nullptr;
    }
    engine::Node* obj = engine::Instantiate(*proto, parent);
    obj->SetName(kPrefab);
    obj->SetLocalPosition(local);
    auto* box = obj->GetComponent<UIHappinessBox>();
    if (box) box->InitUI();
    return box;
}

UIHappinessBox* UIHappinessBox::CreateOverCounter(engine::Node* parent) {
    UIHappinessBox* box = Create(parent, kCounterPlace);
    if (!box) return nullptr;
    box->_overCounter = true;
    box->PlaceOverCounter();
    return box;
}

void UIHappinessBox::PlaceOverCounter() {
    // The HUD and the popups have their own cameras: the counter's place goes through the screen.
    engine::Node* counter = HudCounter();
    engine::Camera* hudCamera = counter ? CameraOf(*counter) : nullptr;
    engine::Camera* ownCamera = CameraOf(node());
    if (hudCamera && ownCamera) {
        const engine::Vec2 screen = hudCamera->WorldToScreen(engine::Vec2(counter->Position()));
        const engine::Vec2 world = ownCamera->ScreenToWorld(screen);
        node().SetPosition(engine::Vec3(world.x, world.y, node().Position().z));
    } else if (counterPosition) {
        node().SetLocalPosition(counterPosition());
    }
}

void UIHappinessBox::LateUpdate() {
    if (_overCounter) PlaceOverCounter();
}

void UIHappinessBox::InitUI() {
    UIBase::InitUI();
    _objStars.clear();
    for (const char* star : {"Stars/Star_1", "Stars/Star_2", "Stars/Star_3"}) _objStars.emplace_back(node().Find(star));
    _progress = engine::Ref<engine::Node>(node().Find("Gauge_Panel/Sprite_Gauge"));
    auto* control = game::puzzle::GameControl::instance;
    const ST mode = StageFlow::SelectMode();
    if (!control || mode == ST::SUCCESSVICTORY_STAGE) return;
    const int count = control->happiness.GetHappiness();
    SetLabelText(&node(), "Label_Count", fmt::format("{}", count));
    // The snack plate by the count; before the first happiness, the empty plate ("_00").
    SetSprite(&node(), "Sprite_Pankoro",
              count < 7 ? fmt::format("img_ingamePlatePankoro_0{}", count) : "img_ingamePlatePankoro_06");
    // The stage line the board's counter shows under the gauge.
    engine::Node* hudStage = HudCounter() ? HudCounter()->FindDeep("Label_Stage", true) : nullptr;
    auto* stageLabel = hudStage ? hudStage->GetComponent<engine::UILabel>() : nullptr;
    SetLabelText(&node(), "Label_Stage", stageLabel ? stageLabel->Text() : std::string());
    // The copy takes the frame of the counter it covers: a plain count wherever the board's
    // counter is one (a tower or ladder stage once showed a star gauge over a plain counter).
    const bool plain = game::puzzle::HappinessControl::PlainCounter(static_cast<int>(mode));
    SetSprite(&node(), "CountBG_Gauge", plain ? "frm_ingameUI_kobCount" : "gauge_ingame_starGauge_back");
    SetEnable(&node(), "Gauge_Panel", !plain);
    SetEnable(&node(), "Stars", !plain);
    if (!plain) UpdateProgress();
    InitCharacter();
}

void UIHappinessBox::UpdateProgress() {
    auto* control = game::puzzle::GameControl::instance;
    if (!control) return;
    const auto& h = control->happiness;
    const int level = h.curConLevel();
    if (_progress)
        if (auto* bar = _progress->GetComponent<engine::UISprite>())
            bar->SetFillAmount(
                game::puzzle::HappinessControl::Fill(level, static_cast<float>(h.happiness()), h.levels()));
    for (size_t i = 0; i < _objStars.size(); ++i)
        if (_objStars[i]) _objStars[i]->SetActive(static_cast<int>(i) + 1 < level);
}

void UIHappinessBox::InitCharacter() {
    auto* user = UserDataManager::instance();
    CharacterRef costume = user ? user->GetEquippedPuzzleCostumeInfo(true) : nullptr;
    SetEnable(&node(), "PuzzleCharacter", static_cast<bool>(costume));
    if (!costume) return;
    engine::Node* group = node().Find("PuzzleCharacter");
    // The live character when its rig exists; the costume's portrait otherwise.
    auto* render = SetSpineCharacterRenderTexture(group, "Texture_Char", costume->spinePath, kCharacterScale, true,
                                                  engine::Vec3(0, -5, 0), {}, kCharacterPicture);
    const bool live = render && render->Player();
    if (live) {
        // The copy's character faces into the card as the board's own does, standing at its
        // first idle.
        engine::Node* player = render->Player();
        player->SetLocalScale(engine::Vec3(-kCharacterScale, kCharacterScale, kCharacterScale));
        if (auto* character = player->GetComponentInChildren<WorldSpineCharacter>(true)) {
            character->SetCostumeSkin(costume->costumeID);
            character->SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
        }
    }
    SetEnable(group, "Texture_Char", live);
    SetEnable(group, "Sprite_CharIcon", !live);
    if (!live && !costume->spinePath.empty())
        if (auto* icon = group ? group->Find("Sprite_CharIcon") : nullptr)
            if (auto* sprite = icon->GetComponent<engine::UISprite>())
                sprite->SetSpriteName(costume->spinePath + "_icon");
    const std::string skill = GetSkillTypeSpriteName(static_cast<int>(costume->mainSkill.skillID));
    if (auto* big = SetSprite(group, "Sprite_PuzzleSkill", game::puzzle::SkillSpriteAs(skill, "_big")))
        big->node().SetLocalScale(1.0f);
    if (auto* off = SetSprite(group, "Sprite_PuzzleSkill_Disable", game::puzzle::SkillSpriteAs(skill, "_off")))
        off->node().SetLocalScale(1.0f);
    SetFriendsGradeSprite(group, "Sprite_Grade", static_cast<int>(costume->charGrade));
    // The gauge: the slot's points over the main skill's value (an empty gauge without a value).
    auto* chars = game::puzzle::IngamePuzzleCharacterManager::instance;
    const int points = chars ? chars->GetPoint(game::puzzle::IngamePuzzleCharacterManager::kSingleSlot) : 0;
    const double goal = costume->mainSkill.skillValue;
    SetSpriteFillAmount(group, "Sprite_PuzzleSkill", goal > 0 ? static_cast<float>(points / goal) : 0.0f);
}

void UIHappinessBox::ClearUI() { engine::Destroy(GetNode()); }

MABREL_COMPONENT(UIHappinessBox)
