/*
 * Turns character states into clip names and plays them on a skeleton or on sprite frames.
 * SetPlayerState keeps two slots, a base state and a high-priority one that hides it, and hands
 * the chosen clip to the variant's PlayCharacter. When the clip ends, the variant calls
 * OnComplete, which frees the high-priority slot or picks a new idle, and so leads back into
 * SetPlayerState. IDLE_1 in the high-priority slot means that the slot is free. The hooks tell
 * this code about the town and the puzzle without linking it to either.
 */
#include "game/characters/world_character.h"

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/ui/ui_character_render_texture.h"

using namespace engine;

WorldCharacterHooks& WorldCharacterHooks::Get() {
    static WorldCharacterHooks hooks;
    return hooks;
}

namespace {

// An unset hook counts as "no"; calling an empty std::function would throw.
bool Ask(const std::function<bool()>& hook) { return hook && hook(); }

// The screens' portraits show characters without knowing this library: they find the
// display through these hooks, filled as soon as the library loads.
[[maybe_unused]] const bool kPortraitHooks = [] {
    UICharacterRenderTexture::s_characterDisplay = [](Node* character) -> Component* {
        return character ? character->GetComponent<WorldCharacter>() : nullptr;
    };
    // Needs a real character: unlike the lookup above, a null node has no answer here.
    UICharacterRenderTexture::s_addSkeletonDisplay = [](Node* character) {
        character->AddComponent<WorldSkeletonCharacter>();
    };
    return true;
}();

}  // namespace

// ---- base ------------------------------------------------------------------------------------

void WorldCharacter::Awake() {
    // The variants call this before they have looked up their child, so the state below is
    // recorded but nothing plays yet.
    eWorldPlayerFlip = E_WORLD_PLAYER_FLIP_CURRENT;
    SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
}

std::string WorldCharacter::GetClipName(E_WORLDPLAYER_STATE state) const {
    // Indexed by the enum value, so the order must match E_WORLDPLAYER_STATE from 0 to 13: state 3
    // gives walk, state 13 gives exit. A state inserted in the enum needs its clip at the same
    // place here.
    const std::string* base[] = {&idle_1, &idle_2, &idle_3, &walk,      &talk, &wait,   &smile,
                                 &happy,  &clap,   &angry,  &surprised, &sad,  &appear, &exit};
    if (state >= 0 && state <= E_WORLDPLAYER_STATE_EXIT) return *base[state];
    switch (state) {
        case E_WORLDPLAYER_STATE_IDLE_1_LOOP: return idle_1;
        case E_WORLDPLAYER_STATE_IDLE_2_LOOP: return idle_2;
        case E_WORLDPLAYER_STATE_IDLE_3_LOOP: return idle_3;
        case E_WORLDPLAYER_STATE_TALK_LOOP: return talk;
        case E_WORLDPLAYER_STATE_WAIT_LOOP: return wait;
        case E_WORLDPLAYER_STATE_SMILE_LOOP: return smile;
        case E_WORLDPLAYER_STATE_HAPPY_LOOP: return happy;
        case E_WORLDPLAYER_STATE_CLAP_LOOP: return clap;
        case E_WORLDPLAYER_STATE_ANGRY_LOOP: return angry;
        case E_WORLDPLAYER_STATE_SURPRISED_LOOP: return surprised;
        case E_WORLDPLAYER_STATE_SAD_LOOP: return sad;
        default: return {};
    }
}

// With high priority, IDLE_1 is the release: it frees the slot and replays the base state's clip.
// For example, WALK as base and SMILE as high priority show SMILE, and a later high-priority
// IDLE_1 brings WALK back.
void WorldCharacter::SetPlayerState(E_WORLDPLAYER_STATE eState, bool isHighPriority) {
    std::string clip;
    bool loops = false;
    if (isHighPriority) {
        eHighPriorityState = eState;
        if (eState != E_WORLDPLAYER_STATE_IDLE_1) {
            clip = GetClipName(eState);
            loops = eState == E_WORLDPLAYER_STATE_WALK || eState > 14;
        } else {
            clip = GetClipName(eWorldPlayerState);
            loops = IsLoopAnimation(eWorldPlayerState);
        }
    } else {
        eWorldPlayerState = eState;
        // While a high-priority state holds the slot, the base state is just remembered, and a
        // later release shows it.
        if (eHighPriorityState != E_WORLDPLAYER_STATE_IDLE_1) return;
        clip = GetClipName(eState);
        loops = IsLoopAnimation(eState);
    }
    // States without a clip fall back to idle. The idle clip names must not be empty themselves,
    // or this method and GotoIdle would call each other without end.
    if (clip.empty()) {
        GotoIdle();
        return;
    }
    PlayCharacter(clip, loops);
}

void WorldCharacter::OnComplete(const std::string& animName) {
    (void)animName;
    if (eHighPriorityState != E_WORLDPLAYER_STATE_IDLE_1) {
        // Walk and the values from 14 up hold the slot until someone changes it, so SMILE (6) ends
        // here but SMILE_LOOP (20) goes on.
        if (eHighPriorityState == E_WORLDPLAYER_STATE_WALK || eHighPriorityState > 13) return;
        // The slot must be freed first, otherwise SetPlayerState would record the idle and return
        // without playing it. The base state becomes IDLE_1 too; what it was before is not
        // resumed.
        eHighPriorityState = E_WORLDPLAYER_STATE_IDLE_1;
        SetPlayerState(E_WORLDPLAYER_STATE_IDLE_1, false);
        return;
    }
    // IDLE_1 passes this test as well, so each finished idle pass draws anew in GotoIdle.
    if (eWorldPlayerState != E_WORLDPLAYER_STATE_WALK && eWorldPlayerState <= 13) GotoIdle();
}

// With roaming on, draws 0 to 999 give IDLE_2 and 1000 to 1999 give IDLE_3, about a tenth each;
// the rest stay with IDLE_1. With roaming off it is IDLE_1 without a draw.
void WorldCharacter::GotoIdle() {
    E_WORLDPLAYER_STATE result = E_WORLDPLAYER_STATE_IDLE_1;
    if (Ask(WorldCharacterHooks::Get().isRoamingFriendsEnabled)) {
        int r = Random::Range(0, 10000);
        if (r <= 999)
            result = E_WORLDPLAYER_STATE_IDLE_2;
        else if (r <= 1999)
            result = E_WORLDPLAYER_STATE_IDLE_3;
    }
    SetPlayerState(result, false);
}

// CURRENT is stored but turns nothing.
void WorldCharacter::SetPlayerFlipState(E_WORLD_PLAYER_FLIP flip) {
    eWorldPlayerFlip = flip;
    if (flip == E_WORLD_PLAYER_FLIP_LEFT || flip == E_WORLD_PLAYER_FLIP_RIGHT) SetDirection(flip);
}

// Scales in place, so the variant must set skeletonOffset just before: a height of 400 with an
// anchor scale of 0.5 becomes 200, and a second call would make it 100.
void WorldCharacter::ApplyAnchorScale() {
    skeletonOffset.x = 50;
    if (Node* anchor = node().Find("Anchor")) skeletonOffset.y *= anchor->LocalScale().y;
}

// ---- skeleton variant --------------------------------------------------------------------------

void WorldSkeletonCharacter::Describe(Type<WorldSkeletonCharacter>& type) { (void)type; }
MABREL_COMPONENT(WorldSkeletonCharacter)

void WorldSkeletonCharacter::Awake() {
    WorldCharacter::Awake();
    Node* child = node().Find("Character");
    _anim = child ? child->GetComponent<SkeletonAnimation>() : nullptr;
    if (auto* anim = _anim.Get()) {
        skeletonOffset = anim->GetBounds().Size();
        if (anim->State())
            anim->State()->onComplete.Add(Callback<TrackEntry&>(this, &WorldSkeletonCharacter::OnTrackComplete));
    }
    ApplyAnchorScale();
}

// Must name the same object and method that Awake added, so that the animation state does not call
// a destroyed character.
void WorldSkeletonCharacter::OnDestroy() {
    if (auto* anim = _anim.Get(); anim && anim->State())
        anim->State()->onComplete.Remove(Callback<TrackEntry&>(this, &WorldSkeletonCharacter::OnTrackComplete));
    _anim.Reset();
}

void WorldSkeletonCharacter::OnTrackComplete(TrackEntry& entry) {
    // A completion from a clip that has since been replaced does not match and is ignored, so it
    // cannot cut the new clip short.
    if (entry.Name() == strClipName) WorldCharacter::OnComplete(strClipName);
}

void WorldSkeletonCharacter::PlayCharacter(const std::string& clipName, bool loop) {
    SkeletonAnimation* anim = _anim.Get();
    if (!anim || !anim->State()) return;
    std::string chosen = clipName;
    bool selfMirrored = node().LocalScale().x < 0;
    bool childMirrored = anim->node().LocalScale().x < 0;
    // The drawing appears mirrored when exactly one of the two nodes is flipped; two flips cancel
    // out. With the character at x -1 and the child at x 1, WALK becomes WALK_R if the rig has it,
    // else stays WALK.
    if (selfMirrored != childMirrored) {
        std::string mirrored = clipName + "_R";
        if (anim->HasAnimation(mirrored)) chosen = mirrored;
    }
    // A loop that already runs is not restarted, while a one-shot is. After EXIT nothing plays
    // until the clip name is cleared.
    if ((isLoop && strClipName == chosen) || strClipName == "EXIT") return;
    // Read before SetAnimation, which fills track 0.
    bool hadEntry = anim->State()->Current(0) != nullptr;
    anim->SetAnimation(0, chosen, loop);
    if (!hadEntry || chosen.starts_with("APPEAR")) anim->UpdateBy(0);
    PlaySound(chosen);
    strClipName = chosen;
    isLoop = loop;
}

// HAPPY is heard just during a quest or a puzzle; in other scenes it plays silently.
void WorldSkeletonCharacter::PlaySound(const std::string& clipName) {
    auto& hooks = WorldCharacterHooks::Get();
    if (clipName == "APPEAR" || clipName == "EXIT") {
        Sound::Play("sfx_appear");
    } else if (clipName == "HAPPY" && (Ask(hooks.isQuestProcessing) || Ask(hooks.isPuzzleRunning))) {
        Sound::Play("sfx_happy");
    }
}

void WorldSkeletonCharacter::set_color(Color color) {
    _color = color;
    if (auto* anim = _anim.Get()) anim->SetMaterialColor("_Color", color);
}

float WorldSkeletonCharacter::GetPlayTime(E_WORLDPLAYER_STATE state) const {
    std::string clip = GetClipName(state);
    if (clip.empty() || !_anim) return 0;
    return _anim->AnimationDuration(clip);
}

// Forgetting the name lifts the EXIT block and lets the same loop start again.
void WorldSkeletonCharacter::ClearAnimationState() {
    strClipName.clear();
    if (auto* anim = _anim.Get()) anim->ClearState();
}

void WorldSkeletonCharacter::SetPlayerDepth(int nDepth) {
    // The skeleton's drawer (when present on the same node) carries the sorting order.
    if (auto* anim = _anim.Get())
        if (auto* drawable = anim->node().GetComponent<Drawable>()) drawable->SetSortingOrder(nDepth);
}

void WorldSkeletonCharacter::SetDirection(E_WORLD_PLAYER_FLIP flip) {
    SkeletonAnimation* anim = _anim.Get();
    if (!anim || flip == E_WORLD_PLAYER_FLIP_CURRENT) return;
    Vec3 s = anim->node().LocalScale();
    // Overwrites the child's horizontal scale with 1 or -1, so any other width set there is lost.
    // The running clip stays; the next PlayCharacter picks the mirrored one.
    s.x = flip == E_WORLD_PLAYER_FLIP_LEFT ? -1.0f : 1.0f;
    anim->node().SetLocalScale(s);
}

void WorldSkeletonCharacter::SetSkin(FriendsSkinType type) {
    SkeletonAnimation* anim = _anim.Get();
    if (!anim || !anim->GetSkeleton()) return;
    const char* name = type == FriendsSkinType::DEFAULT  ? "default"
                       : type == FriendsSkinType::SHADOW ? "shadow"
                                                         : nullptr;
    // A skin the rig lacks, or an unknown type, leaves the present skin on.
    if (name && anim->GetSkeleton()->Data().FindSkin(name)) anim->SetSkin(name);
}

bool WorldSkeletonCharacter::SetCostumeSkin(int costumeID) {
    SkeletonAnimation* anim = _anim.Get();
    if (!anim || !anim->GetSkeleton()) return false;
    const std::string name = CostumeSkinName(costumeID);
    return anim->SetSkin(anim->GetSkeleton()->Data().FindSkin(name) ? name : std::string("default"));
}

// ---- sprite variant ----------------------------------------------------------------------------

void WorldSpriteCharacter::Describe(Type<WorldSpriteCharacter>& type) { (void)type; }
MABREL_COMPONENT(WorldSpriteCharacter)

void WorldSpriteCharacter::Awake() {
    WorldCharacter::Awake();
    Node* child = node().Find("Character");
    _sprite = child ? child->GetComponent<SpriteRenderer>() : nullptr;
    _animator = child ? child->GetComponent<SpriteAnimator>() : nullptr;
    skeletonOffset = Extension::GetSourcePixelSize(_sprite.Get());
    ApplyAnchorScale();
    if (auto* animator = _animator.Get())
        animator->SetCompletionHandler(Callback<const std::string&>(this, &WorldSpriteCharacter::OnCompleted));
}

void WorldSpriteCharacter::OnDestroy() {
    _sprite.Reset();
    _animator.Reset();
}

void WorldSpriteCharacter::OnCompleted(const std::string& clip) {
    (void)clip;
    // No name check here: any completion counts as the end of the current state.
    WorldCharacter::OnComplete({});
}

void WorldSpriteCharacter::PlayCharacter(const std::string& clipName, bool loop) {
    (void)loop;  // the clip's own wrap mode decides
    if (auto* animator = _animator.Get()) animator->Play(clipName);
}

void WorldSpriteCharacter::SetPlayerDepth(int nDepth) {
    if (auto* sprite = _sprite.Get()) sprite->SetSortingOrder(nDepth);
}

void WorldSpriteCharacter::SetDirection(E_WORLD_PLAYER_FLIP flip) {
    SpriteRenderer* sprite = _sprite.Get();
    if (!sprite) return;
    Vec3 s = sprite->node().LocalScale();
    // Anything but LEFT faces right, CURRENT included when this is called directly.
    s.x = flip == E_WORLD_PLAYER_FLIP_LEFT ? -1.0f : 1.0f;
    sprite->node().SetLocalScale(s);
}
