/*
 * Gathers a lottery group's plates under one container node and runs either the match or the
 * mismatch show on them. SetLotteryEff has to come first: it places the container and fills the
 * list both shows work on. Each show then starts a clip and a routine that waits for it, and both
 * end in ReturnPlates followed by the caller's callback. The clip player sits on the Plates node
 * while the flight tweens its parent Anchor, so neither overwrites the other's transform.
 */
#include "game/puzzle/effects/lottery_effect.h"

#include "engine/anim/clip_player.h"
#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_lottery.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

using engine::Vec3;

namespace {
// Initialising this constant registers the builder under the pool name at program start; the value
// itself is not read.
const bool kRegistered = [] {
    BoardPool::Register(LotteryEff::kPool, &LotteryEff::Build);
    return true;
}();
constexpr float kFlight = 1.0f;
}  // namespace

// The component is added last, so the nodes Awake looks up by path already exist. A node renamed
// here needs the same change in Awake.
void LotteryEff::Build(engine::Node& root) {
    engine::Node* anchor = root.AddChild("Anchor");
    engine::Node* plates = anchor->AddChild("Plates");
    plates->AddComponent<engine::ClipPlayer>();
    root.AddComponent<LotteryEff>();
}

void LotteryEff::Awake() {
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
    _anim = engine::Ref<engine::ClipPlayer>(EffectPlayer(node().Find("Anchor/Plates")));
}

void LotteryEff::OnDestroy() {
    _anchor = {};
    _anim = {};
    _lstLottery.clear();
}

// The root gets its parent and place first, because the anchor is then set in world space beneath
// it; moving the root afterwards would carry the anchor away from startPos. The anchor's scale is
// reset because a match leaves it at 0.03.
void LotteryEff::SetLotteryEff(engine::Node* parent, Vec3 startPos, std::vector<Lottery*> lstLottery) {
    if (parent) node().SetParent(parent, false);
    node().SetLocalPosition(Vec3(0, 0, -100));
    node().SetLocalScale(1.0f);
    if (_anchor) {
        _anchor->SetActive(true);
        _anchor->SetPosition(startPos);
        _anchor->SetLocalScale(1.0f);
    }
    engine::Node* plates = _anim ? _anim->GetNode() : nullptr;
    if (plates) {
        plates->SetLocalPosition(Vec3(0, 0, 0));
        plates->SetLocalScale(1.0f);
    }
    _lstLottery.clear();
    for (Lottery* p : lstLottery) {
        if (!p) continue;
        _lstLottery.emplace_back(p);
        // The plates move with the anchor from here on.
        if (plates) p->GetNode()->SetParent(plates, true);
    }
}

void LotteryEff::ShowMatching(std::function<void()> completed) {
    engine::Log::Info("ShowMatching");
    for (auto& p : _lstLottery)
        if (p) {
            p->SetHighlight();
            p->ShowMatchingEff();
        }
    if (_anim) _anim->Play("LotteryMatchEff");
    Sound::Play("sfx_mission_11");
    // With no routine host there is nothing to wait on, so the plates go back and the callback
    // runs at once; the caller hears of the end either way.
    if (CanHostRoutines())
        StartRoutine(_matching(std::move(completed)));
    else {
        ReturnPlates();
        if (completed) completed();
    }
}

// The callback is taken by value, so the routine's own frame keeps it alive across the waits.
// After the clip, the anchor shrinks and flies to this effect's own position, just in front of the
// parent given to SetLotteryEff, while the plates fade to 0.05 over the same second.
engine::Routine LotteryEff::_matching(std::function<void()> completed) {
    co_await engine::Seconds(_anim ? _anim->Length("LotteryMatchEff") : 0.0f);
    for (auto& p : _lstLottery)
        if (p) p->SetTweenAlpha(kFlight, 0.05f);
    if (_anchor) {
        engine::Tweens::Scale(_anchor.Get(), Vec3(0.03f, 0.03f, 1), kFlight)->SetEase(engine::Ease::OutSine);
        auto move = engine::Tweens::Move(_anchor.Get(), node().Position(), kFlight)->SetEase(engine::Ease::OutSine);
        co_await move->Wait();
    }
    ReturnPlates();
    if (completed) completed();
}

void LotteryEff::ShowUnmatching(std::function<void()> completed) {
    engine::Log::Info("ShowUnmatching");
    // The fade lasts as long as the clip, so both end together; without a player both take 0
    // seconds.
    const float d = _anim ? _anim->Length("LotteryUnmatchEff") : 0.0f;
    for (auto& p : _lstLottery)
        if (p) {
            p->SetHighlight();
            p->SetTweenAlpha(d, 0.01f);
        }
    if (_anim) _anim->Play("LotteryUnmatchEff");
    Sound::Play("sfx_mission_12");
    if (CanHostRoutines())
        StartRoutine(_unmatching(std::move(completed)));
    else {
        ReturnPlates();
        if (completed) completed();
    }
}

engine::Routine LotteryEff::_unmatching(std::function<void()> completed) {
    co_await engine::Seconds(_anim ? _anim->Length("LotteryUnmatchEff") : 0.0f);
    ReturnPlates();
    if (completed) completed();
}

// The plates go back to their cells (which remove them); the list stays until the next group.
void LotteryEff::ReturnPlates() {
    // The loop runs over a copy, so it stays valid even if returning a plate leads to a change of
    // _lstLottery.
    const std::vector<engine::Ref<Lottery>> plates = _lstLottery;
    for (auto& p : plates)
        if (p) p->ReturnObject();
    if (_anchor) _anchor->SetLocalPosition(Vec3(0, 0, 0));
}

MABREL_COMPONENT(LotteryEff)

}  // namespace game::puzzle
