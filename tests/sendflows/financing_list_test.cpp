// The financing list's fields and value rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "sendflows/financing_list.h"
#include "support/temp_dir.h"

namespace sendflows {
namespace {

std::string Financing(const std::string& code, const std::string& year = "2024",
                      const std::string& description = "\"Fondo\"", const std::string& date = "\"2023-06-30T00:00:00\"") {
    return "{\"codiceFinanziamento\":\"" + code + "\",\"annoFinanziario\":" + year +
           ",\"descrizioneFinanziamento\":" + description + ",\"dataScadenzaUtilizzoRisorse\":" + date +
           ",\"dataScadenzaRendicontazione\":null,\"dataProrogaScadenza\":\"\","
           "\"codicePianoEntrateTipo\":\"E\",\"codicePianoEntratePrimoLivello\":\"3\","
           "\"codicePianoEntrateSecondoLivello\":\"1\",\"descrizionePropostaPianoEntrateTerzoLivello\":\"x\","
           "\"codicePianoDestinazioniTipo\":\"A\",\"codicePianoDestinazioniPrimoLivello\":\"A01\","
           "\"codicePianoDestinazioniSecondoLivello\":\"1\","
           "\"descrizionePropostaPianoDestinazioniTerzoLivello\":\"y\",\"flagRendicontazione\":\"S\","
           "\"flagRichiestaRisorseAggiuntive\":\"N\",\"dataApprovazione\":\"2024-01-15\"}";
}

platform::Dataset Fill(const std::string& array) {
    platform::Dataset list;
    list.Create(FinancingFieldDefs());
    FillFinancingList(list, ParseJson(array));
    return list;
}

TEST(FinancingList, FieldsInOrderWithTypesAndSizes) {
    std::vector<platform::FieldDef> defs = FinancingFieldDefs();
    ASSERT_EQ(defs.size(), 17u);
    EXPECT_EQ(defs[0].name, "codiceFinanziamento");
    EXPECT_EQ(defs[0].size, 100);
    EXPECT_EQ(defs[1].type, platform::FieldType::Int32);
    EXPECT_EQ(defs[2].size, 255);
    EXPECT_EQ(defs[3].type, platform::FieldType::Date);
    EXPECT_EQ(defs[16].name, "dataApprovazione");
    EXPECT_EQ(defs[16].type, platform::FieldType::Date);
    int texts = 0;
    for (const auto& d : defs) texts += d.type == platform::FieldType::String;
    EXPECT_EQ(texts, 12);
}

TEST(FinancingList, RecordsComeInReverseOrderWithTheirValues) {
    platform::Dataset list = Fill("[" + Financing("F1") + "," + Financing("F2", "\"2023\"") + "," + Financing("F3") + "]");
    ASSERT_EQ(list.RecordCount(), 3);
    list.First();
    EXPECT_EQ(list.FieldByName("codiceFinanziamento").AsString(), "F3");
    list.Next();
    EXPECT_EQ(list.FieldByName("codiceFinanziamento").AsString(), "F2");
    EXPECT_EQ(list.FieldByName("annoFinanziario").AsInteger(), 2023);  // a string year converts too
    list.Next();
    EXPECT_EQ(list.FieldByName("codiceFinanziamento").AsString(), "F1");
    EXPECT_EQ(list.FieldByName("annoFinanziario").AsInteger(), 2024);
    EXPECT_EQ(list.FieldByName("descrizioneFinanziamento").AsString(), "Fondo");
    EXPECT_EQ(list.FieldByName("dataScadenzaUtilizzoRisorse").AsDateTime(), platform::EncodeDate(2023, 6, 30));
    EXPECT_TRUE(list.FieldByName("dataScadenzaRendicontazione").IsNull());
    EXPECT_TRUE(list.FieldByName("dataProrogaScadenza").IsNull());
    EXPECT_EQ(list.FieldByName("dataApprovazione").AsDateTime(), platform::EncodeDate(2024, 1, 15));
    EXPECT_EQ(list.FieldByName("flagRichiestaRisorseAggiuntive").AsString(), "N");
}

TEST(FinancingList, TextsAreResolvedCutAndNullStaysNull) {
    std::string longText(300, 'x');
    platform::Dataset list = Fill("[" + Financing("F1", "null", "\"" + longText + "\"") + "," +
                                  Financing("F2", "2024", "\"il \\\"fondo\\\"\"") + "," + Financing("F3", "2024", "null") + "]");
    list.First();  // F3
    EXPECT_TRUE(list.FieldByName("descrizioneFinanziamento").IsNull());
    list.Next();  // F2: the quote keeps no backslash
    EXPECT_EQ(list.FieldByName("descrizioneFinanziamento").AsString(), "il \"fondo\"");
    list.Next();  // F1
    EXPECT_EQ(list.FieldByName("descrizioneFinanziamento").AsString(), std::string(255, 'x'));
    EXPECT_TRUE(list.FieldByName("annoFinanziario").IsNull());
}

TEST(FinancingList, DateRule) {
    auto date = [](const char* json) { return ListDate(ParseJson(std::string("{\"v\":") + json + "}").Member("v")); };
    EXPECT_EQ(date("\"2023-06-30T00:00:00\""), platform::EncodeDate(2023, 6, 30));
    EXPECT_EQ(date("\"2024-02-29\""), platform::EncodeDate(2024, 2, 29));
    EXPECT_EQ(date("null"), std::nullopt);
    EXPECT_EQ(date("\"\""), std::nullopt);
    EXPECT_EQ(date("\"null\""), std::nullopt);
    for (const char* bad : {"\"2023-02-30\"", "\"30/06/2023\"", "\"2023\"", "\"abcd-ef-gh\"", "20230630"})
        EXPECT_THROW(date(bad), platform::ConversionError) << bad;
}

TEST(FinancingList, BadElementsStopTheDownload) {
    EXPECT_THROW(Fill("[1]"), ServiceAnswerError);
    EXPECT_THROW(Fill("{\"a\":1}"), ServiceAnswerError);
    EXPECT_THROW(Fill("[{\"codiceFinanziamento\":\"F\"}]"), ServiceAnswerError);
    EXPECT_THROW(Fill("[" + Financing("F1", "\"duemila\"") + "]"), platform::ConversionError);
    EXPECT_THROW(Fill("[" + Financing("F1", "2024", "\"d\"", "\"2023-13-01\"") + "]"), platform::ConversionError);
}

TEST(FinancingList, DownloadedTodayFollowsTheModificationDay) {
    test_support::TempDir dir;
    std::string path = dir.Write("lista.cds", "x");
    EXPECT_TRUE(DownloadedToday(path));
    EXPECT_FALSE(DownloadedToday(dir.File("missing.cds")));
    auto setTime = [&](time_t when) {
        utimbuf times{when, when};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    };
    time_t now = std::time(nullptr);
    setTime(now - 2 * 24 * 3600);
    EXPECT_FALSE(DownloadedToday(path));
    setTime(now + 5 * 24 * 3600);  // dated in the future
    EXPECT_TRUE(DownloadedToday(path));
    std::tm midnight = platform::LocalTime(now);
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    time_t startOfToday = std::mktime(&midnight);
    setTime(startOfToday);
    EXPECT_TRUE(DownloadedToday(path));
    setTime(startOfToday - 1);  // yesterday, one second before midnight
    EXPECT_FALSE(DownloadedToday(path));
}

}  // namespace
}  // namespace sendflows
