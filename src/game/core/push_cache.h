#pragma once
// The latest push of each type, kept for the feature that reads it later. Entries are
// shared: a reader keeps using a message after it is removed, and changes made in place
// (the quest and world merges) are seen by every holder. The network glue owns the
// filling; the player state reads and merges.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <google/protobuf/message.h>

class PushCache {
public:
    template <class T>
    static std::shared_ptr<T> Get() {
        auto it = cachedMessage.find(T::descriptor()->full_name());
        return it == cachedMessage.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    static void Set(std::shared_ptr<T> message) {
        cachedMessage[T::descriptor()->full_name()] = std::move(message);
    }
    template <class T>
    static void Set(const T& message) {
        Set(std::make_shared<T>(message));
    }
    template <class T>
    static void Remove() {
        cachedMessage.erase(T::descriptor()->full_name());
    }
    // By the message's full name, for tables of push types (the lobby's post-login rows).
    static bool Has(std::string_view fullName) { return cachedMessage.contains(std::string(fullName)); }
    static void Remove(std::string_view fullName) { cachedMessage.erase(std::string(fullName)); }
    static void Clear() { cachedMessage.clear(); }
    static size_t Count() { return cachedMessage.size(); }

private:
    static inline std::map<std::string, std::shared_ptr<google::protobuf::Message>> cachedMessage;
};

// A holder of one push of a type, for a feature that keeps its own (the cache above does not
// use it): filled by DoCache, emptied by DoClear or PopPush.
template <class T>
class PushCacher {
public:
    void DoCache(std::shared_ptr<T> push) { _push = std::move(push); }
    void DoCache(const T& push) { _push = std::make_shared<T>(push); }
    void DoClear() { _push.reset(); }
    bool HasPush() const { return _push != nullptr; }
    std::shared_ptr<T> GetPush() const { return _push; }
    std::shared_ptr<T> PopPush() { return std::exchange(_push, nullptr); }

private:
    std::shared_ptr<T> _push;
};
