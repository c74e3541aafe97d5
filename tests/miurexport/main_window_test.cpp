// The window under the offscreen platform: the pages start-up shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "miurexport/window/main_window.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace miurexport {
namespace {

// Checks the window class TfmExpMIURMain as its constructor leaves it for a given mode. Each test
// writes the period or month it needs, enters the folder and only then builds the window, because
// start-up reads its files from the current directory during construction. Controls are looked up
// by object name, and dialogs are replaced by the ScriptedUi passed as a pointer, which records
// messages and hands out queued folders. Most checks read the state without showing the window;
// the tests that click show it first, so that staying open can be told from never having been
// visible.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so all
        // three are static and not locals that end with this function.
        static int argc = 1;
        static char name[] = "main_window_test";
        static char* argv[] = {name, nullptr};
        // A process can have only one application object, so an existing one is kept and a second
        // is never built.
        if (QApplication::instance() == nullptr) application = new QApplication(argc, argv);
    }

    // The two middle columns stay empty, so the period comes from INIZIO_UTENTE and FINE_KORMA
    // alone. Call it before the window is built; later changes to the file would not reach the
    // page already chosen.
    void Period(std::optional<std::string> start, std::optional<std::string> end) {
        folder.Write("inizio_fine_anno_corr.xml",
                     {{"INIZIO_UTENTE", "date"}, {"INIZIO_KORMA", "date"}, {"FINE_UTENTE", "date"},
                      {"FINE_KORMA", "date"}},
                     {{start, std::nullopt, std::nullopt, end}});
    }
    void Month(int month) { folder.Write("mese.xml", {{"MESE", "i4"}}, {{std::to_string(month)}}); }

    // A wrong name or type is reported here with the control's name, and the caller then gets
    // null, so the message comes before any failure that follows from it.
    template <class Widget>
    Widget* Find(TfmExpMIURMain& window, const char* name) {
        Widget* widget = window.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Joins caption and checked state into one string per button, for example "1899*" for a
    // checked 1899, so that a single comparison covers the list and its selection.
    std::vector<QString> YearItems(TfmExpMIURMain& window) {
        std::vector<QString> items;
        for (QRadioButton* item : Find<QGroupBox>(window, "rgAnno")->findChildren<QRadioButton*>())
            items.push_back(item->text() + (item->isChecked() ? "*" : ""));
        return items;
    }

    static QApplication* application;
    // Handed to the click as destination folder; the input stays in the other folder.
    test_support::TempDir folder_;
    mx_test::MonthlyFolder folder;
    test_support::ScriptedUi ui;
};

// A static data member that is not inline needs this definition outside the class. It stays null
// until SetUpTestSuite creates the application.
QApplication* MainWindow::application = nullptr;

TEST_F(MainWindow, StraddlingPeriodShowsTheYearPage) {
    Period("20110901", "20120831");
    Month(3);
    test_support::ScopedCurrentDir inFolder(folder.Path());
    TfmExpMIURMain window(Mode::Management, &ui);

    ASSERT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"E' stata rilevata una contabilit\xC3\xA0 a cavallo di pi\xC3\xB9 anni solari. "
                                        "Scegliere l'anno solare a cui appartiene il mese da esportare."}));
    EXPECT_EQ(ui.Messages()[0].kind, platform::MsgKind::Information);
    auto* pages = Find<QStackedWidget>(window, "pcDati");
    EXPECT_FALSE(pages->isHidden());
    EXPECT_EQ(pages->currentWidget()->objectName(), "tsSceltaAnno");
    EXPECT_EQ(YearItems(window), (std::vector<QString>{"2011*", "2012"}));
    // The height asked for includes title bar and frame, which is why the client height checked
    // next must come out smaller than the designed 116.
    EXPECT_EQ(window.RequestedOuterHeight(), 130);
    EXPECT_LT(window.height(), 116);  // the outer height of 130 leaves less than the designed client area
    // The options page keeps its start-up states, unseen: month 3 proposes no annual programme.
    EXPECT_FALSE(Find<QCheckBox>(window, "cbViProAnn")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(window, "ckImpAcc")->isChecked());
    // The scripted Ui receives the status and keeps it, so nothing writes to the label in this
    // test.
    EXPECT_EQ(Find<QLabel>(window, "laInformation")->text().toStdString(), "");
    EXPECT_EQ(ui.Statuses(), (std::vector<std::string>{"Premere il pulsante \"Confeziona Dati\" per avviare "
                                                       "l'operazione"}));
}

TEST_F(MainWindow, PeriodWithoutAStartOffers1899) {
    Period(std::nullopt, "20120831");
    test_support::ScopedCurrentDir inFolder(folder.Path());
    TfmExpMIURMain window(Mode::ManagementSixMonth, &ui);
    EXPECT_EQ(YearItems(window), (std::vector<QString>{"1899*", "2012"}));
    // The missing start date is kept as -1 and shows as 1899. Since 1899 and 2012 differ, the year
    // choice is offered.
    EXPECT_EQ(window.GetExporter().State().InizioPeriodo, -1);
}

TEST_F(MainWindow, PeriodInOneYearShowsTheOptionsPage) {
    Month(1);
    test_support::ScopedCurrentDir inFolder(folder.Path());
    TfmExpMIURMain window(Mode::Management, &ui);
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsViProAnn");
    EXPECT_TRUE(Find<QCheckBox>(window, "cbViProAnn")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(window, "ckZero")->isHidden());
    EXPECT_TRUE(Find<QPushButton>(window, "buAvanzate")->isHidden());
    // 0 means that start-up asked for no height of its own, in contrast to the 130 of the year
    // page.
    EXPECT_EQ(window.RequestedOuterHeight(), 0);
    // The string is broken in two so that the hex escape \xB0 does not take in the digits 30 that
    // follow it.
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("2007 - Esportazione Flussi di cassa MIUR C.M. n\xC2\xB0" "30/2003"));
    EXPECT_TRUE(Find<QLabel>(window, "laVersione")->text().startsWith("Versione: "));
}

TEST_F(MainWindow, MissingInputStillOpensTheWindow) {
    std::remove(folder.File("inizio_fine_anno_corr.xml").c_str());
    test_support::ScopedCurrentDir inFolder(folder.Path());
    TfmExpMIURMain window(Mode::Management, &ui);
    // Stops the test when the count is wrong, since the next line reads the first error.
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("inizio_fine_anno_corr.xml"), std::string::npos);
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsViProAnn");
}

TEST_F(MainWindow, FinalAccountsPageStartsWithoutDatesOrOutcome) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    TfmExpMIURMain window(Mode::FinalAccounts, &ui);
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsConsuntivo");
    auto* outcome = Find<QGroupBox>(window, "rgEsito");
    for (QRadioButton* item : outcome->findChildren<QRadioButton*>()) EXPECT_FALSE(item->isChecked());

    // Empty dates: the click ends after the folder, and the window stays open.
    window.show();
    // The folder must be queued before the click, because the dates are checked only after it has
    // been given.
    ui.Folder(folder_.Path());
    Find<QPushButton>(window, "buEsporta")->click();
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Le date sono obbligatorie per poter continuare l'esportazione"}));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindow, ModelMPageAsksForTheArchiveFirst) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    TfmExpMIURMain window(Mode::StaffCostRegen, &ui);
    EXPECT_EQ(Find<QStackedWidget>(window, "pcDati")->currentWidget()->objectName(), "tsModKSost");
    window.show();
    Find<QPushButton>(window, "buEsporta")->click();
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Immettere il percorso del File!"}));
    // The click stopped at the missing archive, before any folder was asked for.
    EXPECT_TRUE(ui.FolderTitles().empty());
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace miurexport
