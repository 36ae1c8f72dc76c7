#pragma once
#include <string>

// The maker's web site; the host is fixed at build time (SITE_HOST), only paths vary.
#ifndef SITE_HOST
#define SITE_HOST "zorvane-quellum.example"
#endif

inline std::string SitePage(const char* path) { return std::string("https://") + SITE_HOST + path; }

// Opens a page in the default browser, maximized; the shell's answer is not examined.
void OpenSitePage(const char* path);
