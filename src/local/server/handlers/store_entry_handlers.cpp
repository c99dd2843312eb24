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
