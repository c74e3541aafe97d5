// The windows of the Ui: message boxes, the progress window, filters.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <clocale>
#include <cstdlib>

#include "platform/qt/application.h"
#include "platform/qt/qt_progress.h"
#include "platform/qt/qt_ui.h"
#include "support/qt_app.h"
#include "support/window_checks.h"

namespace platform {
namespace {

using test_support::OnNextModal;

// Drives the Qt implementation of the Ui as a user would: message and error boxes, input and
// password boxes, the progress window and the file filter text. Modal boxes block their caller, so
// a test first registers an OnNextModal handler that inspects the box and closes it, and then
// makes the call that opens it. The progress window does not block and is examined directly
// between calls. The fixture provides the application that the widgets need.
class QtUiTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::TestApplication(); }
};

// Copies of what a message box showed, kept because the box itself is gone once Message returns.
// The default button stays NoButton when the box has none.
struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a message and clicks `press` on it; returns what the box looked like.
SeenBox ShowAndPress(MsgKind kind, const std::string& text, MsgButtons buttons, std::optional<MsgResult> defaultButton,
                     QMessageBox::StandardButton press, MsgResult& result) {
    SeenBox seen;
    OnNextModal([&seen, press](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // The box hands out its default as a button widget; this maps it back to the standard
        // button the tests compare with.
        if (box->defaultButton() != nullptr) seen.defaultButton = box->standardButton(box->defaultButton());
        // Comes last, since the click closes the box and lets Message return.
        box->button(press)->click();
    });
    QtUi ui(nullptr, nullptr);
    result = ui.Message(kind, text, buttons, defaultButton);
    return seen;
}

TEST_F(QtUiTest, MessageBoxesCarryTheTitleTheIconAndTheButtons) {
    MsgResult result{};
    SeenBox seen = ShowAndPress(MsgKind::Information, "Fatto.\r\nSeconda riga", MsgButtons::Ok, std::nullopt,
                                QMessageBox::Ok, result);
    EXPECT_EQ(seen.title, "Titolo di prova");
    // The Windows line break "\r\n" reaches the box as a plain "\n".
    EXPECT_EQ(seen.text, "Fatto.\nSeconda riga");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(result, MsgResult::Ok);

    // The default is No but Yes is pressed, so the result can only come from the click.
    seen = ShowAndPress(MsgKind::Question, "Continuare?", MsgButtons::YesNoCancel, MsgResult::No, QMessageBox::Yes,
                        result);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(seen.defaultButton, QMessageBox::No);
    EXPECT_EQ(result, MsgResult::Yes);

    seen = ShowAndPress(MsgKind::Warning, "Attenzione", MsgButtons::OkCancel, std::nullopt, QMessageBox::Cancel, result);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(result, MsgResult::Cancel);

    seen = ShowAndPress(MsgKind::Error, "Errore", MsgButtons::YesNo, std::nullopt, QMessageBox::No, result);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(result, MsgResult::No);
}

// The full stop is added when the last character sorts after ".", and not otherwise. The "d" of
// "trovato" aside, digits, letters and "?" (63) are above "." (46) and get one; "." itself and "!"
// (33) do not. Empty text has no last character and stays empty.
TEST_F(QtUiTest, ErrorBoxAddsTheFullStopAsThePlatformDid) {
    EXPECT_EQ(ErrorBoxText("File non trovato"), "File non trovato.");
    EXPECT_EQ(ErrorBoxText("File non trovato."), "File non trovato.");
    EXPECT_EQ(ErrorBoxText("Errore 404: HTTP/1.1 404 Not Found"), "Errore 404: HTTP/1.1 404 Not Found.");
    EXPECT_EQ(ErrorBoxText("Che cosa?"), "Che cosa?.");  // "?" sorts after "."
    EXPECT_EQ(ErrorBoxText("Fine!"), "Fine!");
    EXPECT_EQ(ErrorBoxText(""), "");

    QString seen;
    OnNextModal([&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
    });
    QtUi(nullptr, nullptr).ShowError("'abc' non è un valore intero valido");
    EXPECT_EQ(seen, "'abc' non è un valore intero valido.");
}

TEST_F(QtUiTest, FileFiltersBecomeQtNameFilters) {
    EXPECT_EQ(QtFileFilter("Zip file|*.zip"), "Zip file (*.zip)");
    // The input alternates description and patterns, separated by "|". Patterns lose their ";" for
    // a space and go into brackets, and Qt wants ";;" between the filters.
    EXPECT_EQ(QtFileFilter("Archivi|*.zip;*.ZIP|Tutti i file|*.*"), "Archivi (*.zip *.ZIP);;Tutti i file (*.*)");
    EXPECT_EQ(QtFileFilter(""), "");
}

TEST_F(QtUiTest, ProgressWindowAsTheArchiveComponentShowsIt) {
    QWidget main;
    main.setGeometry(200, 150, 600, 400);
    main.show();
    QLabel status(&main);
    QtUi ui(&main, &status);
    ui.SetStatus("Creazione archivio");
    EXPECT_EQ(status.text(), "Creazione archivio");

    std::unique_ptr<Progress> progress = ui.BeginProgress();
    // The cast relies on QtUi handing out a QtProgress behind the Progress interface; the test
    // needs it to reach the widgets.
    QtForm* form = static_cast<QtProgress*>(progress.get())->Form();
    auto* label = qobject_cast<QLabel*>(form->Widget("laFile"));
    auto* bar = qobject_cast<QProgressBar*>(form->Widget("pbProgress"));
    auto* cancel = qobject_cast<QPushButton*>(form->Widget("buCancel"));
    ASSERT_TRUE(label != nullptr && bar != nullptr && cancel != nullptr);
    EXPECT_TRUE(form->isVisible());
    // Being non-modal, the window lets BeginProgress return at once so that the work can go on.
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), "Titolo di prova");
    EXPECT_EQ(form->size(), QSize(300, 100));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(label->text(), "wait ...");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 65535);
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_TRUE(cancel->isDefault());
    // One pixel of tolerance, because halving an odd width or height rounds.
    EXPECT_NEAR(form->frameGeometry().center().x(), main.frameGeometry().center().x(), 1);
    EXPECT_NEAR(form->frameGeometry().center().y(), main.frameGeometry().center().y(), 1);

    progress->SetText("c_modk.txt");
    progress->SetFraction(0.5);
    EXPECT_EQ(label->text(), "c_modk.txt");
    // The fraction is scaled to the bar's range and cut, not rounded: 0.5 x 65535 = 32767.5 gives
    // 32767.
    EXPECT_EQ(bar->value(), 32767);
    EXPECT_FALSE(progress->CancelRequested());
    // Hiding by program is no cancel: Show brings the window back afterwards, unlike after the
    // click on the button.
    progress->Hide();
    EXPECT_FALSE(form->isVisible());
    progress->Show();
    cancel->click();
    EXPECT_TRUE(progress->CancelRequested());
    EXPECT_FALSE(form->isVisible());
    progress->Show();  // a cancelled window stays hidden
    EXPECT_FALSE(form->isVisible());
    test_support::Snapshot(*form, "progress-window");
}

TEST_F(QtUiTest, EscapeOrClosingTheProgressWindowCancelsAsTheButtonDoes) {
    for (const bool escape : {true, false}) {
        QtUi ui(nullptr, nullptr);
        std::unique_ptr<Progress> progress = ui.BeginProgress();
        QtForm* form = static_cast<QtProgress*>(progress.get())->Form();
        if (escape) {
            // The key press goes to the widget with the focus, so the form needs it before Escape
            // is sent.
            test_support::FocusOn(*form, form->Widget("buCancel"));
            test_support::PressKey(Qt::Key_Escape);
        } else {
            form->close();
        }
        EXPECT_TRUE(progress->CancelRequested()) << escape;
        EXPECT_FALSE(form->isVisible()) << escape;
    }
}

// Destroying the main window while progress is still held counts as a cancel: SetText can still be
// called, and CancelRequested turns true, so work that asks it knows to stop.
TEST_F(QtUiTest, ProgressOutlivingItsMainWindowIsHarmless) {
    auto main = std::make_unique<QWidget>();
    QtUi ui(main.get(), nullptr);
    std::unique_ptr<Progress> progress = ui.BeginProgress();
    main.reset();
    progress->SetText("x");
    EXPECT_TRUE(progress->CancelRequested());
}

TEST_F(QtUiTest, InputBoxTextOrCancel) {
    OnNextModal([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        input->setTextValue("segreto");
        input->accept();
    });
    EXPECT_EQ(QtUi(nullptr, nullptr).InputText("Password", "Password:"), "segreto");
    // Refusing the box gives no value at all, which a caller can tell apart from an empty text
    // that was confirmed.
    OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(QtUi(nullptr, nullptr).InputText("Password", "Password:"), std::nullopt);
}

TEST_F(QtUiTest, PasswordBoxShowsBulletsAndGivesWhatWasTyped) {
    OnNextModal([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        // Password mode hides the characters on the screen only; the value handed back is the
        // typed text.
        EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
        input->setTextValue("segreto");
        input->accept();
    });
    EXPECT_EQ(QtUi(nullptr, nullptr).InputPassword("Firma dei flussi", "Password:"), "segreto");
    OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(QtUi(nullptr, nullptr).InputPassword("Firma dei flussi", "Password:"), std::nullopt);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(QtUiTest, TheCLibraryKeepsItsNumberFormat) {
    // QApplication sets the C library to the user's locale; an Italian one
    // would make strtod stop at "." in the libraries' number parsing.
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    // Constructing the QtUi is the step under test: it has to put LC_NUMERIC back to "C". The
    // category was set to "C.UTF-8" just before, a different name with the same decimal point, so
    // the name check below notices a missing reset even where no Italian locale is installed.
    QtUi ui(nullptr, nullptr);
    // With a null locale, setlocale changes nothing and only returns the current name.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_DOUBLE_EQ(std::strtod("1.5", nullptr), 1.5);
}

}  // namespace
}  // namespace platform
