#pragma once
// The date picker of the forms (Kind::DatePicker): a date whose text may stay
// empty, typed or picked on a drop-down calendar that F4 or Alt+Down opens,
// as the drop-down edits of the host's own toolkit do.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace platform {

class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kButtonWidth = 17;  // the drop-down button at the right, as a combo box's

    void ShowCalendar();

    QLineEdit* edit_;
    QToolButton* button_;
};

}  // namespace platform
