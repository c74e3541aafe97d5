// The value text, JSON text and plain text the host finds in its files.
#include <gtest/gtest.h>

#include "platform/text/format_settings.h"
#include "sendflows/flow_json.h"

namespace sendflows {
namespace {

JsonValue Member(const std::string& json, const char* name = "v") { return ParseJson(json).Member(name); }

TEST(FlowJson, ValueTextOfEachKind) {
    platform::ScopedFormatSettings italian(platform::FormatSettings::Italian());
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"v":"OK"})", "OK"},
        {R"({"v":"a \"b\" \\ \u00e8"})", "a \"b\" \\ \xC3\xA8"},  // escapes resolved
        {R"({"v":1})", "1"},
        {R"({"v":2.5})", "2,5"},                            // regional separator
        {R"({"v":1.0})", "1"},
        {R"({"v":-0.125})", "-0,125"},
        {R"({"v":123456789012})", "123456789012"},          // 12 digits: the integer itself
        {R"({"v":9007199254740993})", "9007199254740993"},  // beyond a double's precision
        {R"({"v":12345678901})", "12345678901"},            // 11 digits: through the float form
        {R"({"v":1e3})", "1000"},
        {R"({"v":null})", ""},
        {R"({"v":true})", ""},
        {R"({"v":{"a":1}})", ""},
        {R"({"v":[1]})", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueText(Member(c.json)), c.expected) << c.json;
}

TEST(FlowJson, ValueTextFollowsTheDecimalSeparator) {
    platform::ScopedFormatSettings dot(platform::FormatSettings::WithDotDecimal());
    EXPECT_EQ(ValueText(Member(R"({"v":2.5})")), "2.5");
}

TEST(FlowJson, JsonTextIsCompactAndKeepsNumbersAsWritten) {
    const char* body = R"( { "a" : [ 1.50 , -0 , 1E+2 , "x\"y" , true , false , null , { } , [ ] ] , "b" : { "c" : "d" } } )";
    EXPECT_EQ(JsonText(ParseJson(body)), R"({"a":[1.50,-0,1E+2,"x\"y",true,false,null,{},[]],"b":{"c":"d"}})");
}

TEST(FlowJson, JsonTextEscapesOnlyTheDoubleQuote) {
    // A backslash and a slash are written back as they read, unescaped.
    EXPECT_EQ(JsonText(Member(R"({"v":"a\\b\/c\"d"})")), R"("a\b/c\"d")");
}

TEST(FlowJson, WithoutNullDropsOnlyTheNullLiteral) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"v":null})", ""},
        {R"({"v":[]})", "[]"},
        {R"({"v":[null,1,null]})", "[,1,]"},
        {R"({"v":{"errore":null,"codice":"E1"}})", R"({"errore":,"codice":"E1"})"},
        // The letters inside strings and names stay: the host must get the whole text.
        {R"({"v":[{"descrizione":"Flusso annullato","nullo":"null"}]})",
         R"([{"descrizione":"Flusso annullato","nullo":"null"}])"},
        {R"({"v":12345})", "12345"},
        {R"({"v":"12345"})", R"("12345")"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonTextWithoutNull(Member(c.json)), c.expected) << c.json;
}

TEST(FlowJson, PlainTextResolvesStringsAndKeepsNullApart) {
    EXPECT_EQ(PlainText(Member(R"({"v":"dice \"si\""})")), "dice \"si\"");
    EXPECT_EQ(PlainText(Member(R"({"v":2023})")), "2023");
    EXPECT_EQ(PlainText(Member(R"({"v":""})")), "");
    EXPECT_EQ(PlainText(Member(R"({"v":null})")), std::nullopt);
    EXPECT_EQ(PlainText(Member(R"({"v":[1,"a"]})")), R"([1,"a"])");
}

TEST(FlowJson, MembersKeepTheirOrderAndTheFirstOfTwinsWins) {
    JsonValue root = ParseJson(R"({"z":1,"a":2,"z":3})");
    ASSERT_EQ(root.members.size(), 3u);
    EXPECT_EQ(root.members[0].first, "z");
    EXPECT_EQ(root.Member("z").text, "1");
}

TEST(FlowJson, BadAnswersGiveAClearError) {
    for (const char* body : {"", "{", "<html>Errore</html>", R"({"a":1} x)", R"({"a":01})"})
        EXPECT_THROW(ParseJson(body), ServiceAnswerError) << body;
    EXPECT_THROW(ParseJson(R"({"a":1})").Member("b"), ServiceAnswerError);
    EXPECT_THROW(ParseJson("[1]").Member("a"), ServiceAnswerError);
    try {
        ParseJson(R"({"a":1})").Member("esito");
    } catch (const ServiceAnswerError& e) {
        EXPECT_NE(std::string(e.what()).find("\"esito\""), std::string::npos);
    }
}

TEST(FlowJson, DeepNestingParses) {
    std::string body;
    for (int i = 0; i < 200; ++i) body += "{\"a\":[";
    body += "null";
    for (int i = 0; i < 200; ++i) body += "]}";
    EXPECT_EQ(JsonText(ParseJson(body)), body);
}

}  // namespace
}  // namespace sendflows

namespace sendflows {
namespace {

TEST(FlowJson, AnAnswerNestedBeyondReasonIsRefused) {
    std::string body(100000, '[');
    EXPECT_THROW(ParseJson(body), ServiceAnswerError);
}

}  // namespace
}  // namespace sendflows
