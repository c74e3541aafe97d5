#include "miurexport/window/date_edit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "platform/datetime.h"
#include "platform/qt/qt_ui.h"

namespace miurexport {

TDateEdit::TDateEdit(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    button_->setText(QStringLiteral("\u25BE"));
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, &TDateEdit::ShowCalendar);
}

QString TDateEdit::text() const { return edit_->text(); }

void TDateEdit::setText(const QString& text) { edit_->setText(text); }

void TDateEdit::ShowCalendar() {
    QMenu popup(this);
    auto* calendar = new QCalendarWidget(&popup);
    platform::TDateTime typed = 0;
    if (platform::TryStrToDate(platform::FromQString(edit_->text()), typed)) {
        int year = 0, month = 0, day = 0;
        platform::DecodeDate(typed, year, month, day);
        calendar->setSelectedDate(QDate(year, month, day));
    }
    auto* action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    connect(calendar, &QCalendarWidget::clicked, &popup, [this, &popup](const QDate& date) {
        const platform::TDateTime chosen = platform::EncodeDate(date.year(), date.month(), date.day());
        edit_->setText(platform::ToQString(platform::DateToStr(chosen)));
        popup.close();
    });
    popup.exec(mapToGlobal(QPoint(0, height())));
}

}  // namespace miurexport
