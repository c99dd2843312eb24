// The service registry's list of the services the kit has.
#include "game/kit/kit_service.h"

namespace Orvane {
std::vector<ServiceType> ServiceManager::availableServices() {
    IntList list(OrvanePINVOKE::ServiceManager__availableServices(swigCPtr), true);
    std::vector<ServiceType> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(static_cast<ServiceType>(list.getitem(i)));
    return out;
}

}  // namespace Orvane
