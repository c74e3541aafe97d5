/*
 * Builds flow records field by field and writes them, or lines composed beforehand, to text files.
 * FlowRecord's field methods return the record itself, so calls chain, and the order of the calls
 * is the order of the fields in the line. Integer, Amount and Date all end in Text, which adds the
 * closing bar, while Raw bypasses it. RecordLead gives the shared first fields as a string that
 * Raw can put at the start of another record.
 */
#include "miurexport/flow_text.h"

#include <cmath>

#include "platform/errors.h"
#include "platform/text/numtext.h"

namespace miurexport {

std::string FormatAmount(double value) {
    // The ministry reads "." whatever separator the user's settings hold.
    return platform::FormatFloat("0.00", value, '.', ',');
}

// An empty value still adds its bar, so the fields after it keep their positions.
FlowRecord& FlowRecord::Text(std::string_view value) {
    // A bar or a line break inside a text would shift every following field
    // of the record (or split it in two): they are written as blanks.
    for (char c : value) line_.push_back(c == '|' || c == '\r' || c == '\n' ? ' ' : c);
    line_.push_back('|');
    return *this;
}

FlowRecord& FlowRecord::Integer(int64_t value) { return Text(std::to_string(value)); }

FlowRecord& FlowRecord::Amount(double value) {
    // Catches NaN as well as both infinities, before anything is added to the line.
    if (!std::isfinite(value))
        throw platform::AppError("Importo non rappresentabile (" + FormatAmount(value) +
                                 "): la somma degli importi supera il valore massimo ammesso.");
    return Text(FormatAmount(value));
}

FlowRecord& FlowRecord::Date(std::optional<platform::TDateTime> value) {
    return Text(value ? platform::FormatDateTime("dd/mm/yyyy", *value) : std::string());
}

// Neither cleans the text nor adds a closing bar: a last field passed without its bar would run
// into the next one.
FlowRecord& FlowRecord::Raw(std::string_view fieldsWithBars) {
    line_.append(fieldsWithBars);
    return *this;
}

void WriteRecord(platform::TextFileWriter& file, const FlowRecord& record, LineEnd end) {
    if (end == LineEnd::CrLf)
        file.WriteLine(record.Line());
    else
        file.Write(record.Line());
}

void WriteFlowLines(const std::string& path, const std::vector<std::string>& lines, LineEnd end) {
    platform::TextFileWriter file(path);
    for (const std::string& line : lines) {
        if (end == LineEnd::CrLf)
            file.WriteLine(line);
        else
            file.Write(line);
    }
    file.Close();
}

// Returns a copy, because Line() refers into a temporary that dies with the return statement.
// "AB12", 2024 and 3 give "AB12|AB12|2024|3|".
std::string RecordLead(const std::string& codiceScuola, int esercizioFinanziario, int progressivoFlusso) {
    return FlowRecord()
        .Text(codiceScuola)
        .Text(codiceScuola)
        .Integer(esercizioFinanziario)
        .Integer(progressivoFlusso)
        .Line();
}

void WriteHeaderFile(const std::string& path, const std::string& codiceScuola, int esercizioFinanziario,
                     std::string_view vista, std::string_view tag, platform::TDateTime exportTime) {
    // `vista` and `tag` bypass FlowRecord, so a line break in either would add a line to the
    // header.
    const std::string lines[] = {
        "SCUOLA: " + codiceScuola,
        "CODICE FORNITORE: VELT",
        "VERSIONE SW: 24092007 - Tessavia Gestione Finanziaria Win",
        "DATA DI ESPORTAZIONE: " + platform::FormatDateTime("dd/mm/yyyy hh:mm:ss", exportTime),
        "AREA: BILANCIO",
        std::string(vista),
        "CONDIZIONI UTENTE: " + codiceScuola + " " + std::to_string(esercizioFinanziario),
        "NOTE:",
        "|",
        std::string(tag),
    };
    platform::TextFileWriter file(path);
    for (const std::string& line : lines) file.WriteLine(line);
    file.Close();
}

}  // namespace miurexport
