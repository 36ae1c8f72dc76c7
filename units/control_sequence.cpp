/*
 * Turns tray commands into calls on the control side and orders the program's ends: the tray icon
 * is withdrawn, the settings are saved, then the program ends or the icon is restored.
 * iconWithdrawn_ lets SessionGoesOn undo only a withdrawal that happened.
 */
#include "control_sequence.h"

#include "site.h"

namespace units {

void ControlSequence::Run(TrayCommand command) {
    switch (command) {
    case TrayCommand::Settings: side_.ShowSettings(); break;
    case TrayCommand::AddOne: AddFromMenu(); break;
    case TrayCommand::AddFive:
        // Five separate adds, so each one rereads the on-top setting.
        for (int i = 0; i < kAddSeveral; ++i) AddFromMenu();
        break;
    case TrayCommand::CloseAll: CloseAll(side_.Roster()); break;
    case TrayCommand::About: side_.OpenPage(SitePage(profile_.homePagePath)); break;
    case TrayCommand::Exit: Exit(); break;
    }
}

// The on-top setting is read for each creature: a box shown meanwhile may let OK change it.
void ControlSequence::AddFromMenu() { side_.AddCreature(MenuAddOnTop(profile_, side_.Settings().onTop)); }

bool ControlSequence::SaveOrReport() {
    try {
        side_.SaveSettings();
        return true;
    } catch (const std::exception& e) {
        side_.ReportError(e);
        return false;
    }
}

bool ControlSequence::WithdrawAndSave() {
    side_.WithdrawTrayIcon();
    iconWithdrawn_ = true;
    // On failure the error has already been reported; the icon comes back so the user can still
    // reach and end the program.
    if (SaveOrReport()) return true;
    side_.RestoreTrayIcon();
    iconWithdrawn_ = false;
    return false;
}

void ControlSequence::Exit() {
    if (WithdrawAndSave()) side_.End(kExitCode);
}

bool ControlSequence::CloseQuery() { return WithdrawAndSave(); }

void ControlSequence::Close() {
    if (CloseQuery()) side_.End(kCloseCode);
}

void ControlSequence::ForcedEnd() {
    side_.WithdrawTrayIcon();
    // There is no restore here: the end cannot be refused, so a failed save only changes the exit
    // code to kLostCode.
    side_.End(SaveOrReport() ? kCloseCode : kLostCode);
}

void ControlSequence::SessionGoesOn() {
    if (!iconWithdrawn_) return;
    side_.RestoreTrayIcon();
    iconWithdrawn_ = false;
}

}  // namespace units
