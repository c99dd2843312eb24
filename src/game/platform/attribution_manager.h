#pragma once
// Install attribution: the game's milestones and the purchase revenue, sent to the
// device's attribution service. The component starts the service once and sends "open";
// game code sends events only through the two static operations, which map a game event
// name to the service's token. Nothing here reports failure to its callers.

#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "game/platform/device.h"

class AttributionManager : public engine::Component {
public:
    static void Describe(engine::Type<AttributionManager>& type) { (void)type; }
    void Start() override;

    // A game event name of the table is sent as its token; any other text as it is.
    static void trackEvent(const std::string& eventId);
    static void trackRevenue(double price, const std::string& currency);
    static std::string TokenOf(const std::string& eventId);
    // The service's start configuration for a build phase, with the app secret setting.
    static device::AttributionConfig Config(bool release, const char* secret);
};

// The analytics funnel steps and custom events, sent to the kit's analytics service.
class MetrovaManager {
public:
    // One funnel step, sent at once.
    static void SendMetrovaEvent(const std::string& eventKey);
    // A secret tool's cartoon page was opened (the tool's sprite name).
    static void SendMetrovaShowCartoon(const std::string& toolStrId);
    // The official-account event: log type "ADD_OA" with the tag, the popup's place and the
    // seconds it was open.
    static void SendMetrovaAddOA(const std::string& l_tag, const std::string& l_str1, int l_num1);
    // The last custom event's JSON (for the debug tools and tests).
    static const std::string& LastCustomEvent() { return s_lastCustomEvent; }
    // Marks a player back on another day of the month as returning (after the kit sign-in).
    static void UpdateUserState();

private:
    static void SendCustomEvent(const std::string& json);
    static inline std::string s_lastCustomEvent;
};
