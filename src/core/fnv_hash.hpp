// 64-bit FNV-1a: a journal names the lapo.dat it follows, and a race the
// bytes of the start list it merged, by it. Fed in pieces as they are read.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t fnv_basis = 14695981039346656037ull;

inline uint64_t fnv_add(uint64_t hash, const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}
