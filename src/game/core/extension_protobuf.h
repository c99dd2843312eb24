#pragma once
// Helpers on protocol records: search and removal in repeated fields, countdown routines
// to an event's end on the game clock, the expiry of event icons.

#include <functional>

#include "engine/core/routine.h"
#include "game/core/date_time.h"

namespace Velmor::Struct {
class Article;
class EventIcon;
class Period;
}  // namespace Velmor::Struct
namespace google::protobuf {
template <class T>
class RepeatedPtrField;
}

class ExtensionProtoBuf {
public:
    template <class T, class F>
    static const T* Find(const google::protobuf::RepeatedPtrField<T>& list, F func) {
        for (const T& item : list)
            if (func(item)) return &item;
        return nullptr;
    }
    static void Remove(google::protobuf::RepeatedPtrField<Velmor::Struct::Article>& targetList, int articleId);
    static void RemoveAll(google::protobuf::RepeatedPtrField<Velmor::Struct::Article>& targetList,
                          const google::protobuf::RepeatedPtrField<Velmor::Struct::Article>& removeList);
    static bool IsExpired(const Velmor::Struct::EventIcon& period);
    static bool IsUnkownItem(int itemType) { return itemType == 0; }

    using OnUpdate = std::function<void(TimeSpan)>;
    using OnFinish = std::function<void()>;
    // Countdown routines (not started): report the remaining time every `updateSecond`,
    // then call onFinish once the game clock reaches the end.
    static engine::Routine UpdateTime(const Velmor::Struct::Period& period, float updateSecond, OnUpdate onUpdate,
                                      OnFinish onFinish);
    static engine::Routine UpdateTime(const Velmor::Struct::EventIcon& period, float updateSecond, OnUpdate onUpdate,
                                      OnFinish onFinish);
    static engine::Routine UpdateTime(double remainMillis, float updateSecond, OnUpdate onUpdate, OnFinish onFinish);

private:
    static engine::Routine CountTo(int64_t endEpochMillis, double remainMillis, bool fromNow, float updateSecond,
                                   OnUpdate onUpdate, OnFinish onFinish);
};
