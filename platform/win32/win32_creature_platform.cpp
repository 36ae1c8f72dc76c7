/*
 * Puts the creature platform on the form layer: each new creature becomes a TFlyForm, frames come
 * from the prepared store, and the roster is the application's component list. StartPoint and
 * WorkArea read the primary monitor's dpi into dpi_, and PictureNamed and OnScreen use that stored
 * value, so a scale change reaches them only after one of those two has run again.
 */
#include "win32_creature_platform.h"

#include "base/random.h"
#include "creature.h"
#include "forms/application.h"
#include "product.h"
#include "screen_dpi.h"
#include "win32_frame_store.h"

using forms::Application;

units::SpriteWindow& FormCreatures::NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) {
    return *new TFlyForm(std::move(creature), Product().mouseMovePauses, *this);
}

const units::Picture& FormCreatures::PictureNamed(const std::string& name) { return PreparedFrameForDpi(name, dpi_); }

units::Point FormCreatures::StartPoint() {
    dpi_ = PrimaryMonitorDpi();
    POINT centre = ScreenCentreForDpi(dpi_);
    return {centre.x, centre.y};
}

// Asked each tick: a change of the screen's scale takes effect from the next move and frame
// once the dpi is read again.
core::WorkAreaSize FormCreatures::WorkArea() {
    dpi_ = PrimaryMonitorDpi();
    return WorkAreaForDpi(dpi_);
}

units::Point FormCreatures::OnScreen(units::Point at) const {
    POINT point = ScreenPointForDpi(at.x, at.y, dpi_);
    return {point.x, point.y};
}

// Counts every component, not only sprite windows; CreatureWindowAt answers null for the others.
int FormCreatures::Count() const { return Application->ComponentCount(); }

units::SpriteWindow* FormCreatures::CreatureWindowAt(int index) {
    forms::TComponent* component = Application->Components(index);
    return IsSpriteWindow(component) ? TFlyForm::OfComponent(component) : nullptr;
}

FormCreatures& Creatures() {
    static FormCreatures creatures;
    return creatures;
}

units::SpriteWindow* AddFly(bool onTop) {
    return units::Creature::Add(Creatures(), Product(), core::ProcessRandom(), onTop);
}
