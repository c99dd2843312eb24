#pragma once
// The kit's log collection.

#include "game/kit/kit_service.h"

namespace Orvane {

// The kit's log collection: single records sent to the service the configuration names.
class LogvikService : public Service {
public:
    LogvikService(void* cPtr, bool own) : Service(OrvanePINVOKE::LogvikService_SWIGUpcast(cPtr), cPtr, own) {}
    explicit LogvikService(void* cPtr) : LogvikService(cPtr, false) {}
    static ServiceType serviceType() { return ServiceLogvik; }
    ServiceType type() const override { return static_cast<ServiceType>(OrvanePINVOKE::LogvikService_type(swigCPtr)); }
    void setDebugLevel(DebugLevel level) { OrvanePINVOKE::LogvikService_setDebugLevel(swigCPtr, level); }
    // Answers the service's flag: whether the record was taken.
    bool sendLogvikLog(LogvikServiceLogType logType, const Text& stabilityValue, const Text& errorCode,
                       const Text& message, const Text& location) {
        return OrvanePINVOKE::LogvikService_sendLogvikLog(swigCPtr, logType, CText(stabilityValue), CText(errorCode),
                                                          CText(message), CText(location)) != 0;
    }
};

}  // namespace Orvane
