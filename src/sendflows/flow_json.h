#pragma once
// JSON answers of the flow service, read as the host expects them: numbers
// keep the text they were written with, members keep their order, and the
// values come back as "value text", "JSON text" (compact) or "plain text".
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace sendflows {

// An answer of the service that cannot be read as the operation needs.
class ServiceAnswerError : public platform::AppError {
public:
    using platform::AppError::AppError;
};

struct JsonValue {
    enum class Kind { Null, False, True, Number, String, Object, Array };
    Kind kind = Kind::Null;
    std::string text;  // Number: as written; String: the content, escapes resolved
    std::vector<std::pair<std::string, JsonValue>> members;  // Object, in order
    std::vector<JsonValue> elements;                         // Array

    bool IsNull() const { return kind == Kind::Null; }
    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    // The first member of that name (exact), or nullptr.
    const JsonValue* Find(std::string_view name) const;
    // The member; ServiceAnswerError naming it when absent or when this is not an object.
    const JsonValue& Member(std::string_view name) const;
};

// Parses a whole JSON text; ServiceAnswerError when it is not valid JSON.
JsonValue ParseJson(std::string_view text);

// Compact JSON: no blanks, numbers as written, a double quote inside a string
// written \" and nothing else escaped (the form the host stores and reads).
std::string JsonText(const JsonValue& value);
// The same with every JSON null left out (a null member gives the empty
// text, [null,1] gives [,1]); the letters "null" inside strings and names stay.
std::string JsonTextWithoutNull(const JsonValue& value);

// A string's content; a number's value: with 12 or more characters and no
// decimal point its 64-bit integer digits, otherwise FloatToStr of it (the
// regional decimal separator); "" for null, booleans, objects and arrays.
std::string ValueText(const JsonValue& value);

// The text stored in a field of the financing list: a string's content, a
// number as written, other values in compact JSON; nullopt for null.
std::optional<std::string> PlainText(const JsonValue& value);

}  // namespace sendflows
