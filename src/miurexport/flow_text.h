#pragma once
// The ministry's flow text format, shared by every package of miurexport:
// one record per line, every field followed by "|", CR LF line ends (some
// files end without one), amounts "0.00" with a full stop whatever the
// user's settings, dates "dd/mm/yyyy".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/datetime.h"
#include "platform/files/textfile.h"

namespace miurexport {

// "0.00": at least one integer digit, two decimals rounded half away from
// zero, "." as separator, no thousands separator, "-" when negative.
std::string FormatAmount(double value);

// One record being composed: each field is followed by "|".
class FlowRecord {
public:
    // The text as it is, except that "|", CR and LF (which would break the
    // record apart) become blanks.
    FlowRecord& Text(std::string_view value);
    FlowRecord& Integer(int64_t value);
    // AppError for an amount that is not a finite number (a sum past the
    // largest double): "INF" is no amount the ministry can read.
    FlowRecord& Amount(double value);
    // "dd/mm/yyyy" with the user's date separator; an empty field for no date.
    FlowRecord& Date(std::optional<platform::TDateTime> value);
    // Appends fields already joined with their bars (a record lead).
    FlowRecord& Raw(std::string_view fieldsWithBars);

    const std::string& Line() const { return line_; }

private:
    std::string line_;
};

enum class LineEnd { CrLf, None };

// Writes the record, followed by CR LF unless `end` is None.
void WriteRecord(platform::TextFileWriter& file, const FlowRecord& record, LineEnd end = LineEnd::CrLf);

// Writes a whole flow file from records composed beforehand, each followed by
// CR LF unless `end` is None: a value that fails while the records are
// composed leaves no half-written file behind.
void WriteFlowLines(const std::string& path, const std::vector<std::string>& lines, LineEnd end = LineEnd::CrLf);

// The record lead of the final-accounts records: school code, school code,
// financial year, progressive number, each followed by "|".
std::string RecordLead(const std::string& codiceScuola, int esercizioFinanziario, int progressivoFlusso);

// The ten-line header file that opens every ministry package ("testata.txt",
// "c_testata.txt"): `vista` is line 6, `tag` line 10, `exportTime` the moment
// written on line 4 ("dd/mm/yyyy hh:mm:ss"). Every line ends with CR LF.
void WriteHeaderFile(const std::string& path, const std::string& codiceScuola, int esercizioFinanziario,
                     std::string_view vista, std::string_view tag, platform::TDateTime exportTime);

}  // namespace miurexport
