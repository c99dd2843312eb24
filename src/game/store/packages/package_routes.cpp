// The store's route from a package id to its screen.
#include "game/store/packages/package_routes.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/store/packages/ui_fizzmo_package.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/store/packages/ui_step_package.h"

namespace StorePackages {
namespace {

// Filters a package id by the list for the given banner kind, then tries the package screens in a
// fixed order until one takes it. Passing the list is not enough to succeed: an id no screen takes
// still returns false.
constexpr std::array<std::string_view, 19> kEventBannerIds = {
    "qzmvta_p1_06", "qzmvta_p1_07", "qzmvta_p1_11", "qzmvta_p1_12", "qzmvta_p1_13",  "qzmvta_p1_20", "qzmvta_p1_21",
    "qzmvta_p1_22", "qzmvta_p1_23", "qzmvta_p1_28", "qzmvta_p1_29", "qzmvta_p1_30",  "qzmvta_p1_31", "qzmvta_p1_32",
    "qzmvta_p1_33", "qzmvta_p1_34", "qzmvta_p1_35", "qzmvta_p2_01", "FizzmoPackage",
};
constexpr std::array<std::string_view, 4> kNormalBannerIds = {"qzmvta_p1_14", "qzmvta_p1_15", "qzmvta_p1_16",
                                                              "qzmvta_p1_17"};

template <size_t N>
bool Knows(const std::array<std::string_view, N>& ids, const std::string& packageId) {
    return std::find(ids.begin(), ids.end(), packageId) != ids.end();
}

}  // namespace

// The same id can give different results by banner: "qzmvta_p1_14" stands only in the normal list,
// so with Banner::Event it returns false before any screen is tried.
bool OpenByPackageId(const std::string& packageId, Banner banner) {
    if (!(banner == Banner::Event ? Knows(kEventBannerIds, packageId) : Knows(kNormalBannerIds, packageId)))
        return false;
    // The step screen is tried only when the sale screen returns false.
    if (UISalePackage::OpenByPackageId(packageId) || UIStepPackage::OpenByPackageId(packageId)) return true;
    if (UIFizzmoPackage::Sells(packageId)) {
        // True here means the enter request was made; its outcome is not waited for.
        UIFizzmoPackage::RequestEnter();
        return true;
    }
    return false;
}

}  // namespace StorePackages
