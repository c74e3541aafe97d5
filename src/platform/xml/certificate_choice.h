#pragma once
// Which certificate of the user's store signs: the one a person names by its
// thumbprint or by a part of its subject, among those that can sign.
#include <string>
#include <vector>

#include "platform/xml/certificate_info.h"

namespace platform {

// `choice` is a SHA-1 thumbprint (40 hex digits, in any case, spaces and
// colons as Windows shows them allowed) or a part of the subject (any case).
// When several subjects hold it, the only one valid at `now` ("YYYY-MM-DD
// hh:mm:ss", UTC) is taken: a renewed card keeps the expired certificate
// beside the new one. Returns its index; throws AppError, in Italian, when
// none or more than one fits.
size_t ChooseCertificate(const std::vector<CertificateSummary>& candidates, const std::string& choice,
                         const std::string& now);

// One block per certificate, as `opitool certificati` prints them.
std::string CertificateLines(const std::vector<CertificateSummary>& certificates);

}  // namespace platform
