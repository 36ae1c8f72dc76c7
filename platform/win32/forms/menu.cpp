/*
 * Builds a popup menu on first use from its items. Each item takes a command number from its menu
 * at construction, counting up from 100, and Handle turns the captions into menu entries with
 * automatic hotkeys. Adding an item destroys any built menu, so the next Handle builds it again
 * with the new item. Clicks come back as command numbers, which DispatchCommand maps to the
 * matching item's OnClick.
 */
#include "forms/menu.h"

#include <cwctype>
#include <set>

#include "forms/text.h"

namespace forms {

TMenuItem::TMenuItem(TPopupMenu* menu, const std::string& name, const std::string& caption)
    : TComponent(menu), caption_(caption), command_(menu->NextCommand()) {
    SetName(name);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() {
    if (handle_) DestroyMenu(handle_);
}

TMenuItem* TPopupMenu::Add(const std::string& name, const std::string& caption, std::function<void()> onClick) {
    auto* item = new TMenuItem(this, name, caption);
    item->OnClick = std::move(onClick);
    items_.push_back(item);
    if (handle_) {
        DestroyMenu(handle_);
        handle_ = nullptr;
    }
    return item;
}

std::vector<std::wstring> TPopupMenu::AutoHotkeys(const std::vector<std::string>& captions) {
    std::set<wchar_t> used;
    std::vector<std::wstring> out;
    for (const std::string& caption : captions) {
        std::wstring text = widen(caption);
        if (caption == "-") {
            out.push_back(text);
            continue;
        }
        // The first letter or digit not taken yet; captions without one get none.
        for (size_t i = 0; i < text.size(); ++i) {
            wchar_t c = text[i];
            bool eligible = c < 128 && std::iswalnum(c);
            // The match ignores case: for example, "Open" and "options" become "&Open" and
            // "o&ptions", because the second skips the O that is already taken.
            if (eligible && !used.count(std::towupper(c))) {
                used.insert(std::towupper(c));
                text.insert(i, 1, L'&');
                break;
            }
        }
        out.push_back(text);
    }
    return out;
}

HMENU TPopupMenu::Handle() {
    if (handle_) return handle_;
    handle_ = CreatePopupMenu();
    std::vector<std::string> captions;
    for (TMenuItem* item : items_) captions.push_back(item->Caption());
    std::vector<std::wstring> texts = AutoHotkeys(captions);
    for (size_t i = 0; i < items_.size(); ++i) {
        TMenuItem* item = items_[i];
        if (item->IsLine()) {
            AppendMenuW(handle_, MF_SEPARATOR, 0, nullptr);
        } else {
            // texts[i] lines up with items_[i] because AutoHotkeys returns one entry for each
            // caption, separators included.
            AppendMenuW(handle_, MF_STRING, item->Command(), texts[i].c_str());
            if (item->Default()) SetMenuDefaultItem(handle_, item->Command(), FALSE);
        }
    }
    return handle_;
}

void TPopupMenu::Popup(HWND window, int x, int y) {
    TrackPopupMenu(Handle(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, x, y, 0, window, nullptr);
}

bool TPopupMenu::DispatchCommand(UINT command) {
    for (TMenuItem* item : items_) {
        if (item->Command() == command) {
            if (item->OnClick) item->OnClick();
            // A matching item returns true even without a handler, so its command still counts as
            // handled.
            return true;
        }
    }
    return false;
}

}  // namespace forms
