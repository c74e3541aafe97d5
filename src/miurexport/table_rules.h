#pragma once
// The small rules that the flow tables of modes "1" and "3" apply over and
// over: codes read as integers, the expense codes, project numbering, the
// accounting period and the date window, the error lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "miurexport/export_state.h"
#include "miurexport/flow_tables.h"
#include "platform/text/datetime.h"

namespace miurexport {

// The integer value of a code, 0 when the text is not a whole number ("01" -> 1).
int64_t IntegerOrZero(std::string_view code);

// The codes of an expense line: the type, and the account (0 for type "98").
struct ExpenseCodes {
    int64_t Tipo = 0;
    int64_t Conto = 0;
};
ExpenseCodes CodiciSpesa(std::string_view codTipo, std::string_view codConto);

// MeseRif on two digits: "03", "11".
std::string MeseRifTesto(int meseRif);

// The number a project code carries after its aggregate letter ("P12" -> 12);
// 0 when that rest is empty or not a whole number.
int64_t NumeroDaCodice(std::string_view codProg);

// The five aggregate letters that number their projects.
inline constexpr char kAggregateLetters[] = {'A', 'G', 'P', 'R', 'Z'};
// Gives every project of those letters still numbered 0 the next number of its
// letter, after the highest number the list already holds for it.
void NumeraProgetti(std::vector<TProg_Att>& projects);

// Whether a project runs in the accounting period: it does not start after the
// period ends and has no end date on or before the period's start.
bool ProgettoNelPeriodo(platform::TDateTime inizioProg, std::optional<platform::TDateTime> fineProg,
                        platform::TDateTime inizioPeriodo, platform::TDateTime finePeriodo);

// The days that count for the management data: from the day the accounting
// period starts (mode "3": the first day of the six-month period that the
// reference month closes) to the last day of the reference month. Days are
// compared without their time of day, so a movement stored at 10:30 of the
// last day counts like one stored at 00:00.
// Mode "3" with a month below 6 has no six-month period and throws AppError;
// any other impossible date throws ConversionError.
struct DateWindow {
    platform::TDateTime From = 0;  // a day, without time
    platform::TDateTime To = 0;    // a day, without time
    bool Contains(platform::TDateTime date) const {
        const platform::TDateTime day = platform::DateOf(date);
        return day >= From && day <= To;
    }
};
DateWindow FinestraDate(const ExportState& state, Mode mode);

// The project number left in Cod_Vpro_Spesa once every occurrence of the
// aggregate is removed ("P12" with "P" -> 12). ConversionError when no number is left.
int64_t ProgettoDaVoceSpesa(std::string_view codVproSpesa, std::string_view codAggSpesa);

// Adds an error line, after the heading "Errori riscontrati:" when the list is empty.
void AggiungiErrore(std::vector<std::string>& errors, std::string line);
// "<CodProg> <DescProg>. Importo specificato direttamente sulla tipologia <tipo>".
std::string ErroreTipologia(const TProg_Att& project, std::string_view codTipo);

// "Elaborazione file "X" in corso..." and "Salvataggio file "X" in corso...".
std::string StatoElaborazione(std::string_view fileName);
std::string StatoSalvataggio(std::string_view fileName);

}  // namespace miurexport
