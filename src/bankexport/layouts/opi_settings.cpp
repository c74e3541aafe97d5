// The settings of mode "15" beyond the two identifiers (the bank's code of
// the school, codice_ente_BT, and its IPA code, codice_ente): the SIOPE code
// and the two A2A codes of the flow's header. A code missing or malformed
// stops the export before anything is read, naming where it is set and its
// form: the hub refuses a whole flow for any of them.
#include <array>

#include "bankexport/layouts/layouts.h"
#include "bankexport/layouts/opi_rules.h"
#include "platform/text/encoding.h"
#include "platform/text/numtext.h"

namespace bankexport {
namespace {

constexpr std::array<ModeSetting, 3> kSettings{{
    {.key = "CodiceSIOPE", .label = "Codice SIOPE", .edit = "edCodiceSiope", .option = "codice-siope", .maxLength = 15},
    {.key = "TramiteEnte", .label = "Tramite ente (A2A)", .edit = "edTramiteEnte", .option = "tramite-ente",
     .maxLength = 12},
    {.key = "TramiteBanca", .label = "Tramite banca (A2A)", .edit = "edTramiteBanca", .option = "tramite-banca",
     .maxLength = 12},
}};

struct CodeForm {
    std::string_view key;
    std::string_view what;    // the code, as the message names it
    std::string_view where;   // where the user sets it
    std::string_view form;
    std::string (*problem)(std::string_view);
};

const std::array<CodeForm, 4> kForms{{
    {"IdentificativoEnte", "il codice IPA dell'ente (codice_ente)",
     "nella finestra (\"Codice IPA\"), con l'opzione --id2", "6 lettere maiuscole o cifre", IpaCodeProblem},
    {"CodiceSIOPE", "il codice SIOPE dell'ente (codice_istat_ente)",
     "nella finestra (\"Codice SIOPE\"), con l'opzione --codice-siope", "9 a 15 cifre", SiopeCodeProblem},
    {"TramiteEnte", "il codice A2A del tramite dell'ente (codice_tramite_ente)",
     "nella finestra (\"Tramite ente (A2A)\"), con l'opzione --tramite-ente", "\"A2A-\" seguito da 8 cifre",
     IntermediaryProblem},
    {"TramiteBanca", "il codice A2A del tramite della banca (codice_tramite_BT)",
     "nella finestra (\"Tramite banca (A2A)\"), con l'opzione --tramite-banca", "\"A2A-\" seguito da 8 cifre",
     IntermediaryProblem},
}};

}  // namespace

std::span<const ModeSetting> OpiSettings() { return kSettings; }

std::string CheckOpiSettings(const RunValues& run) {
    for (const CodeForm& code : kForms) {
        const std::string value =
            code.key == "IdentificativoEnte" ? run.bodyIdentifier : run.setting(std::string(code.key));
        const std::string trimmed = platform::Trim(value);
        if (!trimmed.empty() && code.problem(value).empty()) continue;
        const std::string where = std::string(code.where) + " o in Banca.ini, sezione [Dati" + run.modeArgument +
                                  "], chiave " + std::string(code.key);
        return trimmed.empty() ? "Attenzione!\r\nManca " + std::string(code.what) + ", formato da " +
                                     std::string(code.form) + ". Si imposta " + where + "."
                               : "Attenzione!\r\nNon è valido " + std::string(code.what) + " \"" + value +
                                     "\": deve essere formato da " + std::string(code.form) + ". Si imposta " +
                                     where + ".";
    }
    int64_t counter = 0;
    const std::string counterText = run.setting("ProgressivoFlusso");
    if (!platform::Trim(counterText).empty() && (!platform::TryStrToInt64(counterText, counter) || counter < 0)) {
        return "Attenzione!\r\nNon è valido il contatore dei flussi \"" + counterText +
               "\" in Banca.ini, sezione [Dati" + run.modeArgument +
               "], chiave ProgressivoFlusso: deve essere un numero intero non negativo.";
    }
    return {};
}

}  // namespace bankexport
