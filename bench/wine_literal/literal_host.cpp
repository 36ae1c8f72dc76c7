// The benchmark's reference under Wine: a program with the product's flight models,
// started as the product starts (the stored count and on-top setting, one creature after
// the other), whose creatures present the literal way (literal_creature.h). bench/wine_cpu.py
// measures it beside the program itself; it finds it as it finds the program: sprite
// windows of class TForm and a control window of class TfrmMain that answers the count
// query (pictures shown) and the close request.
#include <windows.h>

#include <memory>
#include <vector>

#include "base/profile.h"
#include "base/random.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/registry.h"
#include "literal_creature.h"
#include "settings/settings.h"

namespace {

constexpr UINT kCountsMessage = WM_APP + 0x60;
constexpr WPARAM kPresentations = 6;

class ControlWindow : public forms::TForm {
public:
    ControlWindow(forms::TComponent* owner, const core::ProductProfile& profile)
        : forms::TForm(owner, L"TfrmMain"), profile_(profile) {
        SetCaption(profile.controlCaption);
        Handle();
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kCountsMessage) return wp == kPresentations ? static_cast<LRESULT>(LiteralCreature::Presentations()) : -1;
        if (msg == profile_.closeRequestMessage) {
            Close();
            return 0;
        }
        return forms::TForm::WndProc(msg, wp, lp);
    }

private:
    const core::ProductProfile& profile_;
};

std::uint32_t PerformanceCounterSeed() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint32_t>(counter.QuadPart);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const core::ProductProfile& profile = core::LITERAL_PRODUCT();
    core::ProcessRandom().SetSeedSource(PerformanceCounterSeed);
    std::vector<std::unique_ptr<LiteralCreature>> creatures;  // outlive the windows they drove
    forms::TApplication application(instance);
    application.SetTitle(profile.applicationTitle);
    new ControlWindow(&application, profile);
    application.SetShowMainForm(false);

    core::SettingsControls settings = core::DefaultSettings(profile);
    forms::TRegistry registry;
    core::LoadSettings(registry, profile, settings, [](const std::string&) {});
    // Zorvane's creatures each have their own work pair, Quellum's share one.
    std::unique_ptr<WorkPair> shared;
    if (profile.creature == core::CreatureKind::Fly) shared = std::make_unique<WorkPair>();
    int count = core::SpinValue(settings.countText, profile.minCreatures);
    for (int i = 0; i < count && !application.Terminated(); ++i) {
        creatures.push_back(std::make_unique<LiteralCreature>(profile, shared.get(), settings.onTop));
        application.ProcessMessages();
    }
    int exitCode = application.Run();
    application.DestroyComponents();
    return exitCode;
}
