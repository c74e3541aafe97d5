#pragma once
// The Qt backend of the forms: a window drawn from a form's table, every
// control at the place LayOut gives it (again whenever the window resizes),
// each widget's objectName the control's name. It is the FormView of the
// form's behaviour; its events go through the form's host (form_host.h),
// which this window serves with Qt's own calls. The keyboard is
// a desktop's: Enter presses the default button, Escape the cancel button (or
// closes the window), Alt+letter the control whose caption marks it with "&",
// Tab walks the controls in table order and leaves grids and memos.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/form_behaviour.h"
#include "platform/forms/form_host.h"
#include "platform/forms/form_layout.h"
#include "platform/forms/form_table.h"
#include "platform/forms/form_view.h"

class QButtonGroup;
class QEventLoop;
class QPushButton;

namespace platform {

class QtUi;
class Ui;

class QtForm : public QWidget, public forms::FormView, private forms::FormNative {
    Q_OBJECT
public:
    // `owner`: the window a dialog stands over (null: a main window, or a
    // dialog in the middle of the screen).
    explicit QtForm(const forms::Form& form, QWidget* owner = nullptr);
    ~QtForm() override;

    // Binds the behaviour, which from here on gets the window's events, and
    // tells it that the controls exist (Created). Once, before the window shows.
    void Start(forms::FormBehaviour& behaviour);
    // Shows the form as a modal dialog; returns once it has closed.
    void Exec();

    // The person's Ui over this window: its message boxes and dialogs, and the
    // form's status label.
    platform::Ui& Ui();

    // The widget of a control (null for a name the table lacks).
    QWidget* Widget(std::string_view control) const;
    // True once the behaviour has had the Shown event.
    bool ShownDone() const { return shownDone_; }

    // forms::FormView
    std::string Text(std::string_view control) const override;
    void SetText(std::string_view control, const std::string& text) override;
    bool Checked(std::string_view control) const override;
    void SetChecked(std::string_view control, bool checked) override;
    void SetItems(std::string_view control, const std::vector<std::string>& items) override;
    int ItemIndex(std::string_view control) const override;
    void SetItemIndex(std::string_view control, int index) override;
    void SetRows(std::string_view control, const std::vector<std::vector<std::string>>& rows) override;
    std::vector<int> SelectedRows(std::string_view control) const override;
    bool Visible(std::string_view control) const override;
    void SetVisible(std::string_view control, bool visible) override;
    bool Enabled(std::string_view control) const override;
    void SetEnabled(std::string_view control, bool enabled) override;
    void SetMaxLength(std::string_view control, int length) override;
    void SetWidth(std::string_view control, int width) override;
    void SetFocus(std::string_view control) override;
    std::string ActivePage(std::string_view pages) const override;
    void SetActivePage(std::string_view pages, std::string_view page) override;
    void SetClientSize(int width, int height) override;
    void SetOuterHeight(int height) override;
    void CopyToClipboard(const std::string& text) override;
    void ShowModal(const forms::Form& form, forms::FormBehaviour& behaviour) override;
    void Wait(const std::function<void()>& work, const std::function<void()>& cancel) override;
    bool Busy() const override { return host_.Busy(); }
    void Close() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        const forms::Control* control = nullptr;
        QWidget* widget = nullptr;
        QButtonGroup* radios = nullptr;  // radio groups
        bool enabled = true;             // as the behaviour set it; Wait locks on top of it
    };

    void CreateControls();
    QWidget* CreateWidget(const forms::Control& control, QWidget* parent);
    void LinkLabels();
    void OrderTabs();
    void LayOutControls();
    void PlaceRadioItems(const Item& item);
    void FitGridColumns(const Item& item);
    Item& At(std::string_view control);
    const Item& At(std::string_view control) const;
    int IndexAt(std::string_view control) const;
    QPushButton* FlaggedButton(bool forms::Control::* flag) const;
    void Click(std::string_view control);
    void CentreOnFirstShow();

    // forms::FormNative
    void Lock(bool locked) override;
    void PumpUntilDone(forms::DoneSignal& done) override;
    void Destroy() override;
    void ShowError(const std::string& text) override;

    const forms::Form& form_;
    std::vector<Item> items_;
    std::vector<forms::Placement> placements_;
    forms::FormHost host_{*this};
    std::unique_ptr<QtUi> ui_;
    QPointer<QWidget> owner_;
    QEventLoop* modalLoop_ = nullptr;
    bool destroying_ = false;    // Destroy's own close
    bool inCloseEvent_ = false;  // a close the window system asked, being decided
    bool closeAccepted_ = false;
    bool shown_ = false;
    bool shownDone_ = false;
};

}  // namespace platform
