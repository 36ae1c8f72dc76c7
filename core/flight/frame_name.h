#pragma once
#include <charconv>
#include <string>

namespace core {
namespace detail {

// Builds "<prefix><a>_<b>" in place: the name fits the string's small buffer, so a
// tick writes it without touching the heap.
inline void SetFrameName(std::string& name, const char* prefix, int a, int b) {
    char buf[32];
    char* p = buf;
    while (*prefix) *p++ = *prefix++;
    p = std::to_chars(p, buf + 16, a).ptr;
    *p++ = '_';
    p = std::to_chars(p, buf + 31, b).ptr;
    name.assign(buf, static_cast<std::size_t>(p - buf));
}

}  // namespace detail
}  // namespace core
