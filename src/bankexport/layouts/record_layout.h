#pragma once
// Fixed-width bank records as declarative tables.
//
// A record kind is one table of fields {position, length, padding, content},
// written in the same order and with the same numbers as the bank's own
// description of the record, so that a reader can tick the code off against
// it line by line:
//
//   const RecordLayout<IntesaOrder> kSummary{"Intesa, record 0", 400, {
//       {1,  5, Pad::Z, [](const IntesaOrder& o) { return o.run.instituteId; }},
//       {31, 7, Pad::None, "0000000"},
//       {93, 307, Pad::S, kBlank},
//       ...
//   }};
//   file.WriteRecord(RenderRecord(kSummary, order));
//
// Content is either a literal or a function of the record's source (any type
// the layout chooses: the current order, the list, the run values...).
// Positions are 1-based. Every field is cut to its length when longer and
// padded as its code says (PadField); Pad::None means the content already has
// the exact length (a literal or a one-character code), anything else is a
// programming error.
//
// A field may carry its name (the bank's name for it, or the host field it
// writes) and a check of its value (FieldCheck). Neither changes the record:
// they serve the order check, which renders every record of the selected
// lists under a FieldWatch and hears of each value before it is padded or
// cut. Every source type says which order its records are about through an
// overload of SubjectOf (found by argument-dependent lookup).
//
// CheckLayout (and LayoutFaults, for tests) verify a table against its record
// length: the first field starts at 1, every field starts where the previous
// one ended, lengths are positive, the lengths add up to the record length, and
// every Pad::None literal has exactly its length.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/errors.h"

namespace bankexport {

enum class Pad {
    None,  // exact content (no padding code in the bank's table)
    Z,     // "Z": zeros on the left
    S,     // "S": spaces on the right
    SL,    // "SL": spaces on the left (right-aligned text)
};

// An empty literal: with Pad::S a run of spaces, with Pad::Z a run of zeros.
inline const std::string kBlank;

// What the order check verifies in a field's value besides its length.
enum class FieldCheck {
    None,
    Iban,        // ISO 13616 with its check digits; Italian ones also by length and CIN
    TaxCode,     // a person's fiscal code (16 characters) or a VAT number (11 digits):
                 // the layouts write PIVA_BEN in the same field as COD_FISC_BEN
    PostalCode,  // five digits
    Name,        // not blank
    Amount,      // an order's amount: cents text above zero
    AnyAmount,   // any other amount in cents (a total, a stamp duty, withholdings): zero is fine
};

// An amount is never cut: one its digits cannot hold stops the export.
constexpr bool HoldsAmount(FieldCheck check) { return check == FieldCheck::Amount || check == FieldCheck::AnyAmount; }

// The names of the lists' totals in the trailers, saying where their amounts come from.
inline constexpr char kMandatiTotalName[] = "Totale mandati (IMPORTO di MANDATI.xml)";
inline constexpr char kReversaliTotalName[] = "Totale reversali (IMPORTO di REVERSALI.xml)";

template <class Source>
struct LayoutField {
    int position = 0;
    int length = 0;
    Pad pad = Pad::None;
    std::variant<std::string, std::function<std::string(const Source&)>> content;
    std::string name = {};  // empty: the check names the field by its positions
    FieldCheck check = FieldCheck::None;
};

// The order a record is about; an empty kind is the list as a whole (a file
// header or trailer).
struct RecordSubject {
    std::string kind;       // "Mandato", "Reversale" or ""
    std::string number;     // COD_MOV
    std::string file = {};  // the host's file of the order, "" for the list
};
inline RecordSubject OrderSubject(bool mandato, std::string number) {
    return {mandato ? "Mandato" : "Reversale", std::move(number), mandato ? "MANDATI.xml" : "REVERSALI.xml"};
}

// A field's value as a record is rendered, before padding and cutting.
struct WatchedField {
    const std::string& layout;
    const std::string& name;
    int position;
    int length;
    FieldCheck check;
};

class FieldWatch {
public:
    virtual ~FieldWatch() = default;
    virtual void Field(const WatchedField& field, std::string_view value, const RecordSubject& subject) = 0;
    // A problem a writer found itself (the rules of the OPI flows), not in a
    // field of a record.
    virtual void Problem(const RecordSubject& subject, const std::string& field, const std::string& value,
                         const std::string& problem) = 0;
};

// The watch of this thread (null: records are only rendered).
FieldWatch* ActiveFieldWatch();

class ScopedFieldWatch {
public:
    explicit ScopedFieldWatch(FieldWatch& watch);
    ~ScopedFieldWatch();
    ScopedFieldWatch(const ScopedFieldWatch&) = delete;
    ScopedFieldWatch& operator=(const ScopedFieldWatch&) = delete;

private:
    FieldWatch* previous_;
};

template <class Source>
struct RecordLayout {
    std::string name;  // shown in faults: "Intesa, record 0"
    int length = 0;
    std::vector<LayoutField<Source>> fields;
};

// The shape of a table without its content functions: what the checks read.
struct FieldShape {
    int position = 0;
    int length = 0;
    Pad pad = Pad::None;
    bool literal = false;
    std::string literalText;
};

struct LayoutShape {
    std::string name;
    int length = 0;
    std::vector<FieldShape> fields;
};

template <class Source>
LayoutShape ShapeOf(const RecordLayout<Source>& layout) {
    LayoutShape shape{layout.name, layout.length, {}};
    shape.fields.reserve(layout.fields.size());
    for (const auto& field : layout.fields) {
        FieldShape f{field.position, field.length, field.pad, false, {}};
        if (const auto* text = std::get_if<std::string>(&field.content)) {
            f.literal = true;
            f.literalText = *text;
        }
        shape.fields.push_back(std::move(f));
    }
    return shape;
}

// Every fault of the table, one line each ("" when the table is sound).
std::string LayoutFaults(const LayoutShape& shape);
// Throws std::logic_error with LayoutFaults when the table is not sound.
void CheckLayout(const LayoutShape& shape);
template <class Source>
void CheckLayout(const RecordLayout<Source>& layout) { CheckLayout(ShapeOf(layout)); }

// Appends one field, padded or cut to its length (lengths in characters).
// Throws std::logic_error when a Pad::None value has not exactly the length.
void AppendField(std::string& record, std::string_view value, int length, Pad pad,
                 const std::string& layoutName, int position);

// A number that its zero-padded field cannot hold: written with an exponent
// ("1E302", never a field's digits), or an amount (HoldsAmount) with more
// characters than the field. Cut, it would reach the bank as another amount;
// other texts, codes and numbers are cut as the table says.
bool NumberOverflows(std::string_view value, int length, FieldCheck check);

// A number its field cannot hold; the export stops. The message names the
// field, the order and its file (for an order's record) and, once the writing
// step has added it (InList), the list.
class NumberOverflowError : public platform::AppError {
public:
    struct Where {
        std::string fieldName;  // "": named by its position
        int position = 0;
        int length = 0;
        std::string value;
        RecordSubject subject;
        std::string list = {};  // PROGRESSIVO_DISTINTA
    };
    explicit NumberOverflowError(Where where);
    NumberOverflowError InList(std::string list) const;

private:
    Where where_;
};

[[noreturn]] void ThrowNumberOverflow(const std::string& fieldName, int position, std::string_view value, int length,
                                      const RecordSubject& subject);

template <class Source>
std::string RenderRecord(const RecordLayout<Source>& layout, const Source& source) {
    std::string record;
    record.reserve(static_cast<size_t>(layout.length) + 16);
    FieldWatch* const watch = ActiveFieldWatch();
    std::optional<RecordSubject> subject;
    for (const auto& field : layout.fields) {
        if (const auto* text = std::get_if<std::string>(&field.content)) {
            AppendField(record, *text, field.length, field.pad, layout.name, field.position);
        } else {
            const std::string value = std::get<1>(field.content)(source);
            if (field.pad == Pad::Z && NumberOverflows(value, field.length, field.check))
                ThrowNumberOverflow(field.name, field.position, value, field.length, SubjectOf(source));
            if (watch != nullptr) {
                if (!subject) subject = SubjectOf(source);
                watch->Field({layout.name, field.name, field.position, field.length, field.check}, value, *subject);
            }
            AppendField(record, value, field.length, field.pad, layout.name, field.position);
        }
    }
    return record;
}

}  // namespace bankexport
