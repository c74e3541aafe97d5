/*
 * Turns the service's JSON array of financings into dataset records. The table kFinancingFields
 * drives both halves: FinancingFieldDefs makes the field definitions from it, and
 * FillFinancingList reads the JSON members by the same names, so the dataset must have been
 * created from those definitions first. DownloadedToday stands apart and judges by the file's
 * modification date.
 */
#include "sendflows/financing_list.h"


#include <ctime>

#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/text/numtext.h"

namespace sendflows {

std::vector<platform::FieldDef> FinancingFieldDefs() {
    std::vector<platform::FieldDef> defs;
    for (const auto& field : kFinancingFields) {
        switch (field.rule) {
        case ListRule::Text: defs.push_back(platform::FieldDef::Text(field.name, field.size)); break;
        case ListRule::Integer: defs.push_back(platform::FieldDef::Integer(field.name)); break;
        case ListRule::Date: defs.push_back(platform::FieldDef::Date(field.name)); break;
        }
    }
    return defs;
}

std::optional<platform::TDateTime> ListDate(const JsonValue& value) {
    std::optional<std::string> text = PlainText(value);
    if (!text || text->empty() || *text == "null") return std::nullopt;
    // yyyy-mm-dd; what follows the tenth character (a time) is not read.
    std::string year = text->substr(0, 4);
    // substr throws when its start lies past the end, so a short text yields "" here and is left
    // to the conversion check. "2022-03-15T10:00" gives "2022", "03" and "15"; the separators
    // themselves are not checked.
    std::string month = text->size() > 5 ? text->substr(5, 2) : "";
    std::string day = text->size() > 8 ? text->substr(8, 2) : "";
    int32_t y = 0, m = 0, d = 0;
    platform::TDateTime date = 0;
    if (!platform::TryStrToInt(year, y) || !platform::TryStrToInt(month, m) || !platform::TryStrToInt(day, d) ||
        !platform::TryEncodeDate(y, m, d, date))
        throw platform::ConversionError("'" + day + "/" + month + "/" + year + "' non è una data valida");
    return date;
}

void FillFinancingList(platform::Dataset& list, const JsonValue& financings) {
    if (!financings.IsArray()) throw ServiceAnswerError("Risposta del servizio: \"listaFinanziamenti\" non è un elenco");
    for (const JsonValue& financing : financings.elements) {
        if (!financing.IsObject())
            throw ServiceAnswerError("Risposta del servizio: un finanziamento dell'elenco non è un oggetto");
        // A later element may still throw, leaving the earlier records in the list.
        // GetFinanziamenti therefore fills a local dataset and saves it only after this function
        // has returned.
        list.Insert();
        for (const auto& definition : kFinancingFields) {
            const JsonValue& member = financing.Member(definition.name);
            platform::Field field = list.FieldByName(definition.name);
            switch (definition.rule) {
            case ListRule::Text:
                // Without a value the field is not set at all, which leaves it null in the new
                // record; the other two rules do the same.
                if (auto text = PlainText(member)) field.SetString(*text);
                break;
            case ListRule::Integer:
                if (auto text = PlainText(member)) field.SetInteger(platform::StrToInt(*text));
                break;
            case ListRule::Date:
                if (auto date = ListDate(member)) field.SetDateTime(*date);
                break;
            }
        }
        list.Post();
    }
}

bool DownloadedToday(const std::string& path) {
    const platform::FileStatus status = platform::StatPath(path);
    if (!status.exists) return false;
    const std::tm local = platform::LocalTime(status.modified);
    platform::TDateTime modifiedDay = 0;
    // std::tm counts years from 1900 and months from 0, so 5 March 2024 arrives as 124, 2, 5. The
    // time of day is left out, which makes the comparison one of whole days.
    if (!platform::TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, modifiedDay)) return false;
    return modifiedDay >= platform::Today();
}

}  // namespace sendflows
