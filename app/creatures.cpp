/*
 * Adapts the form layer to the units creature interfaces. A new sprite window is a TFlyForm made
 * with new and not kept here. Pictures come from the prepared-frame store. The roster walks every
 * application component and answers a window only for the sprite ones. AddFly hands this one
 * object, the product profile and the process random source to units::Creature::Add.
 */
#include "creatures.h"

#include "base/random.h"
#include "clFly.h"
#include "creature.h"
#include "forms/application.h"
#include "frame_store.h"
#include "product.h"

using forms::Application;

units::SpriteWindow& FormCreatures::NewSpriteWindow(std::unique_ptr<units::SpriteEvents> creature) {
    return *new TFlyForm(std::move(creature), Product().mouseMovePauses);
}

const units::Picture& FormCreatures::PictureNamed(const std::string& name) { return PreparedFrameNamed(name); }

units::Point FormCreatures::StartPoint() { return ScreenStartPoint(); }

core::WorkAreaSize FormCreatures::WorkArea() { return ScreenWorkArea(); }

// This counts all the application's components, not only creatures, so CreatureWindowAt answers
// null for every index that is not a sprite window.
int FormCreatures::Count() const { return Application->ComponentCount(); }

units::SpriteWindow* FormCreatures::CreatureWindowAt(int index) {
    forms::TComponent* component = Application->Components(index);
    return IsSpriteWindow(component) ? TFlyForm::OfComponent(component) : nullptr;
}

FormCreatures& Creatures() {
    static FormCreatures creatures;
    return creatures;
}

units::SpriteWindow& AddFly(bool onTop) {
    return units::Creature::Add(Creatures(), Product(), core::ProcessRandom(), onTop);
}
