#pragma once
// Windows window tests: keys as the keyboard would deliver them to the
// focused control, handled by the program's own message dispatch, and the
// system dialogs a test must answer while they run their own loops.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>
#include <string>

#include "platform/text/wide_text.h"
#include "platform/win32/message_loop.h"
#include "support/run_program.h"

namespace test_support {

// Handles every message waiting (through the forms' dialog manager).
inline void Pump() {
    for (int round = 0; round < 3; ++round) platform::win32::PumpMessages();
}

// Posts a key press to the focused window, with the keys in `held` (VK_SHIFT,
// VK_CONTROL, VK_MENU for Alt) down meanwhile.
inline void PressKey(UINT key, std::initializer_list<UINT> held = {}) {
    BYTE state[256];
    GetKeyboardState(state);
    BYTE was[256];
    std::copy(std::begin(state), std::end(state), was);
    for (UINT down : held) state[down] = 0x80;
    SetKeyboardState(state);
    HWND focus = GetFocus();
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // With Alt held the system sends the "system" key messages, context bit set.
    const bool alt = std::find(held.begin(), held.end(), static_cast<UINT>(VK_MENU)) != held.end();
    const LPARAM context = alt ? (1u << 29) : 0;
    PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | (scan << 16) | context);
    PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000 | context);
    Pump();
    SetKeyboardState(was);
}

// Alt+letter, as the dialog manager receives it.
inline void PressAlt(wchar_t letter) {
    PostMessageW(GetFocus(), WM_SYSCHAR, letter, 1 | (1u << 29));
    Pump();
}

// Characters typed into the focused control.
inline void Type(const std::string& utf8) {
    for (wchar_t unit : platform::Utf8ToWide(utf8)) PostMessageW(GetFocus(), WM_CHAR, unit, 1);
    Pump();
}

// The window of this thread of class "#32770" (the system's dialogs) shown now, or null.
inline HWND ShownSystemDialog() {
    struct Found {
        HWND hwnd = nullptr;
    } found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            wchar_t name[16] = L"";
            GetClassNameW(hwnd, name, 16);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(hwnd)) {
                reinterpret_cast<Found*>(data)->hwnd = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.hwnd;
}

// Runs `act` on the first window `find` returns once one shows, from a timer
// of this thread: the call that shows it (a message box, a modal form) runs
// its own message loop meanwhile.
inline void WhenShown(std::function<HWND()> find, std::function<void(HWND)> act) {
    static std::function<HWND()> finder;
    static std::function<void(HWND)> action;
    finder = std::move(find);
    action = std::move(act);
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND shown = finder();
        if (shown == nullptr) return;
        KillTimer(nullptr, id);
        auto act = std::move(action);
        act(shown);
    });
}

inline std::string WindowTextOf(HWND hwnd) {
    wchar_t text[512] = L"";
    GetWindowTextW(hwnd, text, 512);
    return platform::WideToUtf8(text);
}

// The message of a system message box: its first text that is no icon.
inline std::string MessageBoxText(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = L"";
        GetClassNameW(child, name, 32);
        if (std::wstring(name) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON &&
            GetWindowTextLengthW(child) > 0)
            return WindowTextOf(child);
    }
    return {};
}

// Runs `run` (a program of ours, started as the host starts it) until it has
// shown the top-level window captioned `title`, gives that window to `look`
// (from this process: only messages reach it), closes it and waits for the
// program. Returns how the program ended.
inline ProgramResult RunUntilWindow(const ProgramRun& run, const std::wstring& title,
                                    const std::function<void(HWND)>& look) {
    ProgramResult result;
    std::thread program([&] { result = RunProgram(run); });
    HWND found = nullptr;
    for (int i = 0; i < 300 && found == nullptr; ++i) {
        found = FindWindowW(nullptr, title.c_str());
        if (found == nullptr || !IsWindowVisible(found)) {
            found = nullptr;
            Sleep(100);
        }
    }
    if (found != nullptr) {
        look(found);
        PostMessageW(found, WM_CLOSE, 0, 0);
    } else {
        ADD_FAILURE() << "no window " << platform::WideToUtf8(title);
    }
    program.join();
    return result;
}

}  // namespace test_support
