#include "platform/qt/window_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform {
namespace {

// Sees the keys the focused control left unhandled, on their way up to the window.
class WindowKeys : public QObject {
public:
    WindowKeys(QWidget* window, QPushButton* defaultButton) : QObject(window), window_(window), default_(defaultButton) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (default_ && default_->isVisible() && default_->isEnabled()) {
                    default_->click();
                    return true;
                }
                return false;
            case Qt::Key_Escape:
                window_->close();
                return true;
            default: return false;
        }
    }

private:
    QWidget* window_;
    QPointer<QPushButton> default_;
};

}  // namespace

void InstallWindowKeys(QWidget* window, QPushButton* defaultButton) {
    // A plain window has no default button of its own: every push button
    // presses itself on Enter when it has the focus, as in a dialog box.
    for (QPushButton* button : window->findChildren<QPushButton*>()) button->setAutoDefault(true);
    defaultButton->setDefault(true);
    window->installEventFilter(new WindowKeys(window, defaultButton));
}

}  // namespace platform
