#pragma once
#include "forms/form.h"

// The control window: hidden at start, owner of the tray icon and the settings window.
class TfrmMain : public forms::TForm {
public:
    explicit TfrmMain(forms::TComponent* owner);

    void LoadSettings();
    void AddStartFlies();
    void ApplyOnTop(bool onTop);

    // Creatures at start and their on-top state, as the settings controls hold them.
    int StartCount() const;
    bool OnTopChecked() const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void WMCloseRequest();
};

// Frees every sprite window; never the control window.
void CloseAllFlies();

extern TfrmMain* frmMain;
