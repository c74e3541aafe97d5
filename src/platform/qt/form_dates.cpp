/*
 * Joins a line edit and a drop-down button into one date field whose value is just the edit's
 * text. The button, F4 and Alt+Down all lead to ShowCalendar, which reads that text to preselect a
 * day and writes the chosen day back. What is typed is not checked here: text() returns it as it
 * stands, a date or not.
 */
#include "platform/qt/form_dates.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "platform/text/datetime.h"
#include "platform/qt/qt_ui.h"

namespace platform {

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    button_->setArrowType(Qt::DownArrow);
    // The button takes no focus, so the caret stays in the edit while it is clicked.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setFixedWidth(kButtonWidth);
    connect(button_, &QToolButton::clicked, this, &DatePicker::ShowCalendar);
    // Focus given to the picker as a whole lands in the edit.
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
    // The keys of the platform's drop-down edits: Alt+Down or F4 opens the calendar.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            ShowCalendar();
            // Consumed, so the edit does not act on the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString DatePicker::text() const { return edit_->text(); }

void DatePicker::setText(const QString& text) { edit_->setText(text); }

void DatePicker::ShowCalendar() {
    QMenu popup(this);
    auto* calendar = new QCalendarWidget(&popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    TDateTime typed = 0;
    // Empty text or text that is no date leaves the calendar on its own default, today.
    if (TryStrToDate(FromQString(edit_->text()), typed)) {
        int year = 0, month = 0, day = 0;
        DecodeDate(typed, year, month, day);
        calendar->setSelectedDate(QDate(year, month, day));
    }
    auto* action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    // Capturing the local popup by reference holds because exec below returns only when the popup
    // has closed.
    const auto choose = [this, &popup](const QDate& date) {
        const TDateTime chosen = EncodeDate(date.year(), date.month(), date.day());
        edit_->setText(ToQString(DateToStr(chosen)));
        popup.close();
    };
    connect(calendar, &QCalendarWidget::clicked, &popup, choose);
    connect(calendar, &QCalendarWidget::activated, &popup, choose);  // Enter on the day
    calendar->setFocus();
    // Opens at the picker's lower left corner, turned into screen coordinates.
    popup.exec(mapToGlobal(QPoint(0, height())));
}

}  // namespace platform
