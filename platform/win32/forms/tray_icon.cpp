#include "forms/tray_icon.h"

#include <cstring>

#include "forms/message_filter.h"
#include "forms/timer.h"

namespace forms {

TTrayIcon::TTrayIcon(TComponent* owner, HWND window, UINT id, UINT callbackMessage, HICON icon,
                     const std::string& tip)
    : TComponent(owner), retry_(new TTimer(this)) {
    record_.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record_.hWnd = window;
    record_.uID = id;
    record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record_.uCallbackMessage = callbackMessage;
    record_.hIcon = icon;
    std::strncpy(record_.szTip, tip.c_str(), sizeof record_.szTip - 1);
    retry_->SetEnabled(false);
    retry_->SetInterval(kRetryMilliseconds);
    retry_->OnTimer = [this] { Retry(); };
    // A new shell runs with normal rights, also when this program does not.
    AcceptFromLowerIntegrity(window, TaskbarCreatedMessage());
}

TTrayIcon::~TTrayIcon() {
    if (shown_) TTrayIcon::Tell(NIM_DELETE);
}

UINT TTrayIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

bool TTrayIcon::Tell(DWORD message) { return Shell_NotifyIconA(message, &record_) != FALSE; }

// An add is refused for an icon the shell already has: that one only needs to be kept.
bool TTrayIcon::Show() {
    shown_ = Tell(NIM_ADD) || Tell(NIM_MODIFY);
    return shown_;
}

bool TTrayIcon::Add() {
    wanted_ = true;
    if (Show()) {
        retry_->SetEnabled(false);
        return true;
    }
    retriesLeft_ = kRetries;
    retry_->SetEnabled(true);
    return false;
}

void TTrayIcon::Delete() {
    wanted_ = false;
    retry_->SetEnabled(false);
    Tell(NIM_DELETE);
    shown_ = false;
}

void TTrayIcon::ShellRestarted() {
    if (wanted_) Add();
}

void TTrayIcon::Retry() {
    if (Show() || --retriesLeft_ <= 0) retry_->SetEnabled(false);
}

}  // namespace forms
