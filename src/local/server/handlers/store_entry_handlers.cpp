// The way into the integrated store, with an id of the visit that a purchase quotes back (the
// heart shop is in store_heart_handlers.cpp, the character gacha's visit in
// character_gacha_handlers.cpp).

#include <algorithm>
#include <string>

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/store_rules.h"

namespace {

using namespace Velmor::Store;
namespace st = local::stage;

// The gem products of the store's gem group, in slot order: exactly five, so that the starter
// offer lands in the sixth slot.
constexpr const char* kGemStorePackages[] = {"qzmvta_01_s1", "qzmvta_02_s1", "qzmvta_03_s1", "qzmvta_04_s1",
                                             "qzmvta_05_s1"};

// The packages always on sale, in banner order.
constexpr const char* kAlwaysOnPackages[] = {"qzmvta_p1_14", "qzmvta_p1_15", "qzmvta_p1_16", "qzmvta_p1_17"};

// The package events the store shows a banner for, with the package each sells; the step
// events name theirs by the step on offer, the Fizzmo boxes by their screen's own id.
struct PackageEventRow {
    Velmor::Enum::EventType type;
    const char* packageId;
    const local::store::StepPackages* steps = nullptr;
};
const PackageEventRow kPackageEvents[] = {
    {Velmor::Enum::BEGINNER_PACKAGE, "qzmvta_p2_01"},
    {Velmor::Enum::NEW_YEAR_PACKAGE, "qzmvta_p1_28"},
    {Velmor::Enum::PUZZLE_CHEER_UP_PACKAGE, "qzmvta_p1_06"},
    {Velmor::Enum::RAINBOW_PACKAGE, "qzmvta_p1_07"},
    {Velmor::Enum::MOVIE_OPENING_PACKAGE, "qzmvta_p1_11"},
    {Velmor::Enum::RENEWAL_PACKAGE, "qzmvta_p1_12"},
    {Velmor::Enum::EXAMPLE_PACKAGE, "qzmvta_p1_13"},
    {Velmor::Enum::HIGH_PRICE_PACKAGE, "qzmvta_p1_20"},
    {Velmor::Enum::ACHIEVE_STAGE_PACKAGE, "qzmvta_p1_32"},
    {Velmor::Enum::ZAPRON_PACKAGE, nullptr, &local::store::kZapronSteps},
    {Velmor::Enum::NEW_YEAR_DAY_PACKAGE, nullptr, &local::store::kNewYearDaySteps},
    {Velmor::Enum::MECKLOU_PACKAGE, nullptr, &local::store::kMecklouSteps},
    {Velmor::Enum::FIZZMO_PACKAGE, "FizzmoPackage"},
};

// The packages sold once that no banner row names: the opening pack of the game's start, and
// the starter gems of the store's sixth gem slot, sold only while their offer runs.
constexpr const char* kOpeningPackage = "qzmvta_p1_01";
constexpr const char* kStarterGems = "qzmvta_p1_24";

const PackageEventRow* RowOf(Velmor::Enum::EventType type) {
    for (const PackageEventRow& row : kPackageEvents)
        if (row.type == type) return &row;
    return nullptr;
}

// A visit of the integrated store: the package banners, its gem list, the medal shop and the
// notices of the running sales (a scenario's "store" pushes) ahead of the visit's id.
void EnterIntegratedStore(local::HandlerContext& ctx, const EnterIntegratedStoreReq&, EnterIntegratedStoreRes& res) {
    local::store::PushPackageStore(ctx);
    GemStorePush gems;
    for (const char* id : kGemStorePackages) gems.add_packageids(id);
    ctx.AddPush(gems);
    local::store::PushMedalStore(ctx);
    // The daily heart pass says whether today's is still to be had.
    const bool dailyOpen = !local::store::DailyHeartPassBoughtToday(ctx);
    local::AddScenarioPushes(ctx, "store", [dailyOpen](int, google::protobuf::Message& push) {
        if (auto* daily = dynamic_cast<Velmor::Event::HPTimePassDailySaleEvent_NotiPush*>(&push))
            daily->set_isablepurchasetoday(dailyOpen);
    });
    res.set_storeid(local::store::NextStoreId(ctx, "store"));
}

const bool registered = local::Handlers::Add(&EnterIntegratedStore);

}  // namespace

void local::store::PushPackageStore(HandlerContext& ctx) {
    PackageStorePush push;
    for (const PackageEventRow& row : kPackageEvents) {
        const Json* e = RunningEvent(ctx, row.type);
        if (!e) continue;
        std::string packageId;
        int seq = 1;
        if (row.steps) {
            const int bought = StepsBought(ctx, *row.steps);
            if (bought >= kSteps) continue;  // all three steps sold
            seq = bought + 1;
            packageId = (*row.steps)[bought];
        } else {
            packageId = row.packageId;
            // A one-off package leaves the store once bought; the Fizzmo screen keeps its own count.
            if (row.type != Velmor::Enum::FIZZMO_PACKAGE && PackageGranted(ctx, packageId)) continue;
        }
        auto* group = push.add_eventpackagegroups();
        FillPeriod(ctx, *e, group->mutable_period());
        group->set_eventtype(row.type);
        group->set_packageid(packageId);
        group->set_packageseq(seq);
    }
    for (const char* id : kAlwaysOnPackages) push.add_alwaysonpackageids(id);
    ctx.AddPush(push);
}

bool local::store::PackageEventOnOffer(const HandlerContext& ctx, Velmor::Enum::EventType type) {
    using Velmor::Enum::EventType;
    if (type == Velmor::Enum::TIME_PASS_PACKAGE || type == Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE ||
        type == Velmor::Enum::RANDOM_TIME_PASS_PACKAGE)
        return GemPackageOnOffer(ctx, type);
    if (type == Velmor::Enum::SPECIAL_PACKAGE) return SpecialPackageOnOffer(ctx);
    if (type == Velmor::Enum::GAME_OPENING_PACKAGE) return !PackageGranted(ctx, kOpeningPackage);
    if (type == Velmor::Enum::START_GEM) return !PackageGranted(ctx, kStarterGems);
    const PackageEventRow* row = RowOf(type);
    if (!row || row->type == Velmor::Enum::FIZZMO_PACKAGE) return true;  // the Fizzmo boxes keep their own count
    if (row->steps) return StepsBought(ctx, *row->steps) < kSteps;
    return !PackageGranted(ctx, row->packageId);
}

bool local::store::PackageEventOnOffer(const HandlerContext& ctx, const Json& event) {
    if (!event.is_object() || !event.contains("type")) return true;
    Velmor::Enum::EventType type{};
    if (event["type"].is_string()) {
        if (!Velmor::Enum::EventType_Parse(event["type"].get<std::string>(), &type)) return true;
    } else if (event["type"].is_number_integer() && Velmor::Enum::EventType_IsValid(event["type"].get<int>())) {
        type = static_cast<Velmor::Enum::EventType>(event["type"].get<int>());
    } else {
        return true;
    }
    return PackageEventOnOffer(ctx, type);
}

bool local::store::PackageOrderable(const HandlerContext& ctx, const std::string& packageId) {
    if (!FindPackage(ctx, packageId)) return false;
    // A one-off paid and not finished yet counts as held: its finish grants it.
    auto held = [&ctx](const std::string& id) { return PackageGranted(ctx, id) || PackagePaid(ctx, id); };
    if (packageId == kOpeningPackage) return !held(packageId);
    if (packageId == kStarterGems) return RunningEvent(ctx, Velmor::Enum::START_GEM) && !held(packageId);
    for (const PackageEventRow& row : kPackageEvents) {
        if (row.steps) {
            const auto& steps = *row.steps;
            if (std::find(steps.begin(), steps.end(), packageId) == steps.end()) continue;
            if (std::any_of(steps.begin(), steps.end(), [&](const char* step) { return PackagePaid(ctx, step); }))
                return false;
            const int bought = StepsBought(ctx, steps);
            return bought < kSteps && packageId == steps[bought];
        }
        if (row.packageId && row.type != Velmor::Enum::FIZZMO_PACKAGE && packageId == row.packageId)
            return !held(packageId);
    }
    return true;
}
