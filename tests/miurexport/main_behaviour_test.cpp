// What the exporter's window does, without any window: the page and the
// choices start-up shows per mode, and what a click reads back from them.
#include <gtest/gtest.h>

#include "miurexport/forms/main_behaviour.h"
#include "miurexport/forms/main_form.h"
#include "support/fake_form_view.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace miurexport {
namespace {

using test_support::FakeFormView;

// Runs the start-up and click logic of MainBehaviour against a FakeFormView that only remembers
// what was set on it. Each test fills the month's folder and makes it the current directory before
// Start, because start-up takes its input from there. ScriptedUi stands in for the dialogs: an
// answer is queued with Folder or File before the click that asks for it, and messages are
// recorded for comparison. The tests then read the controls back by name, or look at the
// exporter's state.
class MainBehaviourTest : public ::testing::Test {
protected:
    mx_test::MonthlyFolder folder;
    test_support::TempDir destination;
    test_support::ScriptedUi ui;
};

TEST_F(MainBehaviourTest, EachModeShowsItsPage) {
    struct Case {
        const char* name;
        Mode mode;
        int month;
        // True writes a period from 1 September 2011 to 31 August 2012, so that it touches two
        // calendar years.
        bool straddling;
        bool pagesShown;
        const char* page;
        bool viProAnn;
        // Captions expected in rgAnno. An empty list also means that nothing is selected, so
        // ItemIndex must be -1; otherwise the first year, at index 0, is preselected.
        std::vector<std::string> years;
        // 0 stands for a start-up that sets no outer height; only the year page shrinks the
        // window, to 130.
        int outerHeight;
    } cases[] = {
        {"January", Mode::Management, 1, false, true, "tsViProAnn", true, {}, 0},
        {"March", Mode::ManagementSixMonth, 3, false, true, "tsViProAnn", false, {}, 0},
        {"straddling", Mode::Management, 3, true, true, "tsSceltaAnno", false, {"2011", "2012"}, 130},
        {"final accounts", Mode::FinalAccounts, 1, false, true, "tsConsuntivo", false, {}, 0},
        {"staff cost", Mode::StaffCostRegen, 1, false, true, "tsModKSost", false, {}, 0},
        {"no mode", Mode::None, 1, false, false, "tsViProAnn", false, {}, 0},
    };
    // The rows share one folder, and the straddling row's period stays in it for the rows after
    // it. A Management row that needs the options page must therefore come before that row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.SetMonth(c.month);
        if (c.straddling) folder.SetPeriod("20110901", "20120831");
        const test_support::ScopedCurrentDir inFolder(folder.Path());
        FakeFormView view(kMainForm);
        MainBehaviour behaviour(c.mode, ui);
        view.Start(behaviour);
        EXPECT_EQ(view.Visible("pcDati"), c.pagesShown);
        EXPECT_EQ(view.ActivePage("pcDati"), c.page);
        // The tick depends on the mode as well as the month: Management in month 1 sets it, while
        // the final accounts row, also in month 1, leaves it clear.
        EXPECT_EQ(view.Checked("cbViProAnn"), c.viProAnn);
        EXPECT_TRUE(view.Checked("ckImpAcc"));
        EXPECT_FALSE(view.Visible("ckZero"));
        EXPECT_EQ(view.State("rgAnno").items, c.years);
        EXPECT_EQ(view.ItemIndex("rgAnno"), c.years.empty() ? -1 : 0);
        EXPECT_EQ(view.OuterHeight(), c.outerHeight);
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test that leaves the version number open.
        EXPECT_EQ(view.Text("laVersione").rfind("Versione: ", 0), 0u);
    }
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(MainBehaviourTest, TheClickReadsTheDatesAndKeepsTheWindowOpenWhenTheyAreMissing) {
    const test_support::ScopedCurrentDir inFolder(folder.Path());
    FakeFormView view(kMainForm);
    MainBehaviour behaviour(Mode::FinalAccounts, ui);
    view.Start(behaviour);
    // Only one of the two dates is filled in, so a single missing date is enough to stop the
    // export.
    view.SetText("ddDataApprovazione", "28/04/2012");
    // The answer is queued first because the click asks for the folder before it looks at the
    // dates.
    ui.Folder(destination.Path());
    ASSERT_TRUE(view.Click("buEsporta"));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Le date sono obbligatorie per poter continuare l'esportazione"});
    EXPECT_FALSE(view.Closed());
    // A cancelled folder ends the program.
    ui.Folder(std::nullopt);
    view.Click("buEsporta");
    EXPECT_TRUE(view.Closed());
}

TEST_F(MainBehaviourTest, TheArchiveOfModeFourIsChosenBeforeTheClick) {
    const test_support::ScopedCurrentDir inFolder(folder.Path());
    folder.Write("C_MODM.xml", {{"ID", "i4"}}, {});
    FakeFormView view(kMainForm);
    MainBehaviour behaviour(Mode::StaffCostRegen, ui);
    view.Start(behaviour);
    view.Click("buEsporta");
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Immettere il percorso del File!"});
    // No folder was asked for, which shows that the archive is checked before the folder dialog.
    EXPECT_TRUE(ui.FolderTitles().empty());
    EXPECT_FALSE(view.Closed());

    EXPECT_FALSE(view.Enabled("edPath"));  // shown, never typed into
    const std::string archive = destination.File("vidcons2012.zip");  // a whole path of the system's
    ui.File(archive);
    ASSERT_TRUE(view.Click("buSelect"));
    EXPECT_EQ(view.Text("edPath"), archive);
    // The path reaches the exporter as soon as it is chosen, with no further click on buEsporta.
    EXPECT_EQ(behaviour.GetExporter().State().PercorsoArchivio, archive);
}

}  // namespace
}  // namespace miurexport
