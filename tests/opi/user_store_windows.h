#pragma once
// Putting a throwaway certificate with its key into the current user's "MY"
// store and taking it out again, as a card's driver or an import from the
// certificate dialog would leave it (Windows builds only).
#include <string>

namespace opi_test {

// Imports the PKCS#12 file's certificate and key. Throws std::runtime_error
// saying which call failed and its code.
void AddToUserStore(const std::string& pkcs12, const std::string& password);

// Removes the certificate and its key again; whatever is not there is skipped.
void RemoveFromUserStore(const std::string& certificateDer);

}  // namespace opi_test
