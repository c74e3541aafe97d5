#pragma once
// The flow text files written from the flow tables, declared as the ministry
// lays them out: the file name, its fields in order (a table column written as
// the table holds it, a column written as an amount, or a constant text), and
// whether a line end follows each record.
#include <string>
#include <vector>

#include "miurexport/export_state.h"
#include "miurexport/flow_table.h"
#include "miurexport/flow_text.h"
#include "platform/ui/ui.h"

namespace miurexport {

enum class FieldFormat {
    AsStored,  // text as held, integer in decimal, date "dd/mm/yyyy" (empty when none)
    Amount,    // "0.00"
    Constant,  // the text given in place of a column name
};

struct FileField {
    const char* column;  // the table's column; the text itself for Constant
    FieldFormat format = FieldFormat::AsStored;
};

struct FlowFileLayout {
    const char* fileName;
    std::vector<FileField> fields;
    LineEnd lineEnd = LineEnd::CrLf;
};

// The layouts of the files written from tables.
const FlowFileLayout& LayoutItsprgan();
const FlowFileLayout& LayoutIprgatt();
const FlowFileLayout& LayoutIschfin();
const FlowFileLayout& LayoutIpcon();
const FlowFileLayout& LayoutMpasfin();
const FlowFileLayout& LayoutMpasfinz();
const FlowFileLayout& LayoutMpaent();
const FlowFileLayout& LayoutIdgsitam();
const FlowFileLayout& LayoutItsdcont();
const FlowFileLayout& LayoutIdgentr();
const FlowFileLayout& LayoutIdgentrd();
const FlowFileLayout& LayoutIdgspese();

// Writes one record per row of `table` to the layout's file in the current
// folder (created anew), after showing "Salvataggio file "X" in corso...".
void WriteFlowFile(const FlowFileLayout& layout, const FlowTable& table, platform::Ui& ui);

// Adds the files of the working folder, by bare name and in this order, to the
// archive `archivePath` (created when missing; members of the same name are replaced).
void AddToArchive(const std::string& archivePath, const std::vector<std::string>& members, platform::Ui& ui);

// A package that error lines keep from being built: saves them to
// CartellaDestinazione + `logName`, shows the error box naming the log, and
// opens the guide "Zel_Export_MIUR_ERRORE.pdf" from the program's folder when present.
void ReportPackageErrors(ExportState& state, const std::vector<std::string>& errors, const std::string& packageName,
                         const std::string& logName, platform::Ui& ui);

}  // namespace miurexport
