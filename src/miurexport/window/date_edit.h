#pragma once
// A date edit with a drop-down calendar whose text may stay empty, as the
// date edits of the final-accounts page: the person types a date or picks one.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace miurexport {

class TDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The line edit's own space around its text (two pixels each side).
    static constexpr int kTextMargins = 4;

    void ShowCalendar();
    void FitDateWidth();

    QLineEdit* edit_;
    QToolButton* button_;
};

}  // namespace miurexport
