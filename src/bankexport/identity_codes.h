#pragma once
// The codes a bank verifies before it pays: IBAN, Italian fiscal code, VAT
// number, postal code. Each check answers "" for a sound code, else what is
// wrong with it, in Italian, as the order check reports it. Values are taken
// trimmed and without regard to case; an empty value is left to the caller.
#include <string>
#include <string_view>

namespace bankexport {

// ISO 13616: country letters, two check digits, up to 30 letters or digits,
// the whole taken modulo 97 giving 1; an Italian IBAN (country "IT") is also
// 27 characters long and its CIN matches ABI, CAB and account.
std::string IbanProblem(std::string_view iban);

// The Italian national check character (CIN) of ABI + CAB + account (22
// letters or digits); 0 when a character is neither.
char ItalianCin(std::string_view abiCabAccount);

// A person's fiscal code: 16 characters in the form of the Italian algorithm
// (the digits of a homocode may be replaced by the letters L to V) with its
// check character; or 11 digits, checked as a VAT number.
std::string TaxCodeProblem(std::string_view code);

// An Italian VAT number: 11 digits, the last one the check digit.
std::string VatNumberProblem(std::string_view number);

// A postal code (CAP): five digits.
std::string PostalCodeProblem(std::string_view code);

}  // namespace bankexport
