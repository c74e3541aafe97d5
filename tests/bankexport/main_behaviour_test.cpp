// What the exporter's window does, without any window: the identifier edits
// per bank mode, the key filter, the saved identifiers, a press that stops,
// "Controlla Dati" with its report ("Copia", "Salva CSV..."), the working
// folder of a start from the shortcut, and the signing of mode "15" ("Firma
// i flussi", the certificate, its password).
#include <filesystem>

#include <gtest/gtest.h>

#include "bank_test_support.h"
#include "layouts/opi_fixture.h"
#include "bankexport/forms/main_behaviour.h"
#include "bankexport/forms/main_form.h"
#include "bankexport/forms/order_check_behaviour.h"
#include "bankexport/forms/order_check_form.h"
#include "bankexport/working_folder.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/settings/inifile.h"
#include "platform/files/textfile.h"
#include "support/fake_form_view.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "test_identity.h"

namespace {

using bankexport::CheckFinding;
using test_support::FakeFormView;

// Gives each test its own working folder, settings file and scripted answers. Members are
// destroyed in reverse order, so cwd goes before the folder it points into. A behaviour keeps
// working with ui, so tests create it as a local that ends first.
class MainBehaviourTest : public ::testing::Test {
protected:
    // Two lists are prepared relative to today, so the tests do not depend on the day they run:
    // one dated three days ago, and one two days ahead that must not be offered. A test that adds
    // data later has to call WriteFiles again.
    void SetUp() override {
        folder.AddList(1, bank_test::PacketDateFromToday(-3), {}, {}, "Banca Uno");
        folder.AddList(2, bank_test::PacketDateFromToday(2), {}, {}, "Banca Futura");
        folder.WriteFiles();
        // The section name ends with the mode number, so these identifiers belong to mode "2".
        // Tests of other modes replace the whole file.
        folder.Temp().Write("install/usr/zel/xba/Banca.ini", "[Dati2]\r\nIdentificativo=12345\r\nIdentificativoEnte=7654321\r\n");
        cwd = std::make_unique<test_support::ScopedCurrentDir>(folder.Temp().File("work"));
    }
    // The second path needs its closing slash, which File does not get from the name passed here.
    bankexport::SessionPaths Paths() { return {folder.InstallDir(), folder.Temp().File("bin") + "/"}; }

    bank_test::BankFolder folder;
    std::unique_ptr<test_support::ScopedCurrentDir> cwd;
    test_support::ScriptedUi ui;
};

// One row per shape of the two identifier edits. The limits of the second edit are checked even
// where it is hidden, and the empty mode stands for the default one, which offers no data check.
TEST_F(MainBehaviourTest, EachModeShapesTheIdentifiersAndOffersTheCheckWhereThereAreRecords) {
    struct Case {
        const char* mode;
        const char* firstLabel;
        int firstMax;
        bool second;
        int secondMax, secondWidth;
        bool check;
    } cases[] = {
        {"2", "Identificativo Istituto", 5, true, 7, 110, true},
        {"4", "Identificativo Filiale", 5, true, 3, 110, true},
        {"6", "Identificativo Ente", 7, false, 8, 110, true},
        {"7", "Identificativo Ente", 5, true, 20, 200, true},
        {"14", "Identificativo Scuola", 8, false, 8, 110, true},
        {"", "Identificativo Scuola", 8, false, 8, 110, false},
    };
    for (const Case& c : cases) {
        // Adds the mode to any failure message, since the same lines run for each row.
        SCOPED_TRACE(c.mode);
        FakeFormView view(bankexport::kMainForm);
        bankexport::MainBehaviour behaviour(c.mode, Paths(), ui);
        view.Start(behaviour);
        EXPECT_EQ(view.Text("laIdentificativo"), c.firstLabel);
        EXPECT_EQ(view.State("edIdentificativo").maxLength, c.firstMax);
        EXPECT_EQ(view.Visible("edIdentificativoEnte"), c.second);
        EXPECT_EQ(view.Visible("laIdentificativoEnte"), c.second);
        EXPECT_EQ(view.State("edIdentificativoEnte").maxLength, c.secondMax);
        EXPECT_EQ(view.State("edIdentificativoEnte").width, c.secondWidth);
        EXPECT_EQ(view.Visible("buControlla"), c.check);
        EXPECT_FALSE(view.Visible("laCartellaLavoro"));  // only a mode that remembers its folder shows it
        EXPECT_FALSE(view.Visible("buCambiaCartella"));
        const auto& rows = view.State("grDistinte").rows;  // the list dated after today is not offered
        // Stops here on a wrong count, because the next lines read row 0. Column 0 holds the list
        // number and column 2 the bank.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], "1");
        EXPECT_EQ(rows[0][2], "Banca Uno");
    }
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(MainBehaviourTest, ShownFillsTheSavedIdentifiersAndTheEditsTakeOnlyDigitsExceptInModeSeven) {
    FakeFormView view(bankexport::kMainForm);
    bankexport::MainBehaviour behaviour("2", Paths(), ui);
    // The false holds back the shown step, so the state between starting and showing can be looked
    // at; the call to Shown below then does it by hand.
    view.Start(behaviour, false);
    EXPECT_EQ(view.Text("edIdentificativo"), "");  // Banca.ini is read when the window shows
    behaviour.Shown(view);
    EXPECT_EQ(view.Text("edIdentificativo"), "12345");
    EXPECT_EQ(view.Text("edIdentificativoEnte"), "7654321");
    // The saved "12345" already fills the limit of 5, so the edit is emptied before typing.
    view.SetText("edIdentificativo", "");
    // Of the characters typed, 1, 2 and 9 pass the filter; the letter, the signs and the accented
    // character are dropped.
    view.Type("edIdentificativo", U"1a-2/\u00E89\b");
    EXPECT_EQ(view.Text("edIdentificativo"), "129\b");  // control characters pass: backspace edits

    FakeFormView cbi(bankexport::kMainForm);
    bankexport::MainBehaviour cbiBehaviour("7", Paths(), ui);
    cbi.Start(cbiBehaviour);
    cbi.SetText("edIdentificativoEnte", "");
    // Mode "7" takes names here, so letters, the hyphen, the blank and the accented character all
    // stay. The accented one is typed as a single code point and read back as two UTF-8 bytes.
    cbi.Type("edIdentificativoEnte", U"Nome-1 \u00E8");
    EXPECT_EQ(cbi.Text("edIdentificativoEnte"), "Nome-1 \xC3\xA8");
}

TEST_F(MainBehaviourTest, APressThatStopsKeepsTheWindowOpenAndSaysNothingWasExported) {
    FakeFormView view(bankexport::kMainForm);
    bankexport::MainBehaviour behaviour("2", Paths(), ui);
    view.Start(behaviour);
    EXPECT_EQ(view.Text("laInformation"), bankexport::kReadyText);
    // Click reports whether the button could be pressed, not whether the export worked; the
    // outcome is in the messages and the status.
    ASSERT_TRUE(view.Click("buEsporta"));
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(ui.MessageTexts()[0].find("Nessuna distinta selezionata"), std::string::npos);
    // The last status counts, because a press may have shown others before it stopped.
    EXPECT_EQ(ui.Statuses().back(), bankexport::kNotDoneText);
    EXPECT_FALSE(view.Closed());

    // The default mode exports nothing: the press only closes the window.
    FakeFormView plain(bankexport::kMainForm);
    bankexport::MainBehaviour plainBehaviour("", Paths(), ui);
    plain.Start(plainBehaviour);
    EXPECT_FALSE(plain.Click("buControlla"));  // hidden
    plain.Click("buEsporta");
    EXPECT_TRUE(plain.Closed());
}

// Runs the check from the selected list to the report window, with one order whose amount is the
// single thing wrong.
TEST_F(MainBehaviourTest, TheCheckOpensItsReportOverTheWindowWithTheRowsFound) {
    folder.AddList(12, bank_test::TodayPacketDate(), {1}, {});
    folder.mandati.rows = {{{"ID_MANDATO", "1"}, {"COD_MOV", "41"}, {"IMPORTO", "0"}, {"RAG_SOC_BEN", "Rossi"},
                            {"ID_ANAGRAFICA", "1"}, {"COD_FISC_BEN", "RSSMRA85T10A562S"}}};
    // The setup has already written the files, so the new list and order reach the disk only
    // through this second call.
    folder.WriteFiles();
    FakeFormView view(bankexport::kMainForm);
    bankexport::MainBehaviour behaviour("2", Paths(), ui);
    view.Start(behaviour);
    // Replaces the identifiers filled in from the settings, so the check runs with the values
    // typed.
    view.SetText("edIdentificativo", "123");
    view.SetText("edIdentificativoEnte", "4567");
    // Rows are counted among the lists offered: list 1 is row 0, list 2 is left out because its
    // date lies ahead, and list 12 therefore becomes row 1.
    view.State("grDistinte").selected = {1};  // list 12
    std::vector<std::vector<std::string>> rows;
    // Has to be registered before the click, because the report opens and closes within it. The
    // rows are copied out while the dialog exists.
    view.OnModal([&rows](FakeFormView& dialog, platform::forms::FormBehaviour&) { rows = dialog.State("grProblemi").rows; });
    ASSERT_TRUE(view.Click("buControlla"));
    EXPECT_EQ(view.Dialogs(), std::vector<std::string>{"fmControlloDati"});
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"12", "Mandato", "41", "Importo_Mandato", "0,00", "importo non superiore a zero"}}));
    EXPECT_FALSE(view.Closed());
    // The check is no export: the main window stays open and its text returns to the ready state.
    EXPECT_EQ(view.Text("laInformation"), bankexport::kReadyText);
}

// Mode "15" started from the shortcut, in a folder that is not the host's
// (as a Start menu entry starts it); `other` is a second working folder of the host.
class ShortcutTest : public MainBehaviourTest {
protected:
    // The base setup comes first because it creates the folders and the first guard. That guard is
    // destroyed before the next is made: a plain assignment would build the new one first and run
    // the old one's destructor after it.
    void SetUp() override {
        MainBehaviourTest::SetUp();
        other.AddList(7, bank_test::PacketDateFromToday(-1), {}, {}, "Banca Sette");
        other.WriteFiles();
        cwd.reset();
        cwd = std::make_unique<test_support::ScopedCurrentDir>(folder.Temp().MakeDir("start"));
    }
    std::string OtherFolder() const { return other.Temp().File("work"); }
    // Reads the settings file afresh at each call, so it sees what was really saved. The empty
    // text means that no folder has been remembered.
    std::string SavedFolder() const {
        return platform::IniFile(folder.SettingsFile()).ReadString("Dati15", "CartellaLavoro", "");
    }
    // Compares the folders on disk rather than their names, so a different spelling of the same
    // path still matches. Both have to exist, otherwise std::filesystem::equivalent throws.
    static bool InFolder(const std::string& dir) {
        return std::filesystem::equivalent(platform::FsPath(platform::CurrentDir()), platform::FsPath(dir));
    }
    // The first list tells the folders apart: "1" is the host's folder, "7" the other one, and an
    // empty text means no list is shown.
    static std::string FirstListNumber(FakeFormView& view) {
        const auto& rows = view.State("grDistinte").rows;
        return rows.empty() ? "" : rows[0][0];
    }

    bank_test::BankFolder other;
};

TEST_F(ShortcutTest, TheFirstStartAsksTheFolderRefusesOneWithoutListsAndRemembersTheOneChosen) {
    const std::string empty = folder.Temp().MakeDir("vuota");
    // Answers are used in the order queued: the folder without lists is refused, and the second
    // question gets the good one.
    ui.Folder(empty).Folder(OtherFolder());
    FakeFormView view(bankexport::kMainForm);
    bankexport::MainBehaviour behaviour("15", Paths(), ui, bankexport::WorkingFolder::Remembered);
    view.Start(behaviour);
    // Two questions but one message: the refusal is explained before the second question, and the
    // accepted folder passes in silence.
    EXPECT_EQ(ui.FolderTitles(), (std::vector<std::string>(2, bankexport::kChooseWorkingFolderText)));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{bankexport::NotWorkingFolderText(empty)});
    EXPECT_EQ(ui.Messages()[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(InFolder(OtherFolder()));
    // Saved as soon as it is chosen, without waiting for an export.
    EXPECT_EQ(SavedFolder(), OtherFolder());
    EXPECT_EQ(FirstListNumber(view), "7");
    EXPECT_TRUE(view.Usable("laCartellaLavoro"));
    EXPECT_EQ(view.Text("laCartellaLavoro"), "Cartella di lavoro: " + platform::CurrentDir());
    EXPECT_TRUE(view.Usable("buCambiaCartella"));
    EXPECT_TRUE(view.Usable("buEsporta"));
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(ShortcutTest, TheRememberedFolderServesTheNextStartsUntilItNoLongerHoldsTheLists) {
    // Replaces the settings of the setup, so this start finds a remembered folder. The current
    // folder, "start", holds no lists.
    folder.Temp().Write("install/usr/zel/xba/Banca.ini", "[Dati15]\r\nCartellaLavoro=" + OtherFolder() + "\r\n");
    {
        FakeFormView view(bankexport::kMainForm);  // no folder browser: the queue is empty
        bankexport::MainBehaviour behaviour("15", Paths(), ui, bankexport::WorkingFolder::Remembered);
        view.Start(behaviour);
        EXPECT_TRUE(InFolder(OtherFolder()));
        EXPECT_EQ(FirstListNumber(view), "7");
        EXPECT_EQ(view.Text("laCartellaLavoro"), "Cartella di lavoro: " + platform::CurrentDir());
    }
    // Gone (a new school year, a moved folder): said, then asked; a cancel
    // leaves a window with nothing to export and the way to choose.
    std::filesystem::remove(platform::FsPath(other.Work("DISTINTE.xml")));
    // The scripted cancel. With no folder to fall back on, the window has to open without lists
    // instead of failing.
    ui.Folder(std::nullopt);
    FakeFormView view(bankexport::kMainForm);
    bankexport::MainBehaviour behaviour("15", Paths(), ui, bankexport::WorkingFolder::Remembered);
    view.Start(behaviour);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{bankexport::NotWorkingFolderText(OtherFolder())});
    // The cancel was really asked for; otherwise the empty window could have another cause.
    EXPECT_TRUE(ui.AllAnswersUsed());
    EXPECT_EQ(view.State("grDistinte").rows.size(), 0u);
    EXPECT_EQ(view.Text("laCartellaLavoro"), "Cartella di lavoro: nessuna, premere \"Cambia cartella...\"");
    // Click returns false because the button cannot be used, so an export cannot start without
    // lists.
    EXPECT_FALSE(view.Click("buEsporta"));
    EXPECT_FALSE(view.Click("buControlla"));
    EXPECT_EQ(SavedFolder(), OtherFolder());  // kept until another is chosen
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(ShortcutTest, CambiaCartellaReloadsTheListsFromTheNewFolderAndRemembersIt) {
    // Started by the host in its own folder: that one serves, as it always did.
    cwd.reset();
    cwd = std::make_unique<test_support::ScopedCurrentDir>(folder.Temp().File("work"));
    FakeFormView view(bankexport::kMainForm);
    // No last argument here, unlike the starts from the shortcut: the current folder is used and
    // no folder is asked for.
    bankexport::MainBehaviour behaviour("15", Paths(), ui);
    view.Start(behaviour);
    EXPECT_EQ(FirstListNumber(view), "1");
    EXPECT_EQ(view.Text("laCartellaLavoro"), "Cartella di lavoro: " + platform::CurrentDir());
    // Working in the host's folder must not be remembered, or a later start from the shortcut
    // would open it unasked.
    EXPECT_EQ(SavedFolder(), "");

    // A cancel has to leave the lists as they are, although the click itself succeeds.
    ui.Folder(std::nullopt);  // cancelled: nothing changes
    ASSERT_TRUE(view.Click("buCambiaCartella"));
    EXPECT_EQ(FirstListNumber(view), "1");

    ui.Folder(OtherFolder());
    ASSERT_TRUE(view.Click("buCambiaCartella"));
    EXPECT_TRUE(InFolder(OtherFolder()));
    EXPECT_EQ(FirstListNumber(view), "7");
    // The new lists replace the old ones: list 1 of the first folder must not remain beside list
    // 7.
    EXPECT_EQ(view.State("grDistinte").rows.size(), 1u);
    EXPECT_EQ(view.Text("laCartellaLavoro"), "Cartella di lavoro: " + platform::CurrentDir());
    EXPECT_EQ(SavedFolder(), OtherFolder());
    EXPECT_TRUE(ui.AllAnswersUsed());
    EXPECT_TRUE(ui.Errors().empty());
}

// Both conditions are needed: a true first argument is refused even for mode "15", and with false
// the other modes are refused, the default one included.
TEST(WorkingFolder, TheShortcutsFlagServesOnlyTheWindowOfModeFifteen) {
    EXPECT_NO_THROW(bankexport::CheckShortcutStart(false, "15"));
    EXPECT_THROW(bankexport::CheckShortcutStart(true, "15"), platform::AppError);
    EXPECT_THROW(bankexport::CheckShortcutStart(false, "2"), platform::AppError);
    EXPECT_THROW(bankexport::CheckShortcutStart(false, ""), platform::AppError);
}

// The limit counts characters, not bytes: the shortened text has 6 + 3 + 11 = 20 characters but 21
// bytes. A cut by bytes could split the accented character.
TEST(WorkingFolder, ALongFolderKeepsItsStartAndItsOwnName) {
    // With 13 characters against a limit of 20 the path is returned unchanged.
    EXPECT_EQ(bankexport::ShortFolderText("C:\\Korma\\dati", 20), "C:\\Korma\\dati");
    // 6 characters, "...", the last 11 (a two-byte character among them).
    EXPECT_EQ(bankexport::ShortFolderText("C:\\Programmi\\Contabilit\xC3\xA0\\Distinte", 20),
              "C:\\Pro...t\xC3\xA0\\Distinte");
}

// Takes one window through three presses: without a certificate, with a wrong password, and with
// the right one. The order matters, as each press relies on what the previous one left in the
// window and in the recorded messages.
TEST_F(MainBehaviourTest, ModeFifteenSignsWithTheCertificateChosenAndItsPasswordAsked) {
    folder.SetSchool("RMIC00000X", "Istituto Comprensivo Prova", "80000000002");
    folder.AddList(12, bank_test::TodayPacketDate(), {1}, {});
    folder.mandati.rows = {opi_fixture::Mandato("1", "41", "12.5")};
    folder.WriteFiles();
    // Mode "15" has its own section with more settings than the two identifiers. They are written
    // before the window starts, since that is when they are read into it.
    folder.Temp().Write("install/usr/zel/xba/Banca.ini",
                        "[Dati15]\r\nIdentificativo=1234567\r\nIdentificativoEnte=ABC123\r\nCodiceSIOPE=000712345\r\n"
                        "TramiteEnte=A2A-12345678\r\nTramiteBanca=A2A-87654321\r\n");
    // Creates a certificate file protected by the password "segreta", which the last press must
    // supply.
    const std::string p12 = folder.Temp().Write("dsga.p12", opi_test::MakeTestIdentity("Maria Bianchi", "segreta").pkcs12);
    FakeFormView view(bankexport::kMainForm);
    bankexport::MainBehaviour behaviour("15", Paths(), ui);
    view.Start(behaviour);
    EXPECT_TRUE(view.Visible("cbFirma"));
    view.State("grDistinte").selected = {1};  // list 12

    // Ticked without a certificate: nothing is asked or exported.
    view.SetChecked("cbFirma", true);
    ASSERT_TRUE(view.Click("buEsporta"));
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    EXPECT_NE(ui.MessageTexts()[0].find("scegliere con \"Certificato...\" il file del certificato"), std::string::npos);
    // No folder question so far: the missing certificate is found before the destination is asked
    // for.
    EXPECT_TRUE(ui.FolderTitles().empty());

    ui.File(p12);
    // The label shows the file name without its folder.
    ASSERT_TRUE(view.Click("buCertificato"));
    EXPECT_EQ(view.Text("laCertificato"), "dsga.p12");

    // A wrong password stops before the folder is asked; the window stays open.
    ui.Input("sbagliata");
    ASSERT_TRUE(view.Click("buEsporta"));
    // A wrong password arrives as an error, while the missing certificate above was a message, so
    // the two are counted apart.
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("Password errata per il certificato"), std::string::npos) << ui.Errors()[0];
    EXPECT_TRUE(ui.FolderTitles().empty());
    EXPECT_FALSE(view.Closed());

    // The password comes first and the folder second, the order in which the press asks for them.
    // The certificate is still the one chosen before.
    ui.Input("segreta").Folder(folder.Temp().File("dest"));
    ASSERT_TRUE(view.Click("buEsporta"));
    // Error 0 is the wrong password of the previous press, so a failure of this one would be error
    // 1, which is printed if the window stays open.
    EXPECT_TRUE(view.Closed()) << (ui.Errors().size() > 1 ? ui.Errors()[1] : "");
    const std::vector<std::string> flows = folder.DestFiles();
    ASSERT_EQ(flows, std::vector<std::string>{"OPI_RMIC00000X-2024-12-" + bank_test::TodayText("yyyymmdd") + "-000001.xml"});
    // Parses the delivered file, not data held in memory, so what is checked is the flow as the
    // bank would get it.
    const opi::FlowCheck check =
        opi::CheckFlow(platform::XmlDocument::Parse(opi_fixture::ReadBytes(folder.Dest(flows[0])), flows[0]));
    EXPECT_TRUE(check.Valid()) << opi::ProblemLines(check.schemaProblems);
    // The question about the password may be logged, but its answer must not appear in any line.
    for (const std::string& line : ui.Log()) EXPECT_EQ(line.find("segreta"), std::string::npos) << line;
    EXPECT_NE(std::find(ui.Log().begin(), ui.Log().end(), "PASSWORD: Password del certificato \"dsga.p12\":"),
              ui.Log().end());

    FakeFormView other(bankexport::kMainForm);
    bankexport::MainBehaviour otherBehaviour("2", Paths(), ui);
    other.Start(otherBehaviour);
    // Signing belongs to mode "15": mode "2" hides both the tick box and the button.
    EXPECT_FALSE(other.Visible("cbFirma"));
    EXPECT_FALSE(other.Visible("buCertificato"));
}

// Ready-made findings, so the report is tested without running a check. The second value holds a
// line break and a tab, which would break a copied row into extra lines and columns.
std::vector<CheckFinding> Findings() {
    return {
        {"12", "Mandato", "100", "IBAN", "IT60X0542811101000000123457", "IBAN con cifre di controllo errate"},
        {"12", "Mandato", "9", "Causale", "riga uno\r\nriga\tdue", "testo pi\xC3\xB9 lungo del campo"},
    };
}

// The grid's selection decides what is copied, and an empty selection means all rows. The header
// comes first in each case, so a pasted part can still be read.
TEST(OrderCheckBehaviour, CopiesTheSelectedRowsOrAllAsSpreadsheetLines) {
    test_support::ScriptedUi ui;
    FakeFormView view(bankexport::kOrderCheckForm);
    bankexport::OrderCheckBehaviour behaviour(Findings(), ui);
    view.Start(behaviour);
    // A result of 0 from rfind with start position 0 means that the text begins with these words;
    // what follows them is left open.
    EXPECT_EQ(view.Text("laRiepilogo").rfind("2 problemi trovati nelle distinte selezionate", 0), 0u);
    EXPECT_EQ(view.State("grProblemi").rows.size(), 2u);
    const std::string header = "Distinta\tTipo\tNumero\tCampo\tValore\tProblema\n";
    const std::string first = "12\tMandato\t100\tIBAN\tIT60X0542811101000000123457\tIBAN con cifre di controllo errate\n";
    // Each control character becomes one space: the line break gives two between "uno" and "riga",
    // the tab gives one.
    const std::string second = "12\tMandato\t9\tCausale\triga uno  riga due\ttesto pi\xC3\xB9 lungo del campo\n";
    struct Case {
        std::vector<int> selected;
        std::string copied;
    } cases[] = {{{}, header + first + second}, {{1}, header + second}, {{0, 1}, header + first + second}};
    for (const Case& c : cases) {
        // The same view serves all cases, so each copy must replace the clipboard instead of
        // adding to it.
        view.State("grProblemi").selected = c.selected;
        ASSERT_TRUE(view.Click("buCopia"));
        EXPECT_EQ(view.Clipboard(), c.copied);
    }
    EXPECT_TRUE(view.Click("buChiudi"));
    EXPECT_TRUE(view.Closed());
}

TEST(OrderCheckBehaviour, SavesTheReportUnderTheNameChosenAndSaysWhere) {
    test_support::TempDir temp;
    test_support::ScriptedUi ui;
    FakeFormView view(bankexport::kOrderCheckForm);
    bankexport::OrderCheckBehaviour behaviour(Findings(), ui);
    view.Start(behaviour);
    // The first name has no extension, and the report is expected to add ".csv"; the second answer
    // is a cancel.
    ui.File(temp.File("controllo")).File(std::nullopt);
    view.Click("buSalva");
    // The file must begin with the UTF-8 byte order mark. The literal is split after it because D
    // is also a hexadecimal digit and would be read as part of the last escape.
    EXPECT_EQ(platform::ReadFileBytes(temp.File("controllo.csv")).rfind("\xEF\xBB\xBF" "Distinta;Tipo;", 0), 0u);
    EXPECT_NE(view.Text("laRiepilogo").find("\nSalvato in " + temp.File("controllo.csv") + "."), std::string::npos);
    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_TRUE(ui.FileRequests()[0].save);
    // Kept with the "Salvato in" line already in it, so the cancel below is shown not to remove
    // that line either.
    const std::string summary = view.Text("laRiepilogo");
    view.Click("buSalva");  // cancelled: nothing changes
    EXPECT_EQ(view.Text("laRiepilogo"), summary);

    FakeFormView clean(bankexport::kOrderCheckForm);
    // Without findings the window still opens and says so, but copying and saving are not
    // available.
    bankexport::OrderCheckBehaviour none({}, ui);
    clean.Start(none);
    EXPECT_EQ(clean.Text("laRiepilogo"), "Nessun problema trovato nelle distinte selezionate.");
    EXPECT_FALSE(clean.Click("buCopia"));
    EXPECT_FALSE(clean.Click("buSalva"));
}

}  // namespace
