#pragma once
// The player's mailbox on the server: two boxes of mails, each with one reward and an expiry.
// A mail leaves the box when it is taken, and its id is remembered, so that a second receipt
// of it is refused and nothing is granted twice.
//
// Player fields:
//   "mails"       [ { "mailId", "box": "gift" | "post", "type": MailType name or number,
//                     "titleKey", "params", "sender": user key,
//                     "reward": { "type": ItemType number, "sid", "qty" },
//                     "expireMillis" (UTC ms) or, in a scenario, "remainMillis" } ]
//                 A mail without an id gets the next one, one without an expiry two weeks, and
//                 one without a box the post box for friends' mails, the gift box otherwise.
//   "mailsTaken"  ids of the mails taken
//   "nextMailId"  the id the next new mail gets
//   "mailSeenId"  the highest id the player has seen in the box; a higher one is new
//   "adMail"      { "day": day key, "watched": offers claimed that day }

#include <cstdint>
#include <string>

#include "local/server/handler.h"

namespace local::mail {

// A mail lasts this long when its row names no expiry.
constexpr int64_t kDefaultLifeMillis = 14LL * 24 * 3600 * 1000;
// The capacity the boxes show beside their counts.
constexpr int kMaxCount = 100;
// Advert offers of the mailbox a game day, and what each gives.
constexpr int kAdOffersPerDay = 3;
constexpr int kAdRewardGems = 2;

// Puts one mail with one reward into the gift box, with the next id and the default life. The
// count the lobby shows is the caller's to push (PushMailCount), once it has sent all it sends.
void Send(HandlerContext& ctx, const std::string& titleKey, int itemType, int itemSId, int qty);

// The count of both boxes (expired mails left out), for the lobby's and the town's badges.
void PushMailCount(HandlerContext& ctx);
// The mailbox's advert offer, while one is left today.
void PushAdOffer(HandlerContext& ctx);

}  // namespace local::mail
