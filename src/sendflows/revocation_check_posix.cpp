#include "sendflows/revocation_check.h"

namespace sendflows {

// libcurl's OpenSSL backend checks revocation only against a CRL file it is
// given, and none is: both values leave its checks as they are.
long CurlSslOptions(RevocationCheck) { return 0; }

}  // namespace sendflows
