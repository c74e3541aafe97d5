/*
 * Reads a required whole number from the current record and turns an empty file, an empty value,
 * unreadable text or a number out of range into an error that quotes the file and, past the
 * empty-file check, the field.
 */
#include "miurexport/required_values.h"

#include <string>

#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/utf8.h"

namespace miurexport {
namespace {

// An echoed value stays readable however long the input.
std::string Echo(const std::string& value) {
    constexpr size_t kShown = 40;
    if (value.size() <= kShown) return value;
    // Never split a UTF-8 character.
    return value.substr(0, platform::Utf8CharFloor(value, kShown)) + "...";
}

}  // namespace

int InteroRichiesto(platform::Dataset& file, const char* field, int min, int max) {
    if (file.IsEmpty()) throw platform::AppError("Il file \"" + file.SourceName() + "\" non contiene alcun record.");
    const platform::Field value = file.FieldByName(field);
    // The field as the file spells it.
    const std::string name = "Il campo \"" + value.Name() + "\" del file \"" + file.SourceName() + "\"";
    // Taken before the conversion, so the error can quote the text even when it is no number.
    const std::string text = value.AsString();
    if (value.IsNull() || platform::Trim(text).empty()) throw platform::AppError(name + " \xC3\xA8 vuoto.");
    int64_t number = 0;
    try {
        number = value.AsInteger();
    } catch (const platform::ConversionError&) {
        // Unreadable text becomes a number just below the range and shares the error below: with
        // min 1 it becomes 0. Widening first keeps the subtraction from overflowing at the lowest
        // int.
        number = int64_t{min} - 1;
    }
    if (number < min || number > max)
        throw platform::AppError(name + " contiene un valore non valido: \"" + Echo(text) + "\" (atteso un numero da " +
                                 std::to_string(min) + " a " + std::to_string(max) + ").");
    return static_cast<int>(number);
}

}  // namespace miurexport
