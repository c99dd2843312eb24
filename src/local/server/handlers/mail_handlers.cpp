// The mailbox: both boxes, one mail taken at a time or a whole box at once, and the mailbox's
// advert offer. Every receipt grants its reward once: a taken mail leaves the box and its id
// is kept, so a replayed or repeated receipt is refused with a plain code.

#include <algorithm>
#include <set>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Character.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/System.pb.h"
#include "local/server/handlers/character_gacha.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/mail_rules.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/town_rules.h"

namespace local::mail {
namespace {

using Velmor::Enum::ItemType;
using Velmor::Enum::MailType;
namespace err = Velmor::Error;

MailType TypeOf(const Json& mail) {
    const Json& type = mail.contains("type") ? mail["type"] : Json();
    MailType parsed = Velmor::Enum::COMMON_GIFT;
    if (type.is_string()) Velmor::Enum::MailType_Parse(type.get<std::string>(), &parsed);
    if (type.is_number_integer()) parsed = static_cast<MailType>(type.get<int>());
    return parsed;
}

bool FromFriend(MailType type) {
    return type == Velmor::Enum::FRIEND_GIFT || type == Velmor::Enum::FRIEND_GIFT_RES ||
           type == Velmor::Enum::REQUEST_HP;
}

bool IsCoupon(MailType type) {
    return type == Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON || type == Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON;
}

int RewardType(const Json& mail) { return mail.contains("reward") ? stage::Int(mail["reward"], "type") : 0; }

// The stored mails, each with an id, an expiry and a box; the scenario's rows are completed
// here the first time the box is read.
// (The player is an ordered object: adding a member moves the others, so a reference into
// it is taken only after the last member is added, and loops that grant walk a copy.)
// A stored mail's id; 0 (none yet) for one that is no whole number.
int64_t MailIdOf(const Json& mail) {
    auto it = mail.find("mailId");
    return it != mail.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

Json& Mails(HandlerContext& ctx) {
    if (!ctx.player.contains("nextMailId")) ctx.player["nextMailId"] = 1;
    Json& mails = ctx.player["mails"];
    if (!mails.is_array()) mails = Json::array();
    int64_t next = ctx.player.value("nextMailId", int64_t{1});
    for (const Json& m : mails)
        if (m.is_object()) next = std::max(next, MailIdOf(m) + 1);
    for (Json& m : mails) {
        if (!m.is_object()) continue;
        if (MailIdOf(m) <= 0) m["mailId"] = next++;
        if (!m.contains("expireMillis"))
            m["expireMillis"] = ctx.nowMillis + m.value("remainMillis", kDefaultLifeMillis);
        m.erase("remainMillis");
        if (!m.contains("box")) m["box"] = FromFriend(TypeOf(m)) ? "post" : "gift";
    }
    ctx.player["nextMailId"] = next;  // present already: nothing moves
    return mails;
}

bool Expired(const HandlerContext& ctx, const Json& mail) {
    return mail.value("expireMillis", int64_t{0}) <= ctx.nowMillis;
}

bool Taken(const HandlerContext& ctx, int64_t id) {
    if (!ctx.player.contains("mailsTaken") || !ctx.player["mailsTaken"].is_array()) return false;
    const Json& taken = ctx.player["mailsTaken"];
    return std::find(taken.begin(), taken.end(), Json(id)) != taken.end();
}

void Remove(HandlerContext& ctx, int64_t id) {
    Json& mails = Mails(ctx);
    for (auto it = mails.begin(); it != mails.end(); ++it)
        if (it->is_object() && it->value("mailId", int64_t{0}) == id) {
            mails.erase(it);
            break;
        }
    Json& taken = ctx.player["mailsTaken"];
    if (!taken.is_array()) taken = Json::array();
    taken.push_back(id);
}

void FillReward(const Json& mail, Velmor::Struct::Reward& out) {
    const Json& r = mail.contains("reward") ? mail["reward"] : Json::object();
    out.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    out.set_itemtype(static_cast<ItemType>(stage::Int(r, "type")));
    out.set_itemsid(stage::Int(r, "sid"));
    out.set_itemqty(stage::Int(r, "qty"));
}

void FillMail(const HandlerContext& ctx, const Json& m, Velmor::Struct::Mail& out) {
    out.set_mailid(MailIdOf(m));
    out.set_mailtype(TypeOf(m));
    out.set_titlekey(m.value("titleKey", std::string()));
    out.set_params(m.contains("params") && !m["params"].is_string() ? m["params"].dump()
                                                                    : m.value("params", std::string()));
    out.set_remainmills(std::max<int64_t>(0, m.value("expireMillis", int64_t{0}) - ctx.nowMillis));
    out.set_senderuserkey(m.value("sender", std::string()));
    if (m.contains("reward")) FillReward(m, *out.mutable_reward());
}

// Where a reward goes in the purse; null for the kinds kept elsewhere.
const char* Wallet(int type) {
    switch (type) {
        case Velmor::Enum::GEM_ITEM: return "gem";
        case Velmor::Enum::PANKORO_MEDAL_ITEM: return "pankoroMedal";
        case Velmor::Enum::HP_ITEM: return "hp";
        case Velmor::Enum::BELL_ITEM: return "bell";
        case Velmor::Enum::DECO_BELL_ITEM: return "decoBell";
        case Velmor::Enum::SILVER_BELL_ITEM: return "silverBell";
        case Velmor::Enum::MINI_CHARACTER_TICKET: return "miniTicket";
        default: return nullptr;
    }
}

// The passes and the golden ticket add time rather than a count.
bool AddsTime(int type) {
    return type == Velmor::Enum::HP_TIME_PASS_ITEM || type == Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM ||
           type == Velmor::Enum::MINI_CHARACTER_GOLDEN_TICKET;
}

bool Grantable(int type) {
    return Wallet(type) || AddsTime(type) || type == Velmor::Enum::HEART_TREE_DECO_ITEM ||
           type == Velmor::Enum::STAGE_BUFF_ITEM || type == Velmor::Enum::STAGE_GAME_ITEM ||
           type == Velmor::Enum::BADGE_DECO_ITEM || type == Velmor::Enum::PROFILE_PHOTO_DECO_ITEM ||
           type == Velmor::Enum::CHARACTER_ITEM;
}

// A mail whose reward this server cannot give as it stands: a boost pass naming no boost, a
// heart-tree decoration the tables lack.
bool BadAttachment(const HandlerContext& ctx, const Json& mail) {
    const Json& r = mail["reward"];
    const int type = stage::Int(r, "type"), sid = stage::Int(r, "sid");
    if (type == Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM) return !stage::IsBoostPass(sid);
    if (type == Velmor::Enum::HEART_TREE_DECO_ITEM) return !town::IsTreeDeco(ctx, sid);
    return false;
}

// A character mail's kind: its sub-id past the kinds' base (a whole kind id is taken as it
// is); null for a kind the tables lack.
constexpr int kCharacterKindBase = 90000000;
const character::Kind* MailKind(const HandlerContext& ctx, const Json& mail) {
    const int sid = stage::Int(mail["reward"], "sid");
    return character::Tables(ctx).Find(sid < kCharacterKindBase ? kCharacterKindBase + sid : sid);
}

// Whether the friends a character mail brings (one per copy) still fit the inventory.
bool CharactersFit(HandlerContext& ctx, const Json& mail) {
    const int copies = std::max(1, stage::Int(mail["reward"], "qty"));
    return static_cast<int>(character::List(ctx).size()) + copies <= character::MaxInventory(ctx);
}

// Adds a mail's reward; the holdings changed are pushed once the request is done.
void Grant(HandlerContext& ctx, const Json& mail, std::set<int>& changed) {
    const Json& r = mail["reward"];
    const int type = stage::Int(r, "type"), sid = stage::Int(r, "sid"), qty = stage::Int(r, "qty");
    if (const char* wallet = Wallet(type)) {
        if (type == Velmor::Enum::HP_ITEM) stage::RefillHearts(ctx);
        Json& purse = ctx.player["purse"];
        purse[wallet] = stage::Int(purse, wallet) + qty;
    } else if (type == Velmor::Enum::CHARACTER_ITEM) {
        // The friend joins at level 1, once per copy the mail holds; the checks were made first.
        Velmor::Character::CharacterIncreasePush increase;
        if (const character::Kind* kind = MailKind(ctx, mail))
            for (int i = 0; i < std::max(1, qty); ++i)
                character::Fill(character::Grant(ctx, *kind, 1), 0, increase.add_characters());
        if (increase.characters_size() > 0) ctx.AddPush(increase);
        return;
    } else if (type == Velmor::Enum::HP_TIME_PASS_ITEM) {
        // The id within the type is the pass's minutes; each copy adds its time.
        stage::AddHeartPass(ctx, sid * std::max(1, qty));
    } else if (type == Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM) {
        for (int i = 0; i < std::max(1, qty); ++i) stage::AddBoostPass(ctx, sid);
    } else if (type == Velmor::Enum::HEART_TREE_DECO_ITEM) {
        // Owned from now on: the tree's inventory offers it free.
        town::GrantTreeDeco(ctx, sid);
        return;
    } else if (type == Velmor::Enum::MINI_CHARACTER_GOLDEN_TICKET) {
        character::AddGoldenTickets(ctx, std::max(1, qty));  // pushed there
        return;
    } else if (type == Velmor::Enum::STAGE_BUFF_ITEM || type == Velmor::Enum::STAGE_GAME_ITEM) {
        const char* bag = type == Velmor::Enum::STAGE_BUFF_ITEM ? "buffItems" : "gameItems";
        stage::SetItemCount(ctx, bag, sid, stage::ItemCount(ctx, bag, sid) + qty);
    } else {
        const char* list = type == Velmor::Enum::BADGE_DECO_ITEM ? "badgeDecos" : "photoDecos";
        Json& owned = ctx.player[list];
        if (!owned.is_array()) owned = Json::array();
        if (std::find(owned.begin(), owned.end(), Json(sid)) == owned.end()) owned.push_back(sid);
    }
    changed.insert(type);
}

void PushChanged(HandlerContext& ctx, const std::set<int>& changed) {
    for (int type : changed) switch (type) {
            case Velmor::Enum::DECO_BELL_ITEM: {
                Velmor::Item::DecoBellInventorySyncPush push;
                push.set_decobellqty(stage::Int(ctx.player["purse"], "decoBell"));
                ctx.AddPush(push);
                break;
            }
            case Velmor::Enum::SILVER_BELL_ITEM: {
                Velmor::Item::SilverBellInventorySyncPush push;
                push.set_silverbellqty(stage::Int(ctx.player["purse"], "silverBell"));
                ctx.AddPush(push);
                break;
            }
            case Velmor::Enum::HP_TIME_PASS_ITEM: stage::PushHearts(ctx); break;
            case Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM: stage::PushBoostPasses(ctx); break;
            case Velmor::Enum::STAGE_BUFF_ITEM: stage::PushBuffItems(ctx); break;
            case Velmor::Enum::STAGE_GAME_ITEM: stage::PushGameItems(ctx); break;
            default: character::PushHolding(ctx, type);
        }
}

Json* FindMail(HandlerContext& ctx, int64_t id) {
    for (Json& m : Mails(ctx))
        if (m.is_object() && MailIdOf(m) == id) return &m;
    return nullptr;
}

Json& AdState(HandlerContext& ctx) {
    Json& ad = ctx.player["adMail"];
    const std::string today = social::DayKey(ctx.nowMillis);
    if (!ad.is_object() || ad.value("day", std::string()) != today) ad = Json{{"day", today}, {"watched", 0}};
    return ad;
}

// The offer open now: "<day>-<n>", n counting the offers claimed that day.
std::string AdOffer(HandlerContext& ctx) {
    Json& ad = AdState(ctx);
    int watched = ad.value("watched", 0);
    return watched < kAdOffersPerDay ? ad.value("day", std::string()) + "-" + std::to_string(watched + 1)
                                     : std::string();
}

// ---- handlers -------------------------------------------------------------------------------

void EnterMailBox(HandlerContext& ctx, const Velmor::Mail::EnterMailBoxReq&, Velmor::Mail::EnterMailBoxRes& res) {
    std::vector<std::string> senders;
    for (const Json& m : Mails(ctx)) {
        if (!m.is_object() || Expired(ctx, m)) continue;
        FillMail(ctx, m, *(m.value("box", std::string()) == "post" ? res.add_postmails() : res.add_giftmails()));
        std::string sender = m.value("sender", std::string());
        if (!sender.empty() && sender != ctx.userKey &&
            std::find(senders.begin(), senders.end(), sender) == senders.end())
            senders.push_back(sender);
    }
    for (const std::string& key : senders) {
        social::Friend f;
        if (social::FindFriend(ctx, key, f)) social::FillProfile(f, *res.add_profiles());
    }
    res.set_maxcount(kMaxCount);
    // The coupons' notices, ahead of the answer: the mailbox makes its coupon rows from them.
    local::AddScenarioPushes(ctx, "mailbox");
    // Everything in the box has now been seen.
    int64_t seen = ctx.player.value("mailSeenId", int64_t{0});
    const Json mails = Mails(ctx);
    for (const Json& m : mails)
        if (m.is_object()) seen = std::max(seen, MailIdOf(m));
    ctx.player["mailSeenId"] = seen;
    // The badges stop saying "new" at once.
    PushMailCount(ctx);
}

void ReceiveMail(HandlerContext& ctx, const Velmor::Mail::ReceiveMailReq& req, Velmor::Mail::ReceiveMailRes& res) {
    const int64_t id = req.mailid();
    const Json* found = id > 0 ? FindMail(ctx, id) : nullptr;
    if (!found) return ctx.Fail(Taken(ctx, id) ? err::ALREADY_RECV_MAIL : err::INVALID_MAIL_ID);
    const Json copy = *found;
    const Json* mail = &copy;
    if (Expired(ctx, *mail)) return ctx.Fail(err::EXPIRED_MAIL);
    const MailType type = TypeOf(*mail);
    if (IsCoupon(type)) return ctx.Fail(err::INVALID_RECV_MAIL_REQ);
    res.set_mailid(id);
    std::set<int> changed;
    // A friend's request for a heart is answered by taking it: the heart goes to the friend,
    // and the player gets nothing.
    if (type != Velmor::Enum::REQUEST_HP) {
        const int rewardType = RewardType(*mail);
        // The ticket opens as a draw through its own request.
        if (rewardType == Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM) return ctx.Fail(err::INVALID_RECV_MAIL_REQ);
        if (!Grantable(rewardType) || BadAttachment(ctx, *mail)) return ctx.Fail(err::INVALID_MAIL_ATTACHMENT);
        if (rewardType == Velmor::Enum::CHARACTER_ITEM) {
            if (!MailKind(ctx, *mail)) return ctx.Fail(err::INVALID_MAIL_ATTACHMENT);
            if (!CharactersFit(ctx, *mail)) return ctx.Fail(err::EXCEED_CHARACTER_INVENTORY);
        }
        if (rewardType == Velmor::Enum::HP_ITEM) {
            stage::RefillHearts(ctx);
            if (stage::Int(ctx.player["purse"], "hp") >= stage::HeartMax(ctx)) return ctx.Fail(err::EXCEED_HP);
        }
        FillReward(*mail, *res.mutable_reward());
        Grant(ctx, *mail, changed);
    }
    Remove(ctx, id);
    PushChanged(ctx, changed);
    PushMailCount(ctx);
}

// Takes what can be taken without asking: hearts (which the cap could waste), heart time passes
// (asked for, and refused while hearts are free), tickets (a draw), heart requests (a heart
// given away) and coupons stay for a receipt of their own.
void ReceiveAllMail(HandlerContext& ctx, const Velmor::Mail::ReceiveAllMailReq& req,
                    Velmor::Mail::ReceiveAllMailRes& res) {
    const char* box = req.mailboxtype() == Velmor::Enum::GIFT_BOX   ? "gift"
                      : req.mailboxtype() == Velmor::Enum::POST_BOX ? "post"
                                                                    : nullptr;
    if (!box) return ctx.Fail(err::INVALID_RECV_MAIL_REQ);
    std::vector<int64_t> taken;
    std::set<int> changed;
    const Json mails = Mails(ctx);
    for (const Json& m : mails) {
        if (!m.is_object() || m.value("box", std::string()) != box || Expired(ctx, m)) continue;
        const MailType type = TypeOf(m);
        const int rewardType = RewardType(m);
        if (type == Velmor::Enum::REQUEST_HP || IsCoupon(type) || rewardType == Velmor::Enum::HP_ITEM ||
            rewardType == Velmor::Enum::HP_TIME_PASS_ITEM || !Grantable(rewardType) || BadAttachment(ctx, m))
            continue;
        if (rewardType == Velmor::Enum::CHARACTER_ITEM && (!MailKind(ctx, m) || !CharactersFit(ctx, m))) continue;
        Grant(ctx, m, changed);
        taken.push_back(MailIdOf(m));
    }
    for (int64_t id : taken) {
        Remove(ctx, id);
        res.add_mailids(id);
    }
    PushChanged(ctx, changed);
    PushMailCount(ctx);
}

void AdMailBoxReward(HandlerContext& ctx, const Velmor::System::AdMailBoxRewardReq& req,
                     Velmor::System::AdMailBoxRewardRes& res) {
    const std::string open = AdOffer(ctx);
    // A claimed offer, another day's, or none left today.
    if (open.empty() || req.adid() != open) return ctx.Fail(err::ALREADY_REWARDED);
    Json& ad = AdState(ctx);
    ad["watched"] = ad.value("watched", 0) + 1;
    Json& purse = ctx.player["purse"];
    purse["gem"] = stage::Int(purse, "gem") + kAdRewardGems;
    stage::PushGems(ctx);
    auto* reward = res.add_rewards();
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(Velmor::Enum::GEM_ITEM);
    reward->set_itemsid(1);
    reward->set_itemqty(kAdRewardGems);
    res.set_nextadid(AdOffer(ctx));
}

// A ticket mail opens as one draw of its ticket's kind (the ticket ids are the draw types):
// the drawn friend joins, the mail goes. The draws share the gacha's generator.
constexpr uint64_t kTicketSeed = 0x5EED5EED;
void ReceiveTicketMail(HandlerContext& ctx, const Velmor::Mail::ReceiveCharacterGachaTicketMailReq& req,
                       Velmor::Mail::ReceiveCharacterGachaTicketMailRes& res) {
    const int64_t id = req.mailid();
    const Json* found = id > 0 ? FindMail(ctx, id) : nullptr;
    if (!found) return ctx.Fail(Taken(ctx, id) ? err::ALREADY_RECV_MAIL : err::INVALID_MAIL_ID);
    const Json mail = *found;
    if (Expired(ctx, mail)) return ctx.Fail(err::EXPIRED_MAIL);
    if (RewardType(mail) != Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM) return ctx.Fail(err::INVALID_RECV_MAIL_REQ);
    const int ticket = stage::Int(mail["reward"], "sid");
    if (!Velmor::Enum::CharacterGachaTicketItemSId_IsValid(ticket) ||
        ticket == Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM_SID_UNUSED)
        return ctx.Fail(err::INVALID_MAIL_ATTACHMENT);
    if (static_cast<int>(character::List(ctx).size()) + 1 > character::MaxInventory(ctx))
        return ctx.Fail(err::EXCEED_CHARACTER_INVENTORY);
    const gacha::Model model = gacha::ModelOf(ctx, ticket);
    character::Prepare(ctx);
    Json& state = ctx.player["gacha"];
    if (!state.is_object()) state = Json::object();
    gacha::Random random{state.contains("rng") ? state["rng"].get<uint64_t>()
                                               : static_cast<uint64_t>(ctx.player.value("gachaSeed", kTicketSeed))};
    const std::vector<int> kinds = gacha::Draw(model, random);
    if (kinds.empty()) return ctx.Fail(err::INVALID_MAIL_ATTACHMENT);
    state["rng"] = random.state;
    Velmor::Character::CharacterIncreasePush increase;
    const int kind = kinds.front();
    const bool fresh = !std::ranges::count(character::Collected(ctx), kind);
    const Json& c = character::Grant(ctx, *character::Tables(ctx).Find(kind), 1);
    character::Fill(c, 0, res.add_wincharacters());
    character::Fill(c, 0, increase.add_characters());
    res.set_isnewcollection(fresh);
    res.set_charactergachaticketitemsid(static_cast<Velmor::Enum::CharacterGachaTicketItemSId>(ticket));
    res.set_charactergachatype(static_cast<Velmor::Enum::CharacterGachaType>(ticket));
    Remove(ctx, id);
    ctx.AddPush(increase);
    PushMailCount(ctx);
}

const bool registered = Handlers::Add(&EnterMailBox) && Handlers::Add(&ReceiveMail) && Handlers::Add(&ReceiveAllMail) &&
                        Handlers::Add(&AdMailBoxReward) && Handlers::Add(&ReceiveTicketMail);

}  // namespace

void Send(HandlerContext& ctx, const std::string& titleKey, int itemType, int itemSId, int qty) {
    Mails(ctx);  // the stored rows completed first, so that the new id is past theirs
    const int64_t id = ctx.player.value("nextMailId", int64_t{1});
    ctx.player["nextMailId"] = id + 1;
    ctx.player["mails"].push_back({{"mailId", id},
                                   {"type", "COMMON_GIFT"},
                                   {"box", "gift"},
                                   {"titleKey", titleKey},
                                   {"expireMillis", ctx.nowMillis + kDefaultLifeMillis},
                                   {"reward", {{"type", itemType}, {"sid", itemSId}, {"qty", qty}}}});
}

void PushMailCount(HandlerContext& ctx) {
    Velmor::Mail::MailCountSyncPush push;
    int count = 0;
    bool unseen = false;
    const int64_t seen = ctx.player.value("mailSeenId", int64_t{0});
    for (const Json& m : Mails(ctx))
        if (m.is_object() && !Expired(ctx, m)) {
            ++count;
            unseen = unseen || MailIdOf(m) > seen;
        }
    push.set_totalmailcnt(count);
    push.set_isnew(unseen);
    ctx.AddPush(push);
}

void PushAdOffer(HandlerContext& ctx) {
    const std::string open = AdOffer(ctx);
    if (open.empty()) return;
    Velmor::System::AdMailBoxNotiPush push;
    push.set_adid(open);
    ctx.AddPush(push);
}

}  // namespace local::mail
