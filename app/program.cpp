/*
 * Sets up the product, the shared creature presentation and the application, creates the hidden
 * control form and loads settings, then runs the message loop and frees every component before
 * returning its exit code.
 */
#include "program.h"

#include "clFly.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "main.h"
#include "product.h"

namespace {

// Keeps the low 32 bits of the performance counter, falling back to the tick count when the
// counter cannot be read.
std::uint32_t PerformanceCounterSeed() {
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter)) return static_cast<std::uint32_t>(counter.QuadPart);
    return GetTickCount();
}

// Unit initialisation and finalisation of the creature unit.
struct CreatureUnit {
    bool shared;
    explicit CreatureUnit(bool sharedPresentation) : shared(sharedPresentation) {
        if (shared) InitSharedPresentation();
    }
    ~CreatureUnit() {
        if (shared) FreeSharedPresentation();
    }
};

}  // namespace

int RunProgram(HINSTANCE instance, const core::ProductProfile& profile) {
    SetProduct(profile);
    // Constructed before the static application below, so at exit it is destroyed after it,
    // freeing the shared presentation once every window is gone.
    static CreatureUnit creatureUnit(!profile.ownPresentationObjects);
    core::processRandom().setSeedSource(PerformanceCounterSeed);

    // Static, so that Halt's exit still destroys every window before the units finalise.
    static forms::TApplication application(instance);
    application.SetTitle(profile.applicationTitle);
    forms::SetOkCaption(profile.okCaption);
    try {
        frmMain = new TfrmMain(&application);
        application.SetShowMainForm(false);
        frmMain->LoadSettings();
    } catch (const std::exception& e) {
        forms::FatalStartupError(e);
    }
    // DestroyComponents frees the form and the creatures before the exit code is returned.
    int exitCode = application.Run();
    application.DestroyComponents();
    return exitCode;
}
