#pragma once
// The field helpers every bank writer uses to turn dataset values into
// fixed-width text: padding and cutting, amounts in cents, dates, the code
// translations, the year of origin and classification codes of a movement,
// and the payment reason with the public-procurement codes.
//
// Texts are UTF-8 in memory and one byte per character in the bank files
// (Windows-1252), so widths count characters, not bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bankexport/lookup_tables.h"
#include "platform/datasets/dataset.h"
#include "platform/text/datetime.h"

namespace bankexport {

enum class PadSide { Left = 0, Right = 1 };

// Line feeds and carriage returns become one space each (CR LF gives two);
// then the text is padded with `padChar` on `side` up to `width` characters,
// or cut to its first `width` characters.
std::string PadField(std::string_view text, int width, char padChar, PadSide side);

// The same, appended to `out` without a temporary.
void AppendPadded(std::string& out, std::string_view text, int width, char padChar, PadSide side);

// True when every byte is below 128 (one byte per character).
bool IsAscii(std::string_view text);

// Number of characters of a UTF-8 text.
size_t CharCount(std::string_view utf8);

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

// The bank's alternate code of a payment method (COD_MPG_ALTER), a stamp duty
// (COD_BOLLO_ALTER) or a reason (COD_CPR_ALTER); "" when the id is not in the
// table. An id that occurs twice gives the first record's code.
std::string LookupPaymentMethod(const LookupTables& tables, int64_t paymentMethodId);
std::string LookupStampDuty(const LookupTables& tables, int64_t stampId);
std::string LookupReasonCode(const LookupTables& tables, int64_t reasonId);

// The year of origin of a movement: order types 2 and 4 are looked up in
// ES_PROVENIENZA.xml, every other type in ES_PROVENIENZA_ANN.xml; 0 when the
// movement is not there.
int OriginYear(const LookupTables& tables, int64_t movementId, int64_t orderType);

enum class OrderKind { Mandato = 1, Reversale = 2 };

// COD_TIPO / COD_CONTO of the mandato's detail record, or COD_AGGREGATO /
// COD_VOCE of the reversale's. Empty codes when the movement has no detail
// record, so nothing of another order's codes can leak into this one.
std::pair<std::string, std::string> ClassificationCodes(const LookupTables& tables, OrderKind kind,
                                                        int64_t movementId);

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
