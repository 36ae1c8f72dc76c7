#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/component.h"

namespace forms {

class TPopupMenu;

class TMenuItem : public TComponent {
public:
    TMenuItem(TPopupMenu* menu, const std::string& name, const std::string& caption);

    const std::string& Caption() const { return caption_; }
    bool IsLine() const { return caption_ == "-"; }
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    UINT Command() const { return command_; }

    std::function<void()> OnClick;

private:
    std::string caption_;
    bool default_ = false;
    UINT command_;
};

// A popup menu whose items report their clicks through the owner window's WM_COMMAND.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuItem* Add(const std::string& name, const std::string& caption, std::function<void()> onClick = nullptr);

    // Opens the menu at a screen point, its top-left corner there; items are selectable
    // with either mouse button. Returns when the menu closes; the chosen item's command
    // arrives later as WM_COMMAND at window.
    void Popup(HWND window, int x, int y);

    // Runs the click handler of the item with this command; false when it is not ours.
    bool DispatchCommand(UINT command);

    HMENU Handle();

    // Captions with a keyboard accelerator of each item's own, chosen automatically.
    static std::vector<std::wstring> AutoHotkeys(const std::vector<std::string>& captions);

private:
    friend class TMenuItem;
    UINT NextCommand() { return nextCommand_++; }

    std::vector<TMenuItem*> items_;
    HMENU handle_ = nullptr;
    UINT nextCommand_ = 100;
};

}  // namespace forms
