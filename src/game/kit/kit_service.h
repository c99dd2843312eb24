#pragma once
// The kit's service registry and the base every service derives from. Service objects
// belong to the kit; their wrappers never own.

#include "game/kit/kit_enums.h"
#include "game/kit/kit_record_base.h"

namespace Orvane {

class Service : public Wrapper {
public:
    // A service known only by its base: both handles are the one the registry gave.
    Service(void* cPtr, bool own) : Service(cPtr, cPtr, own) {}
    // A derived service: its own handle, and the base's from the library's upcast entry.
    Service(void* serviceCPtr, void* cPtr, bool own) : Wrapper(cPtr, own, nullptr), _serviceCPtr(serviceCPtr) {}
    // A service whose library has its own type entry answers through that entry.
    virtual ServiceType type() const { return static_cast<ServiceType>(OrvanePINVOKE::Service_type(_serviceCPtr)); }
    // Refused for a wrapper that owns (the kit keeps its services): it keeps both handles.
    void Dispose() override {
        Wrapper::Dispose();
        _serviceCPtr = nullptr;
    }

private:
    void* _serviceCPtr;
};

class ServiceManager : public Wrapper {
public:
    ServiceManager(void* cPtr, bool own) : Wrapper(cPtr, own, nullptr) {}
    static Ptr<ServiceManager> getInstance() {
        return WrapOrNone<ServiceManager>(OrvanePINVOKE::ServiceManager_getInstance(), false);
    }
    // The service of a type as its common base, or none when the kit has none.
    Ptr<Service> getService(ServiceType type) {
        void* address = OrvanePINVOKE::ServiceManager_getService(swigCPtr, type);
        return WrapOrNone<Service>(address, false);
    }
    // The service of class S (its static serviceType()), or none when the kit has none or
    // S names no type.
    template <class S>
    Ptr<S> getService() {
        if constexpr (requires { S::serviceType(); })
            return getService<S>(S::serviceType());
        else
            return nullptr;
    }
    // The same with the type given by the caller.
    template <class S>
    Ptr<S> getService(ServiceType type) {
        void* address = OrvanePINVOKE::ServiceManager_getService(swigCPtr, type);
        return WrapOrNone<S>(address, false);
    }
    std::vector<ServiceType> availableServices();
};

}  // namespace Orvane
