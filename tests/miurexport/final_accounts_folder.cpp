/*
 * Prepares input folders for exporter tests and takes the resulting text apart again. The
 * constructor fills a temporary directory with the sample XML datasets, and a setter then
 * overwrites one dataset with a packet built from column definitions and rows, so setters must run
 * before the exporter is started on that folder. The run helpers take plain paths and pass the
 * mode and options on as program arguments. The splitting helpers are strict about terminators, so
 * a truncated output raises an exception instead of passing as a shorter list.
 */
#include "final_accounts_folder.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "support/file_faults.h"

namespace mx_test {
namespace {

// Cells are matched to these columns by position, so reordering the list silently shifts the
// values of every caller of ModelMPacket.
const std::vector<PacketField> kModelMFields = {{"NUMMESE", "i4"}, {"EMOLUMENTO"},    {"NUMDIP", "i4"},
                                                {"NETTO", "r8"},   {"IRPEF", "r8"},   {"CONTRIBUTI", "r8"},
                                                {"IRAP", "r8"},    {"ONERI", "r8"}};

// Elements with the pair of values, each at `value`.
std::string Leaves(std::initializer_list<const char*> names, const std::string& value) {
    // Neither the names nor the value are escaped: a value containing a quote or an ampersand
    // would give malformed XML.
    std::string xml;
    for (const char* name : names)
        xml += std::string("<") + name + " Iniziali=\"" + value + "\" Variazioni=\"" + value + "\"/>";
    return xml;
}

}  // namespace

FinalAccountsFolder::FinalAccountsFolder() {
    for (const auto& entry :
         std::filesystem::directory_iterator(test_support::SourcePath("samples/miurexport-consuntivo"))) {
        // The comparison is case-sensitive and the iteration does not enter subfolders, so a
        // sample named ".XML" or placed deeper is not copied.
        if (entry.path().extension() == ".xml")
            std::filesystem::copy_file(entry.path(), std::filesystem::path(dir_.Path()) / entry.path().filename());
    }
}

void FinalAccountsFolder::SetSchool(const std::string& code, int year) {
    dir_.Write("itsprgan.xml",
               Packet({{"COD_MECC"}, {"ESERCIZIO_FIN", "i4"}}, {{code, std::to_string(year)}}));
}

void FinalAccountsFolder::SetNoSchool() {
    // The columns are still declared, so the exporter meets a well-formed dataset with zero
    // records, not an absent file.
    dir_.Write("itsprgan.xml", Packet({{"COD_MECC"}, {"ESERCIZIO_FIN", "i4"}}, {}));
}

void FinalAccountsFolder::SetModelK(const std::optional<std::string>& text) {
    dir_.Write("C_MODK.xml", Packet({{"IMPORTI_XML", "bin.hex"}}, {{text}}));
}

void FinalAccountsFolder::SetNoModelK() { dir_.Write("C_MODK.xml", Packet({{"IMPORTI_XML", "bin.hex"}}, {})); }

void FinalAccountsFolder::SetModelM(const std::optional<std::string>& packet) {
    dir_.Write("C_MODM.xml", Packet({{"IMPORTI_XML", "bin.hex"}}, {{packet}}));
}

void FinalAccountsFolder::SetNoModelM() { dir_.Write("C_MODM.xml", Packet({{"IMPORTI_XML", "bin.hex"}}, {})); }

void FinalAccountsFolder::SetMovements(const std::string& dataset, const std::vector<PacketRow>& rows) {
    // The dataset name alone picks the column names. "C_MODLE_GEST.xml" gives IMOVESERFININIZ,
    // SAGGDESCS and SVPROCOD, while "C_MODLU_RIT.xml" gives IMOVESERCIZIOFIN, CODAGG and CODPROG.
    // The column order is the same in both, so rows have one shape.
    const bool gest = dataset.find("_GEST") != std::string::npos;
    const bool revenue = dataset.find("MODLE") != std::string::npos;
    dir_.Write(dataset, Packet({{gest ? "IMOVESERFININIZ" : "IMOVESERCIZIOFIN", "i4"},
                                {"SMOVDESCS"},
                                {revenue ? "SAGGDESCS" : "CODAGG"},
                                {revenue ? "SVPROCOD" : "CODPROG"},
                                {"RAGSOCIALE"},
                                {"SCPRDESCL"},
                                {"fmovvoiimporto", "r8"}},
                               rows));
}

std::string ModelMPacket(const std::vector<PacketRow>& rows) { return Packet(kModelMFields, rows); }

std::string ModelKDocument(const std::string& value) {
    // STATO and ALTRI occur under several parents, so a reader of this document has to go by the
    // path and not by the element name alone.
    return "<ROOT_MODELLO_K><IMMOBILIZZAZIONI><IMMATERIALI>" +
           Leaves({"DIRITTI_BREVETTO", "CONCESSIONI", "ALTRE"}, value) + "</IMMATERIALI><MATERIALI>" +
           Leaves({"TERRENI", "IMPIANTI", "ATTREZZATURE", "MEZZI", "IMMOBILIZZAZIONI_ACCONTI", "ALTRI_BENI"}, value) +
           "</MATERIALI><FINANZIARIE>" +
           Leaves({"CONSORZI", "RETI_SCUOLE", "ALTRE_PARTECIPAZIONI", "STATO", "ALTRI"}, value) +
           "</FINANZIARIE></IMMOBILIZZAZIONI><DISPONIBILITA><RIMANENZE>" +
           Leaves({"MATERIE_PRIME", "PRODOTTI_SEMILAVORATI", "PRODOTTI_FINITI"}, value) + "</RIMANENZE><CREDITI>" +
           Leaves({"STATO", "ALTRI"}, value) + "</CREDITI><ATTIVITA_FINANZIARIE>" +
           Leaves({"TITOLI_STATO", "ALTRI_TITOLI"}, value) + "</ATTIVITA_FINANZIARIE><DISPONIBILITA_LIQUIDE>" +
           Leaves({"DEPOSITI_BANCARI"}, value) + "</DISPONIBILITA_LIQUIDE></DISPONIBILITA>" +
           Leaves({"DEFICIT_PATRIMONIALE"}, value) + "<DEBITI><LUNGOTERMINE>" + Leaves({"DEBITIVERSOBANCHE"}, value) +
           "</LUNGOTERMINE><RESIDUIPASSIVI>" + Leaves({"STATO", "ALTRI"}, value) + "</RESIDUIPASSIVI></DEBITI>" +
           Leaves({"CONSISTENZA_PATRIMONIALE"}, value) + "</ROOT_MODELLO_K>";
}

test_support::ProgramResult RunFinalAccounts(const std::string& folder, const std::string& dest,
                                             const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"2",          "--dest",     dest,        "--approval",
                                          "28/04/2012", "--auditors", "15/04/2012", "--outcome",
                                          "yes"};
    // Extras go last because an override works by repeating an option after its default.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunExporter(folder, arguments);
}

test_support::ProgramResult RunStaffCostRegeneration(const std::string& folder, const std::string& archive) {
    return RunExporter(folder, {"4", "--archive", archive});
}

void BuildArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    int error = 0;
    // ZIP_TRUNCATE drops whatever an existing archive at this path held.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create " + path);
    for (const auto& [name, content] : members) {
        // The final 0 leaves the buffer with the caller and libzip does not copy it. The bytes are
        // read only at zip_close, so `members` has to stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A successful zip_file_add takes over the source; after a failure it is still ours to
            // free, and freeing a null source does nothing. A repeated member name also ends here,
            // since no overwrite flag is given.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name + " to " + path);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> FolderEntries(const std::string& path) { return test_support::NamesIn(path); }

std::vector<std::string> RecordFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start)) {
        fields.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    // After the last bar `start` must equal the length. For "a|b" it stops at 2 of 3 and throws;
    // "a||" gives "a" and an empty field, and an empty line gives no fields.
    if (start != line.size()) throw std::logic_error("a record ends with its last field's bar: " + line);
    return fields;
}

std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Only the CR LF pair separates lines: a lone LF stays inside its line, and "1\r\n2" throws
    // because the trailing "2" is unterminated. Empty text gives no lines.
    if (start != text.size()) throw std::logic_error("the file does not end with CR LF");
    return lines;
}

}  // namespace mx_test
