#pragma once
// The values the bank layouts write, made from the host's fields: amounts in
// cents, dates, multi-line texts, the payment reason with the
// public-procurement codes, the year code and the beneficiary's tax code.
#include <optional>
#include <string>
#include <string_view>

#include "platform/datasets/dataset.h"
#include "platform/text/datetime.h"

namespace bankexport {

// The amount cut (never rounded) to two decimals, working on its 15-digit
// decimal text: 12.345 gives 12.34, -5.559 gives -5.55, 12.3 stays 12.3. The
// cut happens whatever the decimal separator of the regional settings.
double TruncTwoDecimals(double amount);
// The amount cut to two decimals, in cents, as plain decimal text: 12.34 gives
// "1234", 5 gives "500", -5.5 gives "-550", 0 gives "0".
std::string CentsText(double amount);

// "0" for a null value; otherwise the date formatted with `pattern`
// ("yyyymmdd", "ddmmyyyy", "ddmmyy").
std::string DateField(std::string_view pattern, const platform::Field& field);
std::string DateField(std::string_view pattern, std::optional<platform::TDateTime> value);

// The lines of a multi-line text joined with one space ("" stays "").
std::string JoinLines(std::string_view text);

// "CIG: x - CUP: y - DURC: z - reason", leaving out the empty parts.
std::string ReasonWithCodes(std::string_view cig, std::string_view cup, std::string_view durc,
                            std::string_view reason);

// Two-digit year of the start date followed by the last digit of the end
// date's year: 2023 to 2024 gives "234", the solar year 2023 gives "233".
std::string YearCode(platform::TDateTime yearStart, platform::TDateTime yearEnd);

// The beneficiary's tax code of an order: COD_FISC_BEN when the order has a
// registry entry (trimmed ID_ANAGRAFICA not empty), else PIVA_BEN.
std::string BeneficiaryTaxCode(const platform::Field& idAnagrafica, const platform::Field& codFiscBen,
                               const platform::Field& pivaBen);

}  // namespace bankexport
