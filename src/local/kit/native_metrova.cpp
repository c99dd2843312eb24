// Analytics as the desktop offers it: every event tracked is one line of the kit's
// folder's "analytics.log".
#include "local/kit/native_services.h"

using namespace kit;

extern "C" {

void* Orvane_MetrovaService_SWIGUpcast(void* service) { return service; }
char* Orvane_MetrovaService_METROVA_MODULE_VERSION_get() {
    return MakeText(Mod::Metrova, std::string("1.3.0-desktop"));
}
char* Orvane_MetrovaService__moduleVersion() { return MakeText(Mod::Metrova, std::string("1.3.0-desktop")); }
int32_t Orvane_MetrovaService_getUserState(void*) {
    std::lock_guard lock(K().mutex);
    return K().userState;
}
void Orvane_MetrovaService_setUserState(void*, int32_t state) {
    std::lock_guard lock(K().mutex);
    K().userState = state;
}
static void Track(const char* what, std::initializer_list<const char*> texts) {
    std::string line = what;
    for (const char* t : texts) {
        if (!t) throw Raised{Kind::ArgumentNull, "text is null", "aEvent"};
        line += std::string(" ") + t;
    }
    AppendLine("analytics.log", line);
}
void Orvane_MetrovaService_sendProfile(void*, const char* profile, int32_t) {
    Guard<void>(Mod::Metrova, [&] { Track("profile", {profile}); });
}
void Orvane_MetrovaService_trackCustomizedEvent(void*, const char* event, const char* name) {
    Guard<void>(Mod::Metrova, [&] { Track("event", {name, event}); });
}
void Orvane_MetrovaService_trackSequentialEvent__SWIG_0(void*, const char* value, const char* name, void* extra) {
    Guard<void>(Mod::Metrova, [&] {
        std::string fields;
        if (extra)
            for (const auto& [k, v] : Obj<StringStringMap>(extra)->items) fields += " " + k + "=" + v;
        Track("step", {name, value});
        if (!fields.empty()) AppendLine("analytics.log", "extra" + fields);
    });
}
void Orvane_MetrovaService_trackSequentialEvent__SWIG_1(void* self, const char* value, const char* name) {
    Orvane_MetrovaService_trackSequentialEvent__SWIG_0(self, value, name, nullptr);
}
void Orvane_MetrovaService_trackPresentSentEvent(void*, const char* content, const char* mid, const char* tags) {
    Guard<void>(Mod::Metrova, [&] { Track("present-sent", {content, mid, tags}); });
}
void Orvane_MetrovaService_trackPresentReceivedEventFromUser(void*, const char* content, const char* mid,
                                                             const char* tags) {
    Guard<void>(Mod::Metrova, [&] { Track("present-received", {content, mid, tags}); });
}
void Orvane_MetrovaService_trackPresentReceivedEventFromAdmin(void*, const char* content, const char* tags) {
    Guard<void>(Mod::Metrova, [&] { Track("present-admin", {content, tags}); });
}
void Orvane_MetrovaService_flushCustomizedEvents(void*) { AppendLine("analytics.log", "flush events"); }
void Orvane_MetrovaService_flushSequentialEvents(void*) { AppendLine("analytics.log", "flush"); }
void Orvane_MetrovaService_flushPresentSentEvents(void*) { AppendLine("analytics.log", "flush sent"); }
void Orvane_MetrovaService_flushPresentReceivedEvents(void*) { AppendLine("analytics.log", "flush received"); }
void Orvane_MetrovaService_flushAllEvents(void*) { AppendLine("analytics.log", "flush all"); }
void Orvane_MetrovaService_setDebugLevel(void*, int32_t) {}

}  // extern "C"
