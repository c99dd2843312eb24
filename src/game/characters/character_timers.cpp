/*
 * Stores an end instant when a remaining time is set and subtracts the clock from it when read, so
 * a stored timer needs no ticking.
 */
#include "game/characters/character_timers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

DateTime CharacterManageTimers::Now() {
    return DateTime(TimeSpan(static_cast<int64_t>(std::llround(engine::Time::Realtime() * 1000.0))));
}

namespace {
double Left(DateTime end) {
    // kDateTimeMin marks a stopped timer and reads as 0.
    if (end == kDateTimeMin) return 0;
    return std::max<double>(0, static_cast<double>((end - CharacterManageTimers::Now()).count()));
}

DateTime EndIn(double millis) {
    // Zero or less stops the timer instead of storing an end already reached.
    if (!(millis > 0)) return kDateTimeMin;  // also NaN
    return CharacterManageTimers::Now() + TimeSpan(static_cast<int64_t>(std::llround(millis)));
}
}  // namespace

double CharacterManageTimers::remainTimeActivateSkill() { return Left(_dateTimeActivateSkill); }
void CharacterManageTimers::remainTimeActivateSkill(double millis) { _dateTimeActivateSkill = EndIn(millis); }
double CharacterManageTimers::remainTimeGoldTicket() { return Left(_dateTimeGoldenTicket); }
void CharacterManageTimers::remainTimeGoldTicket(double millis) { _dateTimeGoldenTicket = EndIn(millis); }

void CharacterManageTimers::ticketBuffCost(int gems) {
    _ticketBuffCost = gems;
    // Told even when the price did not change; Reset writes the field directly and tells no one.
    if (onTicketBuffCostChanged) onTicketBuffCostChanged(gems);
}

void CharacterManageTimers::Reset() {
    _dateTimeActivateSkill = _dateTimeGoldenTicket = kDateTimeMin;
    totalTimeActiveSkill = 0;
    _ticketBuffCost = kStartTicketBuffCost;
}
