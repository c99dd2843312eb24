#pragma once
// The products behind the integrated store's package banners: the running package events and
// the packages always on sale, as the package push lists them, each with its platform product
// and price. The store (package_banners.cpp) draws one banner per product and routes its
// button to the package's own screen.

#include <map>
#include <string>
#include <utility>

#include "common/Struct.pb.h"

namespace Velmor::Store {
class PackageStorePush;
}

struct PackageProductInfo {
    PackageProductInfo() = default;
    // An event's package: the events that sell a package of their own name it by their type.
    explicit PackageProductInfo(const Velmor::Struct::EventPackageGroup& group);
    explicit PackageProductInfo(std::string id) : packageId(std::move(id)) {}

    void SetMarketInfo(const std::string& aosItemId) { productId = aosItemId; }

    std::string packageId;
    std::string displayRealPrice;
    std::string productId;
    Velmor::Struct::Period period;
    Velmor::Enum::EventType eventType = Velmor::Enum::EventType();
    int packageSeq = 0;
};

// The banners' products by position: the event packages in the push's order (the time-pass
// package, sold elsewhere, neither shown nor counted) and the packages always on sale.
struct PackageProducts {
    std::map<int, PackageProductInfo> events;
    std::map<int, PackageProductInfo> normals;
};
PackageProducts BuildPackageProducts(const Velmor::Store::PackageStorePush& push);

// The banner template of an event package's type, and of a package always on sale.
const char* EventBannerTemplate(Velmor::Enum::EventType type);
const char* NormalBannerTemplate(const std::string& packageId);
