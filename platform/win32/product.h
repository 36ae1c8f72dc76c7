#pragma once
#include "base/profile.h"

// The profile of the program being run, set once by the program body before anything else.
const core::ProductProfile& Product();
void SetProduct(const core::ProductProfile& profile);
