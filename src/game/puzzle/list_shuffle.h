#pragma once
// The engine-random list shuffle of the board's presentation draws: for count from n down
// to 1, a random element among the first count moves to the end.

#include <vector>

#include "engine/core/random.h"

namespace game::puzzle {

template <class T>
void RandomSort(std::vector<T>& list) {
    for (int count = static_cast<int>(list.size()); count >= 1; --count) {
        const int i = engine::Random::Range(0, count);
        T item = list[i];
        list.erase(list.begin() + i);
        list.push_back(item);
    }
}

}  // namespace game::puzzle
