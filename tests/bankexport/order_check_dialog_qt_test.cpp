// The report dialog of "Controlla Dati" under the offscreen platform, drawn
// from its table: its Italian texts fit their controls, the grid sorts
// (numbers as numbers) and "Copia" (or CTRL+C) copies what the person selected
// whatever the order shown, "Salva CSV..." writes the report through the file
// dialog; and the window's button opens it.
#include <cstdlib>
#include <filesystem>

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "bank_test_support.h"
#include "bank_window.h"
#include "bankexport/forms/order_check_behaviour.h"
#include "bankexport/forms/order_check_form.h"
#include "platform/files/textfile.h"
#include "platform/qt/form_window.h"
#include "support/qt_app.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

using bankexport::CheckFinding;

// The numbers come as 100, 9, 10, an order that is neither numeric (9, 10, 100) nor that of text
// (10, 100, 9), so a test can tell sorted rows from unsorted ones and one kind of sort from the
// other. The last value holds a semicolon and quotes, which the CSV has to escape.
std::vector<CheckFinding> Findings() {
    return {
        {"12", "Mandato", "100", "IBAN", "IT60X0542811101000000123457", "IBAN con cifre di controllo errate"},
        {"12", "Mandato", "9", "Cap_Ben", "3510", "CAP non formato da cinque cifre"},
        {"13", "Reversale", "10", "Causale", "Acconto; \"saldo\"",
         "testo più lungo del campo (150 caratteri): 3 caratteri persi"},
    };
}

// Saves a picture of the widget for review when KV_SCREENSHOT_DIR is set.
void Picture(QWidget& widget, const std::string& name) {
    // getenv gives null when the variable is unset, so an ordinary run writes nothing. The folder
    // must already exist: save() does not create it, and its result is not checked.
    if (const char* dir = std::getenv("KV_SCREENSHOT_DIR")) {
        widget.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
}

// The report as the window opens it, over no window.
struct Report {
    // Both members are built before this body runs, so Start receives a finished behaviour. The
    // tests declare their ui ahead of the Report, which keeps the reference valid for as long as
    // the report lives.
    Report(std::vector<CheckFinding> findings, platform::Ui& ui) : behaviour(std::move(findings), ui) {
        dialog.Start(behaviour);
        test_support::ShowForm(dialog);
    }
    platform::QtForm dialog{bankexport::kOrderCheckForm};
    bankexport::OrderCheckBehaviour behaviour;
};

// Comparing with an empty list, rather than asking whether it is empty, makes a failure print the
// texts that were cut.
void ExpectNothingCut(QWidget& dialog) { EXPECT_EQ(test_support::CutTexts(dialog), std::vector<std::string>{}); }

QString Clipboard() { return QApplication::clipboard()->text(); }

TEST(OrderCheckDialog, ShowsSortsCopiesAndSavesTheReport) {
    // Qt needs its application object before the first widget is built, so this comes ahead of the
    // Report.
    test_support::TestApplication();
    test_support::TempDir temp;
    test_support::ScriptedUi ui;
    Report report(Findings(), ui);
    platform::QtForm& dialog = report.dialog;
    Picture(dialog, "bankexport-check-report");

    EXPECT_EQ(dialog.windowTitle(), "Controllo dati delle distinte");
    EXPECT_TRUE(dialog.findChild<QLabel*>("laRiepilogo")->text().startsWith("3 problemi trovati"));
    auto* grid = dialog.findChild<QTableWidget*>("grProblemi");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 3);
    QStringList headers;
    for (int column = 0; column < grid->columnCount(); ++column) headers << grid->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, (QStringList{"Distinta", "Tipo", "Numero", "Campo", "Valore", "Problema"}));
    ExpectNothingCut(dialog);

    EXPECT_TRUE(grid->isSortingEnabled());
    grid->sortByColumn(2, Qt::AscendingOrder);  // 9, 10, 100: as numbers, not as texts
    EXPECT_EQ(grid->item(0, 2)->text(), "9");
    EXPECT_EQ(grid->item(1, 2)->text(), "10");
    EXPECT_EQ(grid->item(2, 2)->text(), "100");

    const QString header = "Distinta\tTipo\tNumero\tCampo\tValore\tProblema\n";
    auto* copy = dialog.findChild<QPushButton*>("buCopia");
    copy->click();
    // Four line ends are the header and the three findings, each closed by its own newline.
    EXPECT_EQ(Clipboard().count('\n'), 4);  // nothing selected: every row
    grid->selectRow(0);  // the first row shown, the second found
    copy->click();
    EXPECT_EQ(Clipboard(), header + "12\tMandato\t9\tCap_Ben\t3510\tCAP non formato da cinque cifre\n");
    // Shown row 2 is now number 100, the first one found; selecting it replaces the earlier
    // selection, so the copy holds one finding again.
    grid->selectRow(2);
    // Emptied so that the text checked below can only come from the key press, not from the
    // button's last copy.
    QApplication::clipboard()->clear();
    test_support::FocusOn(dialog, grid);
    test_support::PressKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), header + "12\tMandato\t100\tIBAN\tIT60X0542811101000000123457\t"
                                    "IBAN con cifre di controllo errate\n");

    const std::string chosen = temp.File("controllo");
    // The answer is scripted before the click, because the click asks for the file name before it
    // returns. The chosen name has no extension, and the report is read back with ".csv" added.
    ui.File(chosen);
    dialog.findChild<QPushButton*>("buSalva")->click();
    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_TRUE(ui.FileRequests()[0].save);
    const std::string csv = platform::ReadFileBytes(chosen + ".csv");
    // The file keeps the order found (100, 9, 10) and holds every finding, though the grid is
    // sorted and has one row selected. The byte order mark is a literal of its own because the D
    // of "Distinta" is a hex digit and would be read as part of the last escape. The value with a
    // semicolon is quoted and its inner quotes are doubled.
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "Distinta;Tipo;Numero;Campo;Valore;Problema\r\n"
                   "12;Mandato;100;IBAN;IT60X0542811101000000123457;IBAN con cifre di controllo errate\r\n"
                   "12;Mandato;9;Cap_Ben;3510;CAP non formato da cinque cifre\r\n"
                   "13;Reversale;10;Causale;\"Acconto; \"\"saldo\"\"\";"
                   "testo più lungo del campo (150 caratteri): 3 caratteri persi\r\n");
    EXPECT_TRUE(dialog.findChild<QLabel*>("laRiepilogo")->text().endsWith(
        QString::fromStdString("\nSalvato in " + chosen + ".csv.")));
    // Checked a second time because the summary has grown by a line with the whole path.
    ExpectNothingCut(dialog);
}

TEST(OrderCheckDialog, ACleanCheckSaysSoAndOffersNothingToSave) {
    test_support::TestApplication();
    test_support::ScriptedUi ui;
    Report report({}, ui);
    platform::QtForm& dialog = report.dialog;
    Picture(dialog, "bankexport-check-clean");
    EXPECT_EQ(dialog.findChild<QLabel*>("laRiepilogo")->text(), "Nessun problema trovato nelle distinte selezionate.");
    EXPECT_FALSE(dialog.findChild<QPushButton*>("buSalva")->isEnabled());
    ExpectNothingCut(dialog);
}

TEST(OrderCheckDialog, TheWindowsButtonOpensTheReportOfTheSelectedLists) {
    test_support::TestApplication();
    bank_test::BankFolder folder;
    folder.AddList(12, bank_test::TodayPacketDate(), {1}, {});
    // Order 1 is the one list 12 names. Its zero amount is the one problem planted, so the report
    // must have exactly one row.
    folder.mandati.rows = {{{"ID_MANDATO", "1"}, {"COD_MOV", "41"}, {"IMPORTO", "0"}, {"RAG_SOC_BEN", "Rossi"},
                            {"ID_ANAGRAFICA", "1"}, {"COD_FISC_BEN", "RSSMRA85T10A562S"}}};
    folder.WriteFiles();
    // Declared after the folder, so it is destroyed first and the current directory is released
    // before the temporary folder goes.
    const test_support::ScopedCurrentDir cwd(folder.Temp().File("work"));
    const bankexport::SessionPaths paths{folder.InstallDir(), folder.Temp().File("bin") + "/"};

    bank_test::BankWindow plain("", paths);
    EXPECT_FALSE(plain.Find<QPushButton>("buControlla")->isVisible());  // the default mode has no records

    // Mode "7" has the widest identifier edits: both buttons must still show their captions.
    bank_test::BankWindow cbi("7", paths);
    Picture(cbi.form, "bankexport-window-mode7");
    ExpectNothingCut(cbi.form);

    bank_test::BankWindow window("2", paths);
    auto* button = window.Find<QPushButton>("buControlla");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Controlla Dati");
    EXPECT_TRUE(button->isVisible());
    window.Find<QLineEdit>("edIdentificativo")->setText("123");
    window.Find<QLineEdit>("edIdentificativoEnte")->setText("4567");
    window.Find<QTableWidget>("grDistinte")->selectRow(0);
    Picture(window.form, "bankexport-window-mode2");

    QStringList row;
    // Registered before the click, which does not return until the modal report is closed. The
    // handler only collects the cells; a missing grid or another row count leaves the list empty,
    // and the comparison after the click fails.
    test_support::OnNextModal([&row](QWidget* modal) {
        if (auto* grid = modal->findChild<QTableWidget*>("grProblemi"); grid && grid->rowCount() == 1) {
            for (int column = 0; column < grid->columnCount(); ++column) row << grid->item(0, column)->text();
        }
        // Closes whatever dialog came up, even an unexpected one, so that the test cannot hang
        // inside click().
        modal->close();
    });
    button->click();
    // The number shown is COD_MOV (41), not the order's id (1), and the stored "0" appears as
    // "0,00".
    EXPECT_EQ(row, (QStringList{"12", "Mandato", "41", "Importo_Mandato", "0,00", "importo non superiore a zero"}));
    EXPECT_TRUE(window.form.isVisible());  // the check neither exports nor closes
    EXPECT_FALSE(std::filesystem::exists(folder.Work("ReMa0012.txt")));
}

}  // namespace
