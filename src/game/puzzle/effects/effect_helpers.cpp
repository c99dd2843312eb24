/*
 * Gives board effects their shared building blocks, from pooled skeletal objects down to picture
 * names. A skeletal effect is first registered as a pool template. Playing it takes an object from
 * the pool, starts its clip and leaves a completion callback to return the object under the same
 * pool name. The other helpers act on nodes the caller already holds, and those that take a node
 * pointer accept null. Sprite orders are counted from the board's own sorting order.
 */
#include "game/puzzle/effects/effect_helpers.h"

#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/values/text.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/ui/spine_effect.h"

namespace game::puzzle {

namespace {

// Plays the effect's clip once at the board's sorting order plus `sortingOrder`; its object is
// hidden at the end and goes back to the pool. False when the effect cannot play the clip.
bool StartSkeletalEffect(SpineEffect& effect, const std::string& pool, const std::string& clip, int sortingOrder) {
    engine::SkeletonAnimation* skeleton = effect.anim.Get();
    // A fresh effect finds its rig now, so its first play is not lost.
    if (skeleton && !skeleton->HasData())
        if (auto data = engine::AnimationLibrary::FindSkeleton(skeleton->skeletonName)) skeleton->SetData(data);
    // These checks come before the routine starts, so after false no callback is pending and the
    // caller can give the object back without returning it twice.
    if (!skeleton || !skeleton->HasAnimation(clip) || !effect.CanHostRoutines()) return false;
    effect.SetSortingOrder(kBoardSortingOrder + sortingOrder);
    // The callback runs after this function has returned, so it holds Refs and its own copy of the
    // pool name. Each Ref is tested there because its object may be gone by then.
    engine::Ref<engine::Node> obj(effect.GetNode());
    engine::Ref<engine::SkeletonAnimation> rig(skeleton);
    effect.StartRoutine(effect.Play(
        clip,
        [obj, rig, pool] {
            if (rig) rig->ClearState();
            if (obj) BoardPool::Give(pool, obj.Get());
        },
        true, false));
    return true;
}

}  // namespace

void RegisterSkeletalEffect(const std::string& pool, const std::string& rig) {
    BoardPool::Register(pool, [rig](engine::Node& root) {
        auto* skeleton = root.AddComponent<engine::SkeletonAnimation>();
        // Only the rig's name is stored here; StartSkeletalEffect looks the data up by this name
        // when the skeleton has none yet.
        skeleton->skeletonName = rig;
        skeleton->loop = false;
        root.AddComponent<engine::SkeletonRenderer>();
        root.AddComponent<SpineEffect>();
    });
}

engine::Node* PlaySkeletalEffect(const std::string& pool, const std::string& clip, engine::Node* parent,
                                 engine::Vec3 position, int sortingOrder) {
    if (!parent) return nullptr;
    engine::Node* obj = BoardPool::Take(pool, parent);
    if (!obj) return nullptr;
    obj->SetLocalPosition(position);
    // A pooled effect may come back clipped from its last use.
    if (auto* renderer = obj->GetComponent<engine::SkeletonRenderer>()) renderer->ClearClip();
    auto* effect = obj->GetComponent<SpineEffect>();
    // An effect that did not start has no callback to return it, so it goes back to the pool here.
    if (!effect || !StartSkeletalEffect(*effect, pool, clip, sortingOrder)) {
        BoardPool::Give(pool, obj);
        return nullptr;
    }
    return obj;
}

engine::SpriteRenderer* AddEffectPicture(engine::Node& parent, const std::string& name, std::string_view frame,
                                         engine::Vec3 position, float ppu) {
    engine::Node* child = parent.AddChild(name);
    child->SetLocalPosition(position);
    auto* sprite = child->AddComponent<engine::SpriteRenderer>();
    sprite->SetSortingOrder(kBoardSortingOrder);
    sprite->SetPixelsPerUnit(ppu);
    if (!frame.empty()) ShowBoardFrame(*sprite, frame);
    return sprite;
}

engine::ClipPlayer* EffectPlayer(engine::Node* node) {
    if (!node) return nullptr;
    auto* player = node->GetComponent<engine::ClipPlayer>();
    return player ? player : node->AddComponent<engine::ClipPlayer>();
}

float PlayEffectClip(engine::Node* node, std::string_view clip) {
    engine::ClipPlayer* player = EffectPlayer(node);
    // With a null node the length is 0, so a caller that waits for the clip goes on at once.
    if (!player) return 0;
    player->Stop();
    player->Play(clip);
    return player->Length(clip);
}

void SetEffectSortingOrder(engine::Node* effect, int sortingOrder) {
    if (!effect) return;
    // One order goes to all the sprites, so differences the template had between them are
    // overwritten.
    for (auto* sprite : effect->GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->SetSortingOrder(kBoardSortingOrder + sortingOrder);
}

engine::Routine WhileClipPlays(engine::Ref<engine::ClipPlayer> player, std::string clip) {
    while (player && player->IsPlaying(clip)) co_await engine::NextFrame();
}

void ShowNode(engine::Node* node, bool show) {
    if (node) node->SetActive(show);
}

// Happiness gives "Green", the one case where the word differs from the enumerator. A category
// without a case gives "Gray". The views point at literals and stay valid.
std::string_view ClipColorWord(Category category) {
    switch (category) {
        case Category::Happiness: return "Green";
        case Category::Pink: return "Pink";
        case Category::Blue: return "Blue";
        case Category::Brown: return "Brown";
        case Category::Yellow: return "Yellow";
        case Category::White: return "White";
        case Category::Red: return "Red";
        default: return "Gray";
    }
}

std::string WordFrame(std::string_view frame) {
    // The game's language code ("en", "jp", "tw", "kr"); before a login the default language.
    UserDataManager* user = UserDataManager::instance();
    // A missing manager and an empty code both end at "jp". A code "KR" with the frame "title"
    // gives "title_kr".
    std::string language = user ? user->GetLocalization() : std::string();
    if (language.empty()) language = "jp";
    return std::string(frame) + "_" + engine::ToLowerAscii(language);
}

}  // namespace game::puzzle
