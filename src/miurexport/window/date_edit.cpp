/*
 * Combines a line edit and a small button into one date field whose calendar opens from the button
 * or the keyboard. The line edit holds the only copy of the value, as text: typing changes it
 * directly, and a day picked in the calendar is formatted and written back into it. The text is
 * not checked on the way in or out; it is parsed only to choose the day on which the calendar
 * opens.
 */
#include "miurexport/window/date_edit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "platform/text/datetime.h"
#include "platform/qt/qt_ui.h"

namespace miurexport {

TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    button_->setText(QStringLiteral("\u25BE"));
    // The button stays out of the tab order, so Tab goes from this field to the next one in a
    // single step.
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, &TDateEdit::ShowCalendar);
    // Focus given to the composite goes on to the line edit, which is also where the filter below
    // listens for keys.
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    FitDateWidth();
}

void TDateEdit::FitDateWidth() {
    // Wide enough for the longest date of the regional format, whatever the font.
    const QString longest = platform::ToQString(platform::DateToStr(platform::EncodeDate(2000, 12, 28)));
    // The style works out the full size of the edit from the text size, and it reads the frame
    // width from this option, so the option is filled in first.
    QStyleOptionFrame option;
    option.initFrom(edit_);
    option.lineWidth = edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit_);
    const QSize text(edit_->fontMetrics().horizontalAdvance(longest) + kTextMargins, edit_->sizeHint().height());
    edit_->setMinimumWidth(edit_->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit_).width());
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event) {
    // The keys of the platform's drop-down edits: Alt+Down or F4 opens the calendar.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            ShowCalendar();
            // Returning true consumes the key, so the line edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TDateEdit::text() const { return edit_->text(); }

void TDateEdit::setText(const QString& text) { edit_->setText(text); }

void TDateEdit::ShowCalendar() {
    QMenu popup(this);
    auto* calendar = new QCalendarWidget(&popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    platform::TDateTime typed = 0;
    // Empty text or text that is not a date leaves the calendar on its own default, the current
    // day.
    if (platform::TryStrToDate(platform::FromQString(edit_->text()), typed)) {
        int year = 0, month = 0, day = 0;
        platform::DecodeDate(typed, year, month, day);
        calendar->setSelectedDate(QDate(year, month, day));
    }
    auto* action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    // Runs only when a day is picked; closing the popup in another way leaves the text as it was.
    const auto choose = [this, &popup](const QDate& date) {
        const platform::TDateTime chosen = platform::EncodeDate(date.year(), date.month(), date.day());
        edit_->setText(platform::ToQString(platform::DateToStr(chosen)));
        popup.close();
    };
    connect(calendar, &QCalendarWidget::clicked, &popup, choose);
    connect(calendar, &QCalendarWidget::activated, &popup, choose);  // Enter on the day
    calendar->setFocus();
    // exec returns only after the popup has closed, so the local menu that the lambda holds by
    // reference is alive while a day can be picked. The point is the lower left corner of this
    // field.
    popup.exec(mapToGlobal(QPoint(0, height())));
}

}  // namespace miurexport
