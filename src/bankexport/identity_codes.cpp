#include "bankexport/identity_codes.h"

#include <array>
#include <cctype>

#include "platform/text/encoding.h"
#include "platform/text/utf8.h"

namespace bankexport {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

std::string Normalised(std::string_view value) {
    std::string text = platform::Trim(value);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The value of a character at an odd place (1st, 3rd, ...) in the sums of the
// fiscal code and of the CIN: digits count as the letters A to J.
constexpr std::array<int, 26> kOddValues = {1,  0, 5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                            20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// The index 0-25 of a letter or digit in those sums; -1 for anything else.
int SumIndex(char c) {
    if (IsDigit(c)) return c - '0';
    if (IsLetter(c)) return c - 'A';
    return -1;
}

// The check letter of the alternating sum; 0 when a character does not count.
char AlternatingCheckLetter(std::string_view text) {
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int index = SumIndex(text[i]);
        if (index < 0) return 0;
        sum += i % 2 == 0 ? kOddValues[static_cast<size_t>(index)] : index;
    }
    return static_cast<char>('A' + sum % 26);
}

// Homocodes replace the digits of the date and town parts by these letters.
constexpr std::string_view kHomocodeLetters = "LMNPQRSTUV";
constexpr std::string_view kMonthLetters = "ABCDEHLMPRST";

// The digit a fiscal-code place stands for (homocode letters included); -1 otherwise.
int FiscalDigit(char c) {
    if (IsDigit(c)) return c - '0';
    const size_t at = kHomocodeLetters.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string FiscalCodeProblem(const std::string& code) {
    // Letters at 1-6, 9, 12 and 16; digits (or their letters) at 7-8, 10-11, 13-15.
    for (size_t i = 0; i < code.size(); ++i) {
        const bool digitPlace = (i >= 6 && i <= 7) || (i >= 9 && i <= 10) || (i >= 12 && i <= 14);
        if (digitPlace ? FiscalDigit(code[i]) < 0 : !IsLetter(code[i])) {
            return "codice fiscale non valido: carattere non ammesso in posizione " + std::to_string(i + 1);
        }
    }
    if (kMonthLetters.find(code[8]) == std::string_view::npos) {
        return "codice fiscale non valido: \"" + std::string(1, code[8]) + "\" non indica un mese";
    }
    const int day = FiscalDigit(code[9]) * 10 + FiscalDigit(code[10]);
    if (!((day >= 1 && day <= 31) || (day >= 41 && day <= 71))) {
        return "codice fiscale non valido: giorno di nascita " + std::to_string(day) + " inesistente";
    }
    if (AlternatingCheckLetter(std::string_view(code).substr(0, 15)) != code[15]) {
        return "codice fiscale con carattere di controllo errato";
    }
    return {};
}

}  // namespace

char ItalianCin(std::string_view abiCabAccount) { return AlternatingCheckLetter(abiCabAccount); }

std::string IbanProblem(std::string_view value) {
    const std::string iban = Normalised(value);
    if (iban.size() < 5 || iban.size() > 34) {
        return "IBAN di lunghezza non valida (" + std::to_string(iban.size()) + " caratteri)";
    }
    if (!IsLetter(iban[0]) || !IsLetter(iban[1]) || !IsDigit(iban[2]) || !IsDigit(iban[3])) {
        return "IBAN non valido: deve iniziare con la sigla del paese e due cifre di controllo";
    }
    for (char c : iban) {
        if (!IsDigit(c) && !IsLetter(c)) return "IBAN non valido: contiene caratteri diversi da lettere e cifre";
    }
    const bool italian = iban.compare(0, 2, "IT") == 0;
    if (italian && iban.size() != 27) {
        return "IBAN italiano di " + std::to_string(iban.size()) + " caratteri invece di 27";
    }
    // The country and check digits go to the end; letters count as 10 to 35.
    int remainder = 0;
    const std::string moved = iban.substr(4) + iban.substr(0, 4);
    for (char c : moved) {
        const int value = IsDigit(c) ? c - '0' : c - 'A' + 10;
        remainder = (remainder * (value >= 10 ? 100 : 10) + value) % 97;
    }
    if (remainder != 1) return "IBAN con cifre di controllo errate";
    if (italian) {
        // IT, check digits, CIN, ABI (5 digits), CAB (5 digits), account (12).
        const std::string_view bban = std::string_view(iban).substr(5);
        if (!IsLetter(iban[4]) || !AllDigits(bban.substr(0, 10))) {
            return "IBAN italiano non valido: CIN, ABI o CAB non nella forma prevista";
        }
        if (ItalianCin(bban) != iban[4]) return "IBAN italiano con CIN errato";
    }
    return {};
}

std::string TaxCodeProblem(std::string_view value) {
    const std::string code = Normalised(value);
    if (code.size() == 11 && AllDigits(code)) return VatNumberProblem(code);
    if (code.size() != 16) {
        return "codice fiscale di " + std::to_string(platform::CountUtf8Chars(code)) +
               " caratteri (ne servono 16, o 11 cifre per una partita IVA)";
    }
    return FiscalCodeProblem(code);
}

std::string VatNumberProblem(std::string_view value) {
    const std::string number = platform::Trim(value);
    if (number.size() != 11 || !AllDigits(number)) return "partita IVA non formata da 11 cifre";
    int sum = 0;
    for (size_t i = 0; i < 10; ++i) {
        int digit = number[i] - '0';
        if (i % 2 == 1) {
            digit *= 2;
            if (digit > 9) digit -= 9;
        }
        sum += digit;
    }
    if ((10 - sum % 10) % 10 != number[10] - '0') return "partita IVA con cifra di controllo errata";
    return {};
}

std::string PostalCodeProblem(std::string_view value) {
    const std::string code = platform::Trim(value);
    if (code.size() != 5 || !AllDigits(code)) return "CAP non formato da cinque cifre";
    return {};
}

}  // namespace bankexport
