#pragma once
// A skeleton effect: one clip of its skeleton, played to its end, then hidden. The board's
// burst and swap effects, the town's build presentations and the screens play their
// skeletons through it.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class Drawable;
class SkeletonAnimation;
}  // namespace engine

class SpineEffect : public engine::Component {
public:
    static void Describe(engine::Type<SpineEffect>& type) { (void)type; }
    // The first skeleton on the object or its active descendants, and its renderer.
    void Awake() override;
    void OnDestroy() override;

    // One play, then the skeleton's object is switched off.
    engine::Routine Play(std::string clipName);
    // One play (a looping clip: its first pass), the object left on unless `bAfterAniHide`,
    // then `complete` once; a clip complete at once is logged and still completes.
    engine::Routine Play(std::string clipName, std::function<void()> complete, bool bAfterAniHide, bool bLoop);
    int SortingOrder() const;
    void SetSortingOrder(int order);

    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::Drawable> animRenderer;
};
