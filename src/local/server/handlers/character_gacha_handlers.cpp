// The character gacha: a visit prices the four draws, with the running gacha notices ahead of
// the answer; a draw quotes the visit back, pays the price (or the sale price, or nothing for a
// free bonus draw), picks its cards (character_gacha.h) and grants them; the rates answer what
// the draws do.

#include <algorithm>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_gacha.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/notices.h"
#include "local/server/handlers/scenario_pushes.h"

namespace {

namespace ch = local::character;
namespace ga = local::gacha;
using local::HandlerContext;
using local::Json;
using namespace Velmor::Store;

// The seed of a player's draws when the scenario names none.
constexpr uint64_t kDefaultSeed = 0x5EED5EED;
constexpr const char* kBonusType = "Velmor.Event.CharacterGachaBonusEvent_NotiPush";
constexpr const char* kDiscountType = "Velmor.Event.CharacterGachaDiscount_NotiPush";

// The notices whose start or end changes what a visit showed.
const std::vector<std::string>& GachaNotices() {
    static const std::vector<std::string> types = {
        kDiscountType,
        "Velmor.Event.CharacterGachaRatioUpEvent_NotiPush",
        "Velmor.Event.CharacterGachaSetRatioUpEvent_NotiPush",
        kBonusType,
        "Velmor.Event.CharacterGachaSecretToolRatioUpEvent_NotiPush",
        "Velmor.Event.CharacterGachaAcitveSkillRatioUpEvent_NotiPush",
        "Velmor.Event.CharacterGachaProductionSkillRatioUpEvent_NotiPush",
        "Velmor.Event.CharacterGachaEvent_BannerPush",
    };
    return types;
}

Json& Gacha(HandlerContext& ctx) {
    ch::Prepare(ctx);
    return ctx.player["gacha"];
}

// The price of a draw now: the sale price while a discount lists the type.
int PriceOf(const HandlerContext& ctx, const ga::Offer& offer, bool oneMore) {
    const int listed = oneMore ? offer.retryPrice : offer.price;
    const Json* sale = local::RunningPushBody(ctx, kDiscountType);
    if (!sale || !sale->contains("gachaDiscountCostMap") || !(*sale)["gachaDiscountCostMap"].is_object()) return listed;
    const Json& map = (*sale)["gachaDiscountCostMap"];
    auto it = map.find(std::to_string(offer.type));
    if (it == map.end() || !it->is_object() || !it->contains("discountCost")) return listed;
    return (*it)["discountCost"].value("itemQty", listed);
}

// The bonus of a family: every `cycle` paid single draws earn a free one; a cycle of 0 leaves
// the scenario's own free flag.
struct Bonus {
    bool running = false;
    int place = -1;
    int cycle = 0, paid = 0;
    bool alwaysFree = false;
    bool Free() const { return running && (cycle > 0 ? paid >= cycle : alwaysFree); }
    int Remain() const { return cycle > 0 ? std::max(0, cycle - paid) : 0; }
};

Bonus BonusOf(HandlerContext& ctx, bool premium) {
    Bonus b;
    const Json* body = local::RunningPushBody(ctx, kBonusType, &b.place);
    if (!body) return b;
    b.running = true;
    b.cycle = body->value(premium ? "premiumRemainCnt" : "normalRemainCnt", 0);
    b.alwaysFree = body->value(premium ? "isPremiumFree" : "isNormalFree", false);
    const Json& counts = Gacha(ctx)["bonus"];
    const std::string key = std::to_string(b.place);
    if (counts.is_object() && counts.contains(key) && counts[key].is_object())
        b.paid = counts[key].value(premium ? "premium" : "normal", 0);
    return b;
}

void SetPaid(HandlerContext& ctx, const Bonus& b, bool premium, int paid) {
    Json& bonus = Gacha(ctx)["bonus"];
    if (!bonus.is_object()) bonus = Json::object();
    bonus[std::to_string(b.place)][premium ? "premium" : "normal"] = paid;
}

// The gacha notices of a moment, the bonus counted for this player.
void AddNotices(HandlerContext& ctx, const char* moment) {
    const Bonus normal = BonusOf(ctx, false), premium = BonusOf(ctx, true);
    local::AddScenarioPushes(ctx, moment, [&](int place, google::protobuf::Message& push) {
        // An event banner that names no picture of its own shows the one the server draws.
        if (auto* banner = dynamic_cast<Velmor::Event::CharacterGachaEvent_BannerPush*>(&push)) {
            if (banner->imgurl().empty()) banner->set_imgurl(ctx.baseUrl + local::kGachaEventPicturePath);
            return;
        }
        auto* bonus = dynamic_cast<Velmor::Event::CharacterGachaBonusEvent_NotiPush*>(&push);
        if (!bonus || place != normal.place) return;
        bonus->set_normalremaincnt(normal.Remain());
        bonus->set_premiumremaincnt(premium.Remain());
        bonus->set_isnormalfree(normal.Free());
        bonus->set_ispremiumfree(premium.Free());
    });
}

void FillOffer(const HandlerContext& ctx, int type, bool oneMore, Velmor::Struct::CharacterGachaInfo* out) {
    const ga::Offer* offer = ga::FindOffer(ctx, type);
    out->set_gachatype(static_cast<Velmor::Enum::CharacterGachaType>(type));
    if (!offer) return;
    // The grades it can give: those with a share of the cards.
    bool any = false;
    for (const auto& r : ga::Ratios(ga::ModelOf(ctx, type))) {
        if (!any || r.grade() < out->mingrade()) out->set_mingrade(r.grade());
        if (!any || r.grade() > out->maxgrade()) out->set_maxgrade(r.grade());
        any = true;
    }
    out->mutable_cost()->set_itemtype(static_cast<Velmor::Enum::ItemType>(offer->priceType));
    // The list price: a sale's price comes with its notice, and the client strikes this one.
    out->mutable_cost()->set_itemqty(oneMore ? offer->retryPrice : offer->price);
}

void EnterCharacterGachaStore(HandlerContext& ctx, const EnterCharacterGachaStoreReq&,
                              EnterCharacterGachaStoreRes& res) {
    Json& gacha = Gacha(ctx);
    const int visit = gacha.value("visits", 0) + 1;
    gacha["visits"] = visit;
    gacha["storeId"] = "gacha-" + std::to_string(visit);
    gacha["events"] = local::RunningEventsWith(ctx, GachaNotices());
    gacha.erase("oneMore");
    res.set_storeid(gacha["storeId"].get<std::string>());
    FillOffer(ctx, Velmor::Enum::NORMAL_GACHA, false, res.mutable_normalgachainfo());
    FillOffer(ctx, Velmor::Enum::PREMIUM_GACHA, false, res.mutable_premiumgachainfo());
    FillOffer(ctx, Velmor::Enum::PREMIUM_10_GACHA, false, res.mutable_premiumgacha10info());
    FillOffer(ctx, Velmor::Enum::NORMAL_10_GACHA, false, res.mutable_normalgacha10info());
    AddNotices(ctx, "gacha");
}

// A secret character's tool joins the player's secret tools with its first copy only.
bool GrantSecretTool(HandlerContext& ctx, const ch::Kind& kind) {
    const auto& tools = ch::Tables(ctx).characterTools;
    auto it = tools.find((kind.id / 10) % 10000);
    if (it == tools.end()) return false;
    Json& owned = ctx.player["secretTools"];
    if (!owned.is_array()) owned = Json::array();
    if (std::ranges::count(owned, Json(it->second.id))) return false;
    owned.push_back(it->second.id);
    return true;
}

Velmor::Mission::SecretToolAcquisitionPush ToolPush(const ch::Masters& m, const ch::Kind& kind) {
    return local::SecretToolPush(m.characterTools.at((kind.id / 10) % 10000), Velmor::Enum::CHARACTER_TOOL);
}

int ShortOf(int itemType) {
    switch (itemType) {
        case Velmor::Enum::GEM_ITEM: return Velmor::Error::NOT_ENOUGH_GEM;
        case Velmor::Enum::BELL_ITEM: return Velmor::Error::NOT_ENOUGH_BELL;
        case Velmor::Enum::PANKORO_MEDAL_ITEM: return Velmor::Error::NOT_ENOUGH_PANKORO_MEDAL;
        default: return Velmor::Error::NOT_ENOUGH_COST_ITEM;
    }
}

void PlayCharacterGacha(HandlerContext& ctx, const PlayCharacterGachaReq& req, PlayCharacterGachaRes& res) {
    Json& gacha = Gacha(ctx);
    // A draw answers the visit it quotes: when the gacha events changed since, or the visit is
    // not the last one, the player is shown the store again and nothing is drawn.
    const std::vector<int> now = local::RunningEventsWith(ctx, GachaNotices());
    std::vector<int> then;
    if (gacha.contains("events") && gacha["events"].is_array())
        for (const Json& e : gacha["events"]) then.push_back(e.get<int>());
    if (req.storeid().empty() || req.storeid() != gacha.value("storeId", std::string())) {
        res.set_result(PlayCharacterGachaRes::RELOAD_EVENT_CLOSE);
        return;
    }
    if (std::ranges::any_of(now, [&](int e) { return !std::ranges::count(then, e); })) {
        res.set_result(PlayCharacterGachaRes::RELOAD_EVENT_OPEN);
        return;
    }
    if (std::ranges::any_of(then, [&](int e) { return !std::ranges::count(now, e); })) {
        res.set_result(PlayCharacterGachaRes::RELOAD_EVENT_CLOSE);
        return;
    }

    const int type = req.gachatype();
    const ga::Offer* offer = ga::FindOffer(ctx, type);
    if (!offer) return ctx.Fail(Velmor::Error::INVALID_CHARACTER_GACHA);
    // The one-more draw follows a draw at once, of the type that draw offered.
    if (req.isonemore() && gacha.value("oneMore", 0) != type) return ctx.Fail(Velmor::Error::INVALID_CHARACTER_GACHA);
    const ga::Model model = ga::ModelOf(ctx, type);
    const int cards = offer->ten ? 10 : 1;
    if (static_cast<int>(ch::List(ctx).size()) + cards > ch::MaxInventory(ctx))
        return ctx.Fail(Velmor::Error::EXCEED_CHARACTER_INVENTORY);

    const Bonus bonus = BonusOf(ctx, offer->premium);
    const bool free = !offer->ten && bonus.Free();
    const int price = free ? 0 : PriceOf(ctx, *offer, req.isonemore());
    const int held = ch::Holding(ctx, offer->priceType);
    if (held < price) return ctx.Fail(ShortOf(offer->priceType));

    ga::Random random{gacha.contains("rng") ? gacha["rng"].get<uint64_t>()
                                            : static_cast<uint64_t>(ctx.player.value("gachaSeed", kDefaultSeed))};
    const std::vector<int> kinds = ga::Draw(model, random);
    if (kinds.empty()) return ctx.Fail(Velmor::Error::INVALID_CHARACTER_GACHA);
    gacha["rng"] = random.state;
    if (!offer->ten && bonus.running && bonus.cycle > 0) SetPaid(ctx, bonus, offer->premium, free ? 0 : bonus.paid + 1);
    ch::Spend(ctx, offer->priceType, price);

    Velmor::Character::CharacterIncreasePush increase;
    std::vector<Velmor::Mission::SecretToolAcquisitionPush> tools;
    for (int kind : kinds) {
        const bool fresh = !std::ranges::count(ch::Collected(ctx), kind);
        const ch::Kind& k = *ch::Tables(ctx).Find(kind);
        const Json& c = ch::Grant(ctx, k, 1);
        ch::Fill(c, 0, res.add_wincharacters());
        ch::Fill(c, 0, increase.add_characters());
        res.add_isnewcollections(fresh);
        if (k.secret && GrantSecretTool(ctx, k)) tools.push_back(ToolPush(ch::Tables(ctx), k));
    }
    res.set_result(PlayCharacterGachaRes::OK);
    // The one-more offer is the family's single draw, after a ten-draw too: the screen prices
    // it from the single draw's sale, and so does the draw.
    const int oneMore = offer->premium ? Velmor::Enum::PREMIUM_GACHA : Velmor::Enum::NORMAL_GACHA;
    FillOffer(ctx, oneMore, true, res.mutable_onemoregachainfo());
    Gacha(ctx)["oneMore"] = oneMore;
    ctx.AddPush(increase);
    for (const auto& push : tools) ctx.AddPush(push);
    ch::PushHolding(ctx, offer->priceType);
    AddNotices(ctx, "gacha_draw");
}

void GetCharacterGachaRatios(HandlerContext& ctx, const GetCharacterGachaRatiosReq& req,
                             GetCharacterGachaRatiosRes& res) {
    for (int type : req.charactergachatype()) {
        const std::vector<Velmor::Struct::CharacterGachaRatio> rows = ga::Ratios(ga::ModelOf(ctx, type));
        if (rows.empty()) continue;
        auto& list = (*res.mutable_charactergacharatio())[type];
        for (const auto& r : rows) *list.add_ratios() = r;
    }
}

const bool registered = local::Handlers::Add(&EnterCharacterGachaStore) && local::Handlers::Add(&PlayCharacterGacha) &&
                        local::Handlers::Add(&GetCharacterGachaRatios);

}  // namespace
