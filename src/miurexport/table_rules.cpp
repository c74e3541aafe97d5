/*
 * Derives numbers, periods and message texts from the codes, projects and dates of an export. The
 * functions keep no state of their own: what changes is the project or error list the caller
 * passes in. Code parsing mostly falls back to 0, and NumeraProgetti takes a project number of 0
 * as still to be assigned.
 */
#include "miurexport/table_rules.h"

#include <algorithm>
#include <iterator>

#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"
#include "platform/text/utf8.h"

namespace miurexport {

int64_t IntegerOrZero(std::string_view code) { return platform::StrToIntDef(code, 0); }

// Type "98" drops its account: "98" with "5" gives 98 and 0, while "3" with "5" gives 3 and 5. The
// comparison is on the exact text.
ExpenseCodes CodiciSpesa(std::string_view codTipo, std::string_view codConto) {
    return {IntegerOrZero(codTipo), codTipo == "98" ? 0 : IntegerOrZero(codConto)};
}

std::string MeseRifTesto(int meseRif) {
    std::string text = meseRif <= 9 ? "0" : "";
    text += std::to_string(meseRif);
    return text;
}

// Skips the leading character and reads the rest: "A05" gives 5, "A" alone gives 0.
int64_t NumeroDaCodice(std::string_view codProg) {
    if (codProg.empty()) return 0;
    // The first character may take more than one byte of UTF-8.
    return platform::StrToIntDef(codProg.substr(platform::Utf8CharEnd(codProg, 0)), 0);
}

void NumeraProgetti(std::vector<TProg_Att>& projects) {
    int64_t highest[std::size(kAggregateLetters)] = {};
    auto letterIndex = [](const TProg_Att& project) -> int {
        if (project.CodAgg.empty()) return -1;
        const char* found = std::find(std::begin(kAggregateLetters), std::end(kAggregateLetters), project.CodAgg[0]);
        return found == std::end(kAggregateLetters) ? -1 : static_cast<int>(found - std::begin(kAggregateLetters));
    };
    // The highest number of each letter must be known before any is assigned, or a new number
    // could repeat one further down the list. Under one letter, 0, 3, 0 becomes 4, 3, 5. Projects
    // without a listed letter stay as they are.
    for (const TProg_Att& project : projects) {
        const int letter = letterIndex(project);
        if (letter >= 0) highest[letter] = std::max(highest[letter], project.NumeroProgetto);
    }
    for (TProg_Att& project : projects) {
        const int letter = letterIndex(project);
        if (letter >= 0 && project.NumeroProgetto == 0) project.NumeroProgetto = ++highest[letter];
    }
}

bool ProgettoNelPeriodo(platform::TDateTime inizioProg, std::optional<platform::TDateTime> fineProg,
                        platform::TDateTime inizioPeriodo, platform::TDateTime finePeriodo) {
    if (inizioProg > finePeriodo) return false;
    // The bounds differ: a project starting exactly at the period's end counts, one ending exactly
    // at its start does not. Without an end date it stays open.
    if (fineProg && !(*fineProg > inizioPeriodo)) return false;
    return true;
}

DateWindow FinestraDate(const ExportState& state, Mode mode) {
    // Keeps MeseRif - 5 below at 1 or more, so the window starts in the same year: month 6 starts
    // on 1 January, month 12 on 1 July.
    if (mode == Mode::ManagementSixMonth && state.MeseRif < 6)
        throw platform::AppError("Esportazione semestrale non possibile: il mese di riferimento (" +
                                 MeseRifTesto(state.MeseRif) + "/" + std::to_string(state.AnnoSolare) +
                                 ") deve chiudere un semestre, cio\xC3\xA8 essere giugno o dicembre.");
    DateWindow window;
    window.From = platform::DateOf(mode == Mode::ManagementSixMonth
                                       ? platform::EncodeDate(state.AnnoSolare, state.MeseRif - 5, 1)
                                       : state.InizioPeriodo);
    // DaysInMonth is asked only about real months; with any other, the bad month goes on to
    // EncodeDate with day 1.
    const int lastDay =
        state.MeseRif >= 1 && state.MeseRif <= 12 ? platform::DaysInMonth(state.AnnoSolare, state.MeseRif) : 1;
    window.To = platform::EncodeDate(state.AnnoSolare, state.MeseRif, lastDay);
    return window;
}

int64_t ProgettoDaVoceSpesa(std::string_view codVproSpesa, std::string_view codAggSpesa) {
    std::string code = platform::Trim(codVproSpesa);
    const std::string aggregate = platform::Trim(codAggSpesa);
    // An empty aggregate would match at every position and erase nothing, so the loop would never
    // end. With "A", "A12" gives 12.
    if (!aggregate.empty()) {
        for (size_t at = code.find(aggregate); at != std::string::npos; at = code.find(aggregate, at))
            code.erase(at, aggregate.size());
    }
    return platform::StrToInt(code);
}

void AggiungiErrore(std::vector<std::string>& errors, std::string line) {
    // The heading enters with the first error, so an empty list still means that none was found.
    if (errors.empty()) errors.emplace_back("Errori riscontrati:");
    errors.push_back(std::move(line));
}

std::string ErroreTipologia(const TProg_Att& project, std::string_view codTipo) {
    return project.CodProg + " " + project.DescProg + ". Importo specificato direttamente sulla tipologia " +
           std::string(codTipo);
}

std::string StatoElaborazione(std::string_view fileName) {
    return "Elaborazione file \"" + std::string(fileName) + "\" in corso...";
}

std::string StatoSalvataggio(std::string_view fileName) {
    return "Salvataggio file \"" + std::string(fileName) + "\" in corso...";
}

}  // namespace miurexport
