// The malformed-input campaign against miurexport: every input of modes "1",
// "2" and "4" damaged in turn (cut, garbage, other documents, deep nesting,
// bad bytes, the binary form broken) and the values the exports cannot do
// without made wrong (missing, null, mistyped, huge), each run through the
// real program in batch mode. A refused input ends with status 2 and a
// message naming the file, leaves the inputs as they were, adds nothing to the
// destination and adds to the working folder only complete flow files of the
// steps before the fault (the same bytes a good run writes).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "damaged_input.h"
#include "miurexport/final_accounts_folder.h"
#include "miurexport/work_folder.h"
#include "support/temp_dir.h"

namespace {

using campaign::Missing;
using campaign::Snapshot;
using campaign::Text;
using campaign::Value;

enum class Run { Monthly, FinalAccounts, StaffCost };

struct Case {
    std::string name;
    Run run;
    std::string file;  // the damaged input
    std::function<std::string(const std::string& good)> damage;
    std::string mentions = {};  // more the message must say, besides the file
    std::string named = {};     // the file the message names, when not the damaged one
    bool accepted = false;      // a good file after all: the export succeeds
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const char* const kMonthlyInputs[] = {
    // "ischfin_uscite_g.xml" is read only for amounts entered on an expense type, which the folder has none of.
    "mese.xml",         "inizio_fine_anno_corr.xml", "itsprgan.xml",        "iprgatt.xml",
    "ipcon.xml",        "ischfin_entrate.xml",       "ischfin_uscite.xml",
    "isitamm.xml",      "ISCHFIN_Z01.xml",           "mpaent.xml",          "mpasfin_entrate.xml",
    "mpasfin_uscite.xml", "MPASFINZ.xml",            "IDGSITAM.xml",        "IDGENTR_ACC.xml",
    "IDGENTR_REV.xml",  "IDGENTRD_ACC.xml",          "IDGENTRD_REV.xml",    "IDGSPESE_IMP.xml",
    "IDGSPESE_MAN.xml"};
const char* const kFinalAccountsInputs[] = {"itsprgan.xml",     "C_MODK.xml",       "C_MODM.xml",
                                            "C_MODLE_GEST.xml", "C_MODLE_RIT.xml", "C_MODLU_GEST.xml",
                                            "C_MODLU_RIT.xml"};

// A document held in a memo field, put into every row.
std::function<std::string(const std::string&)> Document(const std::string& field, const std::string& text) {
    return [=](const std::string& good) { return campaign::WithValue(good, field, mx_test::XmlEscape(text)); };
}

std::string Nested(int depth, const std::string& root) {
    std::string xml = "<" + root + ">";
    for (int i = 0; i < depth; ++i) xml += "<CONTO_CASSA>";
    for (int i = 0; i < depth; ++i) xml += "</CONTO_CASSA>";
    return xml + "</" + root + ">";
}

// Every input goes through the same loader: each file is cut (in both packet
// forms), and a few of them, read at different steps, take every damage.
bool TakesEveryDamage(const std::string& file) {
    return file == "mese.xml" || file == "itsprgan.xml" || file == "IDGSPESE_MAN.xml" || file == "C_MODK.xml" ||
           file == "C_MODLU_RIT.xml";
}

void AddFileDamages(std::vector<Case>& cases, const std::string& prefix, Run run, const std::string& file) {
    for (const campaign::Damage& damage : campaign::PacketDamages()) {
        if (TakesEveryDamage(file) || damage.name == "troncato" || damage.name == "binario_troncato")
            cases.push_back({prefix + campaign::TestName(file) + "_" + damage.name, run, file, damage.make});
    }
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const std::string huge(8 << 20, '7');
    for (const char* file : kMonthlyInputs) AddFileDamages(cases, "mensile_", Run::Monthly, file);
    for (const char* file : kFinalAccountsInputs) AddFileDamages(cases, "consuntivo_", Run::FinalAccounts, file);
    for (const campaign::Damage& damage : campaign::PacketDamages())
        cases.push_back({"modello_m_C_MODM_xml_" + damage.name, Run::StaffCost, "C_MODM.xml", damage.make});

    const std::vector<Case> values = {
        // The financial year names every record, date and archive.
        {"mensile_anno_nullo", Run::Monthly, "itsprgan.xml", Value("ESERCIZIO_FIN", ""), "ESERCIZIO_FIN"},
        {"mensile_anno_enorme", Run::Monthly, "itsprgan.xml", Value("ESERCIZIO_FIN", "2147483647"), "ESERCIZIO_FIN"},
        {"mensile_anno_testo", Run::Monthly, "itsprgan.xml", Text("ESERCIZIO_FIN", "duemiladodici"), "ESERCIZIO_FIN"},
        {"mensile_anno_mancante", Run::Monthly, "itsprgan.xml", Missing("ESERCIZIO_FIN"), "ESERCIZIO_FIN"},
        {"consuntivo_anno_nullo", Run::FinalAccounts, "itsprgan.xml",
         [](const std::string& good) { return campaign::WithTextValue(good, "ESERCIZIO_FIN", ""); }, "ESERCIZIO_FIN"},
        {"consuntivo_anno_negativo", Run::FinalAccounts, "itsprgan.xml", Value("ESERCIZIO_FIN", "-2011"),
         "ESERCIZIO_FIN"},
        {"mensile_date_troncate", Run::Monthly, "itsprgan.xml", Document("DATE_XML", "<ROOT_DATE><DATA_DIRIGENTE")},
        {"mensile_date_annidate", Run::Monthly, "itsprgan.xml", Document("DATE_XML", Nested(100000, "ROOT_DATE"))},
        {"mensile_data_impossibile", Run::Monthly, "itsprgan.xml",
         Document("DATE_XML", "<ROOT_DATE><DATA_DIRIGENTE Data_Predisposizione_dirigente=\"31/02/2011\"/>"
                              "</ROOT_DATE>")},
        // The reference month names the archive and closes the date window.
        {"mensile_mese_13", Run::Monthly, "mese.xml", Value("MESE", "13"), "MESE"},
        {"mensile_mese_nullo", Run::Monthly, "mese.xml", Value("MESE", ""), "MESE"},
        {"mensile_mese_testo", Run::Monthly, "mese.xml", Text("MESE", "gennaio"), "MESE"},
        {"mensile_periodo_testo", Run::Monthly, "inizio_fine_anno_corr.xml", Text("FINE_KORMA", "fine anno")},
        {"mensile_progetto_inizio_testo", Run::Monthly, "iprgatt.xml", Text("INIZIO_PROG", "ieri")},
        {"mensile_modello_c_troncato", Run::Monthly, "isitamm.xml",
         Document("IMPORTI_XML", "<ROOT_MODELLO_C><CONTO_CASSA")},
        {"mensile_modello_c_annidato", Run::Monthly, "isitamm.xml", Document("IMPORTI_XML", Nested(100000, "ROOT_MODELLO_C"))},
        {"mensile_variazione_aggregato_testo", Run::Monthly, "mpasfin_entrate.xml", Text("COD_AGG", "A1x")},
        {"mensile_accertamento_compres_testo", Run::Monthly, "IDGENTR_ACC.xml", Text("COMPRES", "C")},
        {"mensile_accertamento_data_testo", Run::Monthly, "IDGENTR_ACC.xml", Text("DATA_CARICAMENTO", "oggi")},
        {"mensile_vincolate_progetto_testo", Run::Monthly, "IDGENTRD_ACC.xml", Text("Cod_Vpro_Spesa", "PXYZ")},
        {"mensile_mandato_tipo_testo", Run::Monthly, "IDGSPESE_MAN.xml", Text("COD_TIM", "uno")},
        {"mensile_mandato_tipo_enorme", Run::Monthly, "IDGSPESE_MAN.xml", Text("COD_TIM", huge)},
        {"mensile_mandato_importo_mancante", Run::Monthly, "IDGSPESE_MAN.xml", Missing("IMPORTO"), "IMPORTO"},
        // Two amounts each within range whose sum is not a number any file can hold.
        {"mensile_accertamenti_somma_infinita", Run::Monthly, "IDGENTR_ACC.xml",
         [](const std::string& good) {
             const size_t row = good.find("<ROW "), rowEnd = good.find("/>", row) + 2;
             const std::string twoRows = good.substr(0, rowEnd) + "\n" + good.substr(row);
             return campaign::WithValue(twoRows, "IMPORTO", "1.7e308");
         },
         "", "idgentr.txt"},
        {"consuntivo_modello_k_troncato", Run::FinalAccounts, "C_MODK.xml",
         Document("IMPORTI_XML", "<ROOT_MODELLO_K><CREDITI")},
        {"consuntivo_modello_k_annidato", Run::FinalAccounts, "C_MODK.xml",
         Document("IMPORTI_XML", Nested(100000, "ROOT_MODELLO_K"))},
        {"consuntivo_modello_m_spazzatura", Run::FinalAccounts, "C_MODM.xml",
         Document("IMPORTI_XML", "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD")},
        {"consuntivo_movimenti_importo_testo", Run::FinalAccounts, "C_MODLE_GEST.xml",
         Text("fmovvoiimporto", "mille")},
        {"consuntivo_movimenti_campo_mancante", Run::FinalAccounts, "C_MODLE_GEST.xml", Missing("SVPROCOD"),
         "SVPROCOD"},
    };
    cases.insert(cases.end(), values.begin(), values.end());

    // The first value of itsprgan.xml is a text: bytes that are not UTF-8
    // there are read as Windows-1252, as the host reads them.
    campaign::MarkAccepted(cases, {"mensile_itsprgan_xml_utf8_non_valido", "consuntivo_itsprgan_xml_utf8_non_valido"});
    return cases;
}

// What a good run leaves in the working folder: the complete flow files a
// refused run may have written before its fault.
const Snapshot& GoodRunFiles(Run run) {
    static const Snapshot monthly = [] {
        mx_test::MonthlyFolder folder;
        test_support::TempDir dest;
        const Snapshot before = campaign::TakeSnapshot(folder.Path());
        const auto result = mx_test::RunExporter(folder.Path(), {"1", "--dest", dest.Path()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        Snapshot added = campaign::TakeSnapshot(folder.Path());
        for (const auto& [name, bytes] : before) added.erase(name);
        return added;
    }();
    static const Snapshot finalAccounts = [] {
        mx_test::FinalAccountsFolder folder;
        test_support::TempDir dest;
        const Snapshot before = campaign::TakeSnapshot(folder.Path());
        const auto result = mx_test::RunFinalAccounts(folder.Path(), dest.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        Snapshot added = campaign::TakeSnapshot(folder.Path());
        for (const auto& [name, bytes] : before) added.erase(name);
        return added;
    }();
    static const Snapshot none;
    return run == Run::Monthly ? monthly : run == Run::FinalAccounts ? finalAccounts : none;
}

// The header carries the time of the run, and the monthly export writes it
// twice (the annual programme's, then the management data's): a header is
// complete when it holds its ten lines.
void ExpectOnlyGoodFilesAdded(const Snapshot& before, const Snapshot& after, Run run) {
    for (const auto& [name, bytes] : after) {
        if (before.count(name) != 0) continue;
        const Snapshot& good = GoodRunFiles(run);  // made only when needed: it costs a whole run
        auto reference = good.find(name);
        if (reference == good.end()) {
            ADD_FAILURE() << name << " was added (" << bytes.size() << " bytes)";
        } else if (name == "testata.txt" || name == "c_testata.txt") {
            size_t lines = 0;
            for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
            EXPECT_EQ(lines, 10u) << name << " is not complete";
            EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name << " is not complete";
        } else {
            EXPECT_TRUE(bytes == reference->second) << name << " is not complete";
        }
    }
    Snapshot kept;
    for (const auto& [name, bytes] : after)
        if (before.count(name) != 0) kept[name] = bytes;
    campaign::ExpectUntouched(before, kept);
}

class MiurexportInputs : public ::testing::TestWithParam<Case> {};

TEST_P(MiurexportInputs, IsRefusedNamingTheFileAndLosesNothing) {
    const Case& c = GetParam();
    const std::string named = c.named.empty() ? c.file : c.named;
    test_support::TempDir dest;
    dest.Write("vidcons2011.zip", "archivio precedente");
    if (c.run == Run::Monthly) {
        mx_test::MonthlyFolder folder;
        folder.WriteRaw(c.file, c.damage(folder.Read(c.file)));
        const Snapshot before = campaign::TakeSnapshot(folder.Path()), destBefore = campaign::TakeSnapshot(dest.Path());
        const auto run = mx_test::RunExporter(folder.Path(), {"1", "--dest", dest.Path()});
        if (c.accepted) return campaign::ExpectAccepted(run, before, campaign::TakeSnapshot(folder.Path()));
        campaign::ExpectRefused(run, named);
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err.substr(0, 2000);
        ExpectOnlyGoodFilesAdded(before, campaign::TakeSnapshot(folder.Path()), c.run);
        // The annual programme's archive is complete before the management data are written.
        campaign::ExpectUntouched(destBefore, campaign::TakeSnapshot(dest.Path()), {"viproann2012.zip"});
        return;
    }
    mx_test::FinalAccountsFolder folder;
    folder.WriteRaw(c.file, c.damage(folder.Read(c.file)));
    const Snapshot before = campaign::TakeSnapshot(folder.Path()), destBefore = campaign::TakeSnapshot(dest.Path());
    const auto run = c.run == Run::FinalAccounts
                         ? mx_test::RunFinalAccounts(folder.Path(), dest.Path())
                         : mx_test::RunStaffCostRegeneration(folder.Path(), dest.File("vidcons2011.zip"));
    if (c.accepted) return campaign::ExpectAccepted(run, before, campaign::TakeSnapshot(folder.Path()));
    campaign::ExpectRefused(run, named);
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err.substr(0, 2000);
    ExpectOnlyGoodFilesAdded(before, campaign::TakeSnapshot(folder.Path()), c.run);
    campaign::ExpectUntouched(destBefore, campaign::TakeSnapshot(dest.Path()));
}

INSTANTIATE_TEST_SUITE_P(Campaign, MiurexportInputs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
