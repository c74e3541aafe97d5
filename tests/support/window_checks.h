#pragma once
// Checks every window test makes on what a person sees and types: texts that
// the font in use would cut, the controls Tab visits, and (for review) the
// window and its message boxes saved as pictures when KV_SCREENSHOT_DIR is set
// (scripts/screenshots.sh).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qt/form_window.h"
#include "platform/qt/qt_ui.h"
#include "support/scripted_ui.h"

namespace test_support {

// The name of a control: its own, else its nearest named parent's (the edit
// inside a date edit, the items of a radio group).
inline std::string ControlName(const QWidget* widget) {
    for (const QObject* w = widget; w != nullptr; w = w->parent())
        if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    return "?";
}

// Every visible text of `window` that its control would not show whole, as
// "name 'text'": labels, buttons, group captions, edit texts, grid headers, and
// any control that reaches past the window's edge.
inline std::vector<std::string> CutTexts(QWidget& window) {
    std::vector<std::string> cut;
    const auto report = [&](const QWidget* w, const QString& text) {
        cut.push_back(ControlName(w) + " '" + text.toStdString() + "'");
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow()) continue;
        if (!window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()))) {
            report(w, QStringLiteral("past the window's edge"));
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty()) continue;
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->sizeHint().width() <= label->width() &&
                                                      label->fontMetrics().height() <= label->height();
            if (!fits) report(w, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
                if (button->sizeHint().width() > button->width() || button->sizeHint().height() > button->height())
                    report(w, button->text());
                continue;
            }
            // A push button: its caption within the style's margins (the
            // style's least width of a button is no text of its own).
            const QString text = QString(button->text()).remove(QLatin1Char('&'));
            const int margins = 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin);
            if (button->fontMetrics().horizontalAdvance(text) + margins > button->width() ||
                button->fontMetrics().height() > button->height())
                report(w, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const int frame = 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            if (group->fontMetrics().horizontalAdvance(group->title()) + frame > group->width()) report(w, group->title());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // The line edit's frame, then two pixels each side of the text.
            const int frame = 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            if (edit->fontMetrics().horizontalAdvance(edit->displayText()) + 4 + frame > edit->width())
                report(w, edit->displayText());
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i) && header->sectionSizeHint(i) > header->sectionSize(i))
                    report(w, header->model()->headerData(i, header->orientation()).toString());
        }
    }
    return cut;
}

// Shows a form as the program does and lets its behaviour have the Shown event.
inline void ShowForm(platform::QtForm& form) {
    form.show();
    for (int i = 0; i < 50 && !form.ShownDone(); ++i) QApplication::processEvents();
}

// A control of a form as the widget class the Qt backend draws it with.
template <class Widget>
Widget* Find(platform::QtForm& form, const char* name) {
    auto* widget = qobject_cast<Widget*>(form.Widget(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Presses `key` on the control that has the focus, as the keyboard would,
// with the character it types (a text box would take a Tab without one).
inline void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    QString typed;
    if (key == Qt::Key_Tab) typed = QStringLiteral("\t");
    if (key == Qt::Key_Return || key == Qt::Key_Enter) typed = QStringLiteral("\r");
    if (key == Qt::Key_Escape) typed = QString(QChar(27));
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
    QApplication::sendEvent(target, &release);
}

// Makes `window` the active window with the focus on `first`.
inline void FocusOn(QWidget& window, QWidget* first) {
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// The controls Tab visits from `first` until the focus comes back to it.
inline std::vector<std::string> TabChain(QWidget& window, QWidget* first) {
    FocusOn(window, first);
    std::vector<std::string> chain;
    for (int i = 0; i < 40 && QApplication::focusWidget() != nullptr; ++i) {
        chain.push_back(ControlName(QApplication::focusWidget()));
        PressKey(Qt::Key_Tab);
        if (QApplication::focusWidget() == first) break;
    }
    return chain;
}

// Saves `widget` as KV_SCREENSHOT_DIR/name.png when that variable is set.
inline void Snapshot(QWidget& widget, const std::string& name) {
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') return;
    widget.ensurePolished();
    widget.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// A box lays its text out when it is shown: shown for the picture, then hidden.
inline void SnapshotShown(QWidget& box, const std::string& name) {
    box.show();
    QApplication::processEvents();
    Snapshot(box, name);
    box.hide();
}

// Saves every message box and error box `ui` was asked to show, drawn as the
// window would draw it, as name-message-N.png.
inline void SnapshotMessages(const ScriptedUi& ui, QWidget* parent, const std::string& name) {
    int n = 0;
    for (const RecordedMessage& message : ui.Messages()) {
        SnapshotShown(*platform::NewMessageBox(message.kind, message.text, message.buttons, message.defaultButton,
                                               parent),
                      name + "-message-" + std::to_string(++n));
    }
    for (const std::string& error : ui.Errors())
        SnapshotShown(*platform::NewErrorBox(error, parent), name + "-message-" + std::to_string(++n));
}

}  // namespace test_support
