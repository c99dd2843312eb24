// The store's route from a package id to its screen.
#include "game/store/packages/package_routes.h"

#include "game/store/packages/ui_fizzmo_package.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/store/packages/ui_step_package.h"

namespace StorePackages {

bool OpenByPackageId(const std::string& packageId) {
    if (UISalePackage::OpenByPackageId(packageId) || UIStepPackage::OpenByPackageId(packageId)) return true;
    if (UIFizzmoPackage::Sells(packageId)) {
        UIFizzmoPackage::RequestEnter();
        return true;
    }
    return false;
}

}  // namespace StorePackages
