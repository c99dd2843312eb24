// The skeleton effect component: one clip to its end, then hidden.
#include "game/ui/spine_effect.h"

#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

// Finds a skeleton in Awake and plays clips on it through two Play routines, which start the clip
// on track 0, hide the renderer for a frame and wait for the end. Both need Awake to have run, and
// check the skeleton reference again after waiting because OnDestroy clears it.
MABREL_COMPONENT(SpineEffect)

using engine::Node;

namespace {

// Depth first: the node itself, then each active child's whole subtree before the next child. The
// starting node's own active state is not checked.
engine::SkeletonAnimation* FirstSkeleton(Node* node) {
    if (!node) return nullptr;
    if (auto* s = node->GetComponent<engine::SkeletonAnimation>()) return s;
    for (size_t i = 0; i < node->ChildCount(); ++i)
        if (Node* child = node->Child(i); child->ActiveSelf())
            if (auto* s = FirstSkeleton(child)) return s;
    return nullptr;
}

void ShowRenderer(const engine::Ref<engine::Drawable>& renderer, bool on) {
    if (renderer) renderer->SetEnabled(on);
}

}  // namespace

void SpineEffect::Awake() {
    if (auto* skeleton = FirstSkeleton(GetNode())) {
        anim = engine::Ref<engine::SkeletonAnimation>(skeleton);
        if (auto* renderer = skeleton->GetNode()->GetComponent<engine::SkeletonRenderer>())
            animRenderer = engine::Ref<engine::Drawable>(renderer);
    }
}

void SpineEffect::OnDestroy() {
    anim = {};
    animRenderer = {};
}

// Without a renderer the order reads as 0 and setting it does nothing.
int SpineEffect::SortingOrder() const { return animRenderer ? animRenderer->SortingOrder() : 0; }
void SpineEffect::SetSortingOrder(int order) {
    if (animRenderer) animRenderer->SetSortingOrder(order);
}

engine::Routine SpineEffect::Play(std::string clipName) {
    if (!anim || clipName.empty()) co_return;
    Node* node = anim->GetNode();
    node->SetActive(true);
    engine::TrackEntryPtr entry = anim->SetAnimation(0, clipName, false);
    // No entry, or one already complete, leaves nothing to wait for, so the object is switched off
    // at once.
    if (!entry || entry->IsComplete()) {
        node->SetActive(false);
        co_return;
    }
    // One frame hidden: the clip's first pose replaces the last one before it shows.
    ShowRenderer(animRenderer, false);
    co_await engine::EndOfFrame();
    ShowRenderer(animRenderer, true);
    // The entry is captured by value, which keeps it alive for as long as the wait polls it.
    co_await engine::Until([entry] { return entry->IsComplete(); });
    if (anim) anim->GetNode()->SetActive(false);
}

engine::Routine SpineEffect::Play(std::string clipName, std::function<void()> complete, bool bAfterAniHide,
                                  bool bLoop) {
    if (anim && !clipName.empty()) {
        engine::TrackEntryPtr entry = anim->SetAnimation(0, clipName, bLoop);
        if (!entry || entry->IsComplete()) {
            engine::Log::Error("track.IsComplete !!");
        } else {
            anim->GetNode()->SetActive(true);
            ShowRenderer(animRenderer, false);
            co_await engine::EndOfFrame();
            ShowRenderer(animRenderer, true);
            // A looping clip counts its first pass.
            float duration = entry->Duration();
            // With a duration of 1.5, a looping clip ends the wait at the first check that finds
            // its time at 1.5 or more.
            co_await engine::Until(
                [entry, bLoop, duration] { return entry->IsComplete() || (bLoop && entry->time >= duration); });
            if (anim) anim->GetNode()->SetActive(!bAfterAniHide);
        }
    }
    // Stands outside the branches above, so a caller waiting for `complete` also goes on when
    // there is no skeleton or the clip name is empty.
    if (complete) {
        auto run = std::move(complete);
        complete = nullptr;
        run();
    }
}
