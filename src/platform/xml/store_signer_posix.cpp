/*
 * Stands in for the certificate store where Windows is absent: both calls throw the same message,
 * which points the user to a PKCS#12 file.
 */
#include "platform/errors.h"
#include "platform/xml/store_signer.h"

namespace platform {
namespace {

constexpr char kWindowsOnly[] =
    "Il certificato dell'archivio di Windows (smart card) è disponibile solo su Windows: su questo sistema firmare con "
    "un file PKCS#12 (--pkcs12)";

}  // namespace

std::vector<CertificateSummary> ListStoreCertificates() { throw AppError(kWindowsOnly); }

std::unique_ptr<Signer> OpenStoreSigner(const std::string&, PinPrompt) { throw AppError(kWindowsOnly); }

}  // namespace platform
