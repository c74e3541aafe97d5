#pragma once
// The archive component's progress window: a small dialog that stays on top,
// with the file being worked on, a bar and a Cancel button. Modeless: the
// long step runs on and asks CancelRequested() between pieces of work.
#include <QDialog>
#include <QPointer>
#include <string>

#include "platform/ui/ui.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {

class ProgressForm : public QDialog {
public:
    static constexpr int kClientWidth = 300;
    static constexpr int kClientHeight = 100;
    static constexpr int kBarMaximum = 65535;

    // Centred over `mainWindow`, or in the screen's work area without one.
    explicit ProgressForm(QWidget* mainWindow);

    QLabel* Label() const { return label_; }
    QProgressBar* Bar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }
    bool Cancelled() const { return cancelled_; }

private:
    void CentreOver(QWidget* mainWindow);

    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

// platform::Progress over a ProgressForm; closing the window when released.
class QtProgress : public Progress {
public:
    explicit QtProgress(QWidget* mainWindow);
    ~QtProgress() override;

    void SetText(const std::string& text) override;
    void SetFraction(double done) override;
    void Hide() override;
    void Show() override;
    bool CancelRequested() override;

    ProgressForm* Form() const { return form_; }

private:
    // The main window owns the form as a child; the pointer clears itself
    // should the window go first.
    QPointer<ProgressForm> form_;
};

}  // namespace platform
