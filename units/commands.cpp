/*
 * Runs two tray actions over the roster's creature windows, visiting indexes from last to first
 * and skipping entries that are not creature windows.
 */
#include "commands.h"

namespace units {

void CloseAll(CreatureRoster& roster) {
    for (int i = roster.Count() - 1; i >= 0; --i) {
        if (i >= roster.Count()) continue;  // freeing one window freed others with it
        if (SpriteWindow* window = roster.CreatureWindowAt(i)) window->Free();
    }
}

void ApplyOnTop(CreatureRoster& roster, bool onTop) {
    // Going down keeps the same order as CloseAll; null entries, such as the control window, are
    // left alone.
    for (int i = roster.Count() - 1; i >= 0; --i)
        if (SpriteWindow* window = roster.CreatureWindowAt(i)) window->SetOnTop(onTop);
}

}  // namespace units
