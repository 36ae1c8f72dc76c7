/*
 * Keeps the set profile by address only, so it must outlive every Product call.
 */
#include "product.h"

namespace {
const core::ProductProfile* g_product = nullptr;
}

const core::ProductProfile& Product() { return *g_product; }
void SetProduct(const core::ProductProfile& profile) { g_product = &profile; }
