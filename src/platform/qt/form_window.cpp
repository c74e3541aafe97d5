/*
 * Shows a form description as a window of Qt widgets and stands between that window and host_. The
 * constructor builds items_ in the order of form_.controls, and placements_ follows the same
 * order, so one index serves all three. What the person does goes to host_; the FormView calls
 * read and change the widgets by control name. Changes of size, width or visibility end in
 * LayOutControls, which works out the rectangles afresh. For a dialog, Start attaches the
 * behaviour and Exec then blocks until the window closes.
 */
#include "platform/qt/form_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/qt/form_dates.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/form_fonts.h"

namespace platform {
namespace {

using forms::Align;
using forms::Control;
using forms::Kind;

// The length is passed along because a string_view need not end in a null character.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

Qt::Alignment Horizontal(forms::TextAlign align) {
    switch (align) {
        case forms::TextAlign::Centre: return Qt::AlignHCenter;
        case forms::TextAlign::Right: return Qt::AlignRight;
        case forms::TextAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// Kinds the tab order leaves out and a label's shortcut steps over. A kind not listed here counts
// as focusable.
bool Focusable(Kind kind) {
    switch (kind) {
        case Kind::Panel:
        case Kind::Label:
        case Kind::Pages:
        case Kind::Page:
        case Kind::ProgressBar: return false;
        default: return true;
    }
}

}  // namespace

QtForm::QtForm(const forms::Form& form, QWidget* owner)
    : QWidget(owner, Qt::Window), form_(form), placements_(forms::InitialPlacements(form)), owner_(owner) {
    setObjectName(ToQ(form.name));
    // A window with an owner is a dialog even when its form does not ask for it.
    Qt::WindowFlags flags = (owner != nullptr || form.dialog) ? Qt::Dialog : Qt::Window;
    // CustomizeWindowHint drops the default title bar, so each part of it has to be named;
    // minimise and maximise are added below for forms that are not dialogs.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!form.dialog && form.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (!form.dialog && form.resizable) flags |= Qt::WindowMaximizeButtonHint;
    if (form.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(form.caption.empty() ? ApplicationTitle() : ToQ(form.caption));
    setFont(DesignFont(form.fontFamily, form.fontPixels));
    // After setFont, so that the children take the font over, and before SetClientSize, which lays
    // the controls out.
    CreateControls();
    // Qt measures in device-independent pixels and scales them to the
    // screen's own: the designed pixels serve unchanged.
    SetClientSize(form.clientWidth, form.clientHeight);
    // Made after the controls, since the status label is one of them. A name that is not found
    // gives a null label.
    ui_ = std::make_unique<QtUi>(this, qobject_cast<QLabel*>(Widget(form.statusLabel)));
}

QtForm::~QtForm() = default;

void QtForm::CreateControls() {
    items_.reserve(form_.controls.size());
    for (const Control& control : form_.controls) {
        // A parent must be listed before its children: At reads the items created so far and
        // throws for one that has no widget yet.
        QWidget* parent = control.parent.empty() ? this : At(control.parent).widget;
        Item item;
        item.control = &control;
        item.enabled = control.enabled;
        item.widget = CreateWidget(control, parent);
        item.widget->setObjectName(ToQ(control.name));
        if (control.fontPixels > 0) item.widget->setFont(DesignFont(form_.fontFamily, control.fontPixels));
        // Which page shows is the stacked widget's business; showing or hiding pages one by one
        // would cut across it.
        if (control.kind != Kind::Page) item.widget->setHidden(!control.visible);
        item.widget->setEnabled(control.enabled);
        if (control.kind == Kind::RadioGroup) item.radios = item.widget->findChild<QButtonGroup*>();
        // Stored before SetItems, which finds the item by its name.
        items_.push_back(item);
        if (control.kind == Kind::RadioGroup && !control.items.empty()) {
            std::vector<std::string> texts(control.items.begin(), control.items.end());
            SetItems(control.name, texts);
        }
    }
    // Both need the complete list: a label's partner comes after it, and the tab order runs
    // through the whole form.
    LinkLabels();
    OrderTabs();
}

QWidget* QtForm::CreateWidget(const Control& control, QWidget* parent) {
    const QString caption = ToQ(control.caption);
    // A copy for the click handlers below, which run long after this call has returned.
    const std::string name(control.name);
    switch (control.kind) {
        case Kind::Panel: return new QFrame(parent);
        case Kind::Label: {
            auto* label = new QLabel(caption, parent);
            // Texts set at run time (paths, messages) are shown as they are, never as markup.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(control.wordWrap);
            label->setAlignment(Horizontal(control.textAlign) | (control.wordWrap ? Qt::AlignTop : Qt::AlignVCenter));
            return label;
        }
        case Kind::Edit:
        case Kind::Password: {
            auto* edit = new QLineEdit(caption, parent);
            // Without a positive length the line edit keeps its own limit.
            if (control.maxLength > 0) edit->setMaxLength(control.maxLength);
            if (control.kind == Kind::Password) edit->setEchoMode(QLineEdit::Password);
            edit->setAlignment(Horizontal(control.textAlign));
            // Lets eventFilter see each key before the edit does, so that host_ can refuse a
            // character.
            edit->installEventFilter(this);
            return edit;
        }
        case Kind::Memo: {
            auto* memo = new QPlainTextEdit(caption, parent);
            // Tab goes on to the next control instead of typing a tab into the text.
            memo->setTabChangesFocus(true);
            return memo;
        }
        case Kind::Button: {
            auto* button = new QPushButton(caption, parent);
            // As in a dialog box, a focused button presses itself on Enter.
            button->setAutoDefault(true);
            button->setDefault(control.isDefault);
            connect(button, &QPushButton::clicked, this, [this, name] { host_.Clicked(name); });
            return button;
        }
        case Kind::CheckBox: {
            auto* box = new QCheckBox(caption, parent);
            box->setChecked(control.checked);
            // clicked comes from the person's action and not from setChecked, so SetChecked does
            // not call host_ back.
            connect(box, &QCheckBox::clicked, this, [this, name] { host_.Clicked(name); });
            return box;
        }
        case Kind::RadioGroup: {
            auto* group = new QGroupBox(caption, parent);
            // A child of the box, which is how CreateControls finds it again; its buttons come
            // later, from SetItems.
            auto* buttons = new QButtonGroup(group);
            connect(buttons, &QButtonGroup::buttonClicked, this,
                    [this, name] { host_.Clicked(name); });
            return group;
        }
        case Kind::Grid: {
            auto* grid = new QTableWidget(parent);
            QStringList headers;
            for (const forms::Column& column : control.gridColumns) headers << ToQ(column.caption);
            grid->setColumnCount(static_cast<int>(headers.size()));
            grid->setHorizontalHeaderLabels(headers);
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // Tab leaves the grid for the next control; it never moves the selection.
            grid->setTabKeyNavigation(false);
            grid->setWordWrap(false);
            grid->verticalHeader()->setVisible(false);
            grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
            // Needed for the copy key, which eventFilter hands to the form's copy button.
            grid->installEventFilter(this);
            return grid;
        }
        case Kind::DatePicker: {
            auto* picker = new DatePicker(parent);
            picker->setText(caption);
            return picker;
        }
        case Kind::Pages: return new QStackedWidget(parent);
        case Kind::Page: {
            auto* page = new QWidget(parent);
            // Being a child is not enough: a page has to be added to the stack before
            // SetActivePage can choose it.
            if (auto* pages = qobject_cast<QStackedWidget*>(parent)) pages->addWidget(page);
            return page;
        }
        case Kind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            return bar;
        }
    }
    // Each case above returns, so this is reached only by a value outside them.
    throw std::logic_error("unknown kind of control: " + name);
}

void QtForm::LinkLabels() {
    // A label's Alt+letter moves to the control after it, as its caption tells.
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(items_[i].widget);
        if (label == nullptr || items_[i].control->caption.find('&') == std::string_view::npos) continue;
        for (size_t j = i + 1; j < items_.size(); ++j) {
            // With "&File", a panel and an edit in that order, the panel is stepped over and Alt+F
            // goes to the edit.
            if (!Focusable(items_[j].control->kind)) continue;
            label->setBuddy(items_[j].widget);
            break;
        }
    }
}

// Joins the focusable widgets in the order of the form's controls. SetItems runs it again because
// its new radio buttons are not in the chain yet.
void QtForm::OrderTabs() {
    std::vector<QWidget*> chain;
    for (const Item& item : items_) {
        if (!Focusable(item.control->kind)) continue;
        // The buttons stand in the chain, not their box; a group still without items adds nothing.
        if (item.radios != nullptr) {
            for (QAbstractButton* button : item.radios->buttons()) chain.push_back(button);
        } else if (auto* picker = qobject_cast<DatePicker*>(item.widget)) {
            // The picker only passes focus on, so its edit takes the place in the chain.
            chain.push_back(picker->lineEdit());
        } else {
            chain.push_back(item.widget);
        }
    }
    for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void QtForm::Start(forms::FormBehaviour& behaviour) { host_.Start(behaviour, *this); }

void QtForm::Exec() {
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    // If the window has already closed again, no close event is left to quit the loop, and
    // entering it would block for good.
    if (isVisible()) loop.exec();
    modalLoop_ = nullptr;
}

platform::Ui& QtForm::Ui() { return *ui_; }

int QtForm::IndexAt(std::string_view control) const { return forms::IndexOf(form_, control); }

// The strict lookup: a name the form lacks throws, where Widget below returns nullptr.
QtForm::Item& QtForm::At(std::string_view control) {
    const int index = IndexAt(control);
    if (index < 0) throw std::logic_error("the form " + std::string(form_.name) + " has no control " + std::string(control));
    return items_.at(static_cast<size_t>(index));
}

const QtForm::Item& QtForm::At(std::string_view control) const { return const_cast<QtForm*>(this)->At(control); }

// Also gives nullptr for a control the form lists but CreateControls has not reached yet.
QWidget* QtForm::Widget(std::string_view control) const {
    const int index = IndexAt(control);
    return index < 0 || static_cast<size_t>(index) >= items_.size() ? nullptr : items_[static_cast<size_t>(index)].widget;
}

// ---- events ----

void QtForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be shown more than once; centring and the start-up call belong to the first
    // time.
    if (shown_) return;
    shown_ = true;
    CentreOnFirstShow();
    // Once the window has appeared and painted: start-up work shows over it.
    QTimer::singleShot(0, this, [this] {
        // shownDone_ follows shown_ later: it turns true when Shown has returned, however long
        // that takes.
        host_.Shown();
        shownDone_ = true;
    });
}

void QtForm::CentreOnFirstShow() {
    QRect area;
    if (owner_ != nullptr && owner_->isVisible()) {
        area = owner_->frameGeometry();
    } else if (QScreen* screen = this->screen()) {
        area = screen->availableGeometry();
    }
    // A 400 by 300 window on an area centred at (960, 540) goes to (760, 390). Without a visible
    // owner or a screen it is not moved.
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

// Two ways lead here. A close by the person is put to host_ and refused unless Destroy is called
// before CloseAsked returns; a close made by Destroy itself has destroying_ set and goes through
// unasked.
void QtForm::closeEvent(QCloseEvent* event) {
    if (!destroying_) {
        // The person's close (title bar, Escape): the host decides, and says
        // yes through Destroy.
        inCloseEvent_ = true;
        // Cleared each time, so that an earlier yes does not answer this question.
        closeAccepted_ = false;
        host_.CloseAsked();
        inCloseEvent_ = false;
        if (!closeAccepted_) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
    // Reached only by an accepted close; this is what lets Exec return.
    if (modalLoop_ != nullptr) modalLoop_->quit();
}

void QtForm::Close() { host_.Close(); }

// The host's yes to closing. Within a close event it only leaves a mark, since calling close()
// there would start a second close inside the first.
void QtForm::Destroy() {
    if (inCloseEvent_) {
        closeAccepted_ = true;  // the close event under way goes on
        return;
    }
    destroying_ = true;
    close();
    destroying_ = false;
}

void QtForm::ShowError(const std::string& text) { ui_->ShowError(text); }

void QtForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutControls();
}

// The flag is a pointer to a member, isDefault or isCancel here. The first control that has it set
// decides; nullptr if there is none or if it is not a push button.
QPushButton* QtForm::FlaggedButton(bool Control::* flag) const {
    for (const Item& item : items_)
        if (item.control->*flag) return qobject_cast<QPushButton*>(item.widget);
    return nullptr;
}

void QtForm::keyPressEvent(QKeyEvent* event) {
    // Keys the focused control left alone.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // click() would work on a hidden button too, so visibility is tested as well.
        const auto usable = [](QPushButton* button) { return button != nullptr && button->isVisible() && button->isEnabled(); };
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (QPushButton* button = FlaggedButton(&Control::isDefault); usable(button)) {
                    button->click();
                    return;
                }
                break;
            case Qt::Key_Escape:
                if (QPushButton* button = FlaggedButton(&Control::isCancel); usable(button)) {
                    button->click();
                } else {
                    // Still passes through closeEvent, so host_ can refuse Escape as it can the
                    // title bar.
                    close();
                }
                return;
            default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

bool QtForm::eventFilter(QObject* watched, QEvent* event) {
    // Before Start there is no behaviour to ask, and keys take their usual way.
    if (event->type() != QEvent::KeyPress || !host_.Started()) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    for (const Item& item : items_) {
        if (item.widget != watched) continue;
        const Control& control = *item.control;
        if (control.kind == Kind::Grid && !control.copyButton.empty() && key->matches(QKeySequence::Copy)) {
            // The key and the button share one path. With the button disabled nothing is copied,
            // yet the key is consumed.
            Click(control.copyButton);
            return true;
        }
        // Arrow keys carry no text and pass unasked; Backspace carries U+0008, so AcceptsChar
        // hears of it too.
        if ((control.kind == Kind::Edit || control.kind == Kind::Password) && !key->text().isEmpty()) {
            const char32_t typed = key->text().toUcs4().value(0);
            if (!host_.AcceptsChar(control.name, typed)) return true;  // swallowed
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void QtForm::Click(std::string_view control) {
    if (auto* button = qobject_cast<QAbstractButton*>(Widget(control))) button->click();
}

// ---- layout ----

void QtForm::LayOutControls() {
    const std::vector<forms::Rect> rects = forms::LayOut(form_, placements_, width(), height());
    // rects[i] belongs to items_[i]; the shorter list ends the loop.
    for (size_t i = 0; i < items_.size() && i < rects.size(); ++i) {
        const Item& item = items_[i];
        if (item.control->kind == Kind::Page) continue;  // the page control fills its pages itself
        const forms::Rect& r = rects[i];
        item.widget->setGeometry(r.left, r.top, r.width, r.height);
        // After setGeometry, because the buttons are placed by the size the box has now.
        if (item.radios != nullptr) PlaceRadioItems(item);
    }
}

void QtForm::PlaceRadioItems(const Item& item) {
    // As the host's radio groups: the items column after column, each column
    // as many rows as it needs, the rows sharing the height under the caption.
    const QList<QAbstractButton*> buttons = item.radios->buttons();
    if (buttons.isEmpty()) return;
    const int count = static_cast<int>(buttons.size());
    const int columns = std::max(1, item.control->columns);
    // Rounded up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, items 0 to 2 in the first
    // column, 3 and 4 in the second.
    const int perColumn = (count + columns - 1) / columns;
    const QSize size = item.widget->size();
    const int top = item.widget->fontMetrics().height() + 2;
    // In a box 83 high with a font height of 15, top is 17 and three rows get (83 - 17 - 4) / 3 =
    // 20 each. The lower limit of 1 keeps a tiny box from giving zero or negative heights.
    const int rowHeight = std::max(1, (size.height() - top - 4) / perColumn);
    // Leaves 8 pixels at each side: a box 216 wide with 2 columns gives 100 each, starting at 8
    // and 108.
    const int columnWidth = std::max(1, (size.width() - 16) / columns);
    for (int i = 0; i < count; ++i) {
        QAbstractButton* button = buttons[i];
        // A button lower than its row is centred in it, 16 in a row of 20 starting 2 down; a
        // taller one is held to the row's height.
        const int height = std::min(rowHeight, button->sizeHint().height());
        button->setGeometry(8 + (i / perColumn) * columnWidth, top + (i % perColumn) * rowHeight + (rowHeight - height) / 2,
                            columnWidth, height);
    }
}

void QtForm::FitGridColumns(const Item& item) {
    // A column as designed, never narrower than its header; one without a
    // designed width as wide as its widest cell.
    auto* grid = static_cast<QTableWidget*>(item.widget);
    const auto& columns = item.control->gridColumns;
    for (int c = 0; c < grid->columnCount() && c < static_cast<int>(columns.size()); ++c) {
        const int designed = columns[static_cast<size_t>(c)].width;
        if (designed == 0) {
            // This width depends on the cells, so SetRows calls here after filling them.
            grid->resizeColumnToContents(c);
        } else {
            // Designed 40 with a header that needs 52 gives 52.
            grid->setColumnWidth(c, std::max(designed, grid->horizontalHeader()->sectionSizeHint(c)));
        }
    }
}

// ---- FormView ----

std::string QtForm::Text(std::string_view control) const {
    // An empty name stands for the window itself, in SetText too.
    if (control.empty()) return FromQString(windowTitle());
    QWidget* widget = At(control).widget;
    if (auto* label = qobject_cast<QLabel*>(widget)) return FromQString(label->text());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return FromQString(edit->text());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return FromQString(memo->toPlainText());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return FromQString(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return FromQString(group->title());
    if (auto* picker = qobject_cast<DatePicker*>(widget)) return FromQString(picker->text());
    // Panels, grids, pages and progress bars have no text to give.
    return {};
}

void QtForm::SetText(std::string_view control, const std::string& text) {
    const QString value = ToQString(text);
    if (control.empty()) {
        setWindowTitle(value);
        return;
    }
    // An unchanged text is left alone: the caret and the scrolling stay where the person left them.
    if (Text(control) == text) return;
    QWidget* widget = At(control).widget;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->setPlainText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(value);
    } else if (auto* picker = qobject_cast<DatePicker*>(widget)) {
        picker->setText(value);
    }
}

bool QtForm::Checked(std::string_view control) const {
    auto* button = qobject_cast<QAbstractButton*>(At(control).widget);
    // A radio group is not a button, so it gives false here; ItemIndex tells its choice.
    return button != nullptr && button->isChecked();
}

void QtForm::SetChecked(std::string_view control, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(At(control).widget)) button->setChecked(checked);
}

// Replaces a radio group's buttons; other kinds are left alone. Nothing is checked afterwards, so
// a choice has to be set again with SetItemIndex.
void QtForm::SetItems(std::string_view control, const std::vector<std::string>& items) {
    Item& item = At(control);
    if (item.radios == nullptr) return;
    // buttons() returns its own list, so removing from the group does not disturb the loop.
    for (QAbstractButton* old : item.radios->buttons()) {
        item.radios->removeButton(old);
        delete old;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(ToQString(items[i]), item.widget);
        // The id is the item's index: ItemIndex reads it back and SetItemIndex looks buttons up by
        // it.
        item.radios->addButton(button, static_cast<int>(i));
        button->setEnabled(item.enabled);
        // A child added to a window already on screen stays hidden until it is shown.
        button->show();
    }
    // The new buttons have neither a position nor a place in the tab order yet.
    PlaceRadioItems(item);
    OrderTabs();
}

int QtForm::ItemIndex(std::string_view control) const {
    const Item& item = At(control);
    // checkedId is -1 when nothing is chosen, so -1 covers that and a control that is no radio
    // group.
    return item.radios == nullptr ? -1 : item.radios->checkedId();
}

// An index without a button, such as -1, clears the choice. host_ is not told, since setChecked
// does not count as a click.
void QtForm::SetItemIndex(std::string_view control, int index) {
    Item& item = At(control);
    if (item.radios == nullptr) return;
    if (QAbstractButton* button = item.radios->button(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = item.radios->checkedButton()) {
        // No item chosen: an exclusive group never unchecks its last button by itself.
        item.radios->setExclusive(false);
        checked->setChecked(false);
        item.radios->setExclusive(true);
    }
}

void QtForm::SetRows(std::string_view control, const std::vector<std::vector<std::string>>& rows) {
    Item& item = At(control);
    auto* grid = qobject_cast<QTableWidget*>(item.widget);
    if (grid == nullptr) return;
    const auto& columns = item.control->gridColumns;
    // With sorting on, a row could move as soon as one cell is set, and the next cells would land
    // in another row.
    grid->setSortingEnabled(false);
    // Removes the old cells but keeps the headers.
    grid->clearContents();
    grid->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size() && c < columns.size(); ++c) {
            auto* cell = new QTableWidgetItem;
            const QString text = ToQString(rows[r][c]);
            bool isNumber = false;
            // As text "10" would sort before "9". A cell of a numeric column that is no whole
            // number, such as "" or "12,5", stays text.
            const qlonglong number = columns[c].numeric ? text.toLongLong(&isNumber) : 0;
            if (isNumber) {
                cell->setData(Qt::DisplayRole, number);  // sorts as a number
            } else {
                cell->setText(text);
            }
            cell->setToolTip(text);  // a cut cell shows whole under the mouse
            // The row as given, whatever the sorting shown.
            if (c == 0) cell->setData(Qt::UserRole, static_cast<int>(r));
            // From here on the grid owns the cell.
            grid->setItem(static_cast<int>(r), static_cast<int>(c), cell);
        }
    }
    if (item.control->sortable) {
        // Shown as given until a header is clicked.
        grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // This call sorts at once by the indicator's column, so the indicator has to be off before
        // it.
        grid->setSortingEnabled(true);
    }
    FitGridColumns(item);
}

// Gives indexes into the rows as passed to SetRows, in ascending order. If sorting shows rows 0,
// 1, 2 as 2, 0, 1, selecting the top line gives 2.
std::vector<int> QtForm::SelectedRows(std::string_view control) const {
    auto* grid = qobject_cast<QTableWidget*>(At(control).widget);
    if (grid == nullptr) return {};
    std::set<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows()) {
        // A row that was given no cells has no stored index and is passed over.
        if (QTableWidgetItem* cell = grid->item(index.row(), 0)) rows.insert(cell->data(Qt::UserRole).toInt());
    }
    return {rows.begin(), rows.end()};
}

bool QtForm::Visible(std::string_view control) const {
    At(control);  // a name the table lacks is a fault, here too
    // Tells what was asked of this control, not what is on screen: one on a page that is not
    // showing can still be true.
    return placements_.at(static_cast<size_t>(IndexAt(control))).visible;
}

void QtForm::SetVisible(std::string_view control, bool visible) {
    Item& item = At(control);
    // Recorded as well as applied to the widget, because LayOut works from placements_.
    placements_.at(static_cast<size_t>(IndexAt(control))).visible = visible;
    item.widget->setVisible(visible);
    LayOutControls();
}

// The state asked for, which Lock does not change: a control greyed while busy still gives true.
bool QtForm::Enabled(std::string_view control) const { return At(control).enabled; }

void QtForm::SetEnabled(std::string_view control, bool enabled) {
    Item& item = At(control);
    item.enabled = enabled;
    // While busy a lockable control has its state recorded and no more; Lock(false) applies it at
    // the end.
    if (!host_.Busy() || !forms::LockedWhileBusy(*item.control)) item.widget->setEnabled(enabled);
}

void QtForm::SetMaxLength(std::string_view control, int length) {
    // Zero or less puts back 32767, the line edit's own default limit.
    if (auto* edit = qobject_cast<QLineEdit*>(At(control).widget)) edit->setMaxLength(length > 0 ? length : 32767);
}

void QtForm::SetWidth(std::string_view control, int width) {
    At(control);  // a name the table lacks is a fault, here too
    // Changed in the placement, not on the widget, whose width the next layout would overwrite.
    placements_.at(static_cast<size_t>(IndexAt(control))).bounds.width = width;
    LayOutControls();
}

void QtForm::SetFocus(std::string_view control) { At(control).widget->setFocus(Qt::OtherFocusReason); }

std::string QtForm::ActivePage(std::string_view pages) const {
    auto* stack = qobject_cast<QStackedWidget*>(At(pages).widget);
    // CreateControls gave each page its control name as object name, so this is a name
    // SetActivePage accepts.
    return stack != nullptr && stack->currentWidget() != nullptr ? FromQString(stack->currentWidget()->objectName()) : "";
}

void QtForm::SetActivePage(std::string_view pages, std::string_view page) {
    auto* stack = qobject_cast<QStackedWidget*>(At(pages).widget);
    if (stack != nullptr) stack->setCurrentWidget(At(page).widget);
}

void QtForm::SetClientSize(int width, int height) {
    if (form_.resizable) {
        resize(width, height);
    } else {
        // Sets the minimum and maximum together, so the person cannot resize the window while code
        // still can.
        setFixedSize(width, height);
    }
    LayOutControls();  // a hidden window gets its resize event only when it shows
}

void QtForm::SetOuterHeight(int height) {
    // Title bar and borders as the window manager draws them; before it has
    // framed the window, the style's measures stand in.
    int frame = frameGeometry().height() - geometry().height();
    if (frame <= 0)
        frame = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // An outer height of 500 with a frame of 37 leaves 463 for the contents.
    SetClientSize(width(), height - frame);
}

void QtForm::CopyToClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

void QtForm::ShowModal(const forms::Form& form, forms::FormBehaviour& behaviour) {
    // Owned by this window, so it is centred over it, and destroyed when the call returns after
    // the close.
    QtForm dialog(form, this);
    dialog.Start(behaviour);
    dialog.Exec();
}

void QtForm::Lock(bool locked) {
    if (locked) {
        // Override cursors stack up, so each Lock(true) needs its Lock(false).
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    for (const Item& item : items_) {
        // Unlocking goes by item.enabled, so a SetEnabled made in the meantime takes effect here.
        if (forms::LockedWhileBusy(*item.control)) item.widget->setEnabled(!locked && item.enabled);
    }
}

// Blocks the caller but keeps the window's events running until the signal is set.
void QtForm::PumpUntilDone(forms::DoneSignal& done) {
    QEventLoop loop;
    // Queued, so that the loop itself delivers the quit: a signal from another thread is carried
    // over to this one, and one set before exec is not lost, as a direct quit would be.
    done.OnSet([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    loop.exec();
}

void QtForm::Wait(const std::function<void()>& work, const std::function<void()>& cancel) { host_.Wait(work, cancel); }

}  // namespace platform
