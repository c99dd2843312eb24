#pragma once
// A stable sort by key: equal keys keep their order (ids may repeat; no order shown to the
// player may depend on the sort's whims). Unlike the library's stable sort it asks for no buffer.

#include <algorithm>
#include <numeric>
#include <vector>

template <class T, class Less>
void StableSortBy(std::vector<T>& items, Less less) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (less(items[a], items[b])) return true;
        if (less(items[b], items[a])) return false;
        return a < b;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (size_t i : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}
