// The codes the order check verifies: IBAN (any country; Italian ones also by
// length and CIN), fiscal code (homocodes and 11-digit ones included), VAT
// number and postal code. "" is a sound code; otherwise the problem names
// what is wrong.
#include <gtest/gtest.h>

#include "bankexport/identity_codes.h"

namespace bankexport {
namespace {

struct CodeCase {
    const char* code;
    const char* problem;  // "" sound; else a part of the problem's text
};

void ExpectProblems(std::string (*check)(std::string_view), const std::vector<CodeCase>& cases) {
    for (const CodeCase& c : cases) {
        const std::string problem = check(c.code);
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(problem, "") << c.code;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.code << ": " << problem;
        }
    }
}

TEST(IdentityCodes, Iban) {
    ExpectProblems(IbanProblem, {
        {"IT60X0542811101000000123456", ""},
        {" it60x0542811101000000123456 ", ""},             // trimmed, any case
        {"DE89370400440532013000", ""},
        {"GB82WEST12345698765432", ""},
        {"FR1420041010050500013M02606", ""},
        {"IT60X0542811101000000123457", "cifre di controllo errate"},
        {"DE88370400440532013000", "cifre di controllo errate"},
        {"IT64Y0542811101000000123456", "CIN errato"},      // check digits right, CIN wrong
        {"IT60X054281110100000012345", "27"},                // one character short
        {"IT60X0542811101000000123456 0", "caratteri diversi"},
        {"6000X0542811101000000123456", "sigla del paese"},
        {"ITXX", "lunghezza"},
        {"GB82WEST1234569876543212345678901234", "lunghezza"},  // 36 characters
    });
}

TEST(IdentityCodes, ItalianCinOfAbiCabAndAccount) {
    EXPECT_EQ(ItalianCin("0542811101000000123456"), 'X');
    EXPECT_EQ(ItalianCin("0306903200100000123456"), 'Y');
    EXPECT_EQ(ItalianCin("05428-1101000000123456"), 0);
}

TEST(IdentityCodes, FiscalCodeOrVatNumber) {
    ExpectProblems(TaxCodeProblem, {
        {"RSSMRA85T10A562S", ""},
        {"rssmra85t10a562s", ""},
        {"RSSMRA85T10A56NH", ""},   // homocode: the last digit replaced by a letter
        {"RSSMRAURTMLARSNL", ""},   // every digit replaced
        {"12345678903", ""},        // 11 digits: a VAT number
        {"RSSMRA85T10A562T", "carattere di controllo"},
        {"RSSMRA85T10A56WH", "posizione 15"},  // W stands for no digit
        {"RSSMRA85Z10A562S", "mese"},
        {"RSSMRA85T35A562S", "giorno"},
        {"12345678901", "partita IVA con cifra di controllo errata"},
        {"RSSMRA85T10A562", "15 caratteri"},
        {"XXX", "3 caratteri"},
    });
}

TEST(IdentityCodes, VatNumberAndPostalCode) {
    ExpectProblems(VatNumberProblem, {
        {"01234567897", ""},
        {"12345678903", ""},
        {"01234567890", "cifra di controllo errata"},
        {"1234567890", "11 cifre"},
        {"1234567890A", "11 cifre"},
    });
    ExpectProblems(PostalCodeProblem, {
        {"00185", ""},
        {" 35100 ", ""},
        {"3510", "cinque cifre"},
        {"351000", "cinque cifre"},
        {"35A00", "cinque cifre"},
    });
}

}  // namespace
}  // namespace bankexport
