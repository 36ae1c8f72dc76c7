/*
 * Builds an https URL from the build-time SITE_HOST and a page path.
 */
#include "site.h"

namespace units {

std::string SitePage(const char* path) { return std::string("https://") + SITE_HOST + path; }

}  // namespace units
