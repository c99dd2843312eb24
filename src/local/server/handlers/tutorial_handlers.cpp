// The player's record of finished tutorials: asked before a tutorial the device does not
// hold as done, written when one finishes. The bonus-item lessons register twice (when
// their item button shows and at their end); their bonus is granted on the first only, as is
// the gacha lesson's friend.

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <string_view>

#include "content/Character.pb.h"
#include "content/Tutorial.pb.h"
#include "game/wire/tutorial_names.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Tutorial;

struct Bonus {
    const char* tutoId;
    Velmor::Enum::StageGameItemSId item;
    const char* countKey;  // the "game_constants" row whose value the client adds to its count labels
};
// The hammer, shuffle and colour-bat lessons give their own item; the all-items lesson one of each.
constexpr std::array<Bonus, 6> kBonuses = {{
    {"E_TUTORIALINGAME_BONUS_HAMMER_STAGE", Velmor::Enum::HAMMER, "tutorial_ingame_hammer_rwd_count"},
    {"E_TUTORIALINGAME_BONUS_REFRESH_STAGE", Velmor::Enum::SHUFFLE, "tutorial_ingame_refresh_rwd_count"},
    {"E_TUTORIALINGAME_BONUS_COLORBAT_STAGE", Velmor::Enum::BAT, "tutorial_ingame_colorbat_rwd_count"},
    {"E_TUTORIALINGAME_BONUS_ITEM_STAGE", Velmor::Enum::HAMMER, "tutorial_ingame_rwd_1_count"},
    {"E_TUTORIALINGAME_BONUS_ITEM_STAGE", Velmor::Enum::BAT, "tutorial_ingame_rwd_2_count"},
    {"E_TUTORIALINGAME_BONUS_ITEM_STAGE", Velmor::Enum::SHUFFLE, "tutorial_ingame_rwd_3_count"},
}};
// Without served content (or without the row) a lesson gives one item, as the table does today.
constexpr int kDefaultBonus = 1;

struct BonusCounts {
    std::map<std::string, int, std::less<>> byKey;
};

// The count a lesson's bonus grants: the same row the client's labels add, so that what the
// lesson shows is what the player gets.
const BonusCounts& BonusCountsOf(const std::filesystem::path& contentDir) {
    return local::ReadOncePerContent<BonusCounts>(contentDir, [](const local::MasterImage& db, BonusCounts& c) {
        db.Select("select keyname, value from game_constants", [&](sqlite3_stmt* s) {
            const std::string name = local::MasterImage::Text(s, 0);
            const std::string value = local::MasterImage::Text(s, 1);
            int count = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
            if (name.starts_with("tutorial_ingame_") && ec == std::errc() && end == value.data() + value.size() &&
                count >= 0)
                c.byKey[name] = count;
        });
    });
}
[[maybe_unused]] const bool kBonusWarmed =
    local::AddTableWarmUp([](const std::filesystem::path& dir) { (void)BonusCountsOf(dir); });

int BonusCount(const local::HandlerContext& ctx, std::string_view key) {
    const BonusCounts& counts = BonusCountsOf(ctx.contentDir);
    const auto it = counts.byKey.find(key);
    return it == counts.byKey.end() ? kDefaultBonus : it->second;
}
constexpr const char* kGachaLesson = "E_TUTORIAL_INDEX_START_GACHA";
constexpr int kLessonCharacter = 90000411;

bool Registered(const local::HandlerContext& ctx, const std::string& id) {
    const auto it = ctx.player.find("tutorials");
    if (it == ctx.player.end() || !it->is_array()) return false;
    return std::any_of(it->begin(), it->end(), [&](const auto& v) { return v.is_string() && v == id; });
}

void GetStatus(local::HandlerContext& ctx, const GetTutorialStatusReq& req, GetTutorialStatusRes& res) {
    res.set_tutoid(req.tutoid());
    res.set_isalreadyregistered(Registered(ctx, req.tutoid()));
}

void RegisterStatus(local::HandlerContext& ctx, const RegisterTutorialStatusReq& req, RegisterTutorialStatusRes& res) {
    res.set_tutoid(req.tutoid());
    // Ids are the client's tutorial names; anything else is not kept.
    if (!Velmor::IsTutorialName(req.tutoid())) {
        local::counts::LogRefusal(ctx, "no tutorial is named \"" + req.tutoid().substr(0, 64) + "\"; not registered");
        res.set_retry(true);
        return;
    }
    if (Registered(ctx, req.tutoid())) return;
    local::Json& done = ctx.player["tutorials"];
    if (!done.is_array()) done = local::Json::array();
    // What an older server took beside the names goes: nothing asks for it.
    std::erase_if(*done.get_ptr<local::Json::array_t*>(), [](const local::Json& id) {
        return !id.is_string() || !Velmor::IsTutorialName(id.get<std::string>());
    });
    done.push_back(req.tutoid());
    bool granted = false;
    for (const Bonus& b : kBonuses)
        if (req.tutoid() == b.tutoId) {
            local::stage::SetItemCount(ctx, "gameItems", b.item,
                                       local::stage::ItemCount(ctx, "gameItems", b.item) + BonusCount(ctx, b.countKey));
            granted = true;
        }
    if (granted) local::stage::PushGameItems(ctx);
    // The gacha lesson's draw shows its friend; the friend itself comes with the lesson's end.
    if (req.tutoid() == kGachaLesson)
        if (const auto* kind = local::character::Tables(ctx).Find(kLessonCharacter)) {
            Velmor::Character::CharacterIncreasePush increase;
            local::character::Fill(local::character::Grant(ctx, *kind, 1), 0, increase.add_characters());
            ctx.AddPush(increase);
        }
}

const bool registered = local::Handlers::Add(&GetStatus) && local::Handlers::Add(&RegisterStatus);

constexpr int kPalLessonStage = 11;
constexpr const char* kPalLesson = "E_TUTORIALINGAME_STAGE_11";
// Seaside Borvik, the one friend of the lowest grade with a skill for the board.
constexpr int kStarterPal = 90001051;

}  // namespace

void local::character::GiveStarterPal(HandlerContext& ctx, int stage) {
    if (stage != kPalLessonStage || ctx.player.value("starterPal", false) || Registered(ctx, kPalLesson)) return;
    Prepare(ctx);
    if (SlotHolder(ctx, "active")) return;
    const Kind* kind = Tables(ctx).Find(kStarterPal);
    if (!kind) return;
    // Marked before the grant: a new key in the record moves its members, the granted pal too.
    ctx.player["starterPal"] = true;
    Json& pal = Grant(ctx, *kind, 1);
    pal["slot"] = "active";
    Velmor::Character::CharacterIncreasePush increase;
    Fill(pal, 0, increase.add_characters());
    ctx.AddPush(increase);
    PushChanged(ctx, {&pal});
}
