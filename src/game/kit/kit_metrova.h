/*
 * Forwards tracking, state and flush calls straight to MetrovaPINVOKE, the analytics module's own
 * entry table, where LogvikService and MZNoticeService go through OrvanePINVOKE. No member holds
 * an event, the user state or the debug level on this side, so whatever is kept lives behind the
 * native handle. Track calls come first, and the flush of the same kind or flushAllEvents may
 * follow. The four lifecycle methods stand apart and never reach the module.
 */
#pragma once
// The kit's analytics: tracked events and the player's state, sent by the analytics module.

#include "game/kit/kit_service.h"

namespace Orvane {

class MetrovaService : public Service {
public:
    // The base needs both addresses: the upcast one for entries that expect a plain service, the
    // original one for the MetrovaService entries called below.
    MetrovaService(void* cPtr, bool own) : Service(MetrovaPINVOKE::MetrovaService_SWIGUpcast(cPtr), cPtr, own) {}
    static ServiceType serviceType() { return ServiceMetrova; }
    static Text METROVA_MODULE_VERSION() { return MetrovaPINVOKE::MetrovaService_METROVA_MODULE_VERSION_get(); }
    // Asked of the module on each call; the number passes unchecked both ways.
    int32_t getUserState() const { return MetrovaPINVOKE::MetrovaService_getUserState(swigCPtr); }
    void setUserState(int32_t state) { MetrovaPINVOKE::MetrovaService_setUserState(swigCPtr, state); }
    void trackCustomizedEvent(const Text& event, const Text& name) {
        MetrovaPINVOKE::MetrovaService_trackCustomizedEvent(swigCPtr, CText(event), CText(name));
    }
    // The entry without extra fields; the __SWIG_ number is what tells the two overloads apart in
    // the table.
    void trackSequentialEvent(const Text& value, const Text& name) {
        MetrovaPINVOKE::MetrovaService_trackSequentialEvent__SWIG_1(swigCPtr, CText(value), CText(name));
    }
    // With extra fields (none: the short form).
    void trackSequentialEvent(const Text& value, const Text& name, const Ptr<StringStringMap>& extra) {
        MetrovaPINVOKE::MetrovaService_trackSequentialEvent__SWIG_0(swigCPtr, CText(value), CText(name),
                                                                    Wrapper::getCPtr(extra));
    }
    // The table takes flags as numbers, so isUpdated crosses as 1 or 0.
    void sendProfile(const Text& profile, bool isUpdated) {
        MetrovaPINVOKE::MetrovaService_sendProfile(swigCPtr, CText(profile), isUpdated ? 1 : 0);
    }
    void trackPresentSentEvent(const Text& content, const Text& mid, const Text& tags) {
        MetrovaPINVOKE::MetrovaService_trackPresentSentEvent(swigCPtr, CText(content), CText(mid), CText(tags));
    }
    void trackPresentReceivedEventFromUser(const Text& content, const Text& mid, const Text& tags) {
        MetrovaPINVOKE::MetrovaService_trackPresentReceivedEventFromUser(swigCPtr, CText(content), CText(mid),
                                                                         CText(tags));
    }
    void trackPresentReceivedEventFromAdmin(const Text& content, const Text& tags) {
        MetrovaPINVOKE::MetrovaService_trackPresentReceivedEventFromAdmin(swigCPtr, CText(content), CText(tags));
    }
    // The flushes return nothing, so a caller cannot learn from them whether events were
    // delivered.
    void flushCustomizedEvents() { MetrovaPINVOKE::MetrovaService_flushCustomizedEvents(swigCPtr); }
    void flushSequentialEvents() { MetrovaPINVOKE::MetrovaService_flushSequentialEvents(swigCPtr); }
    void flushPresentSentEvents() { MetrovaPINVOKE::MetrovaService_flushPresentSentEvents(swigCPtr); }
    void flushPresentReceivedEvents() { MetrovaPINVOKE::MetrovaService_flushPresentReceivedEvents(swigCPtr); }
    void flushAllEvents() { MetrovaPINVOKE::MetrovaService_flushAllEvents(swigCPtr); }
    void setDebugLevel(DebugLevel level) { MetrovaPINVOKE::MetrovaService_setDebugLevel(swigCPtr, level); }
    // Static, so the version can be read before there is a handle.
    static Text moduleVersion() { return MetrovaPINVOKE::MetrovaService__moduleVersion(); }
    // The kit drives its own start, stop and foreground changes: these change nothing.
    void startService() {}
    void stopService() {}
    void appTurningForeground() {}
    void appTurningBackground() {}
};

// The analytics module's own class: nothing but its constructor, and nothing uses it.
class Metrova {
public:
    Metrova() = default;
};

}  // namespace Orvane
