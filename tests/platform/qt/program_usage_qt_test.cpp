// The window a program opens for a command line it cannot take, outside batch mode.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/program/program_usage.h"
#include "platform/qt/usage_dialog.h"
#include "support/qt_app.h"

namespace platform {
namespace {

// Opens the usage dialog for a refused command line and checks its title, the reason and the
// complete help text. The dialog is modal, so a handler queued beforehand reads its widgets and
// presses OK; the comparisons follow once the call has returned.
const ProgramUsage kUsage{"prova", "fa una prova",
                          "Sintassi:\n"
                          "  prova FILE [--dest CARTELLA]\n"
                          "\n"
                          "Opzioni:\n"
                          "  --dest CARTELLA\n"
                          "      la cartella di destinazione\n"
                          "      su due righe\n"};

TEST(ProgramUsage, TheWindowShowsTheReasonAndTheWholeUsage) {
    test_support::TestApplication();
    QString reason, usage;
    test_support::OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "prova");
        // The texts are copied out here because the dialog's widgets need not outlive the call
        // that shows it.
        reason = modal->findChild<QLabel*>()->text();
        auto* text = modal->findChild<QPlainTextEdit*>();
        usage = text->toPlainText();
        // Without this click the modal dialog would stay open and ShowUsageDialog would not
        // return.
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ShowUsageDialog("prova", "Opzione sconosciuta: --x", HelpText(kUsage));
    EXPECT_EQ(reason, "Opzione sconosciuta: --x");
    EXPECT_EQ(usage.toStdString(), HelpText(kUsage));
}

}  // namespace
}  // namespace platform
