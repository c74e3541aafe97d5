#pragma once
// What a form's behaviour may do to its window: read and set the controls it
// names, lock the window while work runs elsewhere, close it. Each backend
// (Qt, Win32) implements it over the controls it drew from the form's table.
// Texts are UTF-8; sizes are designed pixels (96 DPI), scaled by the backend.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::forms {

struct Form;
class FormBehaviour;

class FormView {
public:
    virtual ~FormView() = default;

    // The caption of a control, the text of an edit, memo or date picker
    // ("" or a date as the regional settings write it), or with an empty
    // name the window's caption.
    virtual std::string Text(std::string_view control) const = 0;
    virtual void SetText(std::string_view control, const std::string& text) = 0;

    virtual bool Checked(std::string_view control) const = 0;
    virtual void SetChecked(std::string_view control, bool checked) = 0;

    // Radio groups: the items and the chosen one (-1: none).
    virtual void SetItems(std::string_view control, const std::vector<std::string>& items) = 0;
    virtual int ItemIndex(std::string_view control) const = 0;
    virtual void SetItemIndex(std::string_view control, int index) = 0;

    // Grids: the rows, one text per column; the selected ones as indexes into
    // the rows given, in ascending order whatever the sorting shown.
    virtual void SetRows(std::string_view control, const std::vector<std::vector<std::string>>& rows) = 0;
    virtual std::vector<int> SelectedRows(std::string_view control) const = 0;

    virtual bool Visible(std::string_view control) const = 0;
    virtual void SetVisible(std::string_view control, bool visible) = 0;
    virtual bool Enabled(std::string_view control) const = 0;
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
    virtual void SetMaxLength(std::string_view control, int length) = 0;
    virtual void SetWidth(std::string_view control, int width) = 0;
    virtual void SetFocus(std::string_view control) = 0;

    // Page controls: the page shown.
    virtual std::string ActivePage(std::string_view pages) const = 0;
    virtual void SetActivePage(std::string_view pages, std::string_view page) = 0;

    // The window's client area, or its outer height (title bar and borders included).
    virtual void SetClientSize(int width, int height) = 0;
    virtual void SetOuterHeight(int height) = 0;

    virtual void CopyToClipboard(const std::string& text) = 0;

    // Shows `form` as a modal dialog over this window, driven by `behaviour`;
    // returns once it has closed.
    virtual void ShowModal(const Form& form, FormBehaviour& behaviour) = 0;

    // Runs `work` on a thread of its own while the window stays painted, its
    // controls but the cancel button locked and a wait cursor shown;
    // rethrows what the work threw. Closing the window meanwhile (or Close)
    // calls `cancel` (from the window's thread) and closes the window once
    // the work has ended. One at a time: a Wait while one runs throws
    // std::logic_error.
    virtual void Wait(const std::function<void()>& work, const std::function<void()>& cancel) = 0;
    // True while Wait runs.
    virtual bool Busy() const = 0;

    // Closes the window once the event that asked it has ended; while Wait
    // runs, cancels its work first (see Wait).
    virtual void Close() = 0;
};

}  // namespace platform::forms
