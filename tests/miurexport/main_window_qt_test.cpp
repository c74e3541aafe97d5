// The window under the offscreen platform, drawn from its table: the pages
// start-up shows, the texts whole, the keyboard, the calendar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QCalendarWidget>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>

#include "miurexport/forms/main_behaviour.h"
#include "miurexport/forms/main_form.h"
#include "platform/qt/form_dates.h"
#include "platform/qt/form_window.h"
#include "support/qt_app.h"
#include "support/scripted_ui.h"
#include "support/window_checks.h"
#include "support/temp_dir.h"
#include "window_cases.h"
#include "work_folder.h"

namespace miurexport {
namespace {

// The window as the program opens it, with the test's Ui.
struct Window {
    // The form and the behaviour both exist before the body runs Start, so when the constructor
    // returns, start-up has already put its messages, errors and statuses into `ui`. Tests can
    // therefore check them without calling show().
    Window(Mode mode, platform::Ui& ui) : behaviour(mode, ui) { form.Start(behaviour); }
    void show() { test_support::ShowForm(form); }
    bool isVisible() const { return form.isVisible(); }
    int height() const { return form.height(); }
    int width() const { return form.width(); }
    QString windowTitle() const { return form.windowTitle(); }
    void close() { form.close(); }
    template <class WidgetPointer>
    WidgetPointer findChild(const QString& name) const {
        return form.findChild<WidgetPointer>(name);
    }
    Exporter& GetExporter() { return behaviour.GetExporter(); }

    // Declared ahead of `behaviour`, so it is built first and destroyed last: the behaviour is
    // gone before the widgets are.
    platform::QtForm form{kMainForm};
    MainBehaviour behaviour;
};

// Each test writes its input files, enters the folder, and only then builds a Window, because
// start-up reads the datasets from the current directory. `ui` belongs to the fixture and outlives
// the windows; what it records adds up across windows of one test.
class MainWindow : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made, and this runs before the
    // first test of the suite.
    static void SetUpTestSuite() { test_support::TestApplication(); }

    // Only INIZIO_UTENTE and FINE_KORMA get a value. The two fields between them stay null, so the
    // years a test sees on the year page can come only from those two. A nullopt leaves its field
    // null as well.
    void Period(std::optional<std::string> start, std::optional<std::string> end) {
        folder.Write("inizio_fine_anno_corr.xml",
                     {{"INIZIO_UTENTE", "date"}, {"INIZIO_KORMA", "date"}, {"FINE_UTENTE", "date"},
                      {"FINE_KORMA", "date"}},
                     {{start, std::nullopt, std::nullopt, end}});
    }
    void Month(int month) { folder.Write("mese.xml", {{"MESE", "i4"}}, {{std::to_string(month)}}); }

    // ASSERT_* cannot be used in a function that returns a value, so a missing widget is reported
    // here by name and the test goes on.
    template <class Widget>
    Widget* Find(Window& window, const char* name) {
        Widget* widget = window.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The button texts, with "*" after the checked one: {"2011*", "2012"} checks texts, order and
    // selection in one comparison.
    std::vector<QString> YearItems(Window& window) {
        std::vector<QString> items;
        for (QRadioButton* item : Find<QGroupBox>(window, "rgAnno")->findChildren<QRadioButton*>())
            items.push_back(item->text() + (item->isChecked() ? "*" : ""));
        return items;
    }

    // An empty destination folder for the export, apart from `folder`, which holds the input
    // datasets.
    test_support::TempDir folder_;
    mx_test::MonthlyFolder folder;
    test_support::ScriptedUi ui;
};

TEST_F(MainWindow, StraddlingPeriodShowsTheYearPage) {
    Period("20110901", "20120831");
    Month(3);
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::Management, ui);

    // ASSERT, because the next check indexes the first message and would read past the end of an
    // empty list.
    ASSERT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"E' stata rilevata una contabilit\xC3\xA0 a cavallo di pi\xC3\xB9 anni solari. "
                                        "Scegliere l'anno solare a cui appartiene il mese da esportare."}));
    EXPECT_EQ(ui.Messages()[0].kind, platform::MsgKind::Information);
    auto* pages = Find<QStackedWidget>(window, "pcDati");
    // The window has not been shown, so isVisible() would be false for every child. isHidden() is
    // true only for a child that was itself hidden.
    EXPECT_FALSE(pages->isHidden());
    EXPECT_EQ(pages->currentWidget()->objectName(), "tsSceltaAnno");
    EXPECT_EQ(YearItems(window), (std::vector<QString>{"2011*", "2012"}));
    EXPECT_LT(window.height(), 116);  // the outer height of 130 leaves less than the designed client area
    // The options page keeps its start-up states, unseen: month 3 proposes no annual programme.
    EXPECT_FALSE(Find<QCheckBox>(window, "cbViProAnn")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(window, "ckImpAcc")->isChecked());
    EXPECT_EQ(Find<QLabel>(window, "laInformation")->text().toStdString(), "");
    EXPECT_EQ(ui.Statuses(), (std::vector<std::string>{"Premere il pulsante \"Confeziona Dati\" per avviare "
                                                       "l'operazione"}));
}

// A null start date is kept as -1, and the year group shows it as 1899. That differs from 2012, so
// the user still gets two years to choose from.
TEST_F(MainWindow, PeriodWithoutAStartOffers1899) {
    Period(std::nullopt, "20120831");
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::ManagementSixMonth, ui);
    EXPECT_EQ(YearItems(window), (std::vector<QString>{"1899*", "2012"}));
    EXPECT_EQ(window.GetExporter().State().InizioPeriodo, -1);
}

// The folder's own period, 1/1/2012 to 31/12/2012, lies in one year, so there is nothing to ask
// and no message. Month 1 ticks the annual programme, which month 3 leaves unticked.
TEST_F(MainWindow, PeriodInOneYearShowsTheOptionsPage) {
    Month(1);
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::Management, ui);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsViProAnn");
    EXPECT_TRUE(Find<QCheckBox>(window, "cbViProAnn")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(window, "ckZero")->isHidden());
    EXPECT_TRUE(Find<QPushButton>(window, "buAvanzate")->isHidden());
    // The full height of the client area; the year page gets less than this.
    EXPECT_EQ(window.height(), 116);
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows:
    // unsplit, the "30" would become part of the escape.
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("2007 - Esportazione Flussi di cassa MIUR C.M. n\xC2\xB0" "30/2003"));
    EXPECT_TRUE(Find<QLabel>(window, "laVersione")->text().startsWith("Versione: "));
}

// The unreadable period is reported once, naming the file, and start-up goes on to the options
// page as it does for a period within one year.
TEST_F(MainWindow, MissingInputStillOpensTheWindow) {
    std::remove(folder.File("inizio_fine_anno_corr.xml").c_str());
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::Management, ui);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("inizio_fine_anno_corr.xml"), std::string::npos);
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsViProAnn");
}

TEST_F(MainWindow, FinalAccountsPageStartsWithoutDatesOrOutcome) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::FinalAccounts, ui);
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsConsuntivo");
    auto* outcome = Find<QGroupBox>(window, "rgEsito");
    for (QRadioButton* item : outcome->findChildren<QRadioButton*>()) EXPECT_FALSE(item->isChecked());

    // Empty dates: the click ends after the folder, and the window stays open.
    window.show();
    // The answer to the folder dialog has to be in place before the click, since the export asks
    // for the folder before it looks at the dates.
    ui.Folder(folder_.Path());
    Find<QPushButton>(window, "buEsporta")->click();
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Le date sono obbligatorie per poter continuare l'esportazione"}));
    EXPECT_TRUE(window.isVisible());    test_support::SnapshotMessages(ui, &window.form, "miurexport-mode2-without-dates");
}

TEST_F(MainWindow, ModelMPageAsksForTheArchiveFirst) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::StaffCostRegen, ui);
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsModKSost");
    window.show();
    Find<QPushButton>(window, "buEsporta")->click();
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Immettere il percorso del File!"}));
    // No folder answer is scripted here: the missing archive stops the export before the folder
    // dialog, the reverse of the final-accounts page, where the folder comes first.
    EXPECT_TRUE(ui.FolderTitles().empty());
    EXPECT_TRUE(window.isVisible());    test_support::SnapshotMessages(ui, &window.form, "miurexport-mode4-without-archive");
}

TEST_F(MainWindow, EveryPageShowsItsTextsWhole) {
    for (const PageCase& c : kPageCases) {
        // The period written here stays in the folder for the cases that follow, so "mode1", which
        // needs the one-year period, must come before "mode1-year-page" in kPageCases.
        if (c.straddling) Period("20110901", "20120831");
        test_support::ScopedCurrentDir inFolder(folder.Path());
        // A fresh Ui for each case, so that the last status and the pictured messages are those of
        // this window alone.
        test_support::ScriptedUi seen;
        Window window(c.mode, seen);
        // The pickers exist in every mode, whichever page is current, so the dates can be filled
        // in without looking at the mode.
        for (const char* date : {"ddDataApprovazione", "ddDataRevisore"})
            window.findChild<platform::DatePicker*>(date)->setText("28/04/2012");
        // The status the window's own Ui would have shown.
        ASSERT_FALSE(seen.Statuses().empty()) << c.name;
        Find<QLabel>(window, "laInformation")->setText(QString::fromStdString(seen.Statuses().back()));
        window.show();
        // Compared with an empty list rather than tested with empty(), so that a failure prints
        // the texts that were cut.
        EXPECT_EQ(test_support::CutTexts(window.form), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(window.width(), 425) << c.name;
        test_support::Snapshot(window.form, std::string("miurexport-") + c.name);
        test_support::SnapshotMessages(seen, &window.form, std::string("miurexport-") + c.name);
    }
}

TEST_F(MainWindow, TabVisitsTheControlsOfThePageInOrder) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window options(Mode::Management, ui);
    options.show();
    // ckZero and buAvanzate are hidden on this page, so Tab must pass them by.
    EXPECT_EQ(test_support::TabChain(options.form, Find<QCheckBox>(options, "cbViProAnn")),
              (std::vector<std::string>{"cbViProAnn", "ckImpAcc", "buEsporta"}));
    options.close();

    Window dates(Mode::FinalAccounts, ui);
    dates.show();
    // The focus sits in the picker's inner line edit, while the chain gives the picker's name. The
    // outcome's radio buttons count as one stop, rgEsito.
    EXPECT_EQ(test_support::TabChain(dates.form, Find<platform::DatePicker>(dates, "ddDataApprovazione")->lineEdit()),
              (std::vector<std::string>{"ddDataApprovazione", "ddDataRevisore", "rgEsito", "buEsporta"}));
}

TEST_F(MainWindow, EnterPressesConfezionaDatiAndEscapeCloses) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::FinalAccounts, ui);
    window.show();
    EXPECT_TRUE(Find<QPushButton>(window, "buEsporta")->isDefault());
    // From a date edit: the click asks for the folder, then finds the dates missing.
    ui.Folder(folder_.Path());
    test_support::FocusOn(window.form, Find<platform::DatePicker>(window, "ddDataApprovazione")->lineEdit());
    test_support::PressKey(Qt::Key_Return);
    EXPECT_EQ(ui.FolderTitles(), std::vector<std::string>{"Scegli la cartella di destinazione"});
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Le date sono obbligatorie per poter continuare l'esportazione"}));
    // On the focused button itself.
    ui.Folder(std::nullopt);
    test_support::FocusOn(window.form, Find<QPushButton>(window, "buEsporta"));
    // The keypad's Enter is a different key code from Return, so both are tried: Return from a
    // date edit, Enter on the button.
    test_support::PressKey(Qt::Key_Enter, Qt::KeypadModifier);
    // One title from the Return above and one from this press, as `ui` keeps both.
    EXPECT_EQ(ui.FolderTitles().size(), 2u);
    EXPECT_FALSE(window.isVisible());  // a cancelled folder ends the program

    Window other(Mode::StaffCostRegen, ui);
    other.show();
    test_support::FocusOn(other.form, Find<QPushButton>(other, "buSelect"));
    test_support::PressKey(Qt::Key_Escape);
    EXPECT_FALSE(other.isVisible());
}

TEST_F(MainWindow, TheCalendarOpensFromTheKeyboardInItalian) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::FinalAccounts, ui);
    window.show();
    platform::DatePicker* approval = Find<platform::DatePicker>(window, "ddDataApprovazione");
    // Day and month differ on purpose: read month first, this text would open the calendar on
    // March, and the month check below would fail.
    approval->setText("03/12/2012");
    test_support::FocusOn(window.form, approval->lineEdit());
    QString month;
    // Set before F4 is pressed, so that it runs with the popup open; the checks after PressKey
    // rely on what it did.
    QTimer::singleShot(0, [&month] {
        QWidget* popup = QApplication::activePopupWidget();
        // A failed ASSERT leaves only the lambda. `month` then stays empty, and the check after
        // PressKey fails too.
        ASSERT_NE(popup, nullptr);
        auto* calendar = popup->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        // The name is taken in the calendar's own locale, so "dicembre" proves both the language
        // and that the calendar opened on the picker's month.
        month = calendar->locale().standaloneMonthName(calendar->monthShown());
        test_support::Snapshot(*popup, "miurexport-mode2-calendar");
        calendar->setSelectedDate(QDate(2012, 12, 5));
        calendar->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The key goes to the calendar's inner item view, which is the widget that handles the
        // keyboard. sendEvent delivers at once, so an event on the stack is enough.
        QApplication::sendEvent(calendar->findChild<QAbstractItemView*>(), &enter);
    });
    test_support::PressKey(Qt::Key_F4);
    EXPECT_EQ(month, "dicembre");
    EXPECT_EQ(approval->text(), "05/12/2012");
}

}  // namespace
}  // namespace miurexport
