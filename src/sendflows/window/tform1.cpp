/*
 * Builds the main dialog and carries values between its edits and the FormState held by FlowForm.
 * Clicks that act on the logic go through Run, which reads the controls, calls the logic and shows
 * the new state. When the logic makes a service call, Wait runs it on a worker thread while a
 * nested event loop keeps the window alive. A close request during a call only cancels it; Run
 * closes the window once the action has returned.
 */
#include "sendflows/window/tform1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <thread>

#include "platform/qt/qt_ui.h"
#include "platform/qt/window_font.h"
#include "platform/files/textfile.h"

namespace sendflows {

using platform::FromQString;
using platform::ToQString;

TForm1::TForm1(StartArguments arguments, ServiceSettings settings, platform::Ui* ui) {
    setObjectName("Form1");
    // Made first because QtUi needs it just below; it joins the layout last and so sits at the
    // bottom.
    laStato_ = new QLabel(this);
    laStato_->setObjectName("laStato");
    // A ui passed in stays the caller's and must outlive the logic. The window's own is held in
    // ownUi_, declared before logic_, so the logic that refers to it is destroyed first.
    if (!ui) {
        ownUi_ = std::make_unique<platform::QtUi>(this, laStato_);
        ui = ownUi_.get();
    }
    logic_ = std::make_unique<FlowForm>(std::move(arguments), std::move(settings), *ui);
    logic_->SetCallWaiter(this);
    setFont(platform::DesignFont("Tahoma"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The login panel, docked at the top.
    paLogin_ = new QFrame(this);
    paLogin_->setObjectName("paLogin");
    paLogin_->setFixedHeight(122);
    auto* userLabel = new QLabel("User Name", paLogin_);
    userLabel->setGeometry(24, 20, 80, 16);
    auto* edUserName = AddEdit(paLogin_, "edUserName");
    edUserName->setGeometry(110, 16, 220, 22);
    auto* passwordLabel = new QLabel("Password", paLogin_);
    passwordLabel->setGeometry(24, 52, 80, 16);
    auto* edPassword = AddEdit(paLogin_, "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setGeometry(110, 48, 220, 22);
    buAnnulla_ = new QPushButton("Annulla", paLogin_);
    buAnnulla_->setObjectName("buAnnulla");
    // Buttons of a QDialog are auto-default: with the focus on it, this one would take Enter away
    // from Ok.
    buAnnulla_->setAutoDefault(false);
    buAnnulla_->setGeometry(110, 84, 100, 26);
    buOk_ = new QPushButton("Ok", paLogin_);
    buOk_->setObjectName("buOk");
    buOk_->setDefault(true);  // Enter presses Ok
    buOk_->setGeometry(230, 84, 100, 26);
    outer->addWidget(paLogin_);

    // The test console, filling the rest of the window.
    paTest_ = new QFrame(this);
    paTest_->setObjectName("paTest");
    auto* grid = new QGridLayout(paTest_);
    int row = 0;
    for (const auto& item : kEditBindings) {
        if (item.value == &FormState::userName || item.value == &FormState::password) continue;  // the login panel's
        grid->addWidget(new QLabel(QString::fromUtf8(item.label), paTest_), row, 0);
        grid->addWidget(AddEdit(paTest_, item.name), row, 1, 1, 3);
        if (std::string(item.name) == "edFile") {
            auto* sbFile = new QToolButton(paTest_);
            sbFile->setObjectName("sbFile");
            sbFile->setText("...");
            grid->addWidget(sbFile, row, 4);
            connect(sbFile, &QToolButton::clicked, this, [this] { Run([this] { logic_->ChooseFileClick(); }); });
        }
        ++row;
    }
    int column = 0;
    // Continues in the grid below the edits, four buttons to a row: the fifth goes to column 0 of
    // the next row.
    auto addButton = [&](const char* name, const char* caption, auto handler) {
        auto* button = new QPushButton(QString::fromUtf8(caption), paTest_);
        button->setObjectName(name);
        button->setAutoDefault(false);
        grid->addWidget(button, row, column);
        if (++column == 4) {
            column = 0;
            ++row;
        }
        connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
    };
    // Each handler keeps a reference to its table entry, so the entries must live as long as the
    // window.
    for (const ConsoleButton& button : ConsoleButtons())
        addButton(button.name, button.caption, [this, &button] { logic_->ConsoleClick(button); });
    addButton("Button2", "Salva Lista Finanziamenti in cds", [this] { logic_->SaveFinancingListClick(); });
    meResult_ = new QPlainTextEdit(paTest_);
    meResult_->setObjectName("meResult");
    meResult_->setTabChangesFocus(true);  // Tab moves on; the body never needs a typed tab
    // The current row may hold a part-filled line of buttons, so the text goes one further down,
    // across the edit columns and the file button's.
    grid->addWidget(meResult_, row + 1, 0, 1, 5);
    grid->setRowStretch(row + 1, 1);
    outer->addWidget(paTest_, 1);
    laStato_->setContentsMargins(8, 0, 8, 0);
    outer->addWidget(laStato_);

    connect(buOk_, &QPushButton::clicked, this, [this] { Run([this] { logic_->OkClick(); }); });
    // Bypasses Run, so the edits are not read; closeEvent decides whether the window may go at
    // once.
    connect(buAnnulla_, &QPushButton::clicked, this, &QDialog::close);

    ShowState();
}

TForm1::~TForm1() = default;

// Pairs the new edit with the FormState member bound to its name, which is what ReadControls and
// ShowState go through. A name missing from kEditBindings still gives an edit, but its text never
// reaches the state. Placing it is left to the caller.
QLineEdit* TForm1::AddEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    for (const auto& binding : kEditBindings)
        if (std::string_view(name) == binding.name) edits_.emplace_back(edit, binding.value);
    return edit;
}

void TForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window hidden and shown again gets this event again; the flag keeps the start-up to the
    // first time.
    if (!startedUp_) {
        startedUp_ = true;
        // After the window has appeared, so that it shows during an automatic login.
        QTimer::singleShot(0, this, [this] {
            Run([this] { logic_->Show(); });
            // Set only when Run has returned, so it stays false during a login call that Wait is
            // still running.
            startUpDone_ = true;
        });
    }
}

template <typename Action>
void TForm1::Run(Action action) {
    ReadControls();
    action();
    ShowState();
    // By now Wait has cleared busy_, so a close put off during the call goes through this time.
    if (logic_->CloseRequested() || closeAfterCall_) close();
}

void TForm1::ReadControls() {
    FormState& state = logic_->State();
    for (const auto& [edit, value] : edits_) state.*value = FromQString(edit->text());
}

void TForm1::ShowState() {
    const FormState& state = logic_->State();
    for (const auto& [edit, value] : edits_)
        if (edit->text() != ToQString(state.*value)) edit->setText(ToQString(state.*value));
    // Rejoins the lines with single newlines, as toPlainText gives them, so the comparison below
    // holds: "a" and "b" become "a\nb\n", then lose the last newline.
    std::string lines;
    for (const std::string& line : platform::SplitLines(state.result)) lines += line + "\n";
    if (!lines.empty()) lines.pop_back();
    if (meResult_->toPlainText() != ToQString(lines)) meResult_->setPlainText(ToQString(lines));
    setWindowTitle(ToQString(state.caption));
    paTest_->setVisible(state.testPanelVisible);
    buOk_->setVisible(state.okVisible);
    // Done on the first call alone, so later ones keep the size the user chose. It follows
    // setVisible, as the minimum size depends on which panels show.
    if (!sizeApplied_) {
        sizeApplied_ = true;
        layout()->activate();  // the hidden console no longer counts in the minimum size
        resize(state.clientWidth, state.clientHeight);
        // Subtracts the window's own centre from the screen's: 400x200 on a free area of 1920x1040
        // at the origin gives (959,519) - (199,99) = (760,420).
        if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    }
}

}  // namespace sendflows

namespace sendflows {

// Blocks the calling logic but not the window: the nested loop goes on painting and handling
// clicks until the worker is done. An exception from the call is rethrown here, on the window's
// thread, as if it had been called directly.
void TForm1::Wait(const std::function<void()>& call) {
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const auto& [edit, value] : edits_) edit->setEnabled(false);
    // buAnnulla_ is left enabled on purpose, as it is the way to stop the call.
    buOk_->setEnabled(false);
    paTest_->setEnabled(false);

    // Written by the worker and read only after join, so it needs no lock.
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so it is handled inside loop.exec(). A direct quit from a call that ends very
        // quickly could come before exec starts and be lost, leaving the loop running for good.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The worker uses call, failure and loop by reference, so it must have ended before this
    // function does.
    worker.join();

    paTest_->setEnabled(true);
    buOk_->setEnabled(true);
    for (const auto& [edit, value] : edits_) edit->setEnabled(true);
    QApplication::restoreOverrideCursor();
    laStato_->clear();
    busy_ = false;
    // Last, so that a failed call also leaves the controls unlocked and the cursor restored.
    if (failure) std::rethrow_exception(failure);
}

// While busy, the event is refused because Wait is still on the stack below and uses this window's
// members.
void TForm1::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // The call ends first (nothing is recorded), then the window closes.
        logic_->CancelCall();
        closeAfterCall_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here rather than as a close event. During a call it is turned into close(), so
// that closeEvent cancels the call; QDialog's own version would hide the window with the call
// still running.
void TForm1::reject() {
    if (busy_) {
        close();
        return;
    }
    QDialog::reject();
}

}  // namespace sendflows
