// The bottom board of the head-up display: built from the template "UI_IngameBottom" and
// placed beside the board; its item widgets are bound to the board controller, which shows
// the items on them, and its presses are routed here. Also the board's dark curtain.
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/content/resource_manager.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/game_hud.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/puzzle_scene/stage_item_hooks.h"

namespace game::puzzle_scene {

using engine::Vec2;
using engine::Vec3;

namespace {
// From the left column's edge to the bottom board's centre: the item column (100 wide) fits
// between that column and the widest board (nine cells) at the design size.
constexpr float kColumnGap = 52;
// The balloons' half width, and their centre's height over the view's bottom edge.
constexpr float kBalloonHalfWidth = 210, kBalloonBottomGap = 54;
constexpr float kCurtainZ = -30;
constexpr float kCurtainSize =
    6000;  // board units: past every edge of any window  // between resting cells (-5) and lifted ones (-65)

void SetActive(engine::Node* n, bool on) {
    if (n && n->ActiveSelf() != on) n->SetActive(on);
}
bool Hit(engine::Node* n, Vec2 world) {
    if (!n || !n->ActiveInHierarchy()) return false;
    auto* w = n->GetComponent<engine::UIWidget>();
    if (!w) return false;
    const Vec3 p = n->Position();
    const Vec2 half = w->Size() * 0.5f;
    return std::abs(world.x - p.x) <= half.x && std::abs(world.y - p.y) <= half.y;
}
}  // namespace

engine::Node* GameHUD::Bottom(const std::string& path) const { return _bottom ? _bottom->Find(path) : nullptr; }

void GameHUD::BuildBottomBoard() {
    if (_bottom) return;
    const engine::Node* proto = ResourceManager::LoadTemplate(std::string(kBottomTemplate) + ".prefab");
    if (!proto) {
        engine::Log::Missing("template", kBottomTemplate);
        return;
    }
    _bottom = engine::Instantiate(*proto, &node());
    // The character panels bind their widgets before the board fills them.
    StageItemHooks::InitCharacterPanels(Bottom("PuzzleCharacterPanel"), Bottom("MiniCharacterPanel"),
                                        _board ? _board->stageType : 1);
}

void GameHUD::LayoutBottomBoard(Vec2 half) {
    if (!_bottom) return;
    _bottom->SetLocalPosition(Vec2(-half.x + kWidth + 24 + kColumnGap, -_statusRoom));
    // The cancel button takes the pause button's place; the balloons stand under the left
    // column, clear of the board and its lifted targets.
    if (engine::Node* cancel = Bottom("Button_Cancel"))
        cancel->SetLocalPosition(_bottom->WorldToLocal(PauseButtonPosition()));
    for (const char* b : {"Anim_ItemBallon", "Anim_MiniBallon"})
        if (engine::Node* n = Bottom(b))
            n->SetLocalPosition(
                _bottom->WorldToLocal(Vec2(-half.x + 24 + kBalloonHalfWidth, -half.y + kBalloonBottomGap)));
}

float GameHUD::LeftColumnShare() const {
    PuzzleScene* scene = PuzzleScene::instance;
    const Vec2 half = scene ? scene->HalfView() : Vec2(568, 320);
    const auto* strip = _bottom ? _bottom->FindDeep("Sprite_ItemGroupBG") : nullptr;
    const engine::UIWidget* back = strip ? strip->GetComponent<engine::UIWidget>() : nullptr;
    const float stripHalf = back ? back->Width() * 0.5f : 0;
    return half.x > 0 ? (kWidth + 24 + kColumnGap + stripHalf) / (2 * half.x) : 0;
}

Vec2 GameHUD::ButtonPosition(const std::string& name) const {
    engine::Node* n = _bottom ? _bottom->FindDeep(name) : nullptr;
    if (!n) return Vec2(0, 0);
    const Vec3 p = n->Position();
    return Vec2(p.x, p.y);
}

// The item widgets are the board controller's (it shows its item state on them); the
// display keeps the character panels shown while they have someone to show.
void GameHUD::UpdateBottomBoard() {
    if (!_bottom || !_board) return;
    // The character panels draw themselves; a panel without any character stays hidden.
    auto* chars = puzzle::IngamePuzzleCharacterManager::instance;
    bool anyCharacter = false;
    if (chars)
        for (const auto& [n, info] : chars->slots()) anyCharacter = anyCharacter || info.costumeInfo().present;
    SetActive(Bottom("PuzzleCharacterPanel"), anyCharacter);
    auto* mini = puzzle::IngameMiniCharacterManager::instance;
    SetActive(Bottom("MiniCharacterPanel"), mini && mini->hasCharacter());
}

bool GameHUD::PressBottomBoard(Vec2 world) {
    if (!_bottom || !_board) return false;
    if (Hit(Bottom("Button_Cancel"), world)) {
        if (_board->itemButtons.cancelShown && _board->itemButtons.cancelEnabled) {
            if (auto* mini = puzzle::IngameMiniCharacterManager::instance; mini && mini->useSkill)
                mini->OnClickedMiniSkill();
            else
                _board->OnCancelButtonClicked();
        }
        return true;
    }
    for (int i = 0; i < 4; ++i)
        if (Hit(Bottom(std::string("Items/") + kItemButtons[i]), world)) {
            if (!_board->IsItemButtonEnabled(i)) return true;
            switch (i) {
                case 0: _board->OnHammerButtonClicked(); break;
                case 1: _board->OnColorStickButtonClicked(); break;
                case 2: _board->OnRefreshButtonClicked(); break;
                default: _board->OnCrawButtonClicked(); break;
            }
            return true;
        }
    // The challenge's skill-info mark explains the squad at any moment of the play.
    if (Hit(Bottom("PuzzleCharacterPanel/SkillInfoButton"), world)) {
        _board->OnSkillInfoButtonClicked();
        return true;
    }
    if (auto* chars = puzzle::IngamePuzzleCharacterManager::instance) {
        // A skill button takes the press only while the board accepts buttons.
        if (_board->IsAvailableClickButton()) {
            if (chars->PressSkillButton(world)) return true;
        } else if (Hit(Bottom("PuzzleCharacterPanel/Anchor_6"), world)) {
            return true;
        }
    }
    if (Hit(Bottom("MiniCharacterPanel/Anchor_Skill/SkillButton/MiniSkillButton"), world)) {
        if (auto* mini = puzzle::IngameMiniCharacterManager::instance) mini->OnClickedMiniSkill();
        return true;
    }
    return false;
}

void GameHUD::UpdateCurtain() {
    if (!_board || !_board->anchor()) return;
    if (!_curtain) {
        engine::Node* n = _board->anchor()->AddChild("InputBlocker");
        auto* sprite = n->AddComponent<engine::SpriteRenderer>();
        sprite->SetSortingOrder(puzzle::kBoardSortingOrder);
        puzzle::ShowBoardFrame(*sprite, "fx_solid");
        _curtain = engine::Ref<engine::Node>(n);
    }
    auto* sprite = _curtain->GetComponent<engine::SpriteRenderer>();
    const float alpha = _board->highlightAlpha;
    sprite->SetEnabled(alpha > 0.001f);
    if (alpha <= 0.001f) return;
    // It darkens the whole view behind the panels, between resting cells and the ones lifted
    // over it.
    const float w = kCurtainSize, h = kCurtainSize;
    const float frame = sprite->Frame() ? sprite->Frame()->size.x : 16;
    _curtain->SetLocalPosition(Vec3((_board->BOARD_WIDTH - 1) * puzzle::GameUIControl::kCellSize * 0.5f,
                                    (_board->BOARD_HEIGHT - 1) * puzzle::GameUIControl::kCellSize * 0.5f, kCurtainZ));
    _curtain->SetLocalScale(Vec3(w / frame, h / frame, 1));
    sprite->SetTint(engine::Color(0, 0, 0, alpha));
}

}  // namespace game::puzzle_scene
