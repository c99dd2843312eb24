#pragma once
// The gift-box column of the status bar: one row each for the star tournament, the stage gift
// box and the star gift box, from their cached pushes. A row shows its box, the time left and
// whether it opens; a tap claims an openable box and shows what came out, or tells what the
// box will give. During a puzzle the star box counts the stars just won up.
//
// The status bar makes it ("UI_MainStatus_GiftBoxEvent") when one of the three pushes is
// cached; the lobby destroys it when the box events' icons go away.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace google::protobuf {
class Message;
}
namespace Velmor::Event {
class StarTournamentEvent_NotiPush;
class StageGiftBoxEvent_NotiPush;
class StarGiftBoxEvent_NotiPush;
}  // namespace Velmor::Event

class UIMainStatus_GiftBoxEvent : public engine::Component {
public:
    static void Describe(engine::Type<UIMainStatus_GiftBoxEvent>& type);
    void Awake() override;

    // Fills a row from a push of one of the three kinds.
    void UpdateItem(engine::Node* go, const google::protobuf::Message& message);
    // The row of push type T from the cache (consumed), or hidden without one.
    template <class T>
    void UpdateItem(bool reposition);
    void EnableStarTournamentEvent(engine::Node* go);

    void RequestStageGiftBoxEventRewardReq();
    void RequestStarGiftBoxEventRewardReq();
    void RequestStarTournamentEventRewardReq();
    void CreatePurchaseStageBoxPopup(int stage);
    void CreatePurchaseStarBoxPopup(int star);
    // The box-opening popup with what came out; the bar's own boxes open it without a popup
    // animation, and `popupAni` is for the openers elsewhere.
    static void CreateResultPopup(int boxType, const std::vector<Velmor::Struct::Reward>& rewards, int ranking = 0,
                                  bool popupAni = false);
    engine::Routine PlayStarIncreaseAnimation(engine::Ref<engine::Node> go,
                                              std::shared_ptr<Velmor::Event::StarGiftBoxEvent_NotiPush> push);

    // "text_post_desc_9" (days, hours), "_10" (hours, minutes) or "_13" (minutes, seconds).
    static std::string RemainText(int64_t remainMillis);
    // 20 + the whole part of have / need x 62, at most `cap` (0: no cap); 20 without a target.
    static int ProgressWidth(int have, int need, int cap);

    std::map<std::string, engine::Ref<engine::Node>> dic;

private:
    void SetTap(engine::Node* go, std::function<void()> action);
    void StartCountdown(engine::Node* go, const Velmor::Struct::Period& period, std::function<void()> onEnd);
    void SetOpen(engine::Node* go, bool open);
    void Reposition();

    engine::Ref<engine::Node> _rowTemplate;
    // One countdown and one pulse a row: a refill replaces them.
    std::map<engine::Node*, engine::RoutineHandle> _countdowns;
};
