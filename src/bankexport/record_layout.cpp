/*
 * Checks fixed-width record layouts and appends padded values to a record, with the number test
 * and the error for values a field cannot hold. It also keeps the field watch of the current
 * thread, which a ScopedFieldWatch installs for its lifetime.
 */
#include "bankexport/record_layout.h"

#include <stdexcept>

#include "bankexport/export_utils.h"
#include "platform/errors.h"

namespace bankexport {
namespace {
thread_local FieldWatch* activeWatch = nullptr;
}  // namespace

FieldWatch* ActiveFieldWatch() { return activeWatch; }

// The address is kept, not a copy, so the watch must outlive the scope. The earlier watch is put
// back at the end, which lets scopes nest as long as they close in reverse order on the same
// thread.
ScopedFieldWatch::ScopedFieldWatch(FieldWatch& watch) : previous_(activeWatch) { activeWatch = &watch; }
ScopedFieldWatch::~ScopedFieldWatch() { activeWatch = previous_; }

std::string LayoutFaults(const LayoutShape& shape) {
    std::string faults;
    auto fault = [&](const std::string& text) { faults += shape.name + ": " + text + "\n"; };
    int expected = 1;
    for (const FieldShape& field : shape.fields) {
        const std::string at = "field at " + std::to_string(field.position);
        if (field.length <= 0) fault(at + " has length " + std::to_string(field.length));
        // Positions count from 1 and leave no gap: after a field at 1 of length 5 the next must
        // start at 6.
        if (field.position != expected) {
            fault(at + " should start at " + std::to_string(expected));
        }
        if (field.pad == Pad::None && field.literal &&
            CharCount(field.literalText) != static_cast<size_t>(field.length)) {
            fault(at + " holds \"" + field.literalText + "\", not " + std::to_string(field.length) +
                  " characters");
        }
        // Counting on from the field's own position, not the expected one, reports a single gap
        // once instead of at every later field.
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

// True when a number cannot be written in the field: an Amount longer than length, sign and point
// included ("12.50" is 5 characters, too many for 4), or any number in exponent form, whatever the
// check. Empty text and text that is not a number give false.
bool NumberOverflows(std::string_view value, int length, FieldCheck check) {
    size_t at = !value.empty() && value.front() == '-' ? 1 : 0;
    const auto digits = [&] {
        const size_t start = at;
        while (at < value.size() && value[at] >= '0' && value[at] <= '9') ++at;
        return at > start;
    };
    if (!digits()) return false;
    // The point is stepped over before digits are looked for, so "12." counts as no number.
    if (at < value.size() && value[at] == '.' && (++at, !digits())) return false;
    if (at == value.size()) return check == FieldCheck::Amount && value.size() > static_cast<size_t>(length);
    if (value[at] != 'E' && value[at] != 'e') return false;
    ++at;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) ++at;
    // digits() must run first, since it moves at: "1E5" ends at the last character and gives true,
    // "1E" and "1E5x" give false.
    return digits() && at == value.size();
}

void ThrowNumberOverflow(const std::string& fieldName, int position, std::string_view value, int length,
                         const RecordSubject& subject) {
    std::string where = subject.file.empty() ? "" : "Errore nel file \"" + subject.file + "\", ";
    where += fieldName.empty() ? "campo alla posizione " + std::to_string(position) : "campo \"" + fieldName + "\"";
    if (!subject.kind.empty()) where += ", " + subject.kind + " " + subject.number;
    throw platform::AppError(where + ": il valore " + platform::EchoedValue(value) + " non può essere scritto nelle " +
                             std::to_string(length) + " cifre del campo. Esportazione interrotta.");
}

void AppendField(std::string& record, std::string_view value, int length, Pad pad,
                 const std::string& layoutName, int position) {
    switch (pad) {
        case Pad::None:
            // Characters are compared, not bytes; for ASCII text the two are equal and the count
            // is skipped. A mismatch throws before the record is touched.
            if ((IsAscii(value) ? value.size() : CharCount(value)) != static_cast<size_t>(length)) {
                throw std::logic_error(layoutName + ": field at " + std::to_string(position) + " got \"" +
                                       std::string(value) + "\" for " + std::to_string(length) +
                                       " characters");
            }
            record += value;
            return;
        // For example, "42" in a field of 5 becomes "00042".
        case Pad::Z: AppendPadded(record, value, length, '0', PadSide::Left); return;
        case Pad::S: AppendPadded(record, value, length, ' ', PadSide::Right); return;
        case Pad::SL: AppendPadded(record, value, length, ' ', PadSide::Left); return;
    }
}

}  // namespace bankexport
