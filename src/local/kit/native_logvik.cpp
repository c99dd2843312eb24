// Log collection as the desktop offers it: each record is one JSON line of the kit's
// folder's "collected.log".
#include "local/kit/native_services.h"

using namespace kit;

extern "C" {

void* Orvane_LogvikService_SWIGUpcast(void* service) { return service; }
int32_t Orvane_LogvikService_type(void*) { return kServiceLogvik; }
void Orvane_LogvikService_setDebugLevel(void*, int32_t) {}
int32_t Orvane_LogvikService_sendLogvikLog(void*, int32_t logType, const char* stability, const char* errorCode,
                                           const char* message, const char* location) {
    return Guard<int32_t>(Mod::Core, [&] {
        Json record{{"level", logType},
                    {"stability", Str(stability)},
                    {"code", Str(errorCode)},
                    {"message", Str(message)},
                    {"location", Str(location)}};
        AppendLine("collected.log", record.dump());
        return 1;
    });
}

}  // extern "C"
