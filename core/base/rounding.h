#pragma once
#include <cmath>
#include <cstdint>

namespace core {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline std::int64_t Round(double x) {
    double r = std::floor(x);
    double diff = x - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return static_cast<std::int64_t>(r);
}

// Drops the fraction toward zero.
inline std::int64_t Trunc(double x) { return static_cast<std::int64_t>(x); }

}  // namespace core
