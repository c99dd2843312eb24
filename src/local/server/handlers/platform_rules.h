#pragma once
// The platform side's state of a player: the advert gift box, the town photo sharing
// reward and the messenger sticker stamp. EnterWorld sends their pushes.
//
// Player fields:
//   "adGiftBox"        { "step": gifts taken today, "day": day number of "step",
//                        "nextMillis": when the next gift may be taken (UTC ms) }
//   "adStatus"         { "<place>": { "<status>": count } } of the reported advert events
//   "townPhotoShared"  the sharing reward was granted
//   "stickerStampDone" the sticker stamp's package was handed out

#include "local/server/handler.h"

namespace local::platform {

// Wait between two gifts of the advert gift box, and the gifts a day. The box's "step" is the
// number of the next gift, and the popup reads a step of 8 or more as "all of today's gifts
// taken": so seven gifts a day, or the eighth would be announced as none left.
constexpr int64_t kAdGiftBoxWaitMillis = 10LL * 60 * 1000;
constexpr int kAdGiftBoxStepsPerDay = 7;

// AdGiftBoxNotiPush, TownPhotoSharingRewardStatusPush and, during the sticker stamp
// event of the scenario, OvvoStickerLoginStampEvent_NotiPush.
void PushPlatformState(HandlerContext& ctx);

}  // namespace local::platform
