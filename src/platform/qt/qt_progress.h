#pragma once
// The archive component's progress window in Qt: the form of kProgressForm
// (the file being worked on, a bar, Cancel), modeless and on top, centred over
// the main window. The long step runs on and asks CancelRequested() between
// pieces of work.
#include <QPointer>
#include <string>

#include "platform/forms/progress_behaviour.h"
#include "platform/qt/form_window.h"
#include "platform/ui/ui.h"

namespace platform {

// platform::Progress over the progress form; closing the window when released.
class QtProgress : public Progress {
public:
    // Centred over `mainWindow`, or in the screen's work area without one.
    explicit QtProgress(QWidget* mainWindow);
    ~QtProgress() override;

    void SetText(const std::string& text) override;
    void SetFraction(double done) override;
    void Hide() override;
    void Show() override;
    bool CancelRequested() override;

    QtForm* Form() const { return form_; }

private:
    forms::ProgressBehaviour behaviour_;
    // The main window owns the form as a child; the pointer clears itself
    // should the window go first.
    QPointer<QtForm> form_;
};

}  // namespace platform
