/*
 * Checks layout tables and does the part of rendering that does not depend on the source type. For
 * computed content RenderRecord tests zero-padded values with NumberOverflows first, then tells
 * the active watch, then calls AppendField; an overflowing number therefore throws before it can
 * be cut. Literals go straight to AppendField.
 */
#include "bankexport/layouts/record_layout.h"

#include <stdexcept>
#include <utility>

#include "bankexport/layouts/record_text.h"
#include "platform/errors.h"
#include "platform/text/utf8.h"

namespace bankexport {
namespace {
// One pointer per thread, not owned: a watch hears only the records rendered on the thread that
// set it.
thread_local FieldWatch* activeWatch = nullptr;
}  // namespace

FieldWatch* ActiveFieldWatch() { return activeWatch; }

// Scopes nest by remembering the watch they replace, so they must end in reverse order on the same
// thread, and the watch must outlive its scope.
ScopedFieldWatch::ScopedFieldWatch(FieldWatch& watch) : previous_(activeWatch) { activeWatch = &watch; }
ScopedFieldWatch::~ScopedFieldWatch() { activeWatch = previous_; }

std::string LayoutFaults(const LayoutShape& shape) {
    std::string faults;
    auto fault = [&](const std::string& text) { faults += shape.name + ": " + text + "\n"; };
    int expected = 1;
    for (const FieldShape& field : shape.fields) {
        const std::string at = "field at " + std::to_string(field.position);
        if (field.length <= 0) fault(at + " has length " + std::to_string(field.length));
        if (field.position != expected) {
            fault(at + " should start at " + std::to_string(expected));
        }
        if (field.pad == Pad::None && field.literal &&
            platform::CountUtf8Chars(field.literalText) != static_cast<size_t>(field.length)) {
            fault(at + " holds \"" + field.literalText + "\", not " + std::to_string(field.length) +
                  " characters");
        }
        // Counting goes on from the field's own position, so one wrong start is reported once.
        // Fields {1,5}, {7,3}, {10,2} give a single fault, at 7.
        expected = field.position + field.length;
    }
    if (expected - 1 != shape.length) {
        fault("fields end at " + std::to_string(expected - 1) + ", the record is " +
              std::to_string(shape.length) + " characters");
    }
    return faults;
}

void CheckLayout(const LayoutShape& shape) {
    const std::string faults = LayoutFaults(shape);
    if (!faults.empty()) throw std::logic_error(faults);
}

// Reads an optional minus, digits, an optional fraction and an optional exponent; text of another
// shape returns false and is left to be cut. For length 4, "12345" overflows only under an amount
// check, while "1E302" overflows under every check.
bool NumberOverflows(std::string_view value, int length, FieldCheck check) {
    size_t at = !value.empty() && value.front() == '-' ? 1 : 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9') ++at;
        return at > start;
    };
    if (!digits()) return false;
    // The comma steps past the point before digits() runs, so "12." without decimals is not taken
    // as a number.
    if (at < value.size() && value[at] == '.' && (++at, !digits())) return false;
    // The size counts the sign and the point too: "-1234" does not fit 4 characters.
    if (at == value.size()) return HoldsAmount(check) && value.size() > static_cast<size_t>(length);
    if (value[at] != 'E' && value[at] != 'e') return false;
    ++at;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) ++at;
    return digits() && at == value.size();
}

namespace {

std::string OverflowText(const NumberOverflowError::Where& where) {
    std::string text = where.subject.file.empty() ? "" : "Errore nel file \"" + where.subject.file + "\", ";
    if (!where.list.empty()) text += "Distinta " + where.list + ", ";
    if (!where.subject.kind.empty()) text += where.subject.kind + " " + where.subject.number + ", ";
    text += where.fieldName.empty() ? "campo alla posizione " + std::to_string(where.position)
                                    : "campo \"" + where.fieldName + "\"";
    // Without a file, list or order in front, the text starts with "campo" and needs the capital.
    if (text[0] == 'c') text[0] = 'C';
    return text + ": il valore " + platform::EchoedValue(where.value) + " non può essere scritto nelle " +
           std::to_string(where.length) + " cifre del campo. Esportazione interrotta.";
}

}  // namespace

// The base is built first, so the message is composed before the move empties the argument.
NumberOverflowError::NumberOverflowError(Where where) : AppError(OverflowText(where)), where_(std::move(where)) {}

// The message is composed in the constructor, so adding the list means building a new error from a
// copy.
NumberOverflowError NumberOverflowError::InList(std::string list) const {
    Where where = where_;
    where.list = std::move(list);
    return NumberOverflowError(std::move(where));
}

void ThrowNumberOverflow(const std::string& fieldName, int position, std::string_view value, int length,
                         const RecordSubject& subject) {
    throw NumberOverflowError({fieldName, position, length, std::string(value), subject});
}

void AppendField(std::string& record, std::string_view value, int length, Pad pad,
                 const std::string& layoutName, int position) {
    switch (pad) {
        case Pad::None:
            // The length is in characters, not bytes: "è" fills a one-character field though UTF-8
            // stores it in two bytes.
            if ((IsAscii(value) ? value.size() : platform::CountUtf8Chars(value)) != static_cast<size_t>(length)) {
                throw std::logic_error(layoutName + ": field at " + std::to_string(position) + " got \"" +
                                       std::string(value) + "\" for " + std::to_string(length) +
                                       " characters");
            }
            record += value;
            return;
        case Pad::Z: AppendPadded(record, value, length, '0', PadSide::Left); return;
        case Pad::S: AppendPadded(record, value, length, ' ', PadSide::Right); return;
        case Pad::SL: AppendPadded(record, value, length, ' ', PadSide::Left); return;
    }
}

}  // namespace bankexport
