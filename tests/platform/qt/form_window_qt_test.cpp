// The Qt window of a form against the cases every toolkit's window meets
// (form_window_cases.h): work that runs while the window answers, a close
// asked meanwhile, a second wait, what a behaviour throws.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "../forms/form_window_cases.h"
#include "platform/qt/form_window.h"
#include "support/qt_app.h"
#include "support/window_checks.h"

namespace {

// Plays the toolkit-neutral window cases on a real QtForm by turning each driver call into the
// matching Qt action. Open creates the form, so it has to come before every other call. The cases
// start their work with a click that returns only when the work has ended; what must happen
// meanwhile is queued beforehand with Soon or AnswerNextBox and runs from the event loop inside
// that click.
class QtDriver : public form_cases::FormWindowDriver {
public:
    void Open(platform::forms::FormBehaviour& behaviour) override {
        test_support::TestApplication();
        form_ = std::make_unique<platform::QtForm>(form_cases::kForm);
        form_->Start(behaviour);
        test_support::ShowForm(*form_);
    }
    platform::forms::FormView& View() override { return *form_; }
    void Click(std::string_view button) override {
        // The cast gives null for a widget that is no button, and QAbstractButton::click does
        // nothing on a disabled one, as the driver's contract asks.
        if (auto* widget = qobject_cast<QAbstractButton*>(form_->Widget(button))) widget->click();
    }
    void AskToClose() override { form_->close(); }
    bool IsOpen() override { return form_->isVisible(); }
    bool Usable(std::string_view control) override { return form_->Widget(control)->isEnabled(); }
    // With the form as context, the action is dropped if the form is destroyed before the timer
    // fires.
    void Soon(std::function<void()> action) override { QTimer::singleShot(100, form_.get(), std::move(action)); }
    void Settle() override { QApplication::processEvents(); }
    void AnswerNextBox(std::function<void(const std::string&)> read) override {
        test_support::OnNextModal([read](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A modal of another kind reads as empty text, which makes the comparison in the case
            // fail.
            read(box != nullptr ? box->text().toStdString() : "");
            modal->close();
        });
    }

private:
    std::unique_ptr<platform::QtForm> form_;
};

std::unique_ptr<form_cases::FormWindowDriver> MakeQt() { return std::make_unique<QtDriver>(); }

TEST(QtFormWindow, ACloseAskedDuringWorkCancelsItAndTheWindowGoesOnceItStopped) {
    form_cases::ACloseAskedDuringWorkCancelsItAndTheWindowGoesOnceItStopped(MakeQt);
}

TEST(QtFormWindow, ASecondWaitWhileOneRunsIsRefused) { form_cases::ASecondWaitWhileOneRunsIsRefused(MakeQt); }

TEST(QtFormWindow, WhatABehaviourThrowsShowsInTheErrorBoxAndTheWindowStays) {
    form_cases::WhatABehaviourThrowsShowsInTheErrorBoxAndTheWindowStays(MakeQt);
}

}  // namespace
