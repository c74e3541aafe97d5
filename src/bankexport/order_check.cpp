#include "bankexport/order_check.h"

#include <cstdint>
#include <cstdlib>

#include "bankexport/identity_codes.h"
#include "platform/text/encoding.h"
#include "platform/text/numtext.h"
#include "platform/text/utf8.h"
#include "platform/files/textfile.h"

namespace bankexport {
namespace {

// A field without a name is described by its layout and positions, both ends included: position 76
// with length 3 gives "posizioni 76-78".
std::string FieldName(const WatchedField& field) {
    if (!field.name.empty()) return field.name;
    return field.layout + ", posizioni " + std::to_string(field.position) + "-" +
           std::to_string(field.position + field.length - 1);
}

// Cents as euros with a comma: "-550" gives "-5,50".
std::string CentsAsEuros(int64_t cents) {
    // The negation is done on the unsigned value because the lowest int64_t has no positive
    // counterpart and negating it directly would overflow.
    const uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string decimals = std::to_string(magnitude % 100);
    // Keeps two decimals: 205 cents leave a remainder of 5, which becomes "05" and gives "2,05".
    if (decimals.size() < 2) decimals.insert(0, "0");
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "," + decimals;
}

// What is wrong with a code, or "" (an empty code is left alone: whether a
// mode needs it is the bank's rule, not its form).
std::string CodeProblem(FieldCheck check, std::string_view value) {
    if (platform::Trim(value).empty()) return {};
    switch (check) {
        case FieldCheck::Iban: return IbanProblem(value);
        case FieldCheck::TaxCode: return TaxCodeProblem(value);
        case FieldCheck::PostalCode: return PostalCodeProblem(value);
        default: return {};
    }
}

std::string CsvValue(const std::string& text) {
    // Only text holding a separator, a quote or a line break needs quoting. Inner quotes are
    // doubled, so a"b is written as "a""b".
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

void OrderCheck::Field(const WatchedField& field, std::string_view value, const RecordSubject& subject) {
    const std::string name = FieldName(field);
    switch (field.check) {
        case FieldCheck::None: break;
        case FieldCheck::Name:
            if (platform::Trim(value).empty()) Add(subject, name, std::string(value), "nome del beneficiario mancante");
            break;
        case FieldCheck::Amount: {
            int64_t cents = 0;
            if (platform::TryStrToInt64(value, cents) && cents <= 0) {
                Add(subject, name, CentsAsEuros(cents), "importo non superiore a zero");
            }
            break;
        }
        default:
            if (std::string problem = CodeProblem(field.check, value); !problem.empty()) {
                Add(subject, name, std::string(value), std::move(problem));
            }
            break;
    }
    // Trailing blanks are padding the host left, not text the bank loses.
    const size_t characters = platform::CountUtf8Chars(platform::TrimRight(value));
    if (characters > static_cast<size_t>(field.length)) {
        const size_t lost = characters - static_cast<size_t>(field.length);
        Add(subject, name, platform::TrimRight(value),
            "testo più lungo del campo (" + std::to_string(field.length) + " caratteri): " +
                (lost == 1 ? std::string("1 carattere perso") : std::to_string(lost) + " caratteri persi"));
    }
}

void OrderCheck::Add(const RecordSubject& subject, const std::string& field, std::string value,
                     std::string problem) {
    // A subject without a kind is reported as the list itself, "Distinta".
    CheckFinding finding{list_, subject.kind.empty() ? "Distinta" : subject.kind, subject.number, field,
                         std::move(value), std::move(problem)};
    // The value is left out of the key: when the same problem recurs on the same field of an
    // order, the first value is kept and later ones are dropped. The list is part of the key, so
    // an order present in two lists is reported for both.
    const std::string key =
        finding.list + '\n' + finding.kind + '\n' + finding.number + '\n' + finding.field + '\n' + finding.problem;
    if (!seen_.insert(key).second) return;
    findings_.push_back(std::move(finding));
}

// The order of these cells must match kFindingColumns, which supplies the heading line of the CSV.
std::vector<std::string> FindingCells(const CheckFinding& f) {
    return {f.list, f.kind, f.number, f.field, f.value, f.problem};
}

std::string FindingsCsv(const std::vector<CheckFinding>& findings) {
    std::string csv;
    const auto line = [&csv](const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) csv += ';';
            csv += CsvValue(values[i]);
        }
        csv += "\r\n";
    };
    line({kFindingColumns.begin(), kFindingColumns.end()});
    for (const CheckFinding& finding : findings) line(FindingCells(finding));
    return csv;
}

void SaveFindingsCsv(const std::string& path, const std::vector<CheckFinding>& findings) {
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognize the encoding of accented letters. Without findings the file still holds the
    // heading line.
    platform::ReplaceFileAtomically(path, "\xEF\xBB\xBF" + FindingsCsv(findings));
}

}  // namespace bankexport
