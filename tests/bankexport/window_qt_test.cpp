// The window under the offscreen platform, drawn from its table: the lists it
// offers, the identifier edits shaped by the bank mode, its keyboard.
#include <filesystem>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "bank_test_support.h"
#include "window_cases.h"
#include "bank_window.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "support/window_checks.h"

namespace {

using namespace bank_test;

// Types text into a widget one key event per character, as the keyboard would.
void Type(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        // The key code is 0 because the edit inserts the event's text, not its key, so a character
        // such as "è" needs no key code of its own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
    }
}

// Unlike typed text, deletion is recognised by the key code; the control character 8 is there as a
// real key press would carry it.
void PressBackspace(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    QApplication::sendEvent(widget, &press);
}

// Each test gets its own folder and moves the process into its "work" directory. The window is not
// told the working folder: Open passes just the install and bin paths.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application must exist before any widget is built, and the files must be written
        // before Open, since the window fills its grid and edits from them.
        test_support::TestApplication();
        FillWindowFolder(folder);
        cwd = std::make_unique<test_support::ScopedCurrentDir>(folder.Temp().File("work"));
    }

    std::unique_ptr<BankWindow> Open(const std::string& mode) {
        return std::make_unique<BankWindow>(mode,
                                            bankexport::SessionPaths{folder.InstallDir(), folder.Temp().File("bin") + "/"});
    }

    // T must be the widget's real class. The tests use the pointer without checking it, so the
    // name has to exist in the window's table.
    template <class T>
    static T* Child(BankWindow& window, const char* name) {
        return window.Find<T>(name);
    }

    // Declared before cwd, so destroyed after it: the change of directory ends while the folder it
    // points into still exists.
    BankFolder folder;
    std::unique_ptr<test_support::ScopedCurrentDir> cwd;
};

TEST_F(WindowTest, OffersOnlyListsDatedTodayOrBefore) {
    auto window = Open("2");
    auto* grid = Child<QTableWidget>(*window, "grDistinte");
    // Three lists are written, but list 2 is dated two days ahead, which leaves lists 1 and 3. The
    // check is fatal because item() returns null for a row that is not there.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "1");
    EXPECT_EQ(grid->item(0, 2)->text(), "Banca Uno");
    EXPECT_EQ(grid->item(1, 0)->text(), "3");
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Progressivo Distinta");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Data");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Istituto Cassiere");
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    grid->selectRow(1);
    // Select without Clear adds row 0 to row 1 already selected. Row 1 was picked first, yet the
    // expected answer is {0, 1}: rows come back in grid order, not in the order of selection.
    grid->setCurrentCell(0, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(window->SelectedRows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Child<QLabel>(*window, "laInformation")->text(),
              "Premere il pulsante \"Confeziona Dati\" per avviare l'operazione");
    EXPECT_TRUE(Child<QLabel>(*window, "laVersione")->text().startsWith("Versione: "));
    EXPECT_EQ(window->form.windowTitle(), "Esportazione tracciati per le banche");
}

TEST_F(WindowTest, IdentifierEditsFollowTheMode) {
    for (const ShapeCase& c : IdentifierShapes()) {
        auto window = Open(c.mode);
        EXPECT_EQ(Child<QLabel>(*window, "laIdentificativo")->text(), c.firstLabel) << c.mode;
        EXPECT_EQ(Child<QLineEdit>(*window, "edIdentificativo")->maxLength(), c.firstMax) << c.mode;
        auto* secondLabel = Child<QLabel>(*window, "laIdentificativoEnte");
        auto* second = Child<QLineEdit>(*window, "edIdentificativoEnte");
        // isVisible() is true for a child only when its window is shown too, so this also relies
        // on Open returning a window already on screen.
        EXPECT_EQ(second->isVisible(), c.secondLabel != nullptr) << c.mode;
        EXPECT_EQ(secondLabel->isVisible(), c.secondLabel != nullptr) << c.mode;
        // Modes with a single identifier have a null label in the table, which cannot be compared
        // as text; their hidden edit is checked no further.
        if (c.secondLabel != nullptr) {
            EXPECT_EQ(secondLabel->text(), c.secondLabel) << c.mode;
            EXPECT_EQ(second->maxLength(), c.secondMax) << c.mode;
            EXPECT_EQ(second->width(), c.secondWidth) << c.mode;
        }
    }
}

TEST_F(WindowTest, EditsShowTheSavedIdentifiersAndTakeOnlyDigitsExceptInModeSeven) {
    auto window = Open("2");
    auto* first = Child<QLineEdit>(*window, "edIdentificativo");
    EXPECT_EQ(first->text(), "12345");
    EXPECT_EQ(Child<QLineEdit>(*window, "edIdentificativoEnte")->text(), "7654321");
    // The saved "12345" already fills the five characters mode "2" allows, so without clearing,
    // every typed digit would be turned away by the length and not by the filter.
    first->clear();
    // Of the seven characters, "a", "-", "/" and "è" are dropped and 1, 2 and 9 stay. Three digits
    // are below the limit of five, so the length plays no part in the result.
    Type(first, "1a-2/è9");
    EXPECT_EQ(first->text(), "129");
    PressBackspace(first);
    EXPECT_EQ(first->text(), "12");

    auto cbi = Open("7");
    auto* medium = Child<QLineEdit>(*cbi, "edIdentificativoEnte");
    // In mode "7" this edit holds a name of up to 20 characters, so the eight typed here fit and
    // must all stay, the space and the accented letter included.
    medium->clear();
    Type(medium, "Nome-1 è");
    EXPECT_EQ(medium->text(), "Nome-1 è");
}

// A press that stops at a check, then one that fails on a missing file: each
// shows its box, and the status no longer claims a step is in progress.
TEST_F(WindowTest, AfterAStopOrAnErrorTheStatusSaysNothingWasExported) {
    auto window = Open("2");
    auto* status = Child<QLabel>(*window, "laInformation");
    auto* grid = Child<QTableWidget>(*window, "grDistinte");
    auto* press = Child<QPushButton>(*window, "buEsporta");
    const auto pressAndReadBox = [&] {
        QString box;
        // The handler is set before the click because click() does not return while the box is
        // open. It closes any modal, so the test cannot hang on an unexpected one; if that is not
        // a message box, the text stays empty and the caller's check fails.
        test_support::OnNextModal([&box](QWidget* modal) {
            if (auto* message = qobject_cast<QMessageBox*>(modal)) box = message->text();
            modal->close();
        });
        press->click();
        return box;
    };

    EXPECT_TRUE(pressAndReadBox().contains("Nessuna distinta selezionata"));
    EXPECT_EQ(status->text(), bankexport::kNotDoneText);
    EXPECT_TRUE(window->form.isVisible());

    // The file goes after the window has opened, so the failure belongs to the press. Row 0 is
    // then selected to get past the check that stopped the first press.
    std::filesystem::remove(folder.Work("BOLLI.xml"));
    grid->selectRow(0);
    EXPECT_TRUE(pressAndReadBox().contains("BOLLI.xml"));
    EXPECT_EQ(status->text(), bankexport::kNotDoneText);
    EXPECT_TRUE(window->form.isVisible());
}

TEST_F(WindowTest, EveryModeShowsItsTextsWhole) {
    for (const char* mode : {"1", "2", "3", "4", "5", "6", "7", "12", "15"}) {
        auto window = Open(mode);
        EXPECT_EQ(test_support::CutTexts(window->form), std::vector<std::string>{}) << mode;
        // The size is the same in all these modes: hiding the second identifier or showing the
        // folder's row must not resize the window.
        EXPECT_EQ(window->form.size(), QSize(529, 352)) << mode;
        test_support::Snapshot(window->form, std::string("bankexport-mode") + mode);
    }
}

TEST_F(WindowTest, TheWorkingFolderShowsOnlyInTheModeThatRemembersIt) {
    for (const FolderRowCase& c : FolderRowCases()) {
        SCOPED_TRACE(c.mode);
        auto window = Open(c.mode);
        auto* label = Child<QLabel>(*window, "laCartellaLavoro");
        auto* button = Child<QPushButton>(*window, "buCambiaCartella");
        EXPECT_EQ(label->isVisible(), c.shown);
        EXPECT_EQ(button->isVisible(), c.shown);
        EXPECT_EQ(test_support::CutTexts(window->form), std::vector<std::string>{});
        // In the other modes the row is hidden, so its texts are not checked.
        if (!c.shown) continue;
        // Just the start is compared, because the rest is the path of a temporary folder that
        // changes from run to run.
        EXPECT_TRUE(label->text().startsWith(kFolderLabelStart)) << label->text().toStdString();
        EXPECT_EQ(button->text(), kChangeFolderCaption);
        EXPECT_EQ(window->form.size(), QSize(529, 352));
        test_support::Snapshot(window->form, std::string("bankexport-mode") + c.mode);
    }
}

TEST_F(WindowTest, TabLeavesTheGridWithoutChangingTheSelection) {
    auto window = Open("2");
    auto* grid = Child<QTableWidget>(*window, "grDistinte");
    grid->selectRow(1);
    // By default a table uses Tab to walk its cells, which would trap the keyboard in the grid and
    // move the selection. The chain must go straight from the grid to the first edit.
    EXPECT_EQ(test_support::TabChain(window->form, grid),
              (std::vector<std::string>{"grDistinte", "edIdentificativo", "edIdentificativoEnte", "buControlla", "buEsporta"}));
    EXPECT_EQ(window->SelectedRows(), std::vector<int>{1});
}

TEST_F(WindowTest, EnterPressesConfezionaDatiAndEscapeCloses) {
    auto window = Open("2");
    auto* button = Child<QPushButton>(*window, "buEsporta");
    EXPECT_TRUE(button->isDefault());
    // From an identifier edit, with no list selected: the click tells so and the window stays.
    QString told;
    test_support::OnNextModal([&told](QWidget* modal) {
        // The cast is unchecked: the modal expected here is the message box about the missing
        // selection. Accepting it lets the key press below return.
        told = static_cast<QMessageBox*>(modal)->text();
        test_support::Snapshot(*modal, "bankexport-mode2-no-list-selected");
        static_cast<QMessageBox*>(modal)->accept();
    });
    // The focus is on an edit, not on a button, so Enter can reach "Confeziona Dati" only as the
    // window's default button.
    test_support::FocusOn(window->form, Child<QLineEdit>(*window, "edIdentificativoEnte"));
    test_support::PressKey(Qt::Key_Return);
    EXPECT_TRUE(told.contains("Nessuna distinta selezionata")) << told.toStdString();
    EXPECT_TRUE(window->form.isVisible());
    EXPECT_EQ(Child<QLineEdit>(*window, "edIdentificativoEnte")->text(), "7654321");

    // Escape is tried from the grid, a control that handles keys itself, to show that it still
    // reaches the window.
    test_support::FocusOn(window->form, Child<QTableWidget>(*window, "grDistinte"));
    test_support::PressKey(Qt::Key_Escape);
    EXPECT_FALSE(window->form.isVisible());
}

}  // namespace
