#pragma once

namespace forms {

// Long-lived GDI objects the program holds (bitmaps, memory DCs, fonts, icons). The
// window system under test answers no such count, so the layer keeps its own; the soak
// tests compare it before and after creatures come and go.
void HoldGdi(int delta);
long HeldGdiObjects();

}  // namespace forms
