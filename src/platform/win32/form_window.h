#pragma once
// A form of the shared tables (platform/forms) as a window of the system's own
// controls: a top-level window of our class, one native control per table
// row, placed by LayOut and scaled by the window's DPI, with the table's
// fonts. Events go to the form's behaviour through the form's host
// (form_host.h), which this window serves with the system's own calls; the
// behaviour drives the window through the FormView it gets.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/form_behaviour.h"
#include "platform/forms/form_host.h"
#include "platform/forms/form_layout.h"
#include "platform/forms/form_table.h"
#include "platform/forms/form_view.h"
#include "platform/win32/form_fonts.h"

namespace platform::win32 {

struct FormOptions {
    // Owner window: a dialog form is centred over it and stays above it; a
    // main form (none) has its own taskbar button and is centred on the screen.
    HWND owner = nullptr;
    // Dots per inch to draw at; 0: the monitor's, followed when it changes.
    // Tests force 96, 144, 192.
    unsigned dpi = 0;
};

class FormWindow : public forms::FormView, private forms::FormNative {
public:
    // The window and its controls, not shown; events reach no behaviour
    // until Start.
    explicit FormWindow(const forms::Form& form, FormOptions options = {});
    // The same, started with `behaviour`.
    FormWindow(const forms::Form& form, forms::FormBehaviour& behaviour, FormOptions options = {});
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // From now on events go to `behaviour`, starting with Created.
    void Start(forms::FormBehaviour& behaviour);
    // Shows the window (the first time: centred, then Shown reaches the behaviour).
    void Show();
    void Hide();
    // The program's window: shows it and runs the message loop until it is
    // closed. Returns the loop's exit code.
    int RunMain();
    // Shows the window over its owner, which stays disabled until it is closed.
    void RunModal();

    HWND Handle() const { return hwnd_; }
    bool IsOpen() const { return hwnd_ != nullptr; }
    // The native window of a control (a radio group's frame holder), or null.
    HWND ControlHandle(std::string_view name) const;
    // A radio group's item buttons.
    std::vector<HWND> ItemHandles(std::string_view name) const;
    // The window class of every form (registered once).
    static ATOM WindowClass();
    unsigned Dpi() const { return dpi_; }
    double Scale() const { return dpi_ / 96.0; }
    const forms::Form& Table() const { return form_; }
    // Where LayOut puts each control now (designed pixels, relative to parents).
    std::vector<forms::Rect> DesignedRects() const;
    // The client area in designed pixels.
    int DesignedClientWidth() const { return clientWidth_; }
    int DesignedClientHeight() const { return clientHeight_; }

    // forms::FormView
    std::string Text(std::string_view control) const override;
    void SetText(std::string_view control, const std::string& text) override;
    bool Checked(std::string_view control) const override;
    void SetChecked(std::string_view control, bool checked) override;
    void SetItems(std::string_view control, const std::vector<std::string>& items) override;
    int ItemIndex(std::string_view control) const override;
    void SetItemIndex(std::string_view control, int index) override;
    void SetRows(std::string_view control, const std::vector<std::vector<std::string>>& rows) override;
    std::vector<int> SelectedRows(std::string_view control) const override;
    bool Visible(std::string_view control) const override;
    void SetVisible(std::string_view control, bool visible) override;
    bool Enabled(std::string_view control) const override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void SetMaxLength(std::string_view control, int length) override;
    void SetWidth(std::string_view control, int width) override;
    void SetFocus(std::string_view control) override;
    std::string ActivePage(std::string_view pages) const override;
    void SetActivePage(std::string_view pages, std::string_view page) override;
    void SetClientSize(int width, int height) override;
    void SetOuterHeight(int height) override;
    void CopyToClipboard(const std::string& text) override;
    void ShowModal(const forms::Form& form, forms::FormBehaviour& behaviour) override;
    void Wait(const std::function<void()>& work, const std::function<void()>& cancel) override;
    bool Busy() const override { return host_.Busy(); }
    void Close() override;

private:
    struct Native {
        HWND hwnd = nullptr;          // the control; a radio group's holder
        HWND frame = nullptr;         // radio groups: the group box
        std::vector<HWND> items;      // radio groups: the buttons
        bool enabled = true;          // as the behaviour set it
        int itemIndex = -1;           // radio groups: the item last reported
        int sortColumn = -1;          // grids: the column sorted on, -1 none
        bool ascending = true;
        int fontPixels = 0;           // the character height drawn, once shrunk to fit (0: as designed)
    };

    static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create();
    void CreateControls();
    void ApplyFonts();
    HFONT FontOf(size_t index);
    void Arrange();
    void ArrangeRadioItems(size_t index, const RECT& area);
    void FitText(size_t index);
    void ApplyEnabled(size_t index);
    void ApplyVisibility();
    void OnCommand(HWND control, WORD code);
    void OnNotify(const NMHDR& header);
    void OuterSize(int clientWidth, int clientHeight, int* width, int* height) const;
    void Centre();
    bool Accepts(size_t index, char32_t character);

    // forms::FormNative
    void Lock(bool locked) override;
    void PumpUntilDone(forms::DoneSignal& done) override;
    void Destroy() override;
    void ShowError(const std::string& text) override;

    size_t IndexOf(std::string_view name) const;  // throws for a name not in the table
    const Native& At(std::string_view name) const { return natives_[IndexOf(name)]; }
    bool PageShown(size_t index) const;

    const forms::Form& form_;
    forms::FormHost host_{*this};
    FormOptions options_;
    HWND hwnd_ = nullptr;
    unsigned dpi_ = 96;
    int clientWidth_ = 0, clientHeight_ = 0;
    std::vector<Native> natives_;
    std::vector<forms::Placement> placements_;
    std::map<size_t, size_t> activePages_;  // Pages index -> its active Page index
    std::map<HWND, std::pair<size_t, int>> byHandle_;  // control, and radio item (-1: none)
    std::unique_ptr<FormFonts> fonts_;
    bool shownOnce_ = false;
    bool main_ = false;   // RunMain: the loop ends with the window
    bool modal_ = false;  // RunModal: the owner is disabled meanwhile
    HWND focusBeforeWait_ = nullptr;
};

// True for the top-level windows of FormWindow.
bool IsFormWindow(HWND hwnd);

}  // namespace platform::win32
