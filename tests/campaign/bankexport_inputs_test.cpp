// The malformed-input campaign against bankexport: each input of an export of
// one list damaged in turn, in a zip mode and in a copy mode, and the values
// the orders cannot do without made wrong, each run through the real program
// in batch mode. A refused input ends with status 2 and a message naming the
// file; the inputs, the destination (with an earlier delivery in it) and the
// saved identifiers stay as they were, and no order file is left in the
// working folder.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bank_test_support.h"
#include "damaged_input.h"

namespace {

using bank_test::BankFolder;
using campaign::Missing;
using campaign::Snapshot;
using campaign::Text;
using campaign::Value;

struct Delivery {
    const char* name;  // in the test's name
    const char* mode;
    std::vector<std::string> args;
    const char* earlier;  // a file of an earlier delivery in the destination
};

const Delivery kZip = {"zip", "2", {"--lists", "12", "--id", "1", "--id2", "2"}, "intesa.zip"};
const Delivery kCopy = {"copia", "8", {"--lists", "12", "--id", "1", "--id2", "2"}, "ReMa0012.txt"};
// One mode of each of the other layout families.
const Delivery kMinistry = {"ministero", "1", {"--lists", "12", "--id", "1"}, "tesmiur.zip"};
const Delivery kUnicredit = {"unicredit", "3", {"--lists", "12", "--id", "1", "--id2", "2"}, "unicredit.zip"};
const Delivery kMps = {"mps", "4", {"--lists", "12", "--id", "1", "--id2", "2"}, "MPS.zip"};
const Delivery kBancaRoma = {"bancaroma", "5", {"--lists", "12", "--id", "1", "--id2", "2"}, "BancaRoma.zip"};
const Delivery kSanPaolo = {"sanpaolo", "6", {"--lists", "12", "--id", "1"}, "Man0012.txt"};
const Delivery kCbi = {"cbi", "7", {"--lists", "12", "--id", "1", "--id2", "SUPPORTO"}, "CBI.zip"};
const Delivery kVeneto = {"veneto", "12", {"--lists", "12", "--id", "1", "--id2", "2"}, "Man0012.txt"};

struct Case {
    std::string name;
    Delivery delivery;
    std::string file;  // the damaged input
    // Damages the folder's tables before they are written, or the bytes after.
    std::function<void(BankFolder&)> prepare = {};
    std::function<std::string(const std::string& good)> damage = {};
    std::string mentions = {};
    bool accepted = false;  // a good file after all: the export succeeds
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The inputs every export of a list of payment orders reads.
const char* const kInputs[] = {"DISTINTE.xml", "DATI_ISTITUTO.xml", "MANDATI.xml"};

std::function<void(BankFolder&)> Movements(const std::string& document) {
    return [=](BankFolder& folder) {
        folder.distinte.rows.clear();
        folder.AddListWithMovements(12, bank_test::TodayPacketDate(), document);
    };
}

// List 12 with `count` mandati of `amount` euros each (COD_MOV 41, 42, ...),
// every row also holding `more`.
std::function<void(BankFolder&)> Mandati(int count, const std::string& amount, const bank_test::Row& more = {}) {
    return [=](BankFolder& folder) {
        std::vector<int64_t> ids;
        folder.mandati.rows.clear();
        for (int i = 1; i <= count; ++i) {
            ids.push_back(i);
            bank_test::Row row = {{"ID_MANDATO", std::to_string(i)}, {"ESERCIZIO_FIN", "2024"},
                                  {"COD_MOV", std::to_string(40 + i)}, {"IMPORTO", amount}};
            for (const auto& [field, value] : more) row[field] = value;
            folder.mandati.rows.push_back(std::move(row));
        }
        folder.distinte.rows.clear();
        folder.AddList(12, bank_test::TodayPacketDate(), ids, {});
    };
}

// Stamp code "01" for stamp id 1 (BancaRoma writes a fixed amount for "00").
void StampCodes(BankFolder& folder) { folder.bolli.rows = {{{"ID_BOLLO", "1"}, {"COD_BOLLO_ALTER", "01"}}}; }

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Delivery& delivery : {kZip, kCopy}) {
        // The copy mode reads its inputs as the zip mode does: it takes the cuts only.
        for (const char* file : kInputs)
            for (const campaign::Damage& damage : campaign::PacketDamages())
                if (std::string(delivery.name) == kZip.name || damage.name == "troncato" ||
                    damage.name == "binario_troncato")
                    cases.push_back({std::string(delivery.name) + "_" + campaign::TestName(file) + "_" +
                                         damage.name,
                                     delivery, file, {}, damage.make});
    }
    const std::vector<Case> values = {
        {"zip_importo_testo", kZip, "MANDATI.xml", {}, Text("IMPORTO", "dieci"), "IMPORTO"},
        {"copia_importo_testo", kCopy, "MANDATI.xml", {}, Text("IMPORTO", "dieci"), "IMPORTO"},
        {"zip_importo_enorme", kZip, "MANDATI.xml", {}, Value("IMPORTO", "1e300"), "Mandato 41"},
        {"copia_importo_enorme", kCopy, "MANDATI.xml", {}, Value("IMPORTO", "1e300"), "Mandato 41"},
        {"zip_id_mandato_mancante", kZip, "MANDATI.xml", {}, Missing("ID_MANDATO"), "ID_MANDATO"},
        {"zip_id_mandato_fuori_scala", kZip, "MANDATI.xml", {}, Value("ID_MANDATO", "99999999999")},
        {"copia_data_emissione_testo", kCopy, "MANDATI.xml",
         [](BankFolder& folder) { folder.mandati.rows[0]["DATA_EMISSIONE"] = bank_test::PacketDate(2024, 1, 5); },
         Text("DATA_EMISSIONE", "ieri"), "DATA_EMISSIONE"},
        {"zip_progressivo_fuori_scala", kZip, "DISTINTE.xml", {}, Value("PROGRESSIVO_DISTINTA", "99999999999")},
        {"zip_data_distinta_testo", kZip, "DISTINTE.xml", {}, Text("DATA_DISTINTA", "oggi"), "DATA_DISTINTA"},
        {"zip_movimenti_troncati", kZip, "DISTINTE.xml", Movements("<MOVIMENTI><MANDATI><MANDATO idMandato=\"1"), {},
         "MOV_DISTINTA"},
        {"zip_codice_scuola_mancante", kZip, "DATI_ISTITUTO.xml", {}, Missing("COD_MECC"), "COD_MECC"},
    };
    cases.insert(cases.end(), values.begin(), values.end());

    // Every amount field, of orders, totals and stamp duties, refuses a value
    // its digits cannot hold, naming the list and the field: cut, the bank
    // would receive another amount. Each order fits its own field here; the
    // totals do not (two of 6000 billion euros, 16 digits in cents; in mode
    // "7" the order's field has two digits fewer than the total's).
    const std::string fits = "6000000000000";
    const std::vector<Case> amounts = {
        {"ministero_totale_oltre_il_campo", kMinistry, "MANDATI.xml", Mandati(2, fits), {},
         "Distinta 12, campo \"Totale mandati"},
        {"copia_bollo_oltre_il_campo", kCopy, "MANDATI.xml", Mandati(1, "10", {{"IMPORTO_BOLLO", "10000000"}}), {},
         "Distinta 12, Mandato 41, campo \"Importo_Bollo\""},
        {"zip_bollo_oltre_il_campo", kZip, "MANDATI.xml", Mandati(1, "10", {{"IMPORTO_BOLLO", "10000000"}}), {},
         "Distinta 12, Mandato 41, campo \"IMPORTO_BOLLO\""},
        {"unicredit_importo_oltre_il_campo", kUnicredit, "MANDATI.xml", Mandati(1, "1e14"), {},
         "Distinta 12, Mandato 41, campo \"IMPORTO\""},
        {"mps_totale_oltre_il_campo", kMps, "MANDATI.xml",
         [fits](BankFolder& folder) {
             Mandati(2, fits)(folder);
             // Columns of REVERSALI.xml that only this mode reads.
             folder.reversali.columns.push_back({"CIN_INT_BEN", "string", 2});
             folder.reversali.columns.push_back({"SPR_STATO_BEN", "string", 2});
         },
         {}, "Distinta 12, campo \"Totale mandati"},
        {"mps_ritenute_oltre_il_campo", kMps, "MANDATI.xml", Mandati(1, "10", {{"SOMMA_RITENUTE", "1e14"}}), {},
         "Distinta 12, Mandato 41, campo \"SOMMA_RITENUTE\""},
        {"bancaroma_bollo_oltre_il_campo", kBancaRoma, "MANDATI.xml",
         [](BankFolder& folder) {
             Mandati(1, "10", {{"BOLLO", "1"}, {"IMPORTO_BOLLO", "100000"}})(folder);
             StampCodes(folder);
         },
         {}, "Distinta 12, Mandato 41, campo \"IMPORTO_BOLLO\""},
        {"sanpaolo_importo_oltre_il_campo", kSanPaolo, "MANDATI.xml", Mandati(1, "1e14"), {},
         "Distinta 12, Mandato 41, campo \"IMPORTO\""},
        {"cbi_totale_oltre_il_campo", kCbi, "MANDATI.xml", Mandati(110, "99000000000"), {},
         "Distinta 12, campo \"Totale mandati"},
        {"veneto_bollo_oltre_il_campo", kVeneto, "MANDATI.xml",
         Mandati(1, "10", {{"IMPORTO_BOLLO", "10000000"}, {"MOD_PAGAMENTO", "1"}}), {},
         "Distinta 12, Mandato 41, campo \"Importo_Bollo\""},
    };
    cases.insert(cases.end(), amounts.begin(), amounts.end());

    // The first value of DATI_ISTITUTO.xml is a text: bytes that are not UTF-8
    // there are read as Windows-1252, as the host reads them.
    campaign::MarkAccepted(cases, {"zip_DATI_ISTITUTO_xml_utf8_non_valido"});
    return cases;
}

class BankexportInputs : public ::testing::TestWithParam<Case> {};

TEST_P(BankexportInputs, IsRefusedNamingTheFileAndLosesNothing) {
    const Case& c = GetParam();
    BankFolder folder;
    folder.AddList(12, bank_test::TodayPacketDate(), {1}, {});
    folder.mandati.rows = {{{"ID_MANDATO", "1"}, {"ESERCIZIO_FIN", "2024"}, {"COD_MOV", "41"}, {"IMPORTO", "10"}}};
    if (c.prepare) c.prepare(folder);
    folder.WriteFiles();
    if (c.damage) folder.Temp().Write("work/" + c.file, c.damage(folder.Temp().Read("work/" + c.file)));
    folder.Temp().Write(std::string("dest/") + c.delivery.earlier, "consegna precedente");

    const std::string work = folder.Temp().File("work"), dest = folder.Temp().File("dest");
    const std::string saved = folder.Temp().MakeDir("install/usr/zel/xba");
    const Snapshot workBefore = campaign::TakeSnapshot(work), destBefore = campaign::TakeSnapshot(dest),
                   savedBefore = campaign::TakeSnapshot(saved);

    const test_support::ProgramResult result = folder.RunAsItIs(c.delivery.mode, c.delivery.args);
    if (c.accepted) {
        campaign::ExpectAccepted(result, workBefore, campaign::TakeSnapshot(work));
        return;
    }

    campaign::ExpectRefused(result, c.file);
    EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err.substr(0, 2000);
    campaign::ExpectUntouched(workBefore, campaign::TakeSnapshot(work));
    campaign::ExpectUntouched(destBefore, campaign::TakeSnapshot(dest));
    campaign::ExpectUntouched(savedBefore, campaign::TakeSnapshot(saved));
}

INSTANTIATE_TEST_SUITE_P(Campaign, BankexportInputs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
