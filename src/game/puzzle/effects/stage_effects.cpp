// The stage effects over the board: set-up, their routines and their pictures.
#include "game/puzzle/effects/stage_effects.h"

#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/anim/ease.h"
#include "engine/anim/particle_draw.h"
#include "engine/anim/particles.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/effects/one_shot_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

constexpr int kTowerStage = 3;
constexpr int kTowerMusicFrom = 10;  // tower floors below this clear without the clear music
constexpr int kStateSad = 11, kStateSmile = 6, kAllSlots = 0;
constexpr int kClearTwinkles = 3;
// The registry of groups is shared by the whole process, so another effect using this number would
// be drawn together with the banner's twinkles.
constexpr int kClearTwinkleGroup = 1;  // the clear banner's group of twinkles
constexpr Vec3 kTwinklePlaces[kClearTwinkles] = {{-190, 70, -3}, {170, 90, -3}, {120, -70, -3}};

// The scene is built before the board's art is loaded: pictures take their frames later.
class DeferredFrame : public engine::Component {
public:
    std::string frame;
};

// Creates the renderer with an empty frame name and notes the wanted frame beside it;
// ShowStageEffectArt puts it on later. The name is stored as a string of its own because the view
// may point into a temporary.
engine::SpriteRenderer* Picture(engine::Node& parent, const char* name, std::string_view frame, Vec3 at, float ppu,
                                int order = kStageEffectSortingOrder) {
    auto* s = AddEffectPicture(parent, name, "", at, ppu);
    s->SetSortingOrder(order);
    s->GetNode()->AddComponent<DeferredFrame>()->frame = std::string(frame);
    return s;
}

engine::Ref<engine::ClipPlayer> PlayerOf(engine::Node* node) {
    return engine::Ref<engine::ClipPlayer>(EffectPlayer(node));
}

void SetCharacters(int state) {
    if (auto* characters = IngamePuzzleCharacterManager::instance)
        characters->SetPuzzleCharacterState(state, kAllSlots);
}

}  // namespace

// ---- stage clear -----------------------------------------------------------------------------

// The clip's star events reach the stars through the board's animation-event receiver on the
// same object, which asks the board's clear effect; no by-name method here, or each star
// would play twice.
void GameClearEff::Describe(engine::Type<GameClearEff>& type) { (void)type; }

// The names run from StarA for index 0 to StarE for index 4 and must match those made in
// BuildStageEffects.
void GameClearEff::Awake() {
    _TextAni = PlayerOf(&node());
    for (int i = 0; i < 5; ++i) {
        engine::Node* star = node().Find("Star" + std::string(1, static_cast<char>('A' + i)));
        _starEff[i] = PlayerOf(star);
    }
}

void GameClearEff::OnDestroy() {
    _TextAni = {};
    for (auto& s : _starEff) s = {};
    _complete = nullptr;
}

// The node is switched on before the routine is started, as it is built inactive and the routine
// needs an active host.
void GameClearEff::ShowMissionClearEff(std::function<void()> complete) {
    engine::Log::Info("ShowMissionClearEff");
    _complete = std::move(complete);
    node().SetActive(true);
    node().SetLocalScale(1.0f);
    ShowClearEff();
}

// A show still running is stopped first, so two routines cannot both hide the banner and finish
// the stage.
void GameClearEff::ShowClearEff() {
    if (_showClearEffHandle) StopRoutine(_showClearEffHandle);
    if (CanHostRoutines()) _showClearEffHandle = StartRoutine("_showClearEff", _showClearEff());
}

engine::Routine GameClearEff::_showClearEff() {
    engine::Log::Info("_showClearEff Start");
    if (auto* board = GameUIControl::instance) board->SetHighlight(true, 0, true, 0.7f);
    if (_TextAni) _TextAni->Play("GameClearEffect_Text_1");
    Sound::Play("sfx_clear_01");
    auto* board = GameUIControl::instance;
    auto* control = GameControl::instance;
    // Tower floor 9 is cleared without the music and floor 10 with it. If the board or the control
    // is missing, the test is false and the music plays.
    const bool lowTower = board && control && board->stageType == kTowerStage && control->stageNo < kTowerMusicFrom;
    if (!lowTower) Sound::Music("bgm_stageclear_01");
    // One frame passes before the first check, so the banner lasts at least a frame even when it
    // has no player.
    co_await engine::NextFrame();
    while (_TextAni && _TextAni->IsPlaying()) co_await engine::NextFrame();
    if (_TextAni) _TextAni->Stop();
    // The callback is taken out of the member before the node is switched off and is called last.
    // It may therefore start another show, whose new callback is not overwritten here. The
    // explicit null is needed because a moved-from function need not be empty.
    std::function<void()> complete = std::move(_complete);
    _complete = nullptr;
    node().SetActive(false);
    engine::Log::Info("_showClearEff End");
    if (complete) complete();
}

// Takes 0 to 4 for StarA to StarE. The stars are built inactive, so the node is switched on before
// its clip plays.
void GameClearEff::ShowStar(int index) {
    engine::Ref<engine::ClipPlayer> star = _starEff[index];
    if (!star) return;
    star->GetNode()->SetActive(true);
    star->Play("GameClearEffect_Star");
    const float length = star->Length("GameClearEffect_Star");
    engine::Ref<engine::Node> obj(star->GetNode());
    // The tween serves as a timer: its setter does nothing, and its end hides the star once the
    // clip's length has passed. The callback holds a Ref and checks it, so a star destroyed in the
    // meantime is not touched.
    engine::Tweens::Value(
        0, 1, length, [](float) {}, obj.Get())
        ->OnComplete(engine::Callback<>(obj.Get(), [obj] {
            if (obj) obj->SetActive(false);
        }));
}

// ---- stage fail ------------------------------------------------------------------------------

void GameFailEff::Awake() { _popupAni = PlayerOf(&node()); }
void GameFailEff::OnDestroy() {
    _popupAni = {};
    _complete = nullptr;
}

// Without a routine host the popup closes at once, so the callback still runs and the stage is not
// left waiting.
void GameFailEff::ShowMissionFailEff(std::function<void()> complete) {
    _complete = std::move(complete);
    node().SetActive(true);
    if (CanHostRoutines())
        StartRoutine(_show());
    else
        ClosePopup();
}

// The popup is on screen for 0.2 seconds before its clip, sound and the characters' sad state
// start together. With no player the length stays 0 and the popup closes right after that pause.
engine::Routine GameFailEff::_show() {
    if (_popupAni) _popupAni->Stop();
    co_await engine::Seconds(0.2f);
    float length = 0;
    if (_popupAni) {
        _popupAni->Play("GameFailEffect");
        length = _popupAni->Length("GameFailEffect");
    }
    Sound::Play("sfx_fail_01");
    Sound::FadeOutMusic(0.1f);
    SetCharacters(kStateSad);
    co_await engine::Seconds(length);
    ClosePopup();
}

// Emptying the member first means a second close finds nothing to call. The callback runs after
// the popup is hidden, so it can open the next screen or show this one again.
void GameFailEff::ClosePopup() {
    engine::Log::Info("GameFailEff Close");
    std::function<void()> complete = std::move(_complete);
    _complete = nullptr;
    node().SetActive(false);
    if (complete) complete();
}

// ---- combo banner ----------------------------------------------------------------------------

void GameComboEffect::Awake() {
    _animCombo = PlayerOf(&node());
    engine::Node* s = node().Find("Sprite");
    _sprite = s ? s->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void GameComboEffect::OnDestroy() {
    _sprite = nullptr;
    _animCombo = {};
}

// Gives null for RANDOM and unknown values, on which SetType leaves the picture as it is.
const char* GameComboEffect::SpriteOf(ComboType type) {
    switch (type) {
        case ComboType::GOOD: return "imgTxt_ingame_combo_good";
        case ComboType::NICE: return "imgTxt_ingame_combo_nice";
        case ComboType::WOW: return "imgTxt_ingame_combo_wow";
        case ComboType::GREAT: return "imgTxt_ingame_combo_great";
        case ComboType::BRAVO: return "imgTxt_ingame_combo_bravo";
        default: return nullptr;
    }
}

const char* GameComboEffect::VoiceOf(ComboType type) {
    // The voices do not follow the numbering of the types.
    switch (type) {
        case ComboType::GOOD: return "kob_20";
        case ComboType::NICE: return "kob_21";
        case ComboType::WOW: return "kob_24";
        case ComboType::GREAT: return "kob_23a";
        case ComboType::BRAVO: return "kob_25b";
        default: return nullptr;
    }
}

const std::string& GameComboEffect::spriteName() const {
    // A static empty string, so the returned reference stays valid when there is no sprite.
    static const std::string kNone;
    return _sprite ? _sprite->FrameName() : kNone;
}

void GameComboEffect::SetType(ComboType value) {
    if (value == _type) return;
    // The draw is resolved before it is stored, so _type names the combo really shown and the
    // voice can follow it.
    if (value == ComboType::RANDOM) value = static_cast<ComboType>(engine::Random::Range(0, 5));
    _type = value;
    if (const char* frame = SpriteOf(value); frame && _sprite) ShowBoardFrame(*_sprite, frame);
    if (_sprite) _sprite->SetTint(engine::Color(1, 1, 1, 1));
}

bool GameComboEffect::IsPlaying() const { return _animCombo && _animCombo->IsPlaying(); }

// A combo that comes while the banner's clip is playing is dropped whole: picture, voice and the
// characters' smile stay those of the first.
void GameComboEffect::ShowComboEff(ComboType comboType) {
    if (_animCombo && _animCombo->IsPlaying(kClip)) return;
    SetType(comboType);
    // Reads _type and not the argument, which may be RANDOM and has no voice of its own.
    if (const char* voice = VoiceOf(_type)) Sound::Play(voice);
    if (_animCombo) {
        _animCombo->Stop();
        _animCombo->Play(kClip);
    }
    SetCharacters(kStateSmile);
}

// ---- combo burst -----------------------------------------------------------------------------

void ComboEff::Awake() {
    _animation = PlayerOf(&node());
    _starAni = PlayerOf(node().Find("Star"));
    _particle = engine::Ref<engine::Node>(node().Find("Particle"));
}

// The particles stay hidden until a burst shows them.
void ComboEff::Start() { ShowNode(_particle.Get(), false); }

void ComboEff::OnDestroy() {
    _animation = _starAni = {};
    _particle = {};
}

void ComboEff::ShowComboEff() {
    if (_animation && _animation->IsPlaying()) return;
    // An earlier routine may still be waiting to hide the particles, and would cut this burst's
    // short.
    if (_routine) StopRoutine(_routine);
    // The text's clip name is drawn and not used: the art has one text.
    const int n = std::clamp(engine::Random::Range(0, 4) + 1, 1, 4);
    (void)n;
    if (CanHostRoutines()) _routine = StartRoutine("_showComboEff", _showComboEff());
}

engine::Routine ComboEff::_showComboEff() {
    ShowNode(_particle.Get(), true);
    // Each player plays its own default clip: the burst's clip already moves the star, so
    // the star's player gives it none of its own and the star grows once, not twice over.
    if (_starAni) {
        // The star's player gets no default clip in BuildStageEffects, so for the built tree this
        // branch just stops it.
        _starAni->Stop();
        if (!_starAni->defaultClip.empty()) _starAni->Play();
    }
    float length = 0;
    if (_animation) {
        _animation->Stop();
        // Plays the default clip but measures kClip. BuildStageEffects makes kClip the default,
        // and the two have to stay the same, or the particles would be hidden too early or too
        // late.
        _animation->Play();
        length = _animation->Length(kClip);
    }
    co_await engine::Seconds(length);
    ShowNode(_particle.Get(), false);
}

// ---- bonus time ------------------------------------------------------------------------------

void BonusTimeEff::Awake() {
    // These names must match the children made in BuildStageEffects; the clip players are taken
    // from the same two nodes.
    _goTrail = engine::Ref<engine::Node>(node().Find("Trail"));
    _goLight = engine::Ref<engine::Node>(node().Find("Light"));
    _animTrail = PlayerOf(_goTrail.Get());
    _animLight = PlayerOf(_goLight.Get());
}

void BonusTimeEff::OnDestroy() {
    _goTrail = _goLight = {};
    _animTrail = _animLight = {};
    _actArrived = _actCompleted = nullptr;
}

void BonusTimeEff::ShowBonusTimeEff(engine::Node* transStart, BoardTile* parent, std::function<void()> arrived,
                                    std::function<void()> completed) {
    // The effect moves to the target cell before the trail is placed, since the trail's start is a
    // world position and a later move of its parent would shift it.
    if (parent && parent->anchor()) node().SetParent(parent->anchor(), false);
    node().SetLocalPosition(Vec3(0, 0, -200));
    node().SetLocalScale(1.0f);
    if (_animTrail) _animTrail->Stop();
    if (_animLight) _animLight->Stop();
    if (_goTrail) {
        // Both parts start hidden with scale and rotation reset, as a clip from an earlier run may
        // have left them changed. The routine switches each on in its turn.
        _goTrail->SetActive(false);
        if (transStart) _goTrail->SetPosition(transStart->Position());
        _goTrail->SetLocalScale(1.0f);
        _goTrail->SetLocalRotation(0);
    }
    if (_goLight) {
        _goLight->SetActive(false);
        _goLight->SetLocalPosition(Vec3(0, 0, 0));
        _goLight->SetLocalScale(1.0f);
        _goLight->SetLocalRotation(0);
    }
    _actArrived = std::move(arrived);
    _actCompleted = std::move(completed);
    if (CanHostRoutines()) StartRoutine("_showBonusTimeEff", _showBonusTimeEff());
}

// Runs in two stages: the trail flies from its start to the effect's own position, then the light
// plays there. `arrived` is called between the two and `completed` after the light. A stage whose
// node or player is missing takes 0 seconds, so both callbacks still come in that order.
engine::Routine BonusTimeEff::_showBonusTimeEff() {
    float length = 0;
    if (_goTrail) {
        _goTrail->SetActive(true);
        if (_animTrail) {
            _animTrail->Play("BonuseTimeTrailEff");
            length = _animTrail->Length("BonuseTimeTrailEff");
        }
        // The flight takes exactly the clip's length, so the trail reaches the cell as its clip
        // ends.
        engine::Tweens::Move(_goTrail.Get(), node().Position(), length)->SetEase(engine::Ease::Linear);
    }
    co_await engine::Seconds(length);
    // Moved into a local, the callback stays alive while it runs even if OnDestroy clears the
    // member during the call.
    if (auto arrived = std::move(_actArrived)) arrived();
    _actArrived = nullptr;
    ShowNode(_goTrail.Get(), false);
    length = 0;
    if (_goLight) {
        _goLight->SetActive(true);
        if (_animLight) {
            _animLight->Play("BonuseTimeLightEff");
            length = _animLight->Length("BonuseTimeLightEff");
        }
    }
    co_await engine::Seconds(length);
    if (auto completed = std::move(_actCompleted)) completed();
    _actCompleted = nullptr;
    co_await engine::NextFrame();
}

// ---- popcorn time ----------------------------------------------------------------------------

void PopcornTimeEff::Awake() {
    _popcornTimeAni = PlayerOf(&node());
    engine::Node* t = node().Find("Text");
    _popcornTimeText = t ? t->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void PopcornTimeEff::OnDestroy() {
    _popcornTimeText = nullptr;
    _popcornTimeAni = {};
}

void PopcornTimeEff::ShowPopcornTimeEff() {
    // Made clear before the node is switched on, so text left opaque by an earlier showing does
    // not flash up ahead of the clip.
    if (_popcornTimeText) _popcornTimeText->SetTint(engine::Color(1, 1, 1, 0));
    node().SetActive(true);
    if (_popcornTimeAni) _popcornTimeAni->Play(kClip);
    Sound::Play("sfx_clear_02");
}

void PopcornTimeEff::HidePopcornTimeEff() { node().SetActive(false); }

// Gives 0 without a player, so a caller waiting for this long goes on at once.
float PopcornTimeEff::Length() const { return _popcornTimeAni ? _popcornTimeAni->Length(kClip) : 0.0f; }

bool PopcornTimeEff::IsPlaying() const { return _popcornTimeAni && _popcornTimeAni->IsPlaying(kClip); }

// ---- back light ------------------------------------------------------------------------------

void BackLightEff::Awake() { _ani = PlayerOf(&node()); }

void BackLightEff::ShowBackLightAni() {
    node().SetActive(true);
    if (_ani) _ani->Play("BackLight_Appear");
}

// Any hide already under way is replaced. On an inactive node nothing is started, as there is no
// light to fade.
void BackLightEff::HideBackLightAni() {
    engine::Log::Info("HideBackLightAni");
    if (_hideRoutine) StopRoutine(_hideRoutine);
    if (node().ActiveInHierarchy() && CanHostRoutines()) _hideRoutine = StartRoutine(_hide());
}

// The node stays active until the clip has ended, because switching it off earlier would cut the
// fade. Without a player it goes off on the next frame.
engine::Routine BackLightEff::_hide() {
    if (_ani) _ani->Play("BackLight_Disappear");
    co_await engine::NextFrame();
    while (_ani && _ani->IsPlaying()) co_await engine::NextFrame();
    node().SetActive(false);
}

// ---- building --------------------------------------------------------------------------------

void BuildStageEffects(engine::Node& root, GameUIControl& board) {
    // Each effect below gets its children first and its own component last, so that Awake finds
    // them by name. Effects that switch their own node on when shown are built inactive; the
    // others stay active and begin with clear or hidden pictures.
    engine::Node* clear = root.AddChild("GameClearEff");
    Picture(*clear, "Rays", "fx_rays", {0, 0, 0}, 0.4f)->SetBlend(engine::BlendMode::Additive);
    Picture(*clear, "Text", WordFrame("imgTxt_ingame_stageclear"), {0, 0, -2}, 1.0f);
    for (int i = 0; i < 5; ++i) {
        // Spreads the stars over an arc from 200 down to 40 degrees in steps of 40, on an ellipse
        // 230 wide and 120 high to each side and raised by 30. StarA lands near (-216, -11), StarC
        // near (-115, 134) and StarE near (176, 107).
        const float a = (200.0f - 40.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
        engine::Node* star = clear->AddChild("Star" + std::string(1, static_cast<char>('A' + i)));
        star->SetLocalPosition(Vec3(std::cos(a) * 230, std::sin(a) * 120 + 30, -3));
        Picture(*star, "Sprite", "fx_burst_star_gold", {0, 0, 0}, 1.2f);
        // Hidden until ShowStar switches it on.
        star->SetActive(false);
    }
    // Confetti that the banner's clip throws up by name, and three twinkles of which one
    // plays at a time while the banner shows.
    engine::Node* confetti = clear->AddChild("Confetti");
    confetti->SetLocalPosition(Vec3(0, -20, -4));
    auto* emitter = confetti->AddComponent<engine::ParticleEmitter>();
    emitter->burst = 40;
    emitter->lifetime = 1.4f;
    emitter->speedMin = 220;
    // Against the gravity of -420 set below, a piece thrown straight up at 420 turns after 1
    // second. That is within its lifetime of 1.4, so the confetti is seen to fall again.
    emitter->speedMax = 420;
    emitter->angle = 90;
    emitter->spread = 150;
    emitter->gravity = engine::Vec2(0, -420);
    emitter->startSize = 30;
    emitter->endSize = 14;
    emitter->frame = "fx_burst_star_gold";
    confetti->AddComponent<engine::ParticleRenderer>()->SetSortingOrder(kStageEffectSortingOrder);
    // ParticlePlayer switches it on when the clip asks for it by its node name, "Confetti", so
    // renaming the node would silence it.
    confetti->SetActive(false);
    clear->AddComponent<ParticlePlayer>();
    for (int i = 0; i < kClearTwinkles; ++i) {
        engine::Node* twinkle = clear->AddChild("Twinkle" + std::to_string(i));
        twinkle->SetLocalPosition(kTwinklePlaces[i]);
        // Fully clear at first, so a twinkle that has not been drawn yet is not seen.
        Picture(*twinkle, "Sprite", "fx_burst_star_white", {0, 0, 0}, 1.6f)->SetTint(engine::Color(1, 1, 1, 0));
        // The player has to be there before UIOnlyOneEffect is added, as that component fetches it
        // in Awake. The default clip is what PlayEffect falls back to on the first draw.
        twinkle->AddComponent<engine::ClipPlayer>()->defaultClip = "GameClearEffect_Twinkle";
        twinkle->AddComponent<UIOnlyOneEffect>(kClearTwinkleGroup);
    }
    // Sits on the banner itself, so the draw starts when the banner is switched on.
    clear->AddComponent<OnlyOneEffectPlayer>(kClearTwinkleGroup);
    clear->AddComponent<GameClearEff>();
    clear->SetActive(false);

    engine::Node* fail = root.AddChild("GameFailEff");
    Picture(*fail, "Text", WordFrame("imgTxt_ingame_stagefail"), {0, 0, -1}, 1.0f);
    fail->AddComponent<GameFailEff>();
    fail->SetActive(false);

    engine::Node* combo = root.AddChild("GameComboEffect");
    combo->SetLocalPosition(Vec3(0, 60, 0));
    // GameComboEffect does not switch its node on, so the node stays active and is hidden by zero
    // alpha until a combo sets its type.
    Picture(*combo, "Sprite", "imgTxt_ingame_combo_bravo", {0, 0, 0}, 1.0f)->SetTint(engine::Color(1, 1, 1, 0));
    combo->AddComponent<GameComboEffect>();

    engine::Node* popcorn = root.AddChild("PopcornTimeEff");
    Picture(*popcorn, "Rays", "fx_rays", {0, 0, 0}, 0.35f)->SetBlend(engine::BlendMode::Additive);
    Picture(*popcorn, "Text", WordFrame("imgTxt_ingame_popcorntime"), {0, 0, -1}, 1.0f);
    popcorn->AddComponent<PopcornTimeEff>();
    popcorn->SetActive(false);

    engine::Node* comboEff = root.AddChild("ComboEff");
    engine::Node* star = comboEff->AddChild("Star");
    Picture(*star, "Star", "fx_burst_star_white", {0, 0, 0}, 0.5f)->SetTint(engine::Color(1, 1, 1, 0));
    comboEff->AddChild("Particle");
    // Set before ComboEff is added; its routine relies on this default being kClip.
    comboEff->AddComponent<engine::ClipPlayer>()->defaultClip = ComboEff::kClip;
    comboEff->AddComponent<ComboEff>();

    engine::Node* light = root.AddChild("BackLightEff");
    Picture(*light, "Rays", "fx_rays", {0, 0, 1}, 0.3f)->SetTint(engine::Color(1, 1, 1, 0));
    light->AddComponent<BackLightEff>();
    light->SetActive(false);

    engine::Node* bonus = root.AddChild("BonusTimeEff");
    engine::Node* trail = bonus->AddChild("Trail");
    Picture(*trail, "Sprite", "fx_sparkle", {0, 0, 0}, 1.2f);
    engine::Node* glow = bonus->AddChild("Light");
    Picture(*glow, "Sprite", "fx_glow", {0, 0, 0}, 0.9f)->SetBlend(engine::BlendMode::Additive);
    // ShowBonusTimeEff's routine shows these one after the other, so the root can stay active as
    // the routine's host while nothing is seen.
    trail->SetActive(false);
    glow->SetActive(false);
    bonus->AddComponent<BonusTimeEff>();

    engine::Node* banner = root.AddChild("CanNotMove");
    Picture(*banner, "Text", WordFrame("imgTxt_ingame_noMatching"), {0, 0, -1}, 1.0f);
    banner->AddComponent<engine::ClipPlayer>();
    banner->SetActive(false);
    // This banner has a clip player but no effect component of its own, so the board is given the
    // node itself.
    board._canNotMove = engine::Ref<engine::Node>(banner);

    board._gameClearEff = engine::Ref<GameClearEff>(clear->GetComponent<GameClearEff>());
    board._gameFailEff = engine::Ref<GameFailEff>(fail->GetComponent<GameFailEff>());
    board._gameComboEff = engine::Ref<GameComboEffect>(combo->GetComponent<GameComboEffect>());
    board._popcornTimeEff = engine::Ref<PopcornTimeEff>(popcorn->GetComponent<PopcornTimeEff>());
}

void ShowStageEffectArt(engine::Node& root) {
    // To be called once the board's art is loaded. Pictures that already show their noted frame
    // are skipped, so a repeated call does not set them again.
    for (DeferredFrame* d : root.GetComponentsInChildren<DeferredFrame>(true))
        if (auto* s = d->GetNode()->GetComponent<engine::SpriteRenderer>(); s && s->FrameName() != d->frame)
            ShowBoardFrame(*s, d->frame);
}

MABREL_COMPONENT(GameClearEff)

MABREL_COMPONENT(BackLightEff)
MABREL_COMPONENT(BonusTimeEff)
MABREL_COMPONENT(ComboEff)
MABREL_COMPONENT(DeferredFrame)
MABREL_COMPONENT(GameComboEffect)
MABREL_COMPONENT(GameFailEff)
MABREL_COMPONENT(PopcornTimeEff)

}  // namespace game::puzzle
