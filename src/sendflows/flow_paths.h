#pragma once
// The call paths of the flow service, relative to the base address. Each
// template's %s are filled in order; the values go in as given (no encoding:
// they are plain codes and numbers).
#include <string>
#include <vector>

#include "platform/errors.h"

namespace sendflows {

// Fixed values of every flow path.
inline constexpr char kFlowKind[] = "FB";
inline constexpr char kVendorCode[] = "VELT";
inline constexpr char kSoftwareVersion[] = "20230102";

namespace paths {
inline constexpr char kAnnualProgramme[] =
    "programma-annuale/flusso/%s/fornitore/%s/versionesw/%s/scuola/%s/annofinanziario/%s/codiceattivita/%s/annoscolastico/%s";
inline constexpr char kMonthlyManagement[] =
    "gestionale-mensile/flusso/%s/fornitore/%s/versionesw/%s/scuola/%s/annofinanziario/%s/codiceattivita/%s/annoscolastico/%s";
inline constexpr char kFinalAccounts[] =
    "consuntivo-annuale/flusso/%s/fornitore/%s/versionesw/%s/scuola/%s/annofinanziario/%s/codiceattivita/%s/annoscolastico/%s";
inline constexpr char kSendOutcome[] =
    "esito-invio-dati/flusso/%s/fornitore/%s/versionesw/%s/scuola/%s/annofinanziario/%s/annoscolastico/%s/progressivoflusso/%s";
inline constexpr char kDeleteFlow[] =
    "elimina-flusso/flusso/%s/fornitore/%s/versionesw/%s/scuola/%s/annofinanziario/%s/codiceattivita/%s/annoscolastico/%s";
inline constexpr char kActivityState[] =
    "stato-attivita/flusso/%s/fornitore/%s/versionesw/%s/scuola/%s/annofinanziario/%s/annoscolastico/%s";
inline constexpr char kChartOfAccounts[] = "exports/pianoConti";
inline constexpr char kChartLevel1[] = "exports/pianoContiPrimoLivello/annofinanziario/%s";
inline constexpr char kChartLevel2[] = "exports/pianoContiSecondoLivello/annofinanziario/%s";
inline constexpr char kChartLevel3[] = "exports/pianoContiTerzoLivello/annofinanziario/%s";
inline constexpr char kFinancingList[] = "exports/listaFinanziamenti/annofinanziario/%s";
}  // namespace paths

// A value that cannot go into a call path as it is.
class PathValueError : public platform::AppError {
public:
    using platform::AppError::AppError;
};

inline constexpr size_t kMaxPathValueLength = 50;

// Checks, before the call, a value bound for a call path: at most
// kMaxPathValueLength characters, each one a path segment may carry as it is
// (letters, digits and -._~!$&'()*+,;=:@). A "/", "?", "#", "%", a blank, a
// control character or a non-ASCII letter would change or break the address.
// PathValueError names `field` (as the person knows it), the file the value
// was read from (`source`, "" for a value typed in the window) and the reason.
void CheckPathValue(const std::string& field, const std::string& value, const std::string& source = "");

// Fills the %s of `pathTemplate` in order. A count that does not match is a
// programming error (std::logic_error).
std::string FillPath(const char* pathTemplate, const std::vector<std::string>& values);

// The flow paths open with the three fixed values: FlowPath(t, {school, ...})
// fills "FB", "VELT", "20230102" and then the given values.
std::string FlowPath(const char* pathTemplate, const std::vector<std::string>& values);

}  // namespace sendflows
