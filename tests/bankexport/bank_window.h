#pragma once
// The exporter's window as the program opens it, for the window tests: the
// generic Qt form drawn from the window's table, driven by its behaviour,
// talking to the person through the form's own Ui.
#include "bankexport/forms/main_behaviour.h"
#include "bankexport/forms/main_form.h"
#include "platform/qt/form_window.h"
#include "support/window_checks.h"

namespace bank_test {

struct BankWindow {
    BankWindow(const std::string& mode, const bankexport::SessionPaths& paths) : behaviour(mode, paths, form.Ui()) {
        form.Start(behaviour);
        test_support::ShowForm(form);
    }
    template <class Widget>
    Widget* Find(const char* name) {
        return test_support::Find<Widget>(form, name);
    }
    std::vector<int> SelectedRows() const { return form.SelectedRows("grDistinte"); }

    platform::QtForm form{bankexport::kMainForm};
    bankexport::MainBehaviour behaviour;
};

}  // namespace bank_test
