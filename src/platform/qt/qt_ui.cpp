/*
 * Puts the program's questions and messages to the person through Qt's modal dialogs, and shows
 * status and progress. Program strings are UTF-8 and become QString on the way in and UTF-8 again
 * on the way out; message and prompt texts also have their Windows line breaks converted. Message
 * kinds and buttons are mapped to Qt's values, and the clicked button is mapped back. A cancelled
 * file, folder or text dialog yields nullopt. The title is shared by the whole process and read
 * when a box is built, so a later change does not reach an open box.
 */
#include "platform/qt/qt_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <clocale>

#include "platform/qt/qt_progress.h"
#include "platform/ui/shell.h"

namespace platform {
namespace {

// A function-local static is built on first use, so no other static's initialisation can read it
// too early.
QString& StoredTitle() {
    static QString title;
    return title;
}

QMessageBox::Icon IconFor(MsgKind kind) {
    switch (kind) {
        case MsgKind::Information: return QMessageBox::Information;
        case MsgKind::Warning: return QMessageBox::Warning;
        case MsgKind::Error: return QMessageBox::Critical;
        case MsgKind::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsFor(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return QMessageBox::Ok;
        case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ButtonFor(MsgResult result) {
    switch (result) {
        case MsgResult::Ok: return QMessageBox::Ok;
        case MsgResult::Cancel: return QMessageBox::Cancel;
        case MsgResult::Yes: return QMessageBox::Yes;
        case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// Texts carry Windows line breaks ("\r\n"); Qt would show the CR as a box.
QString BoxText(const std::string& text) {
    QString out = ToQString(text);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

}  // namespace

// The size is passed explicitly, so the text may contain NUL characters; malformed UTF-8 turns
// into replacement characters.
QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string FromQString(const QString& text) { return text.toStdString(); }

void SetApplicationTitle(const std::string& title) { StoredTitle() = ToQString(title); }

QString ApplicationTitle() {
    // Until a title is set, or after it was set to an empty one, the application's name stands in.
    return StoredTitle().isEmpty() ? QCoreApplication::applicationName() : StoredTitle();
}

// Turns pairs of name and masks into Qt's filter syntax: "Text|*.txt;*.log|All|*" becomes "Text
// (*.txt *.log);;All (*)".
QString QtFileFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Steps by pairs: a last name without masks is dropped, and an empty filter, which splits into
    // one empty part, gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + masks.simplified() + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QtUi::QtUi(QWidget* mainWindow, QLabel* statusLabel) : mainWindow_(mainWindow), statusLabel_(statusLabel) {
    // Every window builds its Ui after the QApplication, whose constructor
    // switched the C library to the user's locale: numbers read and written by
    // strtod/printf inside the XML, JSON and HTTP libraries must stay in the
    // "C" form whatever the user's decimal separator (see CreateApplication).
    std::setlocale(LC_NUMERIC, "C");
}

std::unique_ptr<QMessageBox> NewMessageBox(MsgKind kind, const std::string& text, MsgButtons buttons,
                                           std::optional<MsgResult> defaultButton, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(IconFor(kind), ApplicationTitle(), BoxText(text), ButtonsFor(buttons),
                                             parent);
    // Without a given default the choice is left to Qt.
    if (defaultButton) box->setDefaultButton(ButtonFor(*defaultButton));
    return box;
}

std::unique_ptr<QMessageBox> NewErrorBox(const std::string& text, QWidget* parent) {
    return NewMessageBox(MsgKind::Error, ErrorBoxText(text), MsgButtons::Ok, std::nullopt, parent);
}

MsgResult QtUi::Message(MsgKind kind, const std::string& text, MsgButtons buttons,
                        std::optional<MsgResult> defaultButton) {
    // The temporary unique_ptr keeps the box alive until exec returns and destroys it at the end
    // of the statement.
    const int clicked = NewMessageBox(kind, text, buttons, defaultButton, mainWindow_)->exec();
    switch (clicked) {
        case QMessageBox::Ok: return MsgResult::Ok;
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Cancel: return MsgResult::Cancel;
        default:
            // Closed without a button: the answer that stops.
            return buttons == MsgButtons::Ok ? MsgResult::Ok
                   : buttons == MsgButtons::YesNo ? MsgResult::No
                                                  : MsgResult::Cancel;
    }
}

void QtUi::ShowError(const std::string& text) {
    NewErrorBox(text, mainWindow_)->exec();
}

std::optional<std::string> QtUi::ChooseFolder(const std::string& title) {
    const QString folder = QFileDialog::getExistingDirectory(mainWindow_, ToQString(title), QString(),
                                                             QFileDialog::ShowDirsOnly);
    // An empty path is how Qt reports a cancelled dialog.
    if (folder.isEmpty()) return std::nullopt;
    return FromQString(folder);
}

std::optional<std::string> QtUi::ChooseFile(const FileDialogRequest& request) {
    // Both functions share one signature, so a single call serves either; default arguments don't
    // apply through a function pointer, which is why the last two are spelled out.
    const auto ask = request.save ? &QFileDialog::getSaveFileName : &QFileDialog::getOpenFileName;
    const QString path = ask(mainWindow_, ToQString(request.title), ToQString(request.initialDir),
                             QtFileFilter(request.filter), nullptr, QFileDialog::Options());
    if (path.isEmpty()) return std::nullopt;
    return FromQString(path);
}

namespace {

std::optional<std::string> AskText(QWidget* owner, const std::string& caption, const std::string& prompt,
                                   QLineEdit::EchoMode echo) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner, ToQString(caption), BoxText(prompt), echo, QString(), &ok);
    // Only ok tells a cancel from an accepted empty field: the first gives nullopt, the second an
    // empty string.
    if (!ok) return std::nullopt;
    return FromQString(text);
}

}  // namespace

std::optional<std::string> QtUi::InputText(const std::string& caption, const std::string& prompt) {
    return AskText(mainWindow_, caption, prompt, QLineEdit::Normal);
}

std::optional<std::string> QtUi::InputPassword(const std::string& caption, const std::string& prompt) {
    return AskText(mainWindow_, caption, prompt, QLineEdit::Password);
}

void QtUi::SetStatus(const std::string& text) {
    // A window without a status label drops the text.
    if (statusLabel_ == nullptr) return;
    statusLabel_->setText(ToQString(text));
    statusLabel_->repaint();  // the work goes on synchronously: show the text now
}

// The caller owns the progress window through the result; releasing it closes the window.
std::unique_ptr<Progress> QtUi::BeginProgress() { return std::make_unique<QtProgress>(mainWindow_); }

void QtUi::ProcessEvents() { QCoreApplication::processEvents(); }

void QtUi::OpenInShell(const std::string& path) { OpenWithShell(path); }

// The qualification is needed: the member hides the free function of the same name, and an
// unqualified call would recurse without end.
void QtUi::OpenInTextEditor(const std::string& path) { platform::OpenInTextEditor(path); }

}  // namespace platform
