#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "forms/component.h"

namespace forms {

class TTimer;

// The program's icon in the notification area, kept reachable: when the shell starts again
// (Explorer after a crash announces itself with the "TaskbarCreated" message) the icon is
// added again, and an add that the shell refuses (not ready yet at log-on) is tried again
// every few seconds for a minute (also in a copy run with administrator rights, which
// lets the shell's announcement through). Only the program's own Delete ends that.
class TTrayIcon : public TComponent {
public:
    // The first version of the shell's record (88 bytes): window, id, callback message,
    // icon and tip; the same record for every call.
    TTrayIcon(TComponent* owner, HWND window, UINT id, UINT callbackMessage, HICON icon, const std::string& tip);
    // Removes the icon when it is shown.
    ~TTrayIcon() override;

    // Wants the icon shown from now on; answers whether the shell has it now.
    bool Add();
    // Removes the icon and wants it no more.
    void Delete();
    // For the owner window's "TaskbarCreated": the new shell has none of the old icons.
    void ShellRestarted();

    bool Shown() const { return shown_; }

    // The message a new shell sends to every top-level window.
    static UINT TaskbarCreatedMessage();

    static constexpr unsigned kRetryMilliseconds = 5000;
    static constexpr int kRetries = 12;

protected:
    // One call of the shell with the record; true when it agreed. (A test stands in for a
    // shell that is not ready yet.)
    virtual bool Tell(DWORD message);

private:
    bool Show();
    void Retry();

    NOTIFYICONDATAA record_{};
    TTimer* retry_;
    int retriesLeft_ = 0;
    bool wanted_ = false;
    bool shown_ = false;
};

}  // namespace forms
