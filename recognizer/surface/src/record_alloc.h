// Allocation of the separate blocks a result record is made of. They are C blocks (calloc/free) because
// the records cross the library's surface as plain structures.
#pragma once

#include <cstdlib>
#include <new>

namespace recognizer {

// A zeroed array of n elements, or null for n = 0.
template <class T>
T* allocBlock(std::size_t n) {
    if (n == 0) return nullptr;
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
}

}  // namespace recognizer
