// The result screens' shared parts, and the clear screen's common mechanics: the status bar
// over the result, the flight of the earned currencies, the skeletons' appearance, the stars
// and the particle copy.
#include "game/screens/stage/result_common.h"

#include <ctime>

#include "common/Struct.pb.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/library.h"
#include "engine/anim/particle_draw.h"
#include "engine/anim/property.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/sound_manager.h"
#include "game/content/clip_files.h"
#include "game/content/item_util.h"
#include "game/content/resource_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_level_up.h"
#include "game/store/shops/ui_comeback_box_info_popup.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// Supplies the steps from which the result screens build their card, plus the part of
// UIResultClear that flies the currencies and starts the decorations. Binding comes first:
// FindStars and TakeSpines collect objects from the screen's tree, and BindAnimations loads the
// shared rigs and gives them to the skeletons and renderers. LightStars and ShowSpineAnim then run
// as routines that hold Ref handles and test them again after waiting, so an object that goes away
// meanwhile is skipped. The UIResultClear methods pass their own members to these functions.
// MoveMoneyProcess closes the sequence: it runs the caller's completion, or leaves for the lobby
// or the level-up screen.
constexpr const char* kDataFolder = "Assets/AssetBundles/Game_Data/";
constexpr const char* kArtFolder = "Assets/AssetBundles/Board_Atlas/";
// Seconds between a star's drop and its burst. It is the only wait inside the star loop, so it
// also spaces the stars: three new ones take about 3 x 0.24 = 0.72 s.
constexpr float kStarGap = 0.24f;
constexpr float kFlightSpeed = 0.35f;
// Seconds between two looks at the bells' landed flag, so the sequence can go on up to this much
// later than the landing itself.
constexpr float kBellPoll = 0.1f;
constexpr float kGaugeSeconds = 0.2f;
const engine::Vec2 kFlightEndSize(42, 42);

// Clips drive the sprites' frames: the burst and shine run their frame clips on UI sprites (the
// widgets' colour, with which the stars fade in as they land, is the screen manager's).
const bool kWidgetProperties = [] {
    // The registration runs as the initialiser of a namespace constant, so no screen has to call
    // it before its clips play.
    engine::Properties::RegisterText<engine::UISprite>(
        "frame", [](engine::UISprite& s, const std::string& frame) { s.SetSpriteName(frame); });
    return true;
}();
}  // namespace

namespace ResultUI {

void Play(const std::string& sound) { Sound::Play(sound); }

void PlayCheerVoice() {
    static constexpr const char* kVoices[] = {"kob_6", "harlo_6", "wenna_6", "quenby_6", "borvik_6"};
    // The array's size is passed as the upper bound, which has to be exclusive: with five names
    // the index runs from 0 to 4.
    const char* voice = kVoices[engine::Random::Range(0, static_cast<int>(std::size(kVoices)))];
    // Without a SoundManager the voice still sounds, through the ordinary effect call.
    if (SoundManager::Exists())
        SoundManager::instance()->PlayEffSound(voice, false, false, true);
    else
        Play(voice);
}

// The arrays are taken by value: the routine keeps its own handles across the waits and does not
// depend on the caller's arrays staying alive.
engine::Routine LightStars(std::array<engine::Ref<engine::Node>, 3> stars,
                           std::array<engine::Ref<engine::SpriteAnimator>, 3> effs,
                           std::array<engine::Ref<engine::SpriteAnimator>, 3> shines, int from, int to) {
    // The second test caps `to` at the row's length. With from 1 and to 3 the stars at index 1 and
    // 2 light; with from equal to or above to, none does.
    for (int i = from; i < to && i < 3; ++i) {
        // A missing star is passed over at once, without its wait or its chime.
        if (!stars[i]) continue;
        UIBase::SetEnable(stars[i].Get(), "Sprite_Star", true);
        PlayAnimation(stars[i].Get(), "UIResultClear_Star_Eff");
        // Gives the drop time to play before the burst. Nothing waits after the chime, so the next
        // star starts to drop right behind it.
        co_await engine::Seconds(kStarGap);
        for (auto* anim : {&effs[i], &shines[i]}) {
            if (!*anim) continue;
            (*anim)->GetNode()->SetActive(true);
            // An animator without a clip name is shown but not started.
            if (!(*anim)->clipName.empty()) (*anim)->Play((*anim)->clipName);
        }
        // The burst runs once and goes; the shine stays behind the star.
        if (effs[i]) {
            engine::Ref<engine::Node> burst(effs[i]->GetNode());
            // The handler holds a Ref instead of a plain pointer, because the node may be gone by
            // the time the clip ends.
            effs[i]->SetCompletionHandler(engine::Callback<const std::string&>([burst](const std::string&) {
                if (burst) burst->SetActive(false);
            }));
        }
        Play("bgm_stageclear_03");
    }
    // Makes the routine take at least one frame, even when there was no star to light.
    co_await engine::NextFrame();
}

void FindStars(engine::Node* root, std::array<engine::Ref<engine::Node>, 3>& stars,
               std::array<engine::Ref<engine::SpriteAnimator>, 3>& effs,
               std::array<engine::Ref<engine::SpriteAnimator>, 3>& shines) {
    for (int i = 0; i < 3; ++i) {
        // Names count from one and the arrays from zero, so index 0 looks up "Star_01". A missing
        // root or star writes empty handles over whatever the arrays held, and LightStars and
        // SetStarIdle skip those.
        engine::Node* star = root ? root->FindDeep("Star_0" + std::to_string(i + 1)) : nullptr;
        stars[i] = engine::Ref<engine::Node>(star);
        engine::Node* eff = star ? star->FindDeep("Sprite_Star_Eff") : nullptr;
        engine::Node* shine = star ? star->FindDeep("Sprite_Star_Shine") : nullptr;
        effs[i] = engine::Ref<engine::SpriteAnimator>(eff ? eff->GetComponent<engine::SpriteAnimator>() : nullptr);
        shines[i] =
            engine::Ref<engine::SpriteAnimator>(shine ? shine->GetComponent<engine::SpriteAnimator>() : nullptr);
    }
}

void PlayAnimation(engine::Node* node, const std::string& clip) {
    if (!node) return;
    // The clip player wins when a node has both components; the animator is asked only when there
    // is no player, and a node with neither is left alone.
    if (auto* player = node->GetComponent<engine::ClipPlayer>()) {
        player->Play(clip);
        return;
    }
    if (auto* animator = node->GetComponent<engine::Animator>()) animator->PlayByName(clip);
}

void SetStarIdle(const std::array<engine::Ref<engine::Node>, 3>& stars, int preStar) {
    for (int i = 0; i < 3; ++i) {
        if (!stars[i]) continue;
        // With preStar 2 the stars at index 0 and 1 show and the one at index 2 hides. LightStars,
        // started from the same preStar, later turns on the hidden ones.
        UIBase::SetEnable(stars[i].Get(), "Sprite_Star", i < preStar);
        PlayAnimation(stars[i].Get(), "UIResultClear_Star_Idle");
    }
}

void EnsureAssets() {
    static bool loaded = false;
    if (loaded) return;
    // Set before the loading, so a rig that is missing or fails to parse is logged once and not
    // tried again on later calls.
    loaded = true;
    for (const char* rig : {"result_cheer_fox", "result_cheer_rabbit", "result_garland"}) {
        auto text = ResourceManager::LoadText(std::string(kDataFolder) + rig + ".json");
        if (!text) {
            engine::Log::Missing("rig", rig);
            continue;
        }
        // Each rig is parsed in its own try block: a malformed one is logged, and the other rigs,
        // the clips and the character sheet still load.
        try {
            engine::AnimationLibrary::AddSkeleton(rig, engine::SkeletonData::Parse(*text));
        } catch (const std::exception& e) {
            engine::Log::Error("result rig {}: {}", rig, e.what());
        }
    }
    ClipFiles::LoadOnce(std::string(kArtFolder) + "result.clips.json");
    // The cheering characters' parts.
    ResourceManager::LoadCharacterSheet();
}

void BindAnimations(engine::Node* root) {
    if (!root) return;
    EnsureAssets();
    // Players and skeletons made before their clips and rigs were loaded pick them up now.
    for (auto* player : root->GetComponentsInChildren<engine::ClipPlayer>(true)) player->Awake();
    // Only skeletons that have a name but no data yet are filled, so a repeated call leaves the
    // bound ones and their skins as they are. The skin is chosen after the data, which is what
    // defines it.
    for (auto* anim : root->GetComponentsInChildren<engine::SkeletonAnimation>(true))
        if (!anim->HasData() && !anim->skeletonName.empty())
            if (auto data = engine::AnimationLibrary::FindSkeleton(anim->skeletonName)) {
                anim->SetData(data);
                if (!anim->skinName.empty()) anim->SetSkin(anim->skinName);
            }
    // Has to come last: it finds each sheet by reading the skeleton's skins, and a skeleton still
    // without data would be skipped.
    BindAtlases(root);
}

void BindAtlases(engine::Node* root) {
    if (!root) return;
    // Skeletons and particles draw from the sheet that holds their parts.
    for (auto* renderer : root->GetComponentsInChildren<engine::SkeletonRenderer>(true)) {
        auto* anim = renderer->GetNode()->GetComponent<engine::SkeletonAnimation>();
        auto* skeleton = anim ? anim->GetSkeleton() : nullptr;
        if (!skeleton) continue;
        // The first attachment image that belongs to a loaded atlas decides the sheet for the
        // whole skeleton. The renderer is given one atlas, so a rig's parts have to share a sheet.
        auto partAtlas = [skeleton]() -> engine::AtlasPtr {
            for (const auto& skin : skeleton->Data().skins)
                for (const auto& [key, part] : skin.attachments)
                    if (auto atlas = engine::UIResources::AtlasOfSprite(part.image)) return atlas;
            return nullptr;
        };
        // When no part is found in an atlas, the renderer keeps the one it had.
        if (auto atlas = partAtlas()) renderer->SetAtlas(atlas);
    }
    for (auto* renderer : root->GetComponentsInChildren<engine::ParticleRenderer>(true))
        if (auto* emitter = renderer->GetNode()->GetComponent<engine::ParticleEmitter>())
            if (auto atlas = engine::UIResources::AtlasOfSprite(emitter->frame)) renderer->SetAtlas(atlas);
}

void TakeSpines(engine::Node* root, Spine& left, Spine& right, Spine& garlandLeft, Spine& garlandRight,
                const char* leftHolder, const char* rightHolder) {
    auto take = [root](const char* name, Spine& out) {
        engine::Node* holder = root ? root->FindDeep(name) : nullptr;
        engine::SkeletonAnimation* anim = nullptr;
        // Looks at direct children only and stops at the first one with a skeleton. If there is
        // none, `anim` ends as null and the caller gets an empty handle, which ShowSpineAnim
        // accepts.
        if (holder)
            for (auto& child : holder->Children())
                if ((anim = child->GetComponent<engine::SkeletonAnimation>())) break;
        out = Spine(anim);
        if (anim) anim->GetNode()->SetActive(false);
    };
    // Binding precedes the taking so that the four skeletons have their data when ShowSpineAnim
    // asks for "APPEAR"; without data they would stay hidden.
    BindAnimations(root);
    take(leftHolder, left);
    take(rightHolder, right);
    take("Texture_Garland_Left", garlandLeft);
    take("Texture_Garland_Right", garlandRight);
}

engine::Routine ShowSpineAnim(Spine anim, std::string who) {
    engine::Log::Info("{} ShowSpineAnim", who);
    if (!anim || !anim->HasAnimation("APPEAR")) co_return;
    anim->GetNode()->SetActive(true);
    // The object is shown first, then its old state is cleared and the new animation set. All of
    // this happens before the first wait, so no frame passes between the steps.
    anim->ClearState();
    auto entry = anim->SetAnimation(0, "APPEAR", false);
    // Advancing by zero seconds applies the first pose of "APPEAR" at once, instead of leaving the
    // previous pose until the next update.
    anim->UpdateBy(0);
    while (anim && entry && !entry->IsComplete()) co_await engine::NextFrame();
    // Tested again because the wait also ends when the skeleton has gone. A rig without "IDLE"
    // gets no further animation.
    if (anim && anim->HasAnimation("IDLE")) anim->SetAnimation(0, "IDLE", true);
}

void PlayOpening(engine::Node* root, const std::string& clip) {
    if (!root) return;
    // Unlike PlayAnimation this does not fall back to an animator, and it asks for the clip first,
    // so a screen without that opening stays as it is.
    if (auto* player = root->GetComponent<engine::ClipPlayer>())
        if (player->HasClip(clip)) player->Play(clip);
}

void MakeParticleCopy(engine::Node* root, engine::Node* particle) {
    if (!root || !particle) return;
    // The original serves only as the template; scale and visibility are changed on the copy, with
    // the scale set before the copy is shown.
    engine::Node* copy = YUUtils::MakeCloneObject(particle, root, false);
    copy->SetLocalScale(engine::Vec3(1, 1, 1));
    copy->SetActive(true);
}

void SetReward(engine::Node* slot, const Velmor::Struct::Reward& reward) {
    if (!slot) return;
    // The shared reward drawing: a character's picture, a decoration's thumbnail or the item's
    // big icon, with its count. The picture keeps the slot's frame rather than its own size.
    auto sizeOf = [slot](const char* name) -> std::pair<engine::UIWidget*, engine::Vec2> {
        engine::Node* node = slot->FindDeep(name);
        auto* widget = node ? node->GetComponent<engine::UIWidget>() : nullptr;
        return {widget, widget ? widget->Size() : engine::Vec2(0, 0)};
    };
    // Both sizes are read before the shared drawing and written back by the loop after it. Read
    // any later, they could already be the drawn picture's. A missing node gives a null widget,
    // which the loop skips.
    const auto pictures = {sizeOf("Texture_Char"), sizeOf("Sprite_Reward")};
    UIBase::SetReward(slot, reward, "Texture_Char", "Sprite_Reward", "Label_RewardCount", true, "", "FFFFFFFF");
    for (const auto& [widget, size] : pictures)
        if (widget) widget->SetSize(size);
    // The event's own reward stands on a blue slot beside the medals' cream one, so that its
    // white count reads, rimmed in the slot's edge blue.
    UIBase::SetSprite(slot, "Slot", "gadget_slot_blue");
    UIBase::SetLabelColor(slot, "Label_RewardCount", engine::Color(1, 1, 1, 1), UIBase::GetColorFromString("2566B8"));
}

void StoreComebackEndDate(int64_t endEpochMills) {
    // Adds the zone's offset to the UTC seconds, so that gmtime_r splits them into local parts. At
    // 540 minutes ahead, 32400 s are added: 20:00 UTC on 31 March becomes 05:00 on 1 April, stored
    // as month 4, day 1.
    std::time_t t = static_cast<std::time_t>(endEpochMills / 1000 + int64_t{engine::Time::TimeZoneMinutes()} * 60);
    std::tm parts{};
    gmtime_r(&t, &parts);
    // tm_mon counts months from zero, tm_mday counts days from one, so only the month is shifted.
    UIComebackBoxInfoPopup::month = parts.tm_mon + 1;
    UIComebackBoxInfoPopup::day = parts.tm_mday;
}

std::string ComebackGaugeText(int myPlayCnt, int maxPlayCnt) {
    return engine::Format("[c][005baa]{0}[-][/c]/[c][1495df]{1}[-][/c]", myPlayCnt, maxPlayCnt);
}

void FillComebackGauge(engine::Ref<engine::Node> box, int myPlayCnt, int maxPlayCnt, int shownBefore, bool effect) {
    if (!box) return;
    auto fill = [maxPlayCnt](int count) {
        // A maximum below one shows a full gauge and avoids dividing by zero; otherwise 3 of 5
        // gives 0.6.
        return maxPlayCnt < 1 ? 1.0f : static_cast<float>(count) / static_cast<float>(maxPlayCnt);
    };
    // Captures the box by value, because the tween's completion calls this after the function has
    // returned.
    auto label = [box](int a, int b) {
        UIBase::SetLabelText(box.Get(), "Button_Label_Comeback_Gauge", ComebackGaugeText(a, b));
    };
    UIBase::SetEnable(box.Get(), "Button_Sprite_Comeback_Eff", false);
    UIComebackBoxInfoPopup::AttachOpener(box.Get());  // the box's "?" names its end date
    // Without the effect, or when the start popup already showed a full gauge, the final count and
    // fill are drawn directly and no tween or glow runs.
    if (!effect || shownBefore == maxPlayCnt) {
        label(myPlayCnt, maxPlayCnt);
        UIBase::SetSpriteFillAmount(box.Get(), "Button_Sprite_Comeback_Front", fill(myPlayCnt));
        return;
    }
    // Starts from what the player last saw. With 2 shown before, 3 now and a maximum of 5, the
    // label reads 2/5 while the fill runs from 0.4 to 0.6, and it changes to 3/5 when the tween
    // ends.
    label(shownBefore, maxPlayCnt);
    engine::UISprite* front = UIBase::SetSpriteFillAmount(box.Get(), "Button_Sprite_Comeback_Front", fill(shownBefore));
    if (!front) return;
    engine::Ref<engine::UISprite> sprite(front);
    float to = fill(myPlayCnt);
    auto tween = engine::Tweens::Value(
        fill(shownBefore), to, kGaugeSeconds,
        [sprite](float v) {
            if (sprite) sprite->SetFillAmount(v);
        },
        front);
    tween->SetEase(engine::Ease::Linear);  // the gauge runs at an even pace
    tween->OnComplete([box, sprite, to, label, myPlayCnt, maxPlayCnt] {
        if (!box) return;
        // Writes the exact end value, so the gauge does not depend on where the last tween step
        // fell.
        if (sprite) sprite->SetFillAmount(to);
        label(myPlayCnt, maxPlayCnt);
        engine::Node* eff = UIBase::SetEnable(box.Get(), "Button_Sprite_Comeback_Eff", true);
        auto* anim = eff ? eff->GetComponent<engine::SpriteAnimator>() : nullptr;
        // An animator that already has a clip is rewound to frame 0, so the glow runs from its
        // beginning; one without a clip starts the clip it names.
        if (!anim || !anim->CurrentClip()) {
            if (anim && !anim->clipName.empty()) anim->Play(anim->clipName);
        } else {
            anim->PlayFromFrame(anim->CurrentClip()->name, 0);
        }
        float once = anim && anim->CurrentClip() ? anim->CurrentClip()->Length() : 0.5f;
        engine::Ref<engine::Node> effRef(eff);
        // A tween with an empty step, used as a timer: it hides the glow after one clip length, or
        // after 0.5 s when there is no clip to measure.
        engine::Tweens::Value(
            0, 1, once, [](float) {}, eff)
            ->OnComplete([effRef] {
                if (effRef) effRef->SetActive(false);
            });
    });
}

}  // namespace ResultUI

// ---- the clear screen's common mechanics -------------------------------------------------------

engine::Routine UIResultClear::InitCommonStatus() {
    // MoveMoneyProcess removes this bar again under the same name when it leaves the screen
    // itself.
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE, true,
                                                  false);
    co_await engine::NextFrame();
}

// Works in two phases, the flights and then the way out. A later call finds completeMoneyEff set,
// skips the flights and goes straight to the way out.
engine::Routine UIResultClear::MoveMoneyProcess(std::function<void()> complete) {
    if (rewardBell == 0 && rewardPankoro == 0) {
        completeMoneyEff = true;
    } else if (!completeMoneyEff) {
        // Set before the first wait, so a call that arrives during the flights cannot start them a
        // second time.
        completeMoneyEff = true;
        ResultUI::Play("sfx_029");
        // Shared between this routine and the landing callback, so the flag stays valid whichever
        // of them ends first.
        auto bFirstRewardComplete = std::make_shared<bool>(false);
        auto* manager = UIManager::instance();
        auto iconOf = [this](const char* name) -> std::pair<engine::Vec3, engine::Vec2> {
            engine::Node* icon = GetNode()->FindDeep(name);
            auto* widget = icon ? icon->GetComponent<engine::UIWidget>() : nullptr;
            return {icon ? icon->Position() : engine::Vec3(0, 0, 0), widget ? widget->Size() : engine::Vec2(0, 0)};
        };
        if (rewardBell >= 1) {
            if (auto* user = UserDataManager::instance()) user->SetMaterialValueMode(E_MATERIAL_VALUE_MODE_MATERIAL);
            auto [from, size] = iconOf("Sprite_Reward2");
            // Started as a routine of its own, not awaited, so the bells and the medals can fly
            // together; the flag reports the landing.
            StartRoutine(manager->MoveMoneyEffect(
                E_PRICE_TYPE_MATERIAL, from, manager->GetPricePos(E_PRICE_TYPE_MATERIAL), size, kFlightEndSize, 0,
                kFlightSpeed, UIAction([bFirstRewardComplete] { *bFirstRewardComplete = true; }), {}, {}, true));
        } else {
            *bFirstRewardComplete = true;
        }
        // With medals their flight is the one awaited; with bells alone the routine polls the
        // flag. The case of neither was taken by the first branch.
        if (rewardPankoro >= 1) {
            auto [from, size] = iconOf("Sprite_Reward1");
            co_await manager->MoveMoneyEffect(E_PRICE_TYPE_PANKOROMEDAL, from,
                                              manager->GetPricePos(E_PRICE_TYPE_PANKOROMEDAL), size, kFlightEndSize, 0,
                                              kFlightSpeed, {}, {}, {}, true);
        } else {
            while (!*bFirstRewardComplete) co_await engine::Seconds(kBellPoll);
        }
    }
    // A flight that never landed (its glow missing, its icon gone) leaves no frozen counts.
    if (auto* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    // With a completion the screen and the status bar stay, and the caller decides what follows.
    // The function is moved out first, so the parameter is already empty while it runs.
    if (complete) {
        auto once = std::move(complete);
        complete = nullptr;
        once();
        co_await engine::NextFrame();
        co_return;
    }
    UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
    // With nobody overtaken the lobby loads directly, and the common layer is made visible again
    // once it is there. Otherwise the level-up screen comes first.
    if (StageFlow::Data().OvertakenUserKey.empty()) {
        StageFlow::GotoLobby([] { UIManager::instance()->SetVisibleUI(E_UI_LAYER_COMMON, 0, true); });
        co_return;
    }
    // A static of the next screen, set before that screen is created so that it is in place from
    // its first step.
    UIResultLevelUp::m_eLevelUpUIMode = E_RESULT_LEVELUP_MODE_GO_TO_LOBBY;
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_MAIN, "UI_ResultLevelUp",
                                                  E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT, true, false);
    // This screen goes only after the level-up screen has been created over it, so the main layer
    // is not left empty in between.
    UIManager::instance()->RemoveUI(E_UI_LAYER_MAIN, GetNode(), false);
}

void UIResultClear::ShowMoneyProcess(std::function<void()> complete) {
    // The wrapper is never an empty function, even when `complete` is. MoveMoneyProcess therefore
    // takes its completion branch from here and does not change the scene.
    StartRoutine(MoveMoneyProcess([complete] {
        if (complete) complete();
    }));
}

void UIResultClear::ShowSpineEff() {
    engine::Log::Info("UIResultClear ShowSpineEff");
    // Four separate routines, so the decorations appear together and a missing one ends its own
    // routine without holding up the rest.
    for (auto* anim : {&_effCharacterLeft, &_effCharacterRight, &_effGarlandLeft, &_effGarlandRight})
        StartRoutine(ShowSpineAnim(*anim));
}

engine::Routine UIResultClear::ShowSpineAnim(engine::Ref<engine::SkeletonAnimation> anim) {
    co_await ResultUI::ShowSpineAnim(std::move(anim), "UIResultClear");
}

void UIResultClear::ShowStarEff() { StartRoutine(_showStarEff()); }

// With preStar 1 and rewardStar 3 the second and third stars land; a clear that earns no more than
// before lights none.
engine::Routine UIResultClear::_showStarEff() {
    // Only the stars new on this clear land.
    co_await ResultUI::LightStars(objStars, objStarsEff, objStarsShine, preStar, rewardStar);
}

void UIResultClear::OnMakeParticlePrefab() {
    // A popup came over the clear before the card's clip got here: no confetti falls across it.
    if (_confettiSwept) return;
    if (objParticle) ResultUI::MakeParticleCopy(GetNode(), objParticle.Get());
}
