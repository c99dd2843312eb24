#include "game/puzzle_scene/game_hud.h"
#include "game/puzzle_scene/stage_item_hooks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/puzzle/board_draw.h"
#include "game/puzzle/board_pool.h"
#include "game/puzzle/board_types.h"
#include "game/puzzle/effect_kit.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/goal_pickups.h"
#include "game/puzzle/mission_item.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage_effects.h"
#include "game/puzzle_scene/puzzle_content.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/ui/ui_manager.h"

namespace game::puzzle_scene {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {
const Color kInk(0.17f, 0.13f, 0.25f, 1), kPink(0.76f, 0.23f, 0.48f, 1), kWhite(1, 1, 1, 1);
const Color kStarOff(0.35f, 0.35f, 0.4f, 0.8f);
constexpr float kBarWidth = 230, kPauseSize = 76, kInfoSize = 44;
constexpr const char* kPauseScreen = "ui_gamepause";
}  // namespace

std::string GameHUD::PaletteOf(int category) {
    static const char* kPalettes[] = {"happy", "pink", "blue", "green", "yellow", "white", "red"};
    return category >= 0 && category <= 6 ? kPalettes[category] : "rainbow";
}

engine::Node* GameHUD::Box(engine::Node* parent, const std::string& name, Vec2 at, Vec2 size, const std::string& sprite,
                           int depth) {
    engine::Node* n = parent->AddChild(name);
    n->SetLocalPosition(at);
    auto* s = n->AddComponent<engine::UISprite>();
    s->SetSpriteName(sprite);
    s->SetType(engine::UISpriteType::Sliced);
    s->SetSize(size);
    s->SetDepth(depth);
    return n;
}

engine::UILabel* GameHUD::Text(engine::Node* parent, const std::string& name, Vec2 at, int size, Color color,
                               int depth) {
    engine::Node* n = parent->AddChild(name);
    n->SetLocalPosition(at);
    auto* label = n->AddComponent<engine::UILabel>();
    label->SetOverflow(engine::TextOverflow::ResizeFreely);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetDepth(depth);
    return label;
}

void GameHUD::Awake() {
    auto* panel = node().AddComponent<engine::UIPanel>();
    panel->SetSortingOrder(kSortingOrder);

    // The left column: moves, goal, score.
    _left = node().AddChild("Left");
    engine::Node* turn = Box(_left, "TurnBoard", Vec2(0, 196), Vec2(kWidth, 150), "kit_popup_card", 0);
    Text(turn, "Label_TurnTitle", Vec2(0, 44), 24, kInk, 2)->SetText("Moves");
    // The leftover moves' effect behind the number while they turn into bonus bursts.
    _remainTurnEff = Box(turn, "Anim_RemainTurnEff", Vec2(0, -14), Vec2(120, 120), "fx_ring", 1);
    _remainTurnEff->AddComponent<engine::ClipPlayer>();
    _remainTurnEff->SetActive(false);
    _moves = Text(turn, "Label_Turn", Vec2(0, -14), 64, kPink, 2);
    _moves->SetEffect(engine::TextEffect::Outline);
    _moves->SetEffectColor(kWhite);

    engine::Node* goal = Box(_left, "GoalBoard", Vec2(0, 20), Vec2(kWidth, 180), "kit_popup_card", 0);
    Text(goal, "Label_GoalTitle", Vec2(0, 62), 24, kInk, 2)->SetText("Goal");
    // The goal's help button, top right of the goal card, for the goals that have guide pages.
    _missionInfo = Box(goal, "Button_MissionInfo", Vec2(kWidth * 0.5f - 34, 62), Vec2(kInfoSize, kInfoSize),
                       "kit_button_blue_normal", 1);
    Text(_missionInfo, "Label", Vec2(0, 2), 26, kWhite, 2)->SetText("?");
    _missionInfo->SetActive(false);
    _goalRow = goal->AddChild("Goals");
    _goalRow->SetLocalPosition(Vec2(0, -4));
    // The counter template the goal copies for each of its counters.
    _missionItemTemplate = puzzle::MissionItem::BuildTemplate(goal);
    if (puzzle::GameControl::instance)
        puzzle::GameControl::instance->missionControl.SetGoalArea(_goalRow, _missionItemTemplate);

    engine::Node* score = Box(_left, "ScoreBoard", Vec2(0, -170), Vec2(kWidth, 170), "kit_popup_card", 0);
    // The pause and out-of-moves popups show their copy of the counter where this one stands.
    engine::Ref<engine::Node> scoreRef(score);
    UIHappinessBox::counterPosition = [scoreRef] { return scoreRef ? scoreRef->Position() : Vec3(-394, -170, 0); };
    Text(score, "Label_ScoreTitle", Vec2(0, 56), 24, kInk, 2)->SetText("Score");
    _score = Text(score, "Label_Score", Vec2(0, 14), 40, kInk, 2);
    _stage = Text(score, "Label_Stage", Vec2(0, -58), 22, kInk, 2);
    // The snack plate fills with the count; happiness pickups land on it.
    engine::Node* plate = score->AddChild("Sprite_Happiness");
    plate->SetLocalPosition(Vec2(-96, 16));
    _plate = plate->AddComponent<engine::UISprite>();
    _plate->SetSize(Vec2(72, 72));
    _plate->SetDepth(3);
    _plate->SetEnabled(false);
    _transHappiness = score->AddChild("Anchor_Happiness");
    _transHappiness->SetLocalPosition(Vec2(-96, 16));
    engine::Node* bar = Box(score, "Bar", Vec2(0, -22), Vec2(kBarWidth + 16, 30), "kit_bar_back", 1);
    engine::Node* fillNode = Box(bar, "Fill", Vec2(0, 0), Vec2(kBarWidth, 22), "kit_bar_fill_price", 2);
    _fill = fillNode->GetComponent<engine::UISprite>();
    _fill->SetType(engine::UISpriteType::Filled);
    _fill->SetFillDirection(engine::UIFillDirection::Horizontal);
    _fill->SetFillAmount(0);
    for (int i = 0; i < 3; ++i) {
        engine::Node* star = bar->AddChild(fmt::format("Star{}", i + 1));
        auto* s = star->AddComponent<engine::UISprite>();
        s->SetSpriteName("blk_yellow_normal");
        s->SetSize(Vec2(34, 34));
        s->SetDepth(3);
        s->SetColor(kStarOff);
        _stars.push_back(s);
    }

    // The pause button, top right.
    _pause = Box(&node(), "Button_Pause", Vec2(0, 0), Vec2(kPauseSize, kPauseSize), "kit_button_plain_normal", 0);
    Text(_pause, "Label", Vec2(0, 2), 34, kInk, 1)->SetText("II");

    // Where the event panels and the skill balloon stand (placed by Layout).
    _rightBottom = node().AddChild("Anchor_RightBottom");
    _anchorBalloon = node().AddChild("Anchor_Balloon");

    // The praise words, over the board.
    engine::Node* praise = node().AddChild("Praise");
    _praiseSprite = praise->AddComponent<engine::SpriteRenderer>();
    _praiseSprite->SetSortingOrder(kSortingOrder + 1);
    _praiseSprite->SetEnabled(false);
}

void GameHUD::Bind(puzzle::GameControl* control, puzzle::GameUIControl* board, int stageNo) {
    _control = control;
    _board = board;
    _combosSeen = control ? control->comboShown : 0;
    if (control) {
        engine::Ref<GameHUD> self(this);
        control->happiness.onPickupStart = [self](Vec3 from, bool bonus, int index) {
            if (self) self->StartHappinessPickup(from, bonus, index);
        };
        control->happiness.onPickupLanded = [self](int total, bool bonus) {
            if (self) self->LandHappinessPickup(total, bonus);
        };
    }
    _praiseStep = 0;
    if (control) control->missionControl.SetGoalArea(_goalRow, _missionItemTemplate);
    _levels = board ? std::vector<int>{board->conLevel1, board->conLevel2, board->conLevel3} : std::vector<int>{};
    const float top = _levels.empty() ? 1.0f : static_cast<float>(std::max(_levels.back(), 1));
    for (size_t i = 0; i < _stars.size() && i < _levels.size(); ++i) {
        const float at = std::clamp(static_cast<float>(_levels[i]) / top, 0.0f, 1.0f);
        _stars[i]->node().SetLocalPosition(Vec2(-kBarWidth * 0.5f + kBarWidth * at - (i == 2 ? 10 : 0), 0));
    }
    if (_stage)
        _stage->SetText(board && !board->levelText.empty() ? board->levelText : fmt::format("STAGE {}", stageNo));
    BuildBottomBoard();
    if (board) {
        // Trails of moves start at the move counter; skills at the character panel.
        engine::Node* panel = _bottom ? _bottom->Find("PuzzleCharacterPanel") : nullptr;
        board->SetTrailSources(_left->Find("TurnBoard"), panel, panel);
        board->SetHudAnchors(_rightBottom, _anchorBalloon);
        // Pickups fly to the goal's one counter, or to the goal area.
        puzzle::MissionItem* item = control ? control->missionControl.GetMissionItem() : nullptr;
        engine::Node* icon = item ? item->GetMissionIconTransform() : nullptr;
        board->SetMissionItem(icon ? icon : _goalRow);
        StageItemHooks::SyncEventFlags();
        board->InitPointBoards();
        board->InitBottomBoard();
    }
    if (_missionInfo)
        _missionInfo->SetActive(control &&
                                !puzzle::GameUIControl::MissionGuidePages(control->missionControl.type()).empty());
    Update();
}

Vec2 GameHUD::PauseButtonPosition() const {
    if (!_pause) return Vec2(0, 0);
    const Vec3 p = _pause->Position();
    return Vec2(p.x, p.y);
}

void GameHUD::Layout() {
    PuzzleScene* scene = PuzzleScene::instance;
    const Vec2 half = scene ? scene->HalfView() : Vec2(568, 320);
    _left->SetLocalPosition(Vec2(-half.x + kWidth * 0.5f + 24, 0));
    _pause->SetLocalPosition(Vec2(half.x - kPauseSize * 0.5f - 18, half.y - kPauseSize * 0.5f - 14));
    if (_praiseSprite) _praiseSprite->node().SetLocalPosition(Vec3(PuzzleScene::kBoardCentre.x, 40, -50));
    _rightBottom->SetLocalPosition(Vec2(half.x, -half.y));
    _anchorBalloon->SetLocalPosition(Vec2(PuzzleScene::kBoardCentre.x, half.y - 110));
    LayoutBottomBoard(half);
}

std::string GameHUD::MovesText() const { return _moves ? _moves->Text() : std::string(); }
// The move panel's clips: five moves left swells the number and flushes it red twice; a
// move added gives it one bounce.
void GameHUD::UpdateMovePanel() {
    if (_board->remainTurnClipPlays != _turnClipsSeen) {
        _turnClipsSeen = _board->remainTurnClipPlays;
        _turnWarning = _board->remainTurnClip == "FiveTurnRemain";
        _turnPulse = _turnWarning ? kWarnSeconds : kBounceSeconds;
    }
    float scale = 1;
    Color tint = kPink;
    if (_turnPulse > 0) {
        _turnPulse = std::max(0.0f, _turnPulse - engine::Time::Delta());
        const float total = _turnWarning ? kWarnSeconds : kBounceSeconds;
        const float k = 1 - _turnPulse / total;
        const int beats = _turnWarning ? 2 : 1;
        const float wave = std::sin(k * beats * 3.14159265f);
        scale = 1 + (_turnWarning ? 0.35f : 0.2f) * std::abs(wave);
        if (_turnWarning) tint = Color(0.9f, 0.15f, 0.12f, 1);
    }
    _moves->node().SetLocalScale(scale);
    _moves->SetColor(tint);
}

// The board names the clip of its leftover-moves loop ("move1" to "move3"); none when it ends.
void GameHUD::UpdateRemainTurnEff() {
    if (!_remainTurnEff || _board->moveCountClip == _moveClipShown) return;
    _moveClipShown = _board->moveCountClip;
    _remainTurnEff->SetActive(!_moveClipShown.empty());
    if (!_moveClipShown.empty()) puzzle::PlayEffectClip(_remainTurnEff, _moveClipShown);
}

std::string GameHUD::ScoreText() const { return _score ? _score->Text() : std::string(); }
std::vector<std::string> GameHUD::GoalTexts() const {
    std::vector<std::string> texts;
    if (_control)
        if (puzzle::Mission* m = _control->missionControl.mission())
            for (const auto& item : m->missionItems())
                if (item) texts.push_back(item->CountText());
    return texts;
}

void GameHUD::Update() {
    Layout();
    if (!_control || !_board) return;
    _moves->SetText(_board->plusMoveText.empty() ? fmt::format("{}", _board->turnCount())
                                                 : fmt::format("{} {}", _board->turnCount(), _board->plusMoveText));
    UpdateMovePanel();
    UpdateRemainTurnEff();
    UpdateBottomBoard();
    UpdateCurtain();
    const int shown = _control->happiness.labelHappiness;
    _score->SetText(fmt::format("{}", shown));
    const float top = _levels.empty() ? 1.0f : static_cast<float>(std::max(_levels.back(), 1));
    _fill->SetFillAmount(std::clamp(static_cast<float>(shown) / top, 0.0f, 1.0f));
    _starsLit = 0;
    for (size_t i = 0; i < _stars.size() && i < _levels.size(); ++i) {
        const bool lit = shown >= _levels[i];
        _starsLit += lit ? 1 : 0;
        _stars[i]->SetColor(lit ? kWhite : kStarOff);
    }

    // A new turn starts the praise words over; every combo of a cascade says the next one.
    if (_control->IsWaitingSwap()) _praiseStep = 0;
    if (_control->comboShown != _combosSeen) {
        _combosSeen = _control->comboShown;
        // The board's own combo banner speaks for the combo when the scene has one.
        if (!_board || !_board->_gameComboEff) ShowPraise();
    }

    // The pause screen holds the board still while it is open.
    UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr;
    const bool paused = ui && ui->GetUIBase(E_UI_LAYER_MAIN, kPauseScreen);
    if (_pauseRequests > 0) _control->InputEnabled = !paused;

    // The pause button takes the press on its face.
    const bool down = engine::Input::GetMouseButtonDown(0);
    if (down && !_wasDown && PuzzleScene::instance && PuzzleScene::instance->camera()) {
        const Vec2 world = PuzzleScene::instance->camera()->ScreenToWorld(engine::Input::MousePosition());
        const Vec2 d = world - PauseButtonPosition();
        const Vec3 info = _missionInfo ? _missionInfo->Position() : Vec3(0);
        if (PressBottomBoard(world)) {
        } else if (_missionInfo && _missionInfo->ActiveInHierarchy() &&
                   std::abs(world.x - info.x) <= kInfoSize * 0.5f && std::abs(world.y - info.y) <= kInfoSize * 0.5f) {
            _board->OnMissionInfoButtonClicked();
        } else if (_pause->ActiveSelf() && std::abs(d.x) <= kPauseSize * 0.5f && std::abs(d.y) <= kPauseSize * 0.5f) {
            OnPauseButtonClicked();
        }
    }
    _wasDown = down;
}

void GameHUD::OnPauseButtonClicked() {
    if (!_control) return;
    engine::Log::Info("CurState = {} effCount = {} burstCount = {}", puzzle::Name(_control->CurrentState()),
                      puzzle::GameUIControl::effCount(), puzzle::GameUIControl::burstCount());
    // Only between moves when the board's buttons are usable, once, never over the start or
    // clear screens and never after the goal is met.
    if (!_board || !_board->IsAvailableClickButton()) return;
    if (!_control->IsWaitingSwap() || !_control->InputEnabled) return;
    if (_control->missionControl.IsMissionClear() || _control->result != puzzle::StageResult::Playing) return;
    UIManager* ui = UIManager::instance();
    if (!ui || ui->GetUIBase(E_UI_LAYER_MAIN, kPauseScreen) || ui->GetUIBase(E_UI_LAYER_POPUP, "ui_gamestart") ||
        ui->GetUIBase(E_UI_LAYER_MAIN, "UI_ResultClear"))
        return;
    if (!_pause || !_pause->ActiveSelf()) return;
    ++_pauseRequests;
    puzzle::PuzzleHooks::PlayEffSound("sfx_003-01");
    UIManager::SetInputEnable(false);
    if (!ui->CreateUINow(E_UI_LAYER_MAIN, kPauseScreen, E_UI_CREATE_MODE_ADDITIVE)) {
        // No pause screen in this build: the board goes on.
        engine::Log::Warning("VXGame: no pause screen");
        UIManager::SetInputEnable(true);
    }
}

// ---- happiness pickups ------------------------------------------------------------------------

void GameHUD::StartHappinessPickup(Vec3 from, bool bonus, int index) {
    engine::Node* obj = puzzle::BoardPool::Take(puzzle::GetHappiness::kPool, _transHappiness);
    auto* pickup = obj ? obj->GetComponent<puzzle::GetHappiness>() : nullptr;
    if (!pickup) {
        if (obj) puzzle::BoardPool::Give(puzzle::GetHappiness::kPool, obj);
        return;
    }
    pickup->ShowGetHappiness(_transHappiness, from);
    engine::Ref<engine::Node> ref(obj);
    pickup->PlayGetHappiness(index, bonus, nullptr, [ref] {
        if (ref) puzzle::BoardPool::Give(puzzle::GetHappiness::kPool, ref.Get());
    });
}

void GameHUD::LandHappinessPickup(int total, bool bonus) {
    if (_plate) {
        _plate->SetEnabled(total >= 1);
        if (total >= 1) _plate->SetSpriteName(fmt::format("img_ingamePlatePankoro_0{}", std::min(total, 6)));
        // The plate bounces as each snack lands.
        puzzle::PlayEffectClip(_plate->GetNode(), "get_happniess_barrel");
    }
    if (bonus && !_firework && CanHostRoutines()) _firework = StartRoutine(_playFirework());
}

// The bonus show: fireworks over the counter while bonus snacks are still flying.
engine::Routine GameHUD::_playFirework() {
    static const Vec2 kSpots[] = {{64.8f, 135}, {-60.2f, 82.8f}, {79.3f, 38}, {10, 160}, {-25, 39}};
    static const char* kColours[] = {"fx_firework_gold", "fx_firework_pink", "fx_firework_blue", "fx_firework_green"};
    int last = 0;
    while (_control && _control->happiness.effCount() >= 1 && _transHappiness) {
        int spot = engine::Random::Range(1, 6);
        if (spot == last) spot = spot == 5 ? 1 : spot + 1;
        last = spot;
        engine::Node* fw = _transHappiness->AddChild("FireWork");
        fw->SetLocalPosition(Vec3(kSpots[spot - 1].x, kSpots[spot - 1].y, -10));
        const float scale = engine::Random::Range(0.8f, 1.0f);
        fw->SetLocalScale(Vec3(scale, scale, 1));
        auto* sprite = fw->AddComponent<engine::SpriteRenderer>();
        sprite->SetSortingOrder(kSortingOrder + 5);
        sprite->SetPixelsPerUnit(1.2f);
        puzzle::ShowBoardFrame(*sprite, kColours[engine::Random::Range(0, 4)]);
        const std::string clip = fmt::format("PANKORO_EFFECT0{}", engine::Random::Range(1, 6));
        const float length = puzzle::PlayEffectClip(fw, clip);
        StartRoutine(_fireworkEnd(engine::Ref<engine::Node>(fw), length));
        co_await engine::Seconds(0.1f);
    }
    _firework = {};
}

engine::Routine GameHUD::_fireworkEnd(engine::Ref<engine::Node> fw, float seconds) {
    co_await engine::Seconds(seconds);
    if (fw) engine::Engine::Destroy(fw.Get());
}

void GameHUD::ShowPraise() {
    const std::string frame = kPraise[std::min(_praiseStep, 4)];
    ++_praiseStep;
    if (_praiseRoutine) StopRoutine(_praiseRoutine);
    if (CanHostRoutines()) _praiseRoutine = StartRoutine(_praise(frame));
}

// The word pops up, holds, then rises and fades.
engine::Routine GameHUD::_praise(std::string frame) {
    _praiseShown = frame;
    if (!_praiseSprite || !puzzle::ShowBoardFrame(*_praiseSprite, frame)) co_return;
    _praiseSprite->SetEnabled(true);
    engine::Node& n = _praiseSprite->node();
    for (float t = 0; t < kPraiseSeconds; t += engine::Time::Delta()) {
        const float k = t / kPraiseSeconds;
        const float pop =
            k < 0.15f ? 0.6f + 0.6f * (k / 0.15f) : (k < 0.25f ? 1.2f - 0.2f * ((k - 0.15f) / 0.1f) : 1.0f);
        const float fade = k < 0.7f ? 1.0f : 1.0f - (k - 0.7f) / 0.3f;
        n.SetLocalScale(Vec3(pop, pop, 1));
        n.SetLocalPosition(Vec3(PuzzleScene::kBoardCentre.x, 40 + (k > 0.7f ? (k - 0.7f) * 120 : 0), -50));
        _praiseSprite->SetTint(Color(0.5f, 0.5f, 0.5f, fade));
        co_await engine::NextFrame();
    }
    _praiseSprite->SetEnabled(false);
}

}  // namespace game::puzzle_scene
