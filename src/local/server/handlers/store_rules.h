#pragma once
// The store's packages as the server grants them: the rows of the product tables in the master
// image the client shows, read once per content folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "local/server/handler.h"

namespace Velmor::Struct {
class Period;
}

namespace local {

struct HandlerContext;

namespace store {

// One row of a package's contents: an item type and the item's id within that type.
struct PackageItem {
    int itemType = 0;
    int itemId = 0;
    int64_t count = 0;
    std::string mailTitle;  // the title of the gift-box mail that brings goods the purse cannot hold
};

struct Package {
    std::string productId;  // the platform store's product the kit charges (`aos_item_id`)
    std::vector<PackageItem> items;
};

// Every package of the market table with its contents, by package id.
const std::map<std::string, Package>& Packages(const std::filesystem::path& contentDir);
// The package, or null when the market table has no such id.
const Package* FindPackage(const HandlerContext& ctx, const std::string& packageId);

// Adds the package's contents to the player (gems bought for money count as paid, a heart
// time pass starts or lengthens the running one) and adds the inventory pushes of what changed.
// Characters and draw tickets arrive in the gift box, a draw ticket a mail each, as the mailbox
// opens them.
void GrantPackage(HandlerContext& ctx, const Package& package);

// The id of a new shop visit ("<kind>-<n>"); a purchase quotes it back, and only the latest
// visit's id is good (IsLatestStoreId).
std::string NextStoreId(HandlerContext& ctx, const char* kind);
bool IsLatestStoreId(const HandlerContext& ctx, const char* kind, const std::string& storeId);

// ---- the package events ------------------------------------------------------------------------

// The scenario event of that type running now (its "type" the `EventType` name or number), or
// null.
const Json* RunningEvent(const HandlerContext& ctx, Velmor::Enum::EventType type);
// The event's period; one without an end runs a week from now, as its icon says.
void FillPeriod(const HandlerContext& ctx, const Json& event, Velmor::Struct::Period* period);

// The step packages sell one package per step of three, in this order.
constexpr int kSteps = 3;
using StepPackages = std::array<const char*, kSteps>;
constexpr StepPackages kZapronSteps = {"qzmvta_p1_21", "qzmvta_p1_22", "qzmvta_p1_23"};
constexpr StepPackages kMecklouSteps = {"qzmvta_p1_33", "qzmvta_p1_34", "qzmvta_p1_35"};
constexpr StepPackages kNewYearDaySteps = {"qzmvta_p1_29", "qzmvta_p1_30", "qzmvta_p1_31"};
// The steps whose market order the player has been granted (the orders' own record), so a
// granted order moves the offer on and nothing else does.
int StepsBought(const HandlerContext& ctx, const StepPackages& packages);
// Whether the player has been granted an order of the package.
bool PackageGranted(const HandlerContext& ctx, const std::string& packageId);
// Whether an order of the package is paid and waits for its finish.
bool PackagePaid(const HandlerContext& ctx, const std::string& packageId);
// Whether a gem-priced offer (the time-pass or the dessert package, the random boost pass) is
// on offer: its event runs and the player has not bought it in this run
// (store_package_handlers.cpp).
bool GemPackageOnOffer(const HandlerContext& ctx, Velmor::Enum::EventType type);
// Whether the special package still has something for the player: its event runs and the
// bonus of this run has not been taken (store_package_handlers.cpp).
bool SpecialPackageOnOffer(const HandlerContext& ctx);

// Whether a package event still sells to this player: a one-off package (the fixed package of
// a package event, the opening and beginner packs, the starter gems) until it is granted, a
// step event until its three steps are, a gem-priced bundle until bought in this run, the
// special package until its bonus is taken in this run; any other event always. A package
// event no longer on offer shows no lobby button and sends no notices
// (store_entry_handlers.cpp).
bool PackageEventOnOffer(const HandlerContext& ctx, Velmor::Enum::EventType type);
// The same for a scenario event entry (its "type" a name or a number).
bool PackageEventOnOffer(const HandlerContext& ctx, const Json& event);
// Whether an order may open for the package: one of the market table that is not a one-off
// the player holds already, nor a step other than the one on offer, nor the starter gems while
// their offer does not run.
bool PackageOrderable(const HandlerContext& ctx, const std::string& packageId);

// The integrated store's package banners: the running package events, each with the package
// on offer (a step package its step), less the one-off packages already bought, then the
// packages always on sale (store_entry_handlers.cpp).
void PushPackageStore(HandlerContext& ctx);

// Whether today's daily heart pass is bought (store_heart_handlers.cpp).
bool DailyHeartPassBoughtToday(const HandlerContext& ctx);

// The end of a main-stage play, for the failure-care package: a run of lost plays of one stage
// counts up, a clear or another stage starts it again, and the third loss in a row makes the
// package due to a player who has not bought it yet (store_package_handlers.cpp).
void OnMainStageEnd(HandlerContext& ctx, int stage, bool cleared);

// The free boosts of the same run: the second, fourth and sixth loss in a row of one stage each
// make one more boost free for that stage until the run ends. The ready of that stage pushes
// `MainStageConsecutiveFailuresCareNotiPush` with the free boosts, naming the one newly made free
// once only; a start spends no held boost that is free. The package due goes out with that
// ready too, once (`NeverGiveUpComboPackageEvent_NotiPush`): the fail screen keeps the push for
// the start popup after it, so a push with the loss itself would offer it twice in a row
// (store_package_handlers.cpp).
void PushFailureCare(HandlerContext& ctx, int stage);
bool FreeBoost(const HandlerContext& ctx, int stage, int boostSId);
// The losses in a row of one main stage before the play now running (0 for any other stage).
int LossesInARow(const HandlerContext& ctx, int stage);

// The medal shop's assortment with today's purchases, the time to its reset and the lucky
// box's price, as the integrated store's visit shows it (store_medal_handlers.cpp).
void PushMedalStore(HandlerContext& ctx);

}  // namespace store
}  // namespace local
