// The player's record of finished tutorials: asked before a tutorial the device does not
// hold as done, written when one finishes. The bonus-item lessons register twice (when
// their item button shows and at their end); their bonus is granted on the first only, as is
// the gacha lesson's friend.

#include <algorithm>
#include <array>
#include <string>

#include "content/Character.pb.h"
#include "content/Tutorial.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Tutorial;

struct Bonus {
    const char* tutoId;
    Velmor::Enum::StageGameItemSId item;
    int count;  // as "game_constants" gives it to the client's count labels
};
// The hammer, shuffle and colour-bat lessons give one item each; the all-items lesson one of each.
constexpr std::array<Bonus, 6> kBonuses = {{
    {"E_TUTORIALINGAME_BONUS_HAMMER_STAGE", Velmor::Enum::HAMMER, 1},
    {"E_TUTORIALINGAME_BONUS_REFRESH_STAGE", Velmor::Enum::SHUFFLE, 1},
    {"E_TUTORIALINGAME_BONUS_COLORBAT_STAGE", Velmor::Enum::BAT, 1},
    {"E_TUTORIALINGAME_BONUS_ITEM_STAGE", Velmor::Enum::HAMMER, 1},
    {"E_TUTORIALINGAME_BONUS_ITEM_STAGE", Velmor::Enum::BAT, 1},
    {"E_TUTORIALINGAME_BONUS_ITEM_STAGE", Velmor::Enum::SHUFFLE, 1},
}};
constexpr size_t kMaxIdLength = 64;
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
    if (req.tutoid().empty() || req.tutoid().size() > kMaxIdLength) {
        res.set_retry(true);
        return;
    }
    if (Registered(ctx, req.tutoid())) return;
    if (!ctx.player.contains("tutorials") || !ctx.player["tutorials"].is_array())
        ctx.player["tutorials"] = local::Json::array();
    ctx.player["tutorials"].push_back(req.tutoid());
    bool granted = false;
    for (const Bonus& b : kBonuses)
        if (req.tutoid() == b.tutoId) {
            local::stage::SetItemCount(ctx, "gameItems", b.item,
                                       local::stage::ItemCount(ctx, "gameItems", b.item) + b.count);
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

}  // namespace
