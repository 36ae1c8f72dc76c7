#pragma once
// platform/win32: the creatures on Windows (the sprite window clFly, the creature
// platform, the prepared frames, the edge to scaled screens) over the form layer in
// forms/. Includes core/, units/, forms/ and Win32; nothing of app/.
#include <memory>
#include <string>

#include "clFly.h"
#include "commands.h"
#include "sprite.h"

// The creatures as the form layer holds them: each a TFlyForm whose sprite window is one
// of the application's components, with the program's prepared frames and the screen.
// The creatures work in 96-dpi pixels; the screen's dpi scales their work area in and
// their places and frames out.
class FormCreatures final : public units::CreaturePlatform, public units::CreatureRoster, public ScreenPlaces {
public:
    // units::CreaturePlatform
    units::SpriteWindow& NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) override;
    const units::Picture& PictureNamed(const std::string& name) override;
    units::Point StartPoint() override;
    core::WorkAreaSize WorkArea() override;

    // units::CreatureRoster: the application's components, sprite windows among them.
    int Count() const override;
    units::SpriteWindow* CreatureWindowAt(int index) override;

    // A place of the creatures' 96-dpi pixels on the screen, at the dpi last read (at a
    // start point or a work area, each tick): the sprite windows place themselves by it.
    units::Point OnScreen(units::Point at) const override;

private:
    int dpi_ = 96;  // the primary monitor's, where the creatures fly
};

// The program's one.
FormCreatures& Creatures();

// Makes one creature of the program, shown at the centre with its first frame, on top
// or among the other windows; answers its sprite window, or null when Close all took it
// while its first show ran.
units::SpriteWindow* AddFly(bool onTop);
