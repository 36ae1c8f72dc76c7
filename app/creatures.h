#pragma once
#include <memory>
#include <string>

#include "commands.h"
#include "sprite.h"

// The creatures as the form layer holds them: each a TFlyForm whose sprite window is one
// of the application's components, with the program's prepared frames and the screen.
class FormCreatures final : public units::CreaturePlatform, public units::CreatureRoster {
public:
    // units::CreaturePlatform
    units::SpriteWindow& NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) override;
    const units::Picture& PictureNamed(const std::string& name) override;
    units::Point StartPoint() override;
    core::WorkAreaSize WorkArea() override;

    // units::CreatureRoster: the application's components, sprite windows among them.
    int Count() const override;
    units::SpriteWindow* CreatureWindowAt(int index) override;
};

// The program's one.
FormCreatures& Creatures();

// Makes one creature of the program, shown at the centre with its first frame, on top
// or among the other windows; answers its sprite window.
units::SpriteWindow& AddFly(bool onTop);
