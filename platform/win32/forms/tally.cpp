/*
 * A process-wide running total of held GDI objects, changed by the deltas passed to HoldGdi.
 */
#include "forms/tally.h"

namespace forms {

namespace {
long g_gdi = 0;
}

void HoldGdi(int delta) { g_gdi += delta; }
long HeldGdiObjects() { return g_gdi; }

}  // namespace forms
