#pragma once
// The character timers that outlive every screen: the mini character's active skill and
// the golden-ticket buff, kept as end instants on one clock, the engine's real time that
// advances with the frames (Now), so that whoever reads them later (the collection screen,
// the stage-start popup, the panel beside the board) sees the time left now, not the time
// left when the push arrived, and every countdown that ticks by frames agrees with them. The
// push handlers write them; nothing else does, the ticket price aside.

#include <cstdint>
#include <functional>

#include "game/core/date_time.h"

struct CharacterManageTimers {
    // Milliseconds left of the mini character's active skill: setting v ends it v ms from
    // now; reading gives the end minus now, never below 0.
    static double remainTimeActivateSkill();
    static void remainTimeActivateSkill(double millis);
    // Full length of the running active skill in milliseconds (the push's original value);
    // 0 until the first push.
    static inline double totalTimeActiveSkill = 0;
    // Milliseconds left of the golden-ticket buff; the same rule.
    static double remainTimeGoldTicket();
    static void remainTimeGoldTicket(double millis);

    // Gem price of the golden ticket: 5 until a mini-shop answer sets it. Setting it tells
    // `onTicketBuffCostChanged` (the open collection screen writes its price label).
    static int ticketBuffCost() { return _ticketBuffCost; }
    static void ticketBuffCost(int gems);
    static inline std::function<void(int)> onTicketBuffCostChanged;

    // The end instants themselves; kDateTimeMin when none ran.
    static inline DateTime _dateTimeActivateSkill = kDateTimeMin;
    static inline DateTime _dateTimeGoldenTicket = kDateTimeMin;

    // Both timers stopped and the price back to its start (a new login, a test).
    static void Reset();
    // The timers' clock: real time since start as an instant, advancing with the frames.
    static DateTime Now();

private:
    static constexpr int kStartTicketBuffCost = 5;
    static inline int _ticketBuffCost = kStartTicketBuffCost;
};
