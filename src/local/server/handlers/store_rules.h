#pragma once
// The store's packages as the server grants them: the rows of the product tables in the master
// image the client shows, read once per content folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace local {

struct HandlerContext;

namespace store {

// One row of a package's contents: an item type and the item's id within that type.
struct PackageItem {
    int itemType = 0;
    int itemId = 0;
    int64_t count = 0;
};

struct Package {
    std::string productId;  // the platform store's product the kit charges (`aos_item_id`)
    std::vector<PackageItem> items;
};

// Every package of the market table with its contents, by package id.
const std::map<std::string, Package>& Packages(const std::filesystem::path& contentDir);
// The package, or null when the market table has no such id.
const Package* FindPackage(const HandlerContext& ctx, const std::string& packageId);

// Adds the package's contents to the player (gems bought for money count as paid) and adds
// the inventory pushes of what changed.
void GrantPackage(HandlerContext& ctx, const Package& package);

// The id of a new shop visit ("<kind>-<n>"); a purchase quotes it back, and only the latest
// visit's id is good (IsLatestStoreId).
std::string NextStoreId(HandlerContext& ctx, const char* kind);
bool IsLatestStoreId(const HandlerContext& ctx, const char* kind, const std::string& storeId);

// The medal shop's assortment with today's purchases, the time to its reset and the lucky
// box's price, as the integrated store's visit shows it (store_medal_handlers.cpp).
void PushMedalStore(HandlerContext& ctx);

}  // namespace store
}  // namespace local
