/*
 * Passes window events to the view and the owner. The bob timer runs only when bobs_ is set, and
 * OK applies on-top before hiding.
 */
#include "settings_window_rules.h"

namespace units {

void SettingsWindowRules::Shown() {
    if (bobs_) view_.SetBobTimer(true);
}

void SettingsWindowRules::Hidden() {
    if (bobs_) view_.SetBobTimer(false);
}

void SettingsWindowRules::BobTick() { view_.SetLikeTop(bob_.Step(view_.LikeTop())); }

void SettingsWindowRules::OkPressed() {
    owner_.ApplyOnTop(view_.OnTopChecked());
    view_.HideWindow();
}

}  // namespace units
