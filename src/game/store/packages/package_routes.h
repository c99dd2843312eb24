#pragma once
// The store's package banners open the screen that sells a package by the package's id: the
// sale packages, the step sales (any of their three steps), the Fizzmo boxes (their ids or the
// banner's own "FizzmoPackage"). False when no screen sells it.

#include <string>

namespace StorePackages {
bool OpenByPackageId(const std::string& packageId);
}
