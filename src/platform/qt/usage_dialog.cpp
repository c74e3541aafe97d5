/*
 * Answers the command line the program was started with, and can show a refusal in a window
 * instead of on the console. AnswerStartCommandLine gives AnswerCommandLine the standard streams
 * and a callback; the callback creates the application and then runs ShowUsageDialog, which blocks
 * until it is closed.
 */
#include "platform/qt/usage_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <iostream>

#include "platform/qt/application.h"
#include "platform/qt/qt_ui.h"

namespace platform {

void ShowUsageDialog(const std::string& title, const std::string& reason, const std::string& help) {
    // The dialog lives on the stack and adopts each widget added to its layout, so the widgets
    // created with new below are deleted with it.
    QDialog dialog;
    dialog.setWindowTitle(ToQString(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* reasonLabel = new QLabel(ToQString(reason));
    reasonLabel->setWordWrap(true);
    layout->addWidget(reasonLabel);
    auto* usage = new QPlainTextEdit(ToQString(help));
    usage->setReadOnly(true);
    usage->setLineWrapMode(QPlainTextEdit::NoWrap);
    usage->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Measured after setFont, so that the size follows the fixed-width font: room for about 100
    // characters by 24 lines, with anything beyond reached by scrolling.
    const QFontMetrics metrics(usage->font());
    usage->setMinimumSize(metrics.horizontalAdvance(QString(100, QChar('m'))), metrics.lineSpacing() * 24);
    layout->addWidget(usage);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

std::optional<int> AnswerStartCommandLine(int argc, char** argv, const ProgramUsage& usage,
                                          const std::vector<std::string>& valueOptions,
                                          const std::vector<std::string>& flagOptions) {
    return AnswerCommandLine(argc, argv, usage, valueOptions, flagOptions, std::cout, std::cerr,
                             [&](const std::string& reason, const std::string& help) {
                                 // The application is created only if the callback runs, and is
                                 // held in a local because the dialog needs it until it closes.
                                 const auto application = CreateApplication(argc, argv, usage.program);
                                 ShowUsageDialog(usage.program, reason, help);
                             });
}

}  // namespace platform
