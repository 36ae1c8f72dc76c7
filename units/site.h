#pragma once
#include <string>

namespace units {

// A page of the maker's web site: the host is fixed at build time (units/CMakeLists.txt),
// only the paths vary by program.
std::string SitePage(const char* path);

}  // namespace units
