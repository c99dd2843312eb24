#pragma once
// Maps and sets that enumerate in insertion order, as the game's lists of owned
// characters, quest groups and event icons must. Adding a key that is present is an
// error (Add throws), unlike Set, which replaces the value in its place.

#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

class DuplicateKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
class MissingKeyError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap& other) { *this = other; }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this == &other) return *this;
        Clear();
        for (auto& [k, v] : other) Set(k, v);
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    size_t Size() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    bool Contains(const K& key) const { return _index.contains(key); }

    V* Find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    // The value, or throws MissingKeyError.
    V& At(const K& key) {
        if (V* v = Find(key)) return *v;
        throw MissingKeyError("key not in map");
    }
    const V& At(const K& key) const {
        if (const V* v = Find(key)) return *v;
        throw MissingKeyError("key not in map");
    }
    // The value, or `fallback` when absent.
    V GetOr(const K& key, V fallback) const {
        const V* v = Find(key);
        return v ? *v : std::move(fallback);
    }

    // Appends a new key; throws DuplicateKeyError when the key is present.
    V& Add(const K& key, V value) {
        if (Contains(key)) throw DuplicateKeyError("key already in map");
        return Append(key, std::move(value));
    }
    // Appends when absent and reports whether it did.
    bool TryAdd(const K& key, V value) {
        if (Contains(key)) return false;
        Append(key, std::move(value));
        return true;
    }
    // Replaces in place, or appends.
    V& Set(const K& key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return *v;
        }
        return Append(key, std::move(value));
    }
    // The value, appended default-made when absent.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        return Append(key, V{});
    }
    bool Erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        _items.erase(it->second);
        _index.erase(it);
        return true;
    }
    void Clear() {
        _items.clear();
        _index.clear();
    }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

private:
    V& Append(const K& key, V value) {
        _items.emplace_back(key, std::move(value));
        auto last = std::prev(_items.end());
        _index.emplace(key, last);
        return last->second;
    }

    std::list<value_type> _items;
    std::unordered_map<K, iterator, Hash> _index;
};

template <class K, class Hash = std::hash<K>>
class OrderedSet {
public:
    using const_iterator = typename std::list<K>::const_iterator;

    size_t Size() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    bool Contains(const K& key) const { return _index.contains(key); }
    // Appends when absent; false when the key was present.
    bool Insert(const K& key) {
        if (Contains(key)) return false;
        _items.push_back(key);
        _index.emplace(key, std::prev(_items.end()));
        return true;
    }
    bool Erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        _items.erase(it->second);
        _index.erase(it);
        return true;
    }
    void Clear() {
        _items.clear();
        _index.clear();
    }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

private:
    std::list<K> _items;
    std::unordered_map<K, typename std::list<K>::iterator, Hash> _index;
};

}  // namespace engine
