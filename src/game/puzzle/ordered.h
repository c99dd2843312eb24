#pragma once
// Insertion-ordered set and map for the board's working sets: walking them visits
// entries in the order they were added, never in address or hash order.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game::puzzle {

template <class T>
class OrderedSet {
public:
    // True when the value was not yet present.
    bool Add(const T& value) {
        if (Contains(value)) return false;
        _items.push_back(value);
        return true;
    }
    bool Remove(const T& value) {
        auto it = std::find(_items.begin(), _items.end(), value);
        if (it == _items.end()) return false;
        _items.erase(it);
        return true;
    }
    bool Contains(const T& value) const { return std::find(_items.begin(), _items.end(), value) != _items.end(); }
    void Clear() { _items.clear(); }
    size_t Count() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    // A copy to walk while the set changes.
    std::vector<T> Snapshot() const { return _items; }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    std::vector<T> _items;
};

template <class K, class V>
class OrderedMap {
public:
    // Adds a new key; a duplicate key is an error.
    void Add(const K& key, V value) {
        if (Contains(key)) throw std::invalid_argument("duplicate key");
        _items.emplace_back(key, std::move(value));
    }
    V& Set(const K& key, V value) {
        if (V* v = Find(key)) return *v = std::move(value);
        _items.emplace_back(key, std::move(value));
        return _items.back().second;
    }
    V* Find(const K& key) {
        for (auto& [k, v] : _items)
            if (k == key) return &v;
        return nullptr;
    }
    const V* Find(const K& key) const {
        for (auto& [k, v] : _items)
            if (k == key) return &v;
        return nullptr;
    }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    bool Remove(const K& key) {
        auto it = std::find_if(_items.begin(), _items.end(), [&](auto& e) { return e.first == key; });
        if (it == _items.end()) return false;
        _items.erase(it);
        return true;
    }
    void Clear() { _items.clear(); }
    size_t Count() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    std::vector<std::pair<K, V>>& Items() { return _items; }

private:
    std::vector<std::pair<K, V>> _items;
};

}  // namespace game::puzzle

namespace game::puzzle {

// A stable sort for the board's short lists (at most a board's cells): equal entries keep
// their order, so the seeded draws that follow do not depend on the library's sort.
template <class It, class Less>
void StableSort(It first, It last, Less less) {
    for (It i = first; i != last; ++i)
        for (It j = i; j != first && less(*j, *std::prev(j)); --j) std::iter_swap(j, std::prev(j));
}

}  // namespace game::puzzle
