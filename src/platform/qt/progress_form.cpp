/*
 * Shows a small progress window during long synchronous work. QtProgress creates the window and
 * forwards text and fraction to it, while the Cancel button only sets a flag and hides the window.
 * The worker has to keep calling CancelRequested, which runs the pending events and then reads
 * that flag.
 */
#include "platform/qt/progress_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_ui.h"

namespace platform {

ProgressForm::ProgressForm(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(ApplicationTitle());
    setFixedSize(kClientWidth, kClientHeight);
    setModal(false);

    label_ = new QLabel(QStringLiteral("wait ..."), this);
    label_->setGeometry((kClientWidth - 280) / 2, 15, 280, 17);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    bar_ = new QProgressBar(this);
    bar_->setGeometry((kClientWidth - 280) / 2, 35, 280, 16);
    bar_->setRange(0, kBarMaximum);
    bar_->setValue(0);
    bar_->setTextVisible(false);

    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setGeometry((kClientWidth - 75) / 2, 60, 75, 25);
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        hide();
    });
    CentreOver(mainWindow);
}

void ProgressForm::CentreOver(QWidget* mainWindow) {
    QRect area;
    if (mainWindow != nullptr && mainWindow->isVisible()) {
        area = mainWindow->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // With neither a visible main window nor a screen the rectangle stays null, thus invalid, and
    // the dialog is not moved.
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

QtProgress::QtProgress(QWidget* mainWindow) : form_(new ProgressForm(mainWindow)) {
    form_->show();
    QCoreApplication::processEvents();
}

QtProgress::~QtProgress() { delete form_.data(); }

void QtProgress::SetText(const std::string& text) {
    if (form_) form_->Label()->setText(ToQString(text));
}

void QtProgress::SetFraction(double done) {
    if (!form_) return;
    // The negated test also catches NaN, for which the comparison is false; converting NaN to int
    // would be undefined.
    if (!(done >= 0)) done = 0;
    // Capped at the full bar and rounded down: 0.5 gives 32767 of 65535.
    form_->Bar()->setValue(static_cast<int>(std::floor(std::min(done, 1.0) * ProgressForm::kBarMaximum)));
}

void QtProgress::Hide() {
    if (form_) form_->hide();
}

void QtProgress::Show() {
    if (form_ && !form_->Cancelled()) form_->show();
}

bool QtProgress::CancelRequested() {
    QCoreApplication::processEvents();
    // A form already destroyed along with its main window counts as a cancel.
    return !form_ || form_->Cancelled();
}

}  // namespace platform
