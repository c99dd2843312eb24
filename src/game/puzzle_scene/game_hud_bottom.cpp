// The bottom board of the head-up display: built from the template "UI_IngameBottom" and
// placed beside the board; its item widgets are bound to the board controller, which shows
// the items on them, and its presses are routed here. Also the board's dark curtain.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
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
// The balloons stand under the left column (as wide as it, clear of the character panels
// beside it), just under its last card where the view leaves room for them, else their centre
// this high over the view's bottom edge. A balloon's origin is its foot, the tail's tip: the
// pop that opens it swells it past its size about that point, upwards, never over the edge.
constexpr float kBalloonHalfWidth = 150, kBalloonHalfHeight = 31, kBalloonBottomGap = 33, kBalloonUnderCard = 10;
// Half the height of the left column's last card, the happiness counter.
constexpr float kCounterHalfHeight = 85;
// The board's part of the curtain stands between resting cells (-5) and lifted ones (-65);
// the display's part reaches past every edge of any window.
constexpr float kCurtainZ = -30;
constexpr float kCurtainSize = 6000;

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
    // column, clear of the board and its lifted targets. Their place is the display's own (the
    // view's half size about its centre), which is the world's only while the camera is centred.
    if (engine::Node* cancel = Bottom("Button_Cancel"))
        cancel->SetLocalPosition(_bottom->WorldToLocal(PauseButtonPosition()));
    // A tall view (4:3) leaves room under the cards: the hint stays by the items it speaks of
    // rather than alone at the bottom corner.
    float y = -half.y + kBalloonBottomGap;
    if (_counter) {
        const Vec3 counter = _counter->Position();
        const float underCards = node().WorldToLocal(Vec2(counter.x, counter.y)).y - kCounterHalfHeight -
                                 kBalloonUnderCard - kBalloonHalfHeight;
        y = std::max(y, underCards);
    }
    for (const char* b : {"Anim_ItemBallon", "Anim_MiniBallon"})
        if (engine::Node* n = Bottom(b))
            n->SetLocalPosition(_bottom->WorldToLocal(
                node().LocalToWorld(Vec2(-half.x + 24 + kBalloonHalfWidth, y - kBalloonHalfHeight))));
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
// display keeps the puzzle characters' panel shown while it has someone to show.
void GameHUD::UpdateBottomBoard() {
    if (!_bottom || !_board) return;
    // The character panels draw themselves; the puzzle characters' panel without any
    // character stays hidden. The mini character's panel always shows: without a mini
    // character it shows the empty portrait, no skill, and the tickets still counted.
    auto* chars = puzzle::IngamePuzzleCharacterManager::instance;
    bool anyCharacter = false;
    if (chars)
        for (const auto& [n, info] : chars->slots()) anyCharacter = anyCharacter || info.costumeInfo().present;
    SetActive(Bottom("PuzzleCharacterPanel"), anyCharacter);
    auto* mini = puzzle::IngameMiniCharacterManager::instance;
    SetActive(Bottom("MiniCharacterPanel"), mini != nullptr);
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
    if (alpha <= 0.001f) return UpdateHudCurtain(0, Vec2(0), Vec2(0));
    // Over the board's rectangle it lies between resting cells and the ones lifted over it;
    // the rest of the view is the display's part of it.
    const float cell = puzzle::GameUIControl::kCellSize;
    const Vec2 size(_board->BOARD_WIDTH * cell, _board->BOARD_HEIGHT * cell);
    const Vec2 centre((_board->BOARD_WIDTH - 1) * cell * 0.5f, (_board->BOARD_HEIGHT - 1) * cell * 0.5f);
    const engine::Vec2 frame = sprite->Frame() ? sprite->Frame()->size : Vec2(16);
    _curtain->SetLocalPosition(Vec3(centre.x, centre.y, kCurtainZ));
    _curtain->SetLocalScale(Vec3(size.x / frame.x, size.y / frame.y, 1));
    sprite->SetTint(engine::Color(0, 0, 0, alpha));
    engine::Node* anchor = _board->anchor();
    UpdateHudCurtain(alpha, anchor->LocalToWorld(centre - size * 0.5f), anchor->LocalToWorld(centre + size * 0.5f));
}

// The curtain's part over the head-up display: the whole view around the board's rectangle,
// as dark as the board's part, between the display's panels at rest and the ones the board
// lifts (the chosen item, the move panel, the happiness counter and the puzzle character at
// their raised orders). Drawn first among the panels of its sorting order, so that a counter
// raised by two stands over it.
void GameHUD::UpdateHudCurtain(float alpha, Vec2 boardLow, Vec2 boardHigh) {
    const bool shown = alpha > 0.001f;
    if (!_hudCurtain) {
        if (!shown) return;
        engine::Node* n = node().AddChild("Curtain_HUD");
        auto* panel = n->AddComponent<engine::UIPanel>();
        panel->SetSortingOrder(puzzle::GameUIControl::kHudSortingBase + kHudCurtainOrder);
        panel->SetDepth(-1);
        for (const char* side : {"Left", "Right", "Bottom", "Top"})
            n->AddChild(side)->AddComponent<engine::UITexture>()->SetTexture(engine::Texture::White());
        _hudCurtain = engine::Ref<engine::Node>(n);
    }
    engine::Node* curtain = _hudCurtain.Get();
    if (curtain->ActiveSelf() != shown) curtain->SetActive(shown);
    if (!shown) return;
    const Vec2 lo = node().WorldToLocal(boardLow), hi = node().WorldToLocal(boardHigh);
    constexpr float far = kCurtainSize * 0.5f;
    const std::array<std::pair<Vec2, Vec2>, 4> rects = {{{Vec2(-far, -far), Vec2(lo.x, far)},
                                                         {Vec2(hi.x, -far), Vec2(far, far)},
                                                         {Vec2(lo.x, -far), Vec2(hi.x, lo.y)},
                                                         {Vec2(lo.x, hi.y), Vec2(hi.x, far)}}};
    for (size_t i = 0; i < rects.size(); ++i) {
        engine::Node* side = curtain->Child(i);
        auto* veil = side->GetComponent<engine::UITexture>();
        const auto& [from, to] = rects[i];
        side->SetLocalPosition((from + to) * 0.5f);
        veil->SetSize(glm::max(to - from, Vec2(0)));
        veil->SetColor(engine::Color(0, 0, 0, alpha));
    }
}

}  // namespace game::puzzle_scene
