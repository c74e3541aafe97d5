/*
 * Turns the program's message kinds, button sets and answers into MessageBoxW styles and turns the
 * result back. The box with an owner combines three style parts, icon, buttons and default button,
 * and is titled with the application title; the error box goes through it. The box without an
 * owner takes its own title and reports no answer. All texts pass through BoxText.
 */
#include "platform/win32/message_box.h"

#include "platform/text/wide_text.h"
#include "platform/ui/message_texts.h"
#include "platform/win32/application.h"

namespace platform::win32 {
namespace {

UINT IconStyle(MsgKind kind) {
    switch (kind) {
        case MsgKind::Information: return MB_ICONINFORMATION;
        case MsgKind::Warning: return MB_ICONWARNING;
        case MsgKind::Error: return MB_ICONERROR;
        case MsgKind::Question: return MB_ICONQUESTION;
    }
    return 0;
}

UINT ButtonsStyle(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return MB_OK;
        case MsgButtons::OkCancel: return MB_OKCANCEL;
        case MsgButtons::YesNo: return MB_YESNO;
        case MsgButtons::YesNoCancel: return MB_YESNOCANCEL;
    }
    return MB_OK;
}

// The position of `answer` among the box's buttons, as MB_DEFBUTTONn counts.
UINT DefaultStyle(MsgButtons buttons, std::optional<MsgResult> answer) {
    if (!answer) return MB_DEFBUTTON1;
    int position = 0;
    switch (*answer) {
        case MsgResult::Ok:
        case MsgResult::Yes: position = 0; break;
        case MsgResult::No: position = 1; break;
        // Cancel is the third button after Yes and No, but the second after OK.
        case MsgResult::Cancel: position = buttons == MsgButtons::YesNoCancel ? 2 : 1; break;
    }
    static constexpr UINT kStyles[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};
    return kStyles[position];
}

// A text that cannot be converted shows as "?", so that the box still appears instead of an
// exception replacing the message.
std::wstring BoxText(const std::string& text) {
    try {
        return Utf8ToWide(text);
    } catch (const std::exception&) {
        return L"?";
    }
}

}  // namespace

MsgResult ShowMessageBox(HWND owner, MsgKind kind, const std::string& text, MsgButtons buttons,
                         std::optional<MsgResult> defaultButton) {
    // Without an owner there is no window for the box to disable, so MB_TASKMODAL disables the
    // thread's top-level windows instead.
    const UINT style = IconStyle(kind) | ButtonsStyle(buttons) | DefaultStyle(buttons, defaultButton) |
                       (owner == nullptr ? MB_TASKMODAL | MB_SETFOREGROUND : MB_APPLMODAL);
    // Message texts use "\n" or "\r\n"; the box shows both alike.
    switch (MessageBoxW(owner, BoxText(text).c_str(), BoxText(ApplicationTitle()).c_str(), style)) {
        case IDOK: return MsgResult::Ok;
        case IDYES: return MsgResult::Yes;
        case IDNO: return MsgResult::No;
        // A box with just an OK button reports IDCANCEL when closed by Escape, which counts as OK
        // here.
        case IDCANCEL: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
        default:
            // Reached when the box could not be shown, for which MessageBoxW returns 0; the caller
            // still gets an answer that its button set allows.
            return buttons == MsgButtons::Ok ? MsgResult::Ok
                   : buttons == MsgButtons::YesNo ? MsgResult::No
                                                  : MsgResult::Cancel;
    }
}

void ShowErrorBox(HWND owner, const std::string& text) {
    ShowMessageBox(owner, MsgKind::Error, ErrorBoxText(text), MsgButtons::Ok, std::nullopt);
}

void ShowMessageBox(const std::string& title, const std::string& text, BoxIcon icon) {
    UINT style = MB_OK | MB_SETFOREGROUND;
    switch (icon) {
        case BoxIcon::Information: style |= MB_ICONINFORMATION; break;
        case BoxIcon::Warning: style |= MB_ICONWARNING; break;
        case BoxIcon::Error: style |= MB_ICONERROR; break;
    }
    MessageBoxW(nullptr, BoxText(text).c_str(), BoxText(title).c_str(), style);
}

}  // namespace platform::win32
