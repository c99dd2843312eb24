#pragma once
// Checked indexing: parallel lists from outside (pushes, tables) may be short, and a read
// past the end must fail loudly rather than read stale or default data.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace engine {

class IndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// container[index], or throws IndexError naming the index and the size. Works on any
// container with size() and operator[] (vectors, strings, the protocol's repeated fields).
template <class C>
decltype(auto) At(C& container, long long index) {
    long long size = static_cast<long long>(container.size());
    if (index < 0 || index >= size)
        throw IndexError("index " + std::to_string(index) + " out of range (size " + std::to_string(size) + ")");
    return container[static_cast<decltype(container.size())>(index)];
}

// Throws IndexError unless both lists have the same length.
template <class A, class B>
void RequireSameLength(const A& a, const B& b, const char* what) {
    if (static_cast<size_t>(a.size()) != static_cast<size_t>(b.size()))
        throw IndexError(std::string(what) + ": lists of " + std::to_string(a.size()) + " and " +
                         std::to_string(b.size()) + " entries");
}

}  // namespace engine
