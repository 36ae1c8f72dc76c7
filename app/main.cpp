#include "main.h"

#include "clFly.h"
#include "forms/application.h"
#include "product.h"

using forms::Application;

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(forms::TComponent* owner) : forms::TForm(owner, L"TfrmMain") {
    SetName("frmMain");
    SetCaption(Product().controlCaption);
    Handle();  // the close request must find the window from the start
}

int TfrmMain::StartCount() const { return Product().defaultCreatures; }

bool TfrmMain::OnTopChecked() const { return Product().defaultOnTop; }

void TfrmMain::LoadSettings() { AddStartFlies(); }

void TfrmMain::AddStartFlies() {
    int count = StartCount();
    for (int i = 0; i < count; ++i) {
        auto* fly = new TFlyForm;
        fly->SetOnTop(OnTopChecked());
        Application->ProcessMessages();
        if (Application->Terminated()) break;
    }
}

void TfrmMain::ApplyOnTop(bool onTop) {
    for (int i = Application->ComponentCount() - 1; i >= 0; --i) {
        forms::TComponent* c = Application->Components(i);
        if (IsSpriteWindow(c)) ApplyOnTopToWindow(static_cast<forms::TForm*>(c)->Handle(), onTop);
    }
}

void CloseAllFlies() {
    for (int i = Application->ComponentCount() - 1; i >= 0; --i) {
        if (i >= Application->ComponentCount()) continue;
        forms::TComponent* c = Application->Components(i);
        if (IsSpriteWindow(c)) delete c;
    }
}

void TfrmMain::WMCloseRequest() { Close(); }

LRESULT TfrmMain::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == Product().closeRequestMessage) {
        WMCloseRequest();
        return 0;
    }
    return forms::TForm::WndProc(msg, wp, lp);
}
