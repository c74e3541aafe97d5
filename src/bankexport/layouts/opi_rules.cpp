/*
 * Checks the data of a flow and turns decimal amounts into integer cents. A check of a single code
 * returns an Italian message, empty when the code passes. HeaderProblems and OrderProblems gather
 * such messages, with rule, field and value, into lists, so that one call can report several
 * problems together. Nothing here alters the orders it is given or keeps state between calls.
 */
#include "bankexport/layouts/opi_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "bankexport/identity_codes.h"
#include "bankexport/layouts/record_text.h"
#include "platform/text/encoding.h"
#include "platform/text/utf8.h"

namespace bankexport {
namespace {

// False for empty text, which std::all_of alone would accept; the code checks below rely on this
// to turn down a missing value.
bool AllOf(std::string_view text, bool (*test)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), test);
}
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool CapitalOrDigit(char c) { return Digit(c) || (c >= 'A' && c <= 'Z'); }
bool FlowIdCharacter(char c) {
    return CapitalOrDigit(c) || (c >= 'a' && c <= 'z') || c == '#' || c == '_' || c == '-' || c == '.';
}

// The types schools may not use (R14) are left out of these lists.
const std::vector<std::string_view> kPaymentTypes = {
    "ACCREDITO CONTO CORRENTE POSTALE", "ACCREDITO TESORERIA PROVINCIALE STATO", "ADDEBITO PREAUTORIZZATO",
    "ASSEGNO CIRCOLARE", "AVVISO PAGOPA", "BONIFICO ESTERO EURO", "CASSA", "DISPOSIZIONE DOCUMENTO ESTERNO", "F24EP",
    "REGOLARIZZAZIONE", "SEPA CREDIT TRANSFER"};
// Kept apart from the accepted types so that OrderProblems can report these under a rule of their
// own.
const std::vector<std::string_view> kSchoolForbiddenPaymentTypes = {"ASSEGNO BANCARIO E POSTALE", "COMPENSAZIONE",
                                                                    "SOSTITUZIONE"};
const std::vector<std::string_view> kCollectionTypes = {"ACCREDITO BANCA D'ITALIA", "CASSA", "PRELIEVO DA CC POSTALE",
                                                        "REGOLARIZZAZIONE"};
const std::vector<std::string_view> kStampTypes = {"ESENTE BOLLO", "ASSOGGETTATO BOLLO A CARICO ENTE",
                                                   "ASSOGGETTATO BOLLO A CARICO BENEFICIARIO"};

bool Contains(const std::vector<std::string_view>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string KindName(OrderKind kind) { return kind == OrderKind::Mandato ? "mandato" : "reversale"; }

}  // namespace

// Rounds on the decimal digits instead of multiplying by 100. Without a precision, to_chars gives
// the shortest text that reads back as the same double, so 1.005, stored slightly lower, still
// prints as "1.005": 100 from the first digits, then the third decimal 5 makes it 101. The sign is
// put back last, so halves go away from zero and -1.005 gives -101. Infinite, NaN and too large
// amounts give nullopt.
std::optional<int64_t> RoundToCents(double amount) {
    if (!std::isfinite(amount)) return std::nullopt;
    // Fixed notation takes 309 digits for the largest double and fewer than 400 characters for the
    // tiniest.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(amount), std::chars_format::fixed);
    if (error != std::errc()) return std::nullopt;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // 15 digits, 2 of them decimals.
    if (whole.size() > 13) return std::nullopt;
    int64_t cents = 0;
    for (char c : whole) cents = cents * 10 + (c - '0');
    // Missing decimals count as zeros: "12.5" goes from 12 to 125 to 1250, and a whole number gets
    // two zeros.
    for (size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
    // Thirteen whole digits can still pass the limit through the rounding step: 999999999999999
    // plus one has 16 digits.
    if (cents > 999999999999999) return std::nullopt;
    return amount < 0 ? -cents : cents;
}

std::string SiopeCodeProblem(std::string_view code) {
    return code.size() >= 9 && code.size() <= 15 && AllOf(code, Digit) ? "" : "non formato da 9 a 15 cifre";
}

std::string IntermediaryProblem(std::string_view code) {
    // The length is tested first, so substr(4) cannot start past the end and throw.
    return code.size() == 12 && code.substr(0, 4) == "A2A-" && AllOf(code.substr(4), Digit)
               ? ""
               : "non nella forma \"A2A-\" seguito da 8 cifre";
}

std::string IpaCodeProblem(std::string_view code) {
    return code.size() == 6 && AllOf(code, CapitalOrDigit) ? "" : "non formato da 6 lettere maiuscole o cifre";
}

std::string FlowIdProblem(std::string_view id) {
    return id.size() <= 70 && AllOf(id, FlowIdCharacter)
               ? ""
               : "non formato da 1 a 70 lettere, cifre o caratteri # _ - .";
}

const std::vector<std::string_view>& OpiPaymentTypes() { return kPaymentTypes; }
const std::vector<std::string_view>& OpiCollectionTypes() { return kCollectionTypes; }
const std::vector<std::string_view>& OpiStampTypes() { return kStampTypes; }

// Only the charge on the beneficiary changes its name for a reversale, where the party is the
// payer; other values, an empty one included, come back as they are.
std::string ReversaleStampType(std::string_view mandatoStamp) {
    if (mandatoStamp == "ASSOGGETTATO BOLLO A CARICO BENEFICIARIO") return "ASSOGGETTATO BOLLO A CARICO VERSANTE";
    return std::string(mandatoStamp);
}

// Goes on after a failed check and returns the problems in the order of the calls; an empty list
// means that none was found.
std::vector<OpiProblem> HeaderProblems(const OpiHeader& h, int year) {
    std::vector<OpiProblem> problems;
    const auto check = [&problems](const char* field, const std::string& value, const std::string& problem) {
        if (!problem.empty()) problems.push_back({"R8", field, value, field + std::string(" ") + problem});
    };
    check("ABI_IST", h.abi, h.abi.size() == 5 && AllOf(h.abi, Digit) ? "" : "non formato da 5 cifre");
    check("identificativo_flusso", h.flowId, FlowIdProblem(h.flowId));
    check("IdentificativoEnte (codice IPA)", h.bodyCode, IpaCodeProblem(h.bodyCode));
    check("NOME_SCUOLA", h.bodyName, platform::Trim(h.bodyName).empty() ? "mancante" : "");
    check("CodiceSIOPE", h.siopeCode, SiopeCodeProblem(h.siopeCode));
    check("COD_FISC", h.bodyTaxCode,
          h.bodyTaxCode.size() >= 11 && h.bodyTaxCode.size() <= 16 && AllOf(h.bodyTaxCode, CapitalOrDigit)
              ? ""
              : "non formato da 11 a 16 lettere maiuscole o cifre");
    check("TramiteEnte", h.bodyIntermediary, IntermediaryProblem(h.bodyIntermediary));
    check("TramiteBanca", h.bankIntermediary, IntermediaryProblem(h.bankIntermediary));
    check("Identificativo (codice ente presso la banca)", h.bodyCodeAtBank,
          platform::Trim(h.bodyCodeAtBank).empty() ? "mancante" : "");
    check("ESERCIZIO_FIN", std::to_string(year), year >= 1999 && year <= 2099 ? "" : "non tra 1999 e 2099");
    return problems;
}

std::vector<OpiProblem> OrderProblems(const OpiOrder& order) {
    std::vector<OpiProblem> problems;
    const bool mandato = order.kind == OrderKind::Mandato;
    const auto add = [&problems](const char* rule, std::string field, std::string value, std::string message) {
        problems.push_back({rule, std::move(field), std::move(value), std::move(message)});
    };
    if (order.number < 1 || order.number > 9999999) {
        add("R6", "COD_MOV", std::to_string(order.number), "numero dell'ordinativo non tra 1 e 9999999");
    }
    if (order.cents < 1) add("R5", "IMPORTO", OpiAmount(order.cents), "importo non superiore a zero");
    if (order.payees.empty()) {
        add("R1", "IMPORTO", OpiAmount(order.cents), "nessun " + std::string(mandato ? "beneficiario" : "versante"));
        // Stops here because the sum of no payees is 0, and the last check would report a positive
        // amount under R1 a second time.
        return problems;
    }
    int64_t sum = 0;
    for (size_t i = 0; i < order.payees.size(); ++i) {
        const OpiPayee& p = order.payees[i];
        const std::string who = (mandato ? "beneficiario " : "versante ") + std::to_string(i + 1);
        sum += p.cents;
        // Each amount is checked on its own as well as in the sum: 15000 and -5000 would match an
        // order of 10000.
        if (p.cents < 1) add("R5", "importo del " + who, OpiAmount(p.cents), "importo non superiore a zero");
        if (mandato && Contains(kSchoolForbiddenPaymentTypes, p.type)) {
            add("R14", "tipo_pagamento del " + who, p.type, "tipo di pagamento non ammesso per le scuole");
        }
        // An empty IBAN is not a format problem; it is reported further down, under R11, and only
        // for a SEPA transfer.
        if (!p.iban.empty()) {
            if (std::string problem = IbanProblem(p.iban); !problem.empty()) {
                add("R10", "IBAN del " + who, p.iban, std::move(problem));
            }
        }
        if (p.type == "BONIFICO ESTERO EURO" && p.bic.empty()) {
            add("R10", "BIC del " + who, "", "bonifico estero senza BIC (il programma gestionale non lo fornisce)");
        }
        const bool transfer = p.type == "SEPA CREDIT TRANSFER";
        if (transfer && p.iban.empty()) add("R11", "IBAN del " + who, "", "bonifico SEPA senza IBAN");
        // Counts characters, not bytes: "à" takes two bytes in UTF-8 but one of the 140 places.
        // Spaces at either end count too, and exactly 140 passes.
        const size_t reasonLength = platform::CountUtf8Chars(p.reason);
        if (platform::Trim(p.reason).empty()) {
            add("R12", "causale del " + who, p.reason, "causale mancante");
        } else if (transfer && reasonLength > 140) {
            add("R12", "causale del " + who, p.reason,
                "causale di un bonifico SEPA più lunga di 140 caratteri (" + std::to_string(reasonLength) + ")");
        }
    }
    // Payees of 6000 and 3999 against an order of 10000 end up here, with 100.00 as the value and
    // 99.99 in the message.
    if (sum != order.cents) {
        add("R1", "IMPORTO", OpiAmount(order.cents),
            "importo del " + KindName(order.kind) + " diverso dalla somma dei " +
                (mandato ? "beneficiari (" : "versanti (") + OpiAmount(sum) + ")");
    }
    return problems;
}

std::vector<int64_t> RepeatedNumbers(const std::vector<OpiOrder>& orders, OrderKind kind) {
    std::map<int64_t, int> counts;
    std::vector<int64_t> repeated;
    for (const OpiOrder& order : orders) {
        // The kind is tested first, so a mandato and a reversale may share a number. Comparing
        // with 2 lists a number once, at its second appearance, however often it recurs: 3, 5, 5,
        // 3, 5 gives 5, 3.
        if (order.kind == kind && ++counts[order.number] == 2) repeated.push_back(order.number);
    }
    return repeated;
}

}  // namespace bankexport
