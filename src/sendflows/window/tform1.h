#pragma once
// The main window of sendflows: the login panel and the test console. The
// window only moves values between its controls and FlowForm, which does the
// work; control names are the objectName of each widget.
#include <QDialog>
#include <memory>

#include "platform/ui/ui.h"
#include "sendflows/flow_form.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class QLabel;

namespace sendflows {

// Also the waiter of the service calls: each runs on a thread of its own while
// the window stays painted, with a wait cursor and a status text, its controls
// locked; "Annulla" (or closing the window) stops the call and closes.
class TForm1 : public QDialog, public CallWaiter {
    Q_OBJECT
public:
    // `ui` null: the window's own message boxes and dialogs (QtUi).
    TForm1(StartArguments arguments, ServiceSettings settings, platform::Ui* ui = nullptr);
    ~TForm1() override;

    FlowForm& Logic() { return *logic_; }
    // True once the start-up of the first showing has begun, and has ended.
    bool StartedUp() const { return startedUp_; }
    bool StartUpDone() const { return startUpDone_; }
    // True while a service call runs.
    bool Busy() const { return busy_; }

    void Wait(const std::function<void()>& call) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StartUp();
    // Runs a logic action between reading the controls and showing the result.
    template <typename Action>
    void Run(Action action);
    void ReadControls();
    void ShowState();
    QLineEdit* AddEdit(QWidget* parent, const char* name);

    std::unique_ptr<platform::Ui> ownUi_;
    std::unique_ptr<FlowForm> logic_;
    bool startedUp_ = false;
    bool startUpDone_ = false;
    bool sizeApplied_ = false;
    bool busy_ = false;
    bool closeAfterCall_ = false;

    QFrame* paLogin_;
    QFrame* paTest_;
    QPushButton* buOk_;
    QPushButton* buAnnulla_;
    QPlainTextEdit* meResult_;
    QLabel* laStato_;
    std::vector<std::pair<QLineEdit*, std::string FormState::*>> edits_;
};

}  // namespace sendflows
