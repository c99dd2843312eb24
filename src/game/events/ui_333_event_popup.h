#pragma once
// The triple-victories event popup ("UI_333EventPopup"): the event's rules, its period, the
// rewards earned of the most it gives and the highest stage that counts. The lobby's event
// button opens it from the event's enter reply.

#include <cstdint>

#include "game/ui/ui_base.h"

class UI333EventPopup : public UIBase {
public:
    // TODO(game/events): the countdown of the event's end.
    void SetPeriodInfo(int64_t remainMills) { (void)remainMills; }
    // TODO(game/events): the rewards earned and the most the event gives.
    void SetRewardInfo(int curRewardCnt, int maxRewardCnt) { (void)curRewardCnt, (void)maxRewardCnt; }
    // TODO(game/events): the highest stage named in the rules.
    void SetMaxStageNo(int maxStageNo) { (void)maxStageNo; }
};
