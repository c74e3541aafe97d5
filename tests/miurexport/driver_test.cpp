// The export driver with a scripted person, and the batch options that stand
// in for the window's controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "miurexport/driver.h"
#include "miurexport/flow_files.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "platform/errors.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace miurexport {
namespace {

// Each test starts with its own working folder of monthly inputs, an empty destination and a
// scripted person. A test builds an Exporter for one mode, lets Avvio prepare the form, queues the
// person's answers and only then calls Esporta; the window's side is read back from the script
// afterwards.
class Driver : public ::testing::Test {
protected:
    mx_test::MonthlyFolder folder;
    test_support::TempDir dest;
    test_support::ScriptedUi ui;
};

// The nullopt answer stands for a dismissed folder dialog. itsprgan.txt heads the monthly order,
// so its absence shows that the cancel comes before the first file is written.
TEST_F(Driver, CancellingTheFolderClosesWithoutWritingAnything) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Exporter exporter(Mode::Management, ui);
    FormChoices form;
    exporter.Avvio(form);
    ui.Folder(std::nullopt);
    EXPECT_EQ(exporter.Esporta(form), ClickEnd::Cancelled);
    EXPECT_TRUE(ClosesWindow(ClickEnd::Cancelled));
    EXPECT_EQ(ui.FolderTitles(), (std::vector<std::string>{"Scegli la cartella di destinazione"}));
    EXPECT_FALSE(folder.Exists("itsprgan.txt"));
    EXPECT_TRUE(ui.OpenedInShell().empty());
}

// Both spellings of one folder must end in the same state, so the separator is added when it is
// missing and not doubled when it is there.
TEST_F(Driver, TheChosenFolderEndsWithASeparator) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    // This string is both the second input and the result expected in both rounds.
    const std::string withSeparator = test_support::NativePath(dest.Path() + "/");
    for (const std::string& chosen : {dest.Path(), withSeparator}) {
        // The fixture's ui would carry the first round's record into the second, and OpenedInShell
        // is compared with a list of exactly one folder.
        test_support::ScriptedUi person;
        Exporter exporter(Mode::None, person);
        FormChoices form;
        exporter.Avvio(form);
        person.Folder(chosen);
        EXPECT_EQ(exporter.Esporta(form), ClickEnd::Completed);
        EXPECT_EQ(exporter.State().CartellaDestinazione, withSeparator);
        EXPECT_EQ(person.OpenedInShell(), (std::vector<std::string>{withSeparator}));
        // The page control stays hidden for an unknown mode.
        EXPECT_FALSE(form.PageControlVisible);
    }
}

// The statuses are the only trace of the order of the steps, so the test looks up where each text
// stands in the list the window received.
TEST_F(Driver, MonthlyExportReportsItsStepsInOrder) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Exporter exporter(Mode::Management, ui);
    FormChoices form;
    exporter.Avvio(form);
    EXPECT_TRUE(form.cbViProAnn);
    ui.Folder(dest.Path());
    ASSERT_EQ(exporter.Esporta(form), ClickEnd::Completed);
    const std::vector<std::string> statuses = ui.Statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Premere il pulsante \"Confeziona Dati\" per avviare l'operazione");
    // Gives the index of the first status with this text, or statuses.size() when there is none,
    // so a missing text ranks after every present one.
    auto at = [&](const std::string& text) {
        return std::find(statuses.begin(), statuses.end(), text) - statuses.begin();
    };
    // A selection, not the full list: other statuses may stand between two entries. It fixes that
    // all twelve files are processed before the first is saved, and that viproann.zip is made
    // before idgspese.txt is saved.
    const char* order[] = {"Elaborazione file \"itsprgan.txt\" in corso...",
                           "Elaborazione file \"itsdcont.txt\" in corso...",
                           "Elaborazione file \"iprgatt.txt\" in corso...",
                           "Elaborazione file \"ipcon.txt\" in corso...",
                           "Elaborazione file \"ischfin.txt\" in corso...",
                           "Elaborazione file \"mpaent.txt\" in corso...",
                           "Elaborazione file \"mpasfin.txt\" in corso...",
                           "Elaborazione file \"mpasfinz.txt\" in corso...",
                           "Elaborazione file \"idgsitam.txt\" in corso...",
                           "Elaborazione file \"idgentr.txt\" in corso...",
                           "Elaborazione file \"idgentrd.txt\" in corso...",
                           "Elaborazione file \"idgspese.txt\" in corso...",
                           "Salvataggio file \"itsprgan.txt\" in corso...",
                           "Creazione pacchetto \"viproann.zip\" in corso...",
                           "Salvataggio file \"idgspese.txt\" in corso...",
                           "Creazione pacchetto \"vidgest.zip\" in corso..."};
    // Starts at 1 because each entry is compared with the one before. A missing entry is caught as
    // the left operand: if order[3] were absent, its position would be statuses.size(), which
    // cannot be less than that of order[4].
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
    // The last entry is never a left operand in the loop, so its absence would pass there; here
    // its index must be a real one.
    EXPECT_LT(at(order[std::size(order) - 1]), static_cast<long>(statuses.size()));
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Esportazione completata con successo"}));
}

// The error still reaches the caller as an AppError, but the status line must be changed first, or
// it would go on saying that a file is being processed.
TEST_F(Driver, AnErrorLeavesAStatusThatSaysTheExportStopped) {
    // Inputs that fail at different steps of the monthly export.
    const char* failingInputs[] = {"iprgatt.xml", "mpasfin_uscite.xml", "IDGSPESE_MAN.xml"};
    for (const char* input : failingInputs) {
        mx_test::MonthlyFolder broken;
        // A start tag cut off before its closing bracket cannot be read as XML. Only this one
        // input is spoilt, so each round stops at a different dataset.
        broken.WriteRaw(input, "<DATAPACKET");
        test_support::ScopedCurrentDir inFolder(broken.Path());
        // A fresh person for each round, so that the last status belongs to this input and not to
        // an earlier one.
        test_support::ScriptedUi person;
        Exporter exporter(Mode::Management, person);
        FormChoices form;
        exporter.Avvio(form);
        person.Folder(dest.Path());
        EXPECT_THROW(exporter.Esporta(form), platform::AppError) << input;
        ASSERT_FALSE(person.Statuses().empty());
        EXPECT_EQ(person.Statuses().back(), "Esportazione interrotta da un errore") << input;
    }
}

// Mode::FinalAccounts opens on its own page and needs both dates. KeptOpen differs from Cancelled
// in that the person can correct the entry and press the button again.
TEST_F(Driver, FinalAccountsWithoutDatesKeepsTheWindowOpen) {
    Exporter exporter(Mode::FinalAccounts, ui);
    FormChoices form;
    exporter.Avvio(form);
    EXPECT_EQ(form.ActivePage, Page::Consuntivo);
    form.Consuntivo.DataApprovazioneTesto = "28/04/2012";
    // The 31st of February has the right form but is no calendar day, so it counts as missing,
    // although the approval date is good.
    form.Consuntivo.DataRevisoreTesto = "31/02/2012";
    ui.Folder(dest.Path());
    EXPECT_EQ(exporter.Esporta(form), ClickEnd::KeptOpen);
    EXPECT_FALSE(ClosesWindow(ClickEnd::KeptOpen));
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Le date sono obbligatorie per poter continuare l'esportazione"}));
    EXPECT_TRUE(ui.OpenedInShell().empty());
}

// No folder answer is queued: the archive path is checked before the destination is asked for, and
// the empty list of titles proves that order.
TEST_F(Driver, ModelMRegenerationWithoutAnArchiveAsksForNoFolder) {
    Exporter exporter(Mode::StaffCostRegen, ui);
    FormChoices form;
    exporter.Avvio(form);
    EXPECT_EQ(form.ActivePage, Page::ModKSost);
    EXPECT_EQ(exporter.Esporta(form), ClickEnd::KeptOpen);
    EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"Immettere il percorso del File!"}));
    EXPECT_TRUE(ui.FolderTitles().empty());
}

// Two calls on the same exporter: the first fails for want of the dataset, the second gets as far
// as the dialog. A failed call therefore does not prevent a later one.
TEST_F(Driver, ChoosingTheArchiveLoadsTheModelMFirst) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Exporter exporter(Mode::StaffCostRegen, ui);
    // No "C_MODM.xml" in the working folder: the error comes before the dialog.
    EXPECT_THROW(exporter.SelezionaArchivio(), platform::AppError);
    EXPECT_TRUE(ui.FileRequests().empty());

    // A dataset that declares the single field IMPORTI_XML is enough for the call to reach the
    // file dialog.
    folder.Write("C_MODM.xml", {{"IMPORTI_XML", "bin.hex"}}, {});
    ui.File(std::nullopt);
    EXPECT_FALSE(exporter.SelezionaArchivio());
    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_EQ(ui.FileRequests()[0].filter, "Zip file|*.zip");
    // Dismissing the dialog returns false and must leave no path behind, since an empty path is
    // what makes Esporta ask for the file.
    EXPECT_EQ(exporter.State().PercorsoArchivio, "");
}

TEST_F(Driver, PackageErrorsGoToTheLogAndOpenTheGuideWhenPresent) {
    ExportState state;
    state.CartellaDestinazione = dest.Path() + "/";
    const std::vector<std::string> errors = {"Errori riscontrati:", "P1 Progetto. Importo specificato direttamente "
                                                                    "sulla tipologia 02"};
    const std::string guide = platform::ProgramDir() + "Zel_Export_MIUR_ERRORE.pdf";
    // The guide lies beside the test program, not in a temporary folder. A file already there
    // would spoil the first half of the test and be deleted at the end, so the test stops here
    // instead.
    ASSERT_FALSE(platform::FileExists(guide));

    // First round, without the guide: the log is written and the message shown, but nothing is
    // opened.
    ReportPackageErrors(state, errors, "vidgest.zip", "vidgest.log.txt", ui);
    // Every line ends with CR LF, the last one included.
    EXPECT_EQ(dest.Read("vidgest.log.txt"),
              "Errori riscontrati:\r\nP1 Progetto. Importo specificato direttamente sulla tipologia 02\r\n");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].kind, platform::MsgKind::Error);
    EXPECT_EQ(ui.Messages()[0].text,
              "Sono stati riscontrati degli errori nei dati caricati nell'archivio per quanto riguarda la creazione del "
              "pacchetto \"vidgest.zip\". Per maggiori informazioni consultare il file di log prodotto in \"" +
                  dest.Path() + "/vidgest.log.txt\"");
    // The path is stored even though no such file exists; only the opening depends on the file.
    EXPECT_EQ(state.PercorsoGuida, guide);
    EXPECT_TRUE(ui.OpenedInShell().empty());

    // The guide beside the program is opened.
    { platform::TextFileWriter pdf(guide); }
    // The writer above sits in its own braces, so the file is closed before this call. It is
    // empty, because only its presence matters.
    ReportPackageErrors(state, errors, "vidgest.zip", "vidgest.log.txt", ui);
    // Removed at once, since a leftover would stop the next run at the ASSERT above.
    platform::DeleteFileIfExists(guide);
    EXPECT_EQ(ui.OpenedInShell(), (std::vector<std::string>{guide}));
}

// One command line of the batch program with the exit status and message it must give.
struct OptionCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // The word "DEST" stands for the temporary destination, whose path is not known when the table
    // is built.
    std::vector<std::string> arguments;
    int exitCode;
    // Only a part of the error output: the test searches for it and does not compare the whole.
    const char* message;
};

// GoogleTest finds this through the namespace of OptionCase and prints the name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class BatchOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(BatchOptions, ExitStatusAndMessage) {
    mx_test::MonthlyFolder folder;
    test_support::TempDir dest;
    // A copy, because the parameter itself is const and "DEST" has to be replaced.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments)
        if (argument == "DEST") argument = dest.Path();
    const auto run = mx_test::RunExporter(folder.Path(), arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// Status 2 goes with an option that is missing or has a bad value, status 1 with a stop the window
// would show as a message. Mode "4" has no --dest, yet gives 1 and the archive message, because
// the archive is checked before the folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchOptions,
    ::testing::Values(
        OptionCase{"BadVipro", {"1", "--dest", "DEST", "--vipro", "si"}, 2, "Valore non valido per --vipro"},
        OptionCase{"BadBalanceCheck", {"1", "--dest", "DEST", "--balance-check", "1"}, 2, "--balance-check"},
        OptionCase{"BadOutcome", {"2", "--dest", "DEST", "--outcome", "forse"}, 2, "--outcome"},
        OptionCase{"NoFolder", {"1"}, 2, "--dest"},
        OptionCase{"FinalAccountsWithoutDates", {"2", "--dest", "DEST"}, 1,
                   "Le date sono obbligatorie per poter continuare l'esportazione"},
        OptionCase{"ModelMWithoutArchive", {"4"}, 1, "Immettere il percorso del File!"}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace miurexport
