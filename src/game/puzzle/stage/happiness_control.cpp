/*
 * Turns each addition to the stage's happiness into a timed pickup and moves the shown number,
 * plate, stars and gauge when it lands. AddHappiness raises _happiness at once and queues the
 * running total; CheckSequentialAction moves the front of the queue into _next, Step launches that
 * into _flights when its delay is over, and Arrive passes the total to UpdateHappiness, which
 * picks the level and refreshes the fill. So _happiness runs ahead of _labelHappiness while
 * pickups are waiting or flying. Initialize resets this state for a stage, and Bind can come
 * before or after it, since widgets are checked for null and redrawn from the stored values.
 */
#include "game/puzzle/stage/happiness_control.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/goals/goal_pickups.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

// In this mode ApplyMode switches the whole counter off, and AddHappiness updates the count at
// once without queueing a pickup.
constexpr int kSuccessVictoryStage = 16;

// The five spots of the bonus fireworks, around the counter.
constexpr engine::Vec2 kFireworkSpots[] = {{64.8f, 135}, {-60.2f, 82.8f}, {79.3f, 38}, {10, 160}, {-25, 39}};
// SpawnFirework draws the index with Range(0, 4), whose upper end is excluded, so that bound must
// follow the number of names here.
constexpr const char* kFireworkColours[] = {"fx_firework_gold", "fx_firework_pink", "fx_firework_blue",
                                            "fx_firework_green"};

// Gives an empty Ref when the root, the path or the component is absent, so an incomplete counter
// binds without failing and later code tests each widget.
template <class T>
engine::Ref<T> FindPart(engine::Node* root, const char* path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    return engine::Ref<T>(n ? n->GetComponent<T>() : nullptr);
}
engine::Ref<engine::Node> FindNode(engine::Node* root, const char* path) {
    return engine::Ref<engine::Node>(root ? root->Find(path) : nullptr);
}
// Skips nodes that are null or already in the wanted state, so SetActive is called only on a real
// change.
void Show(const engine::Ref<engine::Node>& n, bool on) {
    if (n && n->ActiveSelf() != on) n->SetActive(on);
}

}  // namespace

// The modes whose counter is a plain count, without gauge and stars.
bool HappinessControl::PlainCounter(int stageType) {
    switch (stageType) {
        case 3:   // KOBTOWER_STAGE
        case 4:   // ENDCONTENTS_STAGE
        case 6:   // TILVI_STAGE
        case 9:   // BINGO_STAGE
        case 10:  // DESSERT_STAGE
        case 11:  // CONTINUOUSCLEAR_STAGE
        case 12:  // FINDSECRETTOOL_STAGE
        case 13:  // MARCHING_STAGE
        case 14:  // BIRTHDAY_STAGE
        case 15:  // ROOMDECO_STAGE
            return true;
        default: return false;
    }
}

// The control built last becomes the singleton.
HappinessControl::HappinessControl() { _instance = this; }
HappinessControl::~HappinessControl() {
    // The queue empties and the widgets are let go with the control.
    _effectQueue.clear();
    _flights.clear();
    _timers.clear();
    // Cleared only if it still points here: a newer control that has already registered itself
    // stays reachable when the older one is destroyed.
    if (_instance == this) _instance = nullptr;
}

HappinessControl* HappinessControl::instance() {
    if (!_instance) engine::Log::Error("instance is null");
    return _instance;
}

// A null counter makes each lookup return an empty Ref, which is how unbinding drops the old
// widgets; the count and timing state stays as it was.
void HappinessControl::Bind(engine::Node* counter) {
    _root = engine::Ref<engine::Node>(counter);
    _labelHappiness_Gauge = FindPart<engine::UILabel>(counter, "LabelPanel/Label_Happiness_Gauge");
    _labelHappinessPanel = FindPart<engine::UIPanel>(counter, "LabelPanel");
    _spriteHappiness = FindPart<engine::UISprite>(counter, "Sprite_Happiness");
    _transHappniess = FindNode(counter, "Anchor_Happiness");
    _objCountBG = FindNode(counter, "Sprite_CountBG");
    _objStars.clear();
    _starEff.clear();
    for (int i = 1; i <= 3; ++i) {
        _objStars.push_back(FindNode(counter, fmt::format("Stars/Star_{}", i).c_str()));
        _starEff.push_back(FindNode(counter, fmt::format("Stars/Star_{}_Eff", i).c_str()));
    }
    _goFireWorkOrg = FindNode(counter, "FireWorkOrg");
    _animBarrel = engine::Ref<engine::Node>(_spriteHappiness ? _spriteHappiness->GetNode() : nullptr);
    _animEffect = FindNode(counter, "LightEff");
    _animCount = engine::Ref<engine::Node>(_labelHappiness_Gauge ? _labelHappiness_Gauge->GetNode() : nullptr);
    _progress = FindPart<engine::UISprite>(counter, "Gauge/Sprite_Progress");
    _objGauge = FindNode(counter, "Gauge");
    _objStar = FindNode(counter, "Stars");
    _spriteTopBG = FindPart<engine::UISprite>(counter, "Sprite_TopBG");
    if (!counter) return;
    // What the stage set before the counter came is drawn now, at the offset it is at.
    const int depth = _highlightCount;
    // New widgets still have their own sorting orders, so the offset is taken as 0 and SetDepth at
    // the end shifts them by the full amount. With an offset of 5 the delta is 5 - 0; without this
    // reset it would be 0 and the new widgets would stay unshifted.
    _highlightCount = 0;
    ApplyMode();
    SetLabelHappiness(_labelHappiness);
    if (_spriteHappiness) _spriteHappiness->SetEnabled(false);
    Show(_animEffect, false);
    Show(_goFireWorkOrg, false);
    for (size_t i = 0; i < _objStars.size(); ++i) {
        // Star i belongs to level i + 2: at level 3 the stars with index 0 and 1 are lit, the
        // third is not.
        Show(_objStars[i], static_cast<int>(i) + 2 <= _prevConLevel);
        Show(_starEff[i], false);
    }
    // Brings back the plate that was switched off above; at 0 it stays hidden, and only the fill
    // still has to be written.
    if (_labelHappiness >= 1) UpdateHappiness(_labelHappiness, false);
    if (_progress) _progress->SetFillAmount(_fill);
    SetDepth(depth);
}

// Called from both Bind and Initialize because the stage type and the widgets can arrive in either
// order.
void HappinessControl::ApplyMode() {
    if (_root) _root->SetActive(_stageType != kSuccessVictoryStage);
    const bool plain = PlainCounter(_stageType);
    if (_spriteTopBG) _spriteTopBG->SetSpriteName(plain ? "frm_ingameUI_kobCount" : "gauge_ingame_starGauge_back");
    Show(_objGauge, !plain);
    Show(_objStar, !plain);
}

void HappinessControl::SetLabelHappiness(int value) {
    _labelHappiness = value;
    if (_labelHappiness_Gauge) _labelHappiness_Gauge->SetText(fmt::format("{}", value));
}

void HappinessControl::SetDepthHappiness(int value) {
    _depthHappiness = value;
    if (_labelHappinessPanel) _labelHappinessPanel->SetSortingOrder(value);
}

// The value doubles as the sorting offset that SetDepth measures from, so a temporary rise has to
// be taken back, as Arrive does with its +1 and -1.
void HappinessControl::SetHighlightCount(int value) {
    const int before = _highlightCount;
    _highlightCount = value;
    if (value > 0 && value > before && _barrelLeft <= 0) {
        _barrelLeft = _animBarrel ? PlayEffectClip(_animBarrel.Get(), "get_happniess_barrel") : 0.0f;
        // Without a plate or a playable clip the time is 0, which leaves the next rise free to try
        // again.
        if (_barrelLeft <= 0) _barrelLeft = 0;
    }
}

// Counts from _happiness, so pickups still in the air are included; the lit stars follow only when
// those land.
int HappinessControl::star() const { return Stars(_happiness, _levels); }

// Tests the highest threshold first and counts a threshold as reached on equality: with {3, 30,
// 60}, 29 gives 1 star and 30 gives 2.
int HappinessControl::Stars(int count, std::array<int, 3> levels) {
    return count >= levels[2] ? 3 : count >= levels[1] ? 2 : count >= levels[0] ? 1 : 0;
}

// The index is the place in the current run of pickups: the second (index 1) waits 0.15 s, and
// from the sixth on each waits 0.01 s, so long runs speed up.
float HappinessControl::StartDelay(int index) {
    static constexpr float kDelays[] = {0.1f, 0.15f, 0.12f, 0.08f, 0.05f};
    return index >= 0 && index < 5 ? kDelays[index] : 0.01f;
}

void HappinessControl::Initialize(std::array<int, 3> levels, int stageType) {
    _levels = levels;
    _stageType = stageType;
    _isCleared = false;
    _happiness = _bonusHappiness = 0;
    _countLeft = 0;
    // A count below 1 returns before the level checks, so the levels and flags of the previous
    // stage, not yet reset here, play no part.
    UpdateHappiness(0, false);  // hides the plate
    if (_spriteHappiness) _spriteHappiness->SetEnabled(false);
    Show(_animEffect, false);
    // The snacks of pickups that never started go back to the pool.
    for (Pickup& p : _effectQueue) GiveSnack(p);
    _effectQueue.clear();
    // The waiting pickup has already left the queue, so the loop above misses its snack and it is
    // handed back separately.
    if (_hasNext) GiveSnack(_next);
    _hasNext = false;
    // Dropping the flights keeps a pickup of the previous stage from landing later and showing its
    // old total. Snacks already started go back to the pool through the callback set in
    // StartPickup.
    _flights.clear();
    _timers.clear();
    _sinceStart = 0;
    _queueCount = _effCount = 0;
    SetLabelHappiness(0);
    _fill = 0;
    if (_progress) _progress->SetFillAmount(0);
    // Set directly, because ChangeLevel only acts on a rise and could not bring the level back
    // down; the stars are hidden by hand below.
    _prevConLevel = _curConLevel = 1;
    _receivedLv1 = _receivedLv2 = _receivedLv3 = false;
    _fireworkRunning = false;
    Show(_goFireWorkOrg, false);
    for (auto& s : _objStars) Show(s, false);
    for (auto& e : _starEff) Show(e, false);

    ApplyMode();
    // Undoes any shift left from before: from an offset of 5 every order under the counter goes
    // down by 5.
    SetDepth(0);
}

void HappinessControl::UpdateHappiness(int count, bool bCounter) {
    if (bCounter) {
        // The count-up starts from the number on the label now; Step then moves it towards the
        // target.
        _countFrom = _labelHappiness;
        _countTo = count;
        _countLeft = kCountUpSeconds;
    } else {
        SetLabelHappiness(count);
    }
    if (count < 1) {
        if (_spriteHappiness) _spriteHappiness->SetEnabled(false);
        return;
    }
    if (_spriteHappiness) {
        _spriteHappiness->SetEnabled(true);
        // There are six plate pictures, so a count of 9 still shows number 6.
        _spriteHappiness->SetSpriteName(fmt::format("img_ingamePlatePankoro_0{}", std::clamp(count, 1, 6)));
    }
    if (_animCount) PlayEffectClip(_animCount.Get(), "happiness_count");

    const auto [c1, c2, c3] = _levels;
    const auto reach = [&](int level, const char* flag) {
        engine::Log::Debug("{} count = {}", flag, count);
        SetCurConLevel(level);
    };
    // Each branch handles a jump over several thresholds in one call: with {3, 30, 60} a count of
    // 35 at level 1 sets the first two flags and goes straight to level 3. No branch lowers the
    // level, so a smaller count later keeps the stars.
    if (_curConLevel == 1 && !_receivedLv1) {
        if (count < c1) {
        } else if (count < c2) {
            _receivedLv1 = true;
            reach(2, "receivedLv1");
        } else if (count < c3) {
            _receivedLv1 = _receivedLv2 = true;
            reach(3, "receivedLv2");
        } else {
            _receivedLv1 = _receivedLv2 = _receivedLv3 = true;
            reach(4, "receivedLv3");
        }
    } else if (_curConLevel == 2 && !_receivedLv2) {
        if (count < c2) {
        } else if (count < c3) {
            _receivedLv2 = true;
            reach(3, "receivedLv2");
        } else {
            _receivedLv2 = _receivedLv3 = true;
            reach(4, "receivedLv3");
        }
    } else if (_curConLevel == 3 && !_receivedLv3 && count >= c3) {
        _receivedLv3 = true;
        reach(4, "receivedLv3");
    }
    // Comes after the level choice, since the fill is computed within the segment of the level
    // just reached.
    UpdateProgress();
}

// Lights every star up to the current level, so a jump from 1 to 3 plays two star effects. The
// guard makes repeated or lower levels do nothing.
void HappinessControl::ChangeLevel() {
    if (_prevConLevel >= _curConLevel) return;
    for (int i = 0; i < static_cast<int>(_objStars.size()); ++i)
        if (i + 2 <= _curConLevel && _objStars[i] && !_objStars[i]->ActiveSelf()) {
            _objStars[i]->SetActive(true);
            PlayStarEff(i);
        }
    _prevConLevel = _curConLevel;
}

void HappinessControl::PlayStarEff(int index) {
    if (index < 0 || index >= static_cast<int>(_starEff.size()) || !_starEff[index]) return;
    engine::Ref<engine::Node> eff = _starEff[index];
    eff->SetActive(true);
    const float length = PlayEffectClip(eff.Get(), "GetHappinessStar");
    // The effect node is hidden again by a timer that Step runs; the fixed time stands in when the
    // clip reports no length.
    After(length > 0 ? length : kStarEffSeconds, [eff] { Show(eff, false); });
}

// Each level owns one segment of the gauge, and the clamp keeps the fill inside it. With {3, 30,
// 60}, level 2 at 12 gives 9 / 27 * 0.28 + 0.365, about 0.458, and level 3 at 45 gives 15 / 30 *
// 0.355 + 0.645 = 0.8225. The factors 0.28 and 0.355 are the gaps between the kStarFill values and
// must change with them.
float HappinessControl::Fill(int level, float count, std::array<int, 3> levels) {
    // A degenerate span (two equal thresholds) fills at once rather than dividing by zero.
    const auto span = [](int lo, int hi) { return static_cast<float>(std::max(hi - lo, 1)); };
    const auto lo = [&](int i) { return static_cast<float>(levels[i]); };
    switch (level) {
        case 1: return std::clamp(count / span(0, levels[0]) * kStarFill[0], 0.0f, kStarFill[0]);
        case 2:
            return std::clamp((count - lo(0)) / span(levels[0], levels[1]) * 0.28f + kStarFill[0], kStarFill[0],
                              kStarFill[1]);
        case 3:
            return std::clamp((count - lo(1)) / span(levels[1], levels[2]) * 0.355f + kStarFill[1], kStarFill[1],
                              kStarFill[2]);
        default: return 1;
    }
}

// Reads the label's number rather than _happiness, so the gauge agrees with what is shown and not
// with pickups still on their way.
void HappinessControl::UpdateProgress() {
    _fill = Fill(_curConLevel, static_cast<float>(_labelHappiness), _levels);
    if (_progress) _progress->SetFillAmount(_fill);
}

void HappinessControl::AddHappiness(Vec3 pos, bool isBonus, int count) {
    _happiness += count;
    if (isBonus) _bonusHappiness += count;
    _isCleared = GameControl::instance && GameControl::instance->missionControl.MissionClearCheck();
    if (_stageType == kSuccessVictoryStage) {
        UpdateHappiness(_happiness, false);
        return;
    }
    // The total is fixed at queue time: three additions of 1 from 0 queue 1, 2 and 3, and each
    // landing shows its own. The snack is taken now so that it already stands at its start place
    // while it waits.
    _effectQueue.push_back({_happiness, isBonus, _queueCount, pos, TakeSnack(pos)});
    ++_queueCount;
    // Counts pickups queued or flying and drops only on landing, whereas _queueCount numbers the
    // run and returns to 0 when the queue runs dry.
    ++_effCount;
    // Only the first of a run needs a push; later ones are taken when the pickup before them
    // starts.
    if (_queueCount == 1) CheckSequentialAction();
}

void HappinessControl::CheckSequentialAction() {
    if (_hasNext) return;  // the one taken waits for its delay; it asks again when it starts
    if (_effectQueue.empty()) {
        _queueCount = 0;
        return;
    }
    _next = _effectQueue.front();
    _effectQueue.pop_front();
    _hasNext = true;
    // The delay is measured from the moment a pickup is taken, not from when it was added.
    _sinceStart = 0;
}

engine::Ref<engine::Node> HappinessControl::TakeSnack(Vec3 from) {
    // The snack is drawn when a counter exists; the count lands by the control's own clock.
    if (!_transHappniess) return {};
    engine::Node* obj = BoardPool::Take(kPool, _transHappniess.Get());
    auto* pickup = obj ? obj->GetComponent<game::puzzle::GetHappiness>() : nullptr;
    if (!pickup) {
        // An object without the pickup component goes straight back, so it isn't lost to the pool.
        if (obj) BoardPool::Give(kPool, obj);
        return {};
    }
    // Nearly clear until its flight starts.
    pickup->ShowGetHappiness(_transHappniess.Get(), from);
    return engine::Ref<engine::Node>(obj);
}

void HappinessControl::GiveSnack(Pickup& p) {
    if (p.snack) BoardPool::Give(kPool, p.snack.Get());
    // Emptying the reference keeps the same snack from being given back twice.
    p.snack = {};
}

// Only the drawing starts here; the landing is timed by _flights, so a pickup without a snack
// still counts.
void HappinessControl::StartPickup(const Pickup& p) {
    engine::Ref<engine::Node> ref = p.snack;
    auto* pickup = ref ? ref->GetComponent<game::puzzle::GetHappiness>() : nullptr;
    if (!pickup) return;
    pickup->PlayGetHappiness(p.index, p.bonus, nullptr, [ref] {
        if (ref) BoardPool::Give(kPool, ref.Get());
    });
}

void HappinessControl::Arrive(const Pickup& p) {
    if (p.bonus && !_fireworkRunning) PlayFirework();
    SetHighlightCount(_highlightCount + 1);
    UpdateHappiness(p.total, false);
    // Only the last plain pickup added so far lights the effect: of totals 1, 2 and 3 with
    // _happiness at 3, just the third does.
    if (p.total == _happiness && !p.bonus) ShowLightEffect(p.total);
    // The flight's completion, right after its arrival.
    SetHighlightCount(_highlightCount - 1);
    _effCount = std::max(_effCount - 1, 0);
}

void HappinessControl::ShowLightEffect(int count) {
    if (!_animEffect) return;
    _animEffect->SetActive(true);
    _animEffect->SetLocalPosition(Vec3(count == 1 ? -40.4f : 1.4f, 0, _animEffect->LocalPosition().z));
    const float length = PlayEffectClip(_animEffect.Get(), "GetHappinessEff");
    engine::Ref<engine::Node> eff = _animEffect;
    After(length > 0 ? length : kLightEffSeconds, [eff] { Show(eff, false); });
}

// Shifts by the difference instead of setting a value, which keeps the widgets' order among
// themselves.
void HappinessControl::SetDepth(int depth) {
    const int delta = depth - _highlightCount;
    // The counter's panels and pictures (the firework template and its copies among them).
    if (delta != 0 && _root) {
        for (auto* d : _root->GetComponentsInChildren<engine::Drawable>(true))
            d->SetSortingOrder(d->SortingOrder() + delta);
        // Read back because the shift may have moved the label panel too.
        if (_labelHappinessPanel) _depthHappiness = _labelHappinessPanel->SortingOrder();
    }
    _highlightCount = depth;
}

void HappinessControl::PlayFirework() {
    _fireworkRunning = true;
    // No wait, so the first firework comes as soon as Step next checks.
    _fireworkWait = 0;
}

void HappinessControl::SpawnFirework() {
    if (!_goFireWorkOrg || !_root) return;
    // Drawn from 1 to 5; a repeat of the last spot takes the next one (5 wraps to 1).
    int spot = engine::Random::Range(1, 6);
    // Drawing 2 after 2 gives 3, and 5 after 5 gives 1, so two fireworks in a row never share a
    // spot.
    if (spot == _lastFirework) spot = spot == 5 ? 1 : spot + 1;
    _lastFirework = spot;
    engine::Node* fw = engine::Instantiate(*_goFireWorkOrg, _root.Get());
    fw->SetName("FireWork");
    fw->SetActive(true);
    fw->SetLocalPosition(Vec3(kFireworkSpots[spot - 1].x, kFireworkSpots[spot - 1].y, -10));
    const float scale = engine::Random::Range(0.8f, 1.0f);
    fw->SetLocalScale(Vec3(scale, scale, 1));
    if (auto* sprite = fw->GetComponent<engine::SpriteRenderer>())
        ShowBoardFrame(*sprite, kFireworkColours[engine::Random::Range(0, 4)]);
    const float length = PlayEffectClip(fw, fmt::format("PANKORO_EFFECT0{}", engine::Random::Range(1, 6)));
    engine::Ref<engine::Node> ref(fw);
    After(length, [ref] {
        if (ref) {
            ref->SetActive(false);
            engine::Engine::Destroy(ref.Get());
        }
    });
}

void HappinessControl::Step(float seconds) {
    // The pickup taken from the queue starts once its delay has passed, then asks for the next;
    // a bonus pickup (a move left turned into happiness) starts at once.
    _sinceStart += seconds;
    // Starting a pickup zeroes the elapsed time, so a long frame launches at most one plain pickup
    // with a delay, while bonus pickups in a row all start in the same Step.
    while (_hasNext && (_next.bonus || _sinceStart >= StartDelay(_next.index))) {
        const Pickup p = _next;
        _hasNext = false;
        _sinceStart = 0;
        _flights.push_back({p, p.bonus ? kBonusFlightSeconds : kFlightSeconds});
        StartPickup(p);
        CheckSequentialAction();
    }
    for (auto& f : _flights) f.left -= seconds;
    // Only the front is tested, so landings keep the order of starting and totals are shown in
    // that order: a plain pickup started just after a bonus waits for the bonus's longer flight.
    while (!_flights.empty() && _flights.front().left <= 0) {
        const Pickup landed = _flights.front().pickup;
        _flights.pop_front();
        Arrive(landed);
    }
    if (_countLeft > 0) {
        _countLeft = std::max(0.0f, _countLeft - seconds);
        // The share of the count-up already done: from 10 to 20 with 0.15 of 0.3 s left, k is 0.5
        // and the label shows 15.
        const float k = 1 - _countLeft / kCountUpSeconds;
        SetLabelHappiness(_countLeft > 0 ? _countFrom + static_cast<int>(static_cast<float>(_countTo - _countFrom) * k)
                                         : _happiness);
    }
    if (_barrelLeft > 0) _barrelLeft -= seconds;
    if (_fireworkRunning) {
        // Landings above have already lowered _effCount, so a lone bonus pickup starts the
        // fireworks and stops them in the same Step with none spawned.
        if (_effCount < 1) {
            _fireworkRunning = false;
        } else if ((_fireworkWait -= seconds) <= 0) {
            _fireworkWait = kFireworkEvery;
            SpawnFirework();
        }
    }
    // Effects that end: a snapshot, since an end may add a timer.
    if (!_timers.empty()) {
        std::vector<Timed> due;
        for (auto it = _timers.begin(); it != _timers.end();) {
            it->left -= seconds;
            if (it->left <= 0) {
                due.push_back(std::move(*it));
                it = _timers.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& t : due) t.run();
    }
}

}  // namespace game::puzzle
