#include "win32_program.h"

#include "base/random.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/system_library.h"
#include "main.h"
#include "product.h"

namespace {

std::uint32_t PerformanceCounterSeed() {
    LARGE_INTEGER counter;
    if (QueryPerformanceCounter(&counter)) return static_cast<std::uint32_t>(counter.QuadPart);
    return GetTickCount();
}

}  // namespace

int RunProgram(HINSTANCE instance, const core::ProductProfile& profile) {
    // Before anything loads a library by name: none is taken from the exe's folder.
    forms::KeepLibrarySearchInSystemFolder();
    SetProduct(profile);
    core::ProcessRandom().SetSeedSource(PerformanceCounterSeed);
    forms::SetOkCaption(profile.okCaption);

    // Nothing is shown and nothing runs until the message loop: whatever fails here, the
    // application object's window included, ends the start with an error box and exit code 1.
    forms::TApplication* application = nullptr;
    try {
        // Static, so that Halt's exit still destroys every window before the units finalise.
        static forms::TApplication theApplication(instance);
        application = &theApplication;
        application->SetTitle(profile.applicationTitle);
        frmMain = new TfrmMain(application);
        application->SetShowMainForm(false);
        frmMain->LoadSettings();
    } catch (const std::exception& e) {
        forms::FatalStartupError(e);
    }
    int exitCode = application->Run();
    application->DestroyComponents();
    return exitCode;
}
