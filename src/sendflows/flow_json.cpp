/*
 * Turns a JSON answer into a tree of JsonValue, and the tree or one value of it back into text.
 * ParseJson lets rapidjson's event reader drive a TreeBuilder, which hangs each value under the
 * innermost container still open and gives up its root once the whole text has been read. Find and
 * Member pick values out of the tree, and WriteJson walks it recursively for both compact forms.
 * Numbers stay text throughout; only ValueText converts them.
 */
#include "sendflows/flow_json.h"

#include <charconv>
#include <cstdint>

#include <rapidjson/reader.h>

#include "platform/text/numtext.h"

namespace sendflows {
namespace {

// Builds the tree from the reader's events; numbers arrive as their text.
class TreeBuilder {
public:
    // With 512 containers open the next one makes Open return false, which ends the parse as
    // failed, so ParseJson throws. The limit bounds the recursion of WriteJson and of the
    // destruction of nested values.
    static constexpr size_t kMaxDepth = 512;

    JsonValue root;

    bool Null() { return Add(JsonValue{}); }
    bool Bool(bool b) {
        JsonValue v;
        v.kind = b ? JsonValue::Kind::True : JsonValue::Kind::False;
        return Add(std::move(v));
    }
    // Numbers arrive here because of kParseNumbersAsStringsFlag. The characters are the reader's
    // and last only for the call, so they are copied: 1.50 stays "1.50".
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        JsonValue v;
        v.kind = JsonValue::Kind::Number;
        v.text.assign(str, length);
        return Add(std::move(v));
    }
    // Not called with the numbers-as-strings flag, but the reader's concept needs them.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        JsonValue v;
        v.kind = JsonValue::Kind::String;
        v.text.assign(str, length);
        return Add(std::move(v));
    }
    bool StartObject() { return Open(JsonValue::Kind::Object); }
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        // Held until the value's own event, where Add moves it into the parent. In {"a":{"b":1}}
        // Open has already used "a" when "b" arrives, so one pending name is enough at every
        // depth.
        pendingKey_.assign(str, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(JsonValue::Kind::Array); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    bool Add(JsonValue v) {
        if (open_.empty()) {
            root = std::move(v);
            return true;
        }
        JsonValue& parent = *open_.back();
        if (parent.kind == JsonValue::Kind::Object)
            parent.members.emplace_back(std::move(pendingKey_), std::move(v));
        else
            parent.elements.push_back(std::move(v));
        return true;
    }
    bool Open(JsonValue::Kind kind) {
        // Deeper answers are refused rather than walked recursively later.
        if (open_.size() >= kMaxDepth) return false;
        JsonValue v;
        v.kind = kind;
        // The empty container goes into its parent first and is filled in place. The pointer kept
        // in open_ must therefore be taken from where it landed, not from v, which has been moved
        // from.
        Add(std::move(v));
        JsonValue* added = &root;
        if (!open_.empty()) {
            JsonValue& parent = *open_.back();
            added = parent.kind == JsonValue::Kind::Object ? &parent.members.back().second : &parent.elements.back();
        }
        open_.push_back(added);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    // Pointers stay valid: a container is only appended to while it is the innermost open one.
    std::vector<JsonValue*> open_;
    std::string pendingKey_;
};

void WriteJson(const JsonValue& value, bool withNull, std::string& out) {
    switch (value.kind) {
    case JsonValue::Kind::Null:
        if (withNull) out += "null";
        break;
    case JsonValue::Kind::False: out += "false"; break;
    case JsonValue::Kind::True: out += "true"; break;
    case JsonValue::Kind::Number: out += value.text; break;
    case JsonValue::Kind::String:
        out += '"';
        for (char c : value.text) {
            if (c == '"') out += '\\';
            out += c;
        }
        out += '"';
        break;
    case JsonValue::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : value.members) {
            if (!first) out += ',';
            first = false;
            // A name goes through the String case, so it gets the same quoting as a string value.
            JsonValue key;
            key.kind = JsonValue::Kind::String;
            key.text = name;
            WriteJson(key, withNull, out);
            out += ':';
            WriteJson(member, withNull, out);
        }
        out += '}';
        break;
    }
    case JsonValue::Kind::Array: {
        out += '[';
        bool first = true;
        for (const auto& element : value.elements) {
            if (!first) out += ',';
            first = false;
            WriteJson(element, withNull, out);
        }
        out += ']';
        break;
    }
    }
}

}  // namespace

const JsonValue* JsonValue::Find(std::string_view name) const {
    for (const auto& [memberName, member] : members)
        if (memberName == name) return &member;
    return nullptr;
}

const JsonValue& JsonValue::Member(std::string_view name) const {
    const JsonValue* member = IsObject() ? Find(name) : nullptr;
    if (!member) throw ServiceAnswerError("Risposta del servizio senza il campo \"" + std::string(name) + "\"");
    return *member;
}

JsonValue ParseJson(std::string_view text) {
    TreeBuilder builder;
    rapidjson::Reader reader;
    rapidjson::MemoryStream stream(text.data(), text.size());
    // Without a stop-when-done flag, text after the top value is an error, and so is empty text.
    // The iterative flag keeps the reader's own nesting off the call stack, and invalid UTF-8 is
    // refused.
    rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag |
                     rapidjson::kParseIterativeFlag>(stream, builder);
    if (!result)
        throw ServiceAnswerError("Risposta del servizio non leggibile come JSON (posizione " +
                                 std::to_string(result.Offset()) + ")");
    return std::move(builder.root);
}

std::string JsonText(const JsonValue& value) {
    std::string out;
    WriteJson(value, true, out);
    return out;
}

std::string JsonTextWithoutNull(const JsonValue& value) {
    std::string out;
    WriteJson(value, false, out);
    return out;
}

std::string ValueText(const JsonValue& value) {
    switch (value.kind) {
    case JsonValue::Kind::String: return value.text;
    case JsonValue::Kind::Number: {
        const std::string& t = value.text;
        int64_t whole = 0;
        // A double holds every whole number exactly only up to 2^53, so long ones take the integer
        // route. The sign counts: -12345678901 has 12 characters and goes this way, while
        // 123456789.25 has a point and goes through double.
        if (t.size() >= 12 && t.find('.') == std::string::npos && platform::TryStrToInt64(t, whole))
            return std::to_string(whole);
        double number = 0;
        // from_chars reads the point as the decimal separator whatever the locale, as JSON writes
        // it.
        std::from_chars(t.data(), t.data() + t.size(), number);
        return platform::FloatToStr(number);
    }
    default: return "";
    }
}

std::optional<std::string> PlainText(const JsonValue& value) {
    switch (value.kind) {
    // nullopt keeps a null apart from an empty string, which comes back as "".
    case JsonValue::Kind::Null: return std::nullopt;
    case JsonValue::Kind::String:
    case JsonValue::Kind::Number: return value.text;
    default: return JsonText(value);
    }
}

}  // namespace sendflows
