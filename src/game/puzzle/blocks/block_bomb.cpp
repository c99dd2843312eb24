/*
 * Runs three gimmick parts that hang under a block: a countdown bomb, a star that changes colour,
 * and a cooler that blows jelly onto the cells it faces. Build lays out named child nodes, Awake
 * finds them again by those names, and Init clears what an earlier use from the pool left behind.
 * The bomb and the star pick their next colour through one shared function, and their Play shows
 * the change and then calls back, at once where routines cannot run. The cooler is signed up with
 * the board while enabled; each board check lowers its count, and at zero it blows and refills.
 */
#include "game/puzzle/blocks/block_bomb.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// The lambda is run for its side effect while the program's statics are set up. The names given
// here are the keys that the BoardPool::Take calls below ask for, so a name changed in one place
// must change in the other.
const bool kRegistered = [] {
    BoardPool::Register("BombBlock", &BombTimer::Build);
    BoardPool::Register("StarBlock", &StarBlock::Build);
    BoardPool::Register("Cooler", &Cooler::Build);
    GimmickEffect::Register("ExplodeBomb", "fx_explode_bomb", 0.6f);
    GimmickEffect::Register("BombColorChangeEff", "fx_glow", 0.4f);
    GimmickEffect::Register("CoolerWind", "fx_cooler_wind", 0.5f);
    return true;
}();

constexpr engine::Color kPlusTimeTint{1, 1, 0.54f, 1};

// The next colour of a bomb or star by its stage's type (the alternating pair, any, or none).
Category Toggle(BombType type, Category current, Category& prev, BoardTile* tile) {
    // With no board the draw falls back to the current colour, so the piece simply keeps it.
    auto* board = GameUIControl::instance;
    auto random = [&] { return board ? board->GetRandomCategory(tile, current, false) : current; };
    switch (type) {
        case BombType::Two: {
            // The first change of an alternating pair has no partner colour yet: the current
            // colour is remembered and the other one is drawn.
            if (prev == Category::None || prev == Category::Random) {
                prev = current;
                return random();
            }
            // From here the two colours swap places. With current Red and prev Blue, prev becomes
            // Red and Blue is returned; the next change, from Blue, returns Red. If both are the
            // same colour there is nothing to swap to, so one is drawn.
            const Category old = prev;
            prev = current;
            return old != current ? old : random();
        }
        case BombType::All: return random();
        default: return current;
    }
}

// The frame names do not follow the colour names: Brown uses the green art and Yellow the orange.
// Red has no case of its own and shares the default with every unlisted colour.
const char* BombGlow(Category c) {
    switch (c) {
        case Category::Pink: return "effect_block_bomb_pink";
        case Category::Blue: return "effect_block_bomb_blue";
        case Category::Brown: return "effect_block_bomb_green";
        case Category::Yellow: return "effect_block_bomb_orange";
        case Category::White: return "effect_block_bomb_white";
        default: return "effect_block_bomb_red";
    }
}

// Here Pink is the colour that falls to the default, and Happiness has its own frame outside the
// naming pattern of the others.
const char* StarOverlay(Category c) {
    switch (c) {
        case Category::Happiness: return "block_star_material";
        case Category::Blue: return "effect_block_star_blue";
        case Category::Brown: return "effect_block_star_green";
        case Category::Yellow: return "effect_block_star_orange";
        case Category::White: return "effect_block_star_white";
        case Category::Red: return "effect_block_star_red";
        default: return "effect_block_star_pink";
    }
}
}  // namespace

// ---- bomb timer ----------------------------------------------------------------------------------------

void BombTimer::Build(engine::Node& root) {
    // The child names are the ones Awake searches for, and the children exist before the component
    // is added, so the search can find them.
    AddGimmickPicture(root, "Warning", engine::Vec3(0, 0, 0.05f));
    AddGimmickPicture(root, "Fuse", engine::Vec3(16, 22, -0.05f));
    GimmickDigits::Build(*root.AddChild("Timer"));
    root.Find("Timer")->SetLocalPosition(engine::Vec3(0, -6, -0.1f));
    root.AddComponent<BombTimer>();
}

void BombTimer::Awake() {
    _warngingSpr = FindGimmickPicture(node(), "Warning");
    _firework = FindGimmickPicture(node(), "Fuse");
    if (engine::Node* t = node().Find("Timer")) _timerLabel = t->GetComponent<GimmickDigits>();
}

void BombTimer::OnDisable() {
    // Empty handles matter when the bomb is reused: ShowWarning refuses to start a pulse while
    // _warningA is set.
    _warningA = {};
    _addCountEff = {};
}

// A pulse supplied through the hook replaces the built-in one; without a hook, or without the glow
// picture, this does nothing.
void BombTimer::Pulse(PuzzleHooks::WarningPulse step) {
    if (_warngingSpr && PuzzleHooks::warningPulse) PuzzleHooks::warningPulse(_warngingSpr->GetNode(), step);
}

// Resets a bomb for reuse. ShowFeature still sees the _isWarnning of the last use and may light
// the glow, so HideWarning has to come after it, and the flag is cleared at the end.
void BombTimer::Init() {
    node().SetLocalScale(1.0f);
    ShowFeature(true);
    Pulse(PuzzleHooks::WarningPulse::Init);
    HideWarning();
    SetFrontAlpha(1);
    // A pooled bomb may have left mid-way through an add-count effect.
    if (_timerLabel) {
        _timerLabel->SetTint(engine::colors::kWhite);
        _timerLabel->GetNode()->SetLocalScale(1.0f);
    }
    _isWarnning = false;
}

void BombTimer::SetTimer(int value) {
    // Counts below zero are held at zero, so an overshoot such as 2 - 3 still lands on the
    // exploding case.
    _timer = std::max(value, 0);
    if (_timerLabel) _timerLabel->SetNumber(_timer);
    if (_timer > kWarnAt) {
        HideWarning();
        _isWarnning = false;
    } else {
        ShowWarning();
        // The flag outlives the picture: ShowFeature and UnClip read it to decide whether the glow
        // comes back after being hidden.
        _isWarnning = true;
    }
    // Zero explodes with its own sound, so the low-count sound is left to the other counts up to
    // kWarnAt.
    if (_timer == 0)
        ExplodeBomb();
    else if (_timer <= kWarnAt)
        Sound::Play("sfx_gimmick_20", true);
}

void BombTimer::ShowWarning() {
    // SetTimer comes here on every low count, so a pulse that is already running, of either kind,
    // is left to run on instead of starting again.
    if (_warningA || _pulsing) return;
    ShowGimmickFrame(_warngingSpr, BombGlow(_category));
    if (PuzzleHooks::warningPulse) {
        _pulsing = true;
        Pulse(PuzzleHooks::WarningPulse::Start);
    } else if (CanHostRoutines()) {
        _warningA = StartRoutine(_pulseWarning());
    }
}

void BombTimer::HideWarning() {
    // Only one of the two pulses can be running, the routine or the hook's; each is ended by its
    // own mark, and the hook gets Stop only if it was sent Start.
    if (_warningA) StopRoutine(_warningA);
    _warningA = {};
    if (_pulsing) Pulse(PuzzleHooks::WarningPulse::Stop);
    _pulsing = false;
    if (_warngingSpr) _warngingSpr->SetEnabled(false);
}

engine::Routine BombTimer::_pulseWarning() {
    // The glow breathes once a second while the count is low.
    for (float t = 0;; t += engine::Time::Delta()) {
        // The inner term runs from 0 to 1, so alpha stays between 0.35 and 1: 0.675 at the start,
        // 1 at 0.25 s and 0.35 at 0.75 s. The loop has no end of its own and relies on HideWarning
        // to stop it.
        SetGimmickAlpha(_warngingSpr, 0.35f + 0.65f * (0.5f + 0.5f * std::sin(t * 6.2831853f)));
        co_await engine::NextFrame();
    }
}

// Shows and sounds the explosion only; nothing here takes the bomb off the block or ends the
// stage. The sound comes before the null test, so it plays even when the pool has no effect to
// give.
void BombTimer::ExplodeBomb() {
    if (_pulsing) Pulse(PuzzleHooks::WarningPulse::Stop);
    _pulsing = false;
    engine::Node* obj = BoardPool::Take("ExplodeBomb", GetNode());
    Sound::Play("sfx_gimmick_21", true);
    if (!obj) return;
    obj->SetLocalPosition(engine::Vec3(0, 0, -5));
    obj->SetActive(true);
    if (auto* e = obj->GetComponent<GimmickEffect>()) e->Play(1.0f, 2.2f);
}

void BombTimer::ShowFeature(bool show) {
    if (_timerLabel) _timerLabel->SetVisible(show);
    ShowGimmickFrame(_firework, show ? "block_bomb_fuse" : "");
    // Hiding leaves _isWarnning as it is, so a later call with true can bring the glow back for a
    // low count.
    if (!show) {
        if (_warngingSpr) _warngingSpr->SetEnabled(false);
        return;
    }
    if (_isWarnning) ShowGimmickFrame(_warngingSpr, BombGlow(_category));
}

void BombTimer::SetFrontAlpha(float alpha) {
    if (_timerLabel) _timerLabel->SetAlpha(alpha);
    SetGimmickAlpha(_firework, alpha);
}

// The count and fuse fade with the clip position, while the glow is switched off outright. UnClip
// lights it again if the count is still low.
void BombTimer::Clip(bool isShowing, float ypos, float) {
    SetFrontAlpha(ClipAlpha(isShowing, ypos));
    if (_warngingSpr) _warngingSpr->SetEnabled(false);
}

void BombTimer::UnClip() {
    SetFrontAlpha(1);
    if (_isWarnning) ShowGimmickFrame(_warngingSpr, BombGlow(_category));
}

void BombTimer::Remove() {
    HideWarning();
    UnClip();
}

void BombTimer::ShowPlusTime(int plusTime) {
    // The count is set before the effect starts, so the swelling label already shows the new
    // number. Adding 5 to a count of 3 shows 8, and the warning goes out if that is above kWarnAt.
    SetTimer(_timer + plusTime);
    if (_timerLabel) _timerLabel->SetTint(kPlusTimeTint);
    if (!CanHostRoutines()) {
        // No routine will run to take the tint off again, so it is removed here.
        if (_timerLabel) _timerLabel->SetTint(engine::colors::kWhite);
        return;
    }
    // A second bonus during the effect restarts it; two routines would otherwise fight over the
    // label's scale and tint.
    if (_addCountEff) StopRoutine(_addCountEff);
    _addCountEff = StartRoutine(_plusTime());
}

engine::Routine BombTimer::_plusTime() {
    // The add-count effect: the new number swells and settles, glowing for its first 0.2 s.
    engine::Node* label = _timerLabel ? _timerLabel->GetNode() : nullptr;
    // The flag makes the tint change back once, at the first frame past kPlusTimeGlow, instead of
    // on every later frame.
    bool glowing = true;
    for (float t = 0; t < kPlusTimeSeconds; t += engine::Time::Delta()) {
        if (glowing && t >= kPlusTimeGlow) {
            if (_timerLabel) _timerLabel->SetTint(engine::colors::kWhite);
            glowing = false;
        }
        // Half a sine wave: scale 1 at the start, 1.35 halfway and back towards 1.
        if (label) label->SetLocalScale(1.0f + 0.35f * std::sin(t / kPlusTimeSeconds * 3.1415926f));
        co_await engine::NextFrame();
    }
    // The last frame rarely falls exactly on the end, so tint and scale are set to their resting
    // values outright.
    if (_timerLabel) _timerLabel->SetTint(engine::colors::kWhite);
    if (label) label->SetLocalScale(1.0f);
    _addCountEff = {};
}

// Writes fixed values instead of undoing a movement, so calling it more than once gives the same
// result.
void BombTimer::HideHint() {
    node().SetLocalPosition(engine::Vec3(11, 20, -0.1f));
    node().SetLocalScale(1.0f);
}

// Returns the next colour without storing it in _category, yet may already have moved
// _prevCategory on. Call it once per change: with Red and prev Blue the first call gives Blue, but
// a second call before the colour is applied finds Red in both and draws at random.
Category BombTimer::ToogleCategory(BoardTile* tile) {
    auto* board = GameUIControl::instance;
    return Toggle(board ? board->bombType() : BombType::None, _category, _prevCategory, tile);
}

// The callback is run on both paths: straight away without routines, otherwise after the 0.4 s
// swell.
void BombTimer::Play(std::function<void()> next) {
    if (!CanHostRoutines()) {
        if (next) next();
        return;
    }
    StartRoutine(_play(std::move(next)));
}

engine::Routine BombTimer::_play(std::function<void()> next) {
    Sound::Play("sfx_gimmick_05", true);
    engine::Node* eff = BoardPool::Take("BombColorChangeEff", GetNode());
    if (eff) {
        eff->SetLocalPosition(engine::Vec3(0, 2, -1));
        eff->SetActive(true);
        if (auto* e = eff->GetComponent<GimmickEffect>()) e->Play(1.0f, 1.6f);
    }
    // The block (the bomb's grandparent) swells and settles.
    engine::Node* block = node().Parent() ? node().Parent()->Parent() : nullptr;
    for (float t = 0; t < 0.4f; t += engine::Time::Delta()) {
        // k climbs from 0 to 1 in the first 0.2 s and falls back in the next, and the sine rounds
        // it off. At 0.1 s k is 0.5 and the scale about 1.14; the peak at 0.2 s is 1.2. Without a
        // block node the time still passes, so the callback is not early.
        const float k = t < 0.2f ? t / 0.2f : (0.4f - t) / 0.2f;
        if (block) block->SetLocalScale(1.0f + 0.2f * std::sin(k * 1.5707963f));
        co_await engine::NextFrame();
    }
    if (block) block->SetLocalScale(1.0f);
    if (next) next();
}

// ---- star block ------------------------------------------------------------------------------------------

void StarBlock::Build(engine::Node& root) {
    AddGimmickPicture(root, "Sprite", engine::Vec3(0, 0, -0.05f));
    AddGimmickPicture(root, "Effect", engine::Vec3(0, 0, -0.1f));
    root.AddComponent<StarBlock>();
}

void StarBlock::Awake() {
    _sprite = FindGimmickPicture(node(), "Sprite");
    _effect = FindGimmickPicture(node(), "Effect");
}

// Both pictures get the frame of the new colour, but the wipe picture stays off until _play shows
// it.
void StarBlock::SetCategory(Category c) {
    _category = c;
    ShowGimmickFrame(_sprite, StarOverlay(c));
    ShowGimmickFrame(_effect, StarOverlay(c));
    if (_effect) _effect->SetEnabled(false);
}

void StarBlock::Init() {
    if (_effect) {
        _effect->SetEnabled(false);
        // A clip rectangle of zero height is the starting point of the wipe in _play.
        _effect->SetClipRect(engine::Rect{0, 0, 1, 0});
    }
    // The overlay rests hidden (the block's own picture is starred); it twinkles on a blink.
    if (_idleAni) StopRoutine(_idleAni);
    _idleAni = {};
    HideOverlay();
    // Undoes the partial rectangle that Clip may have left on a reused star.
    if (_sprite) _sprite->SetClipRect(engine::Rect{0, 0, 1, 1});
}

// The one resting state of the overlay, used both by Init and at the end of a twinkle, so a
// twinkle cut short and one that finished leave the same picture.
void StarBlock::HideOverlay() {
    if (!_sprite) return;
    SetGimmickAlpha(_sprite, 0);
    _sprite->GetNode()->SetLocalScale(1.0f);
    _sprite->SetEnabled(false);
}

void StarBlock::ShowBlink() {
    if (!CanHostRoutines()) return;
    ShowGimmickFrame(_sprite, StarOverlay(_category));
    // Alpha goes to zero before the routine starts, so the overlay does not flash at full strength
    // first. A twinkle already under way is stopped and begins again from the start.
    SetGimmickAlpha(_sprite, 0);
    if (_idleAni) StopRoutine(_idleAni);
    _idleAni = StartRoutine(_idle());
}

engine::Routine StarBlock::_idle() {
    // One twinkle: the overlay glows up while it swells, and fades as it settles.
    for (float t = 0; t < kTwinkleSeconds; t += engine::Time::Delta()) {
        // k goes 0, 1, 0 over the twinkle and drives both effects, so the overlay is brightest
        // exactly when it is largest, at scale 1.15.
        const float k = std::sin(t / kTwinkleSeconds * 3.1415926f);
        if (_sprite) {
            SetGimmickAlpha(_sprite, k);
            _sprite->GetNode()->SetLocalScale(1.0f + 0.15f * k);
        }
        co_await engine::NextFrame();
    }
    HideOverlay();
    _idleAni = {};
}

void StarBlock::Play(std::function<void()> next) {
    // The sound comes before the routine test, so unlike the bomb's Play it is heard even when the
    // change is not animated.
    Sound::Play("sfx_gimmick_05", true);
    if (!CanHostRoutines()) {
        if (next) next();
        return;
    }
    StartRoutine(_play(std::move(next)));
}

engine::Routine StarBlock::_play(std::function<void()> next) {
    if (_sprite) _sprite->SetEnabled(false);
    ShowGimmickFrame(_effect, StarOverlay(_category));
    // Uncovers the coloured picture by growing the clip height from 0 to 1; halfway through the
    // time the height is 0.5.
    for (float t = 0; t < kWipeSeconds; t += engine::Time::Delta()) {
        if (_effect) _effect->SetClipRect(engine::Rect{0, 0, 1, t / kWipeSeconds});
        co_await engine::NextFrame();
    }
    // The loop stops just short of full height, so the whole picture is set here before the
    // callback. It stays on until SetCategory or Init switches it off.
    if (_effect) _effect->SetClipRect(engine::Rect{0, 0, 1, 1});
    if (next) next();
}

// Follows the bomb's rule with the star's own type and previous colour; with no board the type is
// None and the colour stays.
Category StarBlock::ToogleCategory(BoardTile* tile) {
    auto* board = GameUIControl::instance;
    return Toggle(board ? board->starType : StarType::None, _category, _prevCategory, tile);
}

void StarBlock::Clip(bool isShowing, float ypos, float) {
    if (!_sprite) return;
    const float a = ClipAlpha(isShowing, ypos - 2);
    // The visible strip keeps to one edge when showing and to the opposite edge when hiding. For a
    // = 0.25 the rectangle starts at 0 in the first case and at 0.75 in the second, with height
    // 0.25 in both.
    _sprite->SetClipRect(isShowing ? engine::Rect{0, 0, 1, a} : engine::Rect{0, 1 - a, 1, a});
}

void StarBlock::UnClip() {
    if (_sprite) _sprite->SetClipRect(engine::Rect{0, 0, 1, 1});
}

// ---- cooler ------------------------------------------------------------------------------------------------

void Cooler::Build(engine::Node& root) {
    engine::Node* rotate = root.AddChild("Rotate");
    AddGimmickPicture(*rotate, "Sprite", engine::Vec3(0, 0, 0));
    // The count rides in the turning part, in the fan's mouth, turned back to read upright.
    engine::Node* label = rotate->AddChild("Label");
    label->SetLocalPosition(engine::Vec3(2.2f, -19.9f, -0.2f));
    GimmickDigits::Build(*label->AddChild("Count"));
    label->Find("Count")->SetLocalScale(0.8f);
    root.AddComponent<Cooler>();
}

void Cooler::Awake() {
    _anchorRotate = node().Find("Rotate");
    _anchorLabel = node().Find("Rotate/Label");
    // The warning clip plays on the same node that SetDirection turns and places; the digits sit
    // one level below, with their own scale of 0.8.
    _animLabel = _anchorLabel;
    _sprite = FindGimmickPicture(node(), "Rotate/Sprite");
    if (engine::Node* c = node().Find("Rotate/Label/Count")) _labelRemainTurn = c->GetComponent<GimmickDigits>();
    ShowGimmickFrame(_sprite, "block_cooler");
}

void Cooler::OnEnable() {
    if (auto* board = GameUIControl::instance) {
        // OnDisable removes the check with a callback built anew from the same object and method,
        // so the two must name the same pair.
        engine::Callback<> check(this, &Cooler::UpdateCoolerCountCheck);
        board->AddCoolerCountCheckAction(check);
    }
}

void Cooler::OnDisable() {
    if (auto* board = GameUIControl::instance) {
        board->DelCoolerCountCheckAction(engine::Callback<>(this, &Cooler::UpdateCoolerCountCheck));
        // A cooler disabled in the middle of a blow would not reach the removal at the end of
        // _blowRoutine, so the board's entry is dropped here too.
        board->RemoveEffect(this);
    }
    // PlayAlet and the shot test these handles before starting, so a stale one would keep a reused
    // cooler from warning or puffing.
    _coWarnning = {};
    _animShot = {};
    _blow = {};
}

void Cooler::SetDirection(VXDirection d) {
    // The picture turns to face its way and takes the count round with it, in the fan's
    // mouth; the count's own turn undoes the picture's, so that it reads upright.
    struct Place {
        float angle, labelAngle;
        engine::Vec3 label;
    };
    Place p{};
    switch (d) {
        case VXDirection::South: p = {0, 0, {2.2f, -19.9f, -0.2f}}; break;
        case VXDirection::East: p = {90, -90, {2.79f, -20.4f, -0.2f}}; break;
        case VXDirection::North: p = {180, 180, {1.4f, -20.6f, -0.2f}}; break;
        case VXDirection::West: p = {-90, 90, {0.39f, -20.4f, -0.2f}}; break;
        // A direction that is not one of the four sides changes nothing: the old direction,
        // picture and blowing path all stay.
        default: return;
    }
    _direction = d;
    if (_anchorRotate) _anchorRotate->SetLocalRotation(p.angle);
    if (_anchorLabel) {
        _anchorLabel->SetLocalRotation(p.labelAngle);
        _anchorLabel->SetLocalPosition(p.label);
    }
}

// Keeps the full count as well as showing it, because _blowRoutine refills from it.
void Cooler::SetInitRemainTurn(int turns) {
    _intRemainTurn = turns;
    SetRemainTurn(turns);
}

void Cooler::SetRemainTurn(int turns) {
    _remainTurn = turns;
    if (_labelRemainTurn) _labelRemainTurn->SetNumber(turns);
    // The last turn before the blow starts the alert. At other counts the label returns to its
    // plain colour, except while an alert is still running, since that routine sets the tint
    // itself.
    if (turns == 1)
        PlayAlet();
    else if (_labelRemainTurn && !_coWarnning)
        _labelRemainTurn->SetTint(HexColor(kLabelColour));
}

void Cooler::SetAlphaCooler(float alpha) {
    _alphaCooler = alpha;
    SetGimmickAlpha(_sprite, alpha);
    if (_labelRemainTurn) _labelRemainTurn->SetAlpha(alpha);
}

void Cooler::Init(Block* block) {
    // Until a block is given here the board's checks are ignored. The blow also reads its starting
    // cell from this block.
    _block = block;
    if (_labelRemainTurn) _labelRemainTurn->SetTint(HexColor(kLabelColour));
    node().SetLocalScale(1.0f);
}

void Cooler::PlayAlet() {
    // One alert at a time: a second request is dropped with its sound.
    if (_coWarnning || !CanHostRoutines()) return;
    Sound::Play("sfx_mission_22_1");
    _coWarnning = StartRoutine(_warn());
}

engine::Routine Cooler::_warn() {
    // "cooler_warnning": the count swells twice while the adapter flashes its colour red.
    float length = _animLabel ? PlayGimmickClip(_animLabel, "cooler_warnning") : 0.0f;
    if (length <= 0) length = kWarnSeconds;
    for (float t = 0; t < length; t += engine::Time::Delta()) {
        // The time is cut into four quarters, red in the first and third. With a length of 1 s it
        // is red from 0 to 0.25 and again from 0.5 to 0.75.
        const bool lit = static_cast<int>(t / (length / 4)) % 2 == 0;
        _adapter = lit ? HexColor("ff3b30") : HexColor(kLabelColour);
        if (_labelRemainTurn) _labelRemainTurn->SetTint(_adapter);
        co_await engine::NextFrame();
    }
    _coWarnning = {};
    _adapter = HexColor(kLabelColour);
    if (_labelRemainTurn) _labelRemainTurn->SetTint(_adapter);
}

engine::Routine Cooler::_shot() {
    // "cooler_shot": the cooler puffs up once.
    const float length = PlayGimmickClip(GetNode(), "cooler_shot");
    co_await engine::Seconds(length > 0 ? length : kShotWait);
    if (_anchorRotate) _anchorRotate->SetLocalScale(1.0f);
    _animShot = {};
}

void Cooler::UpdateCoolerCountCheck() {
    // Only a cooler the board set up counts: a copy (a lesson's picture of its cell) has no block.
    if (!_block) return;
    // From a full count of 3, the checks give 2, then 1 with the alert, then 0 with the blow,
    // which puts it back to 3. Checks that leave the count above zero only puff.
    if (_remainTurn > 0) SetRemainTurn(_remainTurn - 1);
    if (_remainTurn != 0) {
        if (CanHostRoutines() && !_animShot) _animShot = StartRoutine(_shot());
        return;
    }
    // The board holds the cooler as a running effect from before the blow starts; the entry goes
    // when the blow ends or the cooler is disabled.
    if (auto* board = GameUIControl::instance) board->AddEffect(this);
    if (!CanHostRoutines()) return;
    _blow = StartRoutine(_blowRoutine());
}

engine::Routine Cooler::_blowRoutine() {
    Sound::Play("sfx_mission_22_2");
    if (!_animShot) _animShot = StartRoutine(_shot());
    co_await engine::Seconds(kShotWait);
    if (engine::Node* wind = BoardPool::Take("CoolerWind", _anchorRotate ? _anchorRotate : GetNode())) {
        wind->SetLocalPosition(engine::Vec3(0, -60, -60));
        wind->SetLocalRotation(0);
        wind->SetActive(true);
        if (auto* e = wind->GetComponent<GimmickEffect>()) e->Play(1.0f, 1.0f);
    }
    BoardTile* from = _block ? _block->tile() : nullptr;
    // Taken once at the start, so the whole blow follows one direction. Blowing East, the side
    // tested for walls is the West side of each cell reached.
    const VXDirection d = _direction;
    const VXDirection facing = GameUIControl::GetOppositeDirection(d);
    // The path ends at a missing cell and also if it leads back to the cooler's own cell, which
    // would otherwise loop for ever. The step to the next cell is at the bottom, after the wait.
    for (BoardTile* cell = from ? from->GetBoardTile(d) : nullptr; cell && cell != from;) {
        // A wall on the side that faces the cooler stops the air.
        if (cell->HasWall(facing)) break;
        BoardTileFeatureControl* fc = cell->featureControl();
        Jelly* jelly = fc ? fc->GetTileFeature<Jelly>("Jelly") : nullptr;
        bool thickened = false;
        // Each cell gains at most one layer: none becomes new jelly, 1 becomes 2, and 2 becomes 3.
        // Jelly already at 3 is left alone and shows no light, but the air still passes on. The
        // doNotMakeBlock mark is set for new jelly and for steps from below 2, not for the step to
        // 3.
        if (!jelly && fc) {
            jelly = fc->EquipJelly();
            if (jelly) {
                jelly->doNotMakeBlock = true;
                thickened = true;
            }
        } else if (jelly && jelly->durability < 2) {
            jelly->doNotMakeBlock = true;
            jelly->SetDurability(jelly->durability + 1);
            thickened = true;
        } else if (jelly && jelly->durability == 2) {
            jelly->SetDurability(3);
            thickened = true;
        }
        if (thickened) ShowCoolerLight(cell);
        // Looked up again because EquipJelly can return null: the air stops at the first cell that
        // still has no jelly after the attempt.
        if (!fc || !fc->GetTileFeature<Jelly>("Jelly")) break;
        co_await engine::Seconds(kCellWait);
        BoardTile* next = cell->GetBoardTile(d);
        if (next == cell) break;
        cell = next;
    }
    // Refilled only once the air has stopped, and before the board is told the effect is over. A
    // full count of 1 starts the alert again at once.
    SetRemainTurn(_intRemainTurn);
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
    _blow = {};
}

void Cooler::ShowCoolerLight(BoardTile*) { Sound::Play("sfx_mission_22_3"); }

void Cooler::Clip(bool isShowing, float ypos, float) { SetAlphaCooler(ClipAlpha(isShowing, ypos)); }

MABREL_COMPONENT(BombTimer)
MABREL_COMPONENT(Cooler)
MABREL_COMPONENT(StarBlock)

}  // namespace game::puzzle
