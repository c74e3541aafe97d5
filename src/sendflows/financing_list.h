#pragma once
// The list of financings ("ListaFinanziamenti.cds"): its fixed fields, the
// rules that turn each JSON member into a field value, and the once-a-day
// rule of the download.
#include <string>
#include <vector>

#include "platform/datasets/dataset.h"
#include "sendflows/flow_json.h"

namespace sendflows {

inline constexpr char kFinancingListFileName[] = "usr\\zel\\ListaFinanziamenti.cds";
inline constexpr char kDeveloperFinancingListFileName[] = "ListaFinanziamenti.cds";

enum class ListRule {
    Text,     // the member's plain text, cut to the field size; null stays null
    Integer,  // the plain text read as an integer; null stays null
    Date,     // "yyyy-mm-dd..." read day, month, year; null or "" stays null
};

struct FinancingField {
    const char* name;  // the field and the JSON member
    ListRule rule;
    int size;          // characters of a text field
};

// The fields of the list, in the order of the file.
inline constexpr FinancingField kFinancingFields[] = {
    {"codiceFinanziamento", ListRule::Text, 100},
    {"annoFinanziario", ListRule::Integer, 0},
    {"descrizioneFinanziamento", ListRule::Text, 255},
    {"dataScadenzaUtilizzoRisorse", ListRule::Date, 0},
    {"dataScadenzaRendicontazione", ListRule::Date, 0},
    {"dataProrogaScadenza", ListRule::Date, 0},
    {"codicePianoEntrateTipo", ListRule::Text, 100},
    {"codicePianoEntratePrimoLivello", ListRule::Text, 100},
    {"codicePianoEntrateSecondoLivello", ListRule::Text, 100},
    {"descrizionePropostaPianoEntrateTerzoLivello", ListRule::Text, 255},
    {"codicePianoDestinazioniTipo", ListRule::Text, 100},
    {"codicePianoDestinazioniPrimoLivello", ListRule::Text, 100},
    {"codicePianoDestinazioniSecondoLivello", ListRule::Text, 100},
    {"descrizionePropostaPianoDestinazioniTerzoLivello", ListRule::Text, 255},
    {"flagRendicontazione", ListRule::Text, 100},
    {"flagRichiestaRisorseAggiuntive", ListRule::Text, 100},
    {"dataApprovazione", ListRule::Date, 0},
};

std::vector<platform::FieldDef> FinancingFieldDefs();

// Inserts one record per element of `financings` (a JSON array of objects),
// each before the current record, so the dataset ends in the reverse order of
// the array. ServiceAnswerError for an element that is not an object or lacks
// a member; ConversionError for a year or a date that does not convert.
void FillFinancingList(platform::Dataset& list, const JsonValue& financings);

// The date rule: nullopt for null, "" and "null"; ConversionError when the
// characters do not make a date.
std::optional<platform::TDateTime> ListDate(const JsonValue& value);

// True when the file exists and was last modified today or later (local
// time, whole days): then no new download is made.
bool DownloadedToday(const std::string& path);

}  // namespace sendflows
