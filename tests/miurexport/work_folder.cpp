/*
 * Turns tables of optional strings into XML data packets, writes them as the files of a temporary
 * folder, runs the exporter there and reads zip archives back. The constructor of the folder fills
 * it through the same setters the tests use, and these go through Write and Packet, so a test
 * replaces a dataset by calling its setter again before the run. Rows are matched to fields by
 * position alone, which makes the column order in each setter part of its contract. The archive
 * readers open a file anew on each call and keep no state between calls.
 */
#include "work_folder.h"

#include <stdexcept>

#include <zip.h>

namespace mx_test {
namespace {

// A field given without a type is a "string", the default of PacketField. The order here is the
// order in which tests must list the values of a row.
const std::vector<PacketField> kSheetIncome = {{"ID_PROG", "i4"}, {"ID_IMPORTO", "i4"},
                                               {"COD_AGG"},         {"COD_VOCE"},
                                               {"IMPORTO", "r8"},   {"IMPORTO_PREVISIONE", "r8"},
                                               {"ANNO_PREVISIONE", "i4"}};
// Shared by the two expense sheet files, ischfin_uscite.xml and ischfin_uscite_g.xml, so a change
// of column affects both.
const std::vector<PacketField> kSheetExpense = {{"ID_PROG", "i4"}, {"ID_IMPORTO", "i4"},
                                                {"COD_TIPO"},        {"COD_CONTO"},
                                                {"IMPORTO", "r8"},   {"IMPORTO_PREVISIONE", "r8"},
                                                {"ANNO_PREVISIONE", "i4"}};

// The date column follows from the file name: "IDGENTR_ACC.xml" and "IDGSPESE_IMP.xml" give
// DATA_CARICAMENTO, "IDGENTR_REV.xml" and "IDGSPESE_MAN.xml" give DATA_EMISSIONE. The match is
// case-sensitive, and a name with neither mark falls to DATA_EMISSIONE.
std::string DateField(const std::string& name) {
    return name.find("_ACC") != std::string::npos || name.find("_IMP") != std::string::npos ? "DATA_CARICAMENTO"
                                                                                             : "DATA_EMISSIONE";
}

}  // namespace

// Works in a single pass over the input, so an inserted "&" is not escaped again: "<" becomes
// "&lt;" and not "&amp;lt;". Bytes outside the cases below, UTF-8 sequences included, are copied
// as they are.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // An XML parser turns a literal line break inside an attribute into a space; a
            // character reference survives, so memo texts keep their lines.
            case '\r': out += "&#013;"; break;
            case '\n': out += "&#010;"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes the field list first and then one ROW element per row. With no rows the result is still a
// complete packet that declares its fields. Only values are escaped: field names and types go in
// verbatim and must be plain XML names and words.
std::string Packet(const std::vector<PacketField>& fields, const std::vector<PacketRow>& rows) {
    std::string xml = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const PacketField& field : fields) {
        xml += "<FIELD attrname=\"" + field.name + "\" fieldtype=\"" + field.type + "\"";
        if (field.type == "string") xml += " WIDTH=\"100\"";
        if (field.type == "bin.hex") xml += " SUBTYPE=\"Text\"";
        xml += "/>";
    }
    xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>\n";
    for (const PacketRow& row : rows) {
        // The loop below uses one index for both lists. A longer row would read past the fields,
        // and a shorter one would silently leave its last columns null.
        if (row.size() != fields.size()) throw std::logic_error("a row needs one value per field");
        xml += "<ROW";
        // A null leaves its attribute out, whereas an empty string is written as an attribute with
        // an empty value, so the two stay distinguishable to the reader.
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i]) xml += " " + fields[i].name + "=\"" + XmlEscape(*row[i]) + "\"";
        xml += "/>\n";
    }
    xml += "</ROWDATA></DATAPACKET>\n";
    return xml;
}

// The non-zero amounts all differ, so a value read from the wrong place shows in the result. 900
// to 903 stand in attributes whose names also occur in the sibling element, such as
// Pagamento_Competenza under SOMME_RISCOSSE, and reveal a lookup under the wrong parent. "1234,5",
// " 15 " and "-18,125" cover the decimal comma, surrounding blanks, and a negative number with
// three decimals. The totals are left at 0.
std::string ModelC() {
    return "<ROOT_MODELLO_C Avanzo_Disavanzo_Presunto_Fine_Esercizio=\"0\">"
           "<CONTO_CASSA><FONDO_CASSA_INIZIO_ESERCIZIO Fondo_Cassa_Inizio=\"1234,5\" "
           "Fondo_Cassa_Inizio_Vincolato=\"2\"/>"
           "<SOMME_RISCOSSE><CONTO_COMPETENZA Somme_Competenza=\"3\" Somme_Competenza_Vincolato=\"4\" "
           "Pagamento_Competenza=\"900\" Pagamento_Competenza_Vincolato=\"901\"/>"
           "<CONTO_RESIDUI_ATTIVI_ESERCIZI_PREC Somme_Residui=\"5\" Somme_Residui_Vincolati=\"6\"/></SOMME_RISCOSSE>"
           "<TOTALE_SOMME_FONDO Totale_Somme=\"0\" Totale_Somme_Vincolate=\"0\"/>"
           "<PAGAMENTI_ESEGUITI><CONTO_COMPETENZA Somme_Competenza=\"902\" Somme_Competenza_Vincolato=\"903\" "
           "Pagamento_Competenza=\"7\" Pagamento_Competenza_Vincolato=\"8\"/>"
           "<CONTO_RESIDUI_PASSIVI_ESERCIZI_PREC Pagamento_Residui=\"9\" Pagamento_Residui_Vincolato=\"10\"/>"
           "</PAGAMENTI_ESEGUITI><FONDO_CASSA Fondo_Cassa=\"0\" Fondo_Cassa_Vincolato=\"0\"/></CONTO_CASSA>"
           "<AVANZO_COMPLESSIVO Differenza=\"0\" Avanzo_Disavanzo_Complessivo=\"0\">"
           "<RESIDUI_ATTIVI_CHIUSURA_ESERCIZIO Attivi_Esercizio=\"11\" Attivi_Anni_Precedenti=\"12\" "
           "Totale_Attivi=\"0\"/>"
           "<RESIDUI_PASSIVI_CHIUSURA_ESERCIZIO Passivi_Esercizio=\"13\" Passivi_Anni_Precedenti=\"14\" "
           "Totale_Passivi=\"0\"/></AVANZO_COMPLESSIVO>"
           "<INTEGRAZIONE_FINE_ESERCIZIO Riscossioni_Presunte_Fine_esercizio=\" 15 \" "
           "Spese_Presunte_Fine_esercizio=\"16\" Differenza_Riscossioni_Spese=\"0\">"
           "<RESIDUI_CHIUSURA_ESERCIZIO Variazioni_Residui_Attivi=\"17\" Variazioni_Residui_Passivi=\"-18,125\" "
           "Differenza_Attivi_Passivi=\"0\"/></INTEGRAZIONE_FINE_ESERCIZIO></ROOT_MODELLO_C>";
}

MonthlyFolder::MonthlyFolder() {
    SetMonth(1);
    SetPeriod("20120101", "20121231");
    // DATE_XML holds a whole XML document as the text of one attribute; Packet escapes its angle
    // brackets and quotes.
    Write("itsprgan.xml", {{"IDENTIFICATIVO"}, {"COD_MECC"}, {"ESERCIZIO_FIN", "i4"}, {"DATE_XML", "bin.hex"}},
          {{"ZZIC81500X", "ZZIC81500X", "2012",
            "<ROOT_DATE><DATA_DIRIGENTE Data_Predisposizione_dirigente=\"15/11/2011\"/>"
            "<DATA_GIUNTA Data_Proposta_Giunta=\"20/11/2011\"/>"
            "<DATA_CONSIGLIO Data_Approvazione_Consiglio=\"10/12/2011\"/></ROOT_DATE>"}});
    // The keys 1 and 2 tie the files together: the sheets, changes and expenses below refer to
    // these projects by ID_PROG. A test that replaces the projects has to keep those references in
    // step.
    SetProjects({{"1", "A", "A1", "Funzionamento amministrativo", "20120101", std::nullopt},
                 {"2", "P", "P1", "Progetto lettura", "20120101", std::nullopt}});
    Write("ipcon.xml", {{"COD_AGG"}, {"COD_VOCE"}, {"IMPORTO", "r8"}},
          {{"01", "01", "1000"}, {"02", "01", "0"}});
    SetIncomeSheets({{"1", "10", "1", "1", "500", "0", "0"}, {"2", "11", "1", "1", "300", "0", "0"}});
    SetExpenseSheets({{"1", "20", "01", "3", "200", "0", "0"}, {"2", "21", "02", "1", "100", "0", "0"}});
    SetTypeLevelSheets({{"1", "20", "01", "0", "0", "0", "0"}, {"2", "21", "02", "0", "0", "0", "0"}});
    SetModelC(ModelC());
    Write("ISCHFIN_Z01.xml", {{"Importo", "r8"}}, {{"150.5"}});
    Write("mpaent.xml", {{"COD_AGG"}, {"COD_VOCE"}, {"IMPORTO", "r8"}}, {{"01", "01", "25"}});
    // The change adds 40 to the income of project 1, and the next line adds 40 to its expenses, so
    // both sides move by the same amount.
    SetChangeIncomes({{"1", "30", "02", "01", "40"}});
    SetChangeExpenses({{"1", "31", "01", "2", "40"}});
    Write("MPASFINZ.xml", {{"IMPORTO", "r8"}}, {{"0"}});
    Write("IDGSITAM.xml", {{"FONDO_CASSA_INIZIALE", "r8"}, {"FONDO_CASSA_INIZIALE_VINC", "r8"}},
          {{"1000", "100"}});
    SetIncomes("IDGENTR_ACC.xml", {{"20120110", "1", "02", "01", "100"}});
    SetIncomes("IDGENTR_REV.xml", {{"20120115", "1", "02", "01", "60"}});
    SetEarmarkedIncomes("IDGENTRD_ACC.xml", {{"20120110", "1", "02", "01", "P", "P1", "50"}});
    // An empty list still writes the file, with its fields and no rows, which is different from a
    // file that does not exist.
    SetEarmarkedIncomes("IDGENTRD_REV.xml", {});
    SetExpenses("IDGSPESE_IMP.xml", {{"20120112", "1", "1", "01", "3", "I1", "120"}});
    SetExpenses("IDGSPESE_MAN.xml", {{"20120120", "1", "1", "01", "3", "M1", "80"}});
}

void MonthlyFolder::Write(const std::string& name, const std::vector<PacketField>& fields,
                          const std::vector<PacketRow>& rows) {
    dir_.Write(name, Packet(fields, rows));
}

// The dates go into the two KORMA columns, and the two UTENTE columns are always null. With both
// arguments null the row has no attributes at all.
void MonthlyFolder::SetPeriod(std::optional<std::string> start, std::optional<std::string> end) {
    Write("inizio_fine_anno_corr.xml",
          {{"INIZIO_UTENTE", "date"}, {"INIZIO_KORMA", "date"}, {"FINE_UTENTE", "date"}, {"FINE_KORMA", "date"}},
          {{std::nullopt, start, std::nullopt, end}});
}

// The number is written as given, without a range check, so a test can also use a month such as
// 13.
void MonthlyFolder::SetMonth(int month) { Write("mese.xml", {{"MESE", "i4"}}, {{std::to_string(month)}}); }

void MonthlyFolder::SetProjects(const std::vector<PacketRow>& rows) {
    Write("iprgatt.xml",
          {{"ID_PROG", "i4"}, {"COD_AGG"}, {"COD_PROG"}, {"DESC_PROG"}, {"INIZIO_PROG", "date"}, {"FINE_PROG", "date"}},
          rows);
}

void MonthlyFolder::SetExpenseSheets(const std::vector<PacketRow>& rows) { Write("ischfin_uscite.xml", kSheetExpense, rows); }
void MonthlyFolder::SetTypeLevelSheets(const std::vector<PacketRow>& rows) {
    Write("ischfin_uscite_g.xml", kSheetExpense, rows);
}
void MonthlyFolder::SetIncomeSheets(const std::vector<PacketRow>& rows) { Write("ischfin_entrate.xml", kSheetIncome, rows); }

// `name` does double duty: it is the file written and, through DateField, decides what the date
// column is called.
void MonthlyFolder::SetIncomes(const std::string& name, const std::vector<PacketRow>& rows) {
    Write(name, {{DateField(name), "date"}, {"COMPRES", "i4"}, {"COD_AGG"}, {"COD_VPRO"}, {"IMPORTO", "r8"}}, rows);
}

void MonthlyFolder::SetEarmarkedIncomes(const std::string& name, const std::vector<PacketRow>& rows) {
    // The mixed-case column names differ from the COD_AGG of the plain incomes, and XML attribute
    // names are case-sensitive, so the spelling matters.
    Write(name,
          {{DateField(name), "date"},
           {"COMPRES", "i4"},
           {"Cod_Agg_Entrata"},
           {"Cod_Vpro_Entrata"},
           {"Cod_Agg_Spesa"},
           {"Cod_Vpro_Spesa"},
           {"IMPORTO", "r8"}},
          rows);
}

void MonthlyFolder::SetExpenses(const std::string& name, const std::vector<PacketRow>& rows) {
    Write(name,
          {{DateField(name), "date"},
           {"COMPRES", "i4"},
           {"ID_PROG", "i4"},
           {"COD_TIM"},
           {"COD_CNT"},
           {"CODICE"},
           {"IMPORTO", "r8"}},
          rows);
}

// Has five columns where the sheets have seven: a row copied from a sheet, with its two forecast
// values, makes Packet throw.
void MonthlyFolder::SetChangeExpenses(const std::vector<PacketRow>& rows) {
    Write("mpasfin_uscite.xml",
          {{"ID_PROG", "i4"}, {"ID_IMPORTO", "i4"}, {"COD_TIPO"}, {"COD_CONTO"}, {"IMPORTO", "r8"}}, rows);
}

void MonthlyFolder::SetChangeIncomes(const std::vector<PacketRow>& rows) {
    Write("mpasfin_entrate.xml",
          {{"ID_PROG", "i4"}, {"ID_IMPORTO", "i4"}, {"COD_AGG"}, {"COD_VOCE"}, {"IMPORTO", "r8"}}, rows);
}

// The document is stored as one memo value. An empty text gives a present but empty attribute, not
// a null.
void MonthlyFolder::SetModelC(const std::string& text) {
    Write("isitamm.xml", {{"IMPORTI_XML", "bin.hex"}}, {{text}});
}

test_support::ProgramResult RunExporter(const std::string& folder, const std::vector<std::string>& arguments) {
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/miurexport/miurexport");
    run.arguments = arguments;
    // The mode has to stay first, so the switch goes in after it: {"1", "out"} becomes {"1",
    // "--batch", "out"}. `arguments` must therefore hold at least the mode, or the insert position
    // lies past the end.
    run.arguments.insert(run.arguments.begin() + 1, "--batch");
    run.workingDir = folder;
    run.environment = {{"LC_ALL", "C"}, {"LANG", "C"}};
    return test_support::RunProgram(run);
}

// Names are listed by index, so a name stored twice appears twice. That lets a test prove that a
// replaced member was not merely added again.
std::vector<std::string> ArchiveMembers(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) throw std::runtime_error("cannot open " + path);
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    // Closes the archive without writing anything back, which suits an archive opened only for
    // reading.
    zip_discard(archive);
    return names;
}

std::string ArchiveMember(const std::string& path, const std::string& member) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) throw std::runtime_error("cannot open " + path);
    // Flags of 0 ask for the full stored name with case respected, so "../../c_modm.txt" and
    // "c_modm.txt" are different members.
    zip_file_t* file = zip_fopen(archive, member.c_str(), 0);
    if (!file) {
        // The handle is a raw pointer that nothing else releases, so it has to be given up before
        // the throw.
        zip_discard(archive);
        throw std::runtime_error("no member " + member + " in " + path);
    }
    std::string content;
    char buffer[4096];
    // Holds the bytes delivered by each read, at most 4096, and 0 at the end of the member. The
    // count is passed on when appending, so zero bytes in the content are kept.
    zip_int64_t got = 0;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<size_t>(got));
    // The member is closed before the archive it was opened from.
    zip_fclose(file);
    zip_discard(archive);
    return content;
}

}  // namespace mx_test
