#include <curl/curl.h>

#include "sendflows/revocation_check.h"

namespace sendflows {

// Schannel checks revocation unless told otherwise; best effort keeps a
// revoked certificate refused and lets an unreachable revocation server pass.
long CurlSslOptions(RevocationCheck check) {
    return check == RevocationCheck::Tolerant ? static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT) : 0L;
}

}  // namespace sendflows
