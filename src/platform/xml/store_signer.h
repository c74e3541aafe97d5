#pragma once
// A signer whose certificate is in the current user's certificate store
// ("MY", the "Personal" store of Windows), where a smart card's certificate
// appears through the card's driver: the key stays on the card and signs
// there. Only Windows has the store; elsewhere both calls throw AppError
// saying so.
#include <memory>
#include <vector>

#include "platform/xml/certificate_info.h"
#include "platform/xml/signer.h"

namespace platform {

// Whether the card's driver may ask for the PIN in a window of its own. The
// PIN is never read by the program. Never (batch mode): a key that needs one
// fails with an Italian message saying so.
enum class PinPrompt { Allowed, Never };

// The store's certificates that can sign documents: with a private key, and a
// key usage that allows a digital signature or non-repudiation.
std::vector<CertificateSummary> ListStoreCertificates();

// The signer of the certificate `choice` names (certificate_choice.h). Throws AppError.
std::unique_ptr<Signer> OpenStoreSigner(const std::string& choice, PinPrompt prompt);

}  // namespace platform
