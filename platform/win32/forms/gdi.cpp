/*
 * Keeps the process-wide count of held GDI objects and implements MemoryDC, which counts itself in
 * when it is created and out when it is deleted.
 */
#include "forms/gdi.h"

#include "forms/component.h"
#include "forms/dialogs.h"

namespace forms {

namespace {
long g_held = 0;
}

long HeldGdiObjects() { return g_held; }

void detail::CountHeld(int delta) { g_held += delta; }

MemoryDC::MemoryDC(HDC dc) : dc_(CreateCompatibleDC(dc)) {
    if (!dc_) throw Exception("EOutOfResources", "Out of system resources: " + SysErrorMessage(GetLastError()));
    detail::CountHeld(1);
}

MemoryDC::~MemoryDC() {
    if (original_) SelectObject(dc_, original_);
    DeleteDC(dc_);
    detail::CountHeld(-1);
}

void MemoryDC::Select(HGDIOBJ object) {
    HGDIOBJ previous = SelectObject(dc_, object);
    // Only the object replaced by the first selection is kept, so the destructor restores the DC's
    // original object.
    if (!original_) original_ = previous;
}

}  // namespace forms
