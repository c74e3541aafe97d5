#include "platform/win32/application.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

namespace platform::win32 {
namespace {

std::string& StoredTitle() {
    static std::string title;
    return title;
}

}  // namespace

void InitWindows() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES |
                                          ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        // Kept for the life of the thread: the dialogs and the shell's verbs
        // use COM objects at any time until the program ends.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        return true;
    }();
    (void)done;
}

void SetApplicationTitle(const std::string& title) { StoredTitle() = title; }

const std::string& ApplicationTitle() { return StoredTitle(); }

void StartWindows(const std::string& title) {
    InitWindows();
    SetApplicationTitle(title);
}

}  // namespace platform::win32
