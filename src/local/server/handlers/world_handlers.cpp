// Entering the world: at login and on every return from a stage the client asks for its
// world, and the reply carries the state the town needs before the response, in this order:
// the world with its towns, the quest position, the stage position, the purse, hearts and
// items, the owned characters and then their skill values, the profile, and one icon per
// running event.

#include <algorithm>

#include "consts/Enum.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/gift_box_handlers.h"
#include "local/server/handlers/mail_rules.h"
#include "local/server/handlers/notices.h"
#include "local/server/handlers/nru_rules.h"
#include "local/server/handlers/overtake_handlers.h"
#include "local/server/handlers/platform_rules.h"
#include "local/server/handlers/quest_rules.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/store_rules.h"
#include "local/server/handlers/town_rules.h"

namespace {

using local::Json;

constexpr int kTownsPerWorld = 9;

// The owned characters (character_rules.h), each with its stored id, then the five town
// slots' times to their products and the mini corner's tickets.
void PushCharacters(local::HandlerContext& ctx) {
    namespace ch = local::character;
    Velmor::Character::CharacterInventorySyncPush inventory;
    for (const Json& c : ch::List(ctx))
        if (c.is_object()) ch::Fill(c, 0, inventory.add_characters());
    ctx.AddPush(inventory);
    ch::PushSkillValues(ctx);
    ch::PushMiniState(ctx);
}

void PushProfile(local::HandlerContext& ctx) {
    Velmor::Social::MyProfileSyncPush profile;
    auto* me = profile.mutable_myprofile();
    // The badge, its decoration, the title and the photo as the friends' boards show them.
    local::social::FillOwnProfile(ctx, *me);
    me->set_loginepochmills(ctx.nowMillis);
    ctx.AddPush(profile);
}

// One icon per running event type of the scenario, each once, in the scenario's order; an
// event without an end runs a week from now. A link icon carries its "extraData".
void PushEventIcons(local::HandlerContext& ctx) {
    constexpr int64_t kWeekMillis = 7LL * 24 * 3600 * 1000;
    Velmor::Event::EventIconSyncPush icons;
    local::events::Anchor(ctx);
    std::vector<int> seen;
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object()) continue;
        int type = 0;
        if (e.contains("type") && e["type"].is_string()) {
            Velmor::Enum::EventType parsed;
            if (!Velmor::Enum::EventType_Parse(e["type"].get<std::string>(), &parsed)) continue;
            type = parsed;
        } else {
            type = e.value("type", 0);
        }
        if (type == 0 || !Velmor::Enum::EventType_IsValid(type) || std::ranges::count(seen, type)) continue;
        int64_t start = e.value("startMillis", int64_t{0});
        int64_t end = local::events::EndOf(ctx, e);
        if (end <= 0) end = ctx.nowMillis + kWeekMillis;
        // An event with a claim phase (the crown battle) keeps its button until that closes.
        if (const int64_t close = local::events::ClaimCloseOf(ctx, e); close > end) end = close;
        if (start > ctx.nowMillis || (end <= ctx.nowMillis && !local::events::ShownAfterEnd(ctx, type, end))) continue;
        // A package the player can buy no more (a one-off bought, every step, a bundle of this
        // run) leaves the bar.
        if (!local::store::PackageEventOnOffer(ctx, static_cast<Velmor::Enum::EventType>(type))) continue;
        seen.push_back(type);
        auto* icon = icons.add_eventicons();
        icon->set_order(static_cast<int>(seen.size()));
        icon->set_eventtype(static_cast<Velmor::Enum::EventType>(type));
        icon->set_startepochmills(start);
        icon->set_endepochmills(end);
        icon->set_remainmills(end - ctx.nowMillis);
        // A link's JSON ("iconImgUrl", "linkUrl", "inGameWebView"), as text or as an object.
        if (auto data = e.find("extraData"); data != e.end())
            icon->set_extradata(data->is_string() ? data->get<std::string>() : data->dump());
    }
    ctx.AddPush(icons);
}

void EnterWorld(local::HandlerContext& ctx, const Velmor::World::EnterWorldReq& req, Velmor::World::EnterWorldRes&) {
    auto& town = ctx.player["town"];
    // "world" and "town" are the highest opened; "lastWorld" the one the player stood in last.
    int world = town.value("world", 1);
    int current = town.value("town", 1);
    if (world < 1 || world > 2) world = 1;
    if (current < 1 || current > kTownsPerWorld) current = 1;
    int entered = std::clamp(town.value("lastWorld", world), 1, world);
    const int wanted = static_cast<int>(req.worldtype());
    if (wanted >= 1 && wanted <= world) entered = wanted;
    town["lastWorld"] = entered;  // `town` is not used after the pushes below change the player
    local::quest::PushWorldSync(ctx, entered);

    Velmor::Mission::QuestSyncPush quests;
    quests.set_worldtype(static_cast<Velmor::Enum::WorldType>(world));
    quests.set_towntype(static_cast<Velmor::Enum::TownType>(current));
    local::quest::FillQuestSync(ctx, quests);
    ctx.AddPush(quests);

    // Stages added to the game since the last entry are new once, for the lobby's alert.
    local::stage::PushMainStage(ctx, local::stage::TakeStagesOpened(ctx));

    namespace st = local::stage;
    st::RefillHearts(ctx);
    st::PushGems(ctx);
    st::PushBells(ctx);
    st::PushMedals(ctx);
    Velmor::Item::DecoBellInventorySyncPush deco;
    deco.set_decobellqty(st::Int(ctx.player["purse"], "decoBell"));
    ctx.AddPush(deco);
    Velmor::Item::SilverBellInventorySyncPush silver;
    silver.set_silverbellqty(st::Int(ctx.player["purse"], "silverBell"));
    ctx.AddPush(silver);
    st::PushHearts(ctx);
    st::PushBuffItems(ctx);
    st::PushGameItems(ctx);

    PushCharacters(ctx);
    PushProfile(ctx);
    local::town::PushTownExtras(ctx);
    local::town::PushRoomAtEntry(ctx);
    PushEventIcons(ctx);
    local::platform::PushPlatformState(ctx);
    local::PushFriendProfiles(ctx);
    local::PushGiftBoxes(ctx);
    local::mail::PushMailCount(ctx);
    local::mail::PushAdOffer(ctx);
    local::nru::PushAtEntry(ctx);
    // The second world, once opened, is announced until the player has looked at it.
    // (The player's members move as handlers add to it: the town is looked up again.)
    if (world >= 2 && !ctx.player["town"].value("newWorldConfirmed", false))
        ctx.AddPush(Velmor::World::NewWorldNotiPush());
    local::events::OnTownEntry(ctx);
    local::AddScenarioPushes(ctx, "enter");
    // The notices and the gifts of the day, once per login.
    if (req.isfirstenterworld()) {
        local::AddNotices(ctx);
        local::events::OnLogin(ctx);
    }
}

// The lobby has shown the new world's marks: the notice stops.
void ConfirmNewWorld(local::HandlerContext& ctx, const Velmor::World::ConfirmNewWorldReq&,
                     Velmor::World::ConfirmNewWorldRes&) {
    ctx.player["town"]["newWorldConfirmed"] = true;
}

const bool registered = local::Handlers::Add(&EnterWorld) && local::Handlers::Add(&ConfirmNewWorld);

}  // namespace
