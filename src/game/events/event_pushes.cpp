// The event pushes that the common root's handlers hand on to the event screens, installed
// when the events library loads.

#include "content/Event.pb.h"
#include "game/app/network_control.h"
#include "game/events/ui_challenge_successive_victories_event.h"

namespace {

[[maybe_unused]] const bool kInstalled = [] {
    NetworkControl::s_onSuccessiveVictoriesSquadPush =
        [](const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush& push) {
            UIChallengeSuccessiveVictoriesEvent::SetCharacterInfo(push);
        };
    return true;
}();

}  // namespace
