// The event pushes that the common root's handlers hand on to the event screens, installed
// when the events library loads.

#include "content/Event.pb.h"
#include "game/app/network_control.h"
#include "game/events/event_stage_state.h"

namespace {

[[maybe_unused]] const bool kInstalled = [] {
    NetworkControl::s_onSuccessiveVictoriesSquadPush =
        [](const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush& push) {
            EventStageState::Victories::SetCharacterInfo(push);
        };
    return true;
}();

}  // namespace
