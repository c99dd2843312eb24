/*
 * Removes articles from repeated fields by id and counts down to an end time. The UpdateTime
 * overloads only choose the arguments of CountTo, which holds the one loop and does all the
 * waiting.
 */
#include "game/core/extension_protobuf.h"

#include "common/Struct.pb.h"
#include "engine/core/time.h"
#include "game/core/time_manager.h"

namespace {
// The shift puts epoch times on the same clock as TimeManager::KrNow, so the two can be compared
// directly.
DateTime EndOnGameClock(int64_t endEpochMillis) { return DateTimeFromEpochMillis(endEpochMillis) + kKoreaOffset; }
}  // namespace

void ExtensionProtoBuf::Remove(google::protobuf::RepeatedPtrField<Velmor::Struct::Article>& targetList, int articleId) {
    for (int i = 0; i < targetList.size(); ++i)
        if (targetList.Get(i).articleid() == articleId) {
            // Only the first match goes; the rest keep their order.
            targetList.DeleteSubrange(i, 1);
            return;
        }
}

void ExtensionProtoBuf::RemoveAll(google::protobuf::RepeatedPtrField<Velmor::Struct::Article>& targetList,
                                  const google::protobuf::RepeatedPtrField<Velmor::Struct::Article>& removeList) {
    // Ids are gathered first because Remove would otherwise change the list being walked. Each
    // listed id takes out one article: 5 removed from 5, 5, 7 leaves 5, 7.
    std::vector<int> ids;
    for (const auto& article : removeList) ids.push_back(article.articleid());  // the lists may be one
    for (int id : ids) Remove(targetList, id);
}

bool ExtensionProtoBuf::IsExpired(const Velmor::Struct::EventIcon& period) {
    return TimeManager::KrNow() >= EndOnGameClock(period.endepochmills());
}

engine::Routine ExtensionProtoBuf::CountTo(int64_t endEpochMillis, double remainMillis, bool fromNow,
                                           float updateSecond, OnUpdate onUpdate, OnFinish onFinish) {
    DateTime end =
        fromNow ? TimeManager::KrNow() + TimeSpan(static_cast<int64_t>(remainMillis)) : EndOnGameClock(endEpochMillis);
    while (true) {
        // One reading serves both the test and the report, so onUpdate gets only spans above zero.
        // An end already past calls onFinish alone.
        DateTime now = TimeManager::KrNow();
        if (now >= end) {
            if (onFinish) onFinish();
            co_return;
        }
        if (onUpdate) onUpdate(end - now);
        // The finish can come up to about one step late: 2.5 seconds left with a step of 1 ends
        // after about 3.
        co_await engine::Seconds(updateSecond);
    }
}

// The end time is copied out during this call, so the record need not outlive the routine.
engine::Routine ExtensionProtoBuf::UpdateTime(const Velmor::Struct::Period& period, float updateSecond,
                                              OnUpdate onUpdate, OnFinish onFinish) {
    return CountTo(period.endepochmills(), 0, false, updateSecond, std::move(onUpdate), std::move(onFinish));
}

engine::Routine ExtensionProtoBuf::UpdateTime(const Velmor::Struct::EventIcon& period, float updateSecond,
                                              OnUpdate onUpdate, OnFinish onFinish) {
    return CountTo(period.endepochmills(), 0, false, updateSecond, std::move(onUpdate), std::move(onFinish));
}

engine::Routine ExtensionProtoBuf::UpdateTime(double remainMillis, float updateSecond, OnUpdate onUpdate,
                                              OnFinish onFinish) {
    return CountTo(0, remainMillis, true, updateSecond, std::move(onUpdate), std::move(onFinish));
}
