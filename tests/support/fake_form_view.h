#pragma once
// A FormView without any window, for the tests of the forms' behaviours on
// every system: it keeps each control's state as the form's table starts it
// and as the behaviour sets it, and fails the test when the behaviour names a
// control the table lacks. Wait runs the work at once; ShowModal records the
// dialog and hands it to a handler the test gives.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/forms/form_behaviour.h"
#include "platform/forms/form_table.h"
#include "platform/forms/form_view.h"

namespace test_support {

class FakeFormView : public platform::forms::FormView {
public:
    struct ControlState {
        std::string text;
        bool checked = false;
        bool visible = true;
        bool enabled = true;
        int maxLength = 0;
        int width = 0;
        std::vector<std::string> items;
        int itemIndex = -1;
        std::vector<std::vector<std::string>> rows;
        std::vector<int> selected;
        std::string activePage;
    };
    // What the test does with a dialog while it is open (its view, its behaviour).
    using ModalHandler = std::function<void(FakeFormView&, platform::forms::FormBehaviour&)>;

    explicit FakeFormView(const platform::forms::Form& form);

    // Binds the behaviour and sends Created, then (unless told not to) Shown.
    void Start(platform::forms::FormBehaviour& behaviour, bool show = true);
    // A click on the control, as a person's: refused (false) when the control
    // or a parent of it is hidden or disabled.
    bool Click(std::string_view control);
    // Types `text` into an edit a character at a time, through the behaviour's filter.
    void Type(std::string_view control, const std::u32string& text);

    ControlState& State(std::string_view control);
    const ControlState& State(std::string_view control) const;
    // Visible and enabled, with every parent.
    bool Usable(std::string_view control) const;

    const std::string& Caption() const { return caption_; }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    int OuterHeight() const { return outerHeight_; }
    const std::string& Clipboard() const { return clipboard_; }
    bool Closed() const { return closed_; }
    int Waits() const { return waits_; }
    // The names of the dialogs shown, in order.
    const std::vector<std::string>& Dialogs() const { return dialogs_; }
    void OnModal(ModalHandler handler) { onModal_ = std::move(handler); }

    // FormView
    std::string Text(std::string_view control) const override;
    void SetText(std::string_view control, const std::string& text) override;
    bool Checked(std::string_view control) const override { return State(control).checked; }
    void SetChecked(std::string_view control, bool checked) override { State(control).checked = checked; }
    void SetItems(std::string_view control, const std::vector<std::string>& items) override;
    int ItemIndex(std::string_view control) const override { return State(control).itemIndex; }
    void SetItemIndex(std::string_view control, int index) override { State(control).itemIndex = index; }
    void SetRows(std::string_view control, const std::vector<std::vector<std::string>>& rows) override;
    std::vector<int> SelectedRows(std::string_view control) const override { return State(control).selected; }
    bool Visible(std::string_view control) const override { return State(control).visible; }
    void SetVisible(std::string_view control, bool visible) override { State(control).visible = visible; }
    bool Enabled(std::string_view control) const override { return State(control).enabled; }
    void SetEnabled(std::string_view control, bool enabled) override { State(control).enabled = enabled; }
    void SetMaxLength(std::string_view control, int length) override { State(control).maxLength = length; }
    void SetWidth(std::string_view control, int width) override { State(control).width = width; }
    void SetFocus(std::string_view control) override { State(control); }
    std::string ActivePage(std::string_view pages) const override { return State(pages).activePage; }
    void SetActivePage(std::string_view pages, std::string_view page) override;
    void SetClientSize(int width, int height) override;
    void SetOuterHeight(int height) override { outerHeight_ = height; }
    void CopyToClipboard(const std::string& text) override { clipboard_ = text; }
    void ShowModal(const platform::forms::Form& form, platform::forms::FormBehaviour& behaviour) override;
    void Wait(const std::function<void()>& work, const std::function<void()>& cancel) override;
    bool Busy() const override { return busy_; }
    void Close() override { closed_ = true; }

private:
    const platform::forms::Form& form_;
    platform::forms::FormBehaviour* behaviour_ = nullptr;
    std::map<std::string, ControlState, std::less<>> states_;
    std::string caption_;
    int clientWidth_ = 0, clientHeight_ = 0, outerHeight_ = 0;
    std::string clipboard_;
    bool closed_ = false;
    bool busy_ = false;
    int waits_ = 0;
    std::vector<std::string> dialogs_;
    ModalHandler onModal_;
};

}  // namespace test_support
