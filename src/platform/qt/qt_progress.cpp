/*
 * Drives the progress form from long synchronous work: the window comes from a form table, its
 * behaviour records the cancel, and CancelRequested pumps events before asking for it.
 */
#include "platform/qt/qt_progress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "platform/forms/progress_form.h"

namespace platform {

QtProgress::QtProgress(QWidget* mainWindow) : form_(new QtForm(forms::kProgressForm, mainWindow)) {
    // The bar gets its range before any fraction; if the widget is not a QProgressBar the cast
    // gives null and this is skipped.
    if (auto* bar = qobject_cast<QProgressBar*>(form_->Widget(forms::kProgressBar)))
        bar->setRange(0, forms::kProgressBarMaximum);
    form_->Start(behaviour_);
    form_->show();
    QCoreApplication::processEvents();
}

QtProgress::~QtProgress() { delete form_.data(); }

void QtProgress::SetText(const std::string& text) {
    if (form_) form_->SetText(forms::kProgressLabel, text);
}

void QtProgress::SetFraction(double done) {
    if (!form_) return;
    if (!(done >= 0)) done = 0;
    if (auto* bar = qobject_cast<QProgressBar*>(form_->Widget(forms::kProgressBar)))
        bar->setValue(static_cast<int>(std::floor(std::min(done, 1.0) * forms::kProgressBarMaximum)));
}

void QtProgress::Hide() {
    if (form_) form_->hide();
}

void QtProgress::Show() {
    // After a cancel, a later Show no longer brings the window back.
    if (form_ && !behaviour_.Cancelled()) form_->show();
}

bool QtProgress::CancelRequested() {
    QCoreApplication::processEvents();
    return !form_ || behaviour_.Cancelled();
}

}  // namespace platform
