#pragma once
// The store's package banners open the screen that sells a package by the package's id. An
// event's banner and a banner of the packages always on sale each know their own ids: the sale
// packages, the step sales (any of their three steps) and the Fizzmo box (the banner's own
// "FizzmoPackage") open from an event's banner, the four standing packages from theirs. False,
// and nothing opened, for an id its kind of banner does not know.

#include <string>

namespace StorePackages {
enum class Banner { Event, Normal };
bool OpenByPackageId(const std::string& packageId, Banner banner);
}  // namespace StorePackages
