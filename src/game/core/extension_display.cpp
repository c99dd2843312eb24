// The sprite and animation helpers of Extension, on the drawing and animation libraries.
#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/anim/skeleton.h"
#include "engine/core/node.h"
#include "engine/render/atlas.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/extension.h"

// Plays clips as routines, changes a sprite's alpha and clip rectangle, and measures sprites,
// skeletons and clips. No state is kept here: each call works on the component it is given. A null
// component leads to an early end, no change or a fallback value. The PlayAnimation with an action
// builds on the plain one and hands its routine to DelayInvoke.
engine::Routine Extension::PlayAnimation(engine::ClipPlayer* anim, std::string clipname) {
    if (!anim) co_return;
    float length = anim->Length(clipname);
    anim->Play(clipname);
    co_await engine::Seconds(length);
}

engine::RoutineHandle Extension::PlayAnimation(engine::ClipPlayer* anim, std::string clipName,
                                               std::function<void()> action) {
    return DelayInvoke(PlayAnimation(anim, std::move(clipName)), std::move(action));
}

void Extension::Alpha(engine::SpriteRenderer* sprite, float alpha) {
    if (!sprite) return;
    engine::Color tint = sprite->Tint();
    tint.a = alpha;
    sprite->SetTint(tint);
}

engine::Vec2 Extension::GetSourcePixelSize(engine::SpriteRenderer* sprite, bool exceptScale) {
    const engine::AtlasFrame* frame = sprite ? sprite->Frame() : nullptr;
    // Without a usable frame the answer is 100 by 100, and the node's scale is not applied to it.
    if (!frame || frame->size.x <= 0 || frame->size.y <= 0) return {100, 100};
    engine::Vec2 size = frame->size;
    // A 64 by 32 frame on a node scaled by 2 gives 128 by 64, or 64 by 32 with exceptScale.
    if (!exceptScale) {
        engine::Vec3 scale = sprite->GetNode()->LocalScale();
        size = engine::Vec2(size.x * scale.x, size.y * scale.y);
    }
    return size;
}

void Extension::SetCliping(engine::SpriteRenderer* sprite, bool isShowing, float pos, float scale) {
    if (!sprite) return;
    const float drawn =
        sprite->Frame() ? sprite->LocalSize().y * sprite->GetNode()->LocalScale().y : GetSourcePixelSize(sprite).y;
    const float h = drawn * scale;
    // The cut as a share of the height, held within 0 to 1: h 200 and pos 0 give (100 + 33.5) /
    // 200 = 0.6675. A zero or negative h gives 0 without dividing.
    float t = h > 0 ? std::clamp((h * 0.5f - pos + 33.5f) / h, 0.0f, 1.0f) : 0.0f;
    sprite->SetClipRect(isShowing ? engine::Rect{0, 0, 1, t} : engine::Rect{0, t, 1, 1});
}

engine::Vec2 Extension::GetSourcePixelSize(engine::SkeletonAnimation* skeleton) {
    if (!skeleton) return {0, 0};
    return skeleton->GetBounds().Size();
}

bool Extension::HasAnimation(engine::SkeletonAnimation* anim, const std::string& animationName) {
    return anim && anim->HasAnimation(animationName);
}

float Extension::GetPlayTime(engine::SkeletonAnimation* anim, const std::string& strAnim) {
    if (!anim || strAnim.empty() || !anim->HasAnimation(strAnim)) return 0;
    return anim->AnimationDuration(strAnim);
}

float Extension::GetTime(engine::ClipPlayer* anim, const std::string& clipName) {
    return anim && anim->HasClip(clipName) ? anim->Length(clipName) : 0;
}
