#pragma once
// The show of a finished lottery group: its plates gather into one container that, for a
// match, lights up and flies into the goal counter, shrinking; for a mismatch, fades where
// it is. Either way the plates then go back to their cells, which remove them. A pooled
// object ("LotteryEff") that lives for one group; the turn does not wait for it.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class ClipPlayer;
class Node;
}  // namespace engine

namespace game::puzzle {

class Lottery;

class LotteryEff : public engine::Component {
public:
    static constexpr const char* kPool = "LotteryEff";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;

    void SetLotteryEff(engine::Node* parent, engine::Vec3 startPos, std::vector<Lottery*> lstLottery);
    void ShowMatching(std::function<void()> completed);
    void ShowUnmatching(std::function<void()> completed);

private:
    engine::Routine _matching(std::function<void()> completed);
    engine::Routine _unmatching(std::function<void()> completed);
    void ReturnPlates();
    engine::Ref<engine::Node> _anchor;
    engine::Ref<engine::ClipPlayer> _anim;
    std::vector<engine::Ref<Lottery>> _lstLottery;
};

}  // namespace game::puzzle
