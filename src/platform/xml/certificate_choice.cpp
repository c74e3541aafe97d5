/*
 * Picks one certificate out of a list from what a person typed. The text is first tried as a
 * thumbprint, and only if it does not have that form is it searched for in the subjects, with
 * validity dates breaking a tie. Every failure is an AppError whose text tells the person what to
 * do or what was found.
 */
#include "platform/xml/certificate_choice.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/errors.h"

namespace platform {
namespace {

// Lower case in ASCII only: subjects are UTF-8, and an accented letter is
// written as the card's issuer wrote it.
std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The thumbprint in `choice`, upper case, or "" when it is not one.
std::string Thumbprint(const std::string& choice) {
    // "ab:cd ..." becomes "ABCD..."; one foreign character, such as the R of "Rossi", or a count
    // other than 40 gives "", and the caller then treats the text as part of a name.
    std::string digits;
    for (const char c : choice) {
        if (c == ' ' || c == ':') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return digits.size() == 40 ? digits : "";
}

// Comparing strings works because the fields have fixed width and run from year to second, so
// alphabetical order is time order. Both ends count as valid.
bool ValidAt(const CertificateSummary& certificate, const std::string& now) {
    return certificate.notBefore <= now && now <= certificate.notAfter;
}

}  // namespace

size_t ChooseCertificate(const std::vector<CertificateSummary>& candidates, const std::string& choice,
                         const std::string& now) {
    const std::string thumbprint = Thumbprint(choice);
    // Text in thumbprint form is never looked up as a name, even when no certificate matches it.
    if (!thumbprint.empty()) {
        for (size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i].sha1 == thumbprint) return i;
        throw AppError("Nessun certificato per la firma nell'archivio di Windows ha l'impronta " + thumbprint);
    }
    const std::string part = Folded(choice);
    // An empty part would be found in every subject, and blanks alone in nearly any, so both are
    // refused before the search.
    if (part.find_first_not_of(' ') == std::string::npos)
        throw AppError("Indicare il certificato con la sua impronta SHA-1 o con una parte del nome del titolare");
    std::vector<size_t> found;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (Folded(candidates[i].subject).find(part) != std::string::npos) found.push_back(i);
    if (found.empty())
        throw AppError("Nessun certificato per la firma nell'archivio di Windows ha \"" + choice + "\" nel nome del titolare");
    if (found.size() == 1) return found.front();
    // Dates matter only when several subjects match; a single match is returned above even if
    // expired. With two matches, one expired, the other is taken; with none or several valid, the
    // error lists all the matches, expired ones included.
    std::vector<size_t> valid;
    std::copy_if(found.begin(), found.end(), std::back_inserter(valid),
                 [&](size_t i) { return ValidAt(candidates[i], now); });
    if (valid.size() == 1) return valid.front();
    std::vector<CertificateSummary> listed;
    for (const size_t i : found) listed.push_back(candidates[i]);
    throw AppError("Più certificati per la firma hanno \"" + choice +
                   "\" nel nome del titolare: indicare l'impronta SHA-1 di quello da usare\n" + CertificateLines(listed));
}

std::string CertificateLines(const std::vector<CertificateSummary>& certificates) {
    std::string out;
    for (const CertificateSummary& c : certificates) {
        out += (c.commonName.empty() ? c.subject : c.commonName) + "\n";
        out += "  Titolare: " + c.subject + "\n";
        out += "  Emesso da: " + c.issuer + "\n";
        out += "  Valido dal " + c.notBefore + " al " + c.notAfter + " (UTC)\n";
        out += "  Impronta SHA-1: " + c.sha1 + "\n";
    }
    return out;
}

}  // namespace platform
